// Row routines of Canny from derivatives: magnitudes with the low threshold, suppression along
// four direction sectors.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/machine.h"
#include "features/edges/canny.h"

namespace rym {

IntThreshold MakeIntThreshold(float t) {
  // Callers refuse negative and NaN thresholds; 2^32 is above every magnitude (at most
  // 2 * 32767^2 < 2^31).
  const double d = double(t);
  return IntThreshold{d >= 4294967296.0 ? int64_t(4294967296) : int64_t(d)};
}

namespace {

inline int32_t AbsWide(int16_t v) { return v < 0 ? -int32_t(v) : int32_t(v); }

inline int32_t SumOfSquares(int16_t dx, int16_t dy) {
  const int32_t a = dx == INT16_MIN ? -32767 : dx, b = dy == INT16_MIN ? -32767 : dy;
  return a * a + b * b;
}

}  // namespace

void CannyMagnitudeTail_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low, int64_t x0,
                               int64_t x1, CannyNorm norm) {
  for (int64_t x = x0; x < x1; ++x) {
    const int32_t m = norm == CannyNorm::kL1 ? AbsWide(dx[x]) + AbsWide(dy[x]) : SumOfSquares(dx[x], dy[x]);
    mag[x] = int64_t(m) > low.trunc ? m : 0;
  }
}

}  // namespace rym
