// Exports of the relative norms: a norm of the difference of two images divided by the same
// norm of the second image, over the pixels one mask selects, both norms formed in one pass.
// A zero reference norm is a warning with a fixed substitute; L2 takes the root of the
// quotient of the two sums of squares.
//
// 8u and 16u norms are exact for any row length: both in one pass of the integer row kernels
// of the norms of one image (PairNormsInt). 32f Inf
// keeps both maxima in the difference norms' lanes (M2, M3); 32f sums use the relative
// norms' own row groupings and their pairing of the class sums across rows.
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/checks.h"
#include "core/arith.h"
#include "statistics/frame/stat_frame.h"
#include "statistics/norm/norm_fold.h"
#include "statistics/norm/norm_pair.h"
#include "statistics/norm/norm_kernels.h"

namespace rym::stats {
namespace {

struct NormPair {
  double nd;
  double nr;
};

template <Layout L, NormGrouping G, NormTerm T>
void RelSumRow(const StatCall& c1, const StatCall& c2, int64_t y, RelSumFold<LayoutTraits<L>::kChannels == 3>& f) {
  NormSums32f r;
  if constexpr (T == NormTerm::kDiff) {
    NormSumRow<G, T>(SourceRow<float, L>(c1, y), SourceRow<float, L>(c2, y), MaskRow(c1, y), c1.roi.width, &r);
  } else {
    NormSumRow<G, T>(SourceRow<float, L>(c2, y), nullptr, MaskRow(c1, y), c1.roi.width, &r);
  }
  f.Add(r);
}

template <Layout L, Norm N>
NormPair Rel32f(const StatCall& c1, const StatCall& c2) {
  constexpr bool kThree = LayoutTraits<L>::kChannels == 3;
  const int64_t w = c1.roi.width;
  if constexpr (N == Norm::kInf) {
    constexpr NormMaxGrouping G = kThree ? NormMaxGrouping::kM3 : NormMaxGrouping::kM2;
    NormMaxima32f md{}, mr{};
    for (int64_t y = 0; y < c1.roi.height; ++y) {
      const uint8_t* m = MaskRow(c1, y);
      NormMaxRow<G, NormTerm::kDiff>(SourceRow<float, L>(c1, y), SourceRow<float, L>(c2, y), m, w, &md);
      NormMaxRow<G, NormTerm::kValue>(SourceRow<float, L>(c2, y), nullptr, m, w, &mr);
    }
    return {double(ReduceMaxima(md)), double(ReduceMaxima(mr))};
  } else {
    constexpr NormGrouping G = kThree ? (N == Norm::kL1 ? NormGrouping::kR3L1 : NormGrouping::kR3L2)
                                      : (N == Norm::kL1 ? NormGrouping::kS4 : NormGrouping::kR1L2);
    RelSumFold<kThree> fd, fr;
    for (int64_t y = 0; y < c1.roi.height; ++y) {
      RelSumRow<L, G, NormTerm::kDiff>(c1, c2, y, fd);
      RelSumRow<L, G, NormTerm::kValue>(c1, c2, y, fr);
    }
    return {fd.Result(), fr.Result()};
  }
}

inline double FromBits(uint64_t u) {
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

template <typename T, Layout L, Norm N>
RymResult RelCall(const StatCall& c1, const void* src2, int step2, double* pNorm) {
  const StatCall c2 = SecondSource(c1, src2, step2);
  RYM_RETURN_IF_ERROR((CheckPairCall<T, L>(c1, c2, pNorm)));
  NormPair p;
  if constexpr (std::is_same_v<T, float>) {
    p = Rel32f<L, N>(c1, c2);
  } else {
    double v[2];
    PairNormsInt<T, L, N, IntTerms::kAbsDiffAndSecond>(c1, c2, v);
    p = {v[0], v[1]};
  }
  if (p.nr != 0.0) {  // a NaN reference takes this path
    const double q = p.nd / p.nr;
    *pNorm = N == Norm::kL2 ? Sqrt_64f(q) : q;
    return rymOk;
  }
  // Zero reference: a negative quiet NaN for 0 / 0, +inf above zero, -inf for a NaN Nd.
  const double inf = std::numeric_limits<double>::infinity();
  *pNorm = p.nd == 0.0 ? FromBits(0xFFF8000000000000ull) : p.nd > 0.0 ? inf : -inf;
  return rymWarnDivByZero;
}

}  // namespace
}  // namespace rym::stats

RYM_NORM_PAIR_FAMILY(Rel, RelCall)
