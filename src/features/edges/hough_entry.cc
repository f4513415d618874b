// Exports of the Hough transforms: the checks in their documented order, then the engines.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/size_math.h"
#include "common/status.h"
#include "features/edges/hough.h"

namespace rym {
namespace {

// Polar-step checks of the size queries and the Init: each step above 0 (NaN refused), then
// a plane that has cells and whose counts keep the sizes inside int32.
RymResult CheckStepsPositive(RymSize32 roi, RymPointPolar delta, HoughPlane* plane) {
  RYM_RETURN_IF(!(delta.rho > 0.0f), rymErrBadArgument);
  RYM_RETURN_IF(!(delta.theta > 0.0f), rymErrBadArgument);
  *plane = MakeHoughPlane(roi.width, roi.height, delta.rho, delta.theta);
  RYM_RETURN_IF(!plane->valid, rymErrBadArgument);
  return rymOk;
}

// Work-buffer bytes of the standard transforms.
CheckedSize HoughLineBufferBytes(RymSize32 roi, int64_t maxLineCount, const HoughPlane& plane) {
  return CheckedSize(roi.height) * (CheckedSize(roi.width) * 4 + 64) + CheckedSize(maxLineCount) * 16 +
         CheckedSize(plane.nTheta) * 8 + CheckedSize(plane.nRho) * 16 + 296;
}

// Buffer bytes of the probabilistic transform.
CheckedSize HoughProbBufferBytes(RymSize32 roi, const HoughPlane& plane) {
  const int64_t w = roi.width, h = roi.height;
  return CheckedSize(h) * ((w >> 3) + 1) + CheckedSize(plane.nRho) * 4 * (CheckedSize(plane.nTheta) + 1) +
         CheckedSize(w) * 4 * h;
}

// Spec and buffer bytes of the probabilistic transform: the one rule by which its query, Init
// and the transform decide "too large".
RymResult HoughProbSizes(RymSize32 roi, const HoughPlane& plane, int32_t* pSpecSize, int32_t* pBufSize) {
  const CheckedSize spec = HoughProbSpecBytes(plane.nTheta);
  const CheckedSize buffer = HoughProbBufferBytes(roi, plane);
  RYM_RETURN_IF(!spec.FitsInt32() || !buffer.FitsInt32(), rymErrSizeOverLimit);
  *pSpecSize = int32_t(spec.value());
  *pBufSize = int32_t(buffer.value());
  return rymOk;
}

// The checks both standard transforms share after their pointers.
RymResult CheckLineCall(int srcStep, RymSize32 roi, RymPointPolar delta, int threshold, int maxLineCount,
                        HoughPlane* plane) {
  RYM_RETURN_IF(srcStep < 1, rymErrBadStep);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(maxLineCount < 1, rymErrBadSize);
  RYM_RETURN_IF(!(delta.rho > 0.0f) || delta.rho > float(int64_t(roi.width) + roi.height), rymErrBadArgument);
  RYM_RETURN_IF(!(delta.theta > 0.0f) || double(delta.theta) > kHoughPi, rymErrBadArgument);
  *plane = MakeHoughPlane(roi.width, roi.height, delta.rho, delta.theta);
  RYM_RETURN_IF(!plane->valid, rymErrBadArgument);
  RYM_RETURN_IF(threshold < 1, rymErrBadArgument);
  // The query only warns of such a size; no buffer of its wrapped value holds the call.
  RYM_RETURN_IF(!HoughLineBufferBytes(roi, maxLineCount, *plane).FitsInt32(), rymErrSizeOverLimit);
  return rymOk;
}

float ClampTheta(float theta) {
  const float v = float(std::fmin(double(theta), kHoughPi));
  return v > 0.0f ? v : 0.0f;
}

HoughCall MakeLineCall(const uint8_t* pSrc, int srcStep, RymSize32 roi, RymPointPolar delta, int threshold,
                       RymPointPolar* pLine, int maxLineCount, int* pLineCount, uint8_t* pBuffer) {
  return HoughCall{pSrc,   srcStep,    roi.width, roi.height, delta.rho, delta.theta, threshold,
                   pLine,  maxLineCount, pLineCount, pBuffer,  HoughRegion{false, 0, 0, 0, 0}};
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiHoughLineGetSize_8u_C1R(RymSize32 roiSize, RymPointPolar delta, int maxLineCount,
                                              int* pBufSize) {
  RYM_RETURN_IF(!pBufSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  RYM_RETURN_IF(maxLineCount < 0, rymErrBadSize);
  rym::HoughPlane plane;
  RYM_RETURN_IF_ERROR(rym::CheckStepsPositive(roiSize, delta, &plane));
  // The warning's value is the size modulo 2^32, which unsigned 64-bit arithmetic keeps exact
  // even where the size itself leaves int64.
  const uint64_t w = uint64_t(roiSize.width), h = uint64_t(roiSize.height);
  const uint64_t wrapped = h * (4 * w + 64) + 16 * uint64_t(maxLineCount) + 8 * uint64_t(plane.nTheta) +
                           16 * uint64_t(plane.nRho) + 296;
  *pBufSize = int32_t(uint32_t(wrapped));
  return rym::HoughLineBufferBytes(roiSize, maxLineCount, plane).FitsInt32() ? rymOk : rymWarnSizeOverflow;
}

RYM_API RymResult rymiHoughLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize,
                                          RymPointPolar delta, int threshold, RymPointPolar* pLine,
                                          int maxLineCount, int* pLineCount, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pLine || !pLineCount || !pBuffer, rymErrNullPointer);
  rym::HoughPlane plane;
  RYM_RETURN_IF_ERROR(rym::CheckLineCall(srcStep, roiSize, delta, threshold, maxLineCount, &plane));
  return rym::RunHoughLines(
      rym::MakeLineCall(pSrc, srcStep, roiSize, delta, threshold, pLine, maxLineCount, pLineCount, pBuffer), plane);
}

RYM_API RymResult rymiHoughLine_Region_8u32f_C1R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize,
                                                 RymPointPolar* pLine, RymPointPolar pRegion[2],
                                                 int maxLineCount, int* pLineCount, RymPointPolar delta,
                                                 int threshold, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pLine || !pLineCount || !pBuffer || !pRegion, rymErrNullPointer);
  rym::HoughPlane plane;
  RYM_RETURN_IF_ERROR(rym::CheckLineCall(srcStep, roiSize, delta, threshold, maxLineCount, &plane));
  RymPointPolar lower, upper;
  std::memcpy(&lower, &pRegion[0], sizeof lower);
  std::memcpy(&upper, &pRegion[1], sizeof upper);
  if (!(upper.theta >= lower.theta) || !(upper.rho >= lower.rho)) {
    *pLineCount = 0;
    return rymErrBadRange;
  }
  lower.theta = rym::ClampTheta(lower.theta);
  upper.theta = rym::ClampTheta(upper.theta);
  pRegion[0].theta = lower.theta;
  pRegion[1].theta = upper.theta;
  rym::HoughCall call =
      rym::MakeLineCall(pSrc, srcStep, roiSize, delta, threshold, pLine, maxLineCount, pLineCount, pBuffer);
  call.region = rym::HoughRegion{true, lower.rho, upper.rho, lower.theta, upper.theta};
  return rym::RunHoughLines(call, plane);
}

RYM_API RymResult rymiHoughProbLineGetSize_8u_C1R(RymSize32 roiSize, RymPointPolar delta, int* pSpecSize,
                                                  int* pBufSize) {
  RYM_RETURN_IF(!pSpecSize || !pBufSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  rym::HoughPlane plane;
  RYM_RETURN_IF_ERROR(rym::CheckStepsPositive(roiSize, delta, &plane));
  return rym::HoughProbSizes(roiSize, plane, pSpecSize, pBufSize);
}

RYM_API RymResult rymiHoughProbLineInit_8u32f_C1R(RymSize32 roiSize, RymPointPolar delta, int mode,
                                                  RymHoughProbSpec* pSpec) {
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  rym::HoughPlane plane;
  RYM_RETURN_IF_ERROR(rym::CheckStepsPositive(roiSize, delta, &plane));
  RYM_RETURN_IF(!pSpec, rymErrNullPointer);
  // The query's rule: a region and steps it gives no sizes for get no spec.
  int32_t specBytes = 0, bufferBytes = 0;
  RYM_RETURN_IF_ERROR(rym::HoughProbSizes(roiSize, plane, &specBytes, &bufferBytes));
  rym::InitHoughProbSpec(delta.rho, delta.theta, mode, plane.nTheta, reinterpret_cast<uint8_t*>(pSpec));
  return rymOk;
}

RYM_API RymResult rymiHoughProbLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RymSize32 roiSize,
                                              int threshold, int lineLength, int lineGap, RymPoint32* pLine,
                                              int maxLineCount, int* pLineCount, uint8_t* pBuffer,
                                              const RymHoughProbSpec* pSpec) {
  RYM_RETURN_IF(!pSrc || !pLine || !pBuffer || !pSpec || !pLineCount, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  // Point records keep coordinates in 16 bits.
  RYM_RETURN_IF(roiSize.width > 65536 || roiSize.height > 65536, rymErrBadSize);
  RYM_RETURN_IF(maxLineCount < 0, rymErrBadSize);
  RYM_RETURN_IF(srcStep < roiSize.width, rymErrBadStep);
  RYM_RETURN_IF(threshold < 1, rymErrBadArgument);
  RYM_RETURN_IF(lineLength < 0, rymErrBadArgument);
  RYM_RETURN_IF(lineGap < 0, rymErrBadArgument);
  const uint8_t* spec = reinterpret_cast<const uint8_t*>(pSpec);
  rym::HoughProbSpecHeader h;
  std::memcpy(&h, spec, sizeof h);
  RYM_RETURN_IF(!(h.rhoStep > 0.0f) || !(h.thetaStep > 0.0f), rymErrBadSpec);
  const rym::HoughPlane plane = rym::MakeHoughPlane(roiSize.width, roiSize.height, h.rhoStep, h.thetaStep);
  // A ring of no rho cell (a step beyond the region's plane) holds no vote: counts stay valid.
  RYM_RETURN_IF(!plane.inRange, rymErrBadSpec);
  // Init writes no block its query refuses: a table that long is no block of Init's, and its
  // tag's place is not read.
  RYM_RETURN_IF(!rym::HoughProbSpecBytes(plane.nTheta).FitsInt32(), rymErrBadSpec);
  uint32_t tag;
  std::memcpy(&tag, spec + rym::kHoughProbTableOffset + 8 * (int64_t(plane.nTheta) + 1), 4);
  RYM_RETURN_IF(tag != rym::HoughProbSpecTag(h.rhoStep, h.thetaStep), rymErrBadSpec);
  int32_t specBytes = 0, bufferBytes = 0;
  RYM_RETURN_IF_ERROR(rym::HoughProbSizes(roiSize, plane, &specBytes, &bufferBytes));
  *pLineCount = 0;
  const rym::HoughProbCall call{pSrc,  srcStep,      roiSize.width, roiSize.height, threshold, lineLength, lineGap,
                                pLine, maxLineCount, pLineCount,    pBuffer,        spec};
  return rym::RunHoughProbLines(call, plane);
}

}  // extern "C"
