// Canny edges from caller derivatives: the work-buffer layout, the call record and the row
// routines the driver runs (magnitude rows into a ring of four slots, suppression rows into
// the candidate map and the trace stack, then hysteresis from the stack).
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// A threshold as the integer magnitudes of the 16s detectors compare with it: m > t exactly
// when m > Trunc (t not negative; thresholds at or above 2^32 clamp to a value no magnitude
// reaches, so the comparison stays the exact one).
struct IntThreshold {
  int64_t trunc;
};
IntThreshold MakeIntThreshold(float t);

// Work-buffer layout. The map starts on a 32-byte boundary; the ring 12 bytes after the
// next one, so that the first pixel entry of slot 0 lies on a 16-byte boundary; the trace
// stack right after the four slots. All offsets in 64 bits.
struct CannyLayout {
  uint8_t* map;       // (W+2)(H+2) bytes, stride W+2, frame of zeros
  uint8_t* ring;      // entry 0 of slot 0; four slots of W+2 32-bit entries
  uint8_t* stack;     // (row, column) pairs
  bool longStack;     // int32 entries (else uint16)
};
CannyLayout CarveCannyLayout(uint8_t* buffer, int64_t width, int64_t height);

// True when a side reaches 65533, where pairs take 32-bit entries.
inline bool CannyNeedsLongStack(int64_t width, int64_t height) { return width >= 65533 || height >= 65533; }

// Work-buffer bytes: 5P + 16W + 160 (short stack) or 9P + 16W + 160 (long), P = (W+2)(H+2).
int64_t CannyBufferBytes(int64_t width, int64_t height);

// How the magnitude of the 16s detectors is formed.
enum class CannyNorm { kL1, kL2 };

template <typename D>
struct CannyCall {
  const D* dx;
  int64_t dxStep;
  const D* dy;
  int64_t dyStep;
  uint8_t* dst;
  int64_t dstStep;
  int64_t width, height;
  float low, high;
  CannyNorm norm;
  uint8_t* buffer;
};

// Runs the detector (arguments checked by the caller).
void RunCanny(const CannyCall<int16_t>& call);
void RunCanny(const CannyCall<float>& call);

// ---- Row routines ----
// Magnitude rows write entries 0 .. n-1 of `mag` (a slot entered at its pixel 0).
// Columns 0 .. lastStart+7 (groups of 8 from 0 while the start <= lastStart): the L1 sum
// saturating at 65535.
void CannyMagnitudeRow_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                              int64_t lastStart);
// The same columns; norm 2 the saturating L1 sum, any other the exact sum of squares with
// -32768 raised to -32767.
void CannyMagnitudeRowNorm_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                                  int64_t lastStart, int32_t norm);
// Columns x0 .. x1-1 one at a time with the exact sums (the columns after the groups).
void CannyMagnitudeTail_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low, int64_t x0,
                               int64_t x1, CannyNorm norm);
// Every column: |dx| + |dy| in one f32 addition, kept unless below the threshold.
void CannyMagnitudeRow_32f(const float* dx, const float* dy, float* mag, float low, int64_t width);

// Suppression of columns x0 .. x1-1 of one row: `mag` its slot, `above` and `below` the
// neighbour slots (all entered at pixel 0, readable at -1 and at the width). Candidates get
// map byte 128; strong ones also destination byte 255 and a (row, x) pair on the stack.
// The high threshold in both forms: 16s magnitudes compare with `trunc`, 32f with `value`.
struct CannyHigh {
  float value;
  IntThreshold trunc;
};
template <typename D, typename S>
void CannySuppressRow(const D* dx, const D* dy, const void* above, const void* mag, const void* below,
                      uint8_t* map, S* stack, int64_t* count, CannyHigh high, uint8_t* dst, int64_t x0,
                      int64_t x1, int64_t row);

// Hysteresis: pops pairs and marks the 8-connected candidates, pushing each once.
template <typename S>
void CannyTrace(const uint8_t* map, int64_t width, S* stack, int64_t count, uint8_t* dst, int64_t dstStep);

}  // namespace rym
