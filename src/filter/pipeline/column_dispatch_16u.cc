// Per-target instantiation of the 16u fixed-size column kernels and their dispatch (one
// translation unit per element family keeps each one's build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_16u.cc"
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

#define RYM_P16U const uint16_t* const* a, uint16_t* b, int32_t c, RymSize32 d, const float* e
RYM_COLUMN_DISPATCH(ColumnFilterK3_16u, (RYM_P16U, int32_t f, uint8_t* g), (a, b, c, d, e, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterK5_16u, (RYM_P16U, int32_t f), (a, b, c, d, e, f))
#undef RYM_P16U

#undef RYM_COLUMN_DISPATCH

}  // namespace rym
#endif
