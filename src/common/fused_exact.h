// When the f64 sums of a chain of fused steps are exact, so that MulAddFusedExact
// (simd-inl.h) may form each step without a check.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace rym {

// Taps t_j (f32, tap j at taps[j * stride]) applied to elements that are integer multiples of
// elementUnit (a power of two) of magnitude at most elementBound, by any chain of products,
// sums and fused steps of up to 2^20 terms, each rounded to f32: true when every f64 sum
// a * b + c of such a chain is exact.
//
// Let g be the least lowest-set-bit weight of the nonzero taps. Every product is a multiple
// of u = g x elementUnit, exact in f64 (24 + 24 bits); an f32 rounding of a multiple of u is
// a multiple of u (its grid step is a multiple of u, or finer and the value is kept); so
// every partial sum is a multiple of u. Each partial sum lies within
// B = sum |t_j| x elementBound x (1 + 2^-23)^(2^20) < 2 sum |t_j| x elementBound (a rounding
// in any mode grows a value by at most 2^-23 of it), and
// 2 B < 2^53 u keeps every sum of a product and a partial sum below 2^53 u: exact in f64.
inline bool FusedSumsExact(const float* taps, ptrdiff_t stride, int64_t K, double elementBound,
                           double elementUnit = 1.0) {
  if (K < 1 || K > (int64_t(1) << 20)) return false;
  double absSum = 0.0, g = 0.0;
  for (int64_t j = 0; j < K; ++j) {
    const double t = std::fabs(double(taps[j * stride]));
    if (!(t <= 3.4028234663852886e38)) return false;  // infinite or NaN
    if (t == 0.0) continue;
    int e = 0;
    double m = std::frexp(t, &e);  // t = m 2^e, m in [0.5, 1): its lowest bit
    m = std::ldexp(m, 24);  // an integer below 2^24 (exact: t has 24 bits)
    double low = std::ldexp(1.0, e - 24);
    while (std::fmod(m, 2.0) == 0.0) {
      m /= 2.0;
      low *= 2.0;
    }
    if (g == 0.0 || low < g) g = low;
    absSum += t;
  }
  if (g == 0.0) return true;  // all taps zero: every product and sum is zero
  const double B = 2.0 * absSum * elementBound;
  return 2.0 * B < std::ldexp(g * elementUnit, 53);
}

}  // namespace rym
