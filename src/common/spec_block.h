// Spec blocks: caller memory at any address that holds a packed header of int32 fields and,
// behind it, data placed at an alignment. The header is read and written with memcpy, so
// no misaligned record is ever dereferenced.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/align.h"

namespace rym {

template <typename Header>
inline Header ReadSpecHeader(const void* spec) {
  static_assert(std::is_trivially_copyable_v<Header>);
  Header h;
  std::memcpy(&h, spec, sizeof h);
  return h;
}

template <typename Header>
inline void WriteSpecHeader(void* spec, const Header& h) {
  static_assert(std::is_trivially_copyable_v<Header>);
  std::memcpy(spec, &h, sizeof h);
}

// The address of data placed at the first `align` boundary at or after spec + offset.
inline uintptr_t SpecDataAddress(const void* spec, int64_t offset, uintptr_t align) {
  return AlignUpAddress(reinterpret_cast<uintptr_t>(spec) + uintptr_t(offset), align);
}

// A 32-bit word (a tag, a count) kept at any address of a block.
inline uint32_t ReadSpecWord(uintptr_t at) {
  uint32_t v;
  std::memcpy(&v, reinterpret_cast<const void*>(at), sizeof v);
  return v;
}
inline void WriteSpecWord(uintptr_t at, uint32_t v) {
  std::memcpy(reinterpret_cast<void*>(at), &v, sizeof v);
}

}  // namespace rym
