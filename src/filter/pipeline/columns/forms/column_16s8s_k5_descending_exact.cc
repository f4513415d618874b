// Per-target instantiation of the exact integer form of the size-5 column kernel from
// 16s rows to 8s, last tap first: one kernel form per unit keeps each build short.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/columns/forms/column_16s8s_k5_descending_exact.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/columns/column_16s8-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace column_detail {
RYM_COLUMN_SCALED_INSTANCE(int8_t, 5, kDescending, kExact)
}  // namespace column_detail
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
