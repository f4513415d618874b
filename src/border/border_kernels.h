// Dispatched row kernels of the border extension and the small helpers its engines share.
// Nothing here checks arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rym {

// ---- Dispatched kernels (one dispatch per run or row) ----

// Fills [dst, dst + n) from a pattern repeating every `cycle` bytes, from pattern byte
// `phase` on; pattern holds cycle + 64 bytes.
void BorderFillPattern(uint8_t* dst, size_t n, const uint8_t* pattern, size_t phase, size_t cycle);
// Non-temporal fill of `blocks` 64-byte blocks at a 64-byte-aligned dst; the caller fences.
void BorderStreamPattern(uint8_t* dst, size_t blocks, const uint8_t* pattern, size_t phase, size_t cycle);
// dst pixel i = the pixel `i` places before `last` (count pixels of pixelBytes bytes).
void BorderReversePixels(uint8_t* dst, const uint8_t* last, size_t count, int pixelBytes);

// ---- Pixel patterns ----

// One pixel of 1 to 16 bytes repeated from phase 0: the period divides 64 for pixels of
// 1, 2, 4, 8 or 16 bytes and 192 for pixels of 3, 6 or 12 bytes.
struct PixelPattern {
  alignas(64) uint8_t bytes[192 + 64];
  size_t cycle;
  PixelPattern(const void* pixel, int pixelBytes) {
    const size_t p = size_t(pixelBytes);
    cycle = (64 % p == 0) ? 64 : 192;
    for (size_t i = 0; i < sizeof(bytes); i += p) {
      std::memcpy(bytes + i, pixel, (sizeof(bytes) - i < p) ? sizeof(bytes) - i : p);
    }
  }
};

// Writes `count` copies of the pixel at `pixel` (which may lie in the same image, outside
// the written range). Short runs are written pixel by pixel, long ones by a pattern fill.
template <int P>
inline void FillPixels(uint8_t* dst, const uint8_t* pixel, int64_t count) {
  if (count * P < 128) {
    uint8_t px[P];
    std::memcpy(px, pixel, P);
    int64_t i = 0;
    if constexpr (P == 1 || P == 2 || P == 4) {
      // By 8-byte words of the repeated pixel.
      constexpr int64_t kPerWord = 8 / P;
      uint8_t word[8];
      for (int j = 0; j < 8; j += P) std::memcpy(word + j, px, P);
      for (; i + kPerWord <= count; i += kPerWord) std::memcpy(dst + i * P, word, 8);
    }
    for (; i < count; ++i) std::memcpy(dst + i * P, px, P);
    return;
  }
  const PixelPattern pat(pixel, P);
  BorderFillPattern(dst, size_t(count) * P, pat.bytes, 0, pat.cycle);
}

// Fills `count` pixels from a prepared pattern whose phase 0 falls at dst.
template <int P>
inline void FillPixels(uint8_t* dst, const PixelPattern& pat, int64_t count) {
  const size_t n = size_t(count) * P;
  if (n <= 64) {
    std::memcpy(dst, pat.bytes, n);
    return;
  }
  BorderFillPattern(dst, n, pat.bytes, 0, pat.cycle);
}

// The pixels of P bytes of a 64-bit word in reverse order (P = 1, 2 or 4).
template <int P>
inline uint64_t ReverseWordPixels(uint64_t w) {
  static_assert(P == 1 || P == 2 || P == 4, "pixel size");
  if constexpr (P == 1) return __builtin_bswap64(w);
  w = (w >> 32) | (w << 32);
  if constexpr (P == 2) {
    w = ((w >> 16) & 0x0000FFFF0000FFFFull) | ((w & 0x0000FFFF0000FFFFull) << 16);
  }
  return w;
}

// dst pixel i = the pixel i places before `last`, for `count` pixels; the two ranges do not
// overlap. Short runs inline, by 8-byte words where the pixel size divides 8; every load
// stays within the run's source pixels.
template <int P>
inline void ReversePixels(uint8_t* dst, const uint8_t* last, int64_t count) {
  if (count * P < 64) {
    int64_t i = 0;
    if constexpr (P == 1 || P == 2 || P == 4) {
      constexpr int64_t kPerWord = 8 / P;
      for (; i + kPerWord <= count; i += kPerWord) {
        uint64_t w;
        std::memcpy(&w, last - (i + kPerWord - 1) * P, 8);
        w = ReverseWordPixels<P>(w);
        std::memcpy(dst + i * P, &w, 8);
      }
    }
    for (; i < count; ++i) std::memcpy(dst + i * P, last - i * P, P);
    return;
  }
  BorderReversePixels(dst, last, size_t(count), P);
}

inline uint8_t* RowAt(uint8_t* base, int32_t step, int64_t row) { return base + int64_t(step) * row; }
inline const uint8_t* RowAt(const uint8_t* base, int32_t step, int64_t row) {
  return base + int64_t(step) * row;
}

}  // namespace rym
