// One pixel of a region extended by a derivative filter's border rule (1 replicate, 3 mirror,
// 6 constant, or 0xF0 all in memory) and side flags. A mirrored index is lowered into the
// stored rows or columns unless the opposite side may be read from memory; the constant rule
// gives the value for the whole pixel once its row lies beyond an unflagged side.
#pragma once

#include <algorithm>
#include <cstdint>

#include "rymcv.h"

namespace rym {

template <typename T>
const T* BorderRowAt(const T* base, int64_t stepBytes, int64_t row) {
  return reinterpret_cast<const T*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(row * stepBytes));
}

// The row that row y reads, or -1 << 62 (kConstantRow) when the pixel is the value.
constexpr int64_t kConstantRow = INT64_MIN / 2;
inline int64_t BorderRowIndex(int64_t h, int64_t y, int32_t rule, int32_t flags) {
  if (rule == rymBorderAllInMemory || (y >= 0 && y < h)) return y;
  if (y >= h) {
    if (flags & rymBorderBottomInMemory) return y;
    if (rule == rymBorderConstant) return kConstantRow;
    if (rule == rymBorderReplicate) return h - 1;
    int64_t d = y - (h - 1);
    if (!(flags & rymBorderTopInMemory)) d = std::min(d, h - 1);
    return (h - 1) - d;
  }
  if (flags & rymBorderTopInMemory) return y;
  if (rule == rymBorderConstant) return kConstantRow;
  if (rule == rymBorderReplicate) return 0;
  int64_t d = -y;
  if (!(flags & rymBorderBottomInMemory)) d = std::min(d, h - 1);
  return d;
}

// Element x of row `p` of width w under the column rule; sides flagged in memory are read.
template <typename T>
T BorderColumnPixel(const T* p, int64_t w, int64_t x, int32_t rule, int32_t flags, T value) {
  if (x >= 0 && x < w) return p[x];
  if (rule == rymBorderAllInMemory) return p[x];
  if (x >= w) {
    if (flags & rymBorderRightInMemory) return p[x];
    if (rule == rymBorderConstant) return value;
    if (rule == rymBorderReplicate) return p[w - 1];
    int64_t d = x - (w - 1);
    if (!(flags & rymBorderLeftInMemory)) d = std::min(d, w - 1);
    return p[(w - 1) - d];
  }
  if (flags & rymBorderLeftInMemory) return p[x];
  if (rule == rymBorderConstant) return value;
  if (rule == rymBorderReplicate) return p[0];
  int64_t d = -x;
  if (!(flags & rymBorderRightInMemory)) d = std::min(d, w - 1);
  return p[d];
}

template <typename T>
T BorderPixel(const T* src, int64_t srcStep, RymSize32 roi, int64_t x, int64_t y, int32_t rule, int32_t flags,
              T value) {
  const int64_t row = BorderRowIndex(roi.height, y, rule, flags);
  if (row == kConstantRow) return value;
  return BorderColumnPixel(BorderRowAt(src, srcStep, row), roi.width, x, rule, flags, value);
}

}  // namespace rym
