// Exports of Canny from caller derivatives: the checks in their documented order, then the
// driver. The size queries share the buffer formula with the driver's layout.
#include <cmath>
#include <cstdint>

#include "common/checks.h"
#include "common/status.h"
#include "features/edges/canny.h"

namespace rym {
namespace {

constexpr int64_t kLimit32 = int64_t(1) << 31;

// One step check: the bytes a row needs and the element size the step must be a multiple of.
struct StepArg {
  int64_t step;
  int64_t rowBytes;
  int64_t elemBytes;
};

template <size_t N>
RymResult CheckSteps(const StepArg (&steps)[N]) {
  for (const StepArg& s : steps) RYM_RETURN_IF(s.step < s.rowBytes, rymErrBadStep);
  for (const StepArg& s : steps) RYM_RETURN_IF(s.elemBytes > 1 && s.step % s.elemBytes != 0, rymErrStepNotMultiple);
  return rymOk;
}

// Thresholds: a negative or NaN low one, then a low one above the high one (or a NaN high).
RymResult CheckThresholds(float low, float high) {
  RYM_RETURN_IF(!(low >= 0.0f), rymErrBadArgument);
  RYM_RETURN_IF(!(low <= high), rymErrBadArgument);
  return rymOk;
}

template <typename D>
RymResult Canny(const D* pSrcDx, int64_t dxStep, const D* pSrcDy, int64_t dyStep, uint8_t* pDst, int64_t dstStep,
                int64_t width, int64_t height, float low, float high, CannyNorm norm, uint8_t* pBuffer) {
  CannyCall<D> call{pSrcDx, dxStep, pSrcDy, dyStep, pDst, dstStep, width, height, low, high, norm, pBuffer};
  RunCanny(call);
  return rymOk;
}

template <typename D>
RymResult Canny32(const D* pSrcDx, int dxStep, const D* pSrcDy, int dyStep, uint8_t* pDst, int dstStep,
                  RymSize32 roi, float low, float high, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrcDx || !pSrcDy || !pDst || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t e = sizeof(D), w = roi.width;
  RYM_RETURN_IF_ERROR(CheckSteps({StepArg{dxStep, e * w, e}, StepArg{dyStep, e * w, e}, StepArg{dstStep, w, 1}}));
  RYM_RETURN_IF_ERROR(CheckThresholds(low, high));
  // A region whose buffer the size query cannot report has no buffer to work in.
  RYM_RETURN_IF(!CannyBufferBytes(w, roi.height).FitsInt32(), rymErrSizeOverLimit);
  return Canny(pSrcDx, dxStep, pSrcDy, dyStep, pDst, dstStep, w, roi.height, low, high, CannyNorm::kL1, pBuffer);
}

RymResult Canny64(const int16_t* pSrcDx, int64_t dxStep, const int16_t* pSrcDy, int64_t dyStep, uint8_t* pDst,
                  int64_t dstStep, const RymSize64* pRoi, float low, float high, int norm, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrcDx || !pSrcDy || !pDst || !pBuffer || !pRoi, rymErrNullPointer);
  const int64_t w = pRoi->width, h = pRoi->height;
  RYM_RETURN_IF(w < 1 || h < 1, rymErrBadSize);
  // Stack pairs take 32-bit entries: sides from 2^31 on are refused, as are steps.
  RYM_RETURN_IF(w >= kLimit32 || h >= kLimit32, rymErrBadSize);
  RYM_RETURN_IF_ERROR(CheckSteps({StepArg{dxStep, 2 * w, 2}, StepArg{dyStep, 2 * w, 2}, StepArg{dstStep, w, 1}}));
  RYM_RETURN_IF(dxStep >= kLimit32 || dyStep >= kLimit32 || dstStep >= kLimit32, rymErrBadStep);
  RYM_RETURN_IF_ERROR(CheckThresholds(low, high));
  RYM_RETURN_IF(norm != rymMagnitudeL1 && norm != rymMagnitudeL2, rymErrBadNorm);
  RYM_RETURN_IF(!CannyBufferBytes(w, h).Fits(), rymErrSizeOverLimit);
  return Canny(pSrcDx, dxStep, pSrcDy, dyStep, pDst, dstStep, w, h, low, high,
               norm == rymMagnitudeL1 ? CannyNorm::kL1 : CannyNorm::kL2, pBuffer);
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiCannyGetSize(RymSize32 roiSize, int* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  return rym::StoreSize32(rym::CannyBufferBytes(roiSize.width, roiSize.height), pBufferSize);
}

RYM_API RymResult rymiCannyGetSize_L(const RymSize64* pRoiSize, int64_t* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize || !pRoiSize, rymErrNullPointer);
  const int64_t w = pRoiSize->width, h = pRoiSize->height;
  RYM_RETURN_IF(w < 1, rymErrBadSize);
  RYM_RETURN_IF(h < 1, rymErrBadSize);
  return rym::StoreSize64(rym::CannyBufferBytes(w, h), pBufferSize);
}

RYM_API RymResult rymiCanny_16s8u_C1R(const int16_t* pSrcDx, int dxStep, const int16_t* pSrcDy, int dyStep,
                                      uint8_t* pDst, int dstStep, RymSize32 roiSize, float lowThresh,
                                      float highThresh, uint8_t* pBuffer) {
  return rym::Canny32(pSrcDx, dxStep, pSrcDy, dyStep, pDst, dstStep, roiSize, lowThresh, highThresh, pBuffer);
}

RYM_API RymResult rymiCanny_32f8u_C1R(const float* pSrcDx, int dxStep, const float* pSrcDy, int dyStep,
                                      uint8_t* pDst, int dstStep, RymSize32 roiSize, float lowThresh,
                                      float highThresh, uint8_t* pBuffer) {
  return rym::Canny32(pSrcDx, dxStep, pSrcDy, dyStep, pDst, dstStep, roiSize, lowThresh, highThresh, pBuffer);
}

RYM_API RymResult rymiCanny_16s8u_C1R_L(const int16_t* pSrcDx, int64_t dxStep, const int16_t* pSrcDy,
                                        int64_t dyStep, uint8_t* pDst, int64_t dstStep, const RymSize64* pRoiSize,
                                        float lowThresh, float highThresh, RymMagnitudeNorm norm, uint8_t* pBuffer) {
  return rym::Canny64(pSrcDx, dxStep, pSrcDy, dyStep, pDst, dstStep, pRoiSize, lowThresh, highThresh, norm,
                      pBuffer);
}

}  // extern "C"
