// When the f64 sums of a chain of fused steps are exact, so that MulAddFusedExact
// (fused_step-inl.h) may form each step without a check.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rym {

// Taps t_j (f32; tapAt(j) gives tap j as the chain reads it) applied to elements that are
// integer multiples of elementUnit (a power of two) of magnitude at most elementBound, by any
// chain of products, sums and fused steps of up to 2^20 terms, each rounded to f32: true
// when every f64 sum a * b + c of such a chain is exact.
//
// Let g be the least weight of the lowest set bit of the nonzero taps. Every product is a
// multiple of u = g x elementUnit, exact in f64 (24 + 24 bits); an f32 rounding of a multiple
// of u is a multiple of u (its grid step is a multiple of u, or finer and the value is kept),
// so every partial sum is a multiple of u. Each partial sum lies within
// B = sum |t_j| x elementBound x (1 + 2^-23)^(2^20) < 2 sum |t_j| x elementBound (a rounding
// in any mode grows a value by at most 2^-23 of it), and 2 B < 2^53 u keeps every sum of a
// product and a partial sum below 2^53 u: exact in f64.
template <class TapAt>
inline bool FusedSumsExactBy(const TapAt& tapAt, int64_t K, double elementBound,
                             double elementUnit = 1.0) {
  if (K < 1 || K > (int64_t(1) << 20)) return false;
  double absSum = 0.0;
  int lowExp = 1000;  // g = 2^lowExp
  for (int64_t j = 0; j < K; ++j) {
    const float t = tapAt(j);
    uint32_t bits;
    std::memcpy(&bits, &t, sizeof(bits));
    const uint32_t biased = (bits >> 23) & 0xFF, frac = bits & 0x7FFFFF;
    if (biased == 0xFF) return false;  // infinite or NaN
    if (biased == 0 && frac == 0) continue;
    // t = m 2^(biased - 150) with m = frac plus the implicit bit (subnormals: frac, 2^-149).
    const uint32_t m = biased ? frac | 0x800000u : frac;
    const int e = (biased ? int(biased) : 1) - 150 + __builtin_ctz(m);
    if (e < lowExp) lowExp = e;
    absSum += std::fabs(double(t));
  }
  if (lowExp == 1000) return true;  // all taps zero: every product and sum is zero
  const double B = 2.0 * absSum * elementBound;
  return 2.0 * B < std::ldexp(elementUnit, lowExp + 53);
}

// The same for taps at taps[j * stride].
inline bool FusedSumsExact(const float* taps, ptrdiff_t stride, int64_t K, double elementBound,
                           double elementUnit = 1.0) {
  return FusedSumsExactBy([&](int64_t j) { return taps[j * stride]; }, K, elementBound,
                          elementUnit);
}

}  // namespace rym
