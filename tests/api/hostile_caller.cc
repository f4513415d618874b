// Every export of librymcv called as a hostile caller would, one argument bad at a time, with
// the table of exports read from the public header. Each export's calls run in a forked child
// (a new child continues after a crash) with every buffer between inaccessible pages, on every
// dispatch target. What must hold, for every call:
//   - no crash, no hang;
//   - the status is one the header documents, and the same on every target;
//   - an error leaves every writable buffer untouched;
//   - a success writes no byte of an output image outside its rows;
//   - an output image with a step shorter than one row is refused.
// The well-formed call itself must return rymOk for every export, so that every body runs.
// A second table takes every size query at the sizes where 32-bit sizes end (as regions, and as
// 64-bit mask records), and one past the largest height and width it accepts (found by
// bisection); a query that takes an element type or channel count is asked with those of each
// member in turn. Where the query refuses, that member (an Init or an operation of its family)
// is called at that size with images reserved but inaccessible, and must refuse without
// touching them (with rymErrSizeOverLimit, unless a check the family lists earlier refuses
// first: a block sized for a smaller region, a step this generic caller cannot size for the
// family's output, a rate that does not fit two regions).
//
// The only caller contracts assumed are the library's own: buffers hold what sizes and steps
// claim, and 16- and 32-bit images sit on their element's alignment. So a size at the int32
// edge is given only where the buffers can hold it: to size queries, and as a width that no
// step of the call can hold.
#include <dlfcn.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <hwy/targets.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/hostile_calls.h"
#include "support/targets.h"

namespace {

using rymhostile::ArgValue;
using rymhostile::Header;
using rymhostile::Kind;
using rymhostile::Param;
using rymhostile::Proto;

// ---- The table ----------------------------------------------------------------------------

const Header& TheHeader() {
  static const Header h = [] {
    std::string error;
    Header parsed = rymhostile::ParseHeader(RYM_PUBLIC_HEADER, &error);
    if (parsed.protos.empty()) {
      std::fprintf(stderr, "header: %s\n", error.c_str());
      std::abort();
    }
    return parsed;
  }();
  return h;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsInit(const Proto& p) { return Contains(p.name, "Init"); }
bool IsQuery(const Proto& p) { return Contains(p.name, "Get") && Contains(p.name, "Size"); }

// A spec block: a Rym...Spec record, or the byte block of a family that keeps one in uint8_t.
bool IsSpecParam(const Param& q) {
  if (q.kind != Kind::Pointer) return false;
  if (q.base.rfind("Rym", 0) == 0 && (EndsWith(q.base, "Spec") || EndsWith(q.base, "Spec_L"))) return true;
  return q.base == "uint8_t" && q.name == "pSpec" && q.depth == 1;
}
// Init's output: the block it writes, or the slot it writes the block's address to.
bool IsSpecOutput(const Proto& p, const Param& q) {
  return IsInit(p) && IsSpecParam(q) && (q.depth == 2 || !q.constTarget);
}
// An Init that writes its block into plain caller memory (no block type in its prototype).
bool IsByteBlockOutput(const Proto& p, const Param& q) {
  return IsInit(p) && q.kind == Kind::Pointer && q.base == "uint8_t" && q.depth == 1 && !q.constTarget &&
         (q.name == "pMem" || q.name == "pSpec");
}

// The parameter of init that receives the block of type base for op, or -1.
int BlockParamOf(const Proto& init, const Proto& op, const std::string& base) {
  const std::string stem = init.name.substr(0, init.name.find("Init"));
  for (int i = 0; i < int(init.params.size()); ++i)
    if (IsSpecOutput(init, init.params[size_t(i)]) && init.params[size_t(i)].base == base &&
        (base != "uint8_t" || op.name.rfind(stem, 0) == 0))
      return i;
  bool typed = false;
  for (const Param& q : init.params) typed = typed || (IsSpecOutput(init, q) && q.base != "uint8_t");
  if (typed || op.name.rfind(stem, 0) != 0) return -1;
  for (int i = 0; i < int(init.params.size()); ++i)
    if (IsByteBlockOutput(init, init.params[size_t(i)])) return i;
  return -1;
}

// The type suffix of an export ("_8u_C1R"), or "" for none.
std::string Suffix(const std::string& name) {
  size_t u = name.find('_');
  return u == std::string::npos ? "" : name.substr(u);
}

int Channels(const std::string& name) {
  if (Contains(name, "C4R") || Contains(name, "AC4")) return 4;
  if (Contains(name, "C3R")) return 3;
  return 1;
}

int ElemTypeOf(const std::string& name) {
  // The first element code of the suffix names the source.
  const std::string s = Suffix(name);
  struct Code { const char* text; int value; };
  static const Code kCodes[] = {{"_8u", 1}, {"_16u", 5}, {"_16s", 7}, {"_32s", 11}, {"_32f", 13}, {"_64f", 19}};
  for (const Code& c : kCodes)
    if (s.rfind(c.text, 0) == 0) return c.value;
  return 1;
}

int ElemBytes(const std::string& base) {
  if (base == "int16_t" || base == "uint16_t") return 2;
  if (base == "int32_t" || base == "float" || base == "uint32_t") return 4;
  if (base == "double" || base == "int64_t") return 8;
  return 1;
}

std::string Braced(std::initializer_list<int64_t> v) {
  std::string s = "{";
  for (int64_t x : v) {
    if (s.size() > 1) s += ",";
    s += std::to_string(x);
  }
  return s += "}";
}

uint64_t FloatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
uint64_t DoubleBits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, 8);
  return b;
}
uint64_t Pair(int32_t a, int32_t b) { return uint64_t(uint32_t(a)) | (uint64_t(uint32_t(b)) << 32); }
uint64_t FloatPair(float a, float b) { return FloatBits(a) | (FloatBits(b) << 32); }

constexpr int kWidth = 16, kHeight = 12;
constexpr int kStep = 640;  // holds a row of 16 pixels of four 64-bit elements, and is a multiple of 8

bool IsStep(const Param& q) {
  return (q.kind == Kind::Int || q.kind == Kind::Int64) && EndsWith(q.name, "Step");
}

// Where a parameter's name does not tell a value its family takes: (export pattern, parameter,
// the argument's bits).
struct BaselineOverride {
  const char* exportPattern;
  const char* param;
  uint64_t value;
};
const BaselineOverride kBaselineOverrides[] = {
    {"rymiPyramidLayer*Init_*", "mode", 2},  // the one mode the layer specs take
    {"rymiFastN*", "arcLength", 6},          // more than half of the 8-point circle of radius 1
    {"rymiFastN*", "mode", 0x24},            // the segment test with scores
    {"rymi*_C3C*R", "coi", 1},               // channels of interest count from 1
    {"rymiFloodFill_Range*_32f_C1IR", "newVal", FloatBits(5.f)},  // outside the range the fill takes
    {"rymiLabelMarkers_*", "minLabel", 1},
    {"rymiSegmentWatershed_*", "flag", 2},   // distance mode
    {"rymiPyramidLayerDown_*", "dstRoi", Pair(kWidth / 2, kHeight / 2)},  // the next level at rate 2
    {"rymiPyramidLayerUp_*", "dstRoi", Pair(2 * kWidth, 2 * kHeight)},
    {"rymiOpticalFlowPyrLK_*", "maxLevel", 0},  // the level the generic pyramids have
    {"rymiHaarClassifierGetSize", "type", 13},  // rymElem32f
    {"rymi*Haar*", "length", 1},                // one classifier (pNum and pFeature below)
    {"rymiApply*HaarClassifier_32s_C1RSfs", "scaleFactor", 0},
};

// Inputs a well-formed call cannot leave zero: (export pattern, parameter, the leading
// elements in the parameter's element type (an int32 for each field of a record), the byte
// that fills the rest of the buffer).
struct InputFill {
  const char* exportPattern;
  const char* param;
  std::vector<double> head;
  uint8_t rest;
};
const InputFill kInputFills[] = {
    {"rymiDistanceTransform_*", "pMetrics", {1, 2, 3}, 0},  // side, diagonal, knight: positive
    {"rymi*Haar*", "pNum", {2}, 0},                           // two rectangles
    {"rymi*Haar*", "pFeature", {1, 1, 1, 1, 2, 1, 1, 1}, 0},  // tilted too: height 1 <= x + 1
    {"*", "pMask", {}, 1},                                    // masks that select every pixel
    {"rymiNormRel_*", "pSrc2", {}, 0x3F},                     // a divisor norm whose squares are normal
};

// Scalars a well-formed call might pass, by parameter name.
// form: the export whose element type and channels the call takes (an Init without a type in its
// name takes those of the operation it prepares).
ArgValue Baseline(const std::string& form, const Param& q) {
  const std::string n = Lower(q.name);
  ArgValue v;
  for (const BaselineOverride& o : kBaselineOverrides)
    if (q.kind != Kind::Pointer && q.name == o.param && fnmatch(o.exportPattern, form.c_str(), 0) == 0) {
      v.lo = o.value;
      return v;
    }
  switch (q.kind) {
    case Kind::Size32:
      v.lo = Contains(n, "mask") ? Pair(3, 3) : Pair(kWidth, kHeight);
      return v;
    case Kind::Point32:
      v.lo = Contains(n, "end") ? Pair(10, 8) : Contains(n, "offset") ? Pair(0, 0) : Pair(1, 1);
      return v;
    case Kind::Rect32:
      v.lo = Pair(0, 0);
      v.hi = Pair(4, 4);
      return v;
    case Kind::Point32f:
      v.lo = FloatPair(1.f, 1.f);
      return v;
    case Kind::PointPolar:
      v.lo = FloatPair(1.f, 0.0349066f);
      return v;
    case Kind::F32: {
      float f = 1.f;
      if (n == "rate") f = 2.f;
      else if (n == "k" || n == "k1" || n == "k2") f = 0.04f;
      else if (Contains(n, "radius")) f = 2.f;
      v.lo = FloatBits(f);
      return v;
    }
    case Kind::F64:
      v.lo = DoubleBits(Contains(n, "rate") ? 0.01 : 1.0);
      return v;
    case Kind::Int64:
      v.lo = IsStep(q) ? kStep : 1;
      return v;
    case Kind::Pointer:
      return v;
    case Kind::Int:
      break;
  }
  int64_t x = 1;
  if (q.enumType) {
    if (q.base == "RymElemType") x = ElemTypeOf(form);
    else if (q.base == "RymNormCode") x = 1;
    else if (q.base == "RymBorderKind") x = 1;
    else x = TheHeader().enums.at(q.base).front();
  } else if (IsStep(q)) {
    x = kStep;
  } else if (n == "anchor") {
    x = 1;
  } else if (Contains(n, "kernelsize") || Contains(n, "winsize") || Contains(n, "windowsize") ||
             n == "masksize" || n == "derivsize" || n == "avgwndsize") {
    x = 3;
  } else if (Contains(n, "bordertype") || n == "divisor") {
    x = 1;
  } else if (Contains(n, "numchannels") || n == "channels") {
    x = Channels(form);
  } else if (Contains(n, "bitoffset") || n == "mode" || n == "hint" || n == "flag" || n == "coi" ||
             Contains(n, "bordervalue") || n == "minlabel") {
    x = 0;
  } else if (Contains(n, "count") || Contains(n, "max") || n == "length") {
    x = 4;
  }
  v.lo = q.intSigned ? uint64_t(int64_t(x)) : uint64_t(x);
  return v;
}

// ---- Bad arguments ------------------------------------------------------------------------

enum class What { Null, NullEntry, Scalar, Size64, Zeroed, Foreign, OtherForm, Moved, Huge };

struct Spoil {
  int param = -1;
  What what = What::Scalar;
  ArgValue value;       // Scalar: the value passed; Size64: the record's width and height
  std::string label;
  bool mustRefuse = false;
  int64_t width = 0, height = 0;  // Huge: the region claimed (0: unchanged)
  bool mask = false;              // Huge: width and height claim the 64-bit mask records instead
  int64_t kernel = 0;             // Huge: the kernel size claimed (0: unchanged)
};

// The Init that writes the block op's parameter spec takes: of op's own form, or (otherForm)
// of another form, for a block that does not fit the call; -1 for none.
int FindInit(const Proto& op, const Param& spec, bool otherForm);

std::vector<Spoil> SpoilsOf(int index) {
  const Proto& p = TheHeader().protos[size_t(index)];
  std::vector<Spoil> out;
  const bool query = IsQuery(p);
  const bool hasStep = std::any_of(p.params.begin(), p.params.end(), IsStep);
  auto add = [&](int i, What w, ArgValue v, std::string label, bool refuse = false) {
    Spoil s;
    s.param = i;
    s.what = w;
    s.value = v;
    s.label = p.params[size_t(i)].name + "=" + label;
    s.mustRefuse = refuse;
    out.push_back(s);
  };
  for (int i = 0; i < int(p.params.size()); ++i) {
    const Param& q = p.params[size_t(i)];
    const std::string n = Lower(q.name);
    const auto I = [](int64_t x) { ArgValue v; v.lo = uint64_t(x); return v; };
    switch (q.kind) {
      case Kind::Pointer: {
        add(i, What::Null, {}, "null");
        if (q.depth == 2 && !IsSpecParam(q)) add(i, What::NullEntry, {}, "null first entry");
        if (q.base == "RymSize64") {
          for (auto [w, h] : {std::pair<int64_t, int64_t>{0, kHeight}, {kWidth, 0}, {-1, kHeight}, {kWidth, -1},
                              {INT64_MIN, kHeight}, {kWidth, INT64_MIN}}) {
            ArgValue v;
            v.lo = uint64_t(w);
            v.hi = uint64_t(h);
            add(i, What::Size64, v, Braced({int64_t(w), int64_t(h)}));
          }
        }
        if (IsSpecParam(q) && !IsSpecOutput(p, q)) {
          add(i, What::Zeroed, {}, "zeroed block");
          // The pyramid descriptor is a plain record of the caller's image pointers, which
          // the header says cannot be checked: foreign bytes in it are wild pointers.
          if (q.base != "RymPyramidSpec") add(i, What::Foreign, {}, "foreign bytes");
          add(i, What::Moved, {}, "moved block");
          if (FindInit(p, q, true) >= 0) add(i, What::OtherForm, {}, "block of another form");
        }
        break;
      }
      case Kind::Int:
      case Kind::Int64: {
        const bool wide = q.kind == Kind::Int64 || q.intBits == 32;
        if (!wide) break;  // 8- and 16-bit values: every value is a pixel value
        if (IsStep(q)) {
          // The image this step belongs to is the pointer before it.
          bool output = i > 0 && p.params[size_t(i - 1)].kind == Kind::Pointer &&
                        !p.params[size_t(i - 1)].constTarget && p.params[size_t(i - 1)].depth == 1;
          add(i, What::Scalar, I(-1), "-1");
          add(i, What::Scalar, I(-kStep), "-640");
          add(i, What::Scalar, I(INT32_MIN), "INT_MIN");
          add(i, What::Scalar, I(1), "1 (short)", output);
          add(i, What::Scalar, I(0), "0", output);
          break;
        }
        if (q.enumType) {
          add(i, What::Scalar, I(-1), "-1");
          add(i, What::Scalar, I(INT32_MAX), "INT_MAX");
          add(i, What::Scalar, I(12345), "12345");
          break;
        }
        add(i, What::Scalar, I(0), "0");
        add(i, What::Scalar, I(-1), "-1");
        add(i, What::Scalar, I(q.intSigned ? INT32_MIN : int64_t(0x80000000u)), "INT_MIN");
        // A large count or kernel size claims a large buffer; only a query may take it.
        if (query || Contains(n, "anchor") || Contains(n, "border") || Contains(n, "mode") ||
            Contains(n, "flag") || n == "coi" || n == "divisor" || Contains(n, "type"))
          add(i, What::Scalar, I(q.intSigned ? INT32_MAX : int64_t(0xFFFFFFFFu)), "INT_MAX");
        break;
      }
      case Kind::Size32: {
        const bool roi = !Contains(n, "mask");
        std::vector<std::pair<int64_t, int64_t>> sizes = {{0, kHeight}, {kWidth, 0},        {-1, kHeight},
                                                          {kWidth, -1}, {INT32_MIN, kHeight}, {kWidth, INT32_MIN}};
        if (query && !hasStep) {  // nothing to read: every size is fair
          sizes.push_back({INT32_MAX, kHeight});
          sizes.push_back({kWidth, INT32_MAX});
          sizes.push_back({INT32_MAX, INT32_MAX});
        } else if (roi && hasStep) {
          sizes.push_back({INT32_MAX, kHeight});  // a row longer than any step of the call
        }
        for (auto [w, h] : sizes) {
          ArgValue v;
          v.lo = Pair(int32_t(w), int32_t(h));
          add(i, What::Scalar, v, Braced({int64_t(w), int64_t(h)}));
        }
        break;
      }
      case Kind::F32:
      case Kind::F64: {
        const bool f32 = q.kind == Kind::F32;
        const double inf = std::numeric_limits<double>::infinity();
        for (auto [d, label] : {std::pair<double, const char*>{std::nan(""), "NaN"}, {inf, "inf"}, {-inf, "-inf"},
                                {-1.0, "-1"}, {0.0, "0"}}) {
          ArgValue v;
          v.lo = f32 ? FloatBits(float(d)) : DoubleBits(d);
          add(i, What::Scalar, v, label);
        }
        break;
      }
      case Kind::Point32f:
      case Kind::PointPolar: {
        const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
        for (auto [a, b, label] : {std::tuple<float, float, const char*>{nan, 1.f, "{NaN,1}"}, {1.f, nan, "{1,NaN}"},
                                   {inf, 1.f, "{inf,1}"}, {1.f, -inf, "{1,-inf}"}, {0.f, 0.f, "{0,0}"}}) {
          ArgValue v;
          v.lo = FloatPair(a, b);
          add(i, What::Scalar, v, label);
        }
        break;
      }
      case Kind::Point32: {
        for (auto [a, b] : {std::pair<int32_t, int32_t>{-1, 1}, {1, -1}, {INT32_MIN, 1}, {1, INT32_MAX},
                            {INT32_MAX, INT32_MAX}}) {
          ArgValue v;
          v.lo = Pair(a, b);
          add(i, What::Scalar, v, Braced({a, b}));
        }
        break;
      }
      case Kind::Rect32: {
        for (auto [x, y, w, h] : {std::tuple<int32_t, int32_t, int32_t, int32_t>{0, 0, 0, 4}, {0, 0, -1, 4},
                                  {-1, 0, 4, 4}, {INT32_MAX, 0, 4, 4}, {0, 0, INT32_MAX, 4}}) {
          ArgValue v;
          v.lo = Pair(x, y);
          v.hi = Pair(w, h);
          add(i, What::Scalar, v,
              Braced({x, y, w, h}));
        }
        break;
      }
    }
  }
  return out;
}

int FindInit(const Proto& op, const Param& spec, bool otherForm) {
  const auto& protos = TheHeader().protos;
  int best = -1;
  for (int k = 0; k < int(protos.size()); ++k) {
    const Proto& init = protos[size_t(k)];
    if (!IsInit(init) || init.name == op.name) continue;
    if (BlockParamOf(init, op, spec.base) < 0) continue;
    // The same form: the same suffix, or the Init's type alone where the operation's suffix
    // goes on ("_32s" for "_32s_C1RSfs").
    const std::string is = Suffix(init.name), os = Suffix(op.name);
    const bool sameForm = is == os || (!is.empty() && os.rfind(is + "_", 0) == 0);
    if (otherForm) {
      if (!sameForm && !Suffix(init.name).empty()) return k;
      continue;
    }
    if (sameForm) return k;
    if (best < 0) best = k;
  }
  return otherForm ? -1 : best;
}

// ---- Memory -------------------------------------------------------------------------------

constexpr size_t kRegion = 128 << 10;  // every buffer of a call: a region with inaccessible pages on both sides
constexpr size_t kOffset = 32 << 10;   // where an image starts, so borders read from memory stay inside
constexpr uint8_t kFill = 0xA5;

class Pool {
 public:
  explicit Pool(int count) {
    page_ = size_t(sysconf(_SC_PAGESIZE));
    span_ = kRegion + page_;
    size_t total = span_ * size_t(count) + page_;
    base_ = static_cast<uint8_t*>(mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    for (int i = 0; i < count; ++i) {
      uint8_t* r = base_ + page_ + span_ * size_t(i);
      mprotect(r, kRegion, PROT_READ | PROT_WRITE);
      regions_.push_back(r);
    }
  }
  void Reset() { used_ = 0; }
  uint8_t* Take() {
    if (used_ >= regions_.size()) std::abort();
    return regions_[used_++];
  }
  // The region holding address a, or null.
  uint8_t* RegionOf(const void* a) const {
    for (size_t i = 0; i < used_; ++i)
      if (a >= regions_[i] && a < regions_[i] + kRegion) return regions_[i];
    return nullptr;
  }

 private:
  size_t page_ = 0, span_ = 0;
  uint8_t* base_ = nullptr;
  std::vector<uint8_t*> regions_;
  size_t used_ = 0;
};

struct Call {
  std::vector<ArgValue> args;
  std::vector<std::pair<int, uint8_t*>> writable;  // (parameter, region) pairs to compare
  std::string note;                                // how the spec block was made
};

void* Library() {
  static void* lib = dlopen(RYM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  return lib;
}

void* Resolve(const std::string& name) {
  void* f = Library() ? dlsym(Library(), name.c_str()) : nullptr;
  if (!f) {
    std::fprintf(stderr, "export %s not found\n", name.c_str());
    std::abort();
  }
  return f;
}

Call Prepare(Pool& pool, const Proto& p, const std::string& form, int specRegionFor = -1,
             uint8_t* specRegion = nullptr);

// Writes the spec block of op's parameter `param` with the matching Init; returns the block's
// address.
uint8_t* InitSpec(Pool& pool, const Proto& op, int param, bool otherForm, std::string* note) {
  const Param& q = op.params[size_t(param)];
  uint8_t* region = pool.Take();
  std::memset(region, kFill, kRegion);
  uint8_t* block = region + kOffset;
  const int k = FindInit(op, q, otherForm);
  if (k < 0) {
    *note += " (no Init for " + q.name + ")";
    return block;
  }
  const Proto& init = TheHeader().protos[size_t(k)];
  const int out = BlockParamOf(init, op, q.base);
  Call c = Prepare(pool, init, Suffix(init.name).empty() ? op.name : init.name, out, region);
  const uint64_t r = rymhostile::CallExport(Resolve(init.name), init, c.args);
  if (int32_t(r) != 0) *note += " (" + init.name + " gave " + std::to_string(int32_t(r)) + ")";
  if (init.params[size_t(out)].depth == 2) {
    uint8_t* addr;
    std::memcpy(&addr, region + kOffset, sizeof addr);
    if (int32_t(r) == 0 && addr) return addr;
  }
  return block;
}

// Writes the values kInputFills gives input q of p into its region (left zero otherwise).
void FillInput(const Proto& p, const Param& q, uint8_t* region) {
  for (const InputFill& f : kInputFills) {
    if (q.name != f.param || fnmatch(f.exportPattern, p.name.c_str(), 0) != 0) continue;
    std::memset(region, f.rest, kRegion);
    uint8_t* at = region + kOffset;
    for (double v : f.head) {
      if (q.base == "float") {
        const float x = float(v);
        std::memcpy(at, &x, sizeof x);
        at += sizeof x;
      } else if (q.base == "double") {
        std::memcpy(at, &v, sizeof v);
        at += sizeof v;
      } else {
        const int64_t x = int64_t(v);
        const int bytes = q.base.rfind("Rym", 0) == 0 ? 4 : ElemBytes(q.base);
        std::memcpy(at, &x, size_t(bytes));  // little-endian: the low bytes
        at += bytes;
      }
    }
    return;
  }
}

// The arguments of a well-formed call, as far as a generic caller can tell: every buffer in a
// region of its own, inputs zero (or as kInputFills gives them), outputs holding the fill pattern, spec blocks written by
// their Init.
Call Prepare(Pool& pool, const Proto& p, const std::string& form, int specRegionFor, uint8_t* specRegion) {
  Call c;
  c.args.resize(p.params.size());
  for (int i = 0; i < int(p.params.size()); ++i) {
    const Param& q = p.params[size_t(i)];
    if (q.kind != Kind::Pointer) {
      c.args[size_t(i)] = Baseline(form, q);
      continue;
    }
    if (i == specRegionFor) {
      c.args[size_t(i)].lo = reinterpret_cast<uint64_t>(specRegion + kOffset);
      c.writable.push_back({i, specRegion});
      continue;
    }
    if (IsSpecParam(q) && !IsSpecOutput(p, q)) {
      uint8_t* block = InitSpec(pool, p, i, false, &c.note);
      c.args[size_t(i)].lo = reinterpret_cast<uint64_t>(block);
      if (!q.constTarget) c.writable.push_back({i, pool.RegionOf(block)});
      continue;
    }
    uint8_t* r = pool.Take();
    const bool writable = !q.constTarget || q.depth == 2;
    std::memset(r, writable && q.depth == 1 ? kFill : 0, kRegion);
    if (q.depth == 2 && !IsSpecParam(q)) {
      // An array of row pointers into a second region.
      uint8_t* rows = pool.Take();
      const bool rowsWritable = !q.constTarget;
      std::memset(rows, rowsWritable ? kFill : 0, kRegion);
      for (int y = 0; y < 64; ++y) {
        uint8_t* row = rows + kOffset + size_t(y % 40) * kStep;
        std::memcpy(r + kOffset + size_t(y) * sizeof(void*), &row, sizeof row);
      }
      if (rowsWritable) c.writable.push_back({i, rows});
    } else if (q.base == "RymSize64") {
      const int64_t wh[2] = {kWidth, kHeight};
      std::memcpy(r + kOffset, wh, sizeof wh);
    } else if (writable) {
      c.writable.push_back({i, r});
    } else {
      FillInput(p, q, r);
    }
    c.args[size_t(i)].lo = reinterpret_cast<uint64_t>(r + kOffset);
  }
  return c;
}

void Apply(Pool& pool, const Proto& p, const Spoil& s, Call& c) {
  ArgValue& a = c.args[size_t(s.param)];
  uint8_t* at = reinterpret_cast<uint8_t*>(a.lo);
  switch (s.what) {
    case What::Null:
      a.lo = 0;
      break;
    case What::NullEntry:
      std::memset(at, 0, sizeof(void*));
      break;
    case What::Scalar:
      a = s.value;
      break;
    case What::Size64: {
      const int64_t wh[2] = {int64_t(s.value.lo), int64_t(s.value.hi)};
      std::memcpy(at, wh, sizeof wh);
      break;
    }
    case What::Zeroed:
    case What::Foreign: {
      uint8_t* r = pool.RegionOf(at);
      if (r) std::memset(r, s.what == What::Zeroed ? 0 : 0x3F, kRegion);
      break;
    }
    case What::OtherForm: {
      std::string note;
      a.lo = reinterpret_cast<uint64_t>(InitSpec(pool, p, s.param, true, &note));
      break;
    }
    case What::Huge:
      break;
    case What::Moved: {
      uint8_t* from = pool.RegionOf(at);
      if (!from) break;
      uint8_t* to = pool.Take();
      std::memset(to, kFill, kRegion);
      std::memcpy(to + 8, from, kRegion - 8);
      std::memset(from, kFill, kRegion);  // the original is gone
      a.lo = reinterpret_cast<uint64_t>(to + 8 + (at - from));
      for (auto& w : c.writable)
        if (w.second == from) w.second = to;
      break;
    }
  }
}

// ---- Running cases in children ------------------------------------------------------------

struct Outcome {
  int32_t status[8] = {};
  int32_t targets = 0;
  int32_t changed = -1;  // the parameter whose buffer an error changed
  int32_t outside = -1;  // the output image a success wrote outside its rows
  int32_t signal = 0;    // the child died of this signal (0: it returned)
  int64_t found = 0;     // a bisection's answer
};

struct Job {
  int proto;
  std::vector<Spoil> spoils;  // empty label: the well-formed call itself
  std::string form = {};      // the export whose type and channels the scalars take (empty: proto's own)
};

// Output images whose rows are not the region's: (export pattern, parameter pattern, columns
// and rows past the region, channels a pixel (0: from the name)).
struct DestShape {
  const char* exportPattern;
  const char* param;
  int extraCols, extraRows, channels;
};
const DestShape kDestShapes[] = {
    {"rymiIntegral_*", "*", 1, 1, 0},
    {"rymiSqrIntegral_*", "*", 1, 1, 0},
    {"rymiTilted*Integral_*", "*", 2, 2, 0},
    {"rymiEigenValsVecs*", "pDst", 0, 0, 6},  // l1, l2 and two unit vectors
};

// The channel count of an export's destination: the last "C<n>" of its suffix ("C3C1R" 1,
// "AC4R" 4).
int DestChannels(const std::string& name) {
  const std::string s = Suffix(name);
  int c = 1;
  for (size_t k = 0; k + 1 < s.size(); ++k)
    if (s[k] == 'C' && std::isdigit(static_cast<unsigned char>(s[k + 1]))) c = s[k + 1] - '0';
  return c;
}

// The rows an output image of a call may write: parameter i a writable image (a pointer
// followed by its step), its region the roi of the call or, for a pointer named pDst*, a
// destination size of its own.
struct ImageRows {
  int64_t rows = 0, rowBytes = 0, step = 0;
};
bool OutputRows(const Proto& p, const std::vector<ArgValue>& args, int i, ImageRows* out) {
  const Param& q = p.params[size_t(i)];
  if (q.kind != Kind::Pointer || q.depth != 1 || q.constTarget || IsSpecParam(q)) return false;
  if (i + 1 >= int(p.params.size()) || !IsStep(p.params[size_t(i + 1)])) return false;
  int size = -1;
  for (int k = 0; k < int(p.params.size()); ++k) {
    const Param& r = p.params[size_t(k)];
    if (r.kind != Kind::Size32 || Contains(Lower(r.name), "mask")) continue;
    const bool dstSize = Lower(r.name).rfind("dst", 0) == 0;
    if (size < 0 || (dstSize && q.name.rfind("pDst", 0) == 0)) size = k;
  }
  if (size < 0) return false;
  const uint64_t wh = args[size_t(size)].lo;
  int64_t w = int32_t(uint32_t(wh)), h = int32_t(uint32_t(wh >> 32)), channels = DestChannels(p.name);
  for (const DestShape& d : kDestShapes)
    if (fnmatch(d.exportPattern, p.name.c_str(), 0) == 0 && fnmatch(d.param, q.name.c_str(), 0) == 0) {
      w += d.extraCols;
      h += d.extraRows;
      if (d.channels) channels = d.channels;
      break;
    }
  out->rows = h;
  out->rowBytes = w * channels * ElemBytes(q.base);
  out->step = p.params[size_t(i + 1)].kind == Kind::Int ? int64_t(int32_t(uint32_t(args[size_t(i + 1)].lo)))
                                                         : int64_t(args[size_t(i + 1)].lo);
  return out->rows > 0 && out->rowBytes > 0 && out->step >= out->rowBytes;
}

// Whether a call changed region bytes outside the rows of the image at `image`.
bool WroteOutsideRows(const uint8_t* before, const uint8_t* region, const uint8_t* image, const ImageRows& r) {
  int64_t from = 0;  // the first byte not yet compared
  const int64_t start = image - region;
  for (int64_t y = 0; y <= r.rows; ++y) {
    const int64_t to = y < r.rows ? std::min<int64_t>(start + y * r.step, int64_t(kRegion)) : int64_t(kRegion);
    if (to > from && std::memcmp(before + from, region + from, size_t(to - from)) != 0) return true;
    from = std::max(from, std::min<int64_t>(to + r.rowBytes, int64_t(kRegion)));
  }
  return false;
}

// Runs one case on every target in this process.
Outcome RunCase(Pool& pool, const Proto& p, void* fn, const Spoil& s) {
  Outcome o;
  for (int64_t t : rymtest::DispatchTargets()) {
    hwy::SetSupportedTargetsForTest(t);
    pool.Reset();
    Call c = Prepare(pool, p, p.name);
    if (s.param >= 0) Apply(pool, p, s, c);
    std::vector<std::vector<uint8_t>> before;
    for (auto& w : c.writable) before.emplace_back(w.second, w.second + kRegion);
    const int32_t r = p.returnsStatus ? int32_t(rymhostile::CallExport(fn, p, c.args)) : 0;
    if (!p.returnsStatus) {
      const void* a = reinterpret_cast<const void*>(rymhostile::CallExport(fn, p, c.args));
      const void* b = reinterpret_cast<const void*>(rymhostile::CallExport(fn, p, c.args));
      if (!a || a != b) o.changed = 99;
    }
    if (o.targets < 8) o.status[o.targets++] = r;
    if (r < 0) {
      for (size_t k = 0; k < c.writable.size(); ++k)
        if (std::memcmp(before[k].data(), c.writable[k].second, kRegion) != 0 && o.changed < 0)
          o.changed = c.writable[k].first;
    } else {
      for (size_t k = 0; k < c.writable.size(); ++k) {
        const int i = c.writable[k].first;
        ImageRows rows;
        if (o.outside < 0 && OutputRows(p, c.args, i, &rows) &&
            WroteOutsideRows(before[k].data(), c.writable[k].second,
                             reinterpret_cast<const uint8_t*>(c.args[size_t(i)].lo), rows))
          o.outside = i;
      }
    }
  }
  hwy::SetSupportedTargetsForTest(0);
  return o;
}

// Runs a job's cases in forked children, a new child after each crash; one outcome per case.
std::vector<Outcome> RunJob(const Job& job, const std::function<Outcome(Pool&, const Spoil&)>& run) {
  std::vector<Outcome> outcomes(job.spoils.size());
  size_t next = 0;
  while (next < job.spoils.size()) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      // A fault ends the child at once: the parent names the case (a sanitizer's report of
      // each of hundreds of expected faults would take most of the run).
      signal(SIGSEGV, SIG_DFL);
      signal(SIGBUS, SIG_DFL);
      Pool pool(40);
      for (size_t k = next; k < job.spoils.size(); ++k) {
        alarm(20);
        const uint32_t started = uint32_t(k);
        if (write(fds[1], &started, sizeof started) != sizeof started) _exit(3);
        Outcome o = run(pool, job.spoils[k]);
        if (write(fds[1], &o, sizeof o) != sizeof o) _exit(3);
      }
      _exit(0);
    }
    close(fds[1]);
    size_t current = next;
    bool inCase = false;
    for (;;) {
      if (!inCase) {
        uint32_t k;
        if (read(fds[0], &k, sizeof k) != sizeof k) break;
        current = k;
        inCase = true;
      } else {
        Outcome o;
        size_t got = 0;
        while (got < sizeof o) {
          ssize_t n = read(fds[0], reinterpret_cast<char*>(&o) + got, sizeof o - got);
          if (n <= 0) break;
          got += size_t(n);
        }
        if (got != sizeof o) break;
        outcomes[current] = o;
        inCase = false;
        next = current + 1;
      }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (inCase) {
      outcomes[current].signal = WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
      next = current + 1;
    } else if (next < job.spoils.size()) {
      // The child died between cases: count it on the next one.
      outcomes[next].signal = WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
      ++next;
    }
  }
  return outcomes;
}

// Runs jobs several at a time.
std::vector<std::vector<Outcome>> RunJobs(const std::vector<Job>& jobs,
                                          const std::function<Outcome(Pool&, const Job&, const Spoil&)>& run) {
  std::vector<std::vector<Outcome>> all(jobs.size());
  // Children of children: each worker runs a share of the jobs and reports outcomes by pipe.
  constexpr int kWorkers = 4;
  int fds[kWorkers][2];
  pid_t pids[kWorkers];
  std::fflush(nullptr);
  for (int w = 0; w < kWorkers; ++w) {
    if (pipe(fds[w]) != 0) std::abort();
    pids[w] = fork();
    if (pids[w] == 0) {
      close(fds[w][0]);
      for (size_t j = size_t(w); j < jobs.size(); j += kWorkers) {
        auto out = RunJob(jobs[j], [&](Pool& pool, const Spoil& s) { return run(pool, jobs[j], s); });
        const uint32_t head[2] = {uint32_t(j), uint32_t(out.size())};
        if (write(fds[w][1], head, sizeof head) != sizeof head) _exit(3);
        for (const Outcome& o : out)
          if (write(fds[w][1], &o, sizeof o) != sizeof o) _exit(3);
      }
      _exit(0);
    }
    close(fds[w][1]);
  }
  auto readAll = [](int fd, void* dst, size_t n) {
    size_t got = 0;
    while (got < n) {
      ssize_t r = read(fd, static_cast<char*>(dst) + got, n - got);
      if (r <= 0) return false;
      got += size_t(r);
    }
    return true;
  };
  for (int w = 0; w < kWorkers; ++w) {
    uint32_t head[2];
    while (readAll(fds[w][0], head, sizeof head)) {
      std::vector<Outcome> out(head[1]);
      if (!readAll(fds[w][0], out.data(), sizeof(Outcome) * out.size())) break;
      all[head[0]] = std::move(out);
    }
    close(fds[w][0]);
    waitpid(pids[w], nullptr, 0);
  }
  return all;
}

// ---- Judging ------------------------------------------------------------------------------

struct Verdict {
  std::vector<std::string> failures;
  void Add(const std::string& name, const std::string& what, const std::string& fault) {
    failures.push_back(name + " [" + what + "]: " + fault);
  }
  void Report(const char* title) {
    for (const auto& s : failures) ADD_FAILURE() << title << ": " << s;
  }
};

std::string Describe(const Outcome& o) {
  std::string s;
  for (int t = 0; t < o.targets; ++t) {
    if (t) s += ",";
    s += std::to_string(o.status[t]);
  }
  return "status " + s;
}

void Judge(Verdict& v, const Proto& p, const Spoil& s, const Outcome& o, bool mustRefuseSize = false) {
  const std::string what = s.label.empty() ? "well-formed" : s.label;
  const auto& documented = TheHeader().statusValues;
  if (o.signal) {
    v.Add(p.name, what, o.signal >= 1000 ? "child exited with " + std::to_string(o.signal - 1000)
                                          : std::string("crashed: ") + strsignal(o.signal));
    return;
  }
  if (o.targets == 0) {
    v.Add(p.name, what, "no outcome");
    return;
  }
  for (int t = 1; t < o.targets; ++t)
    if (o.status[t] != o.status[0]) v.Add(p.name, what, "targets differ: " + Describe(o));
  const int32_t r = o.status[0];
  if (std::none_of(documented.begin(), documented.end(), [&](const auto& kv) { return kv.second == r; }))
    v.Add(p.name, what, "undocumented " + Describe(o));
  if (o.changed == 99) v.Add(p.name, what, "the version record's address changed or is null");
  else if (o.changed >= 0) v.Add(p.name, what, Describe(o) + " but " + p.params[size_t(o.changed)].name + " was written");
  if (o.outside >= 0)
    v.Add(p.name, what, Describe(o) + " but " + p.params[size_t(o.outside)].name + " was written outside its rows");
  if (s.mustRefuse && r >= 0) v.Add(p.name, what, Describe(o) + ": an output step shorter than a row was accepted");
  // Another documented check may come first (a rate that does not fit the two regions, a
  // block sized for a smaller region), so any error refuses; success does not.
  if (mustRefuseSize && r >= 0) v.Add(p.name, what, Describe(o) + " where the size query refuses");
}

TEST(HostileCaller, TheTableCoversEveryExport) {
  const auto& protos = TheHeader().protos;
  std::set<std::string> names;
  for (const Proto& p : protos) {
    EXPECT_TRUE(names.insert(p.name).second) << p.name << " declared twice";
    EXPECT_NE(dlsym(Library(), p.name.c_str()), nullptr) << p.name << " is declared but not exported";
  }
  std::FILE* f = std::fopen(RYM_EXPORTED_NAMES, "r");
  ASSERT_NE(f, nullptr);
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    std::string n(line);
    while (!n.empty() && (n.back() == '\n' || n.back() == ' ')) n.pop_back();
    if (!n.empty()) {
      EXPECT_TRUE(names.count(n)) << n << " is exported but the table has no prototype for it";
    }
  }
  std::fclose(f);
}

TEST(HostileCaller, EveryArgumentBadInTurn) {
  const auto& protos = TheHeader().protos;
  std::vector<Job> jobs;
  for (int i = 0; i < int(protos.size()); ++i) {
    Job j{i, {Spoil{}}};  // the well-formed call first
    for (Spoil& s : SpoilsOf(i)) j.spoils.push_back(std::move(s));
    jobs.push_back(std::move(j));
  }
  rymtest::DispatchTargets();  // once, before the children
  for (const Proto& p : protos)
    for (const Param& q : p.params)
      if (IsSpecParam(q) && !IsSpecOutput(p, q) && FindInit(p, q, false) < 0)
        std::printf("[hostile] no Init found for %s of %s\n", q.name.c_str(), p.name.c_str());
  std::vector<void*> fns;
  for (const Proto& p : protos) fns.push_back(Resolve(p.name));
  auto all = RunJobs(jobs, [&](Pool& pool, const Job& j, const Spoil& s) {
    return RunCase(pool, protos[size_t(j.proto)], fns[size_t(j.proto)], s);
  });
  Verdict v;
  size_t calls = 0, wellFormedOk = 0;
  const char* trace = std::getenv("RYM_HOSTILE_TRACE");  // a pattern of exports whose outcomes to print
  for (size_t j = 0; j < jobs.size(); ++j) {
    const Proto& p = protos[size_t(jobs[j].proto)];
    ASSERT_EQ(all[j].size(), jobs[j].spoils.size()) << p.name;
    for (size_t k = 0; k < jobs[j].spoils.size(); ++k) {
      Judge(v, p, jobs[j].spoils[k], all[j][k]);
      // The well-formed call must succeed, so that every export's body runs here.
      if (k == 0 && all[j][k].signal == 0 &&
          std::any_of(all[j][k].status, all[j][k].status + all[j][k].targets, [](int32_t r) { return r != 0; }))
        v.Add(p.name, "well-formed", "the baseline call does not succeed: " + Describe(all[j][k]));
      if (trace && fnmatch(trace, p.name.c_str(), 0) == 0)
        std::printf("%s [%s]: %s signal %d changed %d\n", p.name.c_str(), jobs[j].spoils[k].label.c_str(),
                    Describe(all[j][k]).c_str(), all[j][k].signal, all[j][k].changed);
      ++calls;
    }
    if (!all[j].empty() && all[j][0].signal == 0 && all[j][0].status[0] >= 0) ++wellFormedOk;
  }
  std::printf("[hostile] %zu exports, %zu cases; the generic well-formed call succeeds for %zu exports\n",
              jobs.size(), calls, wellFormedOk);
  v.Report("bad arguments");
}

// ---- Sizes the queries refuse -------------------------------------------------------------

// Address space only: any access faults.
class Reservation {
 public:
  explicit Reservation(size_t bytes, bool readable = false) : size_(std::max<size_t>(bytes, 4096)) {
    base_ = mmap(nullptr, size_, readable ? PROT_READ | PROT_WRITE : PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base_ == MAP_FAILED) std::abort();
  }
  ~Reservation() { munmap(base_, size_); }
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;
  uint64_t address() const { return reinterpret_cast<uint64_t>(base_); }

 private:
  size_t size_;
  void* base_;
};

bool IsRegionSize(const Param& q) { return q.kind == Kind::Size32 && !Contains(Lower(q.name), "mask"); }
bool IsSize64(const Param& q, bool mask) {
  return q.kind == Kind::Pointer && q.base == "RymSize64" && Contains(Lower(q.name), "mask") == mask;
}
bool IsRegion64(const Param& q) { return IsSize64(q, false); }
bool IsMask64(const Param& q) { return IsSize64(q, true); }
bool IsKernelSize(const Param& q) { return q.kind == Kind::Int && q.name == "kernelSize"; }

// The call of p (its scalars those of form) at the region, mask or kernel size of s: every
// image (a pointer followed by its step) and every array of row pointers is an inaccessible
// reservation of the region claimed, with the smallest step that holds a row; so is the
// kernel. Returns false where no step could express such a row.
bool PrepareHuge(Pool& pool, const Proto& p, const std::string& form, const Spoil& s, Call& c,
                 std::vector<std::unique_ptr<Reservation>>& keep) {
  c = Prepare(pool, p, form);
  const int64_t w = s.mask ? 0 : s.width, h = s.height;
  for (int i = 0; i < int(p.params.size()); ++i) {
    const Param& q = p.params[size_t(i)];
    if (w && IsRegionSize(q)) c.args[size_t(i)].lo = Pair(int32_t(w), int32_t(h));
    if (s.width && IsSize64(q, s.mask)) {
      const int64_t wh[2] = {s.width, s.height};
      std::memcpy(reinterpret_cast<void*>(c.args[size_t(i)].lo), wh, sizeof wh);
    }
    if (s.kernel && IsKernelSize(q)) c.args[size_t(i)].lo = uint64_t(s.kernel);
    if (q.kind != Kind::Pointer || IsSpecParam(q)) continue;
    if (s.kernel && q.name == "pKernel") {
      keep.push_back(std::make_unique<Reservation>(size_t(s.kernel) * size_t(ElemBytes(q.base))));
      c.args[size_t(i)].lo = keep.back()->address();
    }
    if (!w) continue;
    const bool image = i + 1 < int(p.params.size()) && IsStep(p.params[size_t(i + 1)]) && q.depth == 1;
    if (image) {
      int64_t row = w * Channels(p.name) * ElemBytes(q.base);
      if (Contains(Lower(p.params[size_t(i + 1)].name), "bit") || Contains(p.name, "_1u")) row = (w + 7) / 8;
      const int64_t step = (row + 63) / 64 * 64;
      if (p.params[size_t(i + 1)].kind == Kind::Int && step > INT32_MAX) return false;
      keep.push_back(std::make_unique<Reservation>(size_t(step) * size_t(h) + 4096));
      c.args[size_t(i)].lo = keep.back()->address();
      c.args[size_t(i + 1)].lo = uint64_t(step);
    } else if (q.depth == 2) {
      // Row pointers are read where the family lists them: a readable array whose first
      // entries point at an inaccessible row, the rest null (pages never written stay unbacked).
      const size_t entries = size_t(h) + 64;
      keep.push_back(std::make_unique<Reservation>(entries * sizeof(void*), true));
      keep.push_back(std::make_unique<Reservation>(size_t(w) * 32 + 4096));
      const uint64_t row = keep.back()->address();
      uint64_t* array = reinterpret_cast<uint64_t*>(keep[keep.size() - 2]->address());
      for (size_t e = 0; e < std::min<size_t>(entries, 1 << 16); ++e) array[e] = row;
      c.args[size_t(i)].lo = reinterpret_cast<uint64_t>(array);
    }
  }
  return true;
}

Outcome RunHugeCase(Pool& pool, const Proto& p, void* fn, const Spoil& s, const std::string& form) {
  Outcome o;
  for (int64_t t : rymtest::DispatchTargets()) {
    hwy::SetSupportedTargetsForTest(t);
    pool.Reset();
    Call c;
    std::vector<std::unique_ptr<Reservation>> keep;
    if (!PrepareHuge(pool, p, form, s, c, keep)) {
      o.changed = -2;  // not a call a caller can make
      break;
    }
    std::vector<std::vector<uint8_t>> before;
    for (auto& w : c.writable) before.emplace_back(w.second, w.second + kRegion);
    const int32_t r = int32_t(rymhostile::CallExport(fn, p, c.args));
    if (o.targets < 8) o.status[o.targets++] = r;
    if (r < 0)
      for (size_t k = 0; k < c.writable.size(); ++k)
        if (std::memcmp(before[k].data(), c.writable[k].second, kRegion) != 0 && o.changed < 0)
          o.changed = c.writable[k].first;
  }
  hwy::SetSupportedTargetsForTest(0);
  return o;
}

// The first height at width 16 (axis 0) or width at height 16 (axis 1) that the query p
// refuses with rymErrSizeOverLimit while it accepts the size before it, by bisection; 0 if the
// query accepts 16 x 1 and 1 x 16 refused or INT32_MAX accepted.
Outcome Bisect(Pool& pool, const Proto& p, void* fn, int axis) {
  Outcome o;
  pool.Reset();
  Call c = Prepare(pool, p, p.name);
  const int32_t overLimit = int32_t(TheHeader().statusValues.at("rymErrSizeOverLimit"));
  auto status = [&](int64_t n) {
    for (size_t i = 0; i < p.params.size(); ++i)
      if (IsRegionSize(p.params[i])) c.args[i].lo = axis == 0 ? Pair(16, int32_t(n)) : Pair(int32_t(n), 16);
    return int32_t(rymhostile::CallExport(fn, p, c.args));
  };
  o.targets = 1;
  if (status(1) != 0 || status(INT32_MAX) != overLimit) return o;
  int64_t lo = 1, hi = INT32_MAX;
  while (hi - lo > 1) (status((lo + hi) / 2) == 0 ? lo : hi) = (lo + hi) / 2;
  if (status(hi) == overLimit) o.found = hi;
  return o;
}

// The sizes where 32-bit sizes end: a region of more than 2^31 pixels, rows of 2^27 pixels,
// and a kernel beyond any buffer.
const std::pair<int64_t, int64_t> kEdgeRegions[] = {
    {2, 1073741825}, {1073741825, 2}, {3, 715827883}, {715827883, 3}, {134217728, 16}, {16, 134217728},
    {46341, 46341},  {65536, 65536},  {2, 28256356}};
const int64_t kEdgeKernels[] = {INT32_MAX, (int64_t(1) << 30) + 1};

// Families by name: a query's stem (its name before "Get") and type suffix; members take the
// stem, or a block that an Init of the stem writes. The undistortion query serves the camera
// map too.
const std::pair<const char*, const char*> kStemAliases[] = {{"rymiUndistort", "rymiCreateMapCameraUndistort"}};

std::vector<int> MembersOf(int query) {
  const auto& protos = TheHeader().protos;
  const Proto& q = protos[size_t(query)];
  const std::string stem = q.name.substr(0, q.name.find("Get"));
  std::vector<std::string> stems = {stem};
  for (auto [from, to] : kStemAliases)
    if (stem == from) stems.push_back(to);
  const std::string suffix = Suffix(q.name);
  auto formMatches = [&](const Proto& m) {
    if (EndsWith(m.name, "_L") != EndsWith(q.name, "_L")) return false;
    return suffix.empty() || suffix == "_L" || Suffix(m.name) == suffix;
  };
  const bool reportsSpec =
      std::any_of(q.params.begin(), q.params.end(),
                  [](const Param& x) { return x.kind == Kind::Pointer && Contains(x.name, "Spec") && !x.constTarget; }) ||
      (Contains(q.name, "GetSize") && !Contains(q.name, "Buffer"));
  const auto takesBuffer = [](const Proto& m) {
    return std::any_of(m.params.begin(), m.params.end(), [](const Param& x) {
      return x.kind == Kind::Pointer && x.base == "uint8_t" && !x.constTarget && Contains(x.name, "Buf");
    });
  };
  std::vector<int> out;
  std::set<std::string> blocks;
  for (int k = 0; k < int(protos.size()); ++k) {
    const Proto& m = protos[size_t(k)];
    if (k == query || IsQuery(m) || !formMatches(m)) continue;
    bool named = false;
    for (const auto& s : stems) named = named || m.name.rfind(s, 0) == 0;
    // A longer stem of another query names a family of its own (the layer specs' queries
    // within the pyramid's).
    for (const Proto& other : protos)
      if (IsQuery(other)) {
        const std::string os = other.name.substr(0, other.name.find("Get"));
        if (os.size() > stem.size() && m.name.rfind(os, 0) == 0) named = false;
      }
    if (!named) continue;
    // An Init answers to the query of its block's size; an operation to the query of its work
    // buffer (or, below, of the block it reads).
    if (IsInit(m) ? !reportsSpec : !takesBuffer(m)) continue;
    out.push_back(k);
    for (const Param& pm : m.params)
      if (IsSpecOutput(m, pm) && pm.base != "uint8_t") blocks.insert(pm.base);
  }
  for (int k = 0; k < int(protos.size()); ++k) {
    const Proto& m = protos[size_t(k)];
    if (std::find(out.begin(), out.end(), k) != out.end() || IsQuery(m) || !formMatches(m)) continue;
    for (const Param& pm : m.params)
      if (IsSpecParam(pm) && blocks.count(pm.base)) {
        out.push_back(k);
        break;
      }
  }
  return out;
}

TEST(HostileCaller, NothingRunsWhatItsQueryRefuses) {
  const auto& protos = TheHeader().protos;
  rymtest::DispatchTargets();
  std::vector<void*> fns;
  for (const Proto& p : protos) fns.push_back(Resolve(p.name));
  auto edgeSpoils = [](const Proto& p) {
    std::vector<Spoil> out;
    const bool region = std::any_of(p.params.begin(), p.params.end(), [](const Param& q) {
      return IsRegionSize(q) || IsRegion64(q);
    });
    const bool mask = std::any_of(p.params.begin(), p.params.end(), IsMask64);
    const bool kernel = std::any_of(p.params.begin(), p.params.end(), IsKernelSize);
    for (int isMask = 0; isMask < 2; ++isMask)
      if (isMask ? mask : region)
        for (auto [w, h] : kEdgeRegions) {
          Spoil s;
          s.what = What::Huge;
          s.width = w;
          s.height = h;
          s.mask = isMask;
          s.label = (isMask ? "mask " : "region ") + std::to_string(w) + "x" + std::to_string(h);
          out.push_back(s);
        }
    if (kernel)
      for (int64_t k : kEdgeKernels) {
        Spoil s;
        s.what = What::Huge;
        s.kernel = k;
        s.label = "kernelSize " + std::to_string(k);
        out.push_back(s);
      }
    return out;
  };
  // Where each query's limit lies at width 16 and at height 16: the first size past it joins
  // the edge sizes.
  std::vector<Job> bisections;
  for (int i = 0; i < int(protos.size()); ++i) {
    const Proto& p = protos[size_t(i)];
    if (!IsQuery(p) || !p.returnsStatus || std::any_of(p.params.begin(), p.params.end(), IsStep) ||
        std::none_of(p.params.begin(), p.params.end(), IsRegionSize))
      continue;
    Job j{i, {}};
    for (int axis = 0; axis < 2; ++axis) {
      Spoil s;
      s.what = What::Huge;
      s.width = axis;
      j.spoils.push_back(s);
    }
    bisections.push_back(std::move(j));
  }
  auto limits = RunJobs(bisections, [&](Pool& pool, const Job& j, const Spoil& s) {
    return Bisect(pool, protos[size_t(j.proto)], fns[size_t(j.proto)], int(s.width));
  });
  std::map<int, std::vector<std::pair<int64_t, int64_t>>> pastLimit;
  for (size_t j = 0; j < bisections.size(); ++j)
    for (size_t k = 0; k < limits[j].size(); ++k)
      if (limits[j][k].found)
        pastLimit[bisections[j].proto].push_back(k == 0 ? std::pair<int64_t, int64_t>{16, limits[j][k].found}
                                                        : std::pair<int64_t, int64_t>{limits[j][k].found, 16});

  // First the queries.
  std::vector<Job> queries;
  for (int i = 0; i < int(protos.size()); ++i)
    // A query that reads an image (the inpainting mask) must read all of it: not at these sizes.
    if (IsQuery(protos[size_t(i)]) && protos[size_t(i)].returnsStatus &&
        std::none_of(protos[size_t(i)].params.begin(), protos[size_t(i)].params.end(), IsStep))
    {
      queries.push_back({i, edgeSpoils(protos[size_t(i)])});
      for (auto [w, h] : pastLimit[i]) {
        Spoil s;
        s.what = What::Huge;
        s.width = w;
        s.height = h;
        s.label = "region " + std::to_string(w) + "x" + std::to_string(h) + " (just past the limit)";
        queries.back().spoils.push_back(s);
      }
    }
  const auto run = [&](Pool& pool, const Job& j, const Spoil& s) {
    const Proto& p = protos[size_t(j.proto)];
    return RunHugeCase(pool, p, fns[size_t(j.proto)], s, j.form.empty() ? p.name : j.form);
  };
  // A query that takes an element type or a channel count answers each member for that
  // member's own: asked again with the type and channels of every other form among its members.
  auto formOf = [&](const Proto& q, const Proto& m) {
    const bool typed = std::any_of(q.params.begin(), q.params.end(), [](const Param& x) {
      const std::string n = Lower(x.name);
      return x.base == "RymElemType" || Contains(n, "numchannels") || n == "channels";
    });
    return typed ? std::to_string(ElemTypeOf(m.name)) + "/" + std::to_string(Channels(m.name))
                 : std::to_string(ElemTypeOf(q.name)) + "/" + std::to_string(Channels(q.name));
  };
  const size_t asked = queries.size();
  std::vector<std::map<std::string, size_t>> answerFor(asked);  // form -> job of its answers
  for (size_t j = 0; j < asked; ++j) {
    const Proto& q = protos[size_t(queries[j].proto)];
    answerFor[j][formOf(q, q)] = j;
    for (int m : MembersOf(queries[j].proto)) {
      const std::string f = formOf(q, protos[size_t(m)]);
      if (answerFor[j].count(f)) continue;
      answerFor[j][f] = queries.size();
      queries.push_back({queries[j].proto, queries[j].spoils, protos[size_t(m)].name});
    }
  }
  auto answers = RunJobs(queries, run);
  Verdict v;
  const int32_t overLimit = int32_t(TheHeader().statusValues.at("rymErrSizeOverLimit"));
  // Then every member of a family at each size its query refuses for that member.
  std::vector<Job> members;
  for (size_t j = 0; j < queries.size(); ++j) {
    const Proto& q = protos[size_t(queries[j].proto)];
    for (size_t k = 0; k < queries[j].spoils.size(); ++k) {
      Spoil s = queries[j].spoils[k];
      if (!queries[j].form.empty()) s.label += " (as for " + queries[j].form + ")";
      Judge(v, q, s, answers[j][k]);
    }
  }
  for (size_t j = 0; j < asked; ++j) {
    const Proto& q = protos[size_t(queries[j].proto)];
    for (int m : MembersOf(queries[j].proto)) {
      const Proto& mp = protos[size_t(m)];
      const size_t a = answerFor[j].at(formOf(q, mp));
      Job job{m, {}};
      for (size_t k = 0; k < queries[a].spoils.size(); ++k) {
        const Outcome& o = answers[a][k];
        const Spoil& s = queries[a].spoils[k];
        if (o.signal || o.targets == 0) continue;
        const bool isRegion = s.width != 0;
        if (!((isRegion && o.status[0] == overLimit) || (!isRegion && o.status[0] < 0))) continue;
        if (s.width && !s.mask && std::none_of(mp.params.begin(), mp.params.end(), [](const Param& x) {
              return IsRegionSize(x) || IsRegion64(x);
            }))
          continue;
        if (s.mask && std::none_of(mp.params.begin(), mp.params.end(), IsMask64)) continue;
        if (s.kernel && std::none_of(mp.params.begin(), mp.params.end(), IsKernelSize)) continue;
        Spoil t = s;
        t.label = s.label + " (refused by " + q.name + ")";
        job.spoils.push_back(t);
      }
      if (!job.spoils.empty()) {
        members.push_back(std::move(job));
      }
    }
  }
  auto results = RunJobs(members, run);
  size_t calls = 0;
  const char* trace = std::getenv("RYM_HOSTILE_TRACE");
  for (size_t j = 0; j < members.size(); ++j) {
    const Proto& p = protos[size_t(members[j].proto)];
    for (size_t k = 0; k < members[j].spoils.size(); ++k) {
      const Outcome& o = results[j][k];
      if (trace && fnmatch(trace, p.name.c_str(), 0) == 0)
        std::printf("%s [%s]: %s signal %d\n", p.name.c_str(), members[j].spoils[k].label.c_str(), Describe(o).c_str(),
                    o.signal);
      if (o.changed == -2) continue;
      ++calls;
      Judge(v, p, members[j].spoils[k], o, true);
    }
  }
  std::printf("[hostile] %zu queries at the edge sizes; %zu calls of their families where they refuse\n",
              asked, calls);
  v.Report("refused sizes");
}

}  // namespace
