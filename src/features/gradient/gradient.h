// Derivative filters with border (Sobel 3x3 and 5x5, Scharr 3x3; 32f), gradient-vector
// filters with border (dx, dy, magnitude, angle; 32f and 8u sources), their checks and
// work-buffer sizes, and the row, column and whole-image kernels behind them. All internal:
// the corner, edge and optical-flow families call them under these names.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// ---- Work-buffer sizes ----
// 32f (or 16s) ring of 3 or 5 rows of align16(W) floats plus 32 bytes; 8u to 16s: 32.
RymResult DerivBorderGetBufferSize(RymSize32 roiSize, int32_t mask, int32_t srcType, int32_t dstType,
                                   int32_t numChannels, int32_t* pBufferSize);
// The same, refusing a 16s source first.
RymResult DerivBorderGetBufferSizeNo16s(RymSize32 roiSize, int32_t mask, int32_t srcType,
                                        int32_t dstType, int32_t numChannels, int32_t* pBufferSize);
// Forwards to DerivBorderGetBufferSize unchanged.
RymResult DerivBorderGetBufferSizePlain(RymSize32 roiSize, int32_t mask, int32_t srcType,
                                        int32_t dstType, int32_t numChannels, int32_t* pBufferSize);
// Mask 33 only (tested first), then as DerivBorderGetBufferSize.
RymResult ScharrBorderGetBufferSize(RymSize32 roiSize, int32_t mask, int32_t srcType, int32_t dstType,
                                    int32_t numChannels, int32_t* pBufferSize);
// Scratch dx/dy rows and the largest bordered block of the gradient-vector filters.
RymResult GradientBorderGetBufferSize(RymSize32 roiSize, int32_t maskSize, int32_t dataType,
                                      int32_t numChannels, int32_t* pBufferSize);

// ---- Box filter work-buffer size ----
// The larger of the band-shaped sum and the ring-and-tiles layout; checks: null output, region,
// mask (rymErrBadMaskSize), data type (8u, 16u, 16s, 32f), channels (1, 3, 4), then a size
// beyond int32 (rymErrSizeOverLimit).
RymResult BoxFilterBorderGetBufferSize(RymSize32 roiSize, RymSize32 maskSize, int32_t dataType,
                                       int32_t numChannels, int32_t* pBufferSize);
// Bytes of the largest bordered tile, or -1 when it holds more than 2^31 - 1 elements.
int64_t BoxFilterTileSize(RymSize32 roiSize, RymSize32 maskSize, int32_t channels);
RymResult BoxFilterRingTileSize(RymSize32 roiSize, RymSize32 maskSize, int32_t channels, int64_t* pSize);
RymResult BoxFilterWorkSize(RymSize32 roiSize, RymSize32 maskSize, int32_t dataType, int32_t channels,
                            int64_t* pSize);
RymResult BoxFilterBandSizes(RymSize32 roiSize, RymSize32 maskSize, int32_t dataType, int32_t channels,
                             int64_t* p0, int64_t* p1, int64_t* p2, int64_t* p3);

// The argument check shared by the gradient-vector filters (srcType/dstType: rymElem32f twice,
// or rymElem8u and rymElem16s). Writes nothing.
RymResult CheckGradientArgs(int32_t srcType, int32_t dstType, const void* pSrc, int32_t srcStep,
                            const void* pDx, int32_t dxStep, const void* pDy, int32_t dyStep,
                            const void* pMag, int32_t magStep, const void* pAngle, int32_t angleStep,
                            RymSize32 roiSize, int32_t normType, int32_t borderType, const void* pBuffer);

// ---- Derivative filters with border, 32f ----
// Checks: null pSrc, pDst, pBuffer; size; steps not a multiple of 4, then a step below the row
// (rymErrBadStep); mask; border code; then source and destination that overlap without being
// the same image (rymErrInPlace). pSrc == pDst with equal steps filters in place.
#define RYM_DERIV_FILTERS(X) \
  X(SobelXNegBorder_32f_C1R) \
  X(SobelXBorder_32f_C1R)    \
  X(SobelYBorder_32f_C1R)    \
  X(ScharrXBorder_32f_C1R)   \
  X(ScharrYBorder_32f_C1R)
#define RYM_DERIV_DECLARE(name)                                                                 \
  RymResult name(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep, RymSize32 roiSize, \
                 int32_t mask, int32_t borderType, float borderValue, uint8_t* pBuffer);
RYM_DERIV_FILTERS(RYM_DERIV_DECLARE)
#undef RYM_DERIV_DECLARE

// One pixel of the region extended by the rule (1, 3, 6 or 0xF0) and the side flags.
void GetBorderPixel_32f(const float* pSrc, int32_t srcStep, RymSize32 roiSize, int32_t x, int32_t y,
                        float* out, int32_t rule, int32_t flags, float borderValue);

// ---- Gradient-vector filters ----
// Any of pDx, pDy, pMag, pAngle may be null. After CheckGradientArgs: the mask (Scharr 33,
// Sobel 33 or 55: rymErrBadMaskSize), then images that overlap one another (rymErrInPlace).
RymResult ScharrGradientBorder_32f_C1R(const float* pSrc, int32_t srcStep, float* pDx, int32_t dxStep,
                                       float* pDy, int32_t dyStep, float* pMag, int32_t magStep,
                                       float* pAngle, int32_t angleStep, RymSize32 roiSize,
                                       int32_t maskSize, int32_t normType, int32_t borderType,
                                       float borderValue, uint8_t* pBuffer);
RymResult SobelGradientBorder_32f_C1R(const float* pSrc, int32_t srcStep, float* pDx, int32_t dxStep,
                                      float* pDy, int32_t dyStep, float* pMag, int32_t magStep,
                                      float* pAngle, int32_t angleStep, RymSize32 roiSize,
                                      int32_t maskSize, int32_t normType, int32_t borderType,
                                      float borderValue, uint8_t* pBuffer);

// The same for 8u sources: 16s dx, dy and magnitude, f32 angle.
RymResult ScharrGradientBorder_8u16s_C1R(const uint8_t* pSrc, int32_t srcStep, int16_t* pDx, int32_t dxStep,
                                         int16_t* pDy, int32_t dyStep, int16_t* pMag, int32_t magStep, float* pAngle,
                                         int32_t angleStep, RymSize32 roiSize, int32_t maskSize, int32_t normType,
                                         int32_t borderType, uint8_t borderValue, uint8_t* pBuffer);
RymResult SobelGradientBorder_8u16s_C1R(const uint8_t* pSrc, int32_t srcStep, int16_t* pDx, int32_t dxStep,
                                        int16_t* pDy, int32_t dyStep, int16_t* pMag, int32_t magStep, float* pAngle,
                                        int32_t angleStep, RymSize32 roiSize, int32_t maskSize, int32_t normType,
                                        int32_t borderType, uint8_t borderValue, uint8_t* pBuffer);

// Gradient kernels (also known as the row engines ScharrGradientRows_8u16s and
// SobelGradientRows_8u16s for 8u sources): steps in elements, src at the first output's pixel, every pixel r around
// the region readable; dx/dy replaced by the scratch rows of `work` when their bits are clear.
enum GradientOutput : int32_t { kGradDx = 1, kGradDy = 2, kGradMag = 4, kGradAngle = 8 };
using GradientKernel_32f = void (*)(int32_t outputMask, const float* src, int32_t srcStep, float* dx,
                                    int32_t dxStep, float* dy, int32_t dyStep, float* mag, int32_t magStep,
                                    float* angle, int32_t angleStep, RymSize32 size, int32_t maskCode,
                                    int32_t normCode, float* work);
using GradientKernel_8u16s = void (*)(int32_t outputMask, const uint8_t* src, int32_t srcStep, int16_t* dx,
                                      int32_t dxStep, int16_t* dy, int32_t dyStep, int16_t* mag,
                                      int32_t magStep, float* angle, int32_t angleStep, RymSize32 size,
                                      int32_t maskCode, int32_t normCode, int16_t* work);
void ScharrGradientKernel_32f(int32_t, const float*, int32_t, float*, int32_t, float*, int32_t, float*,
                              int32_t, float*, int32_t, RymSize32, int32_t, int32_t, float*);
void SobelGradientKernel_32f(int32_t, const float*, int32_t, float*, int32_t, float*, int32_t, float*,
                             int32_t, float*, int32_t, RymSize32, int32_t, int32_t, float*);
void ScharrGradientKernel_8u16s(int32_t, const uint8_t*, int32_t, int16_t*, int32_t, int16_t*, int32_t,
                                int16_t*, int32_t, float*, int32_t, RymSize32, int32_t, int32_t, int16_t*);
void SobelGradientKernel_8u16s(int32_t, const uint8_t*, int32_t, int16_t*, int32_t, int16_t*, int32_t,
                               int16_t*, int32_t, float*, int32_t, RymSize32, int32_t, int32_t, int16_t*);

// Drivers (steps in bytes; arguments already checked; GradientStripDriver_8u16s is also known
// as GradientBorderDriver_8u16s): strips with bordered blocks, or the
// whole image as one block when its shorter side is below 4 (3x3) or 8 (5x5). Return rymOk.
RymResult GradientStripDriver_32f(const float* src, int32_t srcStep, float* dx, int32_t dxStep, float* dy,
                                  int32_t dyStep, float* mag, int32_t magStep, float* angle,
                                  int32_t angleStep, RymSize32 roiSize, int32_t maskCode, int32_t normCode,
                                  int32_t borderCode, float borderValue, uint8_t* workBuffer,
                                  GradientKernel_32f kernel);
RymResult GradientStripDriver_8u16s(const uint8_t* src, int32_t srcStep, int16_t* dx, int32_t dxStep,
                                    int16_t* dy, int32_t dyStep, int16_t* mag, int32_t magStep,
                                    float* angle, int32_t angleStep, RymSize32 roiSize, int32_t maskCode,
                                    int32_t normCode, int32_t borderCode, uint8_t borderValue,
                                    uint8_t* workBuffer, GradientKernel_8u16s kernel);

// Bordered source block of `rect` (ROI coordinates); steps in elements.
void GradientBorderBlock_32f(const float* src, int32_t srcStep, RymSize32 roiSize, float* dst,
                             int32_t dstStep, const RymRect32* rect, int32_t borderCode, float borderValue,
                             int32_t k);
void GradientBorderBlock_8u(const uint8_t* src, int32_t srcStep, RymSize32 roiSize, uint8_t* dst,
                            int32_t dstStep, const RymRect32* rect, int32_t borderCode, int32_t borderValue,
                            int32_t k);

void MagnitudeL1_32f(const float* x, const float* y, float* dst, int32_t len);
void MagnitudeL1_16s(const int16_t* x, const int16_t* y, int16_t* dst, int32_t len);
// atan2(y, x) of 16s rows, converted in chunks of 64.
void GradientAngle_16s32f(const int16_t* y, const int16_t* x, float* dst, int32_t len);

}  // namespace rym
