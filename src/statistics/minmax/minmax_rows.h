// The dispatched row kernel of the minimum-and-maximum search, one form per element type,
// channel count and mask.
#pragma once

#include <cstdint>
#include <limits>

#define RYM_STAT_EXTREMA_ROW_FORMS(X)                                            \
  X(uint8_t, 1, 0) X(uint8_t, 1, 1) X(uint8_t, 3, 0) X(uint8_t, 3, 1)             \
  X(uint16_t, 1, 0) X(uint16_t, 1, 1) X(uint16_t, 3, 0) X(uint16_t, 3, 1)         \
  X(float, 1, 0) X(float, 1, 1) X(float, 3, 0) X(float, 3, 1)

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

#define RYM_DECLARE_EXTREMA_ROW(T, C, M) \
  template <>                            \
  void ExtremaRow<T, C, bool(M)>(const T* src, const uint8_t* mask, int64_t w, T* rowMin, T* rowMax);
RYM_STAT_EXTREMA_ROW_FORMS(RYM_DECLARE_EXTREMA_ROW)
#undef RYM_DECLARE_EXTREMA_ROW

}  // namespace rym::stats
