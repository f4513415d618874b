// Per-target instantiation of the square-root and magnitude kernels of the array mathematics and their
// dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/math_root_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "core/math_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

bool SqrtRowT(const float* s, float* o, size_t n) { return SqrtRow(s, o, n); }
void MagnitudeRowT(const float* x, const float* y, float* o, size_t n) { MagnitudeRow(x, y, o, n); }
void Magnitude16sRowT(const int16_t* x, const int16_t* y, int16_t* o, size_t n, int32_t sf) {
  Magnitude16sRow(x, y, o, n, sf);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "core/math_kernels.h"

namespace rym {
HWY_EXPORT(SqrtRowT);
HWY_EXPORT(MagnitudeRowT);
HWY_EXPORT(Magnitude16sRowT);

bool SqrtRow_32f(const float* s, float* o, size_t n) { return HWY_DYNAMIC_DISPATCH(SqrtRowT)(s, o, n); }
void MagnitudeRow_32f(const float* x, const float* y, float* o, size_t n) {
  HWY_DYNAMIC_DISPATCH(MagnitudeRowT)(x, y, o, n);
}
void MagnitudeRow_16s(const int16_t* x, const int16_t* y, int16_t* o, size_t n, int32_t sf) {
  HWY_DYNAMIC_DISPATCH(Magnitude16sRowT)(x, y, o, n, sf);
}
}  // namespace rym
#endif
