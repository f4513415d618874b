// Plain scalar model of the ring filter, written from its formulas: the half kernel, the
// row and column orders per kernel size, the conversion of integer outputs, and the vertical
// and horizontal border rules with side flags.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/arith.h"

namespace ringref {

inline std::vector<float> HalfKernel(int k, float sigma) {
  const int r = k >> 1;
  std::vector<float> h(size_t(r) + 1);
  const float d = sigma * (sigma + sigma);
  float sum = 0.0f;
  for (int m = 0; m < r; ++m) {
    const float t = float(r - m) * float(r - m);
    h[m] = rym::Exp_32f((-t) / d);
  }
  for (int m = 0; m < r; ++m) sum = std::fma(2.0f, h[m], sum);
  h[r] = 1.0f;
  const float q = 1.0f / (1.0f + sum);
  if (q != 1.0f)
    for (float& v : h) v = v * q;
  return h;
}

// One row output from its taps: tap(t) is the source element at pixel offset t.
template <typename T, typename Tap>
float RowOut(const Tap& tap, const float* h, int k) {
  const auto P = [&](int d) {
    if constexpr (std::is_same_v<T, float>) return tap(-d) + tap(d);
    else return float(int32_t(tap(-d)) + int32_t(tap(d)));
  };
  const float s = float(tap(0));
  const int r = k >> 1;
  if (k == 3) return std::fma(P(1), h[0], h[1] * s);
  if (k == 5) return std::fma(s, h[2], std::fma(P(2), h[0], h[1] * P(1)));
  if (k == 7) return std::fma(s, h[3], std::fma(P(1), h[2], std::fma(P(3), h[0], h[1] * P(2))));
  float t = h[0] * P(r);
  for (int m = 1; m < r; ++m) t = std::fma(P(r - m), h[m], t);
  return std::fma(s, h[r], t);
}

// One column output: row(d) is the ring value at vertical offset d. *partial receives the
// general kernels' sum without the centre.
template <typename Row>
float ColumnOut(const Row& row, const float* w, int k, float* partial = nullptr) {
  const auto P = [&](int d) { return row(-d) + row(d); };
  const float c = row(0);
  if (k == 3) return std::fma(P(1), w[0], w[1] * c);
  if (k == 5) return std::fma(c, w[2], std::fma(P(2), w[0], w[1] * P(1)));
  if (k == 7) return std::fma(c, w[3], std::fma(P(1), w[2], std::fma(P(3), w[0], w[1] * P(2))));
  const int r = k >> 1;
  float a = w[0] * P(r);
  for (int j = 1; j < r; ++j) a = std::fma(P(r - j), w[j], a);
  if (partial) *partial = a;
  return std::fma(c, w[r], a);
}

// Round to nearest even (the current mode), NaN and beyond int32 the x86 0x80000000, then
// saturate.
template <typename T>
T ToOut(float s) {
  if constexpr (std::is_same_v<T, float>) {
    return s;
  } else {
    const float rr = std::nearbyint(s);
    const int64_t q = (rr >= -2147483648.0f && rr < 2147483648.0f) ? int64_t(rr) : INT32_MIN;
    const int64_t lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return T(q < lo ? lo : q > hi ? hi : q);
  }
}

// Mirror about the edge without repeating it; a side in memory stops the reflection.
inline int64_t Mirror(int64_t q, int64_t n, bool low, bool high) {
  while (q < 0 || q >= n) {
    if (q < 0) {
      if (low) return q;
      q = -q;
    }
    if (q >= n) {
      if (high) return q;
      q = 2 * (n - 1) - q;
    }
  }
  return q;
}

constexpr int64_t kFill = std::numeric_limits<int64_t>::min();

// The source row (or kFill) that stands for row q.
inline int64_t RowFor(int64_t q, int64_t h, int border) {
  if ((border & 0xF0) == 0xF0) return q;
  const int rule = border & 15;
  const bool T = border & 0x10, B = border & 0x20;
  if (q >= 0 && q < h) return q;
  if (q < 0) {
    if (T) return q;
    if (rule == 1) return 0;
    if (rule == 6) return kFill;
    return RowFor(-q, h, border & ~0x10);  // row -d is the row that stands for row d
  }
  if (rule == 1) return B ? q : h - 1;
  if (rule == 6) return B ? q : kFill;
  if (h == 1) return B ? q : T ? -q : 0;
  return Mirror(q, h, T, B);
}

// The pixel that stands for pixel p of a row (kFill: the border value).
inline int64_t PixelFor(int64_t p, int64_t w, int border) {
  if ((border & 0xF0) == 0xF0) return p;
  const int rule = border & 15;
  const bool L = border & 0x40, R = border & 0x80;
  if ((p >= 0 && p < w) || (p < 0 && L) || (p >= w && R)) return p;
  if (rule == 1) return p < 0 ? 0 : w - 1;
  if (rule == 6) return kFill;
  if (w == 1) {
    const int64_t q = -p;
    return (q > 0 && R) || (q < 0 && L) ? q : 0;
  }
  return Mirror(p, w, L, R);
}

// The whole filter. src points at pixel (0, 0) of the region; rows and pixels beyond it are
// read where the border code says they are in memory.
template <typename T, int C>
std::vector<T> Filter(const T* src, int64_t srcStep, int64_t w, int64_t h, int border, const T* value,
                      const float* hk, int k) {
  const int r = k >> 1;
  const auto at = [&](int64_t row, int64_t px, int c) {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + row * srcStep)[px * C + c];
  };
  // Filtered source rows -r .. h - 1 + r.
  std::vector<std::vector<float>> ring(size_t(h + 2 * r));
  for (int64_t q = -r; q < h + r; ++q) {
    std::vector<float>& out = ring[size_t(q + r)];
    out.resize(size_t(w * C));
    const int64_t n = RowFor(q, h, border);
    for (int64_t x = 0; x < w; ++x)
      for (int c = 0; c < C; ++c) {
        if (n == kFill) {
          out[size_t(x * C + c)] = float(value[c]);
          continue;
        }
        const auto tap = [&](int t) {
          const int64_t p = PixelFor(x + t, w, border);
          return p == kFill ? value[c] : at(n, p, c);
        };
        out[size_t(x * C + c)] = RowOut<T>(tap, hk, k);
      }
  }
  std::vector<T> dst(size_t(w * h * C));
  for (int64_t y = 0; y < h; ++y)
    for (int64_t i = 0; i < w * C; ++i) {
      const auto row = [&](int d) { return ring[size_t(y + d + r)][size_t(i)]; };
      dst[size_t(y * w * C + i)] = ToOut<T>(ColumnOut(row, hk, k));
    }
  return dst;
}

}  // namespace ringref
