// Exports of the norms of an image (Inf, L1, L2) under a mask, for 8u, 16u and 32f: checks in
// the documented order, one pass, then the result (L2: the root of the stored sum).
//
// 8u and 16u norms are exact: the maximum, the sum, or the root of the sum of squares, with
// 64-bit row sums and 128-bit totals, so no row length or region size wraps a lane. 32f norms
// follow the fixed groupings of the row kernels and the folds below.
#include <cstdint>
#include <type_traits>

#include "common/checks.h"
#include "core/arith.h"
#include "statistics/frame/stat_frame.h"
#include "statistics/mean/mean_engine.h"
#include "statistics/minmax/minmax_kernels.h"
#include "statistics/norm/norm_fold.h"
#include "statistics/norm/norm_kernels.h"

namespace rym::stats {
namespace {

enum class Norm : uint8_t { kInf, kL1, kL2 };

// 8u tests the mask step right after the source step; 16u and 32f test the step multiple
// between them.
constexpr StatCheck kNormChecks8u[] = {StatCheck::kNull, StatCheck::kSize, StatCheck::kSrcStep,
                                       StatCheck::kMaskStep, StatCheck::kChannel};
constexpr StatCheck kNormChecksWide[] = {StatCheck::kNull,        StatCheck::kSize,
                                         StatCheck::kSrcStep,     StatCheck::kSrcMultiple,
                                         StatCheck::kMaskStep,    StatCheck::kChannel};

template <typename T, Layout L>
RymResult CheckNormCall(const StatCall& c, const double* pNorm) {
  using LT = LayoutTraits<L>;
  const StatCheckArgs a{c, int(sizeof(T)), LT::kChannels, LT::kMasked, pNorm, true};
  if constexpr (sizeof(T) == 1) return RunStatChecks(kNormChecks8u, a);
  return RunStatChecks(kNormChecksWide, a);
}

// Inf of 32f: M1 (one channel) or M3 (three channels) over every row, then the fixed
// reduction of the partial maxima.
template <Layout L>
double NormInf32f(const StatCall& c) {
  constexpr int C = LayoutTraits<L>::kChannels;
  NormMaxima32f m{};
  for (int64_t y = 0; y < c.roi.height; ++y)
    NormMaxRow<C == 3 ? NormMaxGrouping::kM3 : NormMaxGrouping::kM1, NormTerm::kValue>(
        SourceRow<float, L>(c, y), nullptr, MaskRow(c, y), c.roi.width, &m);
  return double(ReduceMaxima(m));
}

// L1 or L2 of 32f: the row sums fold into eight- and four-lane double totals (S1, S2) or
// four-lane totals (S3).
template <Layout L, Norm N>
double NormSum32f(const StatCall& c) {
  constexpr bool kThree = LayoutTraits<L>::kChannels == 3;
  constexpr NormGrouping G = kThree ? (N == Norm::kL1 ? NormGrouping::kS3L1 : NormGrouping::kS3L2)
                                    : (N == Norm::kL1 ? NormGrouping::kS1 : NormGrouping::kS2);
  NormSumFold<!kThree> fold;
  for (int64_t y = 0; y < c.roi.height; ++y) {
    NormSums32f r;
    NormSumRow<G, NormTerm::kValue>(SourceRow<float, L>(c, y), nullptr, MaskRow(c, y), c.roi.width, &r);
    fold.Add(r);
  }
  return fold.Result();
}

template <typename T, Layout L, Norm N>
double NormOf(const StatCall& c) {
  using LT = LayoutTraits<L>;
  if constexpr (std::is_same_v<T, float>) {
    return N == Norm::kInf ? NormInf32f<L>(c) : NormSum32f<L, N>(c);
  } else if constexpr (N == Norm::kInf) {
    T top = 0;
    for (int64_t y = 0; y < c.roi.height; ++y) {
      T lo, hi;
      ExtremaRow<T, LT::kChannels, true>(SourceRow<T, L>(c, y), MaskRow(c, y), c.roi.width, &lo, &hi);
      if (hi > top) top = hi;
    }
    return double(top);
  } else {
    const IntTotals t = SumInt<T, L, N == Norm::kL2>(c);
    return U128ToDouble(N == Norm::kL1 ? t.sum : t.sumsq);
  }
}

template <typename T, Layout L, Norm N>
RymResult NormCall(const StatCall& c, double* pNorm) {
  RYM_RETURN_IF_ERROR((CheckNormCall<T, L>(c, pNorm)));
  const double v = NormOf<T, L, N>(c);
  *pNorm = N == Norm::kL2 ? Sqrt_64f(v) : v;
  return rymOk;
}

}  // namespace
}  // namespace rym::stats

using rym::stats::Layout;
using rym::stats::Norm;
using rym::stats::StatCall;

#define RYM_NORM_EXPORTS(norm, sfx, T)                                                              \
  RYM_API RymResult rymiNorm_##norm##_##sfx##_C1MR(const T* pSrc, int srcStep, const uint8_t* pMask, \
                                                   int maskStep, RymSize32 roiSize, double* pNorm) { \
    return rym::stats::NormCall<T, Layout::kC1MR, Norm::k##norm>(                                   \
        StatCall{pSrc, srcStep, pMask, maskStep, roiSize, 1}, pNorm);                               \
  }                                                                                                 \
  RYM_API RymResult rymiNorm_##norm##_##sfx##_C3CMR(const T* pSrc, int srcStep, const uint8_t* pMask, \
                                                    int maskStep, RymSize32 roiSize, int coi,       \
                                                    double* pNorm) {                                \
    return rym::stats::NormCall<T, Layout::kC3CMR, Norm::k##norm>(                                  \
        StatCall{pSrc, srcStep, pMask, maskStep, roiSize, coi}, pNorm);                             \
  }
#define RYM_NORM_TYPES(norm) RYM_NORM_EXPORTS(norm, 8u, uint8_t) RYM_NORM_EXPORTS(norm, 16u, uint16_t) \
  RYM_NORM_EXPORTS(norm, 32f, float)
RYM_NORM_TYPES(Inf)
RYM_NORM_TYPES(L1)
RYM_NORM_TYPES(L2)
#undef RYM_NORM_TYPES
#undef RYM_NORM_EXPORTS
