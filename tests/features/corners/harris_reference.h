// A plain whole-image model of the Harris pipeline, for the Harris and line-suppression tests:
// the source continued by the border rule (memory on flagged sides), the gradient by its
// formula, the products continued by the rule beyond the image (0 under the constant rule),
// and window means as exact sums. On images of small integers with windows of 1, 2 or 4 every
// step is exact, so the library must match it bit for bit whatever its tiling.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "support/guarded.h"
#include "support/random.h"

namespace harristest {

// A source image with a margin of memory around the region (for the flagged sides).
template <typename T>
struct Scene {
  static constexpr int kMargin = 8;
  int W, H;
  rymtest::GuardedImage<T> mem;
  Scene(int w, int h, int maxValue, uint64_t seed, int padBytes = 16)
      : W(w), H(h), mem(w + 2 * kMargin, h + 2 * kMargin, 1, padBytes) {
    rymtest::Rng rng(seed);
    for (int y = 0; y < mem.height(); ++y)
      for (int x = 0; x < mem.width(); ++x) mem.at(x, y) = T(rng.Int(0, maxValue));
  }
  const T* roi() const { return mem.row(kMargin) + kMargin; }
  T* roi() { return mem.row(kMargin) + kMargin; }
  int step() const { return mem.step(); }
  double Mem(int64_t x, int64_t y) const { return double(mem.at(int(x) + kMargin, int(y) + kMargin)); }
};

struct Config {
  int kind, mask, A, border;
  double value;  // the constant rule's value
};

// Index along an axis of n for offset p beyond an unflagged side (replicate or mirror).
inline int64_t RuleIndex(int rule, int64_t p, int64_t n) {
  if (rule == 1) return p < 0 ? 0 : (p >= n ? n - 1 : p);
  if (n == 1) return 0;
  const int64_t period = 2 * n - 2;
  int64_t q = p % period;
  if (q < 0) q += period;
  return q < n ? q : period - q;
}

// The three window means of every region pixel, row-major, in double (exact for the data the
// tests use).
struct Means {
  std::vector<double> xx, xy, yy;
};

template <typename T>
Means ReferenceMeans(const Scene<T>& s, const Config& c) {
  const int64_t W = s.W, H = s.H, A = c.A, a1 = (A - 1) / 2, a2 = A / 2;
  const int rule = c.border == 0xF0 ? 0 : (c.border & 0xF);
  const bool L = c.border & 0x40, R = c.border & 0x80, Tp = c.border & 0x10, B = c.border & 0x20;
  // Source pixel of the continued image.
  const auto P = [&](int64_t x, int64_t y) {
    const bool xo = (x < 0 && !L) || (x >= W && !R), yo = (y < 0 && !Tp) || (y >= H && !B);
    if ((xo || yo) && rule == 6) return c.value;
    return s.Mem(xo ? RuleIndex(rule, x, W) : x, yo ? RuleIndex(rule, y, H) : y);
  };
  const int r = c.mask == 55 ? 2 : 1;
  const double smooth3[3] = {1, 2, 1}, scharr[3] = {3, 10, 3}, smooth5[5] = {1, 4, 6, 4, 1};
  const double diff3[3] = {-1, 0, 1}, diff5[5] = {-1, -2, 0, 2, 1};
  const double* sm = c.kind == 5 ? scharr : (r == 2 ? smooth5 : smooth3);
  const double* df = r == 2 ? diff5 : diff3;
  // Products over the rectangle the pipeline forms them on: the region, extended into memory
  // on flagged sides.
  const int64_t x0 = L ? -a1 : 0, x1 = R ? W + a2 : W, y0 = Tp ? -a1 : 0, y1 = B ? H + a2 : H;
  const int64_t pw = x1 - x0, ph = y1 - y0;
  std::vector<double> pxx(size_t(pw * ph)), pxy(pxx.size()), pyy(pxx.size());
  for (int64_t y = y0; y < y1; ++y)
    for (int64_t x = x0; x < x1; ++x) {
      double gx = 0, gy = 0;
      if (c.kind == 8) {
        gx = P(x + 1, y) - P(x - 1, y);
        gy = P(x, y - 1) - P(x, y + 1);
      } else {
        for (int i = -r; i <= r; ++i)
          for (int j = -r; j <= r; ++j) {
            gx += sm[i + r] * df[j + r] * P(x + j, y + i);
            gy += df[i + r] * sm[j + r] * P(x + j, y + i);
          }
      }
      const size_t at = size_t((y - y0) * pw + (x - x0));
      pxx[at] = double(float(gx) * float(gx));
      pxy[at] = double(float(gx) * float(gy));
      pyy[at] = double(float(gy) * float(gy));
    }
  // Products beyond the rectangle by the rule (0 under the constant rule).
  const auto Q = [&](const std::vector<double>& p, int64_t x, int64_t y) {
    const bool xo = x < x0 || x >= x1, yo = y < y0 || y >= y1;
    if ((xo || yo) && rule == 6) return 0.0;
    const int64_t i = xo ? RuleIndex(rule, x - x0, pw) : x - x0, j = yo ? RuleIndex(rule, y - y0, ph) : y - y0;
    return p[size_t(j * pw + i)];
  };
  Means m;
  for (int64_t y = 0; y < H; ++y)
    for (int64_t x = 0; x < W; ++x) {
      double sxx = 0, sxy = 0, syy = 0;
      for (int64_t i = -a1; i <= a2; ++i)
        for (int64_t j = -a1; j <= a2; ++j) {
          sxx += Q(pxx, x + j, y + i);
          sxy += Q(pxy, x + j, y + i);
          syy += Q(pyy, x + j, y + i);
        }
      m.xx.push_back(sxx / double(A * A));
      m.xy.push_back(sxy / double(A * A));
      m.yy.push_back(syy / double(A * A));
    }
  return m;
}

}  // namespace harristest
