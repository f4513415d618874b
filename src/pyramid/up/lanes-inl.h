// The normalisation of a spread value the layer-up kernels share, compiled once per target.
// It stays in this room: the rounding it forms (a fused step onto +128, truncated, shifted by
// 8) is the layer-up rule alone, which no other family forms.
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
#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "pyramid/up/layer_up_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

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
