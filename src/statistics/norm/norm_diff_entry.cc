// Exports of the norms of a difference of two images (Inf, L1, L2) under one mask, for 8u,
// 16u and 32f: checks in the documented order (all three minimum steps before the step
// multiples), one pass over both sources and the mask, then the result (L2: the root of the
// stored sum).
//
// 8u and 16u differences are exact (the larger minus the smaller), in the integer row kernels
// of the norms of one image (PairNormsInt). 32f differences are rounded
// to single precision and fed to the shared groupings: M2, S4, S5 (one channel), M3, S3
// (three channels).
#include <cstdint>
#include <type_traits>

#include "common/checks.h"
#include "core/arith.h"
#include "statistics/frame/stat_frame.h"
#include "statistics/norm/norm_fold.h"
#include "statistics/norm/norm_pair.h"
#include "statistics/norm/norm_kernels.h"

namespace rym::stats {
namespace {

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
    PairNormsInt<T, L, N, IntTerms::kAbsDiff>(c1, c2, &v);
  }
  *pNorm = v;
  if (N == Norm::kL2) *pNorm = Sqrt_64f(*pNorm);
  return rymOk;
}

}  // namespace
}  // namespace rym::stats

RYM_NORM_PAIR_FAMILY(Diff, DiffCall)
