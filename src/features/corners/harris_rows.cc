// The scalar forms of the last steps of one row from the three window means, the Harris
// response and the line test: the reference of the vector kernels and their row tails. Each
// fused step is rounded once.
#include <cmath>
#include <cstdint>

#include "features/corners/harris.h"

namespace rym {

void HarrisResponseRowScalar_32f(const float* sxx, const float* sxy, const float* syy, float* dst, int64_t n, float k,
                           float c) {
  for (int64_t x = 0; x < n; ++x) {
    const float t = sxx[x] + syy[x];
    const float q = sxy[x] * sxy[x];
    const float d = std::fma(sxx[x], syy[x], -q);
    const float u = k * t;
    dst[x] = c * std::fma(-u, t, d);
  }
}

void LineTestRowScalar_8u(const float* sxx, const float* sxy, const float* syy, const uint8_t* feature, uint8_t* dst,
                    int64_t n, float threshold) {
  for (int64_t x = 0; x < n; ++x) {
    const float t = sxx[x] + syy[x];
    const float q = sxy[x] * sxy[x];
    const float d = std::fma(sxx[x], syy[x], -q);
    // A NaN on either side keeps the feature pixel, as does equality.
    dst[x] = t * t > threshold * d ? uint8_t(0) : feature[x];
  }
}

}  // namespace rym
