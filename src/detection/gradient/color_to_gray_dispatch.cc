// Per-target instantiation of the colour-gradient rows and their dispatch (once per row).
#undef HWY_TARGET_INCLUDE
// Highway's foreach_target.h includes the file named here again for each further target, so the
// path must stay this file's own. The part under HWY_ONCE is compiled once, and its wrappers pick
// the row kernel for the running CPU at each call.
#define HWY_TARGET_INCLUDE "detection/gradient/color_to_gray_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "detection/gradient/color_to_gray_kernels-inl.h"

#if HWY_ONCE
#include "detection/gradient/color_to_gray_kernels.h"
namespace rym {

HWY_EXPORT(ColorToGrayRow8uV);
HWY_EXPORT(ColorToGrayRow16uV);
HWY_EXPORT(ColorToGrayRow32fV);

void ColorToGrayRow_8u(const uint8_t* src, uint8_t* dst, int64_t n, int norm) {
  HWY_DYNAMIC_DISPATCH(ColorToGrayRow8uV)(src, dst, n, norm);
}
void ColorToGrayRow_16u(const uint16_t* src, uint16_t* dst, int64_t n, int norm) {
  HWY_DYNAMIC_DISPATCH(ColorToGrayRow16uV)(src, dst, n, norm);
}
void ColorToGrayRow_32f(const float* src, float* dst, int64_t n, int norm) {
  HWY_DYNAMIC_DISPATCH(ColorToGrayRow32fV)(src, dst, n, norm);
}

}  // namespace rym
#endif
