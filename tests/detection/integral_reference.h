// Brute-force window sums over a W x H 8u source, for the integral-image families' tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace rymtest {

// The finishing arithmetic of each window-deviation form, on exact window sums S and Q over
// n pixels: the 32f forms, and the 32s forms with scale factor sf.
inline float StdDevModel32f(int64_t s, int64_t q, int64_t n) {
  const double rn = 1.0 / double(n), m = double(s) * rn, m2 = double(q) * rn;
  float v = float(std::fma(-m, m, m2));
  if (v < 0.0f) v = 0.0f;
  return std::sqrt(v);
}
inline int32_t StdDevModel32s(int64_t s, int64_t q, int64_t n, int sf) {
  const float rn = 1.0f / float(n), m = float(int32_t(s)) * rn, m2 = float(int32_t(q)) * rn;
  float v = std::fma(-m, m, m2);
  if (v < 0.0f) v = 0.0f;
  const double r = double(std::sqrt(v)) * std::ldexp(1.0, -sf) + 0.5;  // exact for these sf
  return r >= 2147483648.0 ? INT32_MAX : int32_t(r);
}

// Sum (or sum of squares) of the upright rectangle of rows [y, y + h), columns [x, x + w).
inline int64_t RectSum(const std::vector<uint8_t>& s, int W, int x, int y, int w, int h, bool square) {
  int64_t sum = 0;
  for (int i = y; i < y + h; ++i)
    for (int j = x; j < x + w; ++j) {
      const int64_t v = s[size_t(i) * W + j];
      sum += square ? v * v : v;
    }
  return sum;
}

// Sum of the 2wh positions of the rotated window whose top corner is tilted-plane element
// (r0, c0), w steps down-right and h steps down-left; positions outside the source count 0.
inline int64_t RotatedWindowSum(const std::vector<uint8_t>& s, int W, int H, int64_t r0, int64_t c0, int w, int h,
                                bool square) {
  int64_t sum = 0;
  for (int i = 0; i < H; ++i)
    for (int j = 0; j < W; ++j) {
      const int64_t a = (i - r0) + (j - c0) + 1, b = (i - r0) - (j - c0);
      if (a >= 0 && a <= 2 * w - 1 && b >= 0 && b <= 2 * h - 1) {
        const int64_t v = s[size_t(i) * W + j];
        sum += square ? v * v : v;
      }
    }
  return sum;
}

}  // namespace rymtest
