// The dispatched kernels of the fixed-kernel filters (one dispatch per call). Nothing here
// checks arguments: the stages and drivers that call them guarantee what they need.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// 32f (fixed_rows_32f_dispatch.cc): the 5-tap difference row (KindDiffNeg5) at columns
// x0 .. x1-1 of row s, and the column pass of mode 1 (dstStep in floats).
void DiffNeg5RowInterior_32f(const float* s, float* out, int64_t x0, int64_t x1);
void ColumnDiff5Rows_32f(const float* const* ppRows, float* pDst, int64_t dstStep, int64_t width, int64_t height);

// 32f Laplacian passes (laplacian32f_dispatch.cc): a 3x3 or 5x5 region pass through the ring
// of rows pRing.
void LaplacianPass3x3_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                              RymSize32 size, float* pRing);
void LaplacianPass5x5_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                              RymSize32 size, float* pRing);

// 8u sources (fixed_stages_8u_dispatch.cc): the vector forms behind the named stages (row
// slot 0 to 6, 16s column mode 0 to 4, 8u column mode 0 or 1). The 8u column modes take ring
// values from the box row sums (non-negative, every column sum below 65500).
void FixedRows8uLanes(int slot, const uint8_t* src, int16_t* const* dstRows, int srcStep, RymSize32 roi, int border,
                      uint8_t value);
void FixedColumns8u16sLanes(int mode, const int16_t* const* rows, int16_t* dst, int dstStep, RymSize32 roi);
void FixedColumns8uLanes(int mode, const int16_t* const* rows, uint8_t* dst, int dstStep, RymSize32 roi);

}  // namespace rym
