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

#include "filter/pipeline/row_names.h"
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

// ---- Drivers: the per-type drivers (srcStep in bytes) and the per-size drivers (srcStep in
// elements) that only route a call are declared in row_names.h; the five-tap one-channel
// driver takes the fused pass below for symmetric taps, anchor 2, replicate, divisor 16.
RymResult RowPipeK5_Low_16s_C1R(const int16_t* pSrc, int srcStep, int16_t** ppDst,
                                uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                                int anchor, int borderType, int16_t borderValue, int divisor);

// ---- Row stages: rymOk, or rymErrNullPointer at the first null ppDst[y] ------------------
// Every named stage is a thin wrapper (row_names.h) over RunLowpRowStage: C channels, the
// general-size stage or a fixed-size one (the general one-channel table keeps the two
// reciprocal vectors in front of the taps), pValues the C border values.
RymResult RunLowpRowStage(int C, bool general, const int16_t* pSrc, int srcStep, int16_t** ppDst,
                          uint8_t* pBuffer, RymSize32 roiSize, const int16_t* pKernel,
                          int kernelSize, int anchor, int borderType, const int16_t* pValues,
                          int divisor);

// ---- Interior kernels (vector form for every output) ---------------------------------------
// table: tap t as eight int16 at table + 8t, then r as eight int16; the general one-channel
// kernel finds {r, 0, ..} and {0, r, ..} in the 32 bytes before table. n: outputs (pixels).
// The fixed-size kernels, one signature; the general ones take K.
#define RYM_LOWP_FIXED_KERNELS(X)                                                                \
  X(RowKernelK3_Low_16s_C1R) X(RowKernelK3Sym_Low_16s_C1R) X(RowKernelK3Unscaled_Low_16s_C1R)    \
  X(RowKernelK3SymUnscaled_Low_16s_C1R) X(RowKernelK5_Low_16s_C1R) X(RowKernelK3_Low_16s_C3R)    \
  X(RowKernelK5_Low_16s_C3R)
#define RYM_LOWP_FIXED_KERNEL(NAME) \
  void NAME(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n);
RYM_LOWP_FIXED_KERNELS(RYM_LOWP_FIXED_KERNEL)
#undef RYM_LOWP_FIXED_KERNEL
void RowKernelKN_Low_16s_C1R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n,
                             int64_t K);
void RowKernelKN_Low_16s_C3R(const int16_t* src, int16_t* dst, const int16_t* table, int64_t n,
                             int64_t K);

// ---- Fused five-tap pass: symmetric taps, anchor 2, replicate border, divisor 16 ----------
// count = width - 2 (width >= 11), srcGap in bytes, pTaps: k0 .. k4, then from value 8 eight
// copies each of k0, k1, k2. The first 8 floor(count / 8) outputs of a row are S16 >> 4;
// the rest are bits 4 .. 19 of the exact sum. Returns 1 at a null row pointer, else 0.
int64_t RowFilterK5SymReplicate_Low_16s_C1R(const int16_t* pSrc, int16_t** ppDst, int64_t count,
                                            int64_t height, int64_t srcGap,
                                            const int16_t* pTaps, int64_t streaming);
// Its second name, RowKernelSym5Div16_Low_16s, is declared in row_names.h.

// Dispatched interior loops (internal).
void LowpRowVector(const int16_t* src, int16_t* dst, int64_t nElems, const int16_t* taps,
                   int64_t tapStride, int64_t K, int C, int16_t r);
void LowpSym5Shift4(const int16_t* row, int16_t* dst, int64_t x0, int64_t x1, int16_t k0,
                    int16_t k1, int16_t k2);

}  // namespace rym
