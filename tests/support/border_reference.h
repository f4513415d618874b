// Plain references for border padding: the replicate, mirror and constant rules, with side
// flags that read a side's pixels from the memory beyond the edge instead. Written for
// clarity, not speed; generic over element type and channel count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rymtest {

enum class Border { kReplicate, kMirror, kConstant };

// Which sides are read from memory (the bits of rymBorderTopInMemory ... RightInMemory).
struct BorderSides {
  bool top = false, bottom = false, left = false, right = false;
  static BorderSides FromCode(int code) {
    return BorderSides{(code & 0x10) != 0, (code & 0x20) != 0, (code & 0x40) != 0, (code & 0x80) != 0};
  }
};

// Rule of a RymBorderKind low nibble: 1 replicate, 3 mirror, 6 constant (others: constant,
// which callers should not ask for).
inline Border BorderFromCode(int code) {
  switch (code & 0x0F) {
    case 1: return Border::kReplicate;
    case 3: return Border::kMirror;
    default: return Border::kConstant;
  }
}

// Replicate: the offset clamped into [0, n).
inline int64_t ReplicateIndex(int64_t i, int64_t n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// Mirror about the edge pixel without repeating it: period 2n - 2, so wide borders keep
// bouncing between the first and last index; n = 1 repeats the single index.
inline int64_t MirrorIndex(int64_t i, int64_t n) {
  if (n == 1) return 0;
  const int64_t p = 2 * n - 2;
  int64_t k = i % p;
  if (k < 0) k += p;
  return k < n ? k : p - k;
}

// True when offset i along an axis of n source pixels takes the constant value.
inline bool IsConstantPixel(Border rule, int64_t i, int64_t n, bool lowInMemory = false, bool highInMemory = false) {
  return rule == Border::kConstant && ((i < 0 && !lowInMemory) || (i >= n && !highInMemory));
}

// The source index that offset i (any integer) takes along an axis of n source pixels; a
// side in memory keeps the offset itself. Not meaningful where IsConstantPixel holds.
inline int64_t BorderIndex(Border rule, int64_t i, int64_t n, bool lowInMemory = false,
                           bool highInMemory = false) {
  if (i >= 0 && i < n) return i;
  if ((i < 0 && lowInMemory) || (i >= n && highInMemory)) return i;
  return rule == Border::kMirror ? MirrorIndex(i, n) : ReplicateIndex(i, n);
}

// Writes the bordered image: dstW x dstH pixels of `channels` elements of T at dst (step in
// bytes), the source (srcW x srcH, step in bytes) at column left, row top. Pixels beyond the
// source come from the rule, or from memory around the source on the sides in memory;
// value holds one element per channel (constant rule only).
template <typename T>
void ReferenceBorderImage(Border rule, int channels, const T* src, int64_t srcStep, int64_t srcW, int64_t srcH,
                          T* dst, int64_t dstStep, int64_t dstW, int64_t dstH, int64_t top, int64_t left,
                          const T* value = nullptr, BorderSides sides = {}) {
  const size_t pixel = sizeof(T) * size_t(channels);
  for (int64_t y = 0; y < dstH; ++y) {
    const int64_t sy = BorderIndex(rule, y - top, srcH, sides.top, sides.bottom);
    uint8_t* drow = reinterpret_cast<uint8_t*>(dst) + y * dstStep;
    for (int64_t x = 0; x < dstW; ++x) {
      const int64_t sx = BorderIndex(rule, x - left, srcW, sides.left, sides.right);
      uint8_t* d = drow + size_t(x) * pixel;
      if (IsConstantPixel(rule, x - left, srcW, sides.left, sides.right) ||
          IsConstantPixel(rule, y - top, srcH, sides.top, sides.bottom)) {
        std::memcpy(d, value, pixel);
      } else {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(src) + sy * srcStep + sx * int64_t(pixel);
        std::memcpy(d, s, pixel);
      }
    }
  }
}

// One bordered row: `before` pixels left of the row, its width pixels, `after` pixels right
// of it, by the rule or from the memory beside the row on a side in memory.
template <typename T>
std::vector<T> ReferenceBorderRow(Border rule, int channels, const T* row, int64_t width, int64_t before,
                                  int64_t after, const T* value = nullptr, bool leftInMemory = false,
                                  bool rightInMemory = false) {
  std::vector<T> out;
  out.reserve(size_t(before + width + after) * size_t(channels));
  for (int64_t x = -before; x < width + after; ++x) {
    const bool constant = IsConstantPixel(rule, x, width, leftInMemory, rightInMemory);
    const int64_t sx = BorderIndex(rule, x, width, leftInMemory, rightInMemory);
    for (int c = 0; c < channels; ++c) out.push_back(constant ? value[c] : row[sx * channels + c]);
  }
  return out;
}

}  // namespace rymtest
