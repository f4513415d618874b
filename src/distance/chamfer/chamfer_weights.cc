// The fixed chamfer weights of the Inf, L1 and L2 norms for the 3x3 and 5x5 masks.
#include <cstdint>
#include <type_traits>

#include "common/status.h"
#include "rymcv.h"

namespace rym {
namespace {

// One row per mask and norm: float weights, then the separate integer approximation.
struct ChamferNormWeights {
  float f[3];
  int32_t s[3];
};
constexpr ChamferNormWeights kChamfer3x3[3] = {
    {{1.0f, 1.0f, 0.0f}, {1, 1, 0}},        // Inf
    {{1.0f, 2.0f, 0.0f}, {1, 2, 0}},        // L1
    {{0.955f, 1.3693f, 0.0f}, {2, 3, 0}},   // L2
};
constexpr ChamferNormWeights kChamfer5x5[3] = {
    {{1.0f, 1.0f, 2.0f}, {1, 1, 2}},
    {{1.0f, 2.0f, 3.0f}, {1, 2, 3}},
    {{1.0f, 1.4f, 2.1969f}, {5, 7, 11}},
};

template <typename T>
RymResult GetChamferWeights(int kernelSize, int norm, T* pMetrics) {
  RYM_RETURN_IF(!pMetrics, rymErrNullPointer);
  RYM_RETURN_IF(kernelSize != 3 && kernelSize != 5, rymErrBadSize);
  RYM_RETURN_IF(norm < 0 || norm > 2, rymErrBadArgument);
  const ChamferNormWeights& w = (kernelSize == 3 ? kChamfer3x3 : kChamfer5x5)[norm];
  for (int i = 0; i < (kernelSize == 3 ? 2 : 3); ++i) {
    if constexpr (std::is_floating_point_v<T>) {
      pMetrics[i] = w.f[i];
    } else {
      pMetrics[i] = w.s[i];
    }
  }
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiGetDistanceTransformMask_32f(int kernelSize, RymNormCode norm, float* pMetrics) {
  return rym::GetChamferWeights(kernelSize, norm, pMetrics);
}

RYM_API RymResult rymiGetDistanceTransformMask_32s(int kernelSize, RymNormCode norm, int32_t* pMetrics) {
  return rym::GetChamferWeights(kernelSize, norm, pMetrics);
}

RYM_API RymResult rymiGetDistanceTransformMask(RymDistanceMaskCode maskCode, float* pMetrics) {
  // The norm digit is tested before anything else; C++ division truncates toward zero.
  const int norm = maskCode % 10;
  RYM_RETURN_IF(norm < 0 || norm > 2, rymErrBadArgument);
  return rymiGetDistanceTransformMask_32f(maskCode / 10, static_cast<RymNormCode>(norm), pMetrics);
}

}  // extern "C"
