// The rules of the 8u and 16u filter stage, written once: the work type, the two shifts, the
// limit of a work value and the pixel range. The plan, the engine, the small-image filter and
// the per-target kernels all read them from IntStage<T>.
#pragma once

#include <cstdint>

#include "common/machine.h"

namespace rym {

template <typename T>
struct IntStage;

template <>
struct IntStage<uint8_t> {
  using Work = int16_t;                // a work-image value
  static constexpr int kRowShift = 8;  // row sums >> 8
  static constexpr int kColShift = 15;  // column sums 2^-15, rounded
  static constexpr bool kLimitWork = true;  // work values limited to int16
  static constexpr int32_t kMaxPixel = 255;
  static constexpr int64_t kMaxColumnSum = 32767 * (int64_t(1) << 15);  // short of the int16 limit
  static constexpr int32_t kBinomialUnit = 512;  // 1 4 6 4 1 as Init scales it: 3072 2048 512
};

template <>
struct IntStage<uint16_t> {
  using Work = int32_t;
  static constexpr int kRowShift = 10;
  static constexpr int kColShift = 11;
  static constexpr bool kLimitWork = false;  // int32, saturated by the float form's conversion
  static constexpr int32_t kMaxPixel = 65535;
  static constexpr int64_t kMaxColumnSum = int64_t(1) << 30;  // inside int32
  static constexpr int32_t kBinomialUnit = 256;  // 1536 1024 256
};

// The tail form's rounding of a column sum: (s + 2^(shift-1)) >> shift, wrapping, limited to
// int16 where the type's work values are.
template <typename T>
inline int32_t ShiftRoundWork(int32_t s, int shift) {
  const int32_t r = int32_t(uint32_t(s) + (uint32_t(1) << (shift - 1))) >> shift;
  if constexpr (IntStage<T>::kLimitWork) return r < -32768 ? -32768 : (r > 32767 ? 32767 : r);
  return r;
}

// A work value to an output pixel: (v + 4) >> 3 (wrapping), limited to the pixel range.
template <typename T>
inline T OutputPixel(int32_t v) {
  const int32_t s = int32_t(uint32_t(v) + 4u) >> 3;
  return T(s < 0 ? 0 : (s > IntStage<T>::kMaxPixel ? IntStage<T>::kMaxPixel : s));
}

// 2^-n for n clamped to [-128, 150] (+infinity below, +0 above): the column scale 2^-shift.
inline float PowTwoNeg_32f(int32_t n) {
  if (n > 150) n = 150;
  if (n < -128) n = -128;
  if (n == -128) return BitCast<float>(uint32_t(0x7F800000u));
  if (n == 150) return 0.0f;
  // 2^-n exactly: normal exponents through the exponent field, subnormals through the
  // mantissa.
  if (n <= 126) return BitCast<float>(uint32_t(127 - n) << 23);
  return BitCast<float>(uint32_t(1) << (149 - n));
}

}  // namespace rym
