// Exports of the minimum-and-maximum search with positions.
//
// The rule: a NaN takes no part, like an unselected pixel. The minimum (maximum) is the
// smallest (largest) remaining value, its position the first such pixel in row-major order,
// and the reported value is the element at that position (so the sign of a zero is that of
// the pixel found). When every selected value is NaN both values and both positions are the
// first selected pixel's. An empty mask gives 0.0, (0, 0) and rymWarnNoMaskPixel.
//
// One pass forms each row's extremes and records the first row that holds the final ones;
// a short scan of that row gives the column.
#include <cstdint>
#include <type_traits>

#include "common/checks.h"
#include "statistics/frame/stat_frame.h"
#include "statistics/minmax/minmax_kernels.h"

namespace rym::stats {
namespace {

// Both minimum steps first, then the multiple, then the channel, for every element type.
constexpr StatCheck kMinMaxChecks[] = {StatCheck::kNull,    StatCheck::kSize,
                                       StatCheck::kSrcStep, StatCheck::kMaskStep,
                                       StatCheck::kSrcMultiple, StatCheck::kChannel};

struct Extremum {
  int64_t x = 0, y = 0;
};

template <typename T, Layout L>
bool Selected(const StatCall& c, int64_t x, int64_t y) {
  if constexpr (!LayoutTraits<L>::kMasked) {
    return true;
  } else {
    return MaskRow(c, y)[x] != 0;
  }
}

template <typename T, Layout L>
T ValueAt(const StatCall& c, Extremum p) {
  return SourceRow<T, L>(c, p.y)[p.x * LayoutTraits<L>::kChannels];
}

// The first selected pixel of row y whose value equals v.
template <typename T, Layout L>
int64_t FirstEqualInRow(const StatCall& c, int64_t y, T v) {
  const T* row = SourceRow<T, L>(c, y);
  const uint8_t* mask = LayoutTraits<L>::kMasked ? MaskRow(c, y) : nullptr;
  for (int64_t x = 0; x < c.roi.width; ++x) {
    if (mask && mask[x] == 0) continue;
    if (row[x * LayoutTraits<L>::kChannels] == v) return x;
  }
  return 0;  // not reached: the row's extreme is one of its selected values
}

// The first selected pixel of the region, or false when the mask selects none.
template <typename T, Layout L>
bool FirstSelected(const StatCall& c, Extremum* p) {
  for (int64_t y = 0; y < c.roi.height; ++y) {
    for (int64_t x = 0; x < c.roi.width; ++x) {
      if (Selected<T, L>(c, x, y)) {
        *p = {x, y};
        return true;
      }
    }
  }
  return false;
}

template <typename T, Layout L>
RymResult MinMaxIndx(const StatCall& c, float* pMin, float* pMax, RymPoint32* pMinIndex,
                     RymPoint32* pMaxIndex) {
  using LT = LayoutTraits<L>;
  const StatCheckArgs args{c, int(sizeof(T)), LT::kChannels, LT::kMasked, nullptr, false};
  RYM_RETURN_IF_ERROR(RunStatChecks(kMinMaxChecks, args));

  bool found = false;
  T runMin = ExtremaSeeds<T>::kMin, runMax = ExtremaSeeds<T>::kMax;
  int64_t minRow = 0, maxRow = 0;
  for (int64_t y = 0; y < c.roi.height; ++y) {
    T rowMin, rowMax;
    ExtremaRow<T, LT::kChannels, LT::kMasked>(SourceRow<T, L>(c, y),
                                              LT::kMasked ? MaskRow(c, y) : nullptr, c.roi.width,
                                              &rowMin, &rowMax);
    if (rowMin == ExtremaSeeds<T>::kMin && rowMax == ExtremaSeeds<T>::kMax) continue;  // none
    if (!found) {
      found = true;
      runMin = rowMin;
      runMax = rowMax;
      minRow = maxRow = y;
      continue;
    }
    // A strict improvement only: an equal extreme in a later row keeps the earlier row.
    if (rowMin < runMin) runMin = rowMin, minRow = y;
    if (rowMax > runMax) runMax = rowMax, maxRow = y;
  }

  Extremum lo, hi;
  RymResult status = rymOk;
  if (found) {
    lo = {FirstEqualInRow<T, L>(c, minRow, runMin), minRow};
    hi = {FirstEqualInRow<T, L>(c, maxRow, runMax), maxRow};
  } else if (FirstSelected<T, L>(c, &lo)) {
    hi = lo;  // every selected value is NaN
  } else {
    status = rymWarnNoMaskPixel;
  }
  const float minV = status == rymOk ? float(ValueAt<T, L>(c, lo)) : 0.0f;
  const float maxV = status == rymOk ? float(ValueAt<T, L>(c, hi)) : 0.0f;
  if (pMin) *pMin = minV;
  if (pMax) *pMax = maxV;
  if (pMinIndex) *pMinIndex = RymPoint32{int32_t(lo.x), int32_t(lo.y)};
  if (pMaxIndex) *pMaxIndex = RymPoint32{int32_t(hi.x), int32_t(hi.y)};
  return status;
}

}  // namespace
}  // namespace rym::stats

using rym::stats::Layout;
using rym::stats::StatCall;

#define RYM_MINMAX_EXPORTS(sfx, T)                                                                   \
  RYM_API RymResult rymiMinMaxIndx_##sfx##_C1R(const T* pSrc, int srcStep, RymSize32 roiSize,       \
                                               float* pMinVal, float* pMaxVal,                     \
                                               RymPoint32* pMinIndex, RymPoint32* pMaxIndex) {     \
    return rym::stats::MinMaxIndx<T, Layout::kC1R>(StatCall{pSrc, srcStep, nullptr, 0, roiSize, 1}, \
                                                   pMinVal, pMaxVal, pMinIndex, pMaxIndex);        \
  }                                                                                                \
  RYM_API RymResult rymiMinMaxIndx_##sfx##_C1MR(const T* pSrc, int srcStep, const uint8_t* pMask,   \
                                                int maskStep, RymSize32 roiSize, float* pMinVal,   \
                                                float* pMaxVal, RymPoint32* pMinIndex,             \
                                                RymPoint32* pMaxIndex) {                           \
    return rym::stats::MinMaxIndx<T, Layout::kC1MR>(                                               \
        StatCall{pSrc, srcStep, pMask, maskStep, roiSize, 1}, pMinVal, pMaxVal, pMinIndex,         \
        pMaxIndex);                                                                                \
  }                                                                                                \
  RYM_API RymResult rymiMinMaxIndx_##sfx##_C3CR(const T* pSrc, int srcStep, RymSize32 roiSize,      \
                                                int coi, float* pMinVal, float* pMaxVal,           \
                                                RymPoint32* pMinIndex, RymPoint32* pMaxIndex) {    \
    return rym::stats::MinMaxIndx<T, Layout::kC3CR>(                                               \
        StatCall{pSrc, srcStep, nullptr, 0, roiSize, coi}, pMinVal, pMaxVal, pMinIndex, pMaxIndex); \
  }                                                                                                \
  RYM_API RymResult rymiMinMaxIndx_##sfx##_C3CMR(const T* pSrc, int srcStep, const uint8_t* pMask,  \
                                                 int maskStep, RymSize32 roiSize, int coi,         \
                                                 float* pMinVal, float* pMaxVal,                   \
                                                 RymPoint32* pMinIndex, RymPoint32* pMaxIndex) {   \
    return rym::stats::MinMaxIndx<T, Layout::kC3CMR>(                                              \
        StatCall{pSrc, srcStep, pMask, maskStep, roiSize, coi}, pMinVal, pMaxVal, pMinIndex,       \
        pMaxIndex);                                                                                \
  }

RYM_MINMAX_EXPORTS(8u, uint8_t)
RYM_MINMAX_EXPORTS(16u, uint16_t)
RYM_MINMAX_EXPORTS(32f, float)
#undef RYM_MINMAX_EXPORTS
