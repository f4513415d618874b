// FAST-N corners: the spec record, the circle tables, the detector's engine and the routines
// of its 16-point path. Entry points check; nothing here checks arguments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

constexpr uint32_t kFastNTag = 0x4B617390u;
constexpr uint32_t kFastNModeBits = 0x27u;

// The record at block + block[0], read and written with memcpy (RymFastNSpec's layout).
using FastNRecord = RymFastNSpec;
static_assert(sizeof(FastNRecord) == 56, "the record's fixed fields take 56 bytes");
constexpr size_t kFastNSinOffset = 56;  // sinTable, then cosTable, then binScale

// One circle: P points (dx, dy), point 0 below the centre, clockwise on screen.
struct FastNCircle {
  int32_t radius;
  int32_t points;
  const int32_t (*offsets)[2];
};
// The 16-point circle (radius 3), which the vector path reads too.
inline constexpr int32_t kFastNCircle16[16][2] = {{0, 3},   {-1, 3},  {-2, 2}, {-3, 1}, {-3, 0}, {-3, -1},
                                                  {-2, -2}, {-1, -3}, {0, -3}, {1, -3}, {2, -2}, {3, -1},
                                                  {3, 0},   {3, 1},   {2, 2},  {1, 3}};
// The circle of a radius, null for radii without one.
const FastNCircle* FindFastNCircle(int32_t radius);

// Spec block bytes for a circle of P points.
inline int32_t FastNSpecBytes(int32_t points) { return 8 * points + 68; }
// Work-buffer bytes of the detector for a region roi.width wide, or over the limit: the one
// rule by which the buffer query and the detector decide "too large".
inline CheckedSize FastNBufferBytes(RymSize32 roi) { return (CheckedSize(roi.width) * 3 + 6) * 2 + 624; }

// Mode, bins, radius and arc-length checks shared by the size query, Init, the detector and
// the list (each takes the steps it documents).
RymResult CheckFastNMode(uint32_t mode, int32_t orientationBins);
RymResult CheckFastNCircle(int32_t radius, int32_t arcLength);

// Reads the record of a block: byte 0 must be 1 to 8 and the tag must match, else
// rymErrBadSpec.
RymResult ReadFastNRecord(const uint8_t* block, FastNRecord* rec);

// One detection, after the argument checks. The region is already cut to the image.
struct FastNCall {
  const uint8_t* src;  // pixel (0, 0) of the W x H image
  int64_t srcStep;
  uint8_t* corner;  // first pixel of the cut region
  int64_t cornerStep;
  uint8_t* score;  // null without rymFastNScore
  int64_t scoreStep;
  int32_t x0, y0, w, h;  // the cut region in image coordinates
  int32_t width, height;  // W, H
  const FastNCircle* circle;
  int32_t arc;
  int32_t threshold;
  int32_t bins;  // 0 without rymFastNOrientation
  bool suppress;
  uint8_t* buffer;
};
// Clears the outputs, runs the test over the region and returns the number of corners
// written.
int32_t RunFastN(const FastNCall& call);

// Orientation bin of an angle already turned to [0, 2 pi], for `bins` bins; a
// bin equal to the bin count (angles at 2 pi) folds to 0.
int32_t FastNBin(float angle, float binScale, int32_t bins);
inline float FastNBinScale(int32_t bins) { return float(bins) * 0.15915494f; }

// The 16-point path's orientation: eight corners at once (n of them used), each bin ORed into
// its corner byte.
void FastNOrientBatch_8u(const uint8_t* const centres[8], int64_t srcStep, uint8_t* const bytes[8], int n,
                         float binScale, int32_t bins);
// Eight arctangents of y/x in [-pi, pi] by the 16-point path's polynomial.
void Atan2Lanes8_32f(const float y[8], const float x[8], float out[8]);
void Atan2Special_32f(const float* y, const float* x, float* out);

}  // namespace rym
