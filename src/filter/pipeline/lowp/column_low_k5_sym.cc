// Per-target instantiation of the low-precision size-5 column kernel for symmetric taps
// (every scaling): one form per unit keeps each build short.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/lowp/column_low_k5_sym.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/lowp/column_lowp_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace lowp_detail {
RYM_LOW_FIXED_MODES(RYM_LOW_FIXED_INSTANCE, 5, true)
}  // namespace lowp_detail
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
