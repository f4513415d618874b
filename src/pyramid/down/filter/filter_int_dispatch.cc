// Per-target instantiation of the 8u and 16u filter-stage kernels, gathered into one table per
// pixel type (filter_int_kernels.h).
#undef HWY_TARGET_INCLUDE
// Names this file for foreach_target.h, which compiles the templates below once per target. Each
// target gathers its copies into one constant table per pixel type, and only the two table getters
// are dispatched. The engine fetches a table once per call and then goes through its pointers for
// every row.
#define HWY_TARGET_INCLUDE "pyramid/down/filter/filter_int_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "pyramid/down/filter/filter_int_kernels-inl.h"
#include "common/pack-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

template <typename T>
void RowEvenT(const T* p, int32_t* R, int64_t W, int64_t a, const int32_t* t) {
  // a is the kernel radius, so sizes 3, 5, 7 and 9 get it as a template constant; 0 marks a radius
  // known only at run time.
  if (a == 1) RowEvenImpl<T, 1>(p, R, W, a, t);
  else if (a == 2) RowEvenImpl<T, 2>(p, R, W, a, t);
  else if (a == 3) RowEvenImpl<T, 3>(p, R, W, a, t);
  else if (a == 4) RowEvenImpl<T, 4>(p, R, W, a, t);
  else RowEvenImpl<T, 0>(p, R, W, a, t);
}
// Takes no taps: the engine chooses it only with exactSums, k = 5 and taps of 6, 4 and 1 times the
// binomial unit.
template <typename T>
void RowEvenBinomial1T(const T* p, int32_t* R, int64_t W) {
  RowEvenBinomialImpl<T, 1>(p, R, 0, W);
}
// Three channels in registers: the 16u binomial row pass, on every target but the scalar
// one. Other taps and 8u split the row through memory, which measured faster there (AVX2,
// 1920x1080, 8u 1 4 6 4 1: 1.24 ms against 1.62 ms with a byte split and widening a block;
// with other taps a split of its own for each pair word cost more than one through memory).
template <typename T>
bool RowEven3T(const T* p, int32_t* R, int64_t stride, int64_t W, int64_t a, const int32_t* t, bool binomial) {
  (void)a, (void)t;
  // The condition depends on T, so the three-channel call below is not even instantiated for 8u or
  // on the scalar target.
  if constexpr (HWY_TARGET == HWY_SCALAR || std::is_same_v<T, uint8_t>) {
    (void)p, (void)R, (void)stride, (void)W, (void)binomial;
    return false;
  } else {
    // False means R is untouched; the engine then splits the row into planes and filters each one.
    // On success the planes lie stride elements apart in R.
    if (!binomial) return false;
    RowEvenBinomialImpl<T, 3>(p, R, stride, W);
    return true;
  }
}

// C = 3 reads three planes stride apart in each window row and stores their pixels interleaved.
// The result is the number of positions done, from which the engine goes on one sample at a time.
template <typename T, int C>
int64_t ColEvenT(IntForm form, const int32_t* const* b, T* out, int64_t count, int64_t k, const float* ft,
                 float scale, int64_t stride) {
  if (form == IntForm::kK3) return ColEvenImpl<T, IntForm::kK3, false, T, 0, C>(b, out, count, k, ft, scale, stride);
  if (form == IntForm::kK5) return ColEvenImpl<T, IntForm::kK5, false, T, 0, C>(b, out, count, k, ft, scale, stride);
  // The template argument is the radius, so k = 7 passes 3 and k = 9 passes 4.
  if (k == 7) return ColEvenImpl<T, IntForm::kKN, false, T, 3, C>(b, out, count, k, ft, scale, stride);
  if (k == 9) return ColEvenImpl<T, IntForm::kKN, false, T, 4, C>(b, out, count, k, ft, scale, stride);
  return ColEvenImpl<T, IntForm::kKN, false, T, 0, C>(b, out, count, k, ft, scale, stride);
}
template <typename T>
int64_t ColEven1T(IntForm form, const int32_t* const* b, T* out, int64_t count, int64_t k, const float* ft,
                  float scale) {
  // One plane needs no stride. For W = 21 the engine passes count = 8: whole groups cover 16
  // samples, 8 of them even, and the other 3 of 11 outputs follow the tail rule.
  return ColEvenT<T, 1>(form, b, out, count, k, ft, scale, 0);
}

// Works from the int32 taps and needs no form or scale. The engine calls it only when the plan's
// exactSums holds, since only then do the integer sums match the float form's bits.
template <typename T, int C>
int64_t ColEvenExactT(const int32_t* const* b, T* out, int64_t count, int64_t k, const int32_t* ti, int64_t stride) {
  if (k == 3) return ColEvenExactImpl<T, 1, C>(b, out, count, k, ti, stride);
  if (k == 5) return ColEvenExactImpl<T, 2, C>(b, out, count, k, ti, stride);
  if (k == 7) return ColEvenExactImpl<T, 3, C>(b, out, count, k, ti, stride);
  if (k == 9) return ColEvenExactImpl<T, 4, C>(b, out, count, k, ti, stride);
  return ColEvenExactImpl<T, 0, C>(b, out, count, k, ti, stride);
}
template <typename T>
int64_t ColEvenExact1T(const int32_t* const* b, T* out, int64_t count, int64_t k, const int32_t* ti) {
  return ColEvenExactT<T, 1>(b, out, count, k, ti, 0);
}

// No kernel size is passed: the window must hold the five rows of the binomial kernel.
template <typename T, int C>
int64_t ColEvenBinomialT(const int32_t* const* b, T* out, int64_t count, int64_t stride) {
  return ColEvenBinomialImpl<T, C>(b, out, count, stride);
}
template <typename T>
int64_t ColEvenBinomial1T(const int32_t* const* b, T* out, int64_t count) {
  return ColEvenBinomialT<T, 1>(b, out, count, 0);
}

template <typename T>
void RowFullT(const T* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t) {
  RowFullImpl(p, R, W, C, a, t);
}
// Writes work values (int16 for 8u, int32 for 16u) for every column, not finished pixels for the
// even ones. count is a multiple of eight, and the caller forms the samples after the returned
// position.
template <typename T>
int64_t ColWorkT(IntForm form, const int32_t* const* b, typename IntStage<T>::Work* out, int64_t count, int64_t k,
                 const float* ft, float scale) {
  if (form == IntForm::kK3) return ColEvenImpl<T, IntForm::kK3, true>(b, out, count, k, ft, scale);
  if (form == IntForm::kK5) return ColEvenImpl<T, IntForm::kK5, true>(b, out, count, k, ft, scale);
  return ColEvenImpl<T, IntForm::kKN, true>(b, out, count, k, ft, scale);
}

template <typename T>
void Deinterleave3T(const T* s, T* p, int64_t stride, int64_t W) {
  Deinterleave3Rows(s, p, stride, W);
}

template <typename T>
const IntStageKernels<T>& KernelsT() {
  // Entries are matched to the fields of IntStageKernels by position, so a field added or moved
  // there must be changed here too. Being a static constant, the table outlives any reference to
  // it.
  static constexpr IntStageKernels<T> kKernels{
      &RowEvenT<T>,  &ColEven1T<T>,       &ColEvenExact1T<T>,   &RowEvenBinomial1T<T>, &ColEvenBinomial1T<T>,
      &RowFullT<T>,   &ColWorkT<T>,        &Deinterleave3T<T>,   &RowEven3T<T>,         &ColEvenT<T, 3>,
      &ColEvenExactT<T, 3>, &ColEvenBinomialT<T, 3>};
  return kKernels;
}
// Plain functions give HWY_EXPORT a name without template arguments.
const IntStageKernels<uint8_t>& Kernels8uT() { return KernelsT<uint8_t>(); }
const IntStageKernels<uint16_t>& Kernels16uT() { return KernelsT<uint16_t>(); }

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym {
HWY_EXPORT(Kernels8uT);
HWY_EXPORT(Kernels16uT);

// The reference is to the chosen target's static table, so a caller may keep it for a whole image
// and pay for dispatch once.
template <>
const IntStageKernels<uint8_t>& IntStageKernelsNow<uint8_t>() {
  return HWY_DYNAMIC_DISPATCH(Kernels8uT)();
}
template <>
const IntStageKernels<uint16_t>& IntStageKernelsNow<uint16_t>() {
  return HWY_DYNAMIC_DISPATCH(Kernels16uT)();
}
}  // namespace rym
#endif
