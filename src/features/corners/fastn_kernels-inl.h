// Per-target row kernel of the 16-point circle with an arc of 9 (re-included once per
// target). Every byte lane is one pixel, so the block width does not change any result.
#if defined(RYM_FASTN_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FASTN_KERNELS_INL_H_
#undef RYM_FASTN_KERNELS_INL_H_
#else
#define RYM_FASTN_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "features/corners/fastn.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The best excess of one class: the largest, over the 16 arcs of 9 points, of the smallest
// excess on the arc (0 when no arc has all 9 points of the class). Works on vectors and on
// plain ints alike.
template <class V, class MinF, class MaxF>
HWY_INLINE V BestArc9(const V (&e)[16], const MinF& mn, const MaxF& mx) {
  V m2[16], m4[16];
  for (int k = 0; k < 16; ++k) m2[k] = mn(e[k], e[(k + 1) & 15]);
  for (int k = 0; k < 16; ++k) m4[k] = mn(m2[k], m2[(k + 2) & 15]);
  V best = mn(mn(m4[0], m4[4]), e[8]);
  for (int k = 1; k < 16; ++k) best = mx(best, mn(mn(m4[k], m4[(k + 4) & 15]), e[(k + 8) & 15]));
  return best;
}

HWY_NOINLINE size_t FastNRow16(const uint8_t* centre, int64_t step, size_t n, uint8_t t, uint8_t* cls,
                               uint8_t* score) {
  int64_t off[16];
  for (int k = 0; k < 16; ++k) off[k] = kFastNCircle16[k][1] * step + kFastNCircle16[k][0];
  const int64_t up = -3 * step, down = 3 * step;

  const hn::ScalableTag<uint8_t> d;
  using V = hn::Vec<decltype(d)>;
  const size_t N = hn::Lanes(d);
  const V tv = hn::Set(d, t), zero = hn::Zero(d);
  const V darker = hn::Set(d, uint8_t(rymFastNArcDarker)), brighter = hn::Set(d, uint8_t(rymFastNArcBrighter));
  const auto vmin = [](V a, V b) { return hn::Min(a, b); };
  const auto vmax = [](V a, V b) { return hn::Max(a, b); };
  size_t count = 0, i = 0;
  for (; i + N <= n; i += N) {
    const uint8_t* p = centre + i;
    const V c = hn::LoadU(d, p);
    const V hi = hn::SaturatedAdd(c, tv), lo = hn::SaturatedSub(c, tv);
    // Quick rejection: a side pair, then the vertical pair, must hold a passing point.
    const V l = hn::LoadU(d, p - 3), r = hn::LoadU(d, p + 3);
    const V u = hn::LoadU(d, p + up), b = hn::LoadU(d, p + down);
    const V q1 = hn::Or(hn::SaturatedSub(hn::Max(l, r), hi), hn::SaturatedSub(lo, hn::Min(l, r)));
    const V q2 = hn::Or(hn::SaturatedSub(hn::Max(u, b), hi), hn::SaturatedSub(lo, hn::Min(u, b)));
    if (hn::AllTrue(d, hn::Eq(hn::Min(q1, q2), zero))) {
      hn::StoreU(zero, d, cls + i);
      if (score) hn::StoreU(zero, d, score + i);
      continue;
    }
    V bright[16], dark[16];
    for (int k = 0; k < 16; ++k) {
      const V q = hn::LoadU(d, p + off[k]);
      bright[k] = hn::SaturatedSub(q, hi);
      dark[k] = hn::SaturatedSub(lo, q);
    }
    const V bd = BestArc9(dark, vmin, vmax), bb = BestArc9(bright, vmin, vmax);
    const auto isD = hn::Ne(bd, zero), isB = hn::Ne(bb, zero);
    hn::StoreU(hn::IfThenElse(isD, darker, hn::IfThenElseZero(isB, brighter)), d, cls + i);
    if (score) {
      const V s = hn::IfThenElse(isD, hn::SaturatedAdd(bd, tv), hn::IfThenElseZero(isB, hn::SaturatedAdd(bb, tv)));
      hn::StoreU(s, d, score + i);
    }
    count += hn::CountTrue(d, hn::Or(isD, isB));
  }
  // The last pixels one at a time, with the same arithmetic on ints.
  const auto imin = [](int a, int b) { return a < b ? a : b; };
  const auto imax = [](int a, int b) { return a > b ? a : b; };
  for (; i < n; ++i) {
    const uint8_t* p = centre + i;
    const int c = p[0];
    const int hi = c + t > 255 ? 255 : c + t, lo = c - t < 0 ? 0 : c - t;
    int bright[16], dark[16];
    for (int k = 0; k < 16; ++k) {
      const int q = p[off[k]];
      bright[k] = q > hi ? q - hi : 0;
      dark[k] = lo > q ? lo - q : 0;
    }
    const int bd = BestArc9(dark, imin, imax), bb = BestArc9(bright, imin, imax);
    cls[i] = bd ? uint8_t(rymFastNArcDarker) : bb ? uint8_t(rymFastNArcBrighter) : 0;
    if (score) score[i] = uint8_t(bd ? bd + t : bb ? bb + t : 0);
    count += (bd | bb) != 0;
  }
  return count;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
