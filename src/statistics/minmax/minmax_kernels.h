// The dispatched row kernel of the minimum-and-maximum search, one form per element type,
// channel count and mask.
#pragma once

#include <cstdint>
#include <limits>

#include "statistics/frame/stat_rows.h"

#define RYM_STAT_EXTREMA_ROW_FORMS(X)                                            \
  X(uint8_t, 1, 0) X(uint8_t, 1, 1) X(uint8_t, 3, 0) X(uint8_t, 3, 1)             \
  X(uint16_t, 1, 0) X(uint16_t, 1, 1) X(uint16_t, 3, 0) X(uint16_t, 3, 1)         \
  X(float, 1, 0) X(float, 1, 1) X(float, 3, 0) X(float, 3, 1)

// Masked maxima of two integer sources: element, channels, terms (IntTerms).
#define RYM_STAT_PAIR_MAX_ROW_FORMS(X)                                                             \
  X(uint8_t, 1, kAbsDiff) X(uint8_t, 3, kAbsDiff) X(uint16_t, 1, kAbsDiff) X(uint16_t, 3, kAbsDiff) \
  X(uint8_t, 1, kAbsDiffAndSecond) X(uint8_t, 3, kAbsDiffAndSecond) X(uint16_t, 1, kAbsDiffAndSecond) \
  X(uint16_t, 3, kAbsDiffAndSecond)

namespace rym::stats {

// Starting values that every value can only equal or improve: a row whose minimum and
// maximum are still these holds no selected value (a selected v gives min <= v <= max).
template <typename T>
struct ExtremaSeeds {
  static constexpr T kMin = std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity()
                                                                 : std::numeric_limits<T>::max();
  static constexpr T kMax = std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity()
                                                                 : std::numeric_limits<T>::lowest();
};

template <typename T, int C, bool kMasked>
void ExtremaRow(const T* src, const uint8_t* mask, int64_t w, T* rowMin, T* rowMax);

// The largest selected term of each stream of kTerms over one masked row of a and b (pixels
// C elements apart): maxima[0] for |a - b|, maxima[1] for b; 0 where nothing is selected.
template <typename T, int C, IntTerms kTerms>
void PairMaxRow(const T* a, const T* b, const uint8_t* mask, int64_t w, T* maxima);

#define RYM_DECLARE_PAIR_MAX_ROW(T, C, TERMS) \
  template <>                                 \
  void PairMaxRow<T, C, IntTerms::TERMS>(const T* a, const T* b, const uint8_t* mask, int64_t w, T* maxima);
RYM_STAT_PAIR_MAX_ROW_FORMS(RYM_DECLARE_PAIR_MAX_ROW)
#undef RYM_DECLARE_PAIR_MAX_ROW

#define RYM_DECLARE_EXTREMA_ROW(T, C, M) \
  template <>                            \
  void ExtremaRow<T, C, bool(M)>(const T* src, const uint8_t* mask, int64_t w, T* rowMin, T* rowMax);
RYM_STAT_EXTREMA_ROW_FORMS(RYM_DECLARE_EXTREMA_ROW)
#undef RYM_DECLARE_EXTREMA_ROW

}  // namespace rym::stats
