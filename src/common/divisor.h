// Divisors and tap sums of the integer filters: reciprocals, the power-of-two test and the
// sum of |tap|, written once for every family.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rym {

// 1/divisor in single precision: the divisor converted to f32, then one correctly rounded
// division.
inline float FloatReciprocal(int32_t divisor) { return 1.0f / float(divisor); }

// The Q14 reciprocal 16384 / divisor, truncated toward zero (0 for |divisor| > 16384), of the
// low-precision forms. The divisor is not 0.
inline int16_t Q14Reciprocal(int32_t divisor) { return int16_t(16384 / divisor); }

// |divisor| in 64 bits (INT32_MIN included).
constexpr int64_t DivisorMagnitude(int32_t divisor) {
  return divisor < 0 ? -int64_t(divisor) : int64_t(divisor);
}

// |divisor| where it is a power of two, else 0.
constexpr int64_t PowerOfTwoMagnitude(int32_t divisor) {
  const int64_t d = DivisorMagnitude(divisor);
  return d != 0 && (d & (d - 1)) == 0 ? d : 0;
}

// A divisor of +-2^k: its reciprocal, and every tap times it, are exact in f32.
constexpr bool IsPowerOfTwoDivisor(int32_t divisor) { return PowerOfTwoMagnitude(divisor) != 0; }

// sum |k[j * stride]| over n taps, exact in 64 bits.
template <typename Tap>
inline int64_t AbsTapSum(const Tap* k, int64_t n, int64_t stride = 1) {
  int64_t a = 0;
  for (int64_t j = 0; j < n; ++j) {
    const int64_t t = int64_t(k[j * stride]);
    a += t < 0 ? -t : t;
  }
  return a;
}

// Sources within this bound keep every partial sum of taps whose absolute values add up to
// absTapSum inside int16 (and pair sums of sources too): min(16383, 32767 / absTapSum), or 0
// where absTapSum is above 128, for which the bound would be below 8-bit data.
inline uint16_t NarrowSourceBound(int64_t absTapSum) {
  if (absTapSum > 128) return 0;
  return uint16_t(absTapSum == 0 ? 16383 : std::min<int64_t>(16383, 32767 / absTapSum));
}

// Float taps that are 0 or +-2^n with n >= 0 (and at most 2^127): every product k e with a
// finite f32 e is exact unless it overflows (a factor 2^n only raises the exponent, subnormal
// e included), so fma(k, e, c) is then k e + c with its one rounding. An overflowed product
// leaves the chain's result infinite or NaN, which is how callers find the rare calls whose
// plain steps they must form again.
inline bool ProductsExact(const float* k, int64_t n, int64_t stride = 1) {
  for (int64_t j = 0; j < n; ++j) {
    const float t = k[j * stride];
    if (t == 0.0f) continue;
    if (!std::isfinite(t)) return false;
    int e = 0;
    if (std::frexp(std::fabs(t), &e) != 0.5f || e < 1) return false;
  }
  return true;
}

}  // namespace rym
