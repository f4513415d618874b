// Canny edges from caller derivatives: the work-buffer layout, the call record, the map codes
// and the hysteresis the driver runs over the dispatched row routines of canny_kernels.h
// (magnitude rows into a ring of four slots, suppression rows into the candidate map and the
// trace stack, then hysteresis from the stack).
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "features/edges/canny_kernels.h"
#include "rymcv.h"

namespace rym {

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

// Columns x0 .. x1-1 of a 16s magnitude row one at a time with the exact sums (the columns
// after the groups of the dispatched rows).
void CannyMagnitudeTail_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low, int64_t x0,
                               int64_t x1, CannyNorm norm);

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
// The trace scratch: `local` (kCannyLocalTraceWords words) for narrow rows, else the stack
// room after its W * H entries (every layout keeps at least 2 (W + H) + 4 entries there).
constexpr int64_t kCannyLocalTraceWords = 3 * 16;
template <typename S>
uint64_t* CannyTraceScratch(S* stack, int64_t width, int64_t height, uint64_t* local) {
  if (CannyTraceWords(width) <= kCannyLocalTraceWords) return local;
  const auto at = reinterpret_cast<uintptr_t>(stack + width * height);
  return reinterpret_cast<uint64_t*>((at + 7) & ~uintptr_t(7));
}

// Hysteresis on bit planes, 64 columns a word: as each row becomes final its candidates and
// strong pixels become bits, and the runs of candidates holding a strong pixel or touching an
// edge of the row above become edges; the row above is flagged when a new edge touches an open
// candidate there. Then passes up and down the planes visit only flagged rows and the rows
// their changes reach, until none is flagged, and the edges are written from the planes: no
// map row is read twice and the planes (a quarter of the map) stay in cache. Should the passes
// take too long (paths that turn up and down many times), the edges go into the map and a walk
// from every open candidate beside an edge ends the work. Rows too narrow for the planes'
// words take the trace below at once.
// The planes in `bytes` bytes at `area`; false when they do not fit.
bool CarveCannyPlanes(uint8_t* area, int64_t bytes, int64_t width, int64_t height, CannyPlanes* planes);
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
