// Per-target row kernels of speckle marking (re-included once per target): the run breaks of
// a row and the vertical joins between two rows, one byte a pixel. Each byte depends only on
// the pixels it names, so the vector width changes nothing.
#if defined(RYM_SPECKLE_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_SPECKLE_KERNELS_INL_H_
#undef RYM_SPECKLE_KERNELS_INL_H_
#else
#define RYM_SPECKLE_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "segmentation/speckle/speckle.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Lanes where a and b connect: |a - b| <= d exactly (d below 0 connects nothing; 32f ordered).
template <class D, typename T = hn::TFromD<D>>
HWY_INLINE auto SpeckleConnects(D d, hn::Vec<D> a, hn::Vec<D> b, hn::Vec<D> vd, bool none) {
  if constexpr (hwy::IsFloat<T>()) {
    (void)none;
    return hn::Ge(vd, hn::Abs(hn::Sub(a, b)));
  } else if constexpr (hwy::IsSigned<T>()) {
    // max - min wraps to the exact difference read as unsigned.
    const hn::RebindToUnsigned<D> du;
    const auto diff = hn::BitCast(du, hn::Sub(hn::Max(a, b), hn::Min(a, b)));
    const auto limit = hn::BitCast(du, vd);
    const auto ok = hn::RebindMask(d, hn::Eq(hn::Min(diff, limit), diff));
    return none ? hn::And(ok, hn::Not(hn::Eq(a, a))) : ok;
  } else {
    (void)none;
    const auto diff = hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
    return hn::Eq(hn::Min(diff, vd), diff);
  }
}

// Stores 2 where `two`, else 1 where `one`, else 0, one byte a lane.
template <class D, class M>
HWY_INLINE void SpeckleStoreBytes(D /* d */, M two, M one, uint8_t* out) {
  const hn::RebindToSigned<D> di;
  const auto v = hn::IfThenElse(hn::RebindMask(di, two), hn::Set(di, 2),
                                hn::IfThenElseZero(hn::RebindMask(di, one), hn::Set(di, 1)));
  const hn::Rebind<uint8_t, decltype(di)> d8;
  if constexpr (sizeof(hn::TFromD<D>) == 1) {
    hn::StoreU(hn::BitCast(d8, v), d8, out);
  } else {
    hn::StoreU(hn::DemoteTo(d8, v), d8, out);
  }
}

template <typename T>
void SpeckleBreaksT(const T* r, size_t w, T speckleVal, T maxPixDiff, uint8_t* out) {
  const hn::ScalableTag<T> d;
  const size_t N = hn::Lanes(d);
  const bool none = !SpeckleNoNegative(maxPixDiff);
  const auto vs = hn::Set(d, speckleVal), vd = hn::Set(d, maxPixDiff);
  out[0] = r[0] == speckleVal ? 2 : 1;
  size_t i = 1;
  for (; i + N <= w; i += N) {
    const auto a = hn::LoadU(d, r + i), p = hn::LoadU(d, r + i - 1);
    const auto isS = hn::Eq(a, vs);
    const auto start = hn::Or(hn::Eq(p, vs), hn::Not(SpeckleConnects(d, p, a, vd, none)));
    SpeckleStoreBytes(d, isS, start, out + i);
  }
  for (; i < w; ++i) out[i] = SpeckleBreak(r[i - 1], r[i], speckleVal, maxPixDiff);
}

// Join bytes, thinned: a join at x is left out where the join at x - 1 joins the same two
// runs (both rows connect x - 1 to x), since it adds nothing to the regions.
template <typename T>
void SpeckleJoinsT(const T* r, const T* up, size_t w, T speckleVal, T maxPixDiff, uint8_t* out) {
  const hn::ScalableTag<T> d;
  const size_t N = hn::Lanes(d);
  const bool none = !SpeckleNoNegative(maxPixDiff);
  const auto vs = hn::Set(d, speckleVal), vd = hn::Set(d, maxPixDiff);
  out[0] = SpeckleJoin(r[0], up[0], speckleVal, maxPixDiff);
  size_t i = 1;
  for (; i + N <= w; i += N) {
    const auto a = hn::LoadU(d, r + i), b = hn::LoadU(d, up + i);
    const auto pa = hn::LoadU(d, r + i - 1), pb = hn::LoadU(d, up + i - 1);
    const auto ok = hn::AndNot(hn::Or(hn::Eq(a, vs), hn::Eq(b, vs)), SpeckleConnects(d, a, b, vd, none));
    const auto okPrev = hn::AndNot(hn::Or(hn::Eq(pa, vs), hn::Eq(pb, vs)), SpeckleConnects(d, pa, pb, vd, none));
    const auto same = hn::And(okPrev, hn::And(SpeckleConnects(d, pa, a, vd, none), SpeckleConnects(d, pb, b, vd, none)));
    const auto keep = hn::AndNot(same, ok);
    SpeckleStoreBytes(d, hn::And(keep, hn::Not(keep)), keep, out + i);
  }
  for (; i < w; ++i) {
    const bool same = SpeckleJoin(r[i - 1], up[i - 1], speckleVal, maxPixDiff) &&
                      rym::SpeckleConnects(r[i - 1], r[i], maxPixDiff) && rym::SpeckleConnects(up[i - 1], up[i], maxPixDiff);
    out[i] = same ? 0 : SpeckleJoin(r[i], up[i], speckleVal, maxPixDiff);
  }
}

#define RYM_SPECKLE_KERNEL_NAMES(tag, T)                                                           \
  void SpeckleBreaks_##tag(const T* r, size_t w, T s, T d, uint8_t* o) { SpeckleBreaksT(r, w, s, d, o); } \
  void SpeckleJoins_##tag(const T* r, const T* u, size_t w, T s, T d, uint8_t* o) {                \
    SpeckleJoinsT(r, u, w, s, d, o);                                                               \
  }
RYM_SPECKLE_KERNEL_NAMES(8u, uint8_t)
RYM_SPECKLE_KERNEL_NAMES(16u, uint16_t)
RYM_SPECKLE_KERNEL_NAMES(16s, int16_t)
RYM_SPECKLE_KERNEL_NAMES(32f, float)
#undef RYM_SPECKLE_KERNEL_NAMES

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_SPECKLE_KERNELS_INL_H_
