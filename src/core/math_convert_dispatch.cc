// Per-target instantiation of the f32-to-integer conversion kernels of the array mathematics and their
// dispatch.
#undef HWY_TARGET_INCLUDE
// Compiles the float-to-integer row conversions once per Highway target and exports a 16u and an
// 8u function that dispatch to the variant for the running CPU. Between the two, ConvertRowAny
// turns the run-time rounding mode into a template argument of ConvertRow.
#define HWY_TARGET_INCLUDE "core/math_convert_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "core/math_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

template <typename TO>
void ConvertRowAny(const float* s, TO* o, size_t n, int32_t mode, bool scaled, float factor) {
  // Modes 0, 1 and 2 turn 2.5 into 2, 2 and 3: truncation, half to even, half up. Any value other
  // than 0 or 1 takes the last branch.
  if (mode == 0) {
    ConvertRow<TO, 0>(s, o, n, scaled, factor);
  } else if (mode == 1) {
    ConvertRow<TO, 1>(s, o, n, scaled, factor);
  } else {
    ConvertRow<TO, 2>(s, o, n, scaled, factor);
  }
}
void ConvertRowT_16u(const float* s, uint16_t* o, size_t n, int32_t mode, bool scaled, float factor) {
  ConvertRowAny<uint16_t>(s, o, n, mode, scaled, factor);
}
void ConvertRowT_8u(const float* s, uint8_t* o, size_t n, int32_t mode, bool scaled, float factor) {
  ConvertRowAny<uint8_t>(s, o, n, mode, scaled, factor);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "core/math_kernels.h"

namespace rym {
HWY_EXPORT(ConvertRowT_16u);
HWY_EXPORT(ConvertRowT_8u);

// The factor has no effect on the results unless scaled is true.
void ConvertRow_32f16u(const float* s, uint16_t* o, size_t n, int32_t mode, bool scaled, float factor) {
  HWY_DYNAMIC_DISPATCH(ConvertRowT_16u)(s, o, n, mode, scaled, factor);
}
void ConvertRow_32f8u(const float* s, uint8_t* o, size_t n, int32_t mode, bool scaled, float factor) {
  HWY_DYNAMIC_DISPATCH(ConvertRowT_8u)(s, o, n, mode, scaled, factor);
}
}  // namespace rym
#endif
