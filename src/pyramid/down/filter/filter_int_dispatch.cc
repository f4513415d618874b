// Per-target instantiation of the 8u and 16u fused-decimation vector forms.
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
void RowEven8uT(const uint8_t* p, int32_t* R, int64_t W, int64_t a, const int32_t* t) { RowEvenT(p, R, W, a, t); }
void RowEven16uT(const uint16_t* p, int32_t* R, int64_t W, int64_t a, const int32_t* t) { RowEvenT(p, R, W, a, t); }

template <typename T>
int64_t ColEvenT(IntForm form, const int32_t* const* b, T* out, int64_t count, int64_t k, const float* ft,
                 float scale) {
  if (form == IntForm::kK3) ColEvenImpl<T, IntForm::kK3>(b, out, count, k, ft, scale);
  else if (form == IntForm::kK5) ColEvenImpl<T, IntForm::kK5>(b, out, count, k, ft, scale);
  else if (k == 7) ColEvenImpl<T, IntForm::kKN, false, T, 3>(b, out, count, k, ft, scale);
  else if (k == 9) ColEvenImpl<T, IntForm::kKN, false, T, 4>(b, out, count, k, ft, scale);
  else ColEvenImpl<T, IntForm::kKN>(b, out, count, k, ft, scale);
  const int64_t N = int64_t(hn::Lanes(DI32()));
  return count / N * N;
}
int64_t ColEven8uT(IntForm form, const int32_t* const* b, uint8_t* out, int64_t count, int64_t k, const float* ft,
                   float scale) {
  return ColEvenT(form, b, out, count, k, ft, scale);
}
int64_t ColEven16uT(IntForm form, const int32_t* const* b, uint16_t* out, int64_t count, int64_t k,
                    const float* ft, float scale) {
  return ColEvenT(form, b, out, count, k, ft, scale);
}

template <typename T>
int64_t ColEvenExactT(const int32_t* const* b, T* out, int64_t count, int64_t k, const int32_t* ti) {
  if (k == 3) ColEvenExactImpl<T, 1>(b, out, count, k, ti);
  else if (k == 5) ColEvenExactImpl<T, 2>(b, out, count, k, ti);
  else if (k == 7) ColEvenExactImpl<T, 3>(b, out, count, k, ti);
  else if (k == 9) ColEvenExactImpl<T, 4>(b, out, count, k, ti);
  else ColEvenExactImpl<T, 0>(b, out, count, k, ti);
  const int64_t N = int64_t(hn::Lanes(DI32()));
  return count / N * N;
}
int64_t ColEvenExact8uT(const int32_t* const* b, uint8_t* out, int64_t count, int64_t k, const int32_t* ti) {
  return ColEvenExactT(b, out, count, k, ti);
}
int64_t ColEvenExact16uT(const int32_t* const* b, uint16_t* out, int64_t count, int64_t k, const int32_t* ti) {
  return ColEvenExactT(b, out, count, k, ti);
}

void RowEvenBinomial8uT(const uint8_t* p, int32_t* R, int64_t W) { RowEvenBinomialImpl(p, R, W); }
void RowEvenBinomial16uT(const uint16_t* p, int32_t* R, int64_t W) { RowEvenBinomialImpl(p, R, W); }
template <typename T>
int64_t ColEvenBinomialT(const int32_t* const* b, T* out, int64_t count) {
  ColEvenBinomialImpl(b, out, count);
  const int64_t N = int64_t(hn::Lanes(DI32()));
  return count / N * N;
}
int64_t ColEvenBinomial8uT(const int32_t* const* b, uint8_t* out, int64_t count) {
  return ColEvenBinomialT(b, out, count);
}
int64_t ColEvenBinomial16uT(const int32_t* const* b, uint16_t* out, int64_t count) {
  return ColEvenBinomialT(b, out, count);
}

void RowFull8uT(const uint8_t* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t) {
  RowFullImpl(p, R, W, C, a, t);
}
void RowFull16uT(const uint16_t* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t) {
  RowFullImpl(p, R, W, C, a, t);
}
template <typename T, typename O>
int64_t ColWorkT(IntForm form, const int32_t* const* b, O* out, int64_t count, int64_t k, const float* ft,
                 float scale) {
  if (form == IntForm::kK3) ColEvenImpl<T, IntForm::kK3, true>(b, out, count, k, ft, scale);
  else if (form == IntForm::kK5) ColEvenImpl<T, IntForm::kK5, true>(b, out, count, k, ft, scale);
  else ColEvenImpl<T, IntForm::kKN, true>(b, out, count, k, ft, scale);
  const int64_t N = int64_t(hn::Lanes(DI32()));
  return count / N * N;
}
int64_t ColWork8uT(IntForm form, const int32_t* const* b, int16_t* out, int64_t count, int64_t k, const float* ft,
                   float scale) {
  return ColWorkT<uint8_t>(form, b, out, count, k, ft, scale);
}
int64_t ColWork16uT(IntForm form, const int32_t* const* b, int32_t* out, int64_t count, int64_t k,
                    const float* ft, float scale) {
  return ColWorkT<uint16_t>(form, b, out, count, k, ft, scale);
}

void Deinterleave3_8uT(const uint8_t* s, uint8_t* p, int64_t stride, int64_t W) { Deinterleave3Rows(s, p, stride, W); }
void Deinterleave3_16uT(const uint16_t* s, uint16_t* p, int64_t stride, int64_t W) { Deinterleave3Rows(s, p, stride, W); }
void Interleave3_8uT(const uint8_t* p, int64_t stride, uint8_t* d, int64_t n) { Interleave3Rows(p, stride, d, n); }
void Interleave3_16uT(const uint16_t* p, int64_t stride, uint16_t* d, int64_t n) { Interleave3Rows(p, stride, d, n); }

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym {
HWY_EXPORT(RowEven8uT);
HWY_EXPORT(RowEven16uT);
HWY_EXPORT(ColEven8uT);
HWY_EXPORT(ColEven16uT);
HWY_EXPORT(ColEvenExact8uT);
HWY_EXPORT(ColEvenExact16uT);
HWY_EXPORT(RowEvenBinomial8uT);
HWY_EXPORT(RowEvenBinomial16uT);
HWY_EXPORT(ColEvenBinomial8uT);
HWY_EXPORT(ColEvenBinomial16uT);
HWY_EXPORT(RowFull8uT);
HWY_EXPORT(RowFull16uT);
HWY_EXPORT(ColWork8uT);
HWY_EXPORT(ColWork16uT);
HWY_EXPORT(Deinterleave3_8uT);
HWY_EXPORT(Deinterleave3_16uT);
HWY_EXPORT(Interleave3_8uT);
HWY_EXPORT(Interleave3_16uT);

void RowEven8uVec(const uint8_t* p, int32_t* R, int64_t W, int64_t a, const int32_t* t) {
  HWY_DYNAMIC_DISPATCH(RowEven8uT)(p, R, W, a, t);
}
void RowEven16uVec(const uint16_t* p, int32_t* R, int64_t W, int64_t a, const int32_t* t) {
  HWY_DYNAMIC_DISPATCH(RowEven16uT)(p, R, W, a, t);
}
int64_t ColEven8uVec(IntForm form, const int32_t* const* b, uint8_t* out, int64_t count, int64_t k,
                     const float* ft, float scale) {
  return HWY_DYNAMIC_DISPATCH(ColEven8uT)(form, b, out, count, k, ft, scale);
}
int64_t ColEven16uVec(IntForm form, const int32_t* const* b, uint16_t* out, int64_t count, int64_t k,
                      const float* ft, float scale) {
  return HWY_DYNAMIC_DISPATCH(ColEven16uT)(form, b, out, count, k, ft, scale);
}
int64_t ColEvenExact8uVec(const int32_t* const* b, uint8_t* out, int64_t count, int64_t k, const int32_t* ti) {
  return HWY_DYNAMIC_DISPATCH(ColEvenExact8uT)(b, out, count, k, ti);
}
int64_t ColEvenExact16uVec(const int32_t* const* b, uint16_t* out, int64_t count, int64_t k, const int32_t* ti) {
  return HWY_DYNAMIC_DISPATCH(ColEvenExact16uT)(b, out, count, k, ti);
}
void RowEvenBinomial8uVec(const uint8_t* p, int32_t* R, int64_t W) {
  HWY_DYNAMIC_DISPATCH(RowEvenBinomial8uT)(p, R, W);
}
void RowEvenBinomial16uVec(const uint16_t* p, int32_t* R, int64_t W) {
  HWY_DYNAMIC_DISPATCH(RowEvenBinomial16uT)(p, R, W);
}
int64_t ColEvenBinomial8uVec(const int32_t* const* b, uint8_t* out, int64_t count) {
  return HWY_DYNAMIC_DISPATCH(ColEvenBinomial8uT)(b, out, count);
}
int64_t ColEvenBinomial16uVec(const int32_t* const* b, uint16_t* out, int64_t count) {
  return HWY_DYNAMIC_DISPATCH(ColEvenBinomial16uT)(b, out, count);
}
void RowFull8uVec(const uint8_t* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t) {
  HWY_DYNAMIC_DISPATCH(RowFull8uT)(p, R, W, C, a, t);
}
void RowFull16uVec(const uint16_t* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t) {
  HWY_DYNAMIC_DISPATCH(RowFull16uT)(p, R, W, C, a, t);
}
int64_t ColWork8uVec(IntForm form, const int32_t* const* b, int16_t* out, int64_t count, int64_t k,
                     const float* ft, float scale) {
  return HWY_DYNAMIC_DISPATCH(ColWork8uT)(form, b, out, count, k, ft, scale);
}
int64_t ColWork16uVec(IntForm form, const int32_t* const* b, int32_t* out, int64_t count, int64_t k,
                      const float* ft, float scale) {
  return HWY_DYNAMIC_DISPATCH(ColWork16uT)(form, b, out, count, k, ft, scale);
}
void Deinterleave3_8uVec(const uint8_t* s, uint8_t* p, int64_t stride, int64_t W) {
  HWY_DYNAMIC_DISPATCH(Deinterleave3_8uT)(s, p, stride, W);
}
void Deinterleave3_16uVec(const uint16_t* s, uint16_t* p, int64_t stride, int64_t W) {
  HWY_DYNAMIC_DISPATCH(Deinterleave3_16uT)(s, p, stride, W);
}
void Interleave3_8uVec(const uint8_t* p, int64_t stride, uint8_t* d, int64_t n) {
  HWY_DYNAMIC_DISPATCH(Interleave3_8uT)(p, stride, d, n);
}
void Interleave3_16uVec(const uint16_t* p, int64_t stride, uint16_t* d, int64_t n) {
  HWY_DYNAMIC_DISPATCH(Interleave3_16uT)(p, stride, d, n);
}
}  // namespace rym
#endif
