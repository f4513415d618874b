// The colour-gradient-to-gray exports by element type and a plain per-pixel reference, for
// the test and the fuzz target.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "rymcv.h"

namespace graytest {

// One export per element type; `norm` is passed through unchecked (invalid codes too).
inline RymResult Call(const uint8_t* s, int ss, uint8_t* d, int ds, RymSize32 r, int norm) {
  return rymiGradientColorToGray_8u_C3C1R(s, ss, d, ds, r, static_cast<RymNormCode>(norm));
}
inline RymResult Call(const uint16_t* s, int ss, uint16_t* d, int ds, RymSize32 r, int norm) {
  return rymiGradientColorToGray_16u_C3C1R(s, ss, d, ds, r, static_cast<RymNormCode>(norm));
}
inline RymResult Call(const float* s, int ss, float* d, int ds, RymSize32 r, int norm) {
  return rymiGradientColorToGray_32f_C3C1R(s, ss, d, ds, r, static_cast<RymNormCode>(norm));
}

// The reference: each formula written out plainly.
template <typename T>
T RefPixel(T s0, T s1, T s2, int norm) {
  if constexpr (std::is_same_v<T, float>) {
    if (norm == rymNormInf) {
      const float t = std::fabs(s1) > std::fabs(s0) ? std::fabs(s1) : std::fabs(s0);
      return std::fabs(s2) > t ? std::fabs(s2) : t;
    }
    if (norm == rymNormL1) return (std::fabs(s0) + std::fabs(s1)) + std::fabs(s2);
    return std::sqrt(std::fma(s2, s2, std::fma(s0, s0, s1 * s1)) / 3.0f);
  } else {
    if (norm == rymNormInf) return std::max({s0, s1, s2});
    const uint64_t sum = uint64_t(s0) + s1 + s2;
    if (norm == rymNormL1)
      return T(sizeof(T) == 1 ? (sum * 1365 + 2048) >> 12 : (sum * 5461 + 8192) >> 14);
    const uint64_t sq = uint64_t(s0) * s0 + uint64_t(s1) * s1 + uint64_t(s2) * s2;
    const float root = std::sqrt(float(sq) / 3.0f);
    const double r = std::nearbyint(double(root));
    const double top = double(std::numeric_limits<T>::max());
    return T(r > top ? top : r);
  }
}

}  // namespace graytest
