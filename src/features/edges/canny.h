// Canny edges from caller derivatives: the work-buffer layout, the call record and the row
// routines the driver runs (magnitude rows into a ring of four slots, suppression rows into
// the candidate map and the trace stack, then hysteresis from the stack).
#pragma once

#include <cstdint>

#include "common/size_math.h"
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
// stack right after the four slots (room for P entries of 4 bytes, or 8 in the long form).
// All offsets in 64 bits.
struct CannyLayout {
  uint8_t* map;       // (W+2)(H+2) bytes, stride W+2, frame of zeros
  uint8_t* ring;      // entry 0 of slot 0; four slots of W+2 32-bit entries
  uint8_t* stack;     // map offsets
  bool longStack;     // int64 entries (else uint32)
};
CannyLayout CarveCannyLayout(uint8_t* buffer, int64_t width, int64_t height);

// True when a side reaches 65533, where map offsets may not fit 32 bits.
inline bool CannyNeedsLongStack(int64_t width, int64_t height) { return width >= 65533 || height >= 65533; }

// Work-buffer bytes: 5P + 16W + 160 (short stack) or 9P + 16W + 160 (long), P = (W+2)(H+2).
CheckedSize CannyBufferBytes(int64_t width, int64_t height);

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
// byte 0x80 (kCannyCandidate), strong ones 0xA0 (kCannyStrong); the trace then starts from
// the strong bytes. The high threshold in both forms: 16s magnitudes compare with `trunc`,
// 32f with `value`.
struct CannyHigh {
  float value;
  IntThreshold trunc;
};
void CannySuppressRow_16s(const int16_t* dx, const int16_t* dy, const void* above, const void* mag,
                          const void* below, uint8_t* map, CannyHigh high, int64_t x0, int64_t x1);
void CannySuppressRow_32f(const float* dx, const float* dy, const void* above, const void* mag, const void* below,
                          uint8_t* map, CannyHigh high, int64_t x0, int64_t x1);
inline void CannySuppressRow(const int16_t* dx, const int16_t* dy, const void* above, const void* mag,
                             const void* below, uint8_t* map, CannyHigh high, int64_t x0, int64_t x1) {
  CannySuppressRow_16s(dx, dy, above, mag, below, map, high, x0, x1);
}
inline void CannySuppressRow(const float* dx, const float* dy, const void* above, const void* mag, const void* below,
                             uint8_t* map, CannyHigh high, int64_t x0, int64_t x1) {
  CannySuppressRow_32f(dx, dy, above, mag, below, map, high, x0, x1);
}

// Map bytes (stride W+2, pixel (x, y) at (y+1)(W+2) + x + 1, a frame of zeros). Bit 7 marks a
// candidate, bit 6 an edge the trace has reached (the edge map the caller gets); a strong
// candidate not yet reached holds 0xA0. Bytes with bit 7 clear may hold other codes.
constexpr uint8_t kCannyCandidate = 0x80;
constexpr uint8_t kCannyStrong = 0xA0;
constexpr uint8_t kCannyReached = 0x40;

// Hysteresis, run as the rows are suppressed (the edge map does not depend on the order).
// Once row `row` is final and the rows below it hold no candidate yet: every strong pixel of
// the row, and every candidate of it touching an edge of the row above, is a seed; the
// candidates 8-connected to a seed through rows 0 .. row become edges. The stack holds the
// map offsets of pixels waiting at forks of a walk, each pixel at most once (W * H entries at
// most). `bits` is scratch of CannyTraceWords(W) words.
inline int64_t CannyTraceWords(int64_t width) { return 3 * ((width + 63) / 64); }
void CannyTraceRow32(uint8_t* map, int64_t width, int64_t row, uint32_t* stack, uint64_t* bits);
void CannyTraceRow64(uint8_t* map, int64_t width, int64_t row, int64_t* stack, uint64_t* bits);
void CannyTraceRow(uint8_t* map, int64_t width, int64_t row, uint32_t* stack, uint64_t* bits);
void CannyTraceRow(uint8_t* map, int64_t width, int64_t row, int64_t* stack, uint64_t* bits);
// The trace scratch: `local` (kCannyLocalTraceWords words) for narrow rows, else the stack
// room after its W * H entries (every layout keeps at least 2 (W + H) + 4 entries there).
constexpr int64_t kCannyLocalTraceWords = 3 * 16;
template <typename S>
uint64_t* CannyTraceScratch(S* stack, int64_t width, int64_t height, uint64_t* local) {
  if (CannyTraceWords(width) <= kCannyLocalTraceWords) return local;
  const auto at = reinterpret_cast<uintptr_t>(stack + width * height);
  return reinterpret_cast<uint64_t*>((at + 7) & ~uintptr_t(7));
}
// Destination rows from the map: 255 at edges, 0 elsewhere.
void CannyWriteEdges(const uint8_t* map, int64_t width, int64_t height, uint8_t* dst, int64_t dstStep);

// Hysteresis on bit planes, 64 columns a word: as each row becomes final its candidates and
// strong pixels become bits, and the runs of candidates holding a strong pixel or touching an
// edge of the row above become edges; the row above is flagged when a new edge touches an open
// candidate there. Then passes up and down the planes visit only flagged rows and the rows
// their changes reach, until none is flagged, and the edges are written from the planes: no
// map row is read twice and the planes (a quarter of the map) stay in cache. Should the passes
// take too long (paths that turn up and down many times), the edges go into the map and a walk
// from every open candidate beside an edge ends the work. Rows too narrow for the planes'
// words take the trace below at once.
// Words of a row awaiting a grow: open candidates there touch edges of the row below (`up`)
// or above (`down`); none when lo > hi.
struct CannyPending {
  int32_t lo, hi;
};
struct CannyPlanes {
  int64_t width, height, words;  // words a row
  uint64_t* cand;                // candidate bits of each row (none past the width)
  uint64_t* edges;               // edge bits
  uint64_t* scratch;             // two rows of words
  CannyPending* up;              // of each row
  CannyPending* down;
  int64_t flagged;               // pending entries not empty
};
// The planes in `bytes` bytes at `area`; false when they do not fit.
bool CarveCannyPlanes(uint8_t* area, int64_t bytes, int64_t width, int64_t height, CannyPlanes* planes);
// Row `row`, once final (map row entered at pixel 0; rows traced in order from 0).
void CannyTraceRowBits(const uint8_t* mapRow, CannyPlanes* planes, int64_t row);
// The passes; false when they stopped unfinished (the edge planes then hold a part of the
// edges, every one of them right).
bool CannySettlePlanes(CannyPlanes* planes);
// Destination rows from the edge planes: 255 at edges, 0 elsewhere.
void CannyWriteEdgeBits(const CannyPlanes* planes, uint8_t* dst, int64_t dstStep);
// The end of an unfinished settle: marks the plane edges in the map, then walks from every
// open candidate beside an edge (the planes' room then serves as the stack).
void CannyFinishInMap32(uint8_t* map, const CannyPlanes* planes, uint32_t* stack);
void CannyFinishInMap64(uint8_t* map, const CannyPlanes* planes, int64_t* stack);
inline void CannyFinishInMap(uint8_t* map, const CannyPlanes* planes, uint32_t* stack) {
  CannyFinishInMap32(map, planes, stack);
}
inline void CannyFinishInMap(uint8_t* map, const CannyPlanes* planes, int64_t* stack) {
  CannyFinishInMap64(map, planes, stack);
}

// The whole hysteresis of a detector: Row(r) for r = 0 .. H-1 as each becomes final, then
// Write. `area` (`bytes` long) is the trace stack's room: W * H entries of S and the map-based
// trace's scratch after them.
template <typename S>
class CannyHysteresis {
 public:
  CannyHysteresis(uint8_t* map, int64_t width, int64_t height, uint8_t* area, int64_t bytes)
      : map_(map), width_(width), height_(height), stack_(reinterpret_cast<S*>(area)) {
    usePlanes_ = CarveCannyPlanes(area, bytes, width, height, &planes_);
    if (!usePlanes_) bits_ = CannyTraceScratch(stack_, width, height, local_);
  }
  void Row(int64_t r) {
    if (usePlanes_) {
      CannyTraceRowBits(map_ + (r + 1) * (width_ + 2) + 1, &planes_, r);
    } else {
      CannyTraceRow(map_, width_, r, stack_, bits_);
    }
  }
  void Write(uint8_t* dst, int64_t dstStep) {
    if (usePlanes_ && CannySettlePlanes(&planes_)) {
      CannyWriteEdgeBits(&planes_, dst, dstStep);
      return;
    }
    if (usePlanes_) CannyFinishInMap(map_, &planes_, stack_);
    CannyWriteEdges(map_, width_, height_, dst, dstStep);
  }

 private:
  uint8_t* map_;
  int64_t width_, height_;
  S* stack_;
  bool usePlanes_;
  CannyPlanes planes_;
  uint64_t local_[kCannyLocalTraceWords];
  uint64_t* bits_ = nullptr;
};

}  // namespace rym
