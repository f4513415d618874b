// Per-target instantiation of the 16s-to-8s size-3 column kernel and its dispatch (one
// translation unit per element family and kernel-size class keeps each one's build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_16s8s.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_dispatch.h"

namespace rym {

RYM_COLUMN_DISPATCH_DIV_BUF(ColumnFilterK3_16s8s, RYM_COLUMN_P8S)

}  // namespace rym
#endif
