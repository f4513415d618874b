// Per-target instantiation of the float form with results in the int32 range of the size-3 column kernel from
// 16s rows to 8s, middle tap first: one kernel form per unit keeps each build short.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/columns/forms/column_16s8s_k3_middle_in_range.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/columns/column_16s8-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace column_detail {
RYM_COLUMN_SCALED_INSTANCE(int8_t, 3, kMiddle3, kFloatInRange)
}  // namespace column_detail
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
