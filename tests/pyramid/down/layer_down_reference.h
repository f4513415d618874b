// Plain models of the 16u and 32f layer-down, written from the formulas: the filtered work
// image of a whole source (each window row filtered as of when it entered the window), and
// the resampling into a destination. No ring, no tables: rows and columns are mirrored by
// index.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/machine.h"

namespace rymref {

using rym::FusedMulAdd;

// Mirrors an index without repeating the edge element, with period 2(n - 1). For n = 5 the period
// is 8, so -1 becomes 7 and then 1, and 5 becomes 3. One element would give period 0, so it
// returns before the modulo.
inline int64_t Bounce(int64_t i, int64_t n) {
  if (n == 1) return 0;
  const int64_t P = 2 * (n - 1);
  int64_t j = i % P;
  if (j < 0) j += P;
  return j <= n - 1 ? j : P - j;
}

// A source image of n = W C elements a row, and the kernel copy (k taps).
template <typename T>
struct Source {
  int64_t W, H, C;
  std::vector<T> px;  // H rows of W C elements
  T at(int64_t y, int64_t x, int64_t ch) const { return px[size_t((Bounce(y, H) * W + Bounce(x, W)) * C + ch)]; }
};

// Keeps the low 32 bits, so a sum formed in 64 bits wraps as a 32-bit one would, without signed
// overflow in C++.
inline int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
inline int32_t Sar(int32_t v, int s) { return v >> s; }

// ---- 16u --------------------------------------------------------------------------------------
inline std::vector<int32_t> Filter16u(const Source<uint16_t>& s, const std::vector<int16_t>& t, int shift) {
  const int64_t k = int64_t(t.size()), a = k / 2, W = s.W, H = s.H, C = s.C, n = W * C;
  std::vector<int32_t> out(size_t(n * H));
  const uint32_t q = uint32_t(1) << (shift - 1);
  // When a side does not exceed the kernel, each product is shifted down by 10 before the sum; the
  // larger path sums first. With taps 256, 1024, 1536, 1024, 256 and a flat source of 1, a row
  // gives 0 + 1 + 1 + 1 + 0 = 3 here and 4096 >> 10 = 4 there.
  if (!(W > k && H > k)) {
    for (int64_t y = 0; y < H; ++y)
      for (int64_t x = 0; x < W; ++x)
        for (int64_t ch = 0; ch < C; ++ch) {
          int64_t S = 0;
          for (int64_t i = 0; i < k; ++i) {
            int64_t R = 0;
            for (int64_t j = 0; j < k; ++j) R += Sar(Wrap(int64_t(t[j]) * s.at(y - a + i, x - a + j, ch)), 10);
            S += int64_t(t[i]) * Wrap(R);
          }
          out[size_t(y * n + x * C + ch)] = Sar(Wrap(S + q), shift);
        }
    return out;
  }
  // Row pass of every source row.
  std::vector<int32_t> R(size_t(n * H));
  for (int64_t y = 0; y < H; ++y)
    for (int64_t x = 0; x < W; ++x)
      for (int64_t ch = 0; ch < C; ++ch) {
        int64_t sum = int64_t(t[a]) * s.at(y, x, ch);
        // Both sides use the taps right of the centre, so the left half of t is not read and the
        // kernel copy must be symmetric.
        for (int64_t d = 1; d <= a; ++d) sum += int64_t(t[a + d]) * (s.at(y, x - d, ch) + s.at(y, x + d, ch));
        R[size_t(y * n + x * C + ch)] = Sar(Wrap(sum), 10);
      }
  const float scale = std::ldexp(1.0f, -shift);
  auto ft = [&](int64_t d) { return float(t[a + d]); };
  for (int64_t y = 0; y < H; ++y)
    for (int64_t j = 0; j < n; ++j) {
      auto b = [&](int64_t i) { return R[size_t(Bounce(y - a + i, H) * n + j)]; };
      // The first n / 8 * 8 elements round to nearest in float, the rest add half and shift; n =
      // 20 leaves elements 16 to 19 to the second way. They differ on ties: with shift 11, 1024
      // gives 0 by nearest (half to even) but (1024 + 1024) >> 11 = 1 in the tail.
      const bool group = j < n / 8 * 8;
      float f = 0;
      int32_t v;
      auto nearest = [&](float x) {
        const float m = x * scale;
        // The range is tested first because converting an out-of-range float to int is undefined.
        // The bound is 2^31 because a float cannot hold INT32_MAX.
        return m >= 2147483648.0f ? INT32_MAX : m < -2147483648.0f ? INT32_MIN : int32_t(std::nearbyint(m));
      };
      auto trunc = [&](float x) { return Sar(Wrap(int64_t(rym::CvtTruncToI32(x)) + q), shift); };
      if (k == 3) {
        f = FusedMulAdd(float(Wrap(int64_t(b(0)) + b(2))), ft(1), float(b(1)) * ft(0));
        v = group ? nearest(f) : trunc(f);
      } else if (k == 5) {
        const float c = float(b(2)), s1 = float(Wrap(int64_t(b(1)) + b(3))), s2 = float(Wrap(int64_t(b(0)) + b(4)));
        if (group) {
          v = nearest(FusedMulAdd(c, ft(0), FusedMulAdd(s1, ft(1), s2 * ft(2))));
        } else {
          // The tail starts from the inner pair and the group from the outer one, so rounding
          // falls in different places and the two orders are not interchangeable.
          v = trunc(FusedMulAdd(c, ft(0), FusedMulAdd(s2, ft(2), s1 * ft(1))));
        }
      } else if (group) {
        f = float(b(a)) * ft(0);
        for (int64_t d = 1; d <= a; ++d) f = FusedMulAdd(float(Wrap(int64_t(b(a - d)) + b(a + d))), ft(d), f);
        v = nearest(f);
      } else {
        int64_t S = int64_t(t[a]) * b(a);
        for (int64_t d = 1; d <= a; ++d) S += int64_t(t[a + d]) * Wrap(int64_t(b(a - d)) + b(a + d));
        v = Sar(Wrap(S + q), shift);
      }
      out[size_t(y * n + j)] = v;
    }
  return out;
}

// ---- 32f --------------------------------------------------------------------------------------
enum class Phase { kFirst, kEntering, kMirrored };

// M and A round once each, and F once for its product and sum together. The nesting of these calls
// is therefore part of the model: regrouping a formula can change the result bits.
inline float M(float a, float b) { return a * b; }
inline float A(float a, float b) { return a + b; }
inline float F(float a, float b, float z) { return FusedMulAdd(a, b, z); }
inline float Tree(const float* v) {
  float s[8];
  for (int i = 0; i < 8; ++i) s[i] = A(v[i], v[i + 8]);
  return A(A(A(s[7], s[1]), A(s[5], s[3])), A(A(s[6], s[0]), A(s[4], s[2])));
}

// Row pass of source row y at a phase: the value of element j.
inline float Row32f(const Source<float>& s, const std::vector<float>& T, int64_t y, int64_t j, Phase ph) {
  const int64_t k = int64_t(T.size()), h = k / 2, W = s.W, C = s.C, n = W * C, px = j / C, ch = j % C;
  auto X = [&](int64_t p) { return s.at(y, p, ch); };
  const float v = X(px), c = T[h];
  auto t = [&](int64_t d) { return T[h + d]; };
  auto l = [&](int64_t d) { return X(px - d); };
  auto r = [&](int64_t d) { return X(px + d); };
  auto pr = [&](int64_t d) { return A(l(d), r(d)); };
  if (C == 1) {
    if (k == 3) {
      // For W = 22 the bound is 8 * 2 + 3, so elements 4 to 19 fuse the two neighbours one after
      // the other; the rest add the neighbours first and fuse once.
      const bool seq = W >= 22 && j >= 4 && j <= 8 * ((W - 6) / 8) + 3;
      return seq ? F(t(1), r(1), F(t(1), l(1), M(c, v))) : F(pr(1), t(1), M(c, v));
    }
    if (k == 5) {
      const float t1 = t(1), t2 = t(2);
      if (j == 0) return A(F(c, v, M(t2, 2 * r(2))), M(2 * t1, r(1)));
      if (j == 1) return A(M(t1, pr(1)), F(c, v, M(t2, A(l(0), r(2)))));
      if (j == W - 2) return A(F(t2, A(l(2), v), M(c, v)), M(t1, pr(1)));
      if (j == W - 1) return A(M(t1, 2 * l(1)), F(2 * t2, l(2), M(c, v)));
      const int64_t q = (W - 3) / 8;
      // With W = 22, q is 2: elements 2 to 9 take form A, 10 to 17 form B, 18 and 19 form C. The
      // two elements at each border have already returned.
      const char form = W <= 10 ? 'B' : (j <= 8 * q - 7 ? 'A' : (j <= 8 * q + 1 ? 'B' : 'C'));
      if (form == 'A') return F(t2, r(2), F(t1, r(1), F(c, v, F(t1, l(1), M(t2, l(2))))));
      if (form == 'B') return F(t2, r(2), F(t1, r(1), F(c, v, F(t2, l(2), M(t1, l(1))))));
      return F(t2, pr(2), F(c, v, M(pr(1), t1)));
    }
    if (j < h || j >= W - h) {
      // Only the right border of a mirrored row counts distances from the centre outwards; the
      // other cases start at the outermost pair. This decides which lane a product lands in, and
      // so the order in which Tree adds them.
      const bool inner = j >= W - h && ph == Phase::kMirrored;
      float L0[16] = {}, L1[16] = {};
      auto dOf = [&](int64_t q) { return inner ? q + 1 : h - q; };
      if (h <= 16) {
        for (int64_t q = 0; q < h; ++q) L0[q] = M(t(dOf(q)), pr(dOf(q)));
      } else {
        const int64_t q32 = 32 * (h / 32);
        for (int64_t q = 0; q < q32; ++q) {
          float* set = q % 32 < 16 ? L0 : L1;
          set[q % 16] = F(t(dOf(q)), pr(dOf(q)), set[q % 16]);
        }
        if (q32 > 0)
          for (int i = 0; i < 16; ++i) L0[i] = A(L0[i], L1[i]);
        // With h = 20 there is no full block of 32, so all twenty pairs come through here and
        // lanes 0 to 3 hold two products each.
        for (int64_t q = q32; q < h; ++q) L0[q % 16] = F(t(dOf(q)), pr(dOf(q)), L0[q % 16]);
      }
      const float S = Tree(L0);
      return j < h ? F(v, c, S) : A(S, M(c, v));
    }
    auto x = [&](int64_t i) { return X(j - h + i); };
    // k = 7 and W = 40 give span 40 - 12 - 3 = 25 and nb = 4, so elements 3 to 34 are summed in
    // groups of six taps, and 35 and 36 in groups of three without fusing.
    const int64_t span = W - std::max<int64_t>(12, h) - h;
    const int64_t nb = span > 0 ? (span + 7) / 8 : 0;
    if (j <= std::min(h + 8 * nb - 1, W - h - 1)) {
      const int64_t G = (k - 1) / 6;
      float acc = 0;
      for (int64_t g = 0; g < G; ++g) {
        float P = M(T[6 * g + 5], x(6 * g + 5));
        for (int64_t i = 6 * g + 4; i >= 6 * g; --i) P = F(T[i], x(i), P);
        acc = g == 0 ? P : A(P, acc);
      }
      for (int64_t i = 6 * G; i < k; ++i) acc = F(T[i], x(i), acc);
      return acc;
    }
    const int64_t G3 = (k - 1) / 3;
    float acc = 0;
    for (int64_t g = 0; g < G3; ++g) {
      const float Q = A(A(M(x(3 * g), T[3 * g]), M(x(3 * g + 1), T[3 * g + 1])), M(x(3 * g + 2), T[3 * g + 2]));
      acc = g == 0 ? Q : A(Q, acc);
    }
    for (int64_t i = 3 * G3; i < k; ++i) acc = A(acc, M(x(i), T[i]));
    return acc;
  }
  // Three channels.
  if (k == 3) {
    if (px == 0) return F(2 * t(1), r(1), M(c, v));
    if (px == W - 1) return F(2 * t(1), l(1), M(c, v));
    // The bounds count elements, not pixels. W = 10 gives 4 to 15, so in pixel 1 channel 0 (j = 3)
    // adds its neighbours first while channels 1 and 2 fuse them in turn.
    const bool seq = W > 8 && j >= 4 && j <= 12 * ((3 * W - 10) / 12) + 3;
    return seq ? F(t(1), r(1), F(t(1), l(1), M(c, v))) : F(pr(1), t(1), M(c, v));
  }
  if (k == 5) {
    const float t1 = t(1), t2 = t(2);
    if (px == W - 1) return A(F(2 * t2, l(2), M(t1, l(1))), F(v, c, M(t1, l(1))));
    if (px == W - 2) return F(A(t2, c), v, F(pr(1), t1, M(t2, l(2))));
    if (W == 6) {
      if (px == 0) return A(F(2 * t2, r(2), M(t1, r(1))), F(v, c, M(t1, r(1))));
      if (px == 1) return F(A(t2, c), v, F(pr(1), t1, M(t2, r(2))));
      return F(pr(1), t1, F(pr(2), t2, M(c, v)));
    }
    if (px == 0) return F(c, v, 2 * F(r(1), t1, M(t2, r(2))));
    if (px == 1) return F(A(v, r(2)), t2, F(c, v, M(pr(1), t1)));
    if (j <= n - 9) return F(v, c, F(pr(2), t2, M(pr(1), t1)));
    return F(pr(1), t1, F(pr(2), t2, M(c, v)));
  }
  auto chain = [&]() {
    float a = M(c, v);
    for (int64_t d = h; d >= 1; --d) a = F(pr(d), t(d), a);
    return a;
  };
  if (px < h) return chain();
  if (px >= W - h) {
    // In the first window the outer pairs collect in sixteen lanes: h = 20 puts distances 20 to 5
    // there and chains 4 to 1. Below h = 16 no lane is filled and the value equals the chain's.
    if (ph != Phase::kFirst) return chain();
    float a = M(c, v), P[16] = {};
    for (int64_t m = 0; m < h / 16; ++m)
      for (int i = 0; i < 16; ++i) P[i] = F(pr(h - 16 * m - i), t(h - 16 * m - i), P[i]);
    for (int64_t d = h - 16 * (h / 16); d >= 1; --d) a = F(pr(d), t(d), a);
    return A(h >= 16 ? Tree(P) : 0.0f, a);
  }
  const int64_t last = 3 * W - 3 * h - 1;
  // The last interior pixel is split: for k = 7 and W = 20, last is 50, so channel 0 (j = 48) is
  // summed here and channels 1 and 2 below.
  if (W >= 3 * h + 1 && j <= last - 2) {
    float a = M(pr(1), t(1));
    a = F(t(2), pr(2), a);
    a = F(c, v, a);
    for (int64_t d = h; d >= 3; --d) a = F(t(d), pr(d), a);
    return a;
  }
  const int64_t c8 = h / 8;
  float a;
  if (c8 == 0) {
    a = M(c, v);
  } else {
    float Ac[9] = {};
    Ac[1] = M(c, v);
    for (int64_t m = 0; m < c8; ++m)
      for (int i = 1; i <= 8; ++i) Ac[i] = F(pr(8 * m + i), t(8 * m + i), Ac[i]);
    a = A(A(A(Ac[1], Ac[2]), A(Ac[3], Ac[4])), A(A(Ac[5], Ac[6]), A(Ac[7], Ac[8])));
  }
  for (int64_t d = h; d >= 8 * c8 + 1; --d) a = F(pr(d), t(d), a);
  return a;
}

inline std::vector<float> Filter32f(const Source<float>& s, const std::vector<float>& T) {
  const int64_t k = int64_t(T.size()), h = k / 2, W = s.W, H = s.H, C = s.C, n = W * C;
  std::vector<float> out(size_t(n * H));
  if (!(W > k && H > k)) {
    for (int64_t y = 0; y < H; ++y)
      for (int64_t x = 0; x < W; ++x)
        for (int64_t ch = 0; ch < C; ++ch) {
          float S = 0;
          for (int64_t i = 0; i < k; ++i) {
            float R = 0;
            for (int64_t j = 0; j < k; ++j) R = R + s.at(y - h + i, x - h + j, ch) * T[j];
            S = S + R * T[i];
          }
          out[size_t(y * n + x * C + ch)] = S;
        }
    return out;
  }
  const float c = T[h];
  for (int64_t y = 0; y < H; ++y)
    for (int64_t j = 0; j < n; ++j) {
      // Window entry i holds source row y - h + i (mirrored), filtered when it entered.
      auto b = [&](int64_t i) {
        const int64_t entered = y - (k - 1 - i);
        // One source row can stand in the window twice with different phases. With H = 10 and k =
        // 7, output row 7 holds source row 8 at entry 4, entered at 5 (5 + 3 < 10, kEntering), and
        // again at entry 6 as mirrored row 10, entered at 7 (kMirrored). Rows are therefore
        // filtered per entry, not once per source row.
        const Phase ph = entered <= 0 ? Phase::kFirst : (entered + h < H ? Phase::kEntering : Phase::kMirrored);
        return Row32f(s, T, Bounce(y - h + i, H), j, ph);
      };
      float v;
      if (k == 3) {
        v = F(T[h + 1], b(2), F(T[h + 1], b(0), M(c, b(1))));
      } else if (k == 5) {
        const float t1 = T[3], t2 = T[4];
        if (j < n / 16 * 16) {
          v = F(t2, A(b(0), b(4)), F(c, b(2), M(t1, A(b(1), b(3)))));
        } else if (C == 1) {
          v = F(t2, b(4), F(t2, b(0), F(t1, b(1), F(c, b(2), M(t1, b(3))))));
        } else {
          v = F(t2, b(4), F(t1, A(b(1), b(3)), F(t2, b(0), M(c, b(2)))));
        }
      } else {
        v = M(T[0], b(0));
        for (int64_t i = 1; i < k; ++i) v = F(T[i], b(i), v);
      }
      out[size_t(y * n + j)] = v;
    }
  return out;
}

// ---- resampling ---------------------------------------------------------------------------------
inline uint16_t Out16(int32_t v) {
  // A flat 16u source of 100 reaches here as 800 with taps summing to 4096, and 804 >> 3 = 100.
  // The addition wraps, so 2147483647 turns negative and clamps to 0.
  const int32_t s = Sar(Wrap(int64_t(v) + 4), 3);
  return uint16_t(s < 0 ? 0 : s > 65535 ? 65535 : s);
}

// Resamples a work image of W x H pixels (n = W C a row) into dW x dH.
template <typename V>
std::vector<V> Resample(std::vector<V> w, int64_t W, int64_t H, int64_t C, int64_t dW, int64_t dH, float rate) {
  const double r = rate;
  std::vector<V> out(size_t(dW * dH * C));
  // Takes every second pixel without interpolation: W = 5 gives dW = 3 and pixels 0, 2 and 4.
  // Another destination size at the same rate is interpolated below.
  if (r >= 1.99998 && r <= 2.00002 && dW == (W + 1) / 2 && dH == (H + 1) / 2) {
    for (int64_t y = 0; y < dH; ++y)
      for (int64_t x = 0; x < dW * C; ++x) out[size_t(y * dW * C + x)] = w[size_t(2 * y * W * C + (x / C) * 2 * C + x % C)];
    return out;
  }
  auto lerp = [&](V a, V b, float f) -> V {
    if constexpr (std::is_same_v<V, float>) {
      return FusedMulAdd(-f, a - b, a);
    } else {
      // For a = 800, b = 808 and f = 0.25 this is 600 + 202.5 = 802.5, truncated to 802; the 0.5
      // inside makes the truncation round.
      return rym::CvtTruncToI32(FusedMulAdd(1.0f - f, float(a), FusedMulAdd(f, float(b), 0.5f)));
    }
  };
  auto sample = [&](int64_t i, int64_t count, int64_t n, auto&& at) -> V {
    // sx is not clamped, so (count - 1) * rate must stay below n.
    const float p = float(i) * rate;
    const int64_t sx = int64_t(p);
    // Index 3 at rate 1.5 gives p = 4.5, sx = 4 and f = 0.5. The last index takes its fraction
    // from the already rounded p, the others from the unrounded product.
    const float f = i == count - 1 ? p - float(sx) : FusedMulAdd(float(i), rate, -float(sx));
    if (sx + 1 >= n) return at(sx);
    return lerp(at(sx), at(sx + 1), f);
  };
  // Integer values are rounded in each pass, so running the horizontal one first is part of the
  // expected result.
  std::vector<V> mid(size_t(dW * H * C));
  for (int64_t y = 0; y < H; ++y)
    for (int64_t x = 0; x < dW; ++x)
      for (int64_t ch = 0; ch < C; ++ch)
        mid[size_t((y * dW + x) * C + ch)] = sample(x, dW, W, [&](int64_t i) { return w[size_t((y * W + i) * C + ch)]; });
  for (int64_t y = 0; y < dH; ++y)
    for (int64_t x = 0; x < dW; ++x)
      for (int64_t ch = 0; ch < C; ++ch)
        out[size_t((y * dW + x) * C + ch)] = sample(y, dH, H, [&](int64_t i) { return mid[size_t((i * dW + x) * C + ch)]; });
  return out;
}

}  // namespace rymref
