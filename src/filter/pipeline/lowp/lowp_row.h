// Low-precision 16s row pass: tap sums formed modulo 2^16, the divisor applied as the Q14
// reciprocal r = 16384 / divisor (truncated toward zero) and a floor shift by 14.
//
// Two forms turn a sum S into an output. The stages' edge outputs take bits 14 .. 29 of
// S * r formed modulo 2^32 (nothing saturates); the interior kernels cut S to 16 bits
// (S16), form S16 * r exactly, shift and saturate. They agree for S in the int16 range
// (except S = -32768 with divisor -1); elsewhere the edges and the interior of a row may
// differ, by design.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// Edge form: bits 14 .. 29 of (S mod 2^32) * r.
inline int16_t LowpEdgeForm(uint32_t sumMod32, int16_t r) {
  const uint32_t p = sumMod32 * uint32_t(int32_t(r));
  return int16_t(uint16_t(p >> 14));
}
// Vector form: S16 * r >> 14, saturated.
inline int16_t LowpVectorForm(int16_t s16, int16_t r) {
  const int32_t p = (int32_t(s16) * int32_t(r)) >> 14;
  return int16_t(p > 32767 ? 32767 : p < -32768 ? -32768 : p);
}

int64_t LowpRowBufferSize_C1R(int kernelSize);
int64_t LowpRowBufferSize_C3R(int kernelSize);

// ---- Stages: every per-type driver (srcStep in bytes), per-size driver (srcStep in
// elements) and named stage is a thin wrapper (row_names.h) over RunLowpRowStage with the
// stage its kernel size and channels pick (one channel, then three). kK5C1Fused is the
// per-size five-tap one-channel stage: it takes the fused pass below where the call allows
// it (symmetric taps, anchor 2, replicate, divisor 16, width above 10), else kK5C1. The
// general one-channel stage keeps the two reciprocal vectors in front of its taps.
enum class LowpStageId : int32_t { kK3C1, kK5C1, kK5C1Fused, kKNC1, kK3C3, kK5C3, kKNC3 };
LowpStageId PickLowpStage(int kernelSize, int width, int C);
// rymOk, or rymErrNullPointer at the first null ppDst[y]; pValues: the C border values.
RymResult RunLowpRowStage(LowpStageId id, const int16_t* pSrc, int srcStep, int16_t** ppDst,
                          uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                          int kernelSize, int anchor, int borderType, const int16_t* pValues,
                          int divisor);

// ---- Fused five-tap pass: symmetric taps, anchor 2, replicate border, divisor 16 ----------
// count = width - 2 (width >= 11), srcGap in bytes, pTaps: k0 .. k4, then from value 8 eight
// copies each of k0, k1, k2. The first 8 floor(count / 8) outputs of a row are S16 >> 4;
// the rest are bits 4 .. 19 of the exact sum. Returns 1 at a null row pointer, else 0.
int64_t RowFilterK5SymReplicate_Low_16s_C1R(const int16_t* pSrc, int16_t** ppDst, int64_t count,
                                            int64_t height, int64_t srcGap,
                                            const int16_t* pTaps, int64_t streaming);
// Its second name, RowKernelSym5Div16_Low_16s, is declared in row_names.h.

}  // namespace rym
