// Per-target row kernels of the last steps (re-included once per target): the Harris
// response and the line test from the three window means. Every lane is one pixel and every
// fused step is rounded once, so the vector width changes no result; the last partial vector
// takes the scalar form.
#if defined(RYM_HARRIS_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_HARRIS_KERNELS_INL_H_
#undef RYM_HARRIS_KERNELS_INL_H_
#else
#define RYM_HARRIS_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "common/fused_step-inl.h"
#include "features/corners/harris.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// a * b + c rounded once, as MulAddFused. The window means of integer products often give
// exact f64 sums that show the midpoint pattern, for which MulAddFusedF64 calls its careful
// form; targets without FMA settle such lanes here (an exact sum rounded once is the fused
// result in every rounding mode) and take MulAddFused only for the others.
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V ResponseFused(D d, V a, V b, V c) {
#if !HWY_NATIVE_FMA && HWY_TARGET != HWY_SCALAR
  if constexpr (HWY_HAVE_FLOAT64 && hn::MaxLanes(d) >= 2) {
    const hn::Rebind<double, hn::Half<D>> dd;
    const hn::RebindToSigned<D> di;
    const FusedStepF64<D> f = FusedStepInF64(d, a, b, c);
    if (HWY_LIKELY(hn::AllFalse(di, hn::Or(f.midpoint, f.small)))) return f.r;
    // s minus the larger addend is exact, so both differences match only where s is exact.
    const auto exactLo = hn::And(hn::Eq(hn::Sub(f.sLo, f.pLo), f.cLo), hn::Eq(hn::Sub(f.sLo, f.cLo), f.pLo));
    const auto exactHi = hn::And(hn::Eq(hn::Sub(f.sHi, f.pHi), f.cHi), hn::Eq(hn::Sub(f.sHi, f.cHi), f.pHi));
    const auto exact = hn::ConcatEven(di, hn::BitCast(di, hn::VecFromMask(dd, exactHi)),
                                      hn::BitCast(di, hn::VecFromMask(dd, exactLo)));
    const auto inexactMidpoint = hn::AndNot(hn::RebindMask(di, hn::MaskFromVec(exact)), f.midpoint);
    if (hn::AllFalse(di, hn::Or(inexactMidpoint, f.small))) return f.r;
  }
#endif
  return MulAddFused(d, a, b, c);
}

// d = Sxx Syy - Sxy Sxy with the subtraction fused; t = Sxx + Syy.
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V Determinant(D d, V xx, V xy, V yy) {
  return ResponseFused(d, xx, yy, hn::Neg(hn::Mul(xy, xy)));
}

void HarrisResponseRowV(const float* sxx, const float* sxy, const float* syy, float* dst, int64_t n, float k,
                        float c) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vk = hn::Set(d, k), vc = hn::Set(d, c);
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    const auto xx = hn::LoadU(d, sxx + x), xy = hn::LoadU(d, sxy + x), yy = hn::LoadU(d, syy + x);
    const auto t = hn::Add(xx, yy);
    const auto u = hn::Mul(vk, t);
    hn::StoreU(hn::Mul(vc, ResponseFused(d, hn::Neg(u), t, Determinant(d, xx, xy, yy))), d, dst + x);
  }
  if (x < n) HarrisResponseRowScalar_32f(sxx + x, sxy + x, syy + x, dst + x, n - x, k, c);
}

void LineTestRowV(const float* sxx, const float* sxy, const float* syy, const uint8_t* feature, uint8_t* dst,
                  int64_t n, float threshold) {
  const hn::ScalableTag<float> d;
  const hn::RebindToSigned<decltype(d)> di;
  const hn::Rebind<int8_t, decltype(d)> d8;
  const hn::Rebind<uint8_t, decltype(d)> du8;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vt = hn::Set(d, threshold);
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    const auto xx = hn::LoadU(d, sxx + x), xy = hn::LoadU(d, sxy + x), yy = hn::LoadU(d, syy + x);
    const auto t = hn::Add(xx, yy);
    const auto clear = hn::Gt(hn::Mul(t, t), hn::Mul(vt, Determinant(d, xx, xy, yy)));
    // All-ones lanes narrowed to 0xFF bytes, which clear the feature bytes.
    const auto bytes = hn::BitCast(du8, hn::DemoteTo(d8, hn::BitCast(di, hn::VecFromMask(d, clear))));
    hn::StoreU(hn::AndNot(bytes, hn::LoadU(du8, feature + x)), du8, dst + x);
  }
  if (x < n) LineTestRowScalar_8u(sxx + x, sxy + x, syy + x, feature + x, dst + x, n - x, threshold);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_HARRIS_KERNELS_INL_H_
