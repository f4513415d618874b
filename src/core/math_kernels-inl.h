// Vector kernels of the array mathematics (square roots, magnitudes, arctangent and the
// conversions from 32f); compiled once per target. Every output depends only on the inputs
// at its own index and is formed by the same operations on every target.
#if defined(RYM_CORE_MATH_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_CORE_MATH_KERNELS_INL_H_
#undef RYM_CORE_MATH_KERNELS_INL_H_
#else
#define RYM_CORE_MATH_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>

#include "common/machine.h"
#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "core/arith.h"
#include "core/atan2-inl.h"
#include "core/row_blocks-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Rounds every lane to the nearest integer, halves to even, whatever the rounding mode
// (Highway's scalar Round adds 0.5 first and so rounds 0.49999997 up).
template <class V>
HWY_INLINE V RoundHalfEvenV(V v) {
  const hn::DFromV<V> d;
  using T = hn::TFromV<V>;
  const V half = hn::Set(d, T(0.5));
  const V f = hn::Floor(v);
  const V frac = hn::Sub(v, f);  // exact
  const V fh = hn::Mul(f, half);
  const auto odd = hn::Ne(fh, hn::Floor(fh));
  const auto up = hn::Or(hn::Gt(frac, half), hn::And(hn::Eq(frac, half), odd));
  return hn::IfThenElse(up, hn::Add(f, hn::Set(d, T(1))), f);
}

// ---- Square roots and magnitude: correctly rounded roots ----
// Returns true when some element is below zero (-0 and NaN are not).
HWY_INLINE bool SqrtRow(const float* s, float* o, size_t n) {
  const hn::ScalableTag<float> d;
  const auto zero = hn::Zero(d);
  auto negative = hn::Zero(d);
  ForBlocks1<hn::MaxLanes(d)>(s, o, n, hn::Lanes(d), [&](const float* ps, float* po) {
    const auto v = hn::LoadU(d, ps);
    negative = hn::Or(negative, hn::VecFromMask(d, hn::Lt(v, zero)));
    hn::StoreU(hn::Sqrt(v), d, po);
  });
  return !hn::AllFalse(d, hn::MaskFromVec(negative));
}

// sqrt(x * x + y * y) with the sum fused over the rounded y * y.
HWY_INLINE void MagnitudeRow(const float* x, const float* y, float* o, size_t n) {
  const hn::ScalableTag<float> d;
  ForBlocks2<hn::MaxLanes(d)>(x, y, o, n, hn::Lanes(d), [d](const float* px, const float* py, float* po) {
    const auto vx = hn::LoadU(d, px);
    const auto vy = hn::LoadU(d, py);
    hn::StoreU(hn::Sqrt(MulAddFused(d, vx, vx, hn::Mul(vy, vy))), d, po);
  });
}

// min(32767, round-half-even(sqrt(x^2 + y^2) * 2^-sf)) for -14 <= sf <= 15. The sum is exact
// in double precision and so is its root's distance from every half-integer: a non-square
// sum lies at least 2^-18 away from one, far beyond the error of a rounded double root.
HWY_INLINE void Magnitude16sRow(const int16_t* x, const int16_t* y, int16_t* o, size_t n, int32_t sf) {
  const hn::ScalableTag<double> d;
  const hn::Rebind<int32_t, decltype(d)> d32;
  const hn::Rebind<int16_t, decltype(d)> d16;
  double scale = 1.0;
  for (int32_t k = 0; k < (sf < 0 ? -sf : sf); ++k) scale = sf < 0 ? scale * 2.0 : scale * 0.5;
  const auto vscale = hn::Set(d, scale);
  const auto limit = hn::Set(d, 32767.0);
  ForBlocks2<hn::MaxLanes(d)>(x, y, o, n, hn::Lanes(d), [&](const int16_t* px, const int16_t* py, int16_t* po) {
    const auto vx = hn::PromoteTo(d, hn::PromoteTo(d32, hn::LoadU(d16, px)));
    const auto vy = hn::PromoteTo(d, hn::PromoteTo(d32, hn::LoadU(d16, py)));
    const auto s = hn::Add(hn::Mul(vx, vx), hn::Mul(vy, vy));
    const auto r = hn::Min(RoundHalfEvenV(hn::Mul(hn::Sqrt(s), vscale)), limit);
    hn::StoreU(hn::DemoteTo(d16, hn::DemoteTo(d32, r)), d16, po);
  });
}

// ---- Vector arctangent ----
HWY_INLINE void Atan2Row(const float* y, const float* x, float* o, size_t n) {
  const hn::ScalableTag<float> d;
  ForBlocks2<hn::MaxLanes(d)>(y, x, o, n, hn::Lanes(d), [d](const float* py, const float* px, float* po) {
    hn::StoreU(Atan2V(d, hn::LoadU(d, py), hn::LoadU(d, px)), d, po);
  });
}

// ---- Conversions from 32f ----
// kMode 0: truncation, 1: nearest even, 2: floor(v + 0.5). Results are computed exactly
// per element, so they do not depend on the caller's rounding mode.
template <typename TO, int kMode>
HWY_INLINE void ConvertRow(const float* s, TO* o, size_t n, bool scaled, float factor) {
  const hn::ScalableTag<float> d;
  const hn::Rebind<int32_t, decltype(d)> di;
  const hn::Rebind<TO, decltype(d)> dto;
  constexpr float kLimit = sizeof(TO) == 1 ? 255.0f : 65535.0f;
  const auto limit = hn::Set(d, kLimit);
  const auto zero = hn::Zero(d);
  const auto half = hn::Set(d, 0.5f);
  const auto one = hn::Set(d, 1.0f);
  const auto vf = hn::Set(d, factor);
  ForBlocks1<hn::MaxLanes(d)>(s, o, n, hn::Lanes(d), [&](const float* ps, TO* po) {
    auto v = hn::LoadU(d, ps);
    if (scaled) v = hn::Mul(v, vf);
    hn::Vec<decltype(d)> r;
    if constexpr (kMode == 2) {
      // 16u: max(v, 0) turns a NaN into 0; 8u: min(v, 255) turns it into 255.
      v = sizeof(TO) == 1 ? OrderedMinV(v, limit) : OrderedMaxV(v, zero);
      const auto f = hn::Floor(v);
      r = hn::IfThenElse(hn::Ge(hn::Sub(v, f), half), hn::Add(f, one), f);
    } else {
      v = OrderedMinV(limit, v);  // a NaN stays a NaN
      r = kMode == 1 ? RoundHalfEvenV(v) : hn::Trunc(v);
    }
    // NaN, negative values and the integer indefinite all end as 0; large ones at the limit.
    r = hn::Min(hn::IfThenElseZero(hn::Gt(r, zero), r), limit);
    hn::StoreU(hn::DemoteTo(dto, hn::ConvertTo(di, r)), dto, po);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
