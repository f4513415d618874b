// The dispatched patch kernels of the sub-pixel copies (subpix_dispatch.cc). Kernels check
// nothing: their callers have checked every argument and guarantee the memory they name.
#pragma once

#include <cstdint>

#include "flow/subpix/subpix.h"

namespace rym {

// ---- Plain patch kernels. Arguments: source at S[0][0], destination, block, source skip
// and destination skip (step minus the row's bytes), height, width, and the two steps in
// bytes; the row-at-a-time kernels take the first eight only.
void CopySubpixKernel_8u_C1R(const uint8_t* src, uint8_t* dst, const RymSubpixWeightsQ14* block,
                             int64_t srcSkip, int64_t dstSkip, int64_t height, int64_t width,
                             int64_t srcStep);
void CopySubpixKernel_8u16u_C1R_Sfs(const uint8_t* src, uint16_t* dst, const RymSubpixWeightsQ14* block,
                                    int64_t srcSkip, int64_t dstSkip, int64_t height, int64_t width,
                                    int64_t srcStep);
void CopySubpixKernel_8u32f_C1R(const uint8_t* src, float* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                                int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep,
                                int64_t dstStep);
void CopySubpixKernelNarrow_8u32f_C1R(const uint8_t* src, float* dst, RymSubpixWeights32f* block,
                                      int64_t srcSkip, int64_t dstSkip, int64_t height, int64_t width,
                                      int64_t srcStep, int64_t dstStep);
void CopySubpixKernel_16u32f_C1R(const uint16_t* src, float* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                                 int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep,
                                 int64_t dstStep);
void CopySubpixKernelNarrow_16u32f_C1R(const uint16_t* src, float* dst, RymSubpixWeights32f* block,
                                       int64_t srcSkip, int64_t dstSkip, int64_t height, int64_t width,
                                       int64_t srcStep, int64_t dstStep);
void CopySubpixKernel_16u_C1R(const uint16_t* src, uint16_t* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                              int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep,
                              int64_t dstStep);
void CopySubpixKernel_32f_C1R(const float* src, float* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                              int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep);
void CopySubpixKernelSmall_32f_C1R(const float* src, float* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                                   int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep,
                                   int64_t dstStep);

// ---- Clipped band kernels: destination rows minY..maxY, each a left run (vertical
// interpolation of the first source column), the bilinear run minX..maxX and a right run
// (vertical interpolation of source column n = maxX - minX + 1). The source pointer is at
// column c0, row r0 (see intersect_entry.cc).
// Form A: steps in elements (bytes for 8u), lastRow = rows - 1.
void CopySubpixIntersectKernel_32f_C1R(const float* src, float* dst, const RymIntersectWeights32f* w,
                                       int32_t srcStep, int32_t dstStep, int32_t lastRow, int32_t dstWidth,
                                       int32_t minX, int32_t maxX);
void CopySubpixIntersectKernelWide_8u32f_C1R(const uint8_t* src, float* dst, const RymIntersectWeights32f* w,
                                             int32_t srcStep, int32_t dstStep, int32_t lastRow,
                                             int32_t dstWidth, int32_t minX, int32_t maxX);
void CopySubpixIntersectKernelWide_8u_C1R(const uint8_t* src, uint8_t* dst, const RymIntersectWeightsQ14* w,
                                          int32_t srcStep, int32_t dstStep, int32_t lastRow, int32_t dstWidth,
                                          int32_t minX, int32_t maxX);
// Form B: skips and steps in bytes.
void CopySubpixIntersectKernelNarrow_8u32f_C1R(const uint8_t* src, float* dst, const RymIntersectWeights32f* w,
                                               int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                               int64_t srcStep, int64_t dstStep, int64_t minX, int64_t maxX);
void CopySubpixIntersectKernel_16u32f_C1R(const uint16_t* src, float* dst, const RymIntersectWeights32f* w,
                                          int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                          int64_t srcStep, int64_t dstStep, int64_t minX, int64_t maxX);
void CopySubpixIntersectKernel_16u_C1R(const uint16_t* src, uint16_t* dst, const RymIntersectWeights32f* w,
                                       int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                       int64_t srcStep, int64_t dstStep, int64_t minX, int64_t maxX);
// Form C: as B without the destination step (the row advance is dstWidth plus the skip).
void CopySubpixIntersectKernelNarrow_8u_C1R(const uint8_t* src, uint8_t* dst, const RymIntersectWeightsQ14* w,
                                            int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                            int64_t srcStep, int64_t minX, int64_t maxX);
void CopySubpixIntersectKernel_8u16u_C1R_Sfs(const uint8_t* src, uint16_t* dst, const RymIntersectWeightsQ14* w,
                                             int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                             int64_t srcStep, int64_t minX, int64_t maxX);

}  // namespace rym
