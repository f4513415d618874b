// Exports of the mean (under a mask) and mean-and-standard-deviation families: checks in the
// documented order, then the engine; results are written only after every check passed.
#include <cstdint>
#include <type_traits>

#include "common/checks.h"
#include "statistics/frame/stat_frame.h"
#include "statistics/mean/mean_engine.h"

namespace rym::stats {
namespace {

// The check order of both families per element type: 16u tests the step multiple before the
// mask step, 32f after it.
constexpr StatCheck kMeanChecks8u[] = {StatCheck::kNull, StatCheck::kSize, StatCheck::kSrcStep,
                                       StatCheck::kMaskStep, StatCheck::kChannel};
// The first failing check decides the result. For a masked 16u row of width 10 with source step 21
// and mask step 5, 21 passes the minimum of 20 but is odd, so the call returns
// rymErrStepNotMultiple and the short mask step is not reached.
constexpr StatCheck kMeanChecks16u[] = {StatCheck::kNull,        StatCheck::kSize,
                                        StatCheck::kSrcStep,     StatCheck::kSrcMultiple,
                                        StatCheck::kMaskStep,    StatCheck::kChannel};
// With width 10, source step 42 and mask step 5, the mask step fails first and gives
// rymErrBadStep. Only with a mask step of at least 10 does 42 mod 4 = 2 give
// rymErrStepNotMultiple.
constexpr StatCheck kMeanChecks32f[] = {StatCheck::kNull,     StatCheck::kSize,
                                        StatCheck::kSrcStep,  StatCheck::kMaskStep,
                                        StatCheck::kSrcMultiple, StatCheck::kChannel};

// Runs the table of the element type and returns its first error, without reading a pixel. Size
// comes before the steps in each table because a negative width would make the minimum step
// negative and let a bad step pass.
template <typename T, Layout L>
RymResult CheckMeanCall(const StatCall& c, const void* requiredResult, bool resultRequired) {
  using LT = LayoutTraits<L>;
  // The channel count and mask flag come from the layout, and they are what makes RunStatCheck
  // skip the tests that do not apply. The record refers to c and does not copy it, so it must not
  // outlive the call.
  const StatCheckArgs a{c, int(sizeof(T)), LT::kChannels, LT::kMasked, requiredResult, resultRequired};
  // The 8u table has no multiple test, as any step is a multiple of one byte.
  if constexpr (std::is_same_v<T, uint8_t>) return RunStatChecks(kMeanChecks8u, a);
  if constexpr (std::is_same_v<T, uint16_t>) return RunStatChecks(kMeanChecks16u, a);
  // Reached for float, the one remaining element type of the exports.
  return RunStatChecks(kMeanChecks32f, a);
}

// The mean is a required result here, so a null pMean gives rymErrNullPointer.
template <typename T, Layout L>
RymResult Mean(const StatCall& c, double* pMean) {
  // The inner parentheses keep the comma of the template arguments from splitting the macro
  // argument. On an error the function returns here and *pMean keeps its old value.
  RYM_RETURN_IF_ERROR((CheckMeanCall<T, L>(c, pMean, true)));
  *pMean = MeanOf<T, L>(c);
  // A mask that selects no pixel is no error: the mean is then 0.0 and the status is still rymOk.
  return rymOk;
}

// Both results are optional; one pointer for both ends with the deviation.
template <typename T, Layout L>
RymResult MeanStd(const StatCall& c, double* pMean, double* pStdDev) {
  // With no required result, the null check covers just the source and, in masked layouts, the
  // mask.
  RYM_RETURN_IF_ERROR((CheckMeanCall<T, L>(c, nullptr, false)));
  // For 8u pixels 2, 4, 4, 6 the sums are 16 and 72, so the mean is 4, the variance 18 - 16 = 2
  // and the deviation about 1.414. For 32f pixels 9, 10, 11 the variance of about 0.667 is below
  // 0.05 x 100 = 5, so the engine reads the image a second time to sum the squared deviations.
  const MeanStdDev r = MeanStdDevOf<T, L>(c);
  if (pMean) *pMean = r.mean;
  if (pStdDev) *pStdDev = r.sd;
  return rymOk;
}

}  // namespace
}  // namespace rym::stats

using rym::stats::Layout;
using rym::stats::StatCall;

// The first item is pasted into the exported name and the second is the pixel type.
#define RYM_STAT_TYPES(X) X(8u, uint8_t) X(16u, uint16_t) X(32f, float)

// Unmasked forms pass a null mask with step 0, which is accepted because their layouts skip both
// mask checks and the row loop hands the kernel no mask. One-channel forms pass channel 1, which
// SourceRow ignores; in three-channel forms coi 2 moves each row start by one element. The int
// steps widen to 64 bits in StatCall, before any row offset is formed.
#define RYM_MEAN_EXPORTS(sfx, T)                                                                  \
  RYM_API RymResult rymiMean_##sfx##_C1MR(const T* pSrc, int srcStep, const uint8_t* pMask,       \
                                          int maskStep, RymSize32 roiSize, double* pMean) {      \
    return rym::stats::Mean<T, Layout::kC1MR>(StatCall{pSrc, srcStep, pMask, maskStep, roiSize, 1}, \
                                              pMean);                                            \
  }                                                                                              \
  RYM_API RymResult rymiMean_##sfx##_C3CMR(const T* pSrc, int srcStep, const uint8_t* pMask,      \
                                           int maskStep, RymSize32 roiSize, int coi,             \
                                           double* pMean) {                                      \
    return rym::stats::Mean<T, Layout::kC3CMR>(                                                  \
        StatCall{pSrc, srcStep, pMask, maskStep, roiSize, coi}, pMean);                          \
  }                                                                                              \
  RYM_API RymResult rymiMean_StdDev_##sfx##_C1R(const T* pSrc, int srcStep, RymSize32 roiSize,    \
                                                double* pMean, double* pStdDev) {                \
    return rym::stats::MeanStd<T, Layout::kC1R>(StatCall{pSrc, srcStep, nullptr, 0, roiSize, 1},  \
                                                pMean, pStdDev);                                 \
  }                                                                                              \
  RYM_API RymResult rymiMean_StdDev_##sfx##_C1MR(const T* pSrc, int srcStep, const uint8_t* pMask, \
                                                 int maskStep, RymSize32 roiSize, double* pMean, \
                                                 double* pStdDev) {                              \
    return rym::stats::MeanStd<T, Layout::kC1MR>(                                                \
        StatCall{pSrc, srcStep, pMask, maskStep, roiSize, 1}, pMean, pStdDev);                   \
  }                                                                                              \
  RYM_API RymResult rymiMean_StdDev_##sfx##_C3CR(const T* pSrc, int srcStep, RymSize32 roiSize,   \
                                                 int coi, double* pMean, double* pStdDev) {      \
    return rym::stats::MeanStd<T, Layout::kC3CR>(                                                \
        StatCall{pSrc, srcStep, nullptr, 0, roiSize, coi}, pMean, pStdDev);                      \
  }                                                                                              \
  RYM_API RymResult rymiMean_StdDev_##sfx##_C3CMR(const T* pSrc, int srcStep, const uint8_t* pMask, \
                                                  int maskStep, RymSize32 roiSize, int coi,      \
                                                  double* pMean, double* pStdDev) {              \
    return rym::stats::MeanStd<T, Layout::kC3CMR>(                                               \
        StatCall{pSrc, srcStep, pMask, maskStep, roiSize, coi}, pMean, pStdDev);                 \
  }

// Six functions for each of three types make 18 exports, such as rymiMean_16u_C1MR.
RYM_STAT_TYPES(RYM_MEAN_EXPORTS)
#undef RYM_MEAN_EXPORTS
#undef RYM_STAT_TYPES
