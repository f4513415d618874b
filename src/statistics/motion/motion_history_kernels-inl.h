// Per-target passes of the motion-history update; re-included once per target.
#if defined(RYM_STATISTICS_MOTION_HISTORY_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_STATISTICS_MOTION_HISTORY_KERNELS_INL_H_
#undef RYM_STATISTICS_MOTION_HISTORY_KERNELS_INL_H_
#else
#define RYM_STATISTICS_MOTION_HISTORY_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/size_math.h"
#include "statistics/motion/motion_history.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Silhouette lanes that compare equal to 0 (a 32f -0.0 does, a NaN does not), as a float mask.
template <typename T, class DF>
HWY_INLINE auto SilhouetteZero(DF df, const uint8_t* p) {
  // Floats are compared in their own lanes, since an integer test of the bits would treat -0.0 as
  // set.
  if constexpr (std::is_same_v<T, float>) {
    return hn::Eq(hn::LoadU(df, reinterpret_cast<const float*>(p)), hn::Zero(df));
  } else {
    // Rebind keeps the lane count of df, so with 8 float lanes an 8u load takes 8 bytes, not a
    // full vector, and stays inside the row.
    const hn::Rebind<T, DF> dt;
    const hn::Rebind<int32_t, DF> di;
    const auto v = hn::PromoteTo(di, hn::LoadU(dt, reinterpret_cast<const T*>(p)));
    // The mask comes from int32 lanes; they are as wide as the float lanes, so it can be rebound
    // lane for lane.
    return hn::RebindMask(df, hn::Eq(v, hn::Zero(di)));
  }
}

template <typename T>
HWY_INLINE void UpdateMotionHistoryRow(const uint8_t* sil, uint8_t* hist, size_t n, float timestamp,
                                       float threshold) {
  const hn::ScalableTag<float> df;
  const size_t N = hn::Lanes(df);
  const auto vts = hn::Set(df, timestamp), vt = hn::Set(df, threshold);
  size_t i = 0;
  // Only full vectors run here: with n = 19 and N = 8, pixels 0 to 15 are done here and 16 to 18
  // in the scalar loop.
  for (; i + N <= n; i += N) {
    float* hp = reinterpret_cast<float*>(hist + 4 * i);
    const auto h = hn::LoadU(df, hp);
    // The strict Lt keeps a value equal to the threshold, and a NaN history value survives because
    // the comparison is false.
    const auto kept = hn::IfThenZeroElse(hn::Lt(h, vt), h);
    hn::StoreU(hn::IfThenElse(SilhouetteZero<T>(df, sil + i * sizeof(T)), kept, vts), df, hp);
  }
  // The tail must apply the same rule as the vectors, or a pixel's result would depend on its
  // column. memcpy is used because rows may be unaligned.
  for (; i < n; ++i) {
    T s;
    std::memcpy(&s, sil + i * sizeof(T), sizeof(T));
    float h;
    std::memcpy(&h, hist + 4 * i, 4);
    // Written as a negated equality so that a NaN silhouette counts as set, matching
    // SilhouetteZero.
    if (!(s == T(0))) {
      h = timestamp;
    } else if (h < threshold) {
      h = 0.0f;
    }
    std::memcpy(hist + 4 * i, &h, 4);
  }
}

template <typename T>
void UpdateMotionHistoryImage(const MotionHistoryCall& c) {
  // Rows are walked one by one by their steps, so padding bytes between rows are neither read nor
  // written.
  for (int64_t y = 0; y < c.height; ++y)
    UpdateMotionHistoryRow<T>(c.silhouette + RowOffset(y, c.silhouetteStep), c.history + RowOffset(y, c.historyStep),
                              size_t(c.width), c.timestamp, c.threshold);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
