// Dispatched column kernels (one dispatch per call). Nothing here checks arguments: the
// callers guarantee what the column drivers guarantee.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// 32f: pTaps is a tap block (block i: tap i eight times).
int32_t ColumnFilterK3_32f(const float* const* ppSrc, float* pDst, int32_t step, RymSize32 size,
                           const float* pTaps);
int32_t ColumnFilterK5_32f(const float* const* ppSrc, float* pDst, int32_t step, RymSize32 size,
                           const float* pTaps);
int32_t ColumnFilterKN_32f(const float* const* ppSrc, float* pDst, int32_t step, RymSize32 size,
                           const float* pTaps, int32_t kernelSize);

// 16s to 16s (SUFFIX 16s) and low-precision 16s (SUFFIX Low_16s): sizes 3, 5 and any other.
#define RYM_COLUMN_16S_KERNELS_DECL(SUFFIX)                                                    \
  int32_t ColumnFilterK3_##SUFFIX(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,   \
                                  RymSize32 size, const int16_t* pKernel, int32_t divisor);   \
  int32_t ColumnFilterK5_##SUFFIX(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,   \
                                  RymSize32 size, const int16_t* pKernel, int32_t divisor);   \
  int32_t ColumnFilterKN_##SUFFIX(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,   \
                                  RymSize32 size, const int16_t* pKernel, int32_t kernelSize, \
                                  int32_t divisor);
RYM_COLUMN_16S_KERNELS_DECL(16s)

// 16u to 16u: pTaps is the f32 tap block.
int32_t ColumnFilterK3_16u(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t step,
                           RymSize32 size, const float* pTaps, int32_t divisor);
int32_t ColumnFilterK5_16u(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t step,
                           RymSize32 size, const float* pTaps, int32_t divisor);
int32_t ColumnFilterKN_16u(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t step,
                           RymSize32 size, const float* pTaps, int32_t kernelSize,
                           int32_t divisor);

// 16s to 8s and 8u (step in bytes).
#define RYM_COLUMN_8BIT_KERNEL_DECL(NAME, TOUT)                                            \
  int32_t NAME(const int16_t* const* ppSrc, TOUT* pDst, int32_t dstStep, RymSize32 size, \
               const int16_t* pKernel, int32_t divisor, uint8_t* pBuffer);
RYM_COLUMN_8BIT_KERNEL_DECL(ColumnFilterK3_16s8s, int8_t)
RYM_COLUMN_8BIT_KERNEL_DECL(ColumnFilterK3_16s8u, uint8_t)
RYM_COLUMN_8BIT_KERNEL_DECL(ColumnFilterK3_16s8u_Wide, uint8_t)
RYM_COLUMN_8BIT_KERNEL_DECL(ColumnFilterK5_16s8s, int8_t)
RYM_COLUMN_8BIT_KERNEL_DECL(ColumnFilterK5_16s8u, uint8_t)
#undef RYM_COLUMN_8BIT_KERNEL_DECL
// Size 5, sources with |S_i| <= inputBound.
int32_t ColumnFilterK5Bounded_16s8u(const int16_t* const* ppSrc, uint8_t* pDst, int32_t dstStep,
                                    RymSize32 size, const int16_t* pKernel, int32_t divisor,
                                    int32_t inputBound);
// Size 3, sources with |S_i| <= inputBound: true where its exact form took the call, else
// false, with nothing written (the caller runs the plain kernel; both give the same bits).
bool ColumnFilterK3Bounded_16s8u(const int16_t* const* ppSrc, uint8_t* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t divisor,
                                 int32_t inputBound);
int32_t ColumnFilterKN_16s8s(const int16_t* const* ppSrc, int8_t* pDst, int32_t dstStep,
                             RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                             int32_t divisor, uint8_t* pBuffer);
int32_t ColumnFilterKN_16s8u(const int16_t* const* ppSrc, uint8_t* pDst, int32_t dstStep,
                             RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                             int32_t divisor, uint8_t* pBuffer);

// Low-precision 16s.
RYM_COLUMN_16S_KERNELS_DECL(Low_16s)
#undef RYM_COLUMN_16S_KERNELS_DECL
// Symmetric five taps (t0 = t4, t1 = t3), divisor 16. The _Aligned and _AlignedStream forms
// want every source row 16-byte aligned, the _Stream forms 16-byte aligned destination
// rows; every form gives the same elements. pBuffer is not read.
#define RYM_COLUMN_SYM5_DECL(NAME)                                                          \
  void NAME(const int16_t* const* ppSrc, int16_t* pDst, int32_t step, int32_t width,        \
            int32_t height, const int16_t* pKernel, uint8_t* pBuffer);
RYM_COLUMN_SYM5_DECL(ColumnFilterSym5Div16_Low_16s_AlignedStream)
RYM_COLUMN_SYM5_DECL(ColumnFilterSym5Div16_Low_16s_Aligned)
RYM_COLUMN_SYM5_DECL(ColumnFilterSym5Div16_Low_16s_Stream)
RYM_COLUMN_SYM5_DECL(ColumnFilterSym5Div16_Low_16s)
#undef RYM_COLUMN_SYM5_DECL
// The same case with partial sums kept between rows in six slots of pBuffer (16-byte
// aligned, 12 x roundup8(width) bytes). dstGap: bytes from the end of one destination row to
// the start of the next. The _Aligned form wants ppSrc[0 .. height + 3] 16-byte aligned.
void ColumnKernelK5Sym_Low_16s(const int16_t* const* ppSrc, int16_t* pDst, int64_t dstGap,
                               int64_t width, int64_t height, const int16_t* pTaps,
                               int16_t* pBuffer);
void ColumnKernelK5SymAligned_Low_16s(const int16_t* const* ppSrc, int16_t* pDst, int64_t dstGap,
                                      int64_t width, int64_t height, const int16_t* pTaps,
                                      int16_t* pBuffer);
// Their second names, ColumnKernelSym5Div16_Low_16s(_Aligned), are in column_names.h.

}  // namespace rym
