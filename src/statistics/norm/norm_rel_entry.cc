// Exports of the relative norms: a norm of the difference of two images divided by the same
// norm of the second image, over the pixels one mask selects, both norms formed in one pass.
// A zero reference norm is a warning with a fixed substitute; L2 takes the root of the
// quotient of the two sums of squares.
//
// 8u and 16u norms are exact (64-bit row sums, 128-bit totals), for any row length. 32f Inf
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
#include "statistics/norm/norm_rows.h"

namespace rym::stats {
namespace {

struct NormPair {
  double nd;
  double nr;
};

template <typename T, Layout L, Norm N>
NormPair RelInt(const StatCall& c1, const StatCall& c2) {
  constexpr int C = LayoutTraits<L>::kChannels;
  unsigned __int128 td = 0, tr = 0;
  uint32_t md = 0, mr = 0;
  for (int64_t y = 0; y < c1.roi.height; ++y) {
    const T* a = SourceRow<T, L>(c1, y);
    const T* b = SourceRow<T, L>(c2, y);
    const uint8_t* m = MaskRow(c1, y);
    uint64_t rd = 0, rr = 0;  // at most 65535^2 x (2^31 - 1) < 2^64
    for (int64_t x = 0; x < c1.roi.width; ++x) {
      if (!m[x]) continue;
      const uint32_t u = a[x * C], v = b[x * C];
      const uint32_t d = u > v ? u - v : v - u;
      if constexpr (N == Norm::kInf) {
        md = d > md ? d : md;
        mr = v > mr ? v : mr;
      } else if constexpr (N == Norm::kL1) {
        rd += d;
        rr += v;
      } else {
        rd += uint64_t(d) * d;
        rr += uint64_t(v) * v;
      }
    }
    td += rd;
    tr += rr;
  }
  if (N == Norm::kInf) return {double(md), double(mr)};
  return {double(td), double(tr)};
}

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
    p = RelInt<T, L, N>(c1, c2);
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
