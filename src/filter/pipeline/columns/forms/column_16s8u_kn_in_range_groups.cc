// Per-target instantiation of the row groups of the float form with results in the int32 range of the
// general-size column kernel from 16s rows to 8u: apart from the rest of the form, which keeps each
// build short.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/columns/forms/column_16s8u_kn_in_range_groups.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/columns/column_16s8-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace column_detail {
RYM_COLUMN_KN_GROUPS_INSTANCE(int16_t, uint8_t, OpsScaled16s<uint8_t, 0, true>)
}  // namespace column_detail
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
