// Per-target rows of the colour gradient to gray (re-included once per target). Every lane
// is one pixel and each lane follows the scalar form of color_to_gray.h step for step, so
// the vector width changes no result; the pixels after the last whole vector take the
// scalar form. The integer L2 rows take the root and the rounding in registers: a block of
// quotients handed to the core's square root and conversion made the 8u row 1.6 times slower.
#if defined(RYM_COLOR_TO_GRAY_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_COLOR_TO_GRAY_KERNELS_INL_H_
#undef RYM_COLOR_TO_GRAY_KERNELS_INL_H_
#else
#define RYM_COLOR_TO_GRAY_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "core/arith.h"
#include "detection/gradient/color_to_gray.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <typename T, typename F>
HWY_INLINE void ScalarPixels(const T* src, T* dst, int64_t from, int64_t n, F f) {
  for (int64_t x = from; x < n; ++x) dst[x] = f(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
}

#if HWY_TARGET == HWY_SCALAR

// One lane: the scalar forms are the vector forms.
template <typename T>
int64_t InfVector(const T*, T*, int64_t) { return 0; }
template <typename T>
int64_t L1Vector(const T*, T*, int64_t) { return 0; }
template <typename T>
int64_t L2Vector(const T*, T*, int64_t) { return 0; }
inline int64_t L2Vector32f(const float*, float*, int64_t) { return 0; }

#else

// Each returns the pixels done (a multiple of its vector), the rest is the caller's.
template <typename T>
int64_t InfVector(const T* src, T* dst, int64_t n) {
  const hn::ScalableTag<T> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    hn::Vec<decltype(d)> a, b, c;
    hn::LoadInterleaved3(d, src + 3 * x, a, b, c);
    hn::StoreU(hn::Max(hn::Max(a, b), c), d, dst + x);
  }
  return x;
}

inline int64_t InfVector(const float* src, float* dst, int64_t n) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    hn::Vec<decltype(d)> a, b, c;
    hn::LoadInterleaved3(d, src + 3 * x, a, b, c);
    const auto t = OrderedMaxV(hn::Abs(b), hn::Abs(a));
    hn::StoreU(OrderedMaxV(hn::Abs(c), t), d, dst + x);
  }
  return x;
}

// 8u: (sum * 1365 + 2048) >> 12 is (sum * 10920 + 16384) >> 15, the rounding fixed-point
// multiply of 16-bit lanes (sums up to 765).
inline int64_t L1Vector(const uint8_t* src, uint8_t* dst, int64_t n) {
  const hn::ScalableTag<uint8_t> d8;
  const hn::Half<decltype(d8)> dh8;
  const hn::Repartition<int16_t, decltype(d8)> d16;
  const int64_t N = int64_t(hn::Lanes(d8));
  const auto factor = hn::Set(d16, int16_t(10920));
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    hn::Vec<decltype(d8)> a, b, c;
    hn::LoadInterleaved3(d8, src + 3 * x, a, b, c);
    auto part = [&](hn::Vec<decltype(dh8)> pa, hn::Vec<decltype(dh8)> pb, hn::Vec<decltype(dh8)> pc) {
      const auto sum = hn::Add(hn::Add(hn::PromoteTo(d16, pa), hn::PromoteTo(d16, pb)), hn::PromoteTo(d16, pc));
      return hn::DemoteTo(dh8, hn::MulFixedPoint15(sum, factor));
    };
    const auto lo = part(hn::LowerHalf(dh8, a), hn::LowerHalf(dh8, b), hn::LowerHalf(dh8, c));
    const auto hi = part(hn::UpperHalf(dh8, a), hn::UpperHalf(dh8, b), hn::UpperHalf(dh8, c));
    hn::StoreU(hn::Combine(d8, hi, lo), d8, dst + x);
  }
  return x;
}

// 16u: 32-bit lanes (sums up to 196605, products below 2^31).
inline int64_t L1Vector(const uint16_t* src, uint16_t* dst, int64_t n) {
  const hn::ScalableTag<uint16_t> d16;
  const hn::Half<decltype(d16)> dh16;
  const hn::Repartition<int32_t, decltype(d16)> d32;
  const int64_t N = int64_t(hn::Lanes(d16));
  const auto factor = hn::Set(d32, 5461), bias = hn::Set(d32, 8192);
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    hn::Vec<decltype(d16)> a, b, c;
    hn::LoadInterleaved3(d16, src + 3 * x, a, b, c);
    auto part = [&](hn::Vec<decltype(dh16)> pa, hn::Vec<decltype(dh16)> pb, hn::Vec<decltype(dh16)> pc) {
      const auto sum = hn::Add(hn::Add(hn::PromoteTo(d32, pa), hn::PromoteTo(d32, pb)), hn::PromoteTo(d32, pc));
      return hn::DemoteTo(dh16, hn::ShiftRight<14>(hn::Add(hn::Mul(sum, factor), bias)));
    };
    const auto lo = part(hn::LowerHalf(dh16, a), hn::LowerHalf(dh16, b), hn::LowerHalf(dh16, c));
    const auto hi = part(hn::UpperHalf(dh16, a), hn::UpperHalf(dh16, b), hn::UpperHalf(dh16, c));
    hn::StoreU(hn::Combine(d16, hi, lo), d16, dst + x);
  }
  return x;
}

inline int64_t L1Vector(const float* src, float* dst, int64_t n) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    hn::Vec<decltype(d)> a, b, c;
    hn::LoadInterleaved3(d, src + 3 * x, a, b, c);
    hn::StoreU(hn::Add(hn::Add(hn::Abs(a), hn::Abs(b)), hn::Abs(c)), d, dst + x);
  }
  return x;
}

// The root of each quotient rounded to nearest, ties to even, whatever the rounding mode: the
// bits of the core's square root and its nearest-even conversion, in registers. The rounded
// root is an integer of at most 16 bits (never above the type's maximum, so saturation has
// nothing to do): added to 2^23 it stays exact in every mode and its low bits are the integer,
// which replaces the conversion and the saturating narrowing (a third of the 8u row's steps).
template <class DF, typename T>
HWY_INLINE void StoreRoundedRoot(DF df, hn::Vec<DF> q, T* out) {
  const hn::RebindToUnsigned<DF> du;
  const hn::Rebind<T, DF> dt;
  const auto bits = hn::BitCast(du, hn::Add(hn::Round(hn::Sqrt(q)), hn::Set(df, 8388608.0f)));
  hn::StoreU(hn::TruncateTo(dt, bits), dt, out);
}

// 8u: squares and their sum s are exact in f32 (at most 195075). The byte is the integer
// nearest the exact root of s/3 for every s in every rounding mode: that root is never within
// 1.6e-4 of a half-integer, and the rounded quotient (or product by fl(1/3)) and root stay
// within 7e-5 of it (roots up to 255, three roundings of 2^-23 relative at most). So the
// product gives the bytes of the stated quotient without its divide; the tests check every
// sum in all four modes.
inline int64_t L2Vector(const uint8_t* src, uint8_t* dst, int64_t n) {
  const hn::ScalableTag<uint8_t> d8;
  const hn::Half<decltype(d8)> dh8;
  const hn::Half<decltype(dh8)> dq8;
  const hn::Repartition<int32_t, decltype(d8)> d32;
  const hn::Repartition<float, decltype(d8)> df;
  const int64_t N = int64_t(hn::Lanes(d8)), Q = int64_t(hn::Lanes(df));
  const auto third = hn::Set(df, 1.0f / 3.0f);
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    hn::Vec<decltype(d8)> a, b, c;
    hn::LoadInterleaved3(d8, src + 3 * x, a, b, c);
    auto quarter = [&](hn::Vec<decltype(dq8)> pa, hn::Vec<decltype(dq8)> pb, hn::Vec<decltype(dq8)> pc,
                       uint8_t* out) {
      const auto fa = hn::ConvertTo(df, hn::PromoteTo(d32, pa));
      const auto fb = hn::ConvertTo(df, hn::PromoteTo(d32, pb));
      const auto fc = hn::ConvertTo(df, hn::PromoteTo(d32, pc));
      const auto sum = hn::Add(hn::Add(hn::Mul(fa, fa), hn::Mul(fb, fb)), hn::Mul(fc, fc));
      StoreRoundedRoot(df, hn::Mul(sum, third), out);
    };
    auto half = [&](hn::Vec<decltype(dh8)> pa, hn::Vec<decltype(dh8)> pb, hn::Vec<decltype(dh8)> pc, uint8_t* out) {
      quarter(hn::LowerHalf(dq8, pa), hn::LowerHalf(dq8, pb), hn::LowerHalf(dq8, pc), out);
      quarter(hn::UpperHalf(dq8, pa), hn::UpperHalf(dq8, pb), hn::UpperHalf(dq8, pc), out + Q);
    };
    half(hn::LowerHalf(dh8, a), hn::LowerHalf(dh8, b), hn::LowerHalf(dh8, c), dst + x);
    half(hn::UpperHalf(dh8, a), hn::UpperHalf(dh8, b), hn::UpperHalf(dh8, c), dst + x + 2 * Q);
  }
  return x;
}

// 16u: the 34-bit sums are exact in f64 and rounded once to f32, as the integer sum is.
inline int64_t L2Vector(const uint16_t* src, uint16_t* q, int64_t n) {
  const hn::ScalableTag<uint16_t> d16;
  const hn::Half<decltype(d16)> dh16;
  const hn::Repartition<int32_t, decltype(d16)> d32;
  const hn::Half<decltype(d32)> dh32;
  const hn::Repartition<double, decltype(d32)> dd;
  const hn::Rebind<float, decltype(dd)> dfh;
  const int64_t N = int64_t(hn::Lanes(d16)), Q = int64_t(hn::Lanes(dd));
  const auto three = hn::Set(dfh, 3.0f);
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    hn::Vec<decltype(d16)> a, b, c;
    hn::LoadInterleaved3(d16, src + 3 * x, a, b, c);
    auto quarter = [&](hn::Vec<decltype(dh32)> pa, hn::Vec<decltype(dh32)> pb, hn::Vec<decltype(dh32)> pc,
                       uint16_t* out) {
      const auto fa = hn::PromoteTo(dd, pa), fb = hn::PromoteTo(dd, pb), fc = hn::PromoteTo(dd, pc);
      const auto sum = hn::Add(hn::Add(hn::Mul(fa, fa), hn::Mul(fb, fb)), hn::Mul(fc, fc));
      StoreRoundedRoot(dfh, hn::Div(hn::DemoteTo(dfh, sum), three), out);
    };
    auto half = [&](hn::Vec<decltype(dh16)> pa, hn::Vec<decltype(dh16)> pb, hn::Vec<decltype(dh16)> pc,
                    uint16_t* out) {
      const auto wa = hn::BitCast(d32, hn::PromoteTo(hn::RebindToUnsigned<decltype(d32)>(), pa));
      const auto wb = hn::BitCast(d32, hn::PromoteTo(hn::RebindToUnsigned<decltype(d32)>(), pb));
      const auto wc = hn::BitCast(d32, hn::PromoteTo(hn::RebindToUnsigned<decltype(d32)>(), pc));
      quarter(hn::LowerHalf(dh32, wa), hn::LowerHalf(dh32, wb), hn::LowerHalf(dh32, wc), out);
      quarter(hn::UpperHalf(dh32, wa), hn::UpperHalf(dh32, wb), hn::UpperHalf(dh32, wc), out + Q);
    };
    half(hn::LowerHalf(dh16, a), hn::LowerHalf(dh16, b), hn::LowerHalf(dh16, c), q + x);
    half(hn::UpperHalf(dh16, a), hn::UpperHalf(dh16, b), hn::UpperHalf(dh16, c), q + x + 2 * Q);
  }
  return x;
}

// 32f: the quotients straight into the destination row.
inline int64_t L2Vector32f(const float* src, float* dst, int64_t n) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto three = hn::Set(d, 3.0f);
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    hn::Vec<decltype(d)> a, b, c;
    hn::LoadInterleaved3(d, src + 3 * x, a, b, c);
    const auto acc = MulAddFused(d, c, c, MulAddFused(d, a, a, hn::Mul(b, b)));
    hn::StoreU(hn::Div(acc, three), d, dst + x);
  }
  return x;
}

#endif  // HWY_TARGET == HWY_SCALAR

template <typename T>
void InfRow(const T* src, T* dst, int64_t n) {
  ScalarPixels(src, dst, InfVector(src, dst, n), n, [](T a, T b, T c) { return GrayInf(a, b, c); });
}
template <typename T>
void L1Row(const T* src, T* dst, int64_t n) {
  ScalarPixels(src, dst, L1Vector(src, dst, n), n, [](T a, T b, T c) { return GrayL1(a, b, c); });
}

template <typename T>
void L2RowInteger(const T* src, T* dst, int64_t n) {
  ScalarPixels(src, dst, L2Vector(src, dst, n), n, [](T a, T b, T c) { return GrayL2(a, b, c); });
}

void L2Row32f(const float* src, float* dst, int64_t n) {
  const int64_t done = L2Vector32f(src, dst, n);
  for (int64_t x = done; x < n; ++x) dst[x] = GrayL2Quotient(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
  (void)Sqrt_32f_I(dst, int32_t(n));
}

void ColorToGrayRow8uV(const uint8_t* src, uint8_t* dst, int64_t n, int norm) {
  if (norm == rymNormInf) return InfRow(src, dst, n);
  if (norm == rymNormL1) return L1Row(src, dst, n);
  L2RowInteger(src, dst, n);
}
void ColorToGrayRow16uV(const uint16_t* src, uint16_t* dst, int64_t n, int norm) {
  if (norm == rymNormInf) return InfRow(src, dst, n);
  if (norm == rymNormL1) return L1Row(src, dst, n);
  L2RowInteger(src, dst, n);
}
void ColorToGrayRow32fV(const float* src, float* dst, int64_t n, int norm) {
  if (norm == rymNormInf) return InfRow(src, dst, n);
  if (norm == rymNormL1) return L1Row(src, dst, n);
  L2Row32f(src, dst, n);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
