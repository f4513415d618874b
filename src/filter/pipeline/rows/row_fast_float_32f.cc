// Per-target instantiation of the fast interior path of 32f rows by float chains (vector
// targets), which the row engine of the same type calls.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/rows/row_fast_float_32f.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/rows/row_float_runs-inl.h"
#include "filter/pipeline/rows/row_kernel_units.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
#if HWY_TARGET != HWY_SCALAR
template RYM_ROW_FAST_FLOAT_SIG(float);
#endif
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
