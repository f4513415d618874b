// Lane helpers the layer-up kernels share, compiled once per target: the fused step of one
// value, integer lanes that wrap like the machine, the row runner (whole vectors, then one
// lane at a time through the same formula) and the normalisation of a spread value.
#if defined(RYM_PYRAMID_UP_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_PYRAMID_UP_LANES_INL_H_
#undef RYM_PYRAMID_UP_LANES_INL_H_
#else
#define RYM_PYRAMID_UP_LANES_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/machine.h"
#include "common/simd-inl.h"
#include "pyramid/up/layer_up_vector.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// a * b + c rounded once, one value: the instruction where the target has it.
HWY_INLINE float FmaOne(float a, float b, float c) {
#if HWY_NATIVE_FMA
  const hn::CappedTag<float, 1> d;
  return hn::GetLane(hn::MulAdd(hn::Set(d, a), hn::Set(d, b), hn::Set(d, c)));
#else
  return FusedMulAdd(a, b, c);
#endif
}

// Integer lanes that wrap like the machine (in unsigned lanes: no signed overflow).
template <class DI>
HWY_INLINE hn::Vec<DI> WrapAddV(DI di, hn::Vec<DI> a, hn::Vec<DI> b) {
  const hn::RebindToUnsigned<DI> du;
  return hn::BitCast(di, hn::Add(hn::BitCast(du, a), hn::BitCast(du, b)));
}
template <class DI>
HWY_INLINE hn::Vec<DI> WrapMulV(DI di, hn::Vec<DI> a, hn::Vec<DI> b) {
  const hn::RebindToUnsigned<DI> du;
  return hn::BitCast(di, hn::Mul(hn::BitCast(du, a), hn::BitCast(du, b)));
}

// Runs step(d, e) over [0, n): full vectors, then one lane at a time.
template <typename T, class Step>
HWY_INLINE void RowRun(int64_t n, const Step& step) {
  const hn::ScalableTag<T> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t e = 0;
  for (; e + N <= n; e += N) step(d, e);
  const hn::CappedTag<T, 1> d1;
  for (; e < n; ++e) step(d1, e);
}

// t = trunc(float(t) * ninv[z] + 128, fused) >> 8.
template <class D>
HWY_INLINE hn::Vec<D> NormI32(D di, hn::Vec<D> t, hn::Vec<hn::RebindToFloat<D>> ninv) {
  const hn::RebindToFloat<D> df;
  const auto v = MulAddFused(df, hn::ConvertTo(df, t), ninv, hn::Set(df, 128.0f));
  (void)di;
  return hn::ShiftRight<8>(CvtTruncToI32V(df, v));
}
// The T normalisation of one value by its position's table entry (NormRow8u,
// ScaleByTable32f), vector and one-lane forms.
template <class D>
HWY_INLINE hn::Vec<D> NormTerm(D d, hn::Vec<D> acc, hn::Vec<hn::RebindToFloat<D>> s) {
  if constexpr (std::is_same_v<hn::TFromD<D>, int32_t>) return NormI32(d, acc, s);
  else return hn::Mul(acc, s);
}
HWY_INLINE int32_t NormOne(int32_t acc, float s) { return CvtTruncToI32(FmaOne(float(acc), s, 128.0f)) >> 8; }
HWY_INLINE float NormOne(float acc, float s) { return acc * s; }

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_UP_LANES_INL_H_
