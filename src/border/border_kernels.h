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
    for (int64_t i = 0; i < count; ++i) std::memcpy(dst + i * P, px, P);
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

// dst pixel i = the pixel i places before `last`, for `count` pixels; the two ranges do not
// overlap. Short runs inline.
template <int P>
inline void ReversePixels(uint8_t* dst, const uint8_t* last, int64_t count) {
  if (count * P < 64) {
    for (int64_t i = 0; i < count; ++i) std::memcpy(dst + i * P, last - i * P, P);
    return;
  }
  BorderReversePixels(dst, last, size_t(count), P);
}

inline uint8_t* RowAt(uint8_t* base, int32_t step, int64_t row) { return base + int64_t(step) * row; }
inline const uint8_t* RowAt(const uint8_t* base, int32_t step, int64_t row) {
  return base + int64_t(step) * row;
}

}  // namespace rym
