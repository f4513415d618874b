// The dispatched kernels of the 32f box filter (box_dispatch.cc): the whole driver over a
// region whose neighbourhood is in memory, and the row sums of the filter with border.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// The region's whole neighbourhood in memory; pBuffer 64-byte aligned, holding the ring.
void BoxFilterDriver_32f_C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, RymSize32 roiSize,
                             RymSize32 maskSize, uint8_t* pBuffer);
// The same with the running vertical sum in pRunRow (width floats, apart from the ring and
// the images; null: in the destination), each row streamed to the destination.
void BoxFilterDriverStreamed_32f_C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                     RymSize32 roiSize, RymSize32 maskSize, uint8_t* pBuffer, float* pRunRow);
// pOut[x] = s * (sum of pSrcRow[x + k * tapStride], k < kw).
void BoxRowSum_32f(const float* pSrcRow, float* pOut, int32_t width, int32_t kw, int32_t tapStride,
                   const float* pScale);
// pOut[x] = (s * S - pRingRow[x]) + pPrevOut[x] (fused first step; kw = 3: (prev - ring) first),
// then pRingRow[x] = S * s.
void BoxRowSumUpdate_32f(const float* pSrcRow, float* pRingRow, const float* pPrevOut, float* pOut, int32_t width,
                         int32_t kw, int32_t tapStride, const float* pScale);

}  // namespace rym
