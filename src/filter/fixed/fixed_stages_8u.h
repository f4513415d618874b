// 8u-source stages of the fixed-kernel engine: row passes (8u rows into 16-bit ring rows),
// column passes (ring rows into 16s or 8u rows) and the fused 3x3 cross Sobel driver.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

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

void FixedColumnDiff3_16s(const int16_t* const* ringRows, int16_t* dst, int dstStep, RymSize32 roi, void* work,
                          int fitsInCache);
void FixedColumnDeriv5_16s(const int16_t* const* ringRows, int16_t* dst, int dstStep, RymSize32 roi, void* work,
                           int fitsInCache);
void FixedColumnSecond5_16s(const int16_t* const* ringRows, int16_t* dst, int dstStep, RymSize32 roi, void* work,
                            int fitsInCache);
void FixedColumnLaplace3_16s(const int16_t* const* ringRows, int16_t* dst, int dstStep, RymSize32 roi, void* work,
                             int fitsInCache);
void FixedColumnBinom5Add_16s(const int16_t* const* ringRows, int16_t* dst, int dstStep, RymSize32 roi, void* work,
                              int fitsInCache);
void FixedColumnMean3_16s8u(const int16_t* const* ringRows, uint8_t* dst, int dstStep, RymSize32 roi, void* work,
                            int fitsInCache);
void FixedColumnMean5_16s8u(const int16_t* const* ringRows, uint8_t* dst, int dstStep, RymSize32 roi, void* work,
                            int fitsInCache);

// ring[0] holds on entry D of the row above src; on return ring[0] and ring[1] hold D of source
// rows roi.height - 1 and roi.height, ring[2] the third row. Always returns 0.
int SobelCross3x3Driver_8u16s(const uint8_t* src, int srcStep, int16_t* dst, int dstStep, int16_t** ring,
                              uint8_t* rowBuf, int anchor, RymSize32 roi, int border, uint8_t borderValue,
                              int fitsInCache);

// Row slots 0 to 6; the column slots 7 + m of the 8u-to-16s and the 8u tables.
extern const FixedRowPass8uFn kFixedRowPasses8u[7];
extern const FixedColumnPass16sFn kFixedColumnPasses8u16s[5];
extern const FixedColumnPass8uFn kFixedColumnPasses8u[2];

}  // namespace rym
