// Per-target instantiation of the exact Euclidean distance passes and their dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "distance/euclidean/euclidean_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "distance/euclidean/euclidean_kernels-inl.h"

#if HWY_ONCE
#include "distance/euclidean/euclidean_kernels.h"

namespace rym {

HWY_EXPORT(TrueDistanceRows);

void TrueDistanceRows(const uint8_t* src, int64_t srcStep, float* dst, int64_t dstStep, int32_t width,
                      int32_t height, const EdtTables& t) {
  HWY_DYNAMIC_DISPATCH(TrueDistanceRows)(src, srcStep, dst, dstStep, width, height, t);
}

}  // namespace rym
#endif
