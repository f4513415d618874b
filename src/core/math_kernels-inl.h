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
#include "common/simd-inl.h"
#include "core/arith.h"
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
  const hn::RebindToSigned<decltype(d)> di;
  constexpr size_t kMax = hn::MaxLanes(d);
  const size_t N = hn::Lanes(d);
  const auto absMask = hn::Set(di, 0x7FFFFFFF);
  const auto signMask = hn::Set(di, int32_t(0x80000000u));
  const auto tiny = hn::Set(di, 0x01000000);   // 2^-125
  const auto huge = hn::Set(di, 0x7D000000);   // 2^123
  const auto infBits = hn::Set(di, 0x7F800000);
  const auto zeroI = hn::Zero(di);
  const auto pi = hn::Set(d, rym::BitCast<float, uint32_t>(0x40490FDBu));
  const auto halfPi = hn::Set(d, rym::BitCast<float, uint32_t>(0x3FC90FDBu));
  const auto c0 = hn::Set(d, rym::BitCast<float, uint32_t>(0x3F800000u));
  const auto c1 = hn::Set(d, rym::BitCast<float, uint32_t>(0xBEAAAA49u));
  const auto c2 = hn::Set(d, rym::BitCast<float, uint32_t>(0x3E4CB79Fu));
  const auto c3 = hn::Set(d, rym::BitCast<float, uint32_t>(0xBE1161F8u));
  const auto c4 = hn::Set(d, rym::BitCast<float, uint32_t>(0x3DD96474u));
  const auto c5 = hn::Set(d, rym::BitCast<float, uint32_t>(0xBD987629u));
  const auto c6 = hn::Set(d, rym::BitCast<float, uint32_t>(0x3D2BC384u));
  const auto c7 = hn::Set(d, rym::BitCast<float, uint32_t>(0xBC7F2631u));
  const auto c8 = hn::Set(d, rym::BitCast<float, uint32_t>(0x3B322CC0u));

  ForBlocks2<kMax>(y, x, o, n, N, [&](const float* py, const float* px, float* po) {
    const auto vy = hn::LoadU(d, py);
    const auto vx = hn::LoadU(d, px);
    const auto by = hn::BitCast(di, vy);
    const auto bx = hn::BitCast(di, vx);
    const auto ay = hn::And(by, absMask);
    const auto ax = hn::And(bx, absMask);
    const auto special = hn::Or(hn::Or(hn::Lt(ay, tiny), hn::Not(hn::Lt(ay, huge))),
                                hn::Or(hn::Lt(ax, tiny), hn::Not(hn::Lt(ax, huge))));
    // Fast path on every lane.
    const auto a = hn::BitCast(d, ay);
    const auto b = hn::BitCast(d, ax);
    const auto below = hn::Lt(a, b);
    const auto num = hn::IfThenElse(below, a, hn::Neg(b));
    const auto den = hn::IfThenElse(below, b, a);
    const auto base = hn::IfThenElseZero(hn::Not(below), halfPi);
    const auto t = hn::Div(num, den);
    const auto s = hn::Mul(t, t);
    const auto s2 = hn::Mul(s, s);
    auto e = MulAddFused(d, c8, s2, c6);
    e = MulAddFused(d, e, s2, c4);
    e = MulAddFused(d, e, s2, c2);
    e = MulAddFused(d, e, s2, c0);
    auto od = MulAddFused(d, c7, s2, c5);
    od = MulAddFused(d, od, s2, c3);
    od = MulAddFused(d, od, s2, c1);
    const auto p = MulAddFused(d, od, s, e);
    auto v = MulAddFused(d, p, t, base);
    const auto xNeg = hn::RebindMask(d, hn::Ne(hn::And(bx, signMask), zeroI));
    v = hn::IfThenElse(xNeg, hn::Sub(pi, v), v);
    // Zero lanes: resolved here unless a NaN is present.
    const auto nan = hn::Or(hn::Gt(ax, infBits), hn::Gt(ay, infBits));
    const auto zx = hn::Eq(ax, zeroI);
    const auto zy = hn::Eq(ay, zeroI);
    const auto zeroLane = hn::AndNot(nan, hn::Or(zx, zy));
    const auto zv = hn::IfThenElse(hn::RebindMask(d, zy), hn::IfThenElseZero(xNeg, pi), halfPi);
    v = hn::IfThenElse(hn::RebindMask(d, zeroLane), zv, v);
    v = hn::BitCast(d, hn::Or(hn::BitCast(di, v), hn::And(by, signMask)));
    const auto rest = hn::AndNot(zeroLane, special);
    if (HWY_UNLIKELY(!hn::AllFalse(di, rest))) {
      alignas(64) float ly[kMax], lx[kMax], lv[kMax];
      alignas(64) int32_t lm[kMax];
      hn::Store(vy, d, ly);
      hn::Store(vx, d, lx);
      hn::Store(v, d, lv);
      hn::Store(hn::VecFromMask(di, rest), di, lm);
      for (size_t i = 0; i < N; ++i) {
        if (lm[i]) lv[i] = Atan2Vec_32f_Special(ly[i], lx[i]);
      }
      v = hn::Load(d, lv);
    }
    hn::StoreU(v, d, po);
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
