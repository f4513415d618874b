// Loads of the statistics frame, re-included once per target: the pixels of a row (one
// channel, or the channel of interest of a three-channel row) and the mask bytes as a lane
// mask. Every load reads exactly the elements of the lanes it fills, so a vector that ends at
// the row's last pixel never reaches beyond it.
#if defined(RYM_STATISTICS_FRAME_PIXEL_LOADS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_STATISTICS_FRAME_PIXEL_LOADS_INL_H_
#undef RYM_STATISTICS_FRAME_PIXEL_LOADS_INL_H_
#else
#define RYM_STATISTICS_FRAME_PIXEL_LOADS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>

#include "statistics/frame/stat_rows.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace stats {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Pixels x .. x + Lanes(d) - 1 of a row whose pixels are C elements apart (src already points
// at the channel of interest). The three-channel form gathers through a stack block.
template <int C, class D, typename T = hn::TFromD<D>>
HWY_INLINE hn::VFromD<D> LoadPixels(D d, const T* HWY_RESTRICT src, int64_t x) {
  if constexpr (C == 1) {
    return hn::LoadU(d, src + x);
  } else {
    alignas(64) T block[hn::MaxLanes(d)];
    for (size_t i = 0; i < hn::Lanes(d); ++i) block[i] = src[(x + int64_t(i)) * C];
    return hn::Load(d, block);
  }
}

// LoadPixels for pixels x .. x + Lanes(d) - 1 of a row of w pixels. A three-channel vector
// that a further pixel follows is deinterleaved from whole vector loads: its last element read
// is at most the channel before the channel of interest of pixel x + Lanes(d), still in the row.
template <int C, class D, typename T = hn::TFromD<D>>
HWY_INLINE hn::VFromD<D> LoadRowPixels(D d, const T* HWY_RESTRICT src, int64_t x, int64_t w) {
  if constexpr (C == 3) {
    if (x + int64_t(hn::Lanes(d)) < w) {
      hn::VFromD<D> v0, v1, v2;
      hn::LoadInterleaved3(d, src + 3 * x, v0, v1, v2);
      return v0;
    }
  }
  return LoadPixels<C>(d, src, x);
}

// The integer terms of pixels x .. x + Lanes(d) - 1 of a row of w pixels (see IntTerms): t[0]
// the value of a or the exact |a - b| (two saturating subtractions, one of them 0), t[1] the
// value of b.
template <rym::stats::IntTerms kTerms, int C, class D, typename T = hn::TFromD<D>>
HWY_INLINE void LoadTerms(D d, const T* HWY_RESTRICT a, const T* HWY_RESTRICT b, int64_t x, int64_t w,
                          hn::VFromD<D> (&t)[2]) {
  if constexpr (kTerms == rym::stats::IntTerms::kValues) {
    t[0] = LoadRowPixels<C>(d, a, x, w);
  } else {
    const auto u = LoadRowPixels<C>(d, a, x, w);
    const auto v = LoadRowPixels<C>(d, b, x, w);
    t[0] = hn::Or(hn::SaturatedSub(u, v), hn::SaturatedSub(v, u));
    t[1] = v;
  }
}

// The scalar form of LoadTerms for pixel x.
template <rym::stats::IntTerms kTerms, int C, typename T>
HWY_INLINE void LoadTermsScalar(const T* HWY_RESTRICT a, const T* HWY_RESTRICT b, int64_t x, uint32_t (&t)[2]) {
  const uint32_t u = a[x * C];
  if constexpr (kTerms == rym::stats::IntTerms::kValues) {
    t[0] = u;
  } else {
    const uint32_t v = b[x * C];
    t[0] = u > v ? u - v : v - u;
    t[1] = v;
  }
}

// The lanes whose mask bytes x .. x + Lanes(d) - 1 are nonzero.
template <class D>
HWY_INLINE auto LoadSelected(D d, const uint8_t* HWY_RESTRICT mask, int64_t x) {
  using T = hn::TFromD<D>;
  const hn::RebindToUnsigned<D> du;
  if constexpr (sizeof(T) == 1) {
    const auto m = hn::LoadU(du, mask + x);
    return hn::RebindMask(d, hn::Ne(m, hn::Zero(du)));
  } else {
    const hn::Rebind<uint8_t, D> d8;
    const auto m = hn::PromoteTo(du, hn::LoadU(d8, mask + x));
    return hn::RebindMask(d, hn::Ne(m, hn::Zero(du)));
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace stats
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
