// Fixed-kernel border filters: the Laplacian, low-pass (box mean) and cross Sobel
// filters on 32f and 8u images and their work-buffer sizes. Checks as data, then the engine the mask selects.
#include <cstdint>

#include "common/border_code.h"
#include "common/checks.h"
#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_engine.h"

namespace rym {
namespace {

int MaskSide(int maskCode) { return maskCode == rymMask5x5 ? 5 : 3; }
bool IsFixedMask(int maskCode) { return maskCode == rymMask3x3 || maskCode == rymMask5x5; }

// The byte range the filter reads (the region, widened by a pixels on each side whose flag
// says its pixels are in memory) meets the range it writes.
bool Overlaps(const void* src, int64_t srcStep, const void* dst, int64_t dstStep, RymSize32 roi, int64_t elemBytes,
              int64_t dstElemBytes, int a, int border) {
  const int64_t above = TopInMemory(border) ? a : 0, below = BottomInMemory(border) ? a : 0;
  const int64_t left = LeftInMemory(border) ? a : 0, right = RightInMemory(border) ? a : 0;
  const int64_t lo = -above * srcStep - left * elemBytes;
  const int64_t hi = (roi.height - 1 + below) * srcStep + (roi.width + right) * elemBytes;
  const intptr_t s = reinterpret_cast<intptr_t>(src), d = reinterpret_cast<intptr_t>(dst);
  const intptr_t dEnd = d + intptr_t((roi.height - 1) * dstStep + roi.width * dstElemBytes);
  return d < s + intptr_t(hi) && s + intptr_t(lo) < dEnd;
}

// The checks of the filters, in their order: pointers, the work buffer, the size, the steps
// (each covers its row; 32f steps multiples of 4, a 16s destination step even), the border
// code, the mask, then an overlap of the destination with what the filter reads.
template <typename Src, typename Dst>
RymResult CheckFilter(const Src* pSrc, int srcStep, const Dst* pDst, int dstStep, RymSize32 roi, int maskCode,
                      int border, const uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(!pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(srcStep < RowBytes(kImageForm<Src, 1>, roi.width), rymErrBadStep);
  RYM_RETURN_IF(dstStep < RowBytes(kImageForm<Dst, 1>, roi.width), rymErrBadStep);
  if constexpr (sizeof(Src) > 1) RYM_RETURN_IF(srcStep % int(sizeof(Src)) != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(dstStep % int(sizeof(Dst)) != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(!IsPipelineBorderCode(border), rymErrBadBorder);
  RYM_RETURN_IF(!IsFixedMask(maskCode), rymErrBadMaskSize);
  RYM_RETURN_IF(Overlaps(pSrc, srcStep, pDst, dstStep, roi, sizeof(Src), sizeof(Dst), MaskSide(maskCode) / 2,
                         border),
                rymErrInPlace);
  return rymOk;
}

RymResult CheckSizeArgs(RymSize32 roi, int maskCode, const int* pSize) {
  RYM_RETURN_IF_ERROR(CheckSizeQuery(pSize, roi, 1));
  RYM_RETURN_IF(!IsFixedMask(maskCode), rymErrBadMaskSize);
  return rymOk;
}

int64_t AlignTo(int64_t v, int64_t n) { return (v + n - 1) / n * n; }

// The engines' buffers: ring (rows of elemBytes-sized elements), pointer array and the
// pipeline scratch (32f rows, or 8u rows into 16s).
int64_t EngineBytes(RymSize32 roi, int k, int64_t elemBytes, int64_t pointerPart, bool floatRows) {
  const int64_t scratch = floatRows ? (96 * k + 96) + (32 * k + 32)
                                    : (32 * (k + k / 4) + 2 * k + 66) + (AlignTo(roi.width, 4) * 12 + 64);
  return AlignTo(roi.width, 16) * elemBytes * (2 * k + 15) + pointerPart + scratch;
}

}  // namespace
}  // namespace rym

using namespace rym;

extern "C" RYM_API RymResult rymiFilterLaplacianBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                               int dstStep, RymSize32 roiSize, int maskSize,
                                                               int borderType, float borderValue,
                                                               uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(CheckFilter(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, borderType, pBuffer));
  const float value = borderValue;
  return LaplacianDriver_32f_C1R(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, borderType, &value, pBuffer,
                                 rymElem32f, 1, 0);
}

extern "C" RYM_API RymResult rymiFilterLowpassBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                             int dstStep, RymSize32 roiSize, int maskSize,
                                                             int borderType, float borderValue,
                                                             uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(CheckFilter(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, borderType, pBuffer));
  const int k = MaskSide(maskSize);
  const float tapSum = k == 3 ? (1.0f + 1.0f) + 1.0f : (((1.0f + 1.0f) + 1.0f) + 1.0f) + 1.0f;
  return FixedKernelEngine_32f_C1R(FixedEngineCall32f{pSrc, srcStep, pDst, dstStep, roiSize, k, tapSum, borderType,
                                                      borderValue, pBuffer, k == 3 ? 4 : 5, k == 3 ? 5 : 6});
}

extern "C" RYM_API RymResult rymiFilterSobelCrossBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst,
                                                                int dstStep, RymSize32 roiSize, int maskSize,
                                                                int borderType, float borderValue,
                                                                uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(CheckFilter(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, borderType, pBuffer));
  if (maskSize == rymMask3x3)
    return CrossSobel3x3Path_32f(pSrc, srcStep, pDst, dstStep, roiSize, borderType, borderValue, pBuffer);
  // Taps 1, 2, 0, -2, -1: their sum, 0, forms the constant border rows.
  return FixedKernelEngine_32f_C1R(FixedEngineCall32f{pSrc, srcStep, pDst, dstStep, roiSize, 5, 0.0f, borderType,
                                                      borderValue, pBuffer, 1, 1});
}

extern "C" RYM_API RymResult rymiFilterLaplacianGetBufferSize_32f_C1R(RymSize32 roiSize, int maskSize,
                                                                      int* pBufferSize) {
  RYM_RETURN_IF_ERROR(CheckSizeArgs(roiSize, maskSize, pBufferSize));
  const int64_t k = MaskSide(maskSize), W = roiSize.width, H = roiSize.height;
  const int64_t n = (k < W && k < H) ? ((W > H ? W : H) + k - 1) * (k + k / 4) : (W + k - 1) * (H + k - 1);
  const int64_t bytes = AlignTo(4 * n, 32) + (k == 3 ? 3 : 12) * AlignTo(4 * W, 32) + 32;
  // The driver's own carving never needs more; the larger of the two is reported.
  const int64_t needed = LaplacianDriverBufferBytes(roiSize, int(k));
  return StoreQueriedSize(bytes > needed ? bytes : needed, pBufferSize);
}

extern "C" RYM_API RymResult rymiFilterLowpassGetBufferSize_32f_C1R(RymSize32 roiSize, int maskSize,
                                                                    int* pBufferSize) {
  RYM_RETURN_IF_ERROR(CheckSizeArgs(roiSize, maskSize, pBufferSize));
  return StoreQueriedSize(EngineBytes(roiSize, MaskSide(maskSize), 4, 24 * MaskSide(maskSize) + 304, true), pBufferSize);
}

extern "C" RYM_API RymResult rymiFilterSobelCrossGetBufferSize_32f_C1R(RymSize32 roiSize, int maskSize,
                                                                       int* pBufferSize) {
  RYM_RETURN_IF_ERROR(CheckSizeArgs(roiSize, maskSize, pBufferSize));
  return StoreQueriedSize(EngineBytes(roiSize, MaskSide(maskSize), 4, 24 * MaskSide(maskSize) + 368, true), pBufferSize);
}

extern "C" RYM_API RymResult rymiFilterLaplacianBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                                 int dstStep, RymSize32 roiSize, int maskSize,
                                                                 int borderType, uint8_t borderValue,
                                                                 uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(CheckFilter(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, borderType, pBuffer));
  if (maskSize == rymMask3x3)  // row taps 1, 0, 1
    return Ring3x3Path_8u16s_C1R({pSrc, srcStep, pDst, dstStep, roiSize, 3, 2, borderType, borderValue, pBuffer, 6, 3});
  // Two runs on one buffer: (1 4 6 4 1 across, 1 0 -2 0 1 down), then the transposed pair added.
  const RymResult first = FixedKernelEngine_8u16s_C1R(
      {pSrc, srcStep, pDst, dstStep, roiSize, 5, 16, borderType, borderValue, pBuffer, 3, 2});
  if (first != rymOk) return first;
  return FixedKernelEngine_8u16s_C1R(
      {pSrc, srcStep, pDst, dstStep, roiSize, 5, 0, borderType, borderValue, pBuffer, 2, 4});
}

extern "C" RYM_API RymResult rymiFilterLowpassBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                                            int dstStep, RymSize32 roiSize, int maskSize,
                                                            int borderType, uint8_t borderValue,
                                                            uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(CheckFilter(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, borderType, pBuffer));
  if (maskSize == rymMask3x3)
    return Ring3x3Path_8u_C1R({pSrc, srcStep, pDst, dstStep, roiSize, 3, 3, borderType, borderValue, pBuffer, 4, 0});
  return FixedKernelEngine_8u_C1R({pSrc, srcStep, pDst, dstStep, roiSize, 5, 5, borderType, borderValue, pBuffer, 5, 1});
}

extern "C" RYM_API RymResult rymiFilterSobelCrossBorder_8u16s_C1R(const uint8_t* pSrc, int srcStep, int16_t* pDst,
                                                                  int dstStep, RymSize32 roiSize, int maskSize,
                                                                  int borderType, uint8_t borderValue,
                                                                  uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(CheckFilter(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, borderType, pBuffer));
  // Row taps 1, 2, 0, -2, -1 or 1, 0, -1: their sum, 0, forms the constant border rows.
  if (maskSize == rymMask5x5)
    return FixedKernelEngine_8u16s_C1R(
        {pSrc, srcStep, pDst, dstStep, roiSize, 5, 0, borderType, borderValue, pBuffer, 1, 1});
  if (int64_t(roiSize.width) * roiSize.height >= 0x100000)
    return FixedKernelEngine_8u16s_C1R(
        {pSrc, srcStep, pDst, dstStep, roiSize, 3, 0, borderType, borderValue, pBuffer, 0, 0});
  return CrossSobel3x3Path_8u16s(pSrc, srcStep, pDst, dstStep, roiSize, borderType, borderValue, pBuffer);
}

extern "C" RYM_API RymResult rymiFilterLaplacianGetBufferSize_8u16s_C1R(RymSize32 roiSize, int maskSize,
                                                                        int* pBufferSize) {
  RYM_RETURN_IF_ERROR(CheckSizeArgs(roiSize, maskSize, pBufferSize));
  const int k = MaskSide(maskSize);
  return StoreQueriedSize(EngineBytes(roiSize, k, 4, 48 * k + 576, false), pBufferSize);
}

// One routine, exported under both names.
extern "C" RYM_API RymResult rymiFilterLowpassGetBufferSize_8u_C1R(RymSize32 roiSize, int maskSize,
                                                                   int* pBufferSize) {
  RYM_RETURN_IF_ERROR(CheckSizeArgs(roiSize, maskSize, pBufferSize));
  const int k = MaskSide(maskSize);
  return StoreQueriedSize(EngineBytes(roiSize, k, 2, 24 * k + 368, false), pBufferSize);
}
extern "C" RYM_API RymResult rymiFilterSobelCrossGetBufferSize_8u16s_C1R(RymSize32 roiSize, int maskSize,
                                                                         int* pBufferSize)
    __attribute__((alias("rymiFilterLowpassGetBufferSize_8u_C1R")));
