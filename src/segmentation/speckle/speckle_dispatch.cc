// Per-target instantiation of speckle marking's row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "segmentation/speckle/speckle_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "segmentation/speckle/speckle_kernels-inl.h"

#if HWY_ONCE
#include "segmentation/speckle/speckle_kernels.h"
namespace rym {

// Taken once per call, so a forced target (tests) is followed.
#define RYM_SPECKLE_DISPATCH(tag, T)                                                               \
  HWY_EXPORT(SpeckleBreaks_##tag);                                                                 \
  HWY_EXPORT(SpeckleJoins_##tag);                                                                  \
  template <>                                                                                      \
  SpeckleKernels<T> ChooseSpeckleKernels<T>() {                                                    \
    return SpeckleKernels<T>{&HWY_DYNAMIC_DISPATCH(SpeckleBreaks_##tag), &HWY_DYNAMIC_DISPATCH(SpeckleJoins_##tag)}; \
  }
RYM_SPECKLE_DISPATCH(8u, uint8_t)
RYM_SPECKLE_DISPATCH(16u, uint16_t)
RYM_SPECKLE_DISPATCH(16s, int16_t)
RYM_SPECKLE_DISPATCH(32f, float)
#undef RYM_SPECKLE_DISPATCH

}  // namespace rym
#endif
