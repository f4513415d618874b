// Exported plain and tilted integral images: checks in the documented order, then the engine.
// Every export is one row of the forms tables below, routed through one of two templates.
#include <cstdint>

#include "common/checks.h"
#include "detection/integral/integral.h"
#include "detection/integral/integral_checks.h"
#include "rymcv.h"

namespace rym {
namespace {

// The extra columns of a plane beyond the source width: 1 for plain, 2 for tilted planes.
constexpr int64_t kPlain = 1, kTilted = 2;

template <typename TS, typename TD>
using OnePlaneEngine = void (*)(const TS*, int64_t, IntegralPlane<TD>, RymSize32);
template <typename TD, typename TQ>
using TwoPlaneEngine = void (*)(const uint8_t*, int64_t, IntegralPlane<TD>, IntegralPlane<TQ>, RymSize32);

// Pointers, region, then source and destination steps (lengths before multiples).
template <typename TS, typename TD, int64_t kExtra, OnePlaneEngine<TS, TD> kEngine>
RymResult OnePlane(const TS* src, int srcStep, TD* dst, int dstStep, RymSize32 roi, TD val) {
  RYM_RETURN_IF_ERROR(CheckPointers({src, dst}));
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t w = roi.width;
  RYM_RETURN_IF_ERROR(CheckSteps({{srcStep, int64_t(sizeof(TS)) * w, int64_t(sizeof(TS))},
                                  {dstStep, int64_t(sizeof(TD)) * (w + kExtra), int64_t(sizeof(TD))}}));
  kEngine(src, srcStep, {dst, dstStep, val}, roi);
  return rymOk;
}

// As OnePlane with the squared plane's pointer and step after the sum plane's.
template <typename TD, typename TQ, int64_t kExtra, TwoPlaneEngine<TD, TQ> kEngine>
RymResult TwoPlanes(const uint8_t* src, int srcStep, TD* dst, int dstStep, TQ* sqr, int sqrStep, RymSize32 roi,
                    TD val, TQ valSqr) {
  RYM_RETURN_IF_ERROR(CheckPointers({src, dst, sqr}));
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t w = roi.width;
  RYM_RETURN_IF_ERROR(CheckSteps({{srcStep, w, 1},
                                  {dstStep, int64_t(sizeof(TD)) * (w + kExtra), int64_t(sizeof(TD))},
                                  {sqrStep, int64_t(sizeof(TQ)) * (w + kExtra), int64_t(sizeof(TQ))}}));
  kEngine(src, srcStep, {dst, dstStep, val}, {sqr, sqrStep, valSqr}, roi);
  return rymOk;
}

}  // namespace
}  // namespace rym

// name, source, sum plane, extra columns
#define RYM_INTEGRAL_ONE_PLANE_FORMS(X)              \
  X(Integral_8u32f, uint8_t, float, kPlain)          \
  X(Integral_8u32s, uint8_t, int32_t, kPlain)        \
  X(TiltedIntegral_8u32f, uint8_t, float, kTilted)   \
  X(TiltedIntegral_8u32s, uint8_t, int32_t, kTilted)

// name, sum plane, squared plane, extra columns
#define RYM_INTEGRAL_TWO_PLANE_FORMS(X)                        \
  X(SqrIntegral_8u32f64f, float, double, kPlain)               \
  X(SqrIntegral_8u32s64f, int32_t, double, kPlain)             \
  X(SqrIntegral_8u32s, int32_t, int32_t, kPlain)               \
  X(TiltedSqrIntegral_8u32f64f, float, double, kTilted)        \
  X(TiltedSqrIntegral_8u32s64f, int32_t, double, kTilted)      \
  X(TiltedSqrIntegral_8u32s, int32_t, int32_t, kTilted)

#define RYM_INTEGRAL_ONE_PLANE_EXPORT(NAME, TS, TD, EXTRA)                                                  \
  RYM_API RymResult rymi##NAME##_C1R(const TS* pSrc, int srcStep, TD* pDst, int dstStep, RymSize32 roiSize, \
                                     TD val) {                                                              \
    return rym::OnePlane<TS, TD, rym::EXTRA, rym::NAME>(pSrc, srcStep, pDst, dstStep, roiSize, val);        \
  }

#define RYM_INTEGRAL_TWO_PLANE_EXPORT(NAME, TD, TQ, EXTRA)                                                  \
  RYM_API RymResult rymi##NAME##_C1R(const uint8_t* pSrc, int srcStep, TD* pDst, int dstStep, TQ* pSqr,    \
                                     int sqrStep, RymSize32 roiSize, TD val, TQ valSqr) {                   \
    return rym::TwoPlanes<TD, TQ, rym::EXTRA, rym::NAME>(pSrc, srcStep, pDst, dstStep, pSqr, sqrStep,       \
                                                         roiSize, val, valSqr);                             \
  }

extern "C" {

// The float form has no constant: its planes start from zero.
RYM_API RymResult rymiIntegral_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 roiSize) {
  return rym::OnePlane<float, float, rym::kPlain, rym::Integral_32f>(pSrc, srcStep, pDst, dstStep, roiSize, 0.0f);
}

RYM_INTEGRAL_ONE_PLANE_FORMS(RYM_INTEGRAL_ONE_PLANE_EXPORT)
RYM_INTEGRAL_TWO_PLANE_FORMS(RYM_INTEGRAL_TWO_PLANE_EXPORT)

}  // extern "C"
