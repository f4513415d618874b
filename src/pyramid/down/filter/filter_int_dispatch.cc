// Per-target instantiation of the 8u and 16u filter-stage kernels, gathered into one table per
// pixel type (filter_int_kernels.h).
#undef HWY_TARGET_INCLUDE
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
  if (a == 1) RowEvenImpl<T, 1>(p, R, W, a, t);
  else if (a == 2) RowEvenImpl<T, 2>(p, R, W, a, t);
  else if (a == 3) RowEvenImpl<T, 3>(p, R, W, a, t);
  else if (a == 4) RowEvenImpl<T, 4>(p, R, W, a, t);
  else RowEvenImpl<T, 0>(p, R, W, a, t);
}

// The column passes form whole vectors; they return the positions done.
int64_t WholeVectors(int64_t count) {
  const int64_t N = int64_t(hn::Lanes(DI32()));
  return count / N * N;
}

template <typename T>
int64_t ColEvenT(IntForm form, const int32_t* const* b, T* out, int64_t count, int64_t k, const float* ft,
                 float scale) {
  if (form == IntForm::kK3) ColEvenImpl<T, IntForm::kK3>(b, out, count, k, ft, scale);
  else if (form == IntForm::kK5) ColEvenImpl<T, IntForm::kK5>(b, out, count, k, ft, scale);
  else if (k == 7) ColEvenImpl<T, IntForm::kKN, false, T, 3>(b, out, count, k, ft, scale);
  else if (k == 9) ColEvenImpl<T, IntForm::kKN, false, T, 4>(b, out, count, k, ft, scale);
  else ColEvenImpl<T, IntForm::kKN>(b, out, count, k, ft, scale);
  return WholeVectors(count);
}

template <typename T>
int64_t ColEvenExactT(const int32_t* const* b, T* out, int64_t count, int64_t k, const int32_t* ti) {
  if (k == 3) ColEvenExactImpl<T, 1>(b, out, count, k, ti);
  else if (k == 5) ColEvenExactImpl<T, 2>(b, out, count, k, ti);
  else if (k == 7) ColEvenExactImpl<T, 3>(b, out, count, k, ti);
  else if (k == 9) ColEvenExactImpl<T, 4>(b, out, count, k, ti);
  else ColEvenExactImpl<T, 0>(b, out, count, k, ti);
  return WholeVectors(count);
}

template <typename T>
void RowEvenBinomialT(const T* p, int32_t* R, int64_t W) {
  RowEvenBinomialImpl(p, R, W);
}
template <typename T>
int64_t ColEvenBinomialT(const int32_t* const* b, T* out, int64_t count) {
  ColEvenBinomialImpl(b, out, count);
  return WholeVectors(count);
}

template <typename T>
void RowFullT(const T* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t) {
  RowFullImpl(p, R, W, C, a, t);
}
template <typename T>
int64_t ColWorkT(IntForm form, const int32_t* const* b, typename IntStage<T>::Work* out, int64_t count, int64_t k,
                 const float* ft, float scale) {
  if (form == IntForm::kK3) ColEvenImpl<T, IntForm::kK3, true>(b, out, count, k, ft, scale);
  else if (form == IntForm::kK5) ColEvenImpl<T, IntForm::kK5, true>(b, out, count, k, ft, scale);
  else ColEvenImpl<T, IntForm::kKN, true>(b, out, count, k, ft, scale);
  return WholeVectors(count);
}

template <typename T>
void Deinterleave3T(const T* s, T* p, int64_t stride, int64_t W) {
  Deinterleave3Rows(s, p, stride, W);
}
template <typename T>
void Interleave3T(const T* p, int64_t stride, T* d, int64_t n) {
  Interleave3Rows(p, stride, d, n);
}

template <typename T>
const IntStageKernels<T>& KernelsT() {
  static constexpr IntStageKernels<T> kKernels{
      &RowEvenT<T>,         &ColEvenT<T>, &ColEvenExactT<T>, &RowEvenBinomialT<T>, &ColEvenBinomialT<T>,
      &RowFullT<T>,         &ColWorkT<T>, &Deinterleave3T<T>, &Interleave3T<T>};
  return kKernels;
}
const IntStageKernels<uint8_t>& Kernels8uT() { return KernelsT<uint8_t>(); }
const IntStageKernels<uint16_t>& Kernels16uT() { return KernelsT<uint16_t>(); }

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym {
HWY_EXPORT(Kernels8uT);
HWY_EXPORT(Kernels16uT);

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
