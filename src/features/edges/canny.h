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
// neighbour slots (all entered at pixel 0, readable at -1 and at the width; the ring's
// wrap-around cases are the same routine with other neighbour slots). Candidates get map
// byte 0x80 (kCannyCandidate); strong ones 0xC0 (kCannyEdge) and a (row, x) pair on the
// stack. The map's bit 6 is the visited mark of the trace, and the edge map the caller gets.
// The high threshold in both forms: 16s magnitudes compare with `trunc`, 32f with `value`.
struct CannyHigh {
  float value;
  IntThreshold trunc;
};
#define RYM_CANNY_SUPPRESS_DECL(name, D, S)                                                                   \
  void name(const D* dx, const D* dy, const void* above, const void* mag, const void* below, uint8_t* map, \
            S* stack, int64_t* count, CannyHigh high, int64_t x0, int64_t x1, int64_t row);
RYM_CANNY_SUPPRESS_DECL(CannySuppressRow_16s_Stack16, int16_t, uint16_t)
RYM_CANNY_SUPPRESS_DECL(CannySuppressRow_16s_Stack32, int16_t, int32_t)
RYM_CANNY_SUPPRESS_DECL(CannySuppressRow_32f_Stack16, float, uint16_t)
RYM_CANNY_SUPPRESS_DECL(CannySuppressRow_32f_Stack32, float, int32_t)
#undef RYM_CANNY_SUPPRESS_DECL

// The suppression routine of a derivative type and a stack entry type.
template <typename D, typename S>
struct CannySuppressFor;
template <>
struct CannySuppressFor<int16_t, uint16_t> {
  static constexpr auto* fn = &CannySuppressRow_16s_Stack16;
};
template <>
struct CannySuppressFor<int16_t, int32_t> {
  static constexpr auto* fn = &CannySuppressRow_16s_Stack32;
};
template <>
struct CannySuppressFor<float, uint16_t> {
  static constexpr auto* fn = &CannySuppressRow_32f_Stack16;
};
template <>
struct CannySuppressFor<float, int32_t> {
  static constexpr auto* fn = &CannySuppressRow_32f_Stack32;
};

constexpr uint8_t kCannyCandidate = 0x80;
constexpr uint8_t kCannyEdge = 0xC0;

// Hysteresis, run as the rows are suppressed (the edge map does not depend on the order).
// The trace stack holds each pixel at most once, so at most W * H pairs; the W entries after
// them (inside the reported size) keep the columns of the last suppressed row's edges whose
// lower neighbours wait for the next row.
template <typename S>
struct CannyStacks {
  S* stack;
  int64_t count;  // entries, two per pair
  S* waiting;
  int64_t waitingCount;
};
// Pops pairs until the stack is empty, marking and pushing their 8-connected candidates; the
// pixels of lastRow (not yet followed below) join the waiting list.
template <typename S>
void CannyTrace(uint8_t* map, int64_t width, CannyStacks<S>* stacks, int64_t lastRow);
// Once the row after `row` is suppressed: the candidates below the waiting pixels of `row`.
template <typename S>
void CannyReachBelow(uint8_t* map, int64_t width, CannyStacks<S>* stacks, int64_t row);
// Destination rows from the map: 255 at edges, 0 elsewhere.
void CannyWriteEdges(const uint8_t* map, int64_t width, int64_t height, uint8_t* dst, int64_t dstStep);

}  // namespace rym
