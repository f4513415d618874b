// Fused multiply-adds a * b + c rounded once, with the same bits on every target; re-included
// once per target. Which form serves where:
//
//   form                     target                  inputs                  how
//   MulAddFused              FMA (AVX2, AVX-512)     any                     the instruction
//                            SSE4                    any f32                 f64 sum, checked: lanes
//                                                                            at an f32 midpoint or
//                                                                            small go through std::fma
//                            scalar, other types     any                     std::fma per lane
//   MulAddFusedExact         no FMA                  f64 sums proven exact   f64 sum, no check
//                                                    (FusedSumsExact)
//   MulAddFusedIf<kExact>    either of the two above, chosen by the caller's proof
//   MulAddFusedOrPlain<true> any                     products exact (taps    a product and a sum
//                                                    of ProductsExact)       (the caller re-forms
//                                                                            infinities and NaN)
//   MulAddExactProduct       no FMA                  products exact          a product and a sum,
//                                                                            checked per vector
//
// The f64 forms rest on one fact: an f32 product is exact in f64 (24 + 24 bits), so the f64
// sum is rounded once, and rounding it to f32 gives the fused result unless that sum is an
// inexact f32 value or midpoint, or falls outside the normal range.
#if defined(RYM_COMMON_FUSED_STEP_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_COMMON_FUSED_STEP_INL_H_
#undef RYM_COMMON_FUSED_STEP_INL_H_
#else
#define RYM_COMMON_FUSED_STEP_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "common/machine.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if !HWY_NATIVE_FMA
// The lane-wise fused step through std::fma. Out of line on the vector targets, where it
// is the rare fallback: inlined at every fused step it made the kernels' units several times
// slower to build.
#undef RYM_FUSED_LANES_INLINE
#if HWY_TARGET == HWY_SCALAR
#define RYM_FUSED_LANES_INLINE HWY_INLINE
#else
#define RYM_FUSED_LANES_INLINE HWY_NOINLINE
#endif
template <class D, class V = hn::VFromD<D>>
RYM_FUSED_LANES_INLINE V MulAddFusedLanes(D d, V a, V b, V c) {
  using T = hn::TFromD<D>;
  constexpr size_t kMax = hn::MaxLanes(d);
  alignas(64) T la[kMax], lb[kMax], lc[kMax];
  hn::Store(a, d, la);
  hn::Store(b, d, lb);
  hn::Store(c, d, lc);
  for (size_t i = 0; i < hn::Lanes(d); ++i) la[i] = std::fma(la[i], lb[i], lc[i]);
  return hn::Load(d, la);
}

#if HWY_TARGET != HWY_SCALAR
// a * b + c in f64 for half a vector of f32 lanes: the product is exact there (24 + 24 bits)
// and s is the sum rounded once. Where s is exact, or no f32 value and no midpoint between
// f32 values lies between s and the exact sum, s rounds to the fused result in every
// rounding mode. `unsure` marks the other lanes (an inexact s that is itself an f32 value
// or midpoint, or outside the normal f32 range, NaN included), which the caller forms by
// std::fma. The exactness test runs only where such an s occurs.
template <class DH, class VH = hn::VFromD<DH>>
HWY_INLINE hn::VFromD<hn::Rebind<double, DH>> FusedSumInF64(
    DH /*dh*/, VH a, VH b, VH c, hn::MFromD<hn::Rebind<double, DH>>& unsure) {
  const hn::Rebind<double, DH> dd;
  const hn::RebindToUnsigned<decltype(dd)> du;
  const auto p = hn::Mul(hn::PromoteTo(dd, a), hn::PromoteTo(dd, b));
  const auto cd = hn::PromoteTo(dd, c);
  const auto s = hn::Add(p, cd);
  // The 28 bits of s below f32 precision and the midpoint bit: all zero at an f32 value or
  // a midpoint.
  const auto low = hn::And(hn::BitCast(du, s), hn::Set(du, uint64_t(0x0FFFFFFF)));
  const auto mag = hn::Abs(s);
  const auto normal = hn::And(hn::Ge(mag, hn::Set(dd, 0x1p-126)), hn::Lt(mag, hn::Set(dd, 0x1p128)));
  unsure = hn::Or(hn::RebindMask(dd, hn::Eq(low, hn::Zero(du))), hn::Not(normal));
  if (HWY_UNLIKELY(!hn::AllFalse(dd, unsure))) {
    // s minus the larger addend is exact, so both differences match only where s is exact.
    const auto exact = hn::And(hn::Eq(hn::Sub(s, p), cd), hn::Eq(hn::Sub(s, cd), p));
    unsure = hn::AndNot(exact, unsure);
  }
  return s;
}
#endif
#endif  // !HWY_NATIVE_FMA

#if !HWY_NATIVE_FMA && HWY_TARGET != HWY_SCALAR
// The careful form of the f32 fused step: lanes FusedSumInF64 cannot settle go through
// std::fma. Out of line: the fast form below reaches it only for rare sums.
template <class D, class V = hn::VFromD<D>>
HWY_NOINLINE V MulAddFusedCareful(D d, V a, V b, V c) {
  const hn::Half<D> dh;
  const hn::Rebind<double, decltype(dh)> dd;
  hn::MFromD<decltype(dd)> unsureLo, unsureHi;
  const auto lo = FusedSumInF64(dh, hn::LowerHalf(dh, a), hn::LowerHalf(dh, b),
                                hn::LowerHalf(dh, c), unsureLo);
  const auto hi = FusedSumInF64(dh, hn::UpperHalf(dh, a), hn::UpperHalf(dh, b),
                                hn::UpperHalf(dh, c), unsureHi);
  if (hn::AllFalse(dd, hn::Or(unsureLo, unsureHi))) {
    return hn::Combine(d, hn::DemoteTo(dh, hi), hn::DemoteTo(dh, lo));
  }
  return MulAddFusedLanes(d, a, b, c);
}

// The f32 fused step in f64: the product is exact there, the sum s is rounded once, and
// s rounded to f32 is the fused result unless s is an f32 midpoint it did not hit exactly
// (to nearest, a second rounding differs from one only at midpoints; in the directed modes
// never, as the f32 values are f64 values). Sums at a midpoint (the 29 bits of s below f32
// precision are 1 followed by zeros) and results at or below the least normal f32, where
// the midpoints lie elsewhere, take the careful form. NaNs and infinities come out of the
// f64 arithmetic as they do out of the fused step.
// The parts of that f64 form, for callers that settle the doubtful lanes their own way: the
// halves' products p, addends c and sums s in f64, the result r rounded once from s, and the
// lanes where r may differ from the fused result (midpoint, small).
template <class D>
struct FusedStepF64 {
  using DD = hn::Rebind<double, hn::Half<D>>;
  using DI = hn::RebindToSigned<D>;
  hn::VFromD<DD> pLo, pHi, cLo, cHi, sLo, sHi;
  hn::VFromD<D> r;
  hn::MFromD<DI> midpoint, small;
};
template <class D, class V = hn::VFromD<D>>
HWY_INLINE FusedStepF64<D> FusedStepInF64(D d, V a, V b, V c) {
  const hn::Half<D> dh;
  const hn::Rebind<double, decltype(dh)> dd;
  const hn::RebindToSigned<D> di;
  const hn::RebindToUnsigned<D> du;
  FusedStepF64<D> f;
  f.pLo = hn::Mul(hn::PromoteTo(dd, hn::LowerHalf(dh, a)), hn::PromoteTo(dd, hn::LowerHalf(dh, b)));
  f.pHi = hn::Mul(hn::PromoteTo(dd, hn::UpperHalf(dh, a)), hn::PromoteTo(dd, hn::UpperHalf(dh, b)));
  f.cLo = hn::PromoteTo(dd, hn::LowerHalf(dh, c));
  f.cHi = hn::PromoteTo(dd, hn::UpperHalf(dh, c));
  f.sLo = hn::Add(f.pLo, f.cLo);
  f.sHi = hn::Add(f.pHi, f.cHi);
  f.r = hn::Combine(d, hn::DemoteTo(dh, f.sHi), hn::DemoteTo(dh, f.sLo));
  // The low words of the f64 sums, in lane order, hold the 29 bits below f32 precision.
  const auto lowWords = hn::ConcatEven(di, hn::BitCast(di, f.sHi), hn::BitCast(di, f.sLo));
  f.midpoint = hn::Eq(hn::And(lowWords, hn::Set(di, 0x1FFFFFFF)), hn::Set(di, 0x10000000));
  // |r| in 1 .. 0x00800000 (subnormal or the least normal, zero excluded): |r| - 1 - 2^31
  // (wrapping) is then below 0x80800000 as a signed word.
  const auto mag = hn::And(hn::BitCast(du, f.r), hn::Set(du, 0x7FFFFFFFu));
  const auto shifted = hn::BitCast(di, hn::Add(mag, hn::Set(du, 0x7FFFFFFFu)));
  f.small = hn::Lt(shifted, hn::Set(di, int32_t(-0x7F800000)));
  return f;
}

template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedF64(D d, V a, V b, V c) {
  const hn::RebindToSigned<D> di;
  const FusedStepF64<D> f = FusedStepInF64(d, a, b, c);
  if (HWY_LIKELY(hn::AllFalse(di, hn::Or(f.midpoint, f.small)))) return f.r;
  return MulAddFusedCareful(d, a, b, c);
}
#endif

// a * b + c rounded once. Highway's MulAdd fuses only where the target has FMA; elsewhere
// f32 vectors form the fused step in f64 (MulAddFusedF64), and other types go through
// std::fma, so every target gives the same bits.
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFused(D d, V a, V b, V c) {
#if HWY_NATIVE_FMA
  (void)d;
  return hn::MulAdd(a, b, c);
#else
#if HWY_TARGET != HWY_SCALAR
  if constexpr (std::is_same_v<hn::TFromD<D>, float> && HWY_HAVE_FLOAT64 &&
                hn::MaxLanes(d) >= 2) {
    return MulAddFusedF64(d, a, b, c);
  }
#endif
  return MulAddFusedLanes(d, a, b, c);
#endif
}
// a * b + c rounded once, where the caller has shown that the f64 sum a * b + c is exact
// (FusedSumsExact in fused_exact.h: taps times bounded integers, summed). The f64 sum
// rounded to f32 is then the fused result in every rounding mode, so targets without FMA
// form it in f64 without MulAddFused's check: four floats cost two f64 vectors and no
// scalar lane, and one lane a scalar f64 step.
#if !HWY_NATIVE_FMA && HWY_TARGET != HWY_SCALAR
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedExactF64(D d, V a, V b, V c) {
  if constexpr (hn::MaxLanes(d) == 1) {
    const double s = double(hn::GetLane(a)) * double(hn::GetLane(b)) + double(hn::GetLane(c));
    return hn::Set(d, float(s));
  } else {
    const hn::Half<D> dh;
    const hn::Rebind<double, decltype(dh)> dd;
    auto sum = [&](hn::VFromD<decltype(dh)> x, hn::VFromD<decltype(dh)> y,
                   hn::VFromD<decltype(dh)> z) {
      return hn::Add(hn::Mul(hn::PromoteTo(dd, x), hn::PromoteTo(dd, y)), hn::PromoteTo(dd, z));
    };
    const auto lo = sum(hn::LowerHalf(dh, a), hn::LowerHalf(dh, b), hn::LowerHalf(dh, c));
    const auto hi = sum(hn::UpperHalf(dh, a), hn::UpperHalf(dh, b), hn::UpperHalf(dh, c));
    return hn::Combine(d, hn::DemoteTo(dh, hi), hn::DemoteTo(dh, lo));
  }
}
#endif

template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedExact(D d, V a, V b, V c) {
#if HWY_NATIVE_FMA
  (void)d;
  return hn::MulAdd(a, b, c);
#else
#if HWY_TARGET != HWY_SCALAR
  if constexpr (std::is_same_v<hn::TFromD<D>, float> && HWY_HAVE_FLOAT64) {
    return MulAddFusedExactF64(d, a, b, c);
  }
#endif
  return MulAddFused(d, a, b, c);
#endif
}

// The fused step of a chain, exact (kExact: the caller's sums are shown exact) or checked.
template <bool kExact, class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedIf(D d, V a, V b, V c) {
  if constexpr (kExact) {
    return MulAddFusedExact(d, a, b, c);
  } else {
    return MulAddFused(d, a, b, c);
  }
}

// a b + c rounded once, where kPlain promises that the product a b is exact (a tap for which
// ProductsExact holds, common/divisor.h): then a product and a sum give the same bits while the
// product does not overflow. The caller checks its results for infinities and NaN and forms
// those again with kPlain = false.
template <bool kPlain, class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedOrPlain(D d, V a, V b, V c) {
  if constexpr (kPlain) {
    (void)d;
    return hn::Add(hn::Mul(a, b), c);
  } else {
    return MulAddFused(d, a, b, c);
  }
}

// The same for one step, checked here: where the target emulates the fused step, a product
// and a sum, and the fused form again for a vector with an infinite or NaN result (x - x is
// NaN only for those).
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddExactProduct(D d, V a, V b, V c) {
#if HWY_NATIVE_FMA
  return MulAddFused(d, a, b, c);
#else
  const V v = hn::Add(hn::Mul(a, b), c);
  const V z = hn::Sub(v, v);
  if (HWY_LIKELY(hn::AllTrue(d, hn::Eq(z, z)))) return v;
  return MulAddFused(d, a, b, c);
#endif
}


// a * b + c rounded once, one value: the instruction where the target has it.
HWY_INLINE float FmaOne(float a, float b, float c) {
#if HWY_NATIVE_FMA
  const hn::CappedTag<float, 1> d;
  return hn::GetLane(hn::MulAdd(hn::Set(d, a), hn::Set(d, b), hn::Set(d, c)));
#else
  return FusedMulAdd(a, b, c);
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
