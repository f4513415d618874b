// Row routines of the chamfer transforms with 32f and 8u results, dispatched per target.
// Positions and groups follow column indices only; none of them checks its arguments.
#pragma once

#include <cstdint>

#include "distance/chamfer/chamfer_tables.h"

namespace rym {

// 32f forward, 3x3: from source pixel (0, 1) and destination pixel (0, 1); completes row 0
// (pixel (0, 0) set) and rows 1..rows; count = W - 1 >= 1. Groups of four from column 4
// while the group ends before column W - 1.
void ChamferForward3x3_8u32f(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                             int64_t srcStep, int64_t dstStep, int64_t count, int64_t rows);
// The same for side = diagonal.
void ChamferForward3x3Equal_8u32f(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                                  int64_t srcStep, int64_t dstStep, int64_t count, int64_t rows);
// Side steps only, rows 1..rows (rows >= 1, row 0 complete); groups up to column W - 1.
void ChamferForward3x3City_8u32f(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                                 int64_t srcStep, int64_t dstStep, int64_t count, int64_t rows);
// 32f backward, 3x3: rows H-2..0 from destination pixel (0, 0); stride in elements; W >= 2.
void ChamferBackward3x3_32f(float* dst, const RymChamferBackwardWeights3x3* w, int32_t stride,
                            int32_t width, int32_t height);
// 32f forward, regular 5x5: rows 2..H-1 (rows = H - 2 >= 1) from source pixel (0, 2) and
// destination pixel (0, 0); count = W - 4 >= 1; groups from column 4 ending before W - 2.
void ChamferForward5x5_8u32f(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                             int64_t srcStep, int64_t dstStep, int64_t count, int64_t rows);
// 32f backward, regular 5x5: rows H-3..0; W >= 5.
void ChamferBackward5x5_32f(float* dst, const RymChamferBackwardWeights5x5* w, int32_t stride,
                            int32_t width, int32_t height);
// 32f forward, irregular 5x5: pixels 2..W-3 of row y (2 <= y <= H-2) from source pixel (2, y)
// and destination pixel (0, y - 2); count = W - 4 >= 1.
void ChamferForwardRow5x5General_8u32f(const uint8_t* src, float* dst,
                                       const RymChamferGeneralWeights5x5* w, int64_t dstStep,
                                       int64_t count);
// 32f backward, irregular 5x5: rows y0 down to y0 - rows + 1, all columns, from destination
// pixel (W - 5, y0); count = W - 4 >= 1; rows y0 + 1 and y0 + 2 final, y0 - rows + 1 >= 1.
// May use slots 12-19 of the weights as scratch.
void ChamferBackward5x5General_32f(float* dst, RymChamferGeneralWeights5x5* w, int64_t dstStep,
                                   int64_t count, int64_t rows);

// 8u forward, 3x3: pixels 1..count of row y from source pixel (1, y) and destination pixel
// (0, y - 1); count a multiple of 8, 8 <= count <= W - 1; pixel (0, y) set. Groups of eight.
// The last pixel of the last group leaves out its upper-right neighbour, which may lie beyond
// the row; the caller computes that pixel again.
void ChamferForwardRow3x3_8u(const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t,
                             int64_t dstStep, int64_t count);
void ChamferForwardRow3x3City_8u(const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t,
                                 int64_t dstStep, int64_t count);
// 8u backward, 3x3: pixels x0 down to x0 - count + 1 of row y from destination pixel (x0, y);
// count a multiple of 16; x0 <= W - 2, x0 - count + 1 >= 1; pixel (x0 + 1, y) and row y + 1
// final. Blocks of sixteen.
void ChamferBackwardRow3x3_8u(uint8_t* dst, const RymChamferRowTable8u* t, int64_t dstStep,
                              int64_t count);
// 8u forward, regular 5x5: pixels from 2 of row y (y >= 2) in groups of eight while eight of
// the count remain; returns the count left. Source and destination pixel (2, y).
int64_t ChamferForwardRow5x5_8u(const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t,
                                int64_t dstStep, int64_t count);
// 8u forward, irregular 5x5: the same in steps of twelve.
int64_t ChamferForwardRow5x5General_8u(const uint8_t* src, uint8_t* dst,
                                       const RymChamferGeneralWeights8u* w, int64_t dstStep,
                                       int64_t count);

// 16u, either pass: columns 0..count-1 of a row take the minimum of value + weight over n
// neighbours in other rows (element offsets off), saturated at 65535; forward (src the
// source row) from 65535 with 0 at zero pixels, backward (src null) from the value itself.
void ChamferRowTerms16u(uint16_t* row, const uint8_t* src, const int64_t* off, const uint16_t* w,
                        int32_t n, int64_t count);

// Other names of these routines, by role.
#define RYM_CHAMFER_ROUTINE_ALIASES(X)                              \
  X(DistanceTransformFwd_3x3_8u32f, ChamferForward3x3_8u32f)         \
  X(DistanceTransformFwdEqual_3x3_8u32f, ChamferForward3x3Equal_8u32f) \
  X(DistanceTransformFwdL1_3x3_8u32f, ChamferForward3x3City_8u32f)   \
  X(DistanceTransformBwd_3x3_32f, ChamferBackward3x3_32f)            \
  X(DistanceTransformFwd_5x5_8u32f, ChamferForward5x5_8u32f)         \
  X(DistanceTransformBwd_5x5_32f, ChamferBackward5x5_32f)            \
  X(DistanceTransformFwdExt_5x5_8u32f, ChamferForwardRow5x5General_8u32f) \
  X(DistanceTransformBwdExt_5x5_32f, ChamferBackward5x5General_32f)  \
  X(DistanceTransformFwd_3x3_8u, ChamferForwardRow3x3_8u)            \
  X(DistanceTransformFwdL1_3x3_8u, ChamferForwardRow3x3City_8u)      \
  X(DistanceTransformBwd_3x3_8u, ChamferBackwardRow3x3_8u)           \
  X(DistanceTransformFwd_5x5_8u, ChamferForwardRow5x5_8u)            \
  X(DistanceTransformFwdExt_5x5_8u, ChamferForwardRow5x5General_8u)
#define RYM_CHAMFER_ALIAS(alias, routine) inline constexpr auto& alias = routine;
RYM_CHAMFER_ROUTINE_ALIASES(RYM_CHAMFER_ALIAS)
#undef RYM_CHAMFER_ALIAS

}  // namespace rym
