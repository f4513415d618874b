// Scalar reference of the 8u16s row pass: each output by the form its position takes (the
// exact integer sum, the split five-tap sum of the wide one-channel blocks, the wide
// three-channel float forms), over the bordered row of the shared pipeline reference.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "support/pipeline_reference.h"

namespace rows8uref {

inline int16_t RoundClamp(float v) {
  if (v > 32767.0f) v = 32767.0f;
  if (v < -32768.0f) v = -32768.0f;
  return int16_t(std::nearbyint(v));
}

// The output of window b (stride C) by each form.
inline int16_t ExactForm(const uint8_t* b, int C, const int16_t* k, int K, float s) {
  int64_t sum = 0;
  for (int j = 0; j < K; ++j) sum += int64_t(k[j]) * b[j * C];
  return RoundClamp(float(sum) * s);
}
inline int16_t SplitK5Form(const uint8_t* b, const int16_t* k, float s) {
  const int32_t four = k[0] * b[0] + k[1] * b[1] + k[2] * b[2] + k[3] * b[3];
  return RoundClamp((float(four) + float(k[4] * b[4])) * s);
}
inline int16_t WideSingleForm(const uint8_t* b, const int16_t* k, int K, float r) {
  if (K == 3 || K == 5) {
    float t = float(k[1]) * float(b[3]);
    t = std::fma(float(k[0]), float(b[0]), t);
    for (int j = 2; j < K; ++j) t = std::fma(float(k[j]), float(b[3 * j]), t);
    return RoundClamp(r * t);
  }
  float acc = float(k[0] * b[0]);
  for (int j = 1; j < K; ++j) acc = acc + float(k[j] * b[3 * j]);
  return RoundClamp(r * acc);
}
inline int16_t WideBlockForm(const uint8_t* b, const int16_t* k, int K, float r) {
  std::vector<float> ks(K);
  for (int j = 0; j < K; ++j) ks[j] = float(k[j]) * r;
  float acc = ks[0] * float(b[0]);
  if (K == 3 || K == 5) {
    for (int j = 1; j < K; ++j) acc = std::fma(ks[j], float(b[3 * j]), acc);
  } else {
    const int G = (K - 1) / 3;
    for (int g = 0; g < G; ++g) {
      const int j = 3 * g;
      float t = ks[j + 3] * float(b[3 * (j + 3)]);
      t = std::fma(ks[j + 2], float(b[3 * (j + 2)]), t);
      t = std::fma(ks[j + 1], float(b[3 * (j + 1)]), t);
      acc = acc + t;
    }
    for (int j = 3 * G + 1; j < K; ++j) acc = std::fma(ks[j], float(b[3 * j]), acc);
  }
  return RoundClamp(acc);
}

// Reference of one row: C1 uses the exact form except the 16-output blocks of the wide
// five-tap stage; C3 rows wider than 512 use the wide forms.
inline std::vector<int16_t> ReferenceRow(const uint8_t* row, int w, int C, const int16_t* k, int K, int a,
                                  int code, const uint8_t* value, int divisor) {
  const std::vector<uint8_t> e = rymtest::BorderedRow(row, w, C, K, a, code, value);
  const float s = 1.0f / float(divisor);
  std::vector<int16_t> out(size_t(w) * C);
  const int n = w >= K ? w - K + 1 : 0;
  int nb = 0;  // interior pixels (from x = a) in the block form
  if (C == 1 && K == 5 && w >= 256) nb = 16 * (n / 16);
  if (C == 3 && w > 512) {
    nb = n >= 9 ? 8 * ((n - 1) / 8) : 0;
    if (K == 3 && n - nb >= 5) nb += 4;
  }
  for (int x = 0; x < w; ++x) {
    const bool interior = w >= K && x >= a && x < a + n;
    const bool block = interior && x - a < nb;
    for (int c = 0; c < C; ++c) {
      const uint8_t* b = e.data() + size_t(x) * C + c;
      int16_t v;
      if (C == 1) {
        v = block ? SplitK5Form(b, k, s) : ExactForm(b, 1, k, K, s);
      } else if (w > 512) {
        v = block ? WideBlockForm(b, k, K, s) : WideSingleForm(b, k, K, s);
      } else {
        v = ExactForm(b, 3, k, K, s);
      }
      out[size_t(x) * C + c] = v;
    }
  }
  return out;
}

}  // namespace rows8uref
