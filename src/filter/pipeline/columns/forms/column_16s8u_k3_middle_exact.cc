// Per-target instantiation of the exact integer form of the size-3 column kernel from
// 16s rows to 8u, middle tap first: one kernel form per unit keeps each build short.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/columns/forms/column_16s8u_k3_middle_exact.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/columns/column_16s8-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace column_detail {
RYM_COLUMN_SCALED_INSTANCE(uint8_t, 3, kMiddle3, kExact)
}  // namespace column_detail
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
