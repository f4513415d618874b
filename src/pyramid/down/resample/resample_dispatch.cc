// Per-target instantiation of the layer-down interpolation's vector forms: one dispatch per
// row.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each extra target, so it has to name this file and
// be defined before that include.
#define HWY_TARGET_INCLUDE "pyramid/down/resample/resample_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "pyramid/down/resample/resample_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
// HWY_EXPORT takes a plain function name and cannot choose among overloads or template
// instantiations, so each element type gets its own named wrapper.
int64_t RowLerpC1_16sT(const int16_t* r, int16_t* o, int64_t n, int64_t W, float rate) { return RowLerpC1(r, o, n, W, rate); }
int64_t RowLerpC1_32sT(const int32_t* r, int32_t* o, int64_t n, int64_t W, float rate) { return RowLerpC1(r, o, n, W, rate); }
int64_t RowLerpC1_32fT(const float* r, float* o, int64_t n, int64_t W, float rate) { return RowLerpC1(r, o, n, W, rate); }
int64_t ColLerp_16s8uT(const int16_t* a, const int16_t* b, uint8_t* d, int64_t n, float f) { return ColLerp(a, b, d, n, f); }
int64_t ColLerp_32s16uT(const int32_t* a, const int32_t* b, uint16_t* d, int64_t n, float f) {
  return ColLerp(a, b, d, n, f);
}
int64_t ColLerp_32fT(const float* a, const float* b, float* d, int64_t n, float f) { return ColLerp(a, b, d, n, f); }
}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "pyramid/down/resample/resample_kernels.h"

namespace rym {
// The tables of per-target pointers are built under HWY_ONCE, since a second definition in a later
// target pass would clash.
HWY_EXPORT(RowLerpC1_16sT);
HWY_EXPORT(RowLerpC1_32sT);
HWY_EXPORT(RowLerpC1_32fT);
HWY_EXPORT(ColLerp_16s8uT);
HWY_EXPORT(ColLerp_32s16uT);
HWY_EXPORT(ColLerp_32fT);

// The count returned depends on the lanes of the target chosen at run time: for n = 13, eight
// lanes give 8 and four give 12. The caller must continue from the returned value, not from an
// assumed width.
int64_t RowLerpC1Vec(const int16_t* r, int16_t* o, int64_t n, int64_t W, float rate) {
  return HWY_DYNAMIC_DISPATCH(RowLerpC1_16sT)(r, o, n, W, rate);
}
int64_t RowLerpC1Vec(const int32_t* r, int32_t* o, int64_t n, int64_t W, float rate) {
  return HWY_DYNAMIC_DISPATCH(RowLerpC1_32sT)(r, o, n, W, rate);
}
int64_t RowLerpC1Vec(const float* r, float* o, int64_t n, int64_t W, float rate) {
  return HWY_DYNAMIC_DISPATCH(RowLerpC1_32fT)(r, o, n, W, rate);
}
// A null b passes straight through, and f then has no effect. Work value 804 stores (804 + 4) >> 3
// = 101; 2044 gives 256 and is held at 255.
int64_t ColLerpVec(const int16_t* a, const int16_t* b, uint8_t* d, int64_t n, float f) {
  return HWY_DYNAMIC_DISPATCH(ColLerp_16s8uT)(a, b, d, n, f);
}
int64_t ColLerpVec(const int32_t* a, const int32_t* b, uint16_t* d, int64_t n, float f) {
  return HWY_DYNAMIC_DISPATCH(ColLerp_32s16uT)(a, b, d, n, f);
}
// Floats are stored as interpolated, with no rounding shift or limit.
int64_t ColLerpVec(const float* a, const float* b, float* d, int64_t n, float f) {
  return HWY_DYNAMIC_DISPATCH(ColLerp_32fT)(a, b, d, n, f);
}
}  // namespace rym
#endif
