// The cross-row folds of the 32f norm groupings, shared by the norms of an image and of a
// difference: the double totals of the row sums and the fixed reduction of the maxima.
#pragma once

#include "statistics/norm/norm_kernels.h"

namespace rym::stats {

// Row sums into double totals. kWide (S1, S2) also folds the 16-lane F into eight totals.
template <bool kWide>
struct NormSumFold {
  double d8[8] = {};
  double d4[4] = {};
  double ds = 0;

  void Add(const NormSums32f& r) {
    if (kWide)
      for (int i = 0; i < 8; ++i) d8[i] = (d8[i] + double(r.f[8 + i])) + double(r.f[i]);
    for (int i = 0; i < 4; ++i) d4[i] = (d4[i] + double(r.c[4 + i])) + double(r.c[i]);
    ds = ds + double(r.s);
  }
  double Result() const {
    if (!kWide) return ((d4[0] + d4[2]) + (d4[1] + d4[3])) + ds;
    double t[4];
    for (int i = 0; i < 4; ++i) t[i] = (d8[i] + d4[i]) + d8[4 + i];
    return ((t[0] + t[2]) + (t[1] + t[3])) + ds;
  }
};

// The relative norms' folds: four double totals, each taking two class sums per row in the
// layout's pairing, and the tail total.
template <bool kThree>
struct RelSumFold {
  double a[4] = {};
  double at = 0;

  void Add(const NormSums32f& r) {
    static constexpr int kFirst1[4] = {4, 5, 6, 7}, kSecond1[4] = {0, 1, 2, 3};
    static constexpr int kFirst3[4] = {4, 7, 2, 5}, kSecond3[4] = {0, 3, 6, 1};
    for (int i = 0; i < 4; ++i) {
      const int p = kThree ? kFirst3[i] : kFirst1[i], q = kThree ? kSecond3[i] : kSecond1[i];
      a[i] = (a[i] + double(r.c[p])) + double(r.c[q]);
    }
    at = at + double(r.s);
  }
  double Result() const { return ((a[0] + a[1]) + (a[2] + a[3])) + at; }
};

// The running maxima reduced in the fixed order (B is already folded into A, or unused).
inline float ReduceMaxima(const NormMaxima32f& m) {
  auto mx = [](float p, float q) { return p > q ? p : q; };
  float cc[8];
  for (int k = 0; k < 8; ++k) cc[k] = mx(mx(m.c[k], m.a[k]), m.a[8 + k]);
  float dd[4];
  for (int i = 0; i < 4; ++i) dd[i] = mx(cc[i], cc[4 + i]);
  const float f = mx(mx(dd[0], dd[2]), mx(dd[1], dd[3]));
  return mx(f, m.s);
}

}  // namespace rym::stats
