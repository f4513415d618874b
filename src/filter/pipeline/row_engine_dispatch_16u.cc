// Per-target instantiation of the 16u row engine and its dispatch: one dispatch per call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/row_engine_dispatch_16u.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/row_engine-inl.h"

#if HWY_ONCE
#include "filter/pipeline/row_stage.h"

namespace rym {
HWY_EXPORT(RowStageRun16u);
HWY_EXPORT(RowChainRun16u);

int RowStageRun_16u(const RowStageDesc& d) { return HWY_DYNAMIC_DISPATCH(RowStageRun16u)(d); }
void RowChainRun_16u(const RowChain& c, const uint16_t* src, uint16_t* out, size_t n, const RowTaps& t) {
  HWY_DYNAMIC_DISPATCH(RowChainRun16u)(c, src, out, n, t);
}
}  // namespace rym
#endif
