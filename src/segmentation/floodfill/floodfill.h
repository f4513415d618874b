// Seed fills: the stack record and work-buffer layouts shared by the value, fixed-range and
// floating-range fills, the engines behind every exported form, and the forms tables that
// generate the exports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rymcv.h"

namespace rym {

// One pending run of a fill's stack: row y, columns xLeft..xRight, found from the run
// parentLeft..parentRight of row y + direction.
struct FloodFillSegment {
  int32_t y;
  int32_t xLeft;
  int32_t xRight;
  int32_t parentLeft;
  int32_t parentRight;
  int32_t direction;
};
static_assert(sizeof(FloodFillSegment) == 24, "six int32");

// Lowest clear / set bit of a mask; the caller passes a mask that has one.
inline int FirstZeroBit_64u(uint64_t mask) { return __builtin_ctzll(~mask); }
inline int FirstSetBit_64u(uint64_t mask) { return __builtin_ctzll(mask); }

// Work-buffer bytes (64-bit; the size queries refuse what does not fit an int32).
// Sizes beyond any int32 answer come back as INT64_MAX instead of overflowing.
inline int64_t FloodFillBufferBytes(int64_t w, int64_t h) {
  return w * h > (INT64_MAX - 32) / 6 ? INT64_MAX : 6 * w * h + 32;
}
inline int64_t FloodFillGradBufferBytes(int64_t w, int64_t h) {
  return w * h > INT64_MAX / 32 ? INT64_MAX : (w + 2) * (h + 2) + 16 * w * h + 64;
}

// The stack area of one call inside the caller's work buffer.
//   Value and fixed-range layout: records from the first 8-aligned byte; the last
//   ceil(W x H / 8) bytes of the reported size hold a bit per pixel that marks runs which
//   found the stack full (cleared only when the first such run occurs).
//   Floating-range layout: the (W + 2) x (H + 2) visited map at the buffer's first byte, the
//   records from the first 8-aligned byte after it; runs that find the stack full are kept
//   as the map value 2.
struct StackArea {
  FloodFillSegment* base = nullptr;
  int64_t capacity = 0;        // records that fit
  uint8_t* dropBits = nullptr;  // value / fixed-range layout only
  uint8_t* map = nullptr;       // floating-range layout only
};
// limit > 0 lowers the capacity (tests reach the full-stack paths on small images with it).
StackArea CarveValueStack(uint8_t* pBuffer, RymSize32 roi, int64_t limit = 0);
StackArea CarveGradStack(uint8_t* pBuffer, RymSize32 roi, int64_t limit = 0);

// What a fill reports: pixels set and their bounding box.
struct FillRegion {
  int64_t area = 0;
  int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Writes the record (any alignment): area, value[0..2] (missing channels 0), rect.
void WriteRegionRecord(RymConnectedCompRecord* out, const FillRegion& r, const double value[3]);

// Rows that a value fill may read only once they are prepared (the 8u32s labelling marks its
// destination rows on first use, while they are in cache): rows below `ready` are prepared,
// and Prepare(upTo) prepares rows ready..upTo. Fills never reach a row without asking. With
// `pending`, entry y counts the matching pixels of row y not yet filled (fills subtract what
// they fill), so a scan can pass over rows that have none left.
struct RowPrep {
  int64_t ready;
  void (*prepare)(RowPrep* self, int64_t upTo);
  int32_t* pending = nullptr;
  void Ensure(int64_t y) {
    if (y >= ready) prepare(this, y);
  }
};

// One fill call once its arguments have been checked. newVal, minDelta, maxDelta point to C
// values each (deltas: fixed- and floating-range fills only).
template <typename T>
struct FillCall {
  T* image;
  int64_t step;  // bytes
  RymSize32 roi;
  RymPoint32 seed;
  const T* newVal;
  const T* minDelta;
  const T* maxDelta;
  StackArea stack;
  RowPrep* prep = nullptr;  // value fills only; null: every row is ready
};

// ---- Engines (arguments already checked) ----
// Value fill: false (nothing written) when the seed pixel already holds the new value.
template <typename T, int C, bool k8>
bool RunValueFill(const FillCall<T>& call, FillRegion* region);
// Fixed-range fill: rymErrBadArgument (nothing written) when the new value lies inside the
// range in every channel, else rymOk.
template <typename T, int C, bool k8>
RymResult RunRangeFill(const FillCall<T>& call, FillRegion* region);
// Floating-range fill: always fills.
template <typename T, int C, bool k8>
void RunGradFill(const FillCall<T>& call, FillRegion* region);

// Forms: X(tag, T, C). Value fills have all of them, the range fills all but 32s.
#define RYM_FLOODFILL_VALUE_FORMS(X) \
  X(8u, uint8_t, 1) X(16u, uint16_t, 1) X(32s, int32_t, 1) X(32f, float, 1) \
  X(8u, uint8_t, 3) X(16u, uint16_t, 3) X(32f, float, 3)
#define RYM_FLOODFILL_RANGE_FORMS(X) \
  X(8u, uint8_t, 1) X(16u, uint16_t, 1) X(32f, float, 1) \
  X(8u, uint8_t, 3) X(16u, uint16_t, 3) X(32f, float, 3)

// The seed-run routine of the one-channel 32f value fills: from the seed column in *left and
// *right, moves each outwards (left first) while the next pixel equals seedVal, writing
// newVal into it, and stores the final columns. The seed pixel is the caller's.
void ExtendSeedRun_32f_C1(float* row, float seedVal, float newVal, int32_t lastCol, int32_t* left,
                          int32_t* right);

}  // namespace rym
