// Per-target instantiation of the array mathematics kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// Compiles the square root, magnitude, arctangent and float conversion rows once per Highway
// target and exports a dispatching function for each. Per-target wrappers give the inline kernels
// plain names for the dispatch tables. Errors aren't handled here: only the square root reports
// anything, through its bool result.
#define HWY_TARGET_INCLUDE "core/math_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "core/math_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// The flag is gathered over the whole row and doesn't stop the work: an element of -4 yields NaN
// in its place, the other roots are still written, and the result is true.
bool SqrtRowT(const float* s, float* o, size_t n) { return SqrtRow(s, o, n); }
void MagnitudeRowT(const float* x, const float* y, float* o, size_t n) { MagnitudeRow(x, y, o, n); }
// With x = 3, y = 4 and sf = 1, the root 5 is scaled to 2.5 and rounds to the even 2; sf = -1
// gives 10.
void Magnitude16sRowT(const int16_t* x, const int16_t* y, int16_t* o, size_t n, int32_t sf) {
  Magnitude16sRow(x, y, o, n, sf);
}
void Atan2RowT(const float* y, const float* x, float* o, size_t n) { Atan2Row(y, x, o, n); }

template <typename TO>
void ConvertRowAny(const float* s, TO* o, size_t n, int32_t mode, bool scaled, float factor) {
  // Choosing the mode once per row keeps this test out of the block loop. 3.5 becomes 3 in mode 0
  // and 4 in the other two.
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
#include "core/math_rows.h"

namespace rym {
HWY_EXPORT(SqrtRowT);
HWY_EXPORT(MagnitudeRowT);
HWY_EXPORT(Magnitude16sRowT);
HWY_EXPORT(Atan2RowT);
HWY_EXPORT(ConvertRowT_16u);
HWY_EXPORT(ConvertRowT_8u);

bool SqrtRow_32f(const float* s, float* o, size_t n) { return HWY_DYNAMIC_DISPATCH(SqrtRowT)(s, o, n); }
void MagnitudeRow_32f(const float* x, const float* y, float* o, size_t n) {
  HWY_DYNAMIC_DISPATCH(MagnitudeRowT)(x, y, o, n);
}
void MagnitudeRow_16s(const int16_t* x, const int16_t* y, int16_t* o, size_t n, int32_t sf) {
  HWY_DYNAMIC_DISPATCH(Magnitude16sRowT)(x, y, o, n, sf);
}
// Here y comes before x, the reverse of the magnitude functions. Both are float pointers, so a
// swapped call would still compile.
void Atan2Row_32f(const float* y, const float* x, float* o, size_t n) { HWY_DYNAMIC_DISPATCH(Atan2RowT)(y, x, o, n); }
void ConvertRow_32f16u(const float* s, uint16_t* o, size_t n, int32_t mode, bool scaled, float factor) {
  HWY_DYNAMIC_DISPATCH(ConvertRowT_16u)(s, o, n, mode, scaled, factor);
}
void ConvertRow_32f8u(const float* s, uint8_t* o, size_t n, int32_t mode, bool scaled, float factor) {
  HWY_DYNAMIC_DISPATCH(ConvertRowT_8u)(s, o, n, mode, scaled, factor);
}
}  // namespace rym
#endif
