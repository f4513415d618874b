// Row routines of Canny from derivatives: magnitudes with the low threshold, suppression along
// four direction sectors, and the hysteresis trace.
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

template <typename S>
void CannyTrace(uint8_t* map, int64_t width, S* stack, int64_t count) {
  const int64_t stride = width + 2;
  // The eight neighbours in their visiting order: row above, own row, row below.
  static constexpr int kDr[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
  static constexpr int kDc[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
  int64_t off[8];
  for (int k = 0; k < 8; ++k) off[k] = kDr[k] * stride + kDc[k];
  while (count > 0) {
    count -= 2;
    const int64_t r = int64_t(stack[count]), c = int64_t(stack[count + 1]);
    uint8_t* m = map + (r + 1) * stride + c + 1;
    for (int k = 0; k < 8; ++k) {
      // Candidates not yet reached; the map's zero frame keeps them inside the region.
      if (m[off[k]] != kCannyCandidate) continue;
      m[off[k]] = kCannyEdge;
      stack[count] = S(r + kDr[k]);
      stack[count + 1] = S(c + kDc[k]);
      count += 2;
    }
  }
}

void CannyWriteEdges(const uint8_t* map, int64_t width, int64_t height, uint8_t* dst, int64_t dstStep) {
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* m = map + (y + 1) * (width + 2) + 1;
    uint8_t* d = dst + y * dstStep;
    for (int64_t x = 0; x < width; ++x) d[x] = uint8_t(0u - ((m[x] >> 6) & 1u));
  }
}

template void CannyTrace<uint16_t>(uint8_t*, int64_t, uint16_t*, int64_t);
template void CannyTrace<int32_t>(uint8_t*, int64_t, int32_t*, int64_t);

}  // namespace rym
