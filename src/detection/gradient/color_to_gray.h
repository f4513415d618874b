// Colour gradient to gray: a three-channel gradient folded into one channel by the Inf, L1
// or L2 norm across the channels of each pixel. The scalar pixel forms here are the
// definition; the vector rows of color_to_gray_kernels-inl.h give the same bits.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/machine.h"
#include "rymcv.h"

namespace rym {

inline uint8_t GrayInf(uint8_t s0, uint8_t s1, uint8_t s2) {
  const uint8_t t = s0 > s1 ? s0 : s1;
  return t > s2 ? t : s2;
}
inline uint16_t GrayInf(uint16_t s0, uint16_t s1, uint16_t s2) {
  const uint16_t t = s0 > s1 ? s0 : s1;
  return t > s2 ? t : s2;
}
// Absolute values compared in this order: a NaN in s0 survives, one in s1 or s2 is passed over.
inline float GrayInf(float s0, float s1, float s2) {
  const float t = OrderedMax(std::fabs(s1), std::fabs(s0));
  return OrderedMax(std::fabs(s2), t);
}

// 8u: the sum divided by 3, rounded half up; 16u: a factor slightly below 1/3 (white gives
// 65531); 32f: the plain sum of absolute values, without the 1/3.
inline uint8_t GrayL1(uint8_t s0, uint8_t s1, uint8_t s2) {
  return uint8_t(((uint32_t(s0) + s1 + s2) * 1365u + 2048u) >> 12);
}
inline uint16_t GrayL1(uint16_t s0, uint16_t s1, uint16_t s2) {
  return uint16_t(((uint32_t(s0) + s1 + s2) * 5461u + 8192u) >> 14);
}
inline float GrayL1(float s0, float s1, float s2) {
  return (std::fabs(s0) + std::fabs(s1)) + std::fabs(s2);
}

// The L2 quotient before the root: the exact integer sum of squares (34 bits for 16u)
// rounded once to f32, then divided by 3.
inline float GrayL2Quotient(uint8_t s0, uint8_t s1, uint8_t s2) {
  return float(uint32_t(s0) * s0 + uint32_t(s1) * s1 + uint32_t(s2) * s2) / 3.0f;
}
inline float GrayL2Quotient(uint16_t s0, uint16_t s1, uint16_t s2) {
  return float(uint64_t(s0) * s0 + uint64_t(s1) * s1 + uint64_t(s2) * s2) / 3.0f;
}
// The integer L2 result: the correctly rounded root of the quotient, rounded to nearest with
// ties to even in every rounding mode, saturated to the type.
template <typename T>
inline T GrayL2(T s0, T s1, T s2) {
  const float root = std::sqrt(GrayL2Quotient(s0, s1, s2));
  const float r = RoundHalfEven(root);
  return r > float(T(~T(0))) ? T(~T(0)) : T(r);
}

// 32f: s1 squared, then s0 and s2 added by fused steps.
inline float GrayL2Quotient(float s0, float s1, float s2) {
  return FusedMulAdd(s2, s2, FusedMulAdd(s0, s0, s1 * s1)) / 3.0f;
}

}  // namespace rym
