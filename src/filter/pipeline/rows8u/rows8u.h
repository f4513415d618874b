// Row pass of the separable pipeline for 8u sources with 16s results: per-type drivers,
// per-size drivers, row stages, the 8u edge-buffer builders and the interior kernels.
//
// Output x of a row (one channel; three channels filter each channel on its own) is
// round(clamp(S(x) * s)) with S(x) = sum_j tap_j * e(x - anchor + j), e the row extended by
// the border rule, s = 1/divisor in single precision, round to nearest even, clamp to the
// int16 range. The stages differ only in how S is formed, each in one fixed order so that
// every target gives the same bits: exact integer sums, or for the wide three-channel stages
// pre-scaled taps summed with fused steps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filter/pipeline/rows/row_edges.h"
#include "rymcv.h"

namespace rym {

// ---- Per-type drivers (srcStep in bytes). Called directly by the Gaussian filter. -------
// The caller guarantees what the exported row pass checks; RowPipe_8u16s_C1R refuses a
// zero divisor itself with rymErrBadArgument.
RymResult RowPipe_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t** ppDst, RymSize32 roiSize,
                            const int16_t* pKernel, int kernelSize, int anchor, int borderType,
                            uint8_t borderValue, int divisor, uint8_t* pBuffer);
RymResult RowPipe_8u16s_C3R(const uint8_t* pSrc, int srcStep, int16_t** ppDst, RymSize32 roiSize,
                            const int16_t* pKernel, int kernelSize, int anchor, int borderType,
                            const uint8_t* pBorderValue, int divisor, uint8_t* pBuffer);

// Work-buffer sizes of the 8u16s row pass (64-bit; the exported queries refuse values that
// do not fit int32).
int64_t RowPipeBufferSize_8u16s_C1R(int kernelSize);
int64_t RowPipeBufferSize_8u16s_C3R(int kernelSize);

// ---- Per-size drivers (srcStep in bytes, which for 8u are elements; row_names.h) ---------
// One-channel rows of kRow8uWideFromC1 pixels and more take the wide stage (size 3 has one
// stage), three-channel rows wider than kRow8uNarrowUpToC3 pixels the wide one.
constexpr int kRow8uWideFromC1 = 256;
constexpr int kRow8uNarrowUpToC3 = 512;

// The stages of the 8u16s row pass (one-channel, then three-channel; the wide form, then the
// narrow one). Every per-type and per-size driver classifies its call once into one of them,
// and every named stage is a thin wrapper (row_names.h) over RunRow8uStage.
enum class Row8uStageId : int32_t {
  kK3C1, kK5C1, kK5C1Narrow, kKNC1, kKNC1Narrow,
  kK3C3, kK3C3Narrow, kK5C3, kK5C3Narrow, kKNC3, kKNC3Narrow,
};
Row8uStageId PickRow8uStage(int kernelSize, int width, int C);
// pValues: the C border values; the fixed-size stages take kernelSize 3 or 5.
RymResult RunRow8uStage(Row8uStageId id, const uint8_t* pSrc, int srcStep, int16_t** ppDst,
                        uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                        int kernelSize, int anchor, int borderType, const uint8_t* pValues,
                        int divisor);

// ---- Row stages (RowStageK3_8u16s_C1R .. RowStageKN_8u16s_C3R_Narrow, row_names.h) ------
// The narrow stages return rymErrNullPointer at the first null ppDst[y] (earlier rows are
// written); the wide stages rely on the caller's check of every row pointer. The wide
// one-channel stages of sizes 5 and N take as pKernel the per-type driver's integer tap
// block (block j: tap j sixteen times, then the groups of four taps) and as pBuffer the
// edge-buffer area behind it.

// ---- Edge-buffer builders ----------------------------------------------------------------
// For w >= k: e(-a) .. e(k-2), then e(w-k+1) .. e(w+r-1), returning R = a + k - 1; for
// w < k the whole bordered row e(-a) .. e(w+r-1), returning R = a (three-channel builders
// count R in bytes). Only bytes the side flags allow are read beyond the row.
// They are BuildRowEdges of row_edges.h, declared with the other builders there.

// ---- Interior kernels (one dispatch per row) ---------------------------------------------
// Exact integer sums: out[m] from pixels m .. m + k - 1 (three channels: per channel).
// The narrow one-channel kernels read their taps from the stage's tap block.
void RowKernelScaledK5_8u16s_C1(const uint8_t* pSrcRow, int16_t* pDst, const uint8_t* pTapBlock,
                                int64_t count);
void RowKernelScaledKN_8u16s_C1(const uint8_t* pSrcRow, int16_t* pDst, const uint8_t* pTapArea,
                                int64_t count, int64_t n);
void RowKernelScaledK3_8u16s_C3(const uint8_t* pSrcRow, int16_t* pDst, const uint8_t* pTapBlock,
                                int64_t count);
void RowKernelScaledK5_8u16s_C3(const uint8_t* pSrcRow, int16_t* pDst, const uint8_t* pTapBlock,
                                int64_t count);

}  // namespace rym
