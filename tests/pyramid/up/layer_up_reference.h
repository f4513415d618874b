// Scalar model of one pyramid level up, written from the stated weights and sums: mirrored
// bordered source, one weight table, rows then columns (walked column by column), f32 for
// 16u and 32f, the fixed-point steps for 8u.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace rymtest {

// Truncates toward zero and returns INT32_MIN for values that do not fit. The condition is written
// as a negated range so that NaN, which fails both comparisons, also ends there instead of
// reaching an undefined cast.
inline int32_t RefTrunc(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return int32_t(x);
}
// Goes through unsigned because signed overflow is undefined, while the model needs sums that
// wrap.
inline int32_t RefWrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// Mirror without repeating the edge (code 3), or with it (any other code).
inline int64_t RefBorderIndex(int64_t x, int64_t n, int code) {
  // Without this exit, code 3 would loop forever on a single pixel: x = 1 becomes -1, then 1
  // again.
  if (n == 1) return 0;
  // One reflection may not be enough for a short side. With n = 2 and code 3, -3 goes to 3, then
  // -1, then 1.
  while (x < 0 || x >= n) {
    if (code == 3) x = x < 0 ? -x : 2 * (n - 1) - x;
    else x = x < 0 ? -x - 1 : 2 * n - 1 - x;
  }
  return x;
}

struct RefSample {
  int64_t p;
  float f;
  bool exact;
};
inline RefSample RefSampleAt(int64_t i, float rate) {
  // The added 100 makes truncation act as a floor for positions down to -100. For i = -1 at rate
  // 1.5, 98.5 gives 98, so p = -2 and f = 0.5; truncating -1.5 directly would give -1 and a
  // negative f.
  const float s = std::fma(float(i), rate, 100.0f);
  const int64_t p = int64_t(RefTrunc(s)) - 100;
  const float f = std::fma(float(i), rate, -float(p));
  return {p, f, std::fabs(f) <= 1.17549435e-38f};
}

// Source: packed rows of w * c elements. taps: the stored taps as f32.
template <typename E>
std::vector<E> RefLayerUp(const std::vector<E>& src, int w, int h, int c, int dstW, int dstH,
                          const std::vector<float>& tap, float rate) {
  const bool is8u = sizeof(E) == 1;
  const bool is16u = sizeof(E) == 2;
  const int k = int(tap.size()), r = k >> 1;
  const int rho = tap[0] == 0.0f ? r - 1 : r;
  // Counts the mirrored samples before the first pixel that can still reach the output: r / rate
  // rounded to nearest, so 2 / 2.0 gives 1. Since the rate is above 1, t is at most r.
  const int t = int(double(float(r) / rate) + 0.5);
  // One weight table serves both passes, so it has to cover the longer side.
  const int M = dstW > dstH ? dstW : dstH;
  auto S = [&](int x, int y, int ch) {
    return src[(size_t(RefBorderIndex(y, h, 3)) * w + size_t(RefBorderIndex(x, w, 3))) * c + ch];
  };
  // Visits (position, j, weight) of sample i within [0, limit).
  auto reach = [&](int64_t i, int64_t limit, auto&& fn) {
    const RefSample s = RefSampleAt(i, rate);
    for (int64_t z = 0; z < limit; ++z) {
      const int64_t j = z - s.p + r;
      if (s.exact) {
        if (z - s.p < -rho || z - s.p > rho) continue;
        fn(z, j, s);
      } else {
        // A sample between two positions blends taps j and j - 1, so j has to start at 1. A sample
        // on the grid uses tap j alone.
        if (j < 1 || j > 2 * r) continue;
        fn(z, j, s);
      }
    }
  };
  std::vector<float> N(size_t(M), 0.0f);
  for (int64_t i = -t; i < M + t; ++i)
    reach(i, M, [&](int64_t z, int64_t j, const RefSample& s) {
      // The blended weight is (1 - f) * tap[j] + f * tap[j - 1]: 0.375 for taps 0.5 and 0.25 at f
      // = 0.5. 8u fuses the running sum into the same step and the other types round the weight
      // first, which can change the last bit.
      if (s.exact) N[z] += tap[j];
      else if (is8u) N[z] = std::fma(-s.f, tap[j] - tap[j - 1], N[z] + tap[j]);
      else N[z] += std::fma(-s.f, tap[j] - tap[j - 1], tap[j]);
    });
  // Sums that are practically zero are not inverted, so a position no sample reaches stays 0
  // instead of turning into infinity or NaN.
  for (float& n : N)
    if (std::fabs(n) > 1.17549435e-38f) n = is8u ? float(32768.0 * (1.0 / double(n))) : 1.0f / n;

  auto fracTerm = [&](const RefSample& s, int64_t j, float u) {
    const float P = tap[j] * u;
    const float D = std::fma(tap[j - 1], u, -P);
    return std::fma(s.f, D, P);
  };
  const int hb = h + 2 * r;
  std::vector<float> Tf(size_t(hb) * dstW * c, 0.0f);
  std::vector<int32_t> Ti(size_t(hb) * dstW * c, 0);
  for (int yb = 0; yb < hb; ++yb) {
    const int y = yb - r;
    for (int64_t i = -t; i < w + r; ++i)
      reach(i, dstW, [&](int64_t z, int64_t j, const RefSample& s) {
        for (int ch = 0; ch < c; ++ch) {
          const size_t e = (size_t(yb) * dstW + z) * c + ch;
          const E u = S(int(i), y, ch);
          if (is8u) {
            const int32_t add = s.exact ? int32_t(tap[j]) * int32_t(u)
                                        : RefTrunc(double(fracTerm(s, j, float(u))) + 0.5);
            Ti[e] = RefWrapAdd(Ti[e], add);
          } else {
            const float wt = s.exact ? tap[j] : std::fma(-s.f, tap[j] - tap[j - 1], tap[j]);
            Tf[e] = std::fma(wt, float(u), Tf[e]);
          }
        }
      });
    for (int z = 0; z < dstW; ++z)
      for (int ch = 0; ch < c; ++ch) {
        const size_t e = (size_t(yb) * dstW + z) * c + ch;
        // With taps 512 2048 3072 2048 512 at rate 2 the weights sum to 4096 and N is 8. A flat
        // source of 200 gives 819200 * 8 = 6553600, and the shift leaves 25600, which is 200 with
        // 7 fraction bits.
        if (is8u) Ti[e] = RefTrunc(std::fma(float(Ti[e]), N[z], 128.0f)) >> 8;
        else Tf[e] *= N[z];
      }
  }
  std::vector<E> dst(size_t(dstW) * dstH * c);
  for (int z = 0; z < dstW; ++z) {
    std::vector<float> accF(size_t(dstH) * c, 0.0f);
    std::vector<int32_t> accI(size_t(dstH) * c, 0);
    for (int64_t i = -t; i < h + r; ++i)
      reach(i, dstH, [&](int64_t y, int64_t j, const RefSample& s) {
        for (int ch = 0; ch < c; ++ch) {
          // i runs from -t, at least -r, to h + r - 1, so i + r stays within the h + 2 * r
          // bordered rows.
          const size_t e = (size_t(i + r) * dstW + z) * c + ch;
          if (is8u) {
            const int32_t u = Ti[e];
            const int32_t add = s.exact ? int32_t(uint32_t(int32_t(tap[j])) * uint32_t(u))
                                        : RefTrunc(fracTerm(s, j, float(u)));
            accI[y * c + ch] = RefWrapAdd(accI[y * c + ch], add);
          } else {
            const float wt = s.exact ? tap[j] : std::fma(-s.f, tap[j] - tap[j - 1], tap[j]);
            accF[y * c + ch] = std::fma(wt, Tf[e], accF[y * c + ch]);
          }
        }
      });
    for (int y = 0; y < dstH; ++y)
      for (int ch = 0; ch < c; ++ch) {
        E& d = dst[(size_t(y) * dstW + z) * c + ch];
        if (is8u) {
          // Continuing the flat example, 4096 * 25600 * 8 is 200 * 2^22. Adding 2^21, half a unit,
          // before the shift rounds to nearest, and the clamp then catches what negative taps push
          // out of range.
          const int32_t v = RefTrunc(std::fma(float(accI[y * c + ch]), N[y], 2097152.0f)) >> 22;
          d = E(v < 0 ? 0 : v > 255 ? 255 : v);
        } else if (is16u) {
          const float v = accF[y * c + ch] * N[y];
          // 16u truncates after clamping, so 7.9 becomes 7. NaN passes both comparisons and ends
          // as the low 16 bits of INT32_MIN, which are 0.
          d = v > 65535.0f ? E(65535) : E(uint32_t(RefTrunc(0.0f > v ? 0.0f : v)));
        } else {
          d = E(accF[y * c + ch] * N[y]);
        }
      }
  }
  return dst;
}

}  // namespace rymtest
