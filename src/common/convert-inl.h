// Lane operations with the x86 instructions' meaning on every target (float-to-int conversions,
// ordered selections, integer lanes that wrap) and the rounding of 16-bit sums by powers of two; re-included once per
// target.
#if defined(RYM_COMMON_CONVERT_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_COMMON_CONVERT_INL_H_
#undef RYM_COMMON_CONVERT_INL_H_
#else
#define RYM_COMMON_CONVERT_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/machine.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// cvtps2dq: to int32 in the current rounding mode; NaN and values beyond int32 give INT32_MIN.
template <class DF>
HWY_INLINE hn::VFromD<hn::RebindToSigned<DF>> CvtCurrentModeToI32(DF df, hn::VFromD<DF> v) {
  using VI = hn::VFromD<hn::RebindToSigned<DF>>;
#if HWY_TARGET == HWY_SCALAR
  (void)df;
  return VI{CvtNearestToI32(v.raw)};
#else
  (void)df;
  using Raw = decltype(v.raw);
  if constexpr (std::is_same_v<Raw, __m128>) {
    return VI{_mm_cvtps_epi32(v.raw)};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256>) {
    return VI{_mm256_cvtps_epi32(v.raw)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    static_assert(std::is_same_v<Raw, __m512>, "vector width");
    return VI{_mm512_cvtps_epi32(v.raw)};
#endif
  }
#endif
}
// cvttps2dq: truncation toward zero; NaN and values outside int32 give INT32_MIN. The x86
// targets run the instruction itself; the scalar target forms its result.
template <class DF>
HWY_INLINE hn::VFromD<hn::RebindToSigned<DF>> CvtTruncToI32V(DF df, hn::VFromD<DF> v) {
  const hn::RebindToSigned<DF> di;
#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
  (void)df;
  using VI = hn::VFromD<decltype(di)>;
  if constexpr (sizeof(v.raw) == 16) {
    return VI{_mm_cvttps_epi32(v.raw)};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (sizeof(v.raw) == 32) {
    return VI{_mm256_cvttps_epi32(v.raw)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    static_assert(sizeof(v.raw) == 64, "vector width");
    return VI{_mm512_cvttps_epi32(v.raw)};
#endif
  }
#else
  const auto in = hn::And(hn::Gt(v, hn::Set(df, -2147483648.0f)), hn::Lt(v, hn::Set(df, 2147483648.0f)));
  const auto t = hn::ConvertTo(di, hn::IfThenElseZero(in, v));
  return hn::IfThenElse(hn::RebindMask(di, in), t, hn::Set(di, int32_t(INT32_MIN)));
#endif
}

// maxps/minps: a > b ? a : b (the second operand wins ties, NaNs and signed zeros).
template <class V>
HWY_INLINE V OrderedMaxV(V a, V b) {
  return hn::IfThenElse(hn::Gt(a, b), a, b);
}
template <class V>
HWY_INLINE V OrderedMinV(V a, V b) {
  return hn::IfThenElse(hn::Lt(a, b), a, b);
}

// Round half to even of S / 2^k in int16 lanes (k = 1 .. 14), exact for every int16 S: the
// rounding multiply gives (S + 2^(k-1)) >> k, and a tie whose upper neighbour is odd
// (S = 2^(k-1) modulo 2^(k+1)) steps down by one.
template <class D>
struct Pow2Rounder {
  Pow2Rounder(D d, int k)
      : scale(hn::Set(d, int16_t(1 << (15 - k)))),
        low(hn::Set(d, int16_t((2 << k) - 1))),
        tie(hn::Set(d, int16_t(1 << (k - 1)))) {}
  HWY_INLINE hn::Vec<D> operator()(hn::Vec<D> acc) const {
    const auto up = hn::MulFixedPoint15(acc, scale);
    return hn::Add(up, hn::VecFromMask(D(), hn::Eq(hn::And(acc, low), tie)));
  }
  hn::Vec<D> scale, low, tie;
};

// Integer lanes that wrap like the machine (in unsigned lanes: no signed overflow).
template <class DI>
HWY_INLINE hn::Vec<DI> WrapAddV(DI di, hn::Vec<DI> a, hn::Vec<DI> b) {
  const hn::RebindToUnsigned<DI> du;
  return hn::BitCast(di, hn::Add(hn::BitCast(du, a), hn::BitCast(du, b)));
}
template <class DI>
HWY_INLINE hn::Vec<DI> WrapMulV(DI di, hn::Vec<DI> a, hn::Vec<DI> b) {
  const hn::RebindToUnsigned<DI> du;
  return hn::BitCast(di, hn::Mul(hn::BitCast(du, a), hn::BitCast(du, b)));
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
