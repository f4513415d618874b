// The 16s, 16u and 32f row stages that the drivers of row_names.h route to, and the row
// kernels and checks they share.
//
// A caller of a driver or stage guarantees what the exported row pass checks: non-null pointers,
// width, height and kernel size of at least 1, 0 <= anchor < kernelSize, a non-null
// ppDst[y] for every row, a source step (bytes) covering the row, a divisor that is not 0
// (at least 1 for 16u), an accepted border code, and a work buffer of at least the size
// that the form's buffer-size query reports (32f drivers: the tap block of kernelSize
// 32-byte blocks of eight equal floats, and a work area of 3 (K - 1) C floats plus 31).
#pragma once

#include <cstdint>

#include "common/align.h"
#include "rymcv.h"

namespace rym {

// The per-type drivers (srcStep in bytes: RowPipe_16s_C1R .. RowPipe_32f_C3R), the per-size
// drivers (srcStep in elements) and the named 16s and 16u stages are thin wrappers over these
// stages, declared in row_names.h.

// ---- The 16s, 16u and 32f stage tables (one channel, then three; the wide form, then the
// narrow one). Every per-type and per-size driver classifies its call once into one of
// them, and every named stage runs its own: the table row plans the call's taps and zones,
// the row engine follows the plan. One-channel 16s rows with five taps and three-channel
// 16u rows with three taps take the narrow form below kRow16WideFrom pixels; the narrow
// five-tap 16s stage stops at the first null ppDst[y] with rymErrNullPointer.
constexpr int kRow16WideFrom = 256;
enum class Row16sStageId : int32_t { kK3C1, kK5C1, kK5C1Narrow, kKNC1, kK3C3, kK5C3, kKNC3 };
enum class Row16uStageId : int32_t { kK3C1, kK5C1, kKNC1, kK3C3, kK3C3Narrow, kK5C3, kKNC3 };
enum class Row32fStageId : int32_t { kK3C1, kK5C1, kKNC1, kK3C3, kK5C3, kKNC3 };
Row16sStageId PickRow16sStage(int kernelSize, int width, int C);
Row16uStageId PickRow16uStage(int kernelSize, int width, int C);
Row32fStageId PickRow32fStage(int kernelSize, int width, int C);
// srcStep in elements; pValues: the C border values. 16s stages take the integer taps; 16u
// stages the float tap block (tap j as 4 equal floats for one channel and the narrow
// three-channel stage, 8 for the other three-channel stages), RowPipe16u the integer taps,
// of which it writes that block first.
// Id: Row16sStageId with T int16_t and Taps int16_t, Row16uStageId with T uint16_t and Taps
// float, or Row32fStageId with T and Taps float (the taps as 32-byte blocks of eight equal
// floats, pBuffer the work area, no divisor).
template <typename T, typename Id, typename Taps>
RymResult RunRowStage(Id id, const T* pSrc, int srcStep, T* const* ppDst, void* pBuffer,
                        RymSize32 roiSize, const Taps* pTaps, int kernelSize, int anchor,
                        int borderType, const T* pValues, int divisor);
RymResult RowPipe16u(Row16uStageId id, const uint16_t* pSrc, int srcStep, uint16_t* const* ppDst,
                     uint8_t* pBuffer, RymSize32 roiSize, const uint16_t* pKernel, int kernelSize,
                     int anchor, int borderType, const uint16_t* pValues, int divisor);

// Tap j of pKernel as `copies` equal floats, block after block, where the 16u stages of
// kernel size K and C channels find their taps in pBuffer. Returns the block.
const float* FloatTapBlock16u(uint8_t* pBuffer, const uint16_t* pKernel, int K, int C,
                              int copies);

// ---- interior kernels: count outputs straight from a source row, output m from
// pSrcRow[m .. m + K - 1]; nothing for a count of 0 or less ----
// 32f: 16-output blocks while more than 16 remain (taps in fused groups of five), 8-output
// blocks while more than 8 remain (groups of six), then single outputs (groups of three).
void RowInteriorKN_32f_C1R(const float* pSrcRow, float* pDstRow, int count, const float* pTaps,
                           int kernelSize);
// 16u: blocks of eight while more than eight remain (fused groups of six), then the plain
// fused chain; pTaps holds tap j as four equal floats.
void RowInteriorKN_16u_C1R(const uint16_t* pSrcRow, uint16_t* pDstRow, int count,
                           const float* pTaps, int kernelSize, int divisor);
// The 16s five-tap kernels of narrow rows (RowKernelK5Int_16s, RowKernelK5Float_16s,
// RowKernelK5FloatSym_16s: row_names.h, second names of those in rows8u_k5_16s.h) read
// pTapBlock as the kernel-size-5 driver lays it out.

// 1 when any of the first `count` row pointers is not a multiple of 32 (stopping at the
// first such pointer), 0 otherwise; a count below 1 gives 0. Column kernels use aligned
// loads only when this is 0.
template <typename T>
inline int AnyRowMisaligned(T* const* rows, int count) {
  for (int i = 0; i < count; ++i)
    if (!IsAligned(rows[i], 32)) return 1;
  return 0;
}

}  // namespace rym
