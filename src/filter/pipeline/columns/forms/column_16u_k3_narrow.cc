// Per-target instantiation of the narrow groups of the exact size-3 column kernels from
// 16u rows to 16u: apart from the rest of the exact form, which keeps each build short.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/columns/forms/column_16u_k3_narrow.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/columns/column_exact-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace column_detail {
#if RYM_COLUMN_PAIRS
RYM_COLUMN_NARROW_K3(RYM_COLUMN_NARROW_INSTANCE, uint16_t, uint16_t)
#endif
}  // namespace column_detail
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
