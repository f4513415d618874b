// Row kernel of the minimum-and-maximum search, re-included once per target.
#if defined(RYM_STATISTICS_MINMAX_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_STATISTICS_MINMAX_KERNELS_INL_H_
#undef RYM_STATISTICS_MINMAX_KERNELS_INL_H_
#else
#define RYM_STATISTICS_MINMAX_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "statistics/frame/pixel_loads-inl.h"
#include "statistics/minmax/minmax_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace stats {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using rym::stats::ExtremaSeeds;
using rym::stats::IntStreams;
using rym::stats::IntTerms;

// The smallest and the largest selected value of one row; a row without a selected value
// (NaN counts as none) gives the seeds. Floats are compared with ordered selections, which
// never take a NaN; integers with plain minimum and maximum.
template <typename T, int C, bool kMasked>
void ExtremaRowKernel(const T* HWY_RESTRICT src, const uint8_t* HWY_RESTRICT mask, int64_t w,
                      T* rowMin, T* rowMax) {
  const hn::ScalableTag<T> d;
  const int64_t n = int64_t(hn::Lanes(d));
  const auto seedMin = hn::Set(d, ExtremaSeeds<T>::kMin);
  const auto seedMax = hn::Set(d, ExtremaSeeds<T>::kMax);
  auto mn0 = seedMin, mx0 = seedMax, mn1 = seedMin, mx1 = seedMax;
  auto step = [&](int64_t x, auto& mn, auto& mx) {
    const auto v = LoadPixels<C>(d, src, x);
    if constexpr (std::is_floating_point_v<T>) {
      auto lt = hn::Lt(v, mn), gt = hn::Gt(v, mx);
      if constexpr (kMasked) {
        const auto sel = LoadSelected(d, mask, x);
        lt = hn::And(lt, sel);
        gt = hn::And(gt, sel);
      }
      mn = hn::IfThenElse(lt, v, mn);
      mx = hn::IfThenElse(gt, v, mx);
    } else if constexpr (kMasked) {
      const auto sel = LoadSelected(d, mask, x);
      mn = hn::Min(mn, hn::IfThenElse(sel, v, seedMin));
      mx = hn::Max(mx, hn::IfThenElseZero(sel, v));
    } else {
      mn = hn::Min(mn, v);
      mx = hn::Max(mx, v);
    }
  };
  int64_t x = 0;
  // Two independent running pairs hide the compare-select latency.
  for (; x + 2 * n <= w; x += 2 * n) {
    step(x, mn0, mx0);
    step(x + n, mn1, mx1);
  }
  for (; x + n <= w; x += n) step(x, mn0, mx0);
  alignas(64) T lanesMin[2 * hn::MaxLanes(d)];
  alignas(64) T lanesMax[2 * hn::MaxLanes(d)];
  hn::Store(mn0, d, lanesMin);
  hn::Store(mn1, d, lanesMin + n);
  hn::Store(mx0, d, lanesMax);
  hn::Store(mx1, d, lanesMax + n);
  T m = ExtremaSeeds<T>::kMin, M = ExtremaSeeds<T>::kMax;
  for (int64_t i = 0; i < 2 * n; ++i) {
    if (lanesMin[i] < m) m = lanesMin[i];
    if (lanesMax[i] > M) M = lanesMax[i];
  }
  for (; x < w; ++x) {
    if (kMasked && mask[x] == 0) continue;
    const T v = src[x * C];
    if (v < m) m = v;
    if (v > M) M = v;
  }
  *rowMin = m;
  *rowMax = M;
}

// The largest selected term of one row of two integer sources, a stream of kTerms each
// (maxima[0] the largest |a - b|, maxima[1] the largest b); 0 where nothing is selected.
// The loop of ExtremaRowKernel with maxima alone.
template <typename T, int C, IntTerms kTerms>
void PairMaxRowKernel(const T* HWY_RESTRICT a, const T* HWY_RESTRICT b, const uint8_t* HWY_RESTRICT mask,
                      int64_t w, T* maxima) {
  static_assert(!std::is_floating_point_v<T>, "integer terms");
  constexpr int K = IntStreams(kTerms);
  const hn::ScalableTag<T> d;
  const int64_t n = int64_t(hn::Lanes(d));
  using V = hn::Vec<decltype(d)>;
  V mx0[2], mx1[2];
  for (int k = 0; k < K; ++k) mx0[k] = mx1[k] = hn::Zero(d);
  auto step = [&](int64_t x, V(&mx)[2]) {
    V t[2];
    LoadTerms<kTerms, C>(d, a, b, x, w, t);
    const auto sel = LoadSelected(d, mask, x);
    for (int k = 0; k < K; ++k) mx[k] = hn::Max(mx[k], hn::IfThenElseZero(sel, t[k]));
  };
  int64_t x = 0;
  // Two independent running maxima hide the compare-select latency.
  for (; x + 2 * n <= w; x += 2 * n) {
    step(x, mx0);
    step(x + n, mx1);
  }
  for (; x + n <= w; x += n) step(x, mx0);
  for (int k = 0; k < K; ++k) {
    alignas(64) T lanes[hn::MaxLanes(d)];
    hn::Store(hn::Max(mx0[k], mx1[k]), d, lanes);
    T m = 0;
    for (int64_t i = 0; i < n; ++i) m = lanes[i] > m ? lanes[i] : m;
    maxima[k] = m;
  }
  for (; x < w; ++x) {
    if (mask[x] == 0) continue;
    uint32_t t[2];
    LoadTermsScalar<kTerms, C>(a, b, x, t);
    for (int k = 0; k < K; ++k) maxima[k] = T(t[k]) > maxima[k] ? T(t[k]) : maxima[k];
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace stats
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
