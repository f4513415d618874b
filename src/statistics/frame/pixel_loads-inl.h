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
