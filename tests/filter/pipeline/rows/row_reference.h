// Scalar reference of the exported 16s, 16u and 32f row passes: for every output, the chain
// of single-precision operations its stage prescribes (which chain by the output's zone and
// index), written plainly with std::fma for the fused steps.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "support/pipeline_reference.h"

namespace rowref {

// The product and sum round once here, while a plain a * b + c rounds twice, so swapping one form
// for the other in any chain can change its last bit.
inline float F(float a, float b, float c) { return std::fma(a, b, c); }

template <typename T>
T ToOut(float v) {
  // Integers are clamped before the conversion, since converting an out-of-range float is
  // undefined. In the default rounding mode ties go to even: 2.5 gives 2 and 3.5 gives 4.
  if constexpr (std::is_same_v<T, float>) {
    return v;
  } else {
    const float lo = std::is_same_v<T, int16_t> ? -32768.0f : 0.0f;
    const float hi = std::is_same_v<T, int16_t> ? 32767.0f : 65535.0f;
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    return T(std::nearbyint(v));
  }
}

// 16 lanes: ((H7 + H1) + (H5 + H3)) + ((H6 + H0) + (H4 + H2)), H_i = L_i + L_(i+8).
inline float Tree16(const float* L) {
  // Float addition is not associative, so the pairing below is part of the expected result.
  float H[8];
  for (int i = 0; i < 8; ++i) H[i] = L[i + 8] + L[i];
  return ((H[7] + H[1]) + (H[5] + H[3])) + ((H[6] + H[0]) + (H[4] + H[2]));
}

inline float FmaChain(const float* k, const float* e, int K) {
  // Starting from zero makes the first step a plain rounded product, so this agrees with Up except
  // possibly in the sign of a zero.
  float s = 0;
  for (int j = 0; j < K; ++j) s = F(k[j], e[j], s);
  return s;
}
inline float MidFirst(const float* k, const float* e, int K) {
  float s = k[1] * e[1];
  s = F(k[0], e[0], s);
  for (int j = 2; j < K; ++j) s = F(k[j], e[j], s);
  return s;
}
inline float Up(const float* k, const float* e, int K) {
  float s = k[0] * e[0];
  for (int j = 1; j < K; ++j) s = F(k[j], e[j], s);
  return s;
}
inline float Grouped3(const float* k, const float* e, int K) {
  float s = k[0] * e[0];
  // Tap 0 stands alone and the last taps are fused singly: K = 9 gives G = 2, so taps 1 to 6 form
  // two groups and taps 7 and 8 follow.
  const int G = K >= 4 ? (K - 1) / 3 : 0;
  for (int g = 0; g < G; ++g) {
    const int j = 3 * g + 1;
    float u = k[j + 2] * e[j + 2];
    u = F(k[j + 1], e[j + 1], u);
    u = F(k[j], e[j], u);
    s = s + u;
  }
  for (int j = 3 * G + 1; j < K; ++j) s = F(k[j], e[j], s);
  return s;
}
inline float Lanes16(const float* k, const float* e, int K) {
  if (K < 16) return FmaChain(k, e, K);
  float L[16] = {};
  const int full = K / 16 * 16;
  // For K = 21 each lane takes one of taps 0 to 15, while taps 16 to 20 form their own chain,
  // added after the tree.
  for (int j = 0; j < full; ++j) L[j % 16] = F(k[j], e[j], L[j % 16]);
  float c = 0;
  for (int j = full; j < K; ++j) c = F(k[j], e[j], c);
  return Tree16(L) + c;
}
inline float Lanes32(const float* k, const float* e, int K) {
  float P[16] = {};
  const int B = K / 32;
  for (int m = 0; m < B; ++m)
    for (int l = 0; l < 16; ++l) {
      const int j = 32 * m + l;
      P[l] = P[l] + F(k[j], e[j], k[j + 16] * e[j + 16]);
    }
  // Leftover taps go back into the lanes, unlike in Lanes16: for K = 21 there is no full block,
  // and taps 16 to 20 fuse onto lanes 0 to 4.
  for (int j = 32 * B; j < K; ++j) P[(j - 32 * B) % 16] = F(k[j], e[j], P[(j - 32 * B) % 16]);
  return Tree16(P);
}
// Groups of G fused taps (innermost the group's last tap), while j < K - G; rest fused.
inline float GroupsFused(const float* k, const float* e, int K, int G) {
  float s = 0;
  int j = 0;
  // The strict bound leaves one to G taps for the tail: with G = 5, K = 11 makes two groups and
  // one single tap, but K = 10 makes one group and five singles.
  for (; j < K - G; j += G) {
    float g = k[j + G - 1] * e[j + G - 1];
    for (int i = G - 2; i >= 0; --i) g = F(k[j + i], e[j + i], g);
    s = s + g;
  }
  for (; j < K; ++j) s = F(k[j], e[j], s);
  return s;
}
inline float Groups3Separate(const float* k, const float* e, int K) {
  float s = 0;
  int j = 0;
  for (; j < K - 3; j += 3) s = s + ((k[j] * e[j] + k[j + 1] * e[j + 1]) + k[j + 2] * e[j + 2]);
  for (; j < K; ++j) s = s + k[j] * e[j];
  return s;
}

// Middle windows lie wholly inside the source row; left and right ones reach into the border.
enum class Zone { kLeft, kMiddle, kRight };

// One output value: form (elem, C), K, w, anchor, zone and middle index m, the window of K
// values of its channel (as float, and as the raw integer for 16s), the taps.
template <typename T>
float Value(int C, int K, int w, Zone zone, int64_t m, const float* e, const int64_t* ei,
            const T* rawTaps, int divisor) {
  // Both tap forms are kept because scaling each tap first (ks) and scaling the finished sum (k,
  // then r) round differently.
  std::vector<float> k(K), ks(K);
  const float r = std::is_same_v<T, float> ? 1.0f : 1.0f / float(divisor);
  for (int j = 0; j < K; ++j) {
    k[j] = float(rawTaps[j]);
    ks[j] = k[j] * r;
  }
  const bool mid = zone == Zone::kMiddle;
  // M counts the middle outputs. Since m is negative in the left zone, a test of m against an
  // upper bound also needs mid.
  const int64_t M = w - K + 1;
  // The sum is exact in 64 bits, so rounding happens only when the caller converts it to float.
  auto isum = [&](int from, int to) {
    int64_t s = 0;
    for (int j = from; j < to; ++j) s += int64_t(rawTaps[j]) * ei[j];
    return s;
  };
  if constexpr (std::is_same_v<T, int16_t>) {
    if (C == 1) {
      if (K == 3) {
        if (mid && w >= 17) return float(isum(0, 3)) * r;
        float mm = k[2] * e[2];
        mm = F(k[1], e[1], mm);
        const float u = (e[0] * r) * k[0];
        return F(mm, r, u);
      }
      if (K == 5 && w >= 256) {
        // At w = 300 this covers outputs 0 to 287 of 296; the last eight and both ends take the
        // paired chain below.
        if (mid && m < (w - 4) / 16 * 16) return (float(isum(0, 4)) + k[4] * e[4]) * r;
        const float p = F(k[1], e[1], k[2] * e[2]);
        const float q = F(k[0], e[0], k[3] * e[3]);
        return r * F(k[4], e[4], p + q);
      }
      if (K == 5) {
        float A = 0;
        for (int j = 0; j < 5; ++j) A = A + std::fabs(k[j]);
        if (!mid) {
          float p = k[2] * e[2];
          p = F(k[1], e[1], p);
          float q = k[3] * e[3];
          q = F(k[0], e[0], q);
          return r * F(k[4], e[4], p + q);
        }
        // Absolute taps summing to 65534 still take the single exact sum; from 65535 on the float
        // kernels apply.
        if (A < 65535.0f) return float(isum(0, 5)) * r;
        const float* u = ks.data();
        // Four-output steps while at least eight outputs remain; the rest one at a time.
        const int64_t nVector = M >= 8 ? 4 * ((M - 8) / 4 + 1) : 0;
        // With M = 12, outputs 0 to 7 come from steps and 8 to 11 from this order. Interior in
        // row_k5_narrow_test.cc spells out the same three orders, so keep the two in step.
        if (m >= nVector) return (e[3] * u[3] + e[2] * u[2]) + ((e[0] * u[0] + e[1] * u[1]) + e[4] * u[4]);
        if (rawTaps[0] == rawTaps[4] && rawTaps[1] == rawTaps[3])
          return (e[0] + e[4]) * u[4] + ((e[1] + e[3]) * u[3] + e[2] * u[2]);
        return ((e[0] * u[0] + e[3] * u[3]) + e[4] * u[4]) + (e[1] * u[1] + e[2] * u[2]);
      }
      if (mid && m < M / 16 * 16) {
        float acc = 0;
        // Each quad is exact before it is rounded into acc. K = 9 has two quads and one single
        // tap, but K = 8 has one quad and four singles.
        const int G = (K - 1) / 4;
        for (int q = 0; q < G; ++q) acc = acc + float(isum(4 * q, 4 * q + 4));
        for (int j = 4 * G; j < K; ++j) acc = acc + float(int64_t(rawTaps[j]) * ei[j]);
        return acc * r;
      }
      return FmaChain(k.data(), e, K) * r;
    }
    // three channels
    if (K == 3 || K == 5) {
      int64_t done = 0;
      if (K == 3) {
        while (done < w - 10) done += 8;
        // At w = 18 the loop stops at 8 and this adds 4, so outputs 12 to 15 of the middle use
        // MidFirst.
        if (done < w - 6) done += 4;
      } else {
        while (done < w - 12) done += 8;
      }
      if (mid && m < done) return Up(ks.data(), e, K);
      return r * MidFirst(k.data(), e, K);
    }
    // Because w - K is M - 1, at least one middle output is left over: M = 16 gives a block part
    // of 8, not 16.
    if (mid && w - K >= 8 && m < (w - K) / 8 * 8) return Grouped3(ks.data(), e, K);
    float acc = 0;
    for (int j = 0; j < K; ++j) acc = acc + float(int64_t(rawTaps[j]) * ei[j]);
    return acc * r;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    if (C == 1) {
      if (K == 3) {
        if (mid && m < (w - 2) / 4 * 4) {
          float p = e[1] * k[1];
          p = F(e[0], k[0], p);
          p = F(e[2], k[2], p);
          return p * r;
        }
        float mm = k[2] * e[2];
        mm = F(k[1], e[1], mm);
        const float u = (e[0] * r) * k[0];
        return F(mm, r, u);
      }
      if (K == 5) {
        if (mid && m < (w - 4) / 4 * 4)
          return r * F(e[0], k[0], F(e[1], k[1], F(e[2], k[2], F(e[3], k[3], e[4] * k[4]))));
        const float p = F(e[1], k[1], e[2] * k[2]);
        const float q = F(e[0], k[0], e[3] * k[3]);
        return r * F(e[4], k[4], p + q);
      }
      if (!mid) return r * Lanes16(k.data(), e, K);
      if (m < (M - 1) / 8 * 8) return r * GroupsFused(k.data(), e, K, 6);
      return r * FmaChain(k.data(), e, K);
    }
    // The step decides where the block part ends: with K = 3 and w = 8, M is 6 and a step of 4
    // covers outputs 0 to 3, where a step of 8 would cover none.
    const int P = (K == 3 && w < 256) ? 4 : 8;
    const bool block = mid && m < (M - 1) / P * P;
    if (K == 3 || K == 5) return r * (block ? MidFirst(k.data(), e, K) : Up(k.data(), e, K));
    return r * (block ? Grouped3(k.data(), e, K) : Lanes16(k.data(), e, K));
  } else {
    if (C == 1) {
      if (K == 3) return MidFirst(k.data(), e, 3);
      if (K == 5) {
        const int64_t q = w >= 3 ? (w - 3) / 8 : -1;
        const int64_t b = q >= 1 ? (q - 1) / 2 : -1;
        // The descending chain needs b of at least 2, so it first appears at w = 43, for outputs 0
        // to 31 of 39.
        if (mid && b >= 2 && m < 16 * b) {
          float s = k[4] * e[4];
          for (int j = 3; j >= 0; --j) s = F(k[j], e[j], s);
          return s;
        }
        return MidFirst(k.data(), e, 5);
      }
      if (!mid || !(w >= 33 && w > K)) return FmaChain(k.data(), e, K);
      // Strict comparisons leave one to eight outputs for the unfused form: M = 41 splits into 32
      // outputs, then 8, then 1.
      int64_t rem = M, n16 = 0, n8 = 0;
      while (rem > 16) n16 += 16, rem -= 16;
      while (rem > 8) n8 += 8, rem -= 8;
      if (m < n16) return GroupsFused(k.data(), e, K, 5);
      if (m < n16 + n8) return GroupsFused(k.data(), e, K, 6);
      return Groups3Separate(k.data(), e, K);
    }
    int64_t nb = 0;
    if (K == 3) {
      const int64_t b16 = w >= 19 ? (w - 3) / 16 : 0;
      const int64_t b8 = 16 * b16 < w - 10 ? (w - 3 - 16 * b16) / 8 : 0;
      nb = 16 * b16 + 8 * b8;
    } else if (K == 5) {
      // These bounds count interleaved elements, three per pixel, while nb counts pixels: w = 30
      // gives b16 = 1, b8 = 1 and nb = 24 of 26.
      const int64_t b16 = w >= 21 ? (3 * w - 13) / 48 : 0;
      const int64_t b8 = 48 * b16 < 3 * w - 36 ? (3 * w - 48 * b16 - 13) / 24 : 0;
      nb = 16 * b16 + 8 * b8;
    } else {
      const int64_t wk = w - K;
      const int64_t b16 = wk >= 16 ? wk / 16 : 0;
      const int64_t b8 = 16 * b16 < wk - 7 ? (wk - 16 * b16) / 8 : 0;
      nb = 16 * b16 + 8 * b8;
    }
    const bool block = mid && m < nb;
    if (K == 3 || K == 5) return block ? MidFirst(k.data(), e, K) : Up(k.data(), e, K);
    return block ? Grouped3(k.data(), e, K) : Lanes32(k.data(), e, K);
  }
}

// The whole output row of one source row (C channels interleaved).
template <typename T>
std::vector<T> Row(const T* row, int w, int C, const T* taps, int K, int a, int code,
                   const T* value, int divisor) {
  const std::vector<T> e = rymtest::BorderedRow(row, w, C, K, a, code, value);
  std::vector<T> out(size_t(w) * C);
  // A row shorter than the kernel has no middle: with w = 3, K = 5 and a = 2, outputs 0 and 1 are
  // left and 2 is right.
  const int64_t M = w - K + 1 > 0 ? w - K + 1 : 0;
  std::vector<float> ev(K);
  std::vector<int64_t> ei(K);
  for (int x = 0; x < w; ++x) {
    Zone z = x < a ? Zone::kLeft : (x < a + M ? Zone::kMiddle : Zone::kRight);
    for (int c = 0; c < C; ++c) {
      for (int j = 0; j < K; ++j) {
        const T v = e[size_t(x + j) * C + c];
        ev[j] = float(v);
        // For float rows ei stays zero, and Value's float branch does not read it.
        if constexpr (!std::is_same_v<T, float>) ei[j] = int64_t(v);
      }
      out[size_t(x) * C + c] =
          ToOut<T>(Value<T>(C, K, w, z, x - a, ev.data(), ei.data(), taps, divisor));
    }
  }
  return out;
}

}  // namespace rowref
