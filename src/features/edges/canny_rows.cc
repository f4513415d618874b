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

inline int32_t L1Saturated(int16_t dx, int16_t dy) {
  const int32_t s = AbsWide(dx) + AbsWide(dy);
  return s > 65535 ? 65535 : s;
}

inline int32_t SumOfSquares(int16_t dx, int16_t dy) {
  const int32_t a = dx == INT16_MIN ? -32767 : dx, b = dy == INT16_MIN ? -32767 : dy;
  return a * a + b * b;
}

inline int32_t KeepAbove(int32_t m, IntThreshold low) { return int64_t(m) > low.trunc ? m : 0; }

inline float AbsF(float v) { return BitCast<float>(BitCast<uint32_t>(v) & 0x7FFFFFFFu); }

// Same-signs test of the diagonal sectors.
inline bool SameSigns(int16_t dx, int16_t dy) { return (dx >= 0) == (dy >= 0); }
inline bool SameSigns(float dx, float dy) { return ((BitCast<uint32_t>(dx) ^ BitCast<uint32_t>(dy)) >> 31) == 0; }

template <typename D>
inline float AbsAsFloat(D v) {
  if constexpr (sizeof(D) == 2) {
    return float(AbsWide(v));
  } else {
    return AbsF(v);
  }
}

}  // namespace

void CannyMagnitudeRow_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                              int64_t lastStart) {
  for (int64_t c = 0; c <= lastStart; c += 8)
    for (int64_t x = c; x < c + 8; ++x) mag[x] = KeepAbove(L1Saturated(dx[x], dy[x]), low);
}

void CannyMagnitudeRowNorm_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                                  int64_t lastStart, int32_t norm) {
  if (norm == rymMagnitudeL1) {
    CannyMagnitudeRow_16s32s(dx, dy, mag, low, lastStart);
    return;
  }
  for (int64_t c = 0; c <= lastStart; c += 8)
    for (int64_t x = c; x < c + 8; ++x) mag[x] = KeepAbove(SumOfSquares(dx[x], dy[x]), low);
}

void CannyMagnitudeRow_32f(const float* dx, const float* dy, float* mag, float low, int64_t width) {
  for (int64_t x = 0; x < width; ++x) {
    const float s = AbsF(dx[x]) + AbsF(dy[x]);
    mag[x] = s < low ? 0.0f : s;
  }
}

// The L1 and L2 magnitudes of the columns the group routines leave (exact: no saturation).
void CannyMagnitudeTail_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low, int64_t x0,
                               int64_t x1, CannyNorm norm) {
  for (int64_t x = x0; x < x1; ++x) {
    const int32_t m = norm == CannyNorm::kL1 ? AbsWide(dx[x]) + AbsWide(dy[x]) : SumOfSquares(dx[x], dy[x]);
    mag[x] = KeepAbove(m, low);
  }
}

template <typename D, typename S>
void CannySuppressRow(const D* dx, const D* dy, const void* aboveRow, const void* magRow, const void* belowRow,
                      uint8_t* map, S* stack, int64_t* count, CannyHigh high, uint8_t* dst, int64_t x0,
                      int64_t x1, int64_t row) {
  using M = std::conditional_t<sizeof(D) == 2, int32_t, float>;
  const M* above = static_cast<const M*>(aboveRow);
  const M* mag = static_cast<const M*>(magRow);
  const M* below = static_cast<const M*>(belowRow);
  int64_t n = *count;
  for (int64_t x = x0; x < x1; ++x) {
    const M m = mag[x];
    if (!(m != M(0))) continue;  // zero (and, for f32, NaN) is never a candidate
    const float a = AbsAsFloat(dx[x]), b = AbsAsFloat(dy[x]);
    const float t1 = a * 0.41421357f, t2 = a * 2.4142137f;
    bool candidate;
    if (b > t2) {
      candidate = m > above[x] && m >= below[x];
    } else if (b < t1) {
      candidate = m > mag[x - 1] && m >= mag[x + 1];
    } else if (SameSigns(dx[x], dy[x])) {
      candidate = m > above[x - 1] && m > below[x + 1];
    } else {
      candidate = m > above[x + 1] && m > below[x - 1];
    }
    if (!candidate) continue;
    map[x] = 128;
    bool strong;
    if constexpr (sizeof(D) == 2) {
      strong = int64_t(m) > high.trunc.trunc;
    } else {
      strong = high.value < m;
    }
    if (strong) {
      stack[n] = S(row);
      stack[n + 1] = S(x);
      n += 2;
      dst[x] = 255;
    }
  }
  *count = n;
}

template <typename S>
void CannyTrace(const uint8_t* map, int64_t width, S* stack, int64_t count, uint8_t* dst, int64_t dstStep) {
  const int64_t stride = width + 2;
  while (count > 0) {
    count -= 2;
    const int64_t r = int64_t(stack[count]), c = int64_t(stack[count + 1]);
    for (int64_t dr = -1; dr <= 1; ++dr)
      for (int64_t dc = -1; dc <= 1; ++dc) {
        if (dr == 0 && dc == 0) continue;
        const int64_t rr = r + dr, cc = c + dc;
        // The map's zero frame keeps every accepted neighbour inside the region.
        if (!(map[(rr + 1) * stride + cc + 1] & 0x80)) continue;
        uint8_t& d = dst[rr * dstStep + cc];
        if (d != 0) continue;
        d = 255;
        stack[count] = S(rr);
        stack[count + 1] = S(cc);
        count += 2;
      }
  }
}

#define RYM_CANNY_SUPPRESS_FORMS(X) \
  X(int16_t, uint16_t) X(int16_t, int32_t) X(float, uint16_t) X(float, int32_t)
#define RYM_CANNY_SUPPRESS_INSTANCE(D, S)                                                              \
  template void CannySuppressRow<D, S>(const D*, const D*, const void*, const void*, const void*, uint8_t*, \
                                       S*, int64_t*, CannyHigh, uint8_t*, int64_t, int64_t, int64_t);
RYM_CANNY_SUPPRESS_FORMS(RYM_CANNY_SUPPRESS_INSTANCE)
template void CannyTrace<uint16_t>(const uint8_t*, int64_t, uint16_t*, int64_t, uint8_t*, int64_t);
template void CannyTrace<int32_t>(const uint8_t*, int64_t, int32_t*, int64_t, uint8_t*, int64_t);

}  // namespace rym
