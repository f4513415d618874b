// Per-target instantiation of the 32f column kernels and their dispatch (one translation
// unit per element family keeps each one's build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_32f.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/column_kernels-inl.h"

#if HWY_ONCE
#include "filter/pipeline/column_kernels.h"

namespace rym {

// Each name is the dispatched kernel of the same name; one dispatch per call.
#define RYM_COLUMN_DISPATCH(NAME, PARAMS, ARGS) \
  HWY_EXPORT(NAME);                             \
  int32_t NAME PARAMS { return HWY_DYNAMIC_DISPATCH(NAME) ARGS; }

#define RYM_P32F const float* const* a, float* b, int32_t c, RymSize32 d, const float* e
RYM_COLUMN_DISPATCH(ColumnFilterK3_32f, (RYM_P32F), (a, b, c, d, e))
RYM_COLUMN_DISPATCH(ColumnFilterK5_32f, (RYM_P32F), (a, b, c, d, e))
RYM_COLUMN_DISPATCH(ColumnFilterKN_32f, (RYM_P32F, int32_t k), (a, b, c, d, e, k))
#undef RYM_P32F

#undef RYM_COLUMN_DISPATCH

}  // namespace rym
#endif
