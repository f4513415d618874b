// Per-target instantiation of the float form with results in the int32 range of the size-3 column kernel from
// 16u rows to 16u: one kernel form per unit keeps each build short.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/columns/forms/column_16u_k3_in_range.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/columns/column_16u-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace column_detail {
template RYM_COLUMN_16U_SIG(3, kFloatInRange);
}  // namespace column_detail
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
