// Entry points of the chamfer distance transforms: the checks in their documented order,
// then the plan and the driver of the result type.
#include <cstdint>
#include <type_traits>

#include "common/status.h"
#include "distance/chamfer/chamfer.h"
#include "rymcv.h"

namespace rym {
namespace {

// What one export needs to know of its form: destination element, weight type and count.
template <typename T, typename Wt, int kWeights>
struct ChamferForm {
  using Dst = T;
  using Weight = Wt;
  static constexpr int kMask = kWeights == 2 ? 3 : 5;
  static constexpr int64_t kElem = sizeof(T);
};

template <typename Wt>
bool WeightRefused(Wt w) {
  if constexpr (std::is_floating_point_v<Wt>) {
    return !(w > Wt(0));  // NaN is refused too
  } else {
    return w < 1;
  }
}

// Checks in order: pointers, size, source step, destination step (and its multiple), then
// the weights side, diagonal, knight. Steps are compared in 64 bits.
template <class F>
RymResult CheckChamfer(const uint8_t* pSrc, int srcStep, const void* pDst, int dstStep,
                       RymSize32 roi, const typename F::Weight* pMetrics) {
  RYM_RETURN_IF(!pSrc, rymErrNullPointer);
  RYM_RETURN_IF(!pDst, rymErrNullPointer);
  RYM_RETURN_IF(!pMetrics, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(srcStep) < int64_t(roi.width), rymErrBadStep);
  RYM_RETURN_IF(int64_t(dstStep) < F::kElem * int64_t(roi.width), rymErrBadStep);
  RYM_RETURN_IF(int64_t(dstStep) % F::kElem != 0, rymErrStepNotMultiple);
  for (int i = 0; i < (F::kMask == 3 ? 2 : 3); ++i) RYM_RETURN_IF(WeightRefused(pMetrics[i]), rymErrBadMetrics);
  return rymOk;
}

template <class F>
RymResult DistanceTransform(const uint8_t* pSrc, int srcStep, typename F::Dst* pDst, int dstStep,
                            RymSize32 roi, const typename F::Weight* pMetrics) {
  const RymResult st = CheckChamfer<F>(pSrc, srcStep, pDst, dstStep, roi, pMetrics);
  if (st != rymOk) return st;
  using T = typename F::Dst;
  const ChamferCall<T> call{pSrc, srcStep, pDst, dstStep, roi.width, roi.height};
  if constexpr (std::is_same_v<T, float>) {
    RunChamfer32f(call, F::kMask == 3 ? PlanChamfer3x3(pMetrics, roi.width, roi.height)
                                      : PlanChamfer5x5(pMetrics, roi.width, roi.height));
  } else {
    constexpr int32_t kCap = std::is_same_v<T, uint8_t> ? 255 : 65535;
    const ChamferPlan<int32_t> plan = F::kMask == 3 ? PlanChamfer3x3(pMetrics, roi.width, roi.height, kCap)
                                                    : PlanChamfer5x5(pMetrics, roi.width, roi.height, kCap);
    if constexpr (std::is_same_v<T, uint8_t>) {
      RunChamfer8u(call, plan);
    } else {
      RunChamfer16u(call, plan);
    }
  }
  return rymOk;
}

}  // namespace
}  // namespace rym

// One line per export: mask, result name, destination element, weight type, weight count.
#define RYM_CHAMFER_FORMS(X)                 \
  X(3x3, 8u16u, uint16_t, int32_t, 2)        \
  X(5x5, 8u16u, uint16_t, int32_t, 3)        \
  X(3x3, 8u32f, float, float, 2)             \
  X(5x5, 8u32f, float, float, 3)             \
  X(3x3, 8u, uint8_t, int32_t, 2)            \
  X(5x5, 8u, uint8_t, int32_t, 3)

#define RYM_CHAMFER_EXPORT(mask, name, T, Wt, n)                                                 \
  extern "C" RYM_API RymResult rymiDistanceTransform_##mask##_##name##_C1R(                      \
      const uint8_t* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roiSize,                  \
      const Wt* pMetrics) {                                                                        \
    return rym::DistanceTransform<rym::ChamferForm<T, Wt, n>>(pSrc, srcStep, pDst, dstStep,      \
                                                             roiSize, pMetrics);                 \
  }
RYM_CHAMFER_FORMS(RYM_CHAMFER_EXPORT)
#undef RYM_CHAMFER_EXPORT

// In place: the separate-destination form with the image as source and destination.
#define RYM_CHAMFER_IN_PLACE(mask)                                                                \
  extern "C" RYM_API RymResult rymiDistanceTransform_##mask##_8u_C1IR(                            \
      uint8_t* pSrcDst, int srcDstStep, RymSize32 roiSize, const int32_t* pMetrics) {            \
    return rymiDistanceTransform_##mask##_8u_C1R(pSrcDst, srcDstStep, pSrcDst, srcDstStep,       \
                                                 roiSize, pMetrics);                             \
  }
RYM_CHAMFER_IN_PLACE(3x3)
RYM_CHAMFER_IN_PLACE(5x5)
#undef RYM_CHAMFER_IN_PLACE
