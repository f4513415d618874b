// Per-target instantiation of the 16u general-size column kernel and its dispatch (apart from
// the fixed sizes, which keeps each translation unit's build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_16u_kn.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_dispatch.h"

namespace rym {

RYM_COLUMN_DISPATCH_K_DIV(ColumnFilterKN_16u, RYM_COLUMN_P16U)

}  // namespace rym
#endif
