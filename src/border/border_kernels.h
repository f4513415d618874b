// Dispatched row kernels of the border extension and the small helpers its engines share.
// Nothing here checks arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/border_index.h"

namespace rym {

// ---- Dispatched kernels (one dispatch per run or row) ----

// Fills [dst, dst + n) from a pattern repeating every `cycle` bytes, from pattern byte
// `phase` on; pattern holds cycle + 64 bytes.
void BorderFillPattern(uint8_t* dst, size_t n, const uint8_t* pattern, size_t phase, size_t cycle);
// Non-temporal fill of `blocks` 64-byte blocks at a 64-byte-aligned dst; the caller fences.
void BorderStreamPattern(uint8_t* dst, size_t blocks, const uint8_t* pattern, size_t phase, size_t cycle);
// dst pixel i = the pixel `i` places before `last` (count pixels of pixelBytes bytes).
void BorderReversePixels(uint8_t* dst, const uint8_t* last, size_t count, int pixelBytes);

// ---- Bands of rows (one dispatch per call) ----

// How the side borders of a band's rows are made: from a prepared pattern (constant rule),
// by repeating the row's end pixels (replicate) or as one reversed run of the row's own
// pixels each (mirror; left and right below the source width).
enum class BandSides : uint8_t { kPattern, kReplicate, kMirror };
// Which source row gives destination row y of the band.
enum class BandRows : uint8_t { kDirect, kReplicate, kMirror };

struct BorderBand {
  uint8_t* dst;  // the band's first destination row
  int32_t dstStep;
  const uint8_t* src;  // source row 0
  int32_t srcStep;
  int64_t rows;         // destination rows
  int64_t srcW, srcH;   // source pixels per row and source rows
  int64_t left, right;  // side borders, in pixels
  int64_t top;          // kReplicate rows: source row of band row y is ReplicateIndex(y - top)
  int64_t phase;        // kMirror rows: the mirror phase of band row 0
  int pixelBytes;       // 1, 2, 3, 4, 6, 8, 12 or 16
  BandSides sides;
  BandRows rowRule;
  const uint8_t* pattern;  // kPattern: phase 0 at each side's first byte
  size_t cycle;
  // Middle copies of kCopyLargeFrom bytes or more (core/memory.h) go through this one.
  void (*copyLong)(uint8_t* dst, const uint8_t* src, int64_t n);
};

// Writes every row of the band: left side, the source row, right side.
void BorderBuildBand(const BorderBand& band);

// ---- Pixel patterns ----

// One pixel of 1 to 16 bytes repeated from phase 0: the period divides 64 for pixels of
// 1, 2, 4, 8 or 16 bytes and 192 for pixels of 3, 6 or 12 bytes.
struct PixelPattern {
  alignas(64) uint8_t bytes[192 + 64];
  size_t cycle;
  PixelPattern(const void* pixel, int pixelBytes) {
    const size_t p = size_t(pixelBytes);
    cycle = (64 % p == 0) ? 64 : 192;
    // The pixel, then the bytes so far doubled (each copy starts at a multiple of p).
    std::memcpy(bytes, pixel, p);
    for (size_t have = p; have < sizeof(bytes); have *= 2) {
      std::memcpy(bytes + have, bytes, (sizeof(bytes) - have < have) ? sizeof(bytes) - have : have);
    }
  }
};

// Writes `count` copies of the pixel at `pixel` (which may lie in the same image, outside
// the written range). Short runs are written pixel by pixel, long ones by a pattern fill.
template <int P, class LongFill>
inline void FillPixelsWith(uint8_t* dst, const uint8_t* pixel, int64_t count, const LongFill& longFill) {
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
  longFill(dst, size_t(count) * P, pat.bytes, 0, pat.cycle);
}
template <int P>
inline void FillPixels(uint8_t* dst, const uint8_t* pixel, int64_t count) {
  FillPixelsWith<P>(dst, pixel, count, BorderFillPattern);
}

// Copies n <= 64 bytes by two overlapping moves of the largest power of two from 4 to 32
// that fits (bytes below 4), so that the short runs of a row make no library call.
inline void CopyShort(uint8_t* dst, const uint8_t* src, size_t n) {
  auto two = [&](auto word) {
    constexpr size_t w = sizeof(word);
    std::memcpy(&word, src, w);
    std::memcpy(dst, &word, w);
    std::memcpy(&word, src + n - w, w);
    std::memcpy(dst + n - w, &word, w);
  };
  struct W16 { uint64_t a, b; };
  struct W32 { uint64_t a, b, c, d; };
  if (n >= 32) return two(W32{});
  if (n >= 16) return two(W16{});
  if (n >= 8) return two(uint64_t{});
  if (n >= 4) return two(uint32_t{});
  for (size_t i = 0; i < n; ++i) dst[i] = src[i];
}

// Fills `count` pixels from a prepared pattern whose phase 0 falls at dst.
template <int P>
inline void FillPixels(uint8_t* dst, const PixelPattern& pat, int64_t count) {
  const size_t n = size_t(count) * P;
  if (n <= 64) {
    CopyShort(dst, pat.bytes, n);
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
template <int P, class LongReverse>
inline void ReversePixelsWith(uint8_t* dst, const uint8_t* last, int64_t count, const LongReverse& longReverse) {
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
  longReverse(dst, last, size_t(count), P);
}
template <int P>
inline void ReversePixels(uint8_t* dst, const uint8_t* last, int64_t count) {
  ReversePixelsWith<P>(dst, last, count, BorderReversePixels);
}

inline uint8_t* RowAt(uint8_t* base, int32_t step, int64_t row) { return base + int64_t(step) * row; }
inline const uint8_t* RowAt(const uint8_t* base, int32_t step, int64_t row) {
  return base + int64_t(step) * row;
}

}  // namespace rym
