// Per-target instantiation of the 32f column kernels and their dispatch (one translation
// unit per element family keeps each one's build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_32f.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_dispatch.h"

namespace rym {

RYM_COLUMN_DISPATCH_PLAIN(ColumnFilterK3_32f, RYM_COLUMN_P32F)
RYM_COLUMN_DISPATCH_PLAIN(ColumnFilterK5_32f, RYM_COLUMN_P32F)
RYM_COLUMN_DISPATCH_K(ColumnFilterKN_32f, RYM_COLUMN_P32F)

}  // namespace rym
#endif
