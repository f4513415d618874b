// Uniform calls into the statistics exports: one argument record per call, and an invoker
// per family that picks the export by element type and layout.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rymtest {

// Selects the export in the invokers below. The enumerators match the export suffixes: the M forms
// take a mask and the C3 forms a channel of interest.
enum class StatLayout { kC1R, kC1MR, kC3CR, kC3CMR };
inline bool IsMasked(StatLayout l) { return l == StatLayout::kC1MR || l == StatLayout::kC3CMR; }
// Elements per pixel in the source, not the number of channels measured: the C3 forms still work
// on a single channel.
inline int ChannelsOf(StatLayout l) { return (l == StatLayout::kC3CR || l == StatLayout::kC3CMR) ? 3 : 1; }
inline const char* LayoutName(StatLayout l) {
  switch (l) {
    case StatLayout::kC1R: return "C1R";
    case StatLayout::kC1MR: return "C1MR";
    case StatLayout::kC3CR: return "C3CR";
    case StatLayout::kC3CMR: return "C3CMR";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "?";
}

// Holds the arguments of all three calls at once. Each invoker reads only the fields its export
// takes, so the others may stay unset for that call. The record owns none of its pointers, and
// positional initialisers depend on the field order.
template <typename T>
struct StatArgs {
  const T* src;
  // In bytes, not elements.
  int srcStep;
  // Passed on only by the masked exports; the C1R and C3CR calls ignore it together with maskStep.
  const uint8_t* mask;
  int maskStep;
  RymSize32 roi;
  // Counted from 1, and read only for the three-channel layouts.
  int coi;
  double* mean;
  // Written only through CallMeanStdDev, whereas mean also serves CallMean.
  double* sd;
  // Float for every element type, so 8u and 16u extremes come back converted; both types fit a
  // float exactly.
  float* minV;
  float* maxV;
  RymPoint32* minPos;
  RymPoint32* maxPos;
};

// Defines the three invokers for one element type, overloaded on StatArgs<T>, so a test template
// can call them without naming the type. CallMean tells apart only the two masked layouts: every
// value but kC3CMR goes to the C1MR export, so its callers must supply a mask and a masked layout.
// The other two cover all four layouts.
#define RYMTEST_STAT_INVOKERS(sfx, T)                                                               \
  inline RymResult CallMean(StatLayout l, const StatArgs<T>& a) {                                   \
    if (l == StatLayout::kC3CMR)                                                                    \
      return rymiMean_##sfx##_C3CMR(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.coi, a.mean);    \
    return rymiMean_##sfx##_C1MR(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.mean);              \
  }                                                                                                 \
  inline RymResult CallMeanStdDev(StatLayout l, const StatArgs<T>& a) {                             \
    switch (l) {                                                                                    \
      case StatLayout::kC1R: return rymiMean_StdDev_##sfx##_C1R(a.src, a.srcStep, a.roi, a.mean, a.sd); \
      case StatLayout::kC1MR:                                                                       \
        return rymiMean_StdDev_##sfx##_C1MR(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.mean, a.sd); \
      case StatLayout::kC3CR:                                                                       \
        return rymiMean_StdDev_##sfx##_C3CR(a.src, a.srcStep, a.roi, a.coi, a.mean, a.sd);          \
      case StatLayout::kC3CMR:                                                                      \
        return rymiMean_StdDev_##sfx##_C3CMR(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.coi,    \
                                             a.mean, a.sd);                                         \
    }                                                                                               \
    return rymOk;                                                                                   \
  }                                                                                                 \
  inline RymResult CallMinMax(StatLayout l, const StatArgs<T>& a) {                                 \
    switch (l) {                                                                                    \
      case StatLayout::kC1R:                                                                        \
        return rymiMinMaxIndx_##sfx##_C1R(a.src, a.srcStep, a.roi, a.minV, a.maxV, a.minPos, a.maxPos); \
      case StatLayout::kC1MR:                                                                       \
        return rymiMinMaxIndx_##sfx##_C1MR(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.minV,     \
                                           a.maxV, a.minPos, a.maxPos);                             \
      case StatLayout::kC3CR:                                                                       \
        return rymiMinMaxIndx_##sfx##_C3CR(a.src, a.srcStep, a.roi, a.coi, a.minV, a.maxV,          \
                                           a.minPos, a.maxPos);                                     \
      case StatLayout::kC3CMR:                                                                      \
        return rymiMinMaxIndx_##sfx##_C3CMR(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.coi,     \
                                            a.minV, a.maxV, a.minPos, a.maxPos);                    \
    }                                                                                               \
    return rymOk;                                                                                   \
  }
// A further element type needs its own line here, before the macro is undefined; each expansion
// needs exports with that suffix for every call named in the macro.
RYMTEST_STAT_INVOKERS(8u, uint8_t)
RYMTEST_STAT_INVOKERS(16u, uint16_t)
RYMTEST_STAT_INVOKERS(32f, float)
#undef RYMTEST_STAT_INVOKERS

}  // namespace rymtest
