// Derivative filters with border (Sobel 3x3 and 5x5, Scharr 3x3; 32f), gradient-vector
// filters with border (dx, dy, magnitude, angle; 32f and 8u sources), their checks and
// work-buffer sizes, and the scalar kernels behind them (the dispatched ones are listed in
// deriv_kernels.h and box_kernels.h). All internal: the corner, edge and optical-flow
// families call them under these names.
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

// ---- Box (mean) filter with border, 32f ----
// Checks: null pSrc, pDst, pBuffer; a step below 1 (rymErrBadStep); a step not a multiple of 4
// (rymErrStepNotMultiple); size; a step below the row (rymErrBadStep); mask (rymErrBadMaskSize);
// rule 6 with a null value (rymErrNullPointer); a rule other than 1, 3, 6 (0 only with every
// side in memory) or bits above 0xFF (rymErrBadBorder); pSrc == pDst with unequal steps
// (rymErrInPlace); a tile or mask beyond int32 elements or a work-buffer layout beyond int32
// bytes (rymErrSizeOverLimit).
RymResult BoxFilterBorder_32f_C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                  RymSize32 roiSize, RymSize32 maskSize, int32_t border, const float* pBorderValue,
                                  uint8_t* pBuffer);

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

// ---- Derivative filters with border, 8u to 16s ----
// Checks: null pSrc, pDst, pBuffer; size; odd dstStep (rymErrStepNotMultiple); mask (33 or
// 55; Scharr 33 only: rymErrBadMaskSize); border code above 255 or, other than 0xF0, a low
// nibble other than 1, 3, 6 (rymErrBadBorder). The source step is not checked (any sign); the
// buffer is only tested for null. Every side flag set: every neighbour read from memory.
#define RYM_DERIV8U_FILTERS(X)                                \
  X(SobelXNegBorder_8u16s_C1R, SobelXNeg3, int32_t(Deriv8uForm::kSobelXNeg5)) \
  X(SobelXBorder_8u16s_C1R, SobelX3, int32_t(Deriv8uForm::kSobelX5))       \
  X(SobelYBorder_8u16s_C1R, SobelY3, int32_t(Deriv8uForm::kSobelY5))       \
  X(ScharrXBorder_8u16s_C1R, ScharrX3, kNoForm)                            \
  X(ScharrYBorder_8u16s_C1R, ScharrY3, kNoForm)
#define RYM_DERIV8U_DECLARE(name, F3, F5)                                                                  \
  RymResult name(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep, RymSize32 roiSize, \
                 int32_t mask, int32_t borderType, uint8_t borderValue, uint8_t* pBuffer);
RYM_DERIV8U_FILTERS(RYM_DERIV8U_DECLARE)
#undef RYM_DERIV8U_DECLARE

// Pixel (x, y) of the region extended by rule (1, 3, 6 or 0xF0) and side flags.
uint8_t GetBorderPixel_8u(const uint8_t* pSrc, int32_t srcStep, RymSize32 roi, int32_t x, int32_t y, int32_t rule,
                          int32_t sides, uint8_t value);
// Side-column builders: for each of n rows from pSrc, the pixels at x = -1 and x = width
// (3x3), or at x = -2, -1 and x = width, width + 1 (5x5, two entries a row), read from memory
// on a side whose flag (0x40 left, 0x80 right) is set, else made up by the rule. Widths of 3
// (3x3) or 4 (5x5) and more.
using DerivSideColsFn = void (*)(const uint8_t* pSrc, int32_t srcStep, int32_t width, uint8_t* pLeft,
                                 uint8_t* pRight, uint8_t value, int32_t sides, int32_t n);
#define RYM_DERIV8U_SIDE_COLS(X)                        \
  X(DerivSideCols3x3Repl_8u, 1, rymBorderReplicate)     \
  X(DerivSideCols3x3Mirror_8u, 1, rymBorderMirror)      \
  X(DerivSideCols3x3Const_8u, 1, rymBorderConstant)     \
  X(DerivSideCols5x5Repl_8u, 2, rymBorderReplicate)     \
  X(DerivSideCols5x5Mirror_8u, 2, rymBorderMirror)      \
  X(DerivSideCols5x5Const_8u, 2, rymBorderConstant)
#define RYM_DERIV8U_SIDE_COLS_DECLARE(name, R, rule)                                                  \
  void name(const uint8_t* pSrc, int32_t srcStep, int32_t width, uint8_t* pLeft, uint8_t* pRight, \
            uint8_t value, int32_t sides, int32_t n);
RYM_DERIV8U_SIDE_COLS(RYM_DERIV8U_SIDE_COLS_DECLARE)
#undef RYM_DERIV8U_SIDE_COLS_DECLARE
// By (8 for 3x3, 0 for 5x5) + (border code & 7); the Scharr filters' 8-slot table is its upper
// half.
extern const DerivSideColsFn DerivSideColsTable_8u[16];

// Row routines of the 8u derivative filters by role. Small: the whole region, every pixel by
// the rule (0xF0: all in memory), the side flags and the value. InMemory: whole rows, r rows
// and columns around each read from memory. InMemoryBlock: count outputs of one row, src at
// column x - r of row y - r. MidRow: one row from rows y - r .. y + r (srcTop at y - r) with
// their side columns (r entries a row). TopRow(s): rows 0 .. r - 1 from the virtual rows
// above (advance 0: constant rows, read at their first byte) and rows 0 .. 2r - 1, side
// columns from window row -r. BottomRow(s): rows H - r .. H - 1 from rows H - 2r .. H - 1
// and the virtual rows below, side columns from window row H - 2r.
#define RYM_DERIV8U_ROUTINES(X3, X5) \
  X3(SobelXNeg, kSobelXNeg3)         \
  X5(SobelXNeg, kSobelXNeg5)         \
  X3(SobelX, kSobelX3)               \
  X5(SobelX, kSobelX5)               \
  X3(SobelY, kSobelY3)               \
  X5(SobelY, kSobelY5)               \
  X3(ScharrX, kScharrX3)             \
  X3(ScharrY, kScharrY3)
#define RYM_DERIV8U_COMMON_DECLARE(name, mask)                                                              \
  void name##mask##Small_8u16s(const uint8_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,         \
                               RymSize32 size, int32_t rule, int32_t sides, uint8_t value);                \
  void name##mask##InMemory_8u16s(const uint8_t* src, int32_t srcStep, int16_t* dst, int32_t dstStep,      \
                                  RymSize32 size);                                                         \
  void name##mask##InMemoryBlock_8u16s(const uint8_t* src, int32_t srcStep, int16_t* dst, int32_t count);  \
  void name##mask##MidRow_8u16s(const uint8_t* srcTop, int32_t srcStep, int16_t* dst, int32_t width,       \
                                const uint8_t* left, const uint8_t* right);
#define RYM_DERIV8U_3X3_DECLARE(name, form)                                                                 \
  RYM_DERIV8U_COMMON_DECLARE(name, 3x3)                                                                     \
  void name##3x3TopRow_8u16s(const uint8_t* row0, int32_t srcStep, const uint8_t* above, int32_t advance, \
                             int16_t* dst, int32_t width, const uint8_t* left, const uint8_t* right);      \
  void name##3x3BottomRow_8u16s(const uint8_t* rowH2, int32_t srcStep, const uint8_t* below,              \
                                int32_t advance, int16_t* dst, int32_t width, const uint8_t* left,         \
                                const uint8_t* right);
#define RYM_DERIV8U_5X5_DECLARE(name, form)                                                                 \
  RYM_DERIV8U_COMMON_DECLARE(name, 5x5)                                                                     \
  void name##5x5TopRows_8u16s(const uint8_t* row0, int32_t srcStep, const uint8_t* above2,                \
                              const uint8_t* above1, int32_t advance, int16_t* dst, int32_t dstStep,        \
                              int32_t width, const uint8_t* left, const uint8_t* right);                   \
  void name##5x5BottomRows_8u16s(const uint8_t* rowH4, int32_t srcStep, const uint8_t* below0,            \
                                 const uint8_t* below1, int32_t advance, int16_t* dst, int32_t dstStep,     \
                                 int32_t width, const uint8_t* left, const uint8_t* right);
RYM_DERIV8U_ROUTINES(RYM_DERIV8U_3X3_DECLARE, RYM_DERIV8U_5X5_DECLARE)
#undef RYM_DERIV8U_3X3_DECLARE
#undef RYM_DERIV8U_5X5_DECLARE
#undef RYM_DERIV8U_COMMON_DECLARE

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
