// The column drivers that do work of their own (column_drivers.cc), and what every column
// driver takes from its caller and returns: the exported column passes run the drivers behind
// their checks, and other filters call them directly with their own weights.
//
// Every driver takes the element count W (3 x width for three-channel images) in
// size.width and the destination step in elements (bytes for 8-bit destinations). The
// caller guarantees what the exported functions check: W and height at least 1,
// height + kernelSize - 1 non-null rows of at least W readable elements, a destination of
// height rows of W elements, a nonzero divisor, and a work buffer of the size the matching
// rymiFilterColumnPipelineGetBufferSize_* function reports. They return 0.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// The drivers, by form (the thin ones declared in column_names.h, the two below here):
// - 16s to 8s and to 8u (step in bytes): ColumnPipeK3/K5/KN_16s8s_C1R, ColumnPipeK3/K5/KN_
//   16s8u_C1R; kernel size 3 to 8u picks its kernel by W (at most 256 elements, or wider).
//   ColumnPipeK5Bounded_16s8u_C1R: the same over sources the caller knows to lie within
//   -inputBound .. inputBound (such as outputs of a row pass it ran itself): same results,
//   faster for some kernels. ColumnPipeK3Bounded_16s8u_C1R: the same for size 3 (declared
//   below).
// - 16s to 16s (step in elements; the buffer is not used): ColumnPipeK3/K5/KN_16s_C1R.
// - 16u to 16u (step in elements): ColumnPipeK3/K5/KN_16u_C1R write the taps as f32 blocks
//   of eight copies at pBuffer rounded up to 16; pBuffer holds at least 15 + 32 x kernelSize
//   bytes, plus 8 x roundup4(W) for size 3.
// - 32f to 32f (step in elements): ColumnPipeK3/K5/KN_32f_C1R; pTaps is a tap block:
//   kernelSize blocks of eight equal f32, any alignment.
// - Low-precision 16s (step in elements): ColumnPipeK3/K5/KN_Low_16s_C1R. Sums wrap modulo
//   2^16; the divisor enters as M = 16384 / divisor (truncated), the result is v for divisor
//   1, else (v x M) >> 14 saturated to 16s. The size-5 driver picks the slot, streaming or
//   aligned kernel of a symmetric divisor-16 call; its pBuffer is what
//   rymiFilterColumnPipelineGetBufferSize_Low_16s_* reports.
int32_t ColumnPipeK3Bounded_16s8u_C1R(const int16_t* const* ppSrc, uint8_t* pDst,
                                      int32_t dstStep, RymSize32 size, const int16_t* pKernel,
                                      int32_t divisor, int32_t inputBound);
int32_t ColumnPipeK5_Low_16s_C1R(const int16_t* const* ppSrc, int16_t* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t divisor,
                                 uint8_t* pBuffer);

}  // namespace rym
