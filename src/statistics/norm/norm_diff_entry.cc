// Exports of the norms of a difference of two images (Inf, L1, L2) under one mask, for 8u,
// 16u and 32f: checks in the documented order (all three minimum steps before the step
// multiples), one pass over both sources and the mask, then the result (L2: the root of the
// stored sum).
//
// 8u and 16u differences are exact (the larger minus the smaller); row sums are 64-bit and
// image totals 128-bit, so no row length or region size wraps. 32f differences are rounded
// to single precision and fed to the shared groupings: M2, S4, S5 (one channel), M3, S3
// (three channels).
#include <cstdint>
#include <type_traits>

#include "common/checks.h"
#include "core/arith.h"
#include "statistics/frame/stat_frame.h"
#include "statistics/norm/norm_fold.h"
#include "statistics/norm/norm_pair.h"
#include "statistics/norm/norm_rows.h"

namespace rym::stats {
namespace {

// 8u, 16u: the exact maximum, sum or sum of squares of |a - b| over the selected pixels.
template <typename T, Layout L, Norm N>
double DiffInt(const StatCall& c1, const StatCall& c2) {
  constexpr int C = LayoutTraits<L>::kChannels;
  unsigned __int128 total = 0;
  uint32_t top = 0;
  for (int64_t y = 0; y < c1.roi.height; ++y) {
    const T* a = SourceRow<T, L>(c1, y);
    const T* b = SourceRow<T, L>(c2, y);
    const uint8_t* m = MaskRow(c1, y);
    uint64_t row = 0;  // at most 65535^2 x (2^31 - 1) < 2^64
    for (int64_t x = 0; x < c1.roi.width; ++x) {
      const uint32_t u = a[x * C], v = b[x * C];
      const uint32_t d = m[x] ? (u > v ? u - v : v - u) : 0;
      if constexpr (N == Norm::kInf) {
        top = d > top ? d : top;
      } else if constexpr (N == Norm::kL1) {
        row += d;
      } else {
        row += uint64_t(d) * d;
      }
    }
    total += row;
  }
  return N == Norm::kInf ? double(top) : double(total);
}

// 32f: the difference rounded to single precision, in the layout's grouping.
template <Layout L, Norm N>
double Diff32f(const StatCall& c1, const StatCall& c2) {
  constexpr bool kThree = LayoutTraits<L>::kChannels == 3;
  const int64_t w = c1.roi.width;
  if constexpr (N == Norm::kInf) {
    constexpr NormMaxGrouping G = kThree ? NormMaxGrouping::kM3 : NormMaxGrouping::kM2;
    NormMaxima32f m{};
    for (int64_t y = 0; y < c1.roi.height; ++y)
      NormMaxRow<G, NormTerm::kDiff>(SourceRow<float, L>(c1, y), SourceRow<float, L>(c2, y), MaskRow(c1, y), w,
                                     &m);
    return double(ReduceMaxima(m));
  } else {
    constexpr NormGrouping G = kThree ? (N == Norm::kL1 ? NormGrouping::kS3L1 : NormGrouping::kS3L2)
                                      : (N == Norm::kL1 ? NormGrouping::kS4 : NormGrouping::kS5);
    NormSumFold<false> fold;
    for (int64_t y = 0; y < c1.roi.height; ++y) {
      NormSums32f r;
      NormSumRow<G, NormTerm::kDiff>(SourceRow<float, L>(c1, y), SourceRow<float, L>(c2, y), MaskRow(c1, y), w,
                                     &r);
      fold.Add(r);
    }
    return fold.Result();
  }
}

template <typename T, Layout L, Norm N>
RymResult DiffCall(const StatCall& c1, const void* src2, int step2, double* pNorm) {
  const StatCall c2 = SecondSource(c1, src2, step2);
  RYM_RETURN_IF_ERROR((CheckPairCall<T, L>(c1, c2, pNorm)));
  double v;
  if constexpr (std::is_same_v<T, float>) {
    v = Diff32f<L, N>(c1, c2);
  } else {
    v = DiffInt<T, L, N>(c1, c2);
  }
  *pNorm = v;
  if (N == Norm::kL2) *pNorm = Sqrt_64f(*pNorm);
  return rymOk;
}

}  // namespace
}  // namespace rym::stats

RYM_NORM_PAIR_FAMILY(Diff, DiffCall)
