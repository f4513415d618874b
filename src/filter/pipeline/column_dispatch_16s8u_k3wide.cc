// Per-target instantiation of the wide 16s-to-8u size-3 column kernel and its dispatch (one
// translation unit per kernel keeps each one's build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_16s8u_k3wide.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_dispatch.h"

namespace rym {

RYM_COLUMN_DISPATCH_DIV_BUF(ColumnFilterK3_16s8u_Wide, RYM_COLUMN_P8U)

}  // namespace rym
#endif
