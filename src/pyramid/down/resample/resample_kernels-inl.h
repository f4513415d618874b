// Vector forms of the layer-down interpolation, one channel along the rows (each lane one
// destination column: its position from the index, its two work values gathered) and any
// channel count down the columns (a destination row from two work rows). Each lane takes the
// scalar rule's operations: the position x rate rounded once, the fraction by a fused
// multiply-subtract, and the two fused steps of the integer or float rule. Re-included once
// per target.
#if defined(RYM_PYRAMID_RESAMPLE_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_PYRAMID_RESAMPLE_KERNELS_INL_H_
#undef RYM_PYRAMID_RESAMPLE_KERNELS_INL_H_
#else
#define RYM_PYRAMID_RESAMPLE_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/machine.h"
#include "common/convert-inl.h"
#include "common/fused_step-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The rule between a and b at fraction f: integers (g a + (f b + 0.5)) truncated, g = 1 - f;
// floats a - f (a - b).
template <typename V, class DF, class VF = hn::Vec<DF>>
HWY_INLINE VF LerpF(DF df, VF a, VF b, VF f) {
  if constexpr (std::is_same_v<V, float>) {
    return MulAddFused(df, hn::Neg(f), hn::Sub(a, b), a);
  } else {
    const auto g = hn::Sub(hn::Set(df, 1.0f), f);
    return MulAddFused(df, g, a, MulAddFused(df, f, b, hn::Set(df, 0.5f)));
  }
}

// Work values of one work row of W elements at the destination columns [0, count), one
// channel, every column's sx + 1 inside the row. Where the pairs of a vector of columns lie
// within four vectors of the row, those are loaded and the pairs picked by lane lookups;
// elsewhere they are gathered. Returns the columns done (whole vectors).
template <typename V>
HWY_INLINE int64_t RowLerpC1(const V* row, V* out, int64_t count, int64_t W, float rate) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  using VI = hn::Vec<decltype(di)>;
  const int64_t N = int64_t(hn::Lanes(df));
  constexpr int kMaxLoads = 4;
  const auto vr = hn::Set(df, rate);
  auto load = [&](int64_t at) -> VI {
    if constexpr (std::is_same_v<V, int16_t>) return hn::PromoteTo(di, hn::LoadU(hn::Rebind<int16_t, decltype(di)>(), row + at));
    else return hn::BitCast(di, hn::LoadU(hn::Rebind<V, decltype(di)>(), row + at));
  };
  auto toF = [&](VI v) {
    if constexpr (std::is_same_v<V, float>) return hn::BitCast(df, v);
    else return hn::ConvertTo(df, v);
  };
  const auto lanes = hn::Iota(di, 0);  // formed once: Iota goes through memory
  int64_t x = 0;
  for (; x + N <= count; x += N) {
    const auto xi = hn::Add(lanes, hn::Set(di, int32_t(x)));
    const auto xf = hn::ConvertTo(df, xi);
    const auto p = hn::Mul(xf, vr);
    const auto sx = hn::ConvertTo(di, p);  // 0 <= p < 2^31: truncation
    const auto f = MulAddFused(df, xf, vr, hn::Neg(hn::ConvertTo(df, sx)));
    hn::Vec<decltype(df)> a, b;
    const int64_t s0 = hn::GetLane(sx);
    const int64_t span = int64_t(CvtTruncToI32(float(x + N - 1) * rate)) - s0 + 2;  // pairs' elements
    const int64_t loads = (span + N - 1) / N;
    if (loads <= kMaxLoads && s0 + loads * N <= W) {
      // Registers, not an array: an indexed array of vectors lives on the stack.
      const VI v0 = load(s0), v1 = loads > 1 ? load(s0 + N) : v0, v2 = loads > 2 ? load(s0 + 2 * N) : v0,
               v3 = loads > 3 ? load(s0 + 3 * N) : v0;
      const auto rel = hn::Sub(sx, hn::Set(di, int32_t(s0)));
      auto pick = [&](VI idx) {
        const auto lane = hn::IndicesFromVec(di, hn::And(idx, hn::Set(di, int32_t(N - 1))));
        VI r = hn::TableLookupLanes(v0, lane);
        if (loads > 1) r = hn::IfThenElse(hn::Gt(idx, hn::Set(di, int32_t(N - 1))), hn::TableLookupLanes(v1, lane), r);
        if (loads > 2) r = hn::IfThenElse(hn::Gt(idx, hn::Set(di, int32_t(2 * N - 1))), hn::TableLookupLanes(v2, lane), r);
        if (loads > 3) r = hn::IfThenElse(hn::Gt(idx, hn::Set(di, int32_t(3 * N - 1))), hn::TableLookupLanes(v3, lane), r);
        return r;
      };
      a = toF(pick(rel));
      b = toF(pick(hn::Add(rel, hn::Set(di, 1))));
    } else if constexpr (std::is_same_v<V, int16_t>) {
      // One 32-bit word holds the pair: sx low, sx + 1 high.
      const auto w = hn::GatherOffset(di, reinterpret_cast<const int32_t*>(row), hn::Add(sx, sx));
      a = hn::ConvertTo(df, hn::ShiftRight<16>(hn::ShiftLeft<16>(w)));
      b = hn::ConvertTo(df, hn::ShiftRight<16>(w));
    } else if constexpr (std::is_same_v<V, int32_t>) {
      a = hn::ConvertTo(df, hn::GatherIndex(di, row, sx));
      b = hn::ConvertTo(df, hn::GatherIndex(di, row + 1, sx));
    } else {
      a = hn::GatherIndex(df, row, sx);
      b = hn::GatherIndex(df, row + 1, sx);
    }
    const auto v = LerpF<V>(df, a, b, f);
    if constexpr (std::is_same_v<V, float>) {
      hn::StoreU(v, df, out + x);
    } else if constexpr (std::is_same_v<V, int32_t>) {
      hn::StoreU(CvtTruncToI32V(df, v), di, out + x);
    } else {
      // Between two int16 values: inside the int32 range, so a plain truncation.
      const hn::Rebind<int16_t, decltype(di)> d16;
      hn::StoreU(hn::DemoteTo(d16, CvtTruncToI32V(df, v)), d16, out + x);
    }
  }
  return x;
}

// One destination row from work rows r0, r1 at fraction f (r1 null: r0 taken unchanged),
// through the output rule: 8u and 16u (v + 4) >> 3 limited to the pixel range; 32f v.
// Returns the elements done (whole vectors).
template <typename V, typename T>
HWY_INLINE int64_t ColLerp(const V* r0, const V* r1, T* dst, int64_t n, float fr) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const int64_t N = int64_t(hn::Lanes(df));
  const auto f = hn::Set(df, fr);
  auto load = [&](const V* r, int64_t x) {
    if constexpr (std::is_same_v<V, int16_t>) return hn::PromoteTo(di, hn::LoadU(hn::Rebind<int16_t, decltype(di)>(), r + x));
    else if constexpr (std::is_same_v<V, int32_t>) return hn::LoadU(di, r + x);
    else return hn::LoadU(df, r + x);
  };
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    if constexpr (std::is_same_v<V, float>) {
      const auto a = load(r0, x);
      hn::StoreU(r1 ? LerpF<V>(df, a, load(r1, x), f) : a, df, dst + x);
    } else {
      const auto a = load(r0, x);
      auto v = r1 ? CvtTruncToI32V(df, LerpF<V>(df, hn::ConvertTo(df, a), hn::ConvertTo(df, load(r1, x)), f)) : a;
      if constexpr (std::is_same_v<V, int16_t>) {
        // The vertical value is an int16 (it lies between two int16 values, or is one).
        v = hn::ShiftRight<16>(hn::ShiftLeft<16>(v));
      }
      const hn::RebindToUnsigned<decltype(di)> du;
      v = hn::ShiftRight<3>(hn::BitCast(di, hn::Add(hn::BitCast(du, v), hn::Set(du, 4u))));
      v = hn::Min(hn::Max(v, hn::Zero(di)), hn::Set(di, std::is_same_v<T, uint8_t> ? 255 : 65535));
      hn::StoreU(hn::DemoteTo(hn::Rebind<T, decltype(di)>(), v), hn::Rebind<T, decltype(di)>(), dst + x);
    }
  }
  return x;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_RESAMPLE_KERNELS_INL_H_
