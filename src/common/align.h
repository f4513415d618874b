// Alignment of addresses, offsets and sizes: one rule for every buffer carving.
#pragma once

#include <cstdint>

namespace rym {

// The smallest address at or after a that is a multiple of align (a power of two).
constexpr uintptr_t AlignUpAddress(uintptr_t a, uintptr_t align) {
  return (a + align - 1) & ~(align - 1);
}

// The same for a pointer, viewed as a T*.
template <typename T = uint8_t>
inline T* AlignUp(const void* p, uintptr_t align) {
  return reinterpret_cast<T*>(AlignUpAddress(reinterpret_cast<uintptr_t>(p), align));
}

// True when p is a multiple of align (a power of two).
inline bool IsAligned(const void* p, uintptr_t align) {
  return (reinterpret_cast<uintptr_t>(p) & (align - 1)) == 0;
}

// The smallest offset at or after `offset` whose address from base is a multiple of align.
inline int64_t AlignUpOffset(uintptr_t base, int64_t offset, uintptr_t align) {
  const uintptr_t a = base + uintptr_t(offset);
  return offset + int64_t(AlignUpAddress(a, align) - a);
}

// The smallest multiple of m (m >= 1) at or above v (v >= 0).
constexpr int64_t RoundUpTo(int64_t v, int64_t m) { return (v + m - 1) / m * m; }

}  // namespace rym
