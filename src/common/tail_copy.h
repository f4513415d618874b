// Scalar copies, fills and string moves for the tails and small parts the vector kernels leave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rym {

// Forward copy of the binary parts of n (largest first); each part is loaded whole before
// it is stored. Used for tails below one block.
inline void CopyTailParts(uint8_t* dst, const uint8_t* src, size_t n) {
  size_t off = 0;
  for (size_t part = 128; part >= 1; part >>= 1) {
    if (!(n & part)) continue;
    uint8_t tmp[128];
    std::memcpy(tmp, src + off, part);
    std::memcpy(dst + off, tmp, part);
    off += part;
  }
}

// Fills the binary parts of n bytes from a repeating pattern of 128 bytes whose phase
// starts at dst (the element size divides 64, so any 64 bytes from phase k & 63 fit).
inline void FillTailParts(uint8_t* dst, const uint8_t* pattern128, size_t n) {
  size_t off = 0;
  for (size_t part = 128; part >= 1; part >>= 1) {
    if (!(n & part)) continue;
    for (size_t done = 0; done < part; done += (part < 64 ? part : 64)) {
      std::memcpy(dst + off + done, pattern128 + ((off + done) & 63), part < 64 ? part : 64);
    }
    off += part;
  }
}

// 128 bytes holding an element value repeated, the source of the pattern fills.
template <typename T>
struct Pattern {
  alignas(64) uint8_t bytes[128];
  explicit Pattern(T v) {
    for (size_t i = 0; i < sizeof(bytes); i += sizeof(T)) std::memcpy(bytes + i, &v, sizeof(T));
  }
};

inline uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Store fence after non-temporal stores.
inline void StoreFence() {
#if defined(__x86_64__) || defined(__i386__)
  __asm__ volatile("sfence" ::: "memory");
#else
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
#endif
}

// One forward repeated string store of n bytes of value v.
inline void StringStoreBytes(uint8_t* dst, uint8_t v, size_t n) {
#if defined(__x86_64__)
  __asm__ volatile("rep stosb" : "+D"(dst), "+c"(n) : "a"(v) : "memory");
#else
  for (size_t i = 0; i < n; ++i) dst[i] = v;
#endif
}

// One forward repeated string move of n elements of 1, 2, 4 or 8 bytes.
template <int kWidth>
inline void StringMove(uint8_t* dst, const uint8_t* src, size_t count) {
#if defined(__x86_64__)
  if constexpr (kWidth == 8) {
    __asm__ volatile("rep movsq" : "+D"(dst), "+S"(src), "+c"(count) : : "memory");
  } else if constexpr (kWidth == 4) {
    __asm__ volatile("rep movsl" : "+D"(dst), "+S"(src), "+c"(count) : : "memory");
  } else if constexpr (kWidth == 2) {
    __asm__ volatile("rep movsw" : "+D"(dst), "+S"(src), "+c"(count) : : "memory");
  } else {
    __asm__ volatile("rep movsb" : "+D"(dst), "+S"(src), "+c"(count) : : "memory");
  }
#else
  for (size_t i = 0; i < count * kWidth; ++i) dst[i] = src[i];
#endif
}

}  // namespace rym
