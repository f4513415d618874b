// Scalar forms of the 8u16s and 16s row arithmetic, shared by the stages (edge outputs) and
// by the vector kernels (their tails), so that every position of a row follows one formula.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/machine.h"

namespace rym {

// v clamped to the int16 range, then rounded to nearest (ties to even).
inline int16_t ClampRoundToS16(float v) {
  v = OrderedMin(v, 32767.0f);
  v = OrderedMax(v, -32768.0f);
  return int16_t(CvtNearestToI32(v));
}

// An exact tap sum converted to f32, times s.
inline int16_t ScaleExactSum(int64_t sum, float s) { return ClampRoundToS16(float(sum) * s); }

// The same where |f32(sum) * s| < 32767 is known: adding 1.5 * 2^23 rounds to an integer
// (nearest, ties to even, as the conversion in the default mode) in the low mantissa bits.
inline int16_t ScaleExactSumInRange(int32_t sum, float s) {
  const float v = float(sum) * s + 12582912.0f;
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  return int16_t(uint16_t(bits & 0xFFFFu));
}

// Three-channel wide stages, one output at a time (edges and interior singles): the taps
// unscaled, the reciprocal applied last.
inline float WideSingleK3(const int16_t* k, const uint8_t* b, int C, float r) {
  float t = float(k[1]) * float(b[C]);
  t = std::fma(float(k[0]), float(b[0]), t);
  t = std::fma(float(k[2]), float(b[2 * C]), t);
  return r * t;
}
inline float WideSingleK5(const int16_t* k, const uint8_t* b, int C, float r) {
  float t = float(k[1]) * float(b[C]);
  t = std::fma(float(k[0]), float(b[0]), t);
  t = std::fma(float(k[2]), float(b[2 * C]), t);
  t = std::fma(float(k[3]), float(b[3 * C]), t);
  t = std::fma(float(k[4]), float(b[4 * C]), t);
  return r * t;
}
inline float WideSingleKN(const int16_t* k, int64_t K, const uint8_t* b, int C, float s) {
  float acc = float(int32_t(k[0]) * int32_t(b[0]));
  for (int64_t j = 1; j < K; ++j) acc = acc + float(int32_t(k[j]) * int32_t(b[j * C]));
  return s * acc;
}

// Three-channel wide stages, block outputs: pre-scaled taps ks with fused steps.
inline float WideBlockK3(const float* ks, const uint8_t* b, int C) {
  float acc = ks[0] * float(b[0]);
  acc = std::fma(ks[1], float(b[C]), acc);
  acc = std::fma(ks[2], float(b[2 * C]), acc);
  return acc;
}
inline float WideBlockK5(const float* ks, const uint8_t* b, int C) {
  float acc = ks[0] * float(b[0]);
  for (int j = 1; j < 5; ++j) acc = std::fma(ks[j], float(b[j * C]), acc);
  return acc;
}
// Groups of three taps (3, 2, 1 order inside a group) added to the first product, then the
// taps left over one by one.
inline float WideBlockKN(const float* ks, int64_t K, const uint8_t* b, int C) {
  float acc = ks[0] * float(b[0]);
  const int64_t G = (K - 1) / 3;
  for (int64_t g = 0; g < G; ++g) {
    const int64_t j = 3 * g;
    float t = ks[j + 3] * float(b[(j + 3) * C]);
    t = std::fma(ks[j + 2], float(b[(j + 2) * C]), t);
    t = std::fma(ks[j + 1], float(b[(j + 1) * C]), t);
    acc = acc + t;
  }
  for (int64_t j = 3 * G + 1; j < K; ++j) acc = std::fma(ks[j], float(b[j * C]), acc);
  return acc;
}

// ---- 16s five-tap row kernels ------------------------------------------------------------
// Four-output steps and single outputs of the float kernels add in different orders.
inline float K5FloatVectorForm(const float* w, const int16_t* s) {
  const float s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3], s4 = s[4];
  return ((w[0] * s0 + w[3] * s3) + w[4] * s4) + (w[1] * s1 + w[2] * s2);
}
inline float K5FloatSymVectorForm(const float* w, const int16_t* s) {
  const float s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3], s4 = s[4];
  return (s0 + s4) * w[4] + ((s1 + s3) * w[3] + s2 * w[2]);
}
inline float K5FloatSingleForm(const float* w, const int16_t* s) {
  const float s0 = s[0], s1 = s[1], s2 = s[2], s3 = s[3], s4 = s[4];
  return (w[3] * s3 + w[2] * s2) + ((w[0] * s0 + w[1] * s1) + w[4] * s4);
}

}  // namespace rym
