// Per-target builds of the bounded size-3 column kernel from 16s rows to 8u, and its
// dispatch (one per call).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/columns/forms/column_16s8u_k3_bounded.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/columns/column_bounded3-inl.h"

#if HWY_ONCE
#include "filter/pipeline/columns/column_kernels.h"

namespace rym {

HWY_EXPORT(ColumnFilterK3Bounded_16s8u);
bool ColumnFilterK3Bounded_16s8u(const int16_t* const* ppSrc, uint8_t* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t divisor,
                                 int32_t inputBound) {
  return HWY_DYNAMIC_DISPATCH(ColumnFilterK3Bounded_16s8u)(ppSrc, pDst, dstStep, size, pKernel,
                                                           divisor, inputBound);
}

}  // namespace rym
#endif
