// Per-target instantiation of the element-wise subtraction and constant-multiplication row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
// Builds the subtraction and constant-multiplication row kernels for each Highway target and picks
// one at run time. foreach_target.h includes the file named here again for each further target, so
// the path must match this file's own. Each pass wraps the inline templates in plain functions
// inside its target's namespace; the HWY_ONCE part then exports them and defines the public
// functions that callers use.
#define HWY_TARGET_INCLUDE "core/elementwise_arith_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "core/elementwise_kernels-inl.h"

// Lets the functions up to HWY_AFTER_NAMESPACE use the current target's instructions; the two
// macros must stay paired.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// HWY_EXPORT takes a plain function name, so the template is wrapped with its type fixed.
void SubScaledRowT_8u(const uint8_t* s1, const uint8_t* s2, uint8_t* o, size_t n, int32_t sf) {
  SubScaledRow<uint8_t>(s1, s2, o, n, sf);
}
void SubScaledRowT_16s(const int16_t* s1, const int16_t* s2, int16_t* o, size_t n, int32_t sf) {
  SubScaledRow<int16_t>(s1, s2, o, n, sf);
}
void SubScaledRowT_16u(const uint16_t* s1, const uint16_t* s2, uint16_t* o, size_t n, int32_t sf) {
  SubScaledRow<uint16_t>(s1, s2, o, n, sf);
}
void SubRowT_32f(const float* s1, const float* s2, float* o, size_t n) { Sub32fRow(s1, s2, o, n); }

// The form selects saturation (0), a rounded right shift by k (1), a left shift by k (2) or the
// sign alone (3).
void MulC16sRowT(const int16_t* s, int16_t c, int16_t* o, size_t n, int32_t form, int32_t k) {
  MulC16sRow(s, c, o, n, form, k);
}
void MulC32fRowT(const float* s, float c, float* o, size_t n) { MulC32fRow(s, c, o, n); }

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "core/elementwise_kernels.h"

namespace rym {

// Each export builds a table of one function's per-target versions, which HWY_DYNAMIC_DISPATCH
// indexes by the same name.
HWY_EXPORT(SubScaledRowT_8u);
HWY_EXPORT(SubScaledRowT_16s);
HWY_EXPORT(SubScaledRowT_16u);
HWY_EXPORT(SubRowT_32f);
HWY_EXPORT(MulC16sRowT);
HWY_EXPORT(MulC32fRowT);

void SubScaledRow_8u(const uint8_t* s1, const uint8_t* s2, uint8_t* o, size_t n, int32_t sf) {
  HWY_DYNAMIC_DISPATCH(SubScaledRowT_8u)(s1, s2, o, n, sf);
}
void SubScaledRow_16s(const int16_t* s1, const int16_t* s2, int16_t* o, size_t n, int32_t sf) {
  HWY_DYNAMIC_DISPATCH(SubScaledRowT_16s)(s1, s2, o, n, sf);
}
void SubScaledRow_16u(const uint16_t* s1, const uint16_t* s2, uint16_t* o, size_t n, int32_t sf) {
  HWY_DYNAMIC_DISPATCH(SubScaledRowT_16u)(s1, s2, o, n, sf);
}
void SubRow_32f(const float* s1, const float* s2, float* o, size_t n) {
  HWY_DYNAMIC_DISPATCH(SubRowT_32f)(s1, s2, o, n);
}
void MulC16sRow(const int16_t* s, int16_t c, int16_t* o, size_t n, int32_t form, int32_t k) {
  HWY_DYNAMIC_DISPATCH(MulC16sRowT)(s, c, o, n, form, k);
}
void MulC32fRow(const float* s, float c, float* o, size_t n) { HWY_DYNAMIC_DISPATCH(MulC32fRowT)(s, c, o, n); }

}  // namespace rym
#endif
