// The prototypes of include/rymcv.h read from the header's own text, and a caller that passes
// arguments to any of them by the x86-64 System V convention, so one table of every export
// comes from the header and no family is written out by hand.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rymhostile {

// How an argument travels: scalars and small records by value in general or vector registers,
// everything else as an address.
enum class Kind { Int, Int64, F32, F64, Size32, Point32, Point32f, PointPolar, Rect32, Pointer };

struct Param {
  std::string type;  // as written, for messages
  std::string name;
  std::string base;  // the type word without const and stars
  Kind kind = Kind::Int;
  int depth = 0;            // pointer depth (an array parameter counts as one)
  bool constTarget = false;  // the first level points to const
  bool enumType = false;
  int intBits = 32;          // for Int: 8, 16 or 32
  bool intSigned = true;
};

struct Proto {
  std::string name;
  bool returnsStatus = true;  // false: the version query, which returns a record's address
  std::vector<Param> params;
};

struct Header {
  std::vector<Proto> protos;
  std::map<std::string, std::vector<int64_t>> enums;  // enum type -> its enumerators' values
  std::map<std::string, int64_t> statusValues;         // RymResult names -> values
};

// Parses the header's prototypes and enumerations; fails (empty protos) on a form it does
// not know, naming it in *error.
Header ParseHeader(const std::string& path, std::string* error);

// One argument as it is passed: up to two eightbytes.
struct ArgValue {
  uint64_t lo = 0;
  uint64_t hi = 0;
};

// Calls fn with the arguments of proto; returns the low 32 bits of the result register.
uint64_t CallExport(void* fn, const Proto& proto, const std::vector<ArgValue>& args);

}  // namespace rymhostile
