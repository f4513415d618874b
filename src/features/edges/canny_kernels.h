// The dispatched row routines of Canny (canny_dispatch.cc) and the records they take: the
// magnitude and suppression rows, the hysteresis on the map and on bit planes, and the vector
// groups of Canny with border. Nothing here checks arguments.
#pragma once

#include <cstdint>

namespace rym {

// A threshold as the integer magnitudes of the 16s detectors compare with it: m > t exactly
// when m > Trunc (t not negative; thresholds at or above 2^32 clamp to a value no magnitude
// reaches, so the comparison stays the exact one).
struct IntThreshold {
  int64_t trunc;
};

// ---- Magnitude and suppression rows ----
// Magnitude rows write entries 0 .. n-1 of `mag` (a slot entered at its pixel 0).
// Columns 0 .. lastStart+7 (groups of 8 from 0 while the start <= lastStart): the L1 sum
// saturating at 65535.
void CannyMagnitudeRow_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                              int64_t lastStart);
// The same columns; norm 2 the saturating L1 sum, any other the exact sum of squares with
// -32768 raised to -32767.
void CannyMagnitudeRowNorm_16s32s(const int16_t* dx, const int16_t* dy, int32_t* mag, IntThreshold low,
                                  int64_t lastStart, int32_t norm);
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

// ---- Hysteresis on the map ----
// The trace of one final row (canny.h: the map, the stack and its scratch), walking from the
// row's seeds; 32- or 64-bit stack entries.
void CannyTraceRow32(uint8_t* map, int64_t width, int64_t row, uint32_t* stack, uint64_t* bits);
void CannyTraceRow64(uint8_t* map, int64_t width, int64_t row, int64_t* stack, uint64_t* bits);
void CannyTraceRow(uint8_t* map, int64_t width, int64_t row, uint32_t* stack, uint64_t* bits);
void CannyTraceRow(uint8_t* map, int64_t width, int64_t row, int64_t* stack, uint64_t* bits);
// Destination rows from the map: 255 at edges, 0 elsewhere.
void CannyWriteEdges(const uint8_t* map, int64_t width, int64_t height, uint8_t* dst, int64_t dstStep);

// ---- Hysteresis on bit planes (canny.h: the order of the passes) ----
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

// ---- Canny with border ----
// Vector groups of the rows of Canny with border (canny_border_rows.h; the kernels check nothing): a 3x3 or 5x5 gradient row whose
// window rows are readable, columns x0 .. x1-1 where they fill a group (side and middle the
// smoothing taps; the fused 67.5-degree bound or the product one), and a suppression row from column 0;
// each returns the first column it did not do.
int64_t CannyGradRow3x3Groups(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, int32_t side, int32_t middle,
                              int32_t norm, bool fusedBound, float low, float* mag, uint8_t* codes, int64_t x0,
                              int64_t x1);
// The same for a 5x5 Sobel row of window rows rows[0] .. rows[4] (L1 or L2).
int64_t CannyGradRow5x5Groups(const uint8_t* const* rows, int32_t norm, bool fusedBound, float low, float* mag,
                              uint8_t* codes, int64_t x0, int64_t x1);
int64_t CannyNonMaxGroups_32f8u(const float* above, const float* cur, const float* below, uint8_t* codes,
                                int64_t width, int32_t* stack, int64_t* count, int64_t capacity, bool* missed,
                                float highThreshold, int32_t stackedRow);

}  // namespace rym
