// Per-target instantiation of the 16s fixed-size column kernels and their dispatch (one
// translation unit per element family keeps each one's build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_16s.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_dispatch.h"

namespace rym {

RYM_COLUMN_DISPATCH_DIV(ColumnFilterK3_16s, RYM_COLUMN_P16S)
RYM_COLUMN_DISPATCH_DIV(ColumnFilterK5_16s, RYM_COLUMN_P16S)

}  // namespace rym
#endif
