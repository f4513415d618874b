// Plain reference of the bordered Gaussian filter: every row that the border rule and the
// side flags call for is filtered along the row, the rows beyond the top and bottom edges are
// taken by the rule, and each output row combines k of them down the columns. No bands, no
// buffer reuse: one intermediate row per image row.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "rymcv.h"

namespace gaussref {

// A source region with exactly the margins its side flags allow to be read (r rows above and
// below, r pixels left and right), in storage of exactly that size.
template <typename T>
struct Source {
  int W, H, c, r;
  int top, bottom, left, right;  // margin widths
  int64_t stepElems;
  std::vector<T> mem;
  Source(int W_, int H_, int c_, int r_, int border, int padElems)
      : W(W_), H(H_), c(c_), r(r_) {
    const bool all = (border & 0xF0) == 0xF0;
    top = (all || (border & 0x10)) ? r : 0;
    bottom = (all || (border & 0x20)) ? r : 0;
    left = (all || (border & 0x40)) ? r : 0;
    right = (all || (border & 0x80)) ? r : 0;
    stepElems = int64_t(W + left + right) * c + padElems;
    // The last row ends at the last allowed element, so any read beyond is outside storage.
    mem.resize(size_t(stepElems * (H + top + bottom - 1) + int64_t(W + left + right) * c));
  }
  T* region() { return mem.data() + top * stepElems + int64_t(left) * c; }
  int stepBytes() const { return int(stepElems * int64_t(sizeof(T))); }
  T at(int64_t x, int64_t y, int ch) const {
    return mem[size_t((y + top) * stepElems + (x + left) * c + ch)];
  }
};

inline int64_t Reflect(int64_t v, int64_t n) {  // fold into [0, n) by reflecting at 0, n-1
  const int64_t p = 2 * n - 2;
  int64_t u = ((v % p) + p) % p;
  return u >= n ? p - u : u;
}

// The value at column p of source row y as the row pass sees it (one channel ch).
template <typename T>
T Extended(const Source<T>& s, int64_t p, int64_t y, int ch, int border, const T* bv) {
  const int64_t w = s.W;
  if (p >= 0 && p < w) return s.at(p, y, ch);
  const bool all = (border & 0xF0) == 0xF0;
  const bool leftMem = all || (border & 0x40), rightMem = all || (border & 0x80);
  if ((p < 0 && leftMem) || (p >= w && rightMem)) return s.at(p, y, ch);
  int rule = border & 0xF;
  if (w == 1 && !leftMem && !rightMem && rule != 6) rule = 1;
  if (rule == 6) return bv[ch];
  if (rule == 1) return s.at(p < 0 ? 0 : w - 1, y, ch);
  int64_t u = p < 0 ? -p : 2 * (w - 1) - p;
  if (u >= 0 && u < w) return s.at(u, y, ch);
  if ((u >= w && rightMem) || (u < 0 && leftMem)) return s.at(u, y, ch);
  return s.at(Reflect(p, w), y, ch);
}

// Integer quotient num / d rounded to nearest, ties to even (d > 0).
inline int64_t DivRoundEven(int64_t num, int64_t d) {
  int64_t q = num / d, rem = num % d;
  if (rem < 0) { rem += d; --q; }
  if (2 * rem > d || (2 * rem == d && (q & 1))) ++q;
  return q;
}

inline int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The frame: rowOf(v) gives the filtered row v (W*c values) for every row the rule reads;
// constRow the row of the constant rule. Returns the H + k - 1 rows the column pass combines,
// for image rows -r .. H + r - 1.
template <typename Mid>
std::vector<const Mid*> VerticalRows(int H, int k, int border,
                                     const std::function<const Mid*(int64_t)>& rowOf,
                                     const Mid* constRow) {
  const int r = k / 2;
  const bool all = (border & 0xF0) == 0xF0;
  const bool top = all || (border & 0x10), bot = all || (border & 0x20);
  int rule = border & 0xF;
  if (H == 1 && rule != 6 && !top && !bot) rule = 1;
  std::vector<const Mid*> rows;
  for (int64_t v = -r; v < H + r; ++v) {
    if ((v >= 0 && v < H) || (v < 0 && top) || (v >= H && bot)) {
      rows.push_back(rowOf(v));
    } else if (rule == 6) {
      rows.push_back(constRow);
    } else if (rule == 1) {
      rows.push_back(rowOf(v < 0 ? 0 : H - 1));
    } else {
      const int64_t u = (!top && !bot) ? Reflect(v, H) : (v < 0 ? -v : 2 * (H - 1) - v);
      rows.push_back(rowOf(u));
    }
  }
  return rows;
}

// Caches rows computed on demand.
template <typename Mid>
struct RowCache {
  std::function<std::vector<Mid>(int64_t)> make;
  std::map<int64_t, std::vector<Mid>> rows;
  const Mid* operator()(int64_t v) {
    auto it = rows.find(v);
    if (it == rows.end()) it = rows.emplace(v, make(v)).first;
    return it->second.data();
  }
};

// 8u: both passes are exact (taps times 4096 on 8-bit values), so the whole result is the
// integer formula with rounding to nearest, ties to even, after each pass.
inline std::vector<uint8_t> Reference8u(const Source<uint8_t>& s, int k, int border,
                                        const uint8_t* bv, const std::vector<int>& taps,
                                        int shift) {
  const int r = k / 2, W = s.W, c = s.c;
  const int64_t D = int64_t(1) << shift;
  RowCache<int64_t> cache;
  cache.make = [&](int64_t v) {
    std::vector<int64_t> out(size_t(W) * c);
    for (int x = 0; x < W; ++x)
      for (int ch = 0; ch < c; ++ch) {
        int64_t sum = 0;
        for (int j = 0; j < k; ++j) sum += taps[j] * int64_t(Extended(s, x - r + j, v, ch, border, bv));
        out[size_t(x) * c + ch] = Clamp(DivRoundEven(sum, D), -32768, 32767);
      }
    return out;
  };
  std::vector<int64_t> constRow(size_t(W) * c);
  for (int x = 0; x < W; ++x)
    for (int ch = 0; ch < c; ++ch) constRow[size_t(x) * c + ch] = bv[ch];
  std::function<const int64_t*(int64_t)> rowOf = [&](int64_t v) { return cache(v); };
  const auto rows = VerticalRows<int64_t>(s.H, k, border, rowOf, constRow.data());
  std::vector<uint8_t> out(size_t(W) * c * s.H);
  for (int y = 0; y < s.H; ++y)
    for (int64_t e = 0; e < int64_t(W) * c; ++e) {
      int64_t sum = 0;
      for (int i = 0; i < k; ++i) sum += taps[i] * rows[y + i][e];
      out[size_t(y) * W * c + e] = uint8_t(Clamp(DivRoundEven(sum, D), 0, 255));
    }
  return out;
}

// The separable formula in double precision, rounded and saturated after each pass for the
// integer types: the library's single-precision sums stay within a unit or two of it.
template <typename T>
std::vector<double> ReferenceDouble(const Source<T>& s, int k, int border, const T* bv,
                                    const std::vector<double>& taps, double divisor,
                                    bool integer, double lo, double hi) {
  const int r = k / 2, W = s.W, c = s.c;
  auto conv = [&](double v) { return integer ? std::clamp(std::nearbyint(v / divisor), lo, hi) : v; };
  RowCache<double> cache;
  cache.make = [&](int64_t v) {
    std::vector<double> out(size_t(W) * c);
    for (int x = 0; x < W; ++x)
      for (int ch = 0; ch < c; ++ch) {
        double sum = 0;
        for (int j = 0; j < k; ++j) sum += taps[j] * double(Extended(s, x - r + j, v, ch, border, bv));
        out[size_t(x) * c + ch] = conv(sum);
      }
    return out;
  };
  std::vector<double> constRow(size_t(W) * c);
  for (int x = 0; x < W; ++x)
    for (int ch = 0; ch < c; ++ch) constRow[size_t(x) * c + ch] = double(bv[ch]);
  std::function<const double*(int64_t)> rowOf = [&](int64_t v) { return cache(v); };
  const auto rows = VerticalRows<double>(s.H, k, border, rowOf, constRow.data());
  std::vector<double> out(size_t(W) * c * s.H);
  for (int y = 0; y < s.H; ++y)
    for (int64_t e = 0; e < int64_t(W) * c; ++e) {
      double sum = 0;
      for (int i = 0; i < k; ++i) sum += taps[i] * rows[y + i][e];
      out[size_t(y) * W * c + e] = conv(sum);
    }
  return out;
}

}  // namespace gaussref
