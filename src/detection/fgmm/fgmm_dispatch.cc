// Per-target instantiation of the background model's frame update and background image, and
// their dispatch (once per frame).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "detection/fgmm/fgmm_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "detection/fgmm/fgmm_kernels-inl.h"

#if HWY_ONCE
#include "detection/fgmm/fgmm_kernels.h"
namespace rym {

HWY_EXPORT(FgmmUpdateFrameV);
HWY_EXPORT(FgmmBackgroundFrameV);

void FgmmUpdateFrame(const FgmmModel& m, const FgmmParams& p, const FgmmRates& r, const uint8_t* src,
                     int64_t srcStep, uint8_t* dst, int64_t dstStep) {
  HWY_DYNAMIC_DISPATCH(FgmmUpdateFrameV)(m, p, r, src, srcStep, dst, dstStep);
}

void FgmmBackgroundFrame(const FgmmModel& m, float backgroundWeight, uint8_t* dst, int64_t dstStep) {
  HWY_DYNAMIC_DISPATCH(FgmmBackgroundFrameV)(m, backgroundWeight, dst, dstStep);
}

}  // namespace rym
#endif
