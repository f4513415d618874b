// Arithmetic with the meaning the x86 instructions give it, the same on every dispatch
// target: saturation, float-to-int conversions with the "integer indefinite" value and
// ordered float selections. The floating-point control state lives in fp_control.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/fp_control.h"

namespace rym {

template <typename T>
constexpr T SaturateTo(int64_t v) {
  if (v < int64_t(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v > int64_t(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return T(v);
}

inline uint8_t SaturateToU8(int64_t v) { return SaturateTo<uint8_t>(v); }
inline int8_t SaturateToS8(int64_t v) { return SaturateTo<int8_t>(v); }
inline uint16_t SaturateToU16(int64_t v) { return SaturateTo<uint16_t>(v); }
inline int16_t SaturateToS16(int64_t v) { return SaturateTo<int16_t>(v); }

constexpr int32_t kIntIndefinite = INT32_MIN;  // 0x80000000

// cvttss2si / cvttsd2si: truncation; NaN and out-of-range give 0x80000000.
template <typename F>
inline int32_t CvtTruncToI32(F x) {
  static_assert(std::is_floating_point_v<F>);
  if (!(x > F(-2147483649.0) && x < F(2147483648.0))) return kIntIndefinite;
  return int32_t(x);
}

// cvtss2si / cvtsd2si under round-to-nearest-even (the default mode).
template <typename F>
inline int32_t CvtNearestToI32(F x) {
  static_assert(std::is_floating_point_v<F>);
  F r = std::nearbyint(x);  // follows the current rounding mode
  if (!(r >= F(-2147483648.0) && r < F(2147483648.0))) return kIntIndefinite;
  return int32_t(r);
}

// Round half to even independent of the current mode.
template <typename F>
inline F RoundHalfEven(F x) {
  F r = std::floor(x);
  F d = x - r;
  if (d > F(0.5)) return r + F(1);
  if (d < F(0.5)) return r;
  return std::fmod(r, F(2)) == F(0) ? r : r + F(1);
}

// maxss/minss semantics: the second operand wins every case the comparison leaves open.
template <typename F>
inline F OrderedMax(F a, F b) { return a > b ? a : b; }
template <typename F>
inline F OrderedMin(F a, F b) { return a < b ? a : b; }

// a * b + c rounded once, in every build (the scalar twin of MulAddFused in fused_step-inl.h). The
// f32 form adds in f64, where the product is exact: when the TwoSum residual is 0 the f64
// sum is exact and its one rounding to f32 is the fused result; otherwise (and for
// infinities and NaN) std::fma, which on targets without the instruction is a library call.
inline float FusedMulAdd(float a, float b, float c) {
  const double p = double(a) * double(b), cd = c;
  const double s = p + cd;
  const double bv = s - p;
  const double err = (p - (s - bv)) + (cd - bv);
  if (__builtin_expect(err == 0.0, 1)) return float(s);
  return std::fma(a, b, c);
}
inline double FusedMulAdd(double a, double b, double c) { return std::fma(a, b, c); }

// Signed arithmetic that wraps like the machine, without undefined behaviour.
inline int32_t WrapAdd32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapMul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
inline int16_t Wrap16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

template <typename To, typename From>
inline To BitCast(const From& f) {
  static_assert(sizeof(To) == sizeof(From));
  To t;
  std::memcpy(&t, &f, sizeof(To));
  return t;
}

}  // namespace rym
