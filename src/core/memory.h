// Fills, zeroing and copies of element arrays and image regions.
// Entry forms check their arguments (null: rymErrNullPointer, then length or size below 1:
// rymErrBadSize) and write nothing on error; bare forms and kernels check nothing.
// The bytes written are the same on every path: sizes and the largest-cache query only
// choose between vector, string and non-temporal stores.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// ---- Array fills and zeroing ----
RymResult Zero_8u(uint8_t* dst, int32_t len);
RymResult Zero_16u(uint16_t* dst, int32_t len);
RymResult Zero_32s(int32_t* dst, int32_t len);
RymResult Set_8u(uint8_t val, uint8_t* dst, int32_t len);
RymResult Set_16u(uint16_t val, uint16_t* dst, int32_t len);
RymResult Set_32s(int32_t val, int32_t* dst, int32_t len);
RymResult Set_32f(float val, float* dst, int32_t len);

void ZeroLarge_8u(uint8_t* dst, int32_t bytes);
void SetStreaming_8u(uint8_t val, uint8_t* dst, int32_t len);
void SetStreaming_16u(uint16_t val, uint16_t* dst, int32_t len);
void SetStreaming_32s(int32_t val, int32_t* dst, int32_t len);
void SetStreaming_64s(int64_t val, int64_t* dst, int32_t len);

void Zero_8u_Kernel(uint8_t* dst, int64_t bytes);
void ZeroString_8u(uint8_t* dst, int64_t bytes);
void Set_8u_Kernel(uint8_t val, uint8_t* dst, int64_t len);
void Set_16u_Kernel(uint16_t val, uint16_t* dst, int64_t len);
void Set_32s_Kernel(int32_t val, int32_t* dst, int64_t len);

// ---- Array copies (ranges must not overlap, except that copies within one page are safe) ----
RymResult Copy_8u(const uint8_t* src, uint8_t* dst, int32_t len);
RymResult Copy_16u(const uint16_t* src, uint16_t* dst, int32_t len);
RymResult Copy_32s(const int32_t* src, int32_t* dst, int32_t len);
// CopyLarge_8u hands copies below kCopyLargeFrom bytes to CopyRow_8u_Small.
inline constexpr int32_t kCopyLargeFrom = 32768;
uint8_t* CopyLarge_8u(const uint8_t* src, uint8_t* dst, int32_t len);
uint8_t* CopyRow_8u_Small(const uint8_t* src, uint8_t* dst, int32_t len);
void CopyString_8u(const uint8_t* src, uint8_t* dst, int64_t len);
void CopyStream_8u(const uint8_t* src, uint8_t* dst, int64_t len);
void CopyBackward_8u(const uint8_t* src, uint8_t* dst, int64_t len);

// ---- Region copies and fills ----
RymResult Copy_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, RymSize32 roi);
RymResult Copy_8u_C3R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, RymSize32 roi);
// Also the one-channel copy of any 32-bit element.
RymResult Copy_8u_C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, RymSize32 roi);
RymResult Copy_16u_C1R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep, RymSize32 roi);
RymResult Copy_16u_C1R_Entry(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                             RymSize32 roi);
RymResult Copy_16u_C3R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep, RymSize32 roi);
RymResult Copy_16u_C4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep, RymSize32 roi);
RymResult Copy_32f_C3R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, RymSize32 roi);
RymResult Copy_32f_C4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, RymSize32 roi);
RymResult CopyKeepAlpha_8u_C4R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                               RymSize32 roi);
RymResult CopyKeepAlpha_16u_C4R(const uint16_t* pSrc, int32_t srcStep, uint16_t* pDst, int32_t dstStep,
                                RymSize32 roi);
RymResult CopyKeepAlpha_32f_C4R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                RymSize32 roi);
RymResult Set_8u_C1R(uint8_t value, uint8_t* pDst, int32_t dstStep, RymSize32 roi);
RymResult Set_16u_C1R(uint16_t value, uint16_t* pDst, int32_t dstStep, RymSize32 roi);

// Row dispatcher of the plain region copies. widthBytes is counted in 64 bits so that wide
// regions of wide pixels cannot wrap.
void CopyRows_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t widthBytes,
                 int32_t height);
void CopyRowsNarrow_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                       int32_t h);
void CopyRowsAligned_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                        int32_t h);
void CopyRowsUnaligned_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                          int32_t h);
void CopyRowsBackward_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                         int32_t h);
void CopyRowsStreamAligned_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                              int64_t w, int32_t h);
void CopyRowsStream_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int64_t w,
                       int32_t h);
void CopyKeepAlpha_8u_C4(const uint8_t* src, uint8_t* dst, int64_t countBytes);
void CopyKeepAlpha_16u_C4(const uint16_t* src, uint16_t* dst, int64_t countElems);
void Set_8u_C1R_Kernel(uint8_t value, uint8_t* pDst, int32_t dstStep, RymSize32 roi);
void Set_16u_C1R_Kernel(uint16_t value, uint16_t* pDst, int32_t dstStep, RymSize32 roi);

}  // namespace rym
