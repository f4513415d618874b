// The one per-target unit of the compound morphology: the fused 3x3 rectangle passes and the
// gradient by the full 3x3 and 5x5 rectangles.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "morphology/advanced/advanced_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "morphology/advanced/advanced_kernels-inl.h"

#if HWY_ONCE
#include "morphology/advanced/advanced_kernels.h"

namespace rym {

HWY_EXPORT(OpenRect3x3_8u);
HWY_EXPORT(GradientRect3_8u);
HWY_EXPORT(GradientRect5_8u);

void MorphGradientRect_8u(int32_t k, const uint8_t* origin, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                          int64_t width, int64_t height) {
  if (k == 3) {
    HWY_DYNAMIC_DISPATCH(GradientRect3_8u)(origin, srcStep, dst, dstStep, width, height);
  } else {
    HWY_DYNAMIC_DISPATCH(GradientRect5_8u)(origin, srcStep, dst, dstStep, width, height);
  }
}
HWY_EXPORT(CloseRect3x3_8u);

void MorphRect3x3TwoPass_8u(bool closing, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                            int64_t width, int64_t height, uint8_t* work) {
  const int64_t stride = Rect3x3RowStride(width);
  if (closing) {
    HWY_DYNAMIC_DISPATCH(CloseRect3x3_8u)(src, srcStep, dst, dstStep, width, height, work, stride);
  } else {
    HWY_DYNAMIC_DISPATCH(OpenRect3x3_8u)(src, srcStep, dst, dstStep, width, height, work, stride);
  }
}

}  // namespace rym
#endif  // HWY_ONCE
