// Per-target instantiation of the element-wise row kernels and their dispatch.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "core/elementwise_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "core/elementwise_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// One list of suffixes and types drives both the per-target definitions and the exports below, so
// the two cannot drift apart. It is defined again on each pass, which the preprocessor allows
// because the text is identical.
#define RYM_MAXMIN_FORMS(X) X(8u, uint8_t) X(16u, uint16_t) X(32f, float) X(64f, double)
// The bool template argument picks the operation at compile time, true for maximum and false for
// minimum.
#define RYM_DEFINE_MAXMIN(sfx, T)                                                                       \
  void MaxRowT_##sfx(const T* a, const T* b, T* o, size_t n) { MaxMinRow<T, true>(a, b, o, n); }    \
  void MinRowT_##sfx(const T* a, const T* b, T* o, size_t n) { MaxMinRow<T, false>(a, b, o, n); }
// The first list entry, for instance, yields MaxRowT_8u and MinRowT_8u.
RYM_MAXMIN_FORMS(RYM_DEFINE_MAXMIN)
#undef RYM_DEFINE_MAXMIN

void SubScaledRowT_8u(const uint8_t* s1, const uint8_t* s2, uint8_t* o, size_t n, int32_t sf) {
  // A negative factor scales up: with sf = -2 a difference of 100 becomes 400 and is stored as
  // 255.
  SubScaledRow<uint8_t>(s1, s2, o, n, sf);
}
// Halves round to even: with sf = 1 a difference of 3 gives 2, and 5 also gives 2.
void SubScaledRowT_16s(const int16_t* s1, const int16_t* s2, int16_t* o, size_t n, int32_t sf) {
  SubScaledRow<int16_t>(s1, s2, o, n, sf);
}
// Differences are formed in 32 bits when sf is not 0, since 0 - 65535 does not fit 16 bits;
// negative results are stored as 0.
void SubScaledRowT_16u(const uint16_t* s1, const uint16_t* s2, uint16_t* o, size_t n, int32_t sf) {
  SubScaledRow<uint16_t>(s1, s2, o, n, sf);
}
void SubRowT_32f(const float* s1, const float* s2, float* o, size_t n) { Sub32fRow(s1, s2, o, n); }

// The gt flag is tested once per call, outside the pixel loop, so each loop holds a single
// comparison.
void ThresholdValRowT_8u(const uint8_t* s, uint8_t* o, size_t n, uint8_t level, uint8_t value, bool gt) {
  ThresholdValRow<uint8_t>(s, o, n, level, value, gt);
}
void ThresholdValRowT_16u(const uint16_t* s, uint16_t* o, size_t n, uint16_t level, uint16_t value, bool gt) {
  ThresholdValRow<uint16_t>(s, o, n, level, value, gt);
}
// Takes no separate value, because the level itself replaces the pixels that pass the test.
void ThresholdLevelRowT_32f(const float* s, float* o, size_t n, float level, bool gt) {
  ThresholdLevelRow<float>(s, o, n, level, gt);
}
void ThresholdLevelRowT_16s(const int16_t* s, int16_t* o, size_t n, int16_t level, bool gt) {
  ThresholdLevelRow<int16_t>(s, o, n, level, gt);
}
// The meaning of k depends on form: a shift count for forms 1 and 2, unused for 0 and 3.
void MulC16sRowT(const int16_t* s, int16_t c, int16_t* o, size_t n, int32_t form, int32_t k) {
  MulC16sRow(s, c, o, n, form, k);
}
void MulC32fRowT(const float* s, float c, float* o, size_t n) { MulC32fRow(s, c, o, n); }

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "core/elementwise_rows.h"

namespace rym {

// Makes the export and the public function together, so the name given to HWY_EXPORT and the one
// dispatched on agree.
#define RYM_EXPORT_MAXMIN(sfx, T)                                                        \
  HWY_EXPORT(MaxRowT_##sfx);                                                             \
  HWY_EXPORT(MinRowT_##sfx);                                                             \
  void MaxRow_##sfx(const T* a, const T* b, T* o, size_t n) {                            \
    HWY_DYNAMIC_DISPATCH(MaxRowT_##sfx)(a, b, o, n);                                     \
  }                                                                                      \
  void MinRow_##sfx(const T* a, const T* b, T* o, size_t n) {                            \
    HWY_DYNAMIC_DISPATCH(MinRowT_##sfx)(a, b, o, n);                                     \
  }
// For floats the second operand wins when the comparison is undecided: MaxRow_32f gives 1 for NaN
// and 1, but NaN for 1 and NaN.
RYM_MAXMIN_FORMS(RYM_EXPORT_MAXMIN)
#undef RYM_EXPORT_MAXMIN

HWY_EXPORT(SubScaledRowT_8u);
HWY_EXPORT(SubScaledRowT_16s);
HWY_EXPORT(SubScaledRowT_16u);
HWY_EXPORT(SubRowT_32f);
HWY_EXPORT(ThresholdValRowT_8u);
HWY_EXPORT(ThresholdValRowT_16u);
HWY_EXPORT(ThresholdLevelRowT_32f);
HWY_EXPORT(ThresholdLevelRowT_16s);
HWY_EXPORT(MulC16sRowT);
HWY_EXPORT(MulC32fRowT);

// Callers must keep sf at 8 or below, and at 16 or below for the 16-bit forms; SubScaledEntry
// fills with zeros beyond that.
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
// Pixels equal to the level are copied, whichever way the comparison goes.
void ThresholdValRow_8u(const uint8_t* s, uint8_t* o, size_t n, uint8_t level, uint8_t value, bool greater) {
  HWY_DYNAMIC_DISPATCH(ThresholdValRowT_8u)(s, o, n, level, value, greater);
}
void ThresholdValRow_16u(const uint16_t* s, uint16_t* o, size_t n, uint16_t level, uint16_t value, bool greater) {
  HWY_DYNAMIC_DISPATCH(ThresholdValRowT_16u)(s, o, n, level, value, greater);
}
void ThresholdLevelRow_32f(const float* s, float* o, size_t n, float level, bool greater) {
  HWY_DYNAMIC_DISPATCH(ThresholdLevelRowT_32f)(s, o, n, level, greater);
}
void ThresholdLevelRow_16s(const int16_t* s, int16_t* o, size_t n, int16_t level, bool greater) {
  HWY_DYNAMIC_DISPATCH(ThresholdLevelRowT_16s)(s, o, n, level, greater);
}
// Products are exact in 32 bits, as the largest, -32768 * -32768, is 2^30.
void MulC16sRow(const int16_t* s, int16_t c, int16_t* o, size_t n, int32_t form, int32_t k) {
  HWY_DYNAMIC_DISPATCH(MulC16sRowT)(s, c, o, n, form, k);
}
void MulC32fRow(const float* s, float c, float* o, size_t n) { HWY_DYNAMIC_DISPATCH(MulC32fRowT)(s, c, o, n); }

}  // namespace rym
#endif
