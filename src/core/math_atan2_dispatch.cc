// Per-target instantiation of the arctangent kernels of the array mathematics and their
// dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/math_atan2_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "core/math_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

void Atan2RowT(const float* y, const float* x, float* o, size_t n) { Atan2Row(y, x, o, n); }

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "core/math_kernels.h"

namespace rym {
HWY_EXPORT(Atan2RowT);

void Atan2Row_32f(const float* y, const float* x, float* o, size_t n) { HWY_DYNAMIC_DISPATCH(Atan2RowT)(y, x, o, n); }
}  // namespace rym
#endif
