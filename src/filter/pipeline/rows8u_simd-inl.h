// Vector helpers shared by the 8u16s row kernels; compiled once per target.
#if defined(RYM_FILTER_PIPELINE_ROWS8U_SIMD_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS8U_SIMD_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS8U_SIMD_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS8U_SIMD_INL_H_
#endif

#include <hwy/highway.h>

#include "common/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D32 = hn::ScalableTag<int32_t>;
using DF = hn::Rebind<float, D32>;
using DU8 = hn::Rebind<uint8_t, D32>;
using DS16 = hn::Rebind<int16_t, D32>;

HWY_INLINE hn::Vec<D32> LoadWide8u(const uint8_t* p) {
  return hn::PromoteTo(D32(), hn::LoadU(DU8(), p));
}

HWY_INLINE hn::Vec<DF> LoadFloat8u(const uint8_t* p) {
  return hn::ConvertTo(DF(), LoadWide8u(p));
}

// Clamp to the int16 range, round to nearest even, narrow and store.
HWY_INLINE void StoreClampRound(hn::Vec<DF> v, int16_t* dst) {
  const DF df;
  v = OrderedMinV(v, hn::Set(df, 32767.0f));
  v = OrderedMaxV(v, hn::Set(df, -32768.0f));
  hn::StoreU(hn::DemoteTo(DS16(), hn::NearestInt(v)), DS16(), dst);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
