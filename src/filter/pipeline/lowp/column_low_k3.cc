// Per-target instantiation of the low-precision size-3 column kernel for asymmetric taps
// (every scaling): one form per unit keeps each build short.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/lowp/column_low_k3.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/lowp/column_lowp_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace lowp_detail {
RYM_LOW_FIXED_MODES(RYM_LOW_FIXED_INSTANCE, 3, false)
}  // namespace lowp_detail
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
