// Speckle marking's engine: the regions as runs of a row joined by a union-find over run
// numbers, then every run of a region of at most the maximum size overwritten. Entry points
// check; nothing here checks arguments.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

inline CheckedSize SpeckleBufferBytes(int64_t w, int64_t h) { return CheckedSize(w) * h * 13 + 64; }

// a and b are 4-adjacent pixels of one region when they connect: |a - b| <= maxPixDiff in
// exact arithmetic (32f ordered, so NaN connects nothing); both must differ from speckleVal.
template <typename T>
inline bool SpeckleConnects(T a, T b, T maxPixDiff) {
  if constexpr (std::is_same_v<T, float>) {
    return maxPixDiff >= std::fabs(a - b);
  } else {
    const int32_t d = int32_t(a) - int32_t(b);
    return (d < 0 ? -d : d) <= int32_t(maxPixDiff);
  }
}
template <typename T>
inline bool SpeckleNoNegative(T maxPixDiff) {
  if constexpr (std::is_signed_v<T> && !std::is_floating_point_v<T>) {
    return maxPixDiff >= 0;
  } else {
    (void)maxPixDiff;
    return true;
  }
}
// Break byte of a pixel x >= 1 after its left neighbour: 2 for speckleVal, 1 where a run
// starts, 0 where the run goes on.
template <typename T>
inline uint8_t SpeckleBreak(T left, T v, T speckleVal, T maxPixDiff) {
  if (v == speckleVal) return 2;
  return left == speckleVal || !SpeckleConnects(left, v, maxPixDiff) ? 1 : 0;
}
// Join byte of a pixel and the one above it: 1 where both differ from speckleVal and connect.
template <typename T>
inline uint8_t SpeckleJoin(T v, T up, T speckleVal, T maxPixDiff) {
  return !(v == speckleVal) && !(up == speckleVal) && SpeckleConnects(v, up, maxPixDiff) ? 1 : 0;
}

// Marks the speckles of the W x H image in place; pBuffer holds SpeckleBufferBytes(W, H).
template <typename T>
void MarkSpeckles(T* image, int64_t step, RymSize32 roi, T speckleVal, int32_t maxSpeckleSize, T maxPixDiff,
                  uint8_t* pBuffer);

}  // namespace rym
