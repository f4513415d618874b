// Per-target instantiation of the 16s-to-8u size-3 column kernel and its dispatch (one
// translation unit per kernel keeps each one's build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_16s8u.cc"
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

#define RYM_P8 const int16_t* const* a, uint8_t* b, int32_t c, RymSize32 d, const int16_t* e
RYM_COLUMN_DISPATCH(ColumnFilterK3_16s8u, (RYM_P8, int32_t f, uint8_t* g), (a, b, c, d, e, f, g))
#undef RYM_P8

#undef RYM_COLUMN_DISPATCH

}  // namespace rym
#endif
