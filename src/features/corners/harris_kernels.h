// The dispatched row kernels of the Harris response and the line test (harris_dispatch.cc).
#pragma once

#include <cstdint>

namespace rym {

// Row kernels of the last steps: dst = c fma(-(k t), t, d), with t = Sxx + Syy and
// d = fma(Sxx, Syy, -(Sxy Sxy)); the line test clears dst where t t > threshold d and copies
// the feature byte elsewhere. The scalar forms they match are in harris.h.
void HarrisResponseRow_32f(const float* sxx, const float* sxy, const float* syy, float* dst, int64_t n, float k,
                           float c);
void LineTestRow_8u(const float* sxx, const float* sxy, const float* syy, const uint8_t* feature, uint8_t* dst,
                    int64_t n, float threshold);

}  // namespace rym
