// Plain references of the statistics families: exact integer sums, the 32f grouping written
// from its definition, a double-precision sum, and a scalar minimum/maximum scan.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace rymtest {

// A statistics image argument as the functions see it.
template <typename T>
struct StatImage {
  const T* src;
  int srcStep;
  const uint8_t* mask;  // null: every pixel selected
  int maskStep;
  int width, height;
  int channels;  // 1 or 3
  int coi;       // 1..3
  T at(int x, int y) const {
    const T* row = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + int64_t(y) * srcStep);
    return row[int64_t(x) * channels + (channels == 3 ? coi - 1 : 0)];
  }
  bool selected(int x, int y) const { return !mask || mask[int64_t(y) * maskStep + x] != 0; }
};

struct ExactSums {
  unsigned __int128 sum = 0, sumsq = 0;
  int64_t n = 0;
};
template <typename T>
ExactSums ExactIntSums(const StatImage<T>& im) {
  ExactSums s;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x)
      if (im.selected(x, y)) {
        const uint64_t v = im.at(x, y);
        s.sum += v;
        s.sumsq += v * v;
        ++s.n;
      }
  return s;
}

// The 32f grouping from its definition: per row, class c = x mod 8 of each 16-column block
// sums v(b + c) + v(b + c + 8); one more group of 8; the last w mod 8 columns as a partial
// group (partialGroup) or in order into tail sums; the fold into doubles per row.
// terms: 0 values and squares, 1 squared deviations from m.
struct Grouped32f {
  double sum, sumsq;
  int64_t n;
};
inline Grouped32f GroupedSums32f(const StatImage<float>& im, bool partialGroup, int terms, float m) {
  double D[4] = {0, 0, 0, 0}, E[4] = {0, 0, 0, 0}, DT = 0, ET = 0;
  int64_t n = 0;
  for (int y = 0; y < im.height; ++y) {
    float P[8] = {}, Q[8] = {}, T = 0, U = 0;
    auto v = [&](int x) -> float {
      if (!im.selected(x, y)) return 0.0f;
      return terms == 1 ? im.at(x, y) - m : im.at(x, y);
    };
    const int w = im.width, b16 = w / 16 * 16, v8 = w / 8 * 8;
    for (int b = 0; b < b16; b += 16)
      for (int c = 0; c < 8; ++c) {
        const float g = v(b + c), h = v(b + c + 8);
        P[c] = P[c] + (g + h);
        const float hh = h * h;
        Q[c] = Q[c] + std::fma(g, g, hh);
      }
    if (v8 > b16)
      for (int c = 0; c < 8; ++c) {
        const float g = v(b16 + c);
        P[c] = P[c] + g;
        Q[c] = std::fma(g, g, Q[c]);
      }
    for (int x = v8; x < w; ++x) {
      const float g = v(x);
      if (partialGroup) {
        P[x - v8] = P[x - v8] + g;
        Q[x - v8] = std::fma(g, g, Q[x - v8]);
      } else {
        T = T + g;
        U = std::fma(g, g, U);
      }
    }
    for (int x = 0; x < w; ++x) n += im.selected(x, y) ? 1 : 0;
    for (int c = 0; c < 4; ++c) {
      if (im.channels == 3 && c == 2) {
        D[2] = (D[2] + double(P[2])) + double(P[6]);
        E[2] = (E[2] + double(Q[2])) + double(Q[6]);
      } else {
        D[c] = (D[c] + double(P[c + 4])) + double(P[c]);
        E[c] = (E[c] + double(Q[c + 4])) + double(Q[c]);
      }
    }
    DT += double(T);
    ET += double(U);
  }
  return {((D[0] + D[2]) + (D[1] + D[3])) + DT, ((E[0] + E[2]) + (E[1] + E[3])) + ET, n};
}

// Mean and deviation of the 32f forms, from the grouped sums.
struct MeanSd {
  double mean, sd;
};
inline MeanSd ModelMeanStdDev32f(const StatImage<float>& im, bool partialGroup) {
  const Grouped32f g = GroupedSums32f(im, partialGroup, 0, 0.0f);
  if (g.n == 0) return {0.0, 0.0};
  const double mean = g.sum / double(g.n), m2 = g.sumsq / double(g.n);
  double sd = std::sqrt(std::fabs(std::fma(-mean, mean, m2)));
  if ((mean * 0.05) * mean > sd * sd) {
    const Grouped32f d = GroupedSums32f(im, partialGroup, 1, float(mean));
    sd = std::sqrt(d.sumsq / double(g.n));
  }
  return {mean, sd};
}

// Double-precision mean and deviation (two passes), for tolerance checks.
inline MeanSd DoubleMeanStdDev(const StatImage<float>& im) {
  double s = 0;
  int64_t n = 0;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x)
      if (im.selected(x, y)) s += im.at(x, y), ++n;
  if (n == 0) return {0, 0};
  const double mean = s / double(n);
  double ss = 0;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x)
      if (im.selected(x, y)) ss += (im.at(x, y) - mean) * (im.at(x, y) - mean);
  return {mean, std::sqrt(ss / double(n))};
}

// The minimum and maximum by a plain row-major scan: NaN takes no part; first position wins.
struct MinMaxRef {
  int status;  // 0, or 1 for an empty selection
  float minV, maxV;
  int minX, minY, maxX, maxY;
};
template <typename T>
MinMaxRef ScanMinMax(const StatImage<T>& im) {
  MinMaxRef r{1, 0.0f, 0.0f, 0, 0, 0, 0};
  bool any = false, anyNumber = false;
  int fx = 0, fy = 0;
  T lo{}, hi{};
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      if (!im.selected(x, y)) continue;
      const T v = im.at(x, y);
      if (!any) any = true, fx = x, fy = y;
      if (v != v) continue;
      if (!anyNumber || v < lo) lo = v, r.minX = x, r.minY = y;
      if (!anyNumber || v > hi) hi = v, r.maxX = x, r.maxY = y;
      anyNumber = true;
    }
  if (!any) return r;
  r.status = 0;
  if (!anyNumber) {
    r.minX = r.maxX = fx;
    r.minY = r.maxY = fy;
  }
  r.minV = float(im.at(r.minX, r.minY));
  r.maxV = float(im.at(r.maxX, r.maxY));
  return r;
}

// ---- Norms of an image ----------------------------------------------------------------------

inline float ClearSign(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u &= 0x7FFFFFFFu;
  std::memcpy(&v, &u, 4);
  return v;
}
inline float RuleMax(float p, float q) { return p > q ? p : q; }

// L1 (l2 false) or L2 of a 32f image in the groupings S1 / S2 (one channel) or S3 (three),
// written from their definitions with one scalar per lane.
inline double GroupedNorm32f(const StatImage<float>& im, bool l2) {
  static const int kP[8] = {0, 3, 6, 1, 4, 7, 2, 5};
  double D8[8] = {}, D4[4] = {}, Ds = 0;
  for (int y = 0; y < im.height; ++y) {
    const int w = im.width, b32 = w / 32 * 32, b16 = w / 16 * 16, b8 = w / 8 * 8, b4 = w / 4 * 4;
    auto add = [&](float& acc, int x) {
      if (!im.selected(x, y)) return;
      const float v = im.at(x, y);
      acc = l2 ? std::fma(v, v, acc) : acc + ClearSign(v);
    };
    float s = 0, C[8] = {};
    if (im.channels == 1) {
      float A[16] = {}, B[16] = {}, F[16], C1[8] = {}, C2[8] = {};
      for (int b = 0; b < b32; b += 32)
        for (int k = 0; k < 16; ++k) add(A[k], b + k), add(B[k], b + 16 + k);
      if (!l2) {
        for (int k = 0; k < 16; ++k) F[k] = A[k] + B[k];
        if (b16 > b32)
          for (int k = 0; k < 16; ++k) add(F[k], b32 + k);
        if (b8 > b16)
          for (int k = 0; k < 8; ++k) add(C[k], b16 + k);
        if (b4 > b8)
          for (int k = 0; k < 4; ++k) add(C[k], b8 + k);
        for (int x = b4; x < w; ++x) add(s, x);
      } else {
        if (b16 > b32)
          for (int k = 0; k < 8; ++k) add(C1[k], b32 + k), add(C2[k], b32 + 8 + k);
        if (b8 > b16)
          for (int k = 0; k < 8; ++k) add(C1[k], b16 + k);
        for (int x = b8; x < w; ++x) add(s, x);
        for (int k = 0; k < 16; ++k) F[k] = B[k] + A[k];
        for (int k = 0; k < 8; ++k) C[k] = C2[k] + C1[k];
      }
      for (int i = 0; i < 8; ++i) D8[i] = (D8[i] + double(F[8 + i])) + double(F[i]);
    } else {
      float A[16] = {};
      for (int b = 0; b < b16; b += 16)
        for (int k = 0; k < 16; ++k) add(A[k], b + k);
      for (int k = 0; k < 8; ++k) C[k] = A[k] + A[8 + k];
      if (b8 > b16)
        for (int i = 0; i < 8; ++i) add(C[i], b16 + kP[i]);
      for (int x = b8; x < w; ++x) add(s, x);
    }
    for (int i = 0; i < 4; ++i) D4[i] = (D4[i] + double(C[4 + i])) + double(C[i]);
    Ds += double(s);
  }
  if (im.channels == 3) return ((D4[0] + D4[2]) + (D4[1] + D4[3])) + Ds;
  double T[4];
  for (int i = 0; i < 4; ++i) T[i] = (D8[i] + D4[i]) + D8[4 + i];
  return ((T[0] + T[2]) + (T[1] + T[3])) + Ds;
}

// The Inf norm of a 32f image in grouping M1 (one channel) or M3 (three).
inline double GroupedInf32f(const StatImage<float>& im) {
  static const int kP[8] = {0, 3, 6, 1, 4, 7, 2, 5};
  float A[16] = {}, B[16] = {}, C[8] = {}, s = 0;
  for (int y = 0; y < im.height; ++y) {
    const int w = im.width, b32 = w / 32 * 32, b16 = w / 16 * 16, b8 = w / 8 * 8, b4 = w / 4 * 4;
    auto t = [&](int x) { return ClearSign(im.at(x, y)); };
    auto upd = [&](float& m, int x) {
      if (im.selected(x, y)) m = RuleMax(m, t(x));
    };
    auto u = [&](int x) { return im.selected(x, y) ? t(x) : 0.0f; };
    int tail;
    if (im.channels == 1) {
      for (int b = 0; b < b32; b += 32)
        for (int k = 0; k < 16; ++k) upd(A[k], b + k), upd(B[k], b + 16 + k);
      for (int k = 0; k < 16; ++k) A[k] = RuleMax(A[k], B[k]);
      if (b16 > b32)
        for (int k = 0; k < 16; ++k) upd(A[k], b32 + k);
      if (b8 > b16)
        for (int k = 0; k < 8; ++k) C[k] = RuleMax(C[k], u(b16 + k));
      if (b4 > b8) {
        for (int k = 0; k < 4; ++k) C[k] = RuleMax(C[k], u(b8 + k));
        for (int k = 4; k < 8; ++k) C[k] = RuleMax(C[k], 0.0f);
      }
      tail = b4;
    } else {
      for (int b = 0; b < b16; b += 16)
        for (int k = 0; k < 16; ++k) upd(A[k], b + k);
      if (b8 > b16)
        for (int i = 0; i < 8; ++i) C[i] = RuleMax(C[i], u(b16 + kP[i]));
      tail = b8;
    }
    for (int x = tail; x < w; ++x) upd(s, x);
  }
  for (int k = 0; k < 8; ++k) C[k] = RuleMax(RuleMax(C[k], A[k]), A[8 + k]);
  float d[4];
  for (int i = 0; i < 4; ++i) d[i] = RuleMax(C[i], C[4 + i]);
  return double(RuleMax(RuleMax(RuleMax(d[0], d[2]), RuleMax(d[1], d[3])), s));
}

}  // namespace rymtest
