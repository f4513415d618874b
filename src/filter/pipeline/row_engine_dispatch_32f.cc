// Per-target instantiation of the 32f row engine and its dispatch: one dispatch per call.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/row_engine_dispatch_32f.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/row_engine-inl.h"

#if HWY_ONCE
#include "filter/pipeline/row_stage.h"

namespace rym {
HWY_EXPORT(RowStageRun32f);
HWY_EXPORT(RowChainRun32f);

int RowStageRun_32f(const RowStageDesc& d) { return HWY_DYNAMIC_DISPATCH(RowStageRun32f)(d); }
void RowChainRun_32f(const RowChain& c, const float* src, float* out, size_t n, const RowTaps& t) {
  HWY_DYNAMIC_DISPATCH(RowChainRun32f)(c, src, out, n, t);
}
}  // namespace rym
#endif
