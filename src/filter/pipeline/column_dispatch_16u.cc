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

RYM_COLUMN_DISPATCH(ColumnFilterK3_16u, (RYM_COLUMN_P16U, int32_t f, uint8_t* g), (a, b, c, d, e, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterK5_16u, (RYM_COLUMN_P16U, int32_t f), (a, b, c, d, e, f))

}  // namespace rym
#endif
