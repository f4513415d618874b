// 8u-source stages of the fixed-kernel engine: row passes (8u rows into 16-bit ring rows),
// column passes (ring rows into 16s or 8u rows) and the fused 3x3 cross Sobel driver.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// Row slots 0 to 5: slot, routine name, kind (slot 6 is the paired 3x3 Laplacian row).
#define RYM_FIXED_ROW8U_SLOTS(X)                                                                        \
  X(0, FixedRowDiff3_8u16s, KindDiffNeg3) X(1, FixedRowDeriv5_8u16s, KindDiffNeg5)                     \
  X(2, FixedRowSecond5_8u16s, KindSecond5) X(3, FixedRowBinom5_8u16s, KindSmooth5)                     \
  X(4, FixedRowBoxSum3_8u16s, KindBox3) X(5, FixedRowBoxSum5_8u16s, KindBox5)

// (first source row, ring-row entries, scratch, source step in bytes, anchor, {width, rows},
// border code, border value).
using FixedRowPass8uFn = void (*)(const uint8_t*, int16_t**, uint8_t*, int, int, RymSize32, int, uint8_t);
// (window of ring-row entries, first destination row, destination step in elements, {width,
// rows}, scratch, fitsInCache).
using FixedColumnPass16sFn = void (*)(const int16_t* const*, int16_t*, int, RymSize32, void*, int);
using FixedColumnPass8uFn = void (*)(const int16_t* const*, uint8_t*, int, RymSize32, void*, int);

#define RYM_FIXED_ROW8U_PASS_DECL(NAME) \
  void NAME(const uint8_t* src, int16_t** dstRows, uint8_t* rowBuf, int srcStep, int anchor, RymSize32 roi, \
            int border, uint8_t borderValue);
RYM_FIXED_ROW8U_PASS_DECL(FixedRowDiff3_8u16s)
RYM_FIXED_ROW8U_PASS_DECL(FixedRowDeriv5_8u16s)
RYM_FIXED_ROW8U_PASS_DECL(FixedRowSecond5_8u16s)
RYM_FIXED_ROW8U_PASS_DECL(FixedRowBinom5_8u16s)
RYM_FIXED_ROW8U_PASS_DECL(FixedRowBoxSum3_8u16s)
RYM_FIXED_ROW8U_PASS_DECL(FixedRowBoxSum5_8u16s)
// Double-length rows: the second half starts align8(width) elements after the first.
RYM_FIXED_ROW8U_PASS_DECL(FixedRowLaplace3_8u16s)
#undef RYM_FIXED_ROW8U_PASS_DECL

// Column passes: name, destination type, vector entry, mode.
#define RYM_FIXED_COLUMN8U_PASSES(X)                                                                        \
  X(FixedColumnDiff3_16s, int16_t, FixedColumns8u16sLanes, 0)                                             \
  X(FixedColumnDeriv5_16s, int16_t, FixedColumns8u16sLanes, 1)                                            \
  X(FixedColumnSecond5_16s, int16_t, FixedColumns8u16sLanes, 2)                                           \
  X(FixedColumnLaplace3_16s, int16_t, FixedColumns8u16sLanes, 3)                                          \
  X(FixedColumnBinom5Add_16s, int16_t, FixedColumns8u16sLanes, 4)                                         \
  X(FixedColumnMean3_16s8u, uint8_t, FixedColumns8uLanes, 0)                                              \
  X(FixedColumnMean5_16s8u, uint8_t, FixedColumns8uLanes, 1)
#define RYM_FIXED_COLUMN8U_PASS_DECL(NAME, DST, LANES, MODE) \
  void NAME(const int16_t* const* ringRows, DST* dst, int dstStep, RymSize32 roi, void* work, int fitsInCache);
RYM_FIXED_COLUMN8U_PASSES(RYM_FIXED_COLUMN8U_PASS_DECL)
#undef RYM_FIXED_COLUMN8U_PASS_DECL

// Output rows 0 .. roi.height - 1 from a ring of three row-pass rows: ring[0] holds on entry
// the pass of the row above src; each step filters the next source row with `row` (slot
// rowSlot) and forms one output row from the three with `column`. On return ring[0] and
// ring[1] hold the passes of source rows roi.height - 1 and roi.height, ring[2] the third.
template <typename Dst>
void RingOfThree8u(const uint8_t* src, int srcStep, Dst* dst, int dstStep, int16_t** ring, int rowSlot,
                   void (*column)(const int16_t* const*, Dst*, int, RymSize32, void*, int), RymSize32 roi,
                   int border, uint8_t value, int inCache);
extern template void RingOfThree8u<int16_t>(const uint8_t*, int, int16_t*, int, int16_t**, int,
                                            FixedColumnPass16sFn, RymSize32, int, uint8_t, int);
extern template void RingOfThree8u<uint8_t>(const uint8_t*, int, uint8_t*, int, int16_t**, int,
                                            FixedColumnPass8uFn, RymSize32, int, uint8_t, int);

// ring[0] holds on entry D of the row above src; on return ring[0] and ring[1] hold D of source
// rows roi.height - 1 and roi.height, ring[2] the third row. Always returns 0.
int SobelCross3x3Driver_8u16s(const uint8_t* src, int srcStep, int16_t* dst, int dstStep, int16_t** ring,
                              uint8_t* rowBuf, int anchor, RymSize32 roi, int border, uint8_t borderValue,
                              int fitsInCache);

// Row slots 0 to 6; the column slots 7 + m of the 8u-to-16s and the 8u tables.
extern const FixedRowPass8uFn kFixedRowPasses8u[7];
extern const FixedColumnPass16sFn kFixedColumnPasses8u16s[5];
extern const FixedColumnPass8uFn kFixedColumnPasses8u[2];
// The plain scalar forms of the same stages, slot for slot: the definition the vector forms
// are held to.
extern const FixedRowPass8uFn kFixedRowPasses8uScalar[7];
extern const FixedColumnPass16sFn kFixedColumnPasses8u16sScalar[5];
extern const FixedColumnPass8uFn kFixedColumnPasses8uScalar[2];

}  // namespace rym
