// What the two norm families over a pair of images share (the norm of a difference and the
// relative norm): the norm kinds, the second source seen as a call of its own, the checks in
// their documented order, and the export grid over norms, element types and layouts.
#pragma once

#include <cstdint>

#include "common/checks.h"
#include "statistics/frame/stat_frame.h"
#include "statistics/frame/stat_rows.h"
#include "statistics/mean/mean_kernels.h"
#include "statistics/minmax/minmax_kernels.h"

namespace rym::stats {

enum class Norm : uint8_t { kInf, kL1, kL2 };

// The second source seen as a call of its own, for its step checks and row addressing.
inline StatCall SecondSource(const StatCall& c, const void* src2, int64_t step2) {
  StatCall s = c;
  s.src = src2;
  s.srcStep = step2;
  return s;
}

// The second source's null pointer, then the first call's pointers and size, both minimum
// steps before the mask step, both step multiples, the channel of interest.
template <typename T, Layout L>
RymResult CheckPairCall(const StatCall& c1, const StatCall& c2, const double* pNorm) {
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

// The exact 8u or 16u norms of the selected pixels of a pair, one a stream of kTerms:
// out[0] the norm of |a - b|, out[1] (kAbsDiffAndSecond) the norm of b. Rows go through the
// vector kernels of the norms of one image; row sums are 64-bit and totals 128-bit, so no row
// length or region size wraps.
template <typename T, Layout L, Norm N, IntTerms kTerms>
void PairNormsInt(const StatCall& c1, const StatCall& c2, double* out) {
  constexpr int C = LayoutTraits<L>::kChannels, K = IntStreams(kTerms);
  const int64_t w = c1.roi.width;
  if constexpr (N == Norm::kInf) {
    T top[2] = {};
    for (int64_t y = 0; y < c1.roi.height; ++y) {
      T row[2];
      PairMaxRow<T, C, kTerms>(SourceRow<T, L>(c1, y), SourceRow<T, L>(c2, y), MaskRow(c1, y), w, row);
      for (int k = 0; k < K; ++k) top[k] = row[k] > top[k] ? row[k] : top[k];
    }
    for (int k = 0; k < K; ++k) out[k] = double(top[k]);
  } else {
    unsigned __int128 total[2] = {};
    for (int64_t y = 0; y < c1.roi.height; ++y) {
      IntRowSums row[2];
      IntPairRow<T, C, N == Norm::kL2, kTerms>(SourceRow<T, L>(c1, y), SourceRow<T, L>(c2, y), MaskRow(c1, y), w,
                                               row);
      for (int k = 0; k < K; ++k) total[k] += N == Norm::kL2 ? row[k].sumsq : row[k].sum;
    }
    for (int k = 0; k < K; ++k) out[k] = double(total[k]);  // rounds to nearest
  }
}

}  // namespace rym::stats

// The exports rymiNorm<Family>_<norm>_<type>_{C1MR,C3CMR} of one family; Call is its entry,
// a template over (element type, layout, norm) taking (first call, pSrc2, src2Step, pNorm).
#define RYM_NORM_PAIR_EXPORTS(Family, Call, norm, sfx, T)                                                       \
  RYM_API RymResult rymiNorm##Family##_##norm##_##sfx##_C1MR(const T* pSrc1, int src1Step, const T* pSrc2,      \
                                                             int src2Step, const uint8_t* pMask, int maskStep,  \
                                                             RymSize32 roiSize, double* pNorm) {                \
    return rym::stats::Call<T, rym::stats::Layout::kC1MR, rym::stats::Norm::k##norm>(                           \
        rym::stats::StatCall{pSrc1, src1Step, pMask, maskStep, roiSize, 1}, pSrc2, src2Step, pNorm);            \
  }                                                                                                             \
  RYM_API RymResult rymiNorm##Family##_##norm##_##sfx##_C3CMR(const T* pSrc1, int src1Step, const T* pSrc2,     \
                                                              int src2Step, const uint8_t* pMask, int maskStep, \
                                                              RymSize32 roiSize, int coi, double* pNorm) {      \
    return rym::stats::Call<T, rym::stats::Layout::kC3CMR, rym::stats::Norm::k##norm>(                          \
        rym::stats::StatCall{pSrc1, src1Step, pMask, maskStep, roiSize, coi}, pSrc2, src2Step, pNorm);          \
  }
#define RYM_NORM_PAIR_TYPES(Family, Call, norm)          \
  RYM_NORM_PAIR_EXPORTS(Family, Call, norm, 8u, uint8_t) \
  RYM_NORM_PAIR_EXPORTS(Family, Call, norm, 16u, uint16_t) RYM_NORM_PAIR_EXPORTS(Family, Call, norm, 32f, float)
#define RYM_NORM_PAIR_FAMILY(Family, Call) \
  RYM_NORM_PAIR_TYPES(Family, Call, Inf) RYM_NORM_PAIR_TYPES(Family, Call, L1) RYM_NORM_PAIR_TYPES(Family, Call, L2)
