// Per-target instantiation of the 16u fixed-size column kernels and their dispatch (one
// translation unit per element family keeps each one's build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_16u.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_dispatch.h"

namespace rym {

RYM_COLUMN_DISPATCH_DIV_BUF(ColumnFilterK3_16u, RYM_COLUMN_P16U)
RYM_COLUMN_DISPATCH_DIV(ColumnFilterK5_16u, RYM_COLUMN_P16U)

}  // namespace rym
#endif
