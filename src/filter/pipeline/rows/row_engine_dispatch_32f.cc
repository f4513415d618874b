// Per-target instantiation of the 32f row engine and its dispatch: one dispatch per call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/rows/row_engine_dispatch_32f.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/rows/row_engine-inl.h"

#if HWY_ONCE
#include "filter/pipeline/rows/row_kernels.h"
RYM_ROW_ENGINE_DISPATCH(32f, float)
#endif
