// Per-target instantiation of the border row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// Highway's foreach_target.h includes this path again for each extra SIMD target, so it must keep
// naming this very source or the row kernels would not be compiled per target.
#define HWY_TARGET_INCLUDE "border/border_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "border/border_kernels-inl.h"

#if HWY_ONCE
#include "border/border_kernels.h"

namespace rym {
// Each export builds a table of one kernel's per-target versions, which the wrappers below index
// at run time by what the CPU supports.
HWY_EXPORT(BorderRowFillPattern);
HWY_EXPORT(BorderRowStreamPattern);
HWY_EXPORT(BorderRowReversePixels);
HWY_EXPORT(BorderBandRows);

void BorderFillPattern(uint8_t* dst, size_t n, const uint8_t* pattern, size_t phase, size_t cycle) {
  HWY_DYNAMIC_DISPATCH(BorderRowFillPattern)(dst, n, pattern, phase, cycle);
}
void BorderStreamPattern(uint8_t* dst, size_t blocks, const uint8_t* pattern, size_t phase, size_t cycle) {
  HWY_DYNAMIC_DISPATCH(BorderRowStreamPattern)(dst, blocks, pattern, phase, cycle);
}
void BorderReversePixels(uint8_t* dst, const uint8_t* last, size_t count, int pixelBytes) {
  HWY_DYNAMIC_DISPATCH(BorderRowReversePixels)(dst, last, count, pixelBytes);
}
void BorderBuildBand(const BorderBand& band) { HWY_DYNAMIC_DISPATCH(BorderBandRows)(band); }
}  // namespace rym
#endif
