// Per-target instantiation of the row engine and its dispatch: one dispatch per call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/row_engine_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/row_engine-inl.h"

#if HWY_ONCE
#include "filter/pipeline/row_stage.h"

namespace rym {
HWY_EXPORT(RowStageRun16s);
HWY_EXPORT(RowStageRun16u);
HWY_EXPORT(RowStageRun32f);

int RowStageRun_16s(const RowStageDesc& d) { return HWY_DYNAMIC_DISPATCH(RowStageRun16s)(d); }
int RowStageRun_16u(const RowStageDesc& d) { return HWY_DYNAMIC_DISPATCH(RowStageRun16u)(d); }
int RowStageRun_32f(const RowStageDesc& d) { return HWY_DYNAMIC_DISPATCH(RowStageRun32f)(d); }
}  // namespace rym
#endif
