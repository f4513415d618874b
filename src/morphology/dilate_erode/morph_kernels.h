// Every kernel of the flat-mask dilation and erosion under its own name. The dispatched ones
// (the table entries, the 3x3 kernels, the row and column passes and the 32f mask loops) are
// thin wrappers over the per-target arithmetic of morph_kernels-inl.h, built per extreme by
// morph_op_dispatch-inl.h; LoadTail_8u, the 3x3 edge rows and the stand-alone row and column
// window kernels are plain routines (morph_names.cc). Nothing here checks arguments.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// ---- Table entries: the MorphKernelFn entries of MorphKernelTable (morph.h) ----
#define RYM_MORPH_KERNEL_DECL(Name)                                                                 \
  void Name(const void* pSrc, int32_t srcStep, void* pDst, int32_t dstStep, RymSize32 roiSize,       \
            RymSize32 maskSize, const uint8_t* pMask, int32_t maskFlags, uint8_t* pWork);
#define RYM_MORPH_KERNEL_NAMES(X)                                                                     \
  X(DilateKernel_8u_C1R) X(DilateKernel_8u_C3R) X(DilateKernel_8u_C4R) X(DilateKernel_16u_C1R)       \
  X(DilateKernel_16s_C1R) X(DilateKernel_32f_C1R) X(DilateKernel_32f_C3R) X(DilateKernel_32f_C4R)    \
  X(ErodeKernel_8u_C1R) X(ErodeKernel_8u_C3R) X(ErodeKernel_8u_C4R) X(ErodeKernel_16u_C1R)           \
  X(ErodeKernel_16s_C1R) X(ErodeKernel_32f_C1R) X(ErodeKernel_32f_C3R) X(ErodeKernel_32f_C4R)
RYM_MORPH_KERNEL_NAMES(RYM_MORPH_KERNEL_DECL)
#undef RYM_MORPH_KERNEL_DECL

// Same blocks with 64-bit steps (bordered blocks of the 64-bit engine may be wide).
void MorphRunBlock(int32_t kernelIndex, const void* pSrc, int64_t srcStep, void* pDst, int64_t dstStep,
                   RymSize32 roiSize, RymSize32 maskSize, const uint8_t* pMask, int32_t maskFlags, uint8_t* pWork);
// The same for the blocks of one extreme, by index modulo 16.
void MorphRunBlockDilate(int32_t kernelIndex, const void* pSrc, int64_t srcStep, void* pDst, int64_t dstStep,
                         RymSize32 roiSize, RymSize32 maskSize, const uint8_t* pMask, int32_t maskFlags,
                         uint8_t* pWork);
void MorphRunBlockErode(int32_t kernelIndex, const void* pSrc, int64_t srcStep, void* pDst, int64_t dstStep,
                        RymSize32 roiSize, RymSize32 maskSize, const uint8_t* pMask, int32_t maskFlags,
                        uint8_t* pWork);

// ---- Separable passes: counts, tap steps and strides in elements (the 8u stride in bytes) ----
#define RYM_MORPH_PASS_DECL(E, T)                                                        \
  void MaxRows_##E(const T* pSrc, T* pDst, int32_t count, int32_t taps, int32_t tapStep); \
  void MinRows_##E(const T* pSrc, T* pDst, int32_t count, int32_t taps, int32_t tapStep); \
  void MaxCols_##E(const T* pRing, int32_t stride, T* pDst, int32_t count, int32_t rows); \
  void MinCols_##E(const T* pRing, int32_t stride, T* pDst, int32_t count, int32_t rows);
RYM_MORPH_PASS_DECL(8u, uint8_t)
RYM_MORPH_PASS_DECL(16u, uint16_t)
RYM_MORPH_PASS_DECL(16s, int16_t)
RYM_MORPH_PASS_DECL(32f, float)
#undef RYM_MORPH_PASS_DECL

// ---- 3x3 kernels: origin one row above and one pixel left; steps and row length in
// elements (bytes for 8u); rowLength = width x channels ----
#define RYM_MORPH_3X3_DECL(Name, T) \
  void Name(const T* pSrc, int32_t srcStep, T* pDst, int32_t dstStep, int32_t rowLength, int32_t height);
RYM_MORPH_3X3_DECL(Dilate3x3_8u_C1R, uint8_t)
RYM_MORPH_3X3_DECL(Dilate3x3_8u_C3R, uint8_t)
RYM_MORPH_3X3_DECL(Dilate3x3_8u_C4R, uint8_t)
RYM_MORPH_3X3_DECL(Dilate3x3_16u_C1R, uint16_t)
RYM_MORPH_3X3_DECL(Dilate3x3_32f_C1R, float)
RYM_MORPH_3X3_DECL(Dilate3x3_32f_C3R, float)
RYM_MORPH_3X3_DECL(Dilate3x3_32f_C4R, float)
RYM_MORPH_3X3_DECL(Erode3x3_8u_C1R, uint8_t)
RYM_MORPH_3X3_DECL(Erode3x3_8u_C3R, uint8_t)
RYM_MORPH_3X3_DECL(Erode3x3_8u_C4R, uint8_t)
RYM_MORPH_3X3_DECL(Erode3x3_16u_C1R, uint16_t)
RYM_MORPH_3X3_DECL(Erode3x3_32f_C1R, float)
RYM_MORPH_3X3_DECL(Erode3x3_32f_C3R, float)
RYM_MORPH_3X3_DECL(Erode3x3_32f_C4R, float)
#undef RYM_MORPH_3X3_DECL

// The head or tail of one row of the one-channel 8u 3x3 kernels: count (1 to 31) destination
// bytes from the three source rows at pSrc (one row above and one pixel left of the first
// result); reads exactly count + 2 bytes of each row.
void Dilate3x3Edge_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t count);
void Erode3x3Edge_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t count);

// ---- 32f mask loops (origin at the window's top-left, steps in floats, count = width x c) ----
void DilateMask_32f(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, int32_t count, int32_t height,
                    int32_t maskWidth, int32_t maskHeight, const uint8_t* pMask, uint8_t maskFlags, int32_t c);
void ErodeMask_32f(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, int32_t count, int32_t height,
                   int32_t maskWidth, int32_t maskHeight, const uint8_t* pMask, uint8_t maskFlags, int32_t c);

// 32 bytes: the first count (0 to 31) bytes at p and zeros, all 32 for a count of 32 or
// more, zeros for a negative count; reads exactly the bytes it returns.
struct Block32 {
  alignas(32) uint8_t bytes[32];
};
Block32 LoadTail_8u(const uint8_t* p, int32_t count);

// ---- Stand-alone window kernels (no operation calls them); counts and steps in elements ----
// Row window: dst[i] = extreme of src[i + k * stride] while k * stride < limit (stride ==
// limit copies). Column window: over src[i + r * srcStep], r < count. KeepAlpha: four-channel
// pixels, the fourth channel of dst kept.
#define RYM_MORPH_WINDOW_DECL(E, T)                                                                          \
  void MaxRowWindow_##E(const T* pSrc, T* pDst, int32_t len, int32_t limit, int32_t stride);                 \
  void MinRowWindow_##E(const T* pSrc, T* pDst, int32_t len, int32_t limit, int32_t stride);                 \
  void MaxColWindow_##E(const T* pSrc, int32_t srcStep, T* pDst, int32_t len, int32_t count);                \
  void MinColWindow_##E(const T* pSrc, int32_t srcStep, T* pDst, int32_t len, int32_t count);                \
  void MaxColWindowKeepAlpha_##E##_C4(const T* pSrc, int32_t srcStep, T* pDst, int32_t nPixels, int32_t count); \
  void MinColWindowKeepAlpha_##E##_C4(const T* pSrc, int32_t srcStep, T* pDst, int32_t nPixels, int32_t count);
RYM_MORPH_WINDOW_DECL(8u, uint8_t)
RYM_MORPH_WINDOW_DECL(16s, int16_t)
RYM_MORPH_WINDOW_DECL(16u, uint16_t)
RYM_MORPH_WINDOW_DECL(32f, float)
#undef RYM_MORPH_WINDOW_DECL

}  // namespace rym
