// Per-target instantiation of the 16s-to-8u size-5 (plain and bounded) and general column
// kernels and their dispatch (one translation unit per element family keeps each one's build
// small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_16s8u_k5.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_dispatch.h"

namespace rym {

RYM_COLUMN_DISPATCH_DIV_BUF(ColumnFilterK5_16s8u, RYM_COLUMN_P8U)
RYM_COLUMN_DISPATCH_DIV_BOUND(ColumnFilterK5Bounded_16s8u, RYM_COLUMN_P8U)
RYM_COLUMN_DISPATCH_K_DIV_BUF(ColumnFilterKN_16s8u, RYM_COLUMN_P8U)

}  // namespace rym
#endif
