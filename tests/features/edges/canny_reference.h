// A plain Canny for the tests: magnitudes, the sector rule of suppression and the flood of
// the candidates from the strong pixels, every rule written out per pixel.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace cannytest {

// The sector rule at (x, y) for derivatives a, b and magnitude m (not 0); at(x, y) gives the
// magnitudes around it (0 outside the image). Horizontal and vertical sectors take a tie on
// their second side, diagonal ones none.
template <typename D, typename At>
bool Candidate(D a, D b, double m, int x, int y, const At& at) {
  const float fa = std::fabs(float(a)), fb = std::fabs(float(b));
  bool same;
  if constexpr (sizeof(D) == 2) {
    same = (a >= 0) == (b >= 0);
  } else {
    same = std::signbit(a) == std::signbit(b);
  }
  if (fb > fa * 2.4142137f) return m > at(x, y - 1) && m >= at(x, y + 1);
  if (fb < fa * 0.41421357f) return m > at(x - 1, y) && m >= at(x + 1, y);
  if (same) return m > at(x - 1, y - 1) && m > at(x + 1, y + 1);
  return m > at(x + 1, y - 1) && m > at(x - 1, y + 1);
}

// The edge map: 255 at every candidate 8-connected through candidates to a strong pixel.
inline std::vector<uint8_t> Hysteresis(const std::vector<uint8_t>& cand, const std::vector<uint8_t>& strong, int w,
                                       int h) {
  std::vector<uint8_t> out(size_t(w) * h, 0);
  std::vector<int> todo;
  for (int i = 0; i < w * h; ++i)
    if (strong[size_t(i)]) {
      out[size_t(i)] = 255;
      todo.push_back(i);
    }
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    for (int yy = i / w - 1; yy <= i / w + 1; ++yy)
      for (int xx = i % w - 1; xx <= i % w + 1; ++xx) {
        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
        const int j = yy * w + xx;
        if (cand[size_t(j)] && !out[size_t(j)]) {
          out[size_t(j)] = 255;
          todo.push_back(j);
        }
      }
  }
  return out;
}

// The plain detector: every rule written out per pixel.
template <typename D>
std::vector<uint8_t> Reference(const std::vector<D>& dx, const std::vector<D>& dy, int w, int h, float low,
                               float high, bool l2) {
  const int s = w + 2;
  std::vector<double> mag(size_t(s) * (h + 2), 0.0);
  const int groups = w >= 8 ? w / 8 * 8 : 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const D a = dx[size_t(y) * w + x], b = dy[size_t(y) * w + x];
      double m;
      if constexpr (sizeof(D) == 2) {
        int64_t v;
        if (l2) {
          const int64_t p = a == -32768 ? -32767 : a, q = b == -32768 ? -32767 : b;
          v = p * p + q * q;
        } else {
          v = std::abs(int64_t(a)) + std::abs(int64_t(b));
          if (x < groups && v > 65535) v = 65535;
        }
        m = double(v) > double(low) ? double(v) : 0.0;
      } else {
        const float v = std::fabs(a) + std::fabs(b);
        m = v < low ? 0.0 : double(v);
      }
      mag[size_t(y + 1) * s + x + 1] = m;
    }
  auto at = [&](int x, int y) { return mag[size_t(y + 1) * s + x + 1]; };
  std::vector<uint8_t> cand(size_t(w) * h, 0), strong(size_t(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double m = at(x, y);
      if (!(m != 0.0)) continue;
      const bool c = Candidate(dx[size_t(y) * w + x], dy[size_t(y) * w + x], m, x, y, at);
      cand[size_t(y) * w + x] = c;
      strong[size_t(y) * w + x] = c && m > double(high);
    }
  return Hysteresis(cand, strong, w, h);
}

}  // namespace cannytest
