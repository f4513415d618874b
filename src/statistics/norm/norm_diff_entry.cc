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
#include "statistics/norm/norm_rows.h"

namespace rym::stats {
namespace {

enum class Norm : uint8_t { kInf, kL1, kL2 };

// The second source seen as a call of its own, for its step checks and row addressing.
inline StatCall Second(const StatCall& c, const void* src2, int64_t step2) {
  StatCall s = c;
  s.src = src2;
  s.srcStep = step2;
  return s;
}

template <typename T, Layout L>
RymResult CheckDiffCall(const StatCall& c1, const StatCall& c2, const double* pNorm) {
  using LT = LayoutTraits<L>;
  const StatCheckArgs a1{c1, int(sizeof(T)), LT::kChannels, LT::kMasked, pNorm, true};
  const StatCheckArgs a2{c2, int(sizeof(T)), LT::kChannels, LT::kMasked, pNorm, true};
  RYM_RETURN_IF(!c2.src, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kNull, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSize, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSrcStep, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSrcStep, a2));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kMaskStep, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSrcMultiple, a1));
  RYM_RETURN_IF_ERROR(RunStatCheck(StatCheck::kSrcMultiple, a2));
  return RunStatCheck(StatCheck::kChannel, a1);
}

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
  const StatCall c2 = Second(c1, src2, step2);
  RYM_RETURN_IF_ERROR((CheckDiffCall<T, L>(c1, c2, pNorm)));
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

using rym::stats::Layout;
using rym::stats::Norm;
using rym::stats::StatCall;

#define RYM_NORM_DIFF_EXPORTS(norm, sfx, T)                                                               \
  RYM_API RymResult rymiNormDiff_##norm##_##sfx##_C1MR(const T* pSrc1, int src1Step, const T* pSrc2,       \
                                                       int src2Step, const uint8_t* pMask, int maskStep,   \
                                                       RymSize32 roiSize, double* pNorm) {                 \
    return rym::stats::DiffCall<T, Layout::kC1MR, Norm::k##norm>(                                         \
        StatCall{pSrc1, src1Step, pMask, maskStep, roiSize, 1}, pSrc2, src2Step, pNorm);                  \
  }                                                                                                       \
  RYM_API RymResult rymiNormDiff_##norm##_##sfx##_C3CMR(const T* pSrc1, int src1Step, const T* pSrc2,      \
                                                        int src2Step, const uint8_t* pMask, int maskStep,  \
                                                        RymSize32 roiSize, int coi, double* pNorm) {       \
    return rym::stats::DiffCall<T, Layout::kC3CMR, Norm::k##norm>(                                        \
        StatCall{pSrc1, src1Step, pMask, maskStep, roiSize, coi}, pSrc2, src2Step, pNorm);                \
  }
#define RYM_NORM_DIFF_TYPES(norm)                                                                      \
  RYM_NORM_DIFF_EXPORTS(norm, 8u, uint8_t) RYM_NORM_DIFF_EXPORTS(norm, 16u, uint16_t)                  \
  RYM_NORM_DIFF_EXPORTS(norm, 32f, float)
RYM_NORM_DIFF_TYPES(Inf)
RYM_NORM_DIFF_TYPES(L1)
RYM_NORM_DIFF_TYPES(L2)
#undef RYM_NORM_DIFF_TYPES
#undef RYM_NORM_DIFF_EXPORTS
