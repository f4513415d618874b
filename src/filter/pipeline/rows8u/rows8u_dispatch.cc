// Per-target instantiation of the exact-sum 8u16s row kernels, their plan and dispatch.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this file again for each compiled target, while the HWY_ONCE part is
// compiled a single time. That part turns taps and scale into a plan, picks the plan's form from
// its flags, and passes rows to the kernel of the CPU's target.
#define HWY_TARGET_INCLUDE "filter/pipeline/rows8u/rows8u_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/rows8u/rows8u_kernels-inl.h"

#if HWY_ONCE
#include <cmath>
#include <cstring>

#include "common/divisor.h"
#include "filter/pipeline/rows8u/rows8u.h"
#include "filter/pipeline/rows8u/rows8u_kernels.h"

namespace rym {
HWY_EXPORT(ExactRow8u16s);

namespace {

// The first form whose conditions the plan meets, in the order of speed.
RowExactForm ExactFormOf(const RowExactPlan& p) {
  using F = RowExactForm;
  const int64_t K = p.K;
  const bool c1 = p.C == 1;
  if (p.byteTaps && c1 && K == 3) return F::kBytePairsK3C1;
  if (p.byteTaps && c1 && K == 5) return F::kBytePairsK5C1;
  if (p.byteTaps && c1 && K % 2 == 1 && (K - 1) / 2 <= kMaxBytePairM) return F::kBytePairsC1;
  if (p.narrowSums) return F::kNarrowSums;
  // Past this line noClamp holds and K is at most kMaxPairTaps.
  if (!p.noClamp || K > kMaxPairTaps) return F::kPlain;
  if (c1 && K == 5) return p.taps[0] == p.taps[4 * p.stride] ? F::kEndsK5C1 : F::kPairsK5C1;
  const bool equalEnds3 = K == 3 && p.taps[0] == p.taps[2 * p.stride];
  if (c1 && equalEnds3) return F::kEndsK3C1;
  if (c1 && K % 2 == 1) return F::kPairsC1;
  if (K == 5) return p.symmetric ? F::kSymK5EvenOdd : F::kPairsK5;
  if (equalEnds3) return F::kEndsPairsK3;
  return K == 3 ? F::kPairsK3 : F::kPairs;
}

}  // namespace

// The plan keeps the taps pointer, not a copy, so the taps must outlive it unchanged.
RowExactPlan PlanRowExact(const int16_t* taps, int64_t stride, int64_t K, int64_t C, float s) {
  RowExactPlan p;
  p.taps = taps;
  p.stride = stride;
  p.K = K;
  p.C = C;
  p.s = s;
  const int64_t bound = 255 * AbsTapSum(taps, K, stride);
  const int64_t bound4 = AbsTapSum(taps, K < 4 ? K : 4, stride);
  p.fits = bound < (int64_t(1) << 31);
  // The fifth product is at most 255 * 32768 = 8355840, below 2^24, so it converts to f32 exactly;
  // only the first four taps need a bound.
  p.splitIsExact = K == 5 && 255 * bound4 < (int64_t(1) << 24);
  p.symmetric = K == 5 && taps[0] == taps[4 * stride] && taps[stride] == taps[3 * stride];
  // |f32(S) * s| stays below 32767 (the two roundings add less than 2^-22 relatively).
  const double as = s < 0 ? -double(s) : double(s);
  p.noClamp = p.fits && double(bound) * as <= 32766.0;
  int exp = 0;
  if (p.noClamp && std::fabs(std::frexp(s, &exp)) == 0.5f) {
    // s = +-2^(exp - 1); exp - 1 >= -31 for an int32 divisor.
    p.foldedMagic = std::ldexp(s < 0 ? -1.5f : 1.5f, 23 + (1 - exp));
  }
  // Sums and results both fit int16. This allows a sum |tap| of 128 (255 * 128 = 32640) but not
  // 129 (32895).
  p.narrowSums = bound <= 32767 && s <= 1.0f && s >= -1.0f;
  if (p.narrowSums) {
    p.byteTaps = true;
    for (int64_t j = 0; j < K; ++j) {
      const int t = taps[j * stride];
      // Under that bound only a tap of +-128 with all others zero fails here.
      if (t < -127 || t > 127) p.byteTaps = false;
    }
    p.negative = s < 0;
    const float a = p.negative ? -s : s;
    for (int k = 0; k <= 14; ++k) {
      // A scale of +-0.25 gives k = 2.
      if (a == 1.0f / float(1 << k)) p.pow2 = k;
    }
  }
  // Must come last, since the choice reads the flags set above.
  p.form = ExactFormOf(p);
  return p;
}

void RowExact8u16s(const uint8_t* src, int16_t* dst, int64_t n, const RowExactPlan& plan) {
  // Must precede the cast, which would turn a negative n into a huge count.
  if (n <= 0) return;
  HWY_DYNAMIC_DISPATCH(ExactRow8u16s)(src, dst, size_t(n), plan);
}

// Plans anew on each call; callers with many rows should build one plan and use the other
// overload.
void RowExact8u16s(const uint8_t* src, int16_t* dst, int64_t n, const int16_t* taps,
                   int64_t stride, int64_t K, int C, float s) {
  if (n <= 0) return;
  RowExact8u16s(src, dst, n, PlanRowExact(taps, stride, K, C, s));
}

}  // namespace rym
#endif
