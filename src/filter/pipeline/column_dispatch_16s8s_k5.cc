// Per-target instantiation of the 16s-to-8s size-5 and general column kernels and their
// dispatch (one translation unit per element family and kernel-size class keeps each one's
// build small).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/column_dispatch_16s8s_k5.cc"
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

#define RYM_P8 const int16_t* const* a, int8_t* b, int32_t c, RymSize32 d, const int16_t* e
RYM_COLUMN_DISPATCH(ColumnFilterK5_16s8s, (RYM_P8, int32_t f, uint8_t* g), (a, b, c, d, e, f, g))
RYM_COLUMN_DISPATCH(ColumnFilterKN_16s8s, (RYM_P8, int32_t k, int32_t f, uint8_t* g),
                    (a, b, c, d, e, k, f, g))
#undef RYM_P8

#undef RYM_COLUMN_DISPATCH

}  // namespace rym
#endif
