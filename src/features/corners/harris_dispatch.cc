// Per-target instantiation of the last-step row kernels of Harris and line suppression, and
// their dispatch (once per row).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "features/corners/harris_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/corners/harris_kernels-inl.h"

#if HWY_ONCE
#include "features/corners/harris_kernels.h"
namespace rym {

HWY_EXPORT(HarrisResponseRowV);
HWY_EXPORT(LineTestRowV);

void HarrisResponseRow_32f(const float* sxx, const float* sxy, const float* syy, float* dst, int64_t n, float k,
                           float c) {
  HWY_DYNAMIC_DISPATCH(HarrisResponseRowV)(sxx, sxy, syy, dst, n, k, c);
}
void LineTestRow_8u(const float* sxx, const float* sxy, const float* syy, const uint8_t* feature, uint8_t* dst,
                    int64_t n, float threshold) {
  HWY_DYNAMIC_DISPATCH(LineTestRowV)(sxx, sxy, syy, feature, dst, n, threshold);
}

}  // namespace rym
#endif
