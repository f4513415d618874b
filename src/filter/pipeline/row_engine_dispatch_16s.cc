// Per-target instantiation of the 16s row engine and its dispatch: one dispatch per call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/row_engine_dispatch_16s.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/row_engine-inl.h"

#if HWY_ONCE
#include "filter/pipeline/row_stage.h"

namespace rym {
HWY_EXPORT(RowStageRun16s);
HWY_EXPORT(RowChainRun16s);

int RowStageRun_16s(const RowStageDesc& d) { return HWY_DYNAMIC_DISPATCH(RowStageRun16s)(d); }
void RowChainRun_16s(const RowChain& c, const int16_t* src, int16_t* out, size_t n, const RowTaps& t) {
  HWY_DYNAMIC_DISPATCH(RowChainRun16s)(c, src, out, n, t);
}
}  // namespace rym
#endif
