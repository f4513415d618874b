// Exported plain and tilted integral images: checks in the documented order, then the engine.
#include <cstdint>

#include "common/checks.h"
#include "detection/integral/integral.h"
#include "detection/integral/integral_checks.h"
#include "rymcv.h"

namespace rym {
namespace {

// The extra columns of a plane beyond the source width: 1 for plain, 2 for tilted planes.
template <typename TD>
RymResult CheckOnePlane(const void* src, int srcStep, int64_t srcElem, const void* dst, int dstStep,
                        RymSize32 roi, int64_t extra) {
  RYM_RETURN_IF_ERROR(CheckPointers({src, dst}));
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t w = roi.width;
  return CheckSteps({{srcStep, srcElem * w, srcElem}, {dstStep, int64_t(sizeof(TD)) * (w + extra), sizeof(TD)}});
}

template <typename TD, typename TQ>
RymResult CheckTwoPlanes(const void* src, int srcStep, const void* dst, int dstStep, const void* sqr,
                         int sqrStep, RymSize32 roi, int64_t extra) {
  RYM_RETURN_IF_ERROR(CheckPointers({src, dst, sqr}));
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t w = roi.width;
  return CheckSteps({{srcStep, w, 1},
                     {dstStep, int64_t(sizeof(TD)) * (w + extra), sizeof(TD)},
                     {sqrStep, int64_t(sizeof(TQ)) * (w + extra), sizeof(TQ)}});
}

constexpr int64_t kPlain = 1, kTilted = 2;

}  // namespace
}  // namespace rym

using rym::IntegralPlane;

extern "C" {

RYM_API RymResult rymiIntegral_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 roiSize) {
  RYM_RETURN_IF_ERROR(rym::CheckOnePlane<float>(pSrc, srcStep, 4, pDst, dstStep, roiSize, rym::kPlain));
  rym::Integral_32f(pSrc, srcStep, {pDst, dstStep, 0.0f}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                         RymSize32 roiSize, float val) {
  RYM_RETURN_IF_ERROR(rym::CheckOnePlane<float>(pSrc, srcStep, 1, pDst, dstStep, roiSize, rym::kPlain));
  rym::Integral_8u32f(pSrc, srcStep, {pDst, dstStep, val}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                         RymSize32 roiSize, int32_t val) {
  RYM_RETURN_IF_ERROR(rym::CheckOnePlane<int32_t>(pSrc, srcStep, 1, pDst, dstStep, roiSize, rym::kPlain));
  rym::Integral_8u32s(pSrc, srcStep, {pDst, dstStep, val}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                               double* pSqr, int sqrStep, RymSize32 roiSize, float val,
                                               double valSqr) {
  RYM_RETURN_IF_ERROR(
      (rym::CheckTwoPlanes<float, double>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, rym::kPlain)));
  rym::SqrIntegral_8u32f64f(pSrc, srcStep, {pDst, dstStep, val}, {pSqr, sqrStep, valSqr}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                               double* pSqr, int sqrStep, RymSize32 roiSize, int32_t val,
                                               double valSqr) {
  RYM_RETURN_IF_ERROR(
      (rym::CheckTwoPlanes<int32_t, double>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, rym::kPlain)));
  rym::SqrIntegral_8u32s64f(pSrc, srcStep, {pDst, dstStep, val}, {pSqr, sqrStep, valSqr}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                            int32_t* pSqr, int sqrStep, RymSize32 roiSize, int32_t val,
                                            int32_t valSqr) {
  RYM_RETURN_IF_ERROR(
      (rym::CheckTwoPlanes<int32_t, int32_t>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, rym::kPlain)));
  rym::SqrIntegral_8u32s(pSrc, srcStep, {pDst, dstStep, val}, {pSqr, sqrStep, valSqr}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiTiltedIntegral_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                               RymSize32 roiSize, float val) {
  RYM_RETURN_IF_ERROR(rym::CheckOnePlane<float>(pSrc, srcStep, 1, pDst, dstStep, roiSize, rym::kTilted));
  rym::TiltedIntegral_8u32f(pSrc, srcStep, {pDst, dstStep, val}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiTiltedIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                               RymSize32 roiSize, int32_t val) {
  RYM_RETURN_IF_ERROR(rym::CheckOnePlane<int32_t>(pSrc, srcStep, 1, pDst, dstStep, roiSize, rym::kTilted));
  rym::TiltedIntegral_8u32s(pSrc, srcStep, {pDst, dstStep, val}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiTiltedSqrIntegral_8u32f64f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                     double* pSqr, int sqrStep, RymSize32 roiSize, float val,
                                                     double valSqr) {
  RYM_RETURN_IF_ERROR(
      (rym::CheckTwoPlanes<float, double>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, rym::kTilted)));
  rym::TiltedSqrIntegral_8u32f64f(pSrc, srcStep, {pDst, dstStep, val}, {pSqr, sqrStep, valSqr}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiTiltedSqrIntegral_8u32s64f_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst,
                                                     int dstStep, double* pSqr, int sqrStep, RymSize32 roiSize,
                                                     int32_t val, double valSqr) {
  RYM_RETURN_IF_ERROR(
      (rym::CheckTwoPlanes<int32_t, double>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, rym::kTilted)));
  rym::TiltedSqrIntegral_8u32s64f(pSrc, srcStep, {pDst, dstStep, val}, {pSqr, sqrStep, valSqr}, roiSize);
  return rymOk;
}

RYM_API RymResult rymiTiltedSqrIntegral_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                                  int32_t* pSqr, int sqrStep, RymSize32 roiSize, int32_t val,
                                                  int32_t valSqr) {
  RYM_RETURN_IF_ERROR(
      (rym::CheckTwoPlanes<int32_t, int32_t>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep, roiSize, rym::kTilted)));
  rym::TiltedSqrIntegral_8u32s(pSrc, srcStep, {pDst, dstStep, val}, {pSqr, sqrStep, valSqr}, roiSize);
  return rymOk;
}

}  // extern "C"
