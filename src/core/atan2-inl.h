// The single-precision vector arctangent of one vector of lanes, shared by the array kernel
// and by the kernels that form angles next to other outputs; re-included once per target.
// Ordinary lanes take one reduction to |t| <= 1, a correctly rounded quotient and a fused
// polynomial; zero lanes are settled by quadrant, the other extreme and NaN lanes by the
// scalar special routine.
#if defined(RYM_CORE_ATAN2_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_CORE_ATAN2_INL_H_
#undef RYM_CORE_ATAN2_INL_H_
#else
#define RYM_CORE_ATAN2_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>

#include "common/machine.h"
#include "common/fused_step-inl.h"
#include "core/arith.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// atan2(vy, vx) with the sign of vy on the lanes of ordinary magnitudes (2^-125 <= |v| <
// 2^123), of a zero and an ordinary one, and of two zeros; `unsettled` marks the others.
template <class D>
HWY_INLINE hn::Vec<D> Atan2Core(D d, hn::Vec<D> vy, hn::Vec<D> vx, hn::Mask<D>& unsettled) {
  const hn::RebindToSigned<D> di;
  const auto absMask = hn::Set(di, 0x7FFFFFFF);
  const auto signMask = hn::Set(di, int32_t(0x80000000u));
  const auto tiny = hn::Set(di, 0x01000000);  // 2^-125
  const auto huge = hn::Set(di, 0x7D000000);  // 2^123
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

  const auto by = hn::BitCast(di, vy);
  const auto bx = hn::BitCast(di, vx);
  const auto ay = hn::And(by, absMask);
  const auto ax = hn::And(bx, absMask);
  // The magnitudes as integers order as the values do. A zero beside an ordinary magnitude
  // comes out of the steps below as the quadrant gives it (t = +-0, the polynomial 1 and pi
  // = 2 (pi/2) exactly); two zeros are set by the sign of x; extreme magnitudes and NaN are
  // left unsettled.
  const auto lo = hn::Min(ay, ax), hi = hn::Max(ay, ax);
  const auto zeroI = hn::Zero(di);
  const auto loUnsettled = hn::And(hn::Lt(lo, tiny), hn::Gt(lo, zeroI));
  const auto bothZero = hn::Eq(hi, zeroI);
  const auto hiUnsettled = hn::Or(hn::AndNot(bothZero, hn::Lt(hi, tiny)), hn::Not(hn::Lt(hi, huge)));
  unsettled = hn::RebindMask(d, hn::Or(hiUnsettled, loUnsettled));
  // |t| <= 1 from the smaller magnitude over the larger, pi/2 added when y is the larger.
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
  const auto xNeg = hn::RebindMask(d, hn::Lt(bx, zeroI));
  v = hn::IfThenElse(xNeg, hn::Sub(pi, v), v);
  v = hn::IfThenElse(hn::RebindMask(d, bothZero), hn::IfThenElseZero(xNeg, pi), v);  // 0 or pi
  return hn::BitCast(d, hn::Or(hn::BitCast(di, v), hn::And(by, signMask)));
}

// The unsettled lanes of `v` = Atan2Core(vy, vx): a zero (without a NaN in the pair) by the
// quadrant, the others by the scalar special routine. Zero lanes the core settled get the
// same bits again.
template <class D>
HWY_NOINLINE hn::Vec<D> Atan2Settle(D d, hn::Vec<D> vy, hn::Vec<D> vx, hn::Vec<D> v, hn::Mask<D> unsettled) {
  const hn::RebindToSigned<D> di;
  constexpr size_t kMax = hn::MaxLanes(d);
  const auto absMask = hn::Set(di, 0x7FFFFFFF);
  const auto signMask = hn::Set(di, int32_t(0x80000000u));
  const auto infBits = hn::Set(di, 0x7F800000);
  const auto zeroI = hn::Zero(di);
  const auto pi = hn::Set(d, rym::BitCast<float, uint32_t>(0x40490FDBu));
  const auto halfPi = hn::Set(d, rym::BitCast<float, uint32_t>(0x3FC90FDBu));
  const auto by = hn::BitCast(di, vy);
  const auto bx = hn::BitCast(di, vx);
  const auto ay = hn::And(by, absMask);
  const auto ax = hn::And(bx, absMask);
  const auto xNeg = hn::RebindMask(d, hn::Lt(bx, zeroI));
  const auto nan = hn::Or(hn::Gt(ax, infBits), hn::Gt(ay, infBits));
  const auto zy = hn::Eq(ay, zeroI);
  const auto zeroLane = hn::RebindMask(d, hn::AndNot(nan, hn::Or(hn::Eq(ax, zeroI), zy)));
  const auto zv = hn::IfThenElse(hn::RebindMask(d, zy), hn::IfThenElseZero(xNeg, pi), halfPi);
  v = hn::IfThenElse(zeroLane, hn::BitCast(d, hn::Or(hn::BitCast(di, zv), hn::And(by, signMask))), v);
  const auto rest = hn::AndNot(zeroLane, unsettled);
  if (!hn::AllFalse(d, rest)) {
    alignas(64) float ly[kMax], lx[kMax], lv[kMax];
    alignas(64) int32_t lm[kMax];
    hn::Store(vy, d, ly);
    hn::Store(vx, d, lx);
    hn::Store(v, d, lv);
    hn::Store(hn::VecFromMask(di, hn::RebindMask(di, rest)), di, lm);
    for (size_t i = 0; i < hn::Lanes(d); ++i) {
      if (lm[i]) lv[i] = Atan2Vec_32f_Special(ly[i], lx[i]);
    }
    v = hn::Load(d, lv);
  }
  return v;
}

// atan2(vy, vx) per lane.
template <class D>
HWY_INLINE hn::Vec<D> Atan2V(D d, hn::Vec<D> vy, hn::Vec<D> vx) {
  hn::Mask<D> unsettled;
  const auto v = Atan2Core(d, vy, vx, unsettled);
  if (HWY_LIKELY(hn::AllFalse(d, unsettled))) return v;
  return Atan2Settle(d, vy, vx, v, unsettled);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
