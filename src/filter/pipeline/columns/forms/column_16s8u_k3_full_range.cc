// Per-target instantiation of the float form for any results of the size-3 column kernel from
// 16s rows to 8u (the wide kernel): one kernel form per unit keeps each build short.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/columns/forms/column_16s8u_k3_full_range.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/columns/column_16s8-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace column_detail {
RYM_COLUMN_SCALED_INSTANCE(uint8_t, 3, kAscending, kFloatFull)
}  // namespace column_detail
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
