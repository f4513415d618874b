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

namespace {
// The eight neighbours in their visiting order: row above, own row, row below.
constexpr int kNeighbourRow[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kNeighbourColumn[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
}  // namespace

template <typename S>
void CannyTrace(uint8_t* map, int64_t width, CannyStacks<S>* st, int64_t lastRow) {
  const int64_t stride = width + 2;
  int64_t off[8];
  for (int k = 0; k < 8; ++k) off[k] = kNeighbourRow[k] * stride + kNeighbourColumn[k];
  S* stack = st->stack;
  int64_t count = st->count;
  while (count > 0) {
    count -= 2;
    const int64_t r = int64_t(stack[count]), c = int64_t(stack[count + 1]);
    uint8_t* m = map + (r + 1) * stride + c + 1;
    // The row below waits while it is not suppressed yet (CannyReachBelow takes it then).
    int reach = 8;
    if (r == lastRow) {
      st->waiting[st->waitingCount++] = S(c);
      reach = 5;
    }
    // Candidates not yet reached, as bits, without a branch each; the map's zero frame keeps
    // them inside the region.
    uint32_t found = 0;
    for (int k = 0; k < reach; ++k) found |= uint32_t(m[off[k]] == kCannyCandidate) << k;
    while (found) {
      const int k = __builtin_ctz(found);
      found &= found - 1;
      m[off[k]] = kCannyEdge;
      stack[count] = S(r + kNeighbourRow[k]);
      stack[count + 1] = S(c + kNeighbourColumn[k]);
      count += 2;
    }
  }
  st->count = count;
}

template <typename S>
void CannyReachBelow(uint8_t* map, int64_t width, CannyStacks<S>* st, int64_t row) {
  const int64_t stride = width + 2;
  for (int64_t i = 0; i < st->waitingCount; ++i) {
    const int64_t c = int64_t(st->waiting[i]);
    uint8_t* m = map + (row + 2) * stride + c + 1;
    uint32_t found = 0;
    for (int k = 5; k < 8; ++k) found |= uint32_t(m[kNeighbourColumn[k]] == kCannyCandidate) << k;
    while (found) {
      const int k = __builtin_ctz(found);
      found &= found - 1;
      m[kNeighbourColumn[k]] = kCannyEdge;
      st->stack[st->count] = S(row + 1);
      st->stack[st->count + 1] = S(c + kNeighbourColumn[k]);
      st->count += 2;
    }
  }
  st->waitingCount = 0;
}

void CannyWriteEdges(const uint8_t* map, int64_t width, int64_t height, uint8_t* dst, int64_t dstStep) {
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* m = map + (y + 1) * (width + 2) + 1;
    uint8_t* d = dst + y * dstStep;
    for (int64_t x = 0; x < width; ++x) d[x] = uint8_t(0u - ((m[x] >> 6) & 1u));
  }
}

template void CannyTrace<uint16_t>(uint8_t*, int64_t, CannyStacks<uint16_t>*, int64_t);
template void CannyTrace<int32_t>(uint8_t*, int64_t, CannyStacks<int32_t>*, int64_t);
template void CannyReachBelow<uint16_t>(uint8_t*, int64_t, CannyStacks<uint16_t>*, int64_t);
template void CannyReachBelow<int32_t>(uint8_t*, int64_t, CannyStacks<int32_t>*, int64_t);

}  // namespace rym
