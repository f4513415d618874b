// Per-target instantiation of the 32f Laplacian passes and their dispatch: one dispatch per
// pass call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/fixed/laplacian32f_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/fixed/laplacian32f_kernels-inl.h"

#if HWY_ONCE
#include "filter/fixed/fixed_kernels.h"

namespace rym {

HWY_EXPORT(LaplacianPass3x3_32f);
HWY_EXPORT(LaplacianPass5x5_32f);

void LaplacianPass3x3_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 size,
                              float* pRing) {
  HWY_DYNAMIC_DISPATCH(LaplacianPass3x3_32f)(pSrc, srcStep, pDst, dstStep, size, pRing);
}

void LaplacianPass5x5_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, RymSize32 size,
                              float* pRing) {
  HWY_DYNAMIC_DISPATCH(LaplacianPass5x5_32f)(pSrc, srcStep, pDst, dstStep, size, pRing);
}

}  // namespace rym
#endif
