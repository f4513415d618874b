// Per-target instantiation of the plain grouped and lane row chains of 16u rows, which the row
// engine of the same type calls.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/pipeline/rows/row_chains_grouped_16u.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "filter/pipeline/rows/row_chains-inl.h"
#include "filter/pipeline/rows/row_kernel_units.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
RYM_ROW_SHAPES_GROUPED(RYM_ROW_CHAIN_INSTANCE, uint16_t)
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();
