// Plain models of the 8u layer-down, written from the formulas: the int16 work image of a whole
// source, the fused rate-2 pass for five taps, and the byte output of a work value. Rows and
// columns are mirrored by index; the resampling is the shared model's.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/machine.h"
#include "pyramid/down/layer_down_reference.h"

namespace rymref {

inline int16_t Limit16(int64_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// A work value is eight times the pixel scale, so this divides by 8, rounds halves up and clamps:
// 2040 gives 255, 12 gives 2 and negatives give 0.
inline uint8_t Out8(int16_t v) {
  const int32_t s = (int32_t(v) + 4) >> 3;
  return uint8_t(s < 0 ? 0 : s > 255 ? 255 : s);
}

// Work image (W C elements a row) of the filter stage, shift 15.
inline std::vector<int16_t> Filter8u(const Source<uint8_t>& s, const std::vector<int16_t>& t) {
  // With taps 512 2048 3072 2048 512 (sum 8192), a flat 255 becomes 8160 after the shift by 8 and
  // 2040 after the shift by 15.
  const int64_t k = int64_t(t.size()), a = k / 2, W = s.W, H = s.H, C = s.C, n = W * C;
  std::vector<int16_t> out(size_t(n * H));
  // A source no larger than the kernel in either direction takes the direct two-dimensional sum,
  // whose rounding differs from the two-pass route below.
  if (!(W > k && H > k)) {
    for (int64_t y = 0; y < H; ++y)
      for (int64_t x = 0; x < W; ++x)
        for (int64_t ch = 0; ch < C; ++ch) {
          int64_t S = 0;
          for (int64_t i = 0; i < k; ++i) {
            int64_t R = 0;
            // Each product is floored before it is added, so three products of 100 add 0 here,
            // while the row pass below shifts their sum, 300, and gets 1.
            for (int64_t j = 0; j < k; ++j) R += Sar(Wrap(int64_t(t[j]) * s.at(y - a + i, x - a + j, ch)), 8);
            S += int64_t(t[i]) * Wrap(R);
          }
          out[size_t(y * n + x * C + ch)] = Limit16(Sar(Wrap(S + 16384), 15));
        }
    return out;
  }
  std::vector<int32_t> R(size_t(n * H));
  for (int64_t y = 0; y < H; ++y)
    for (int64_t x = 0; x < W; ++x)
      for (int64_t ch = 0; ch < C; ++ch) {
        // Only the centre and upper taps are read, which takes the kernel as symmetric.
        int64_t sum = int64_t(t[a]) * s.at(y, x, ch);
        for (int64_t d = 1; d <= a; ++d) sum += int64_t(t[a + d]) * (s.at(y, x - d, ch) + s.at(y, x + d, ch));
        R[size_t(y * n + x * C + ch)] = Sar(Wrap(sum), 8);
      }
  const float scale = std::ldexp(1.0f, -15);
  auto ft = [&](int64_t d) { return float(t[a + d]); };
  // The clamp comes before the conversion because an out-of-range float has no defined int16
  // value. Under the default rounding mode ties go to even, so 0.5 gives 0.
  auto nearest = [&](float f) {
    const float v = std::fmin(std::fmax(f * scale, -32768.0f), 32767.0f);
    return int16_t(std::nearbyint(v));
  };
  // The fraction is dropped first, then halves round up: a sum of 16384 gives 1 here but 0 through
  // nearest.
  auto trunc = [&](float f) { return Limit16(Sar(Wrap(int64_t(rym::CvtTruncToI32(f)) + 16384), 15)); };
  for (int64_t y = 0; y < H; ++y)
    for (int64_t j = 0; j < n; ++j) {
      auto b = [&](int64_t i) { return R[size_t(Bounce(y - a + i, H) * n + j)]; };
      auto pair = [&](int64_t d) { return Wrap(int64_t(b(a - d)) + b(a + d)); };
      // Full groups of eight samples and the leftover tail round differently; with n = 13, samples
      // 0 to 7 are group and 8 to 12 tail.
      const bool group = j < n / 8 * 8;
      int16_t v;
      if (k == 3) {
        const float f = FusedMulAdd(ft(1), float(pair(1)), ft(0) * float(b(1)));
        v = group ? nearest(f) : trunc(f);
      } else if (k == 5) {
        // The two branches add the pairs in opposite orders. Each step rounds to float, so
        // swapping them can change the result by one.
        if (group) {
          v = nearest(FusedMulAdd(ft(0), float(b(2)), FusedMulAdd(ft(1), float(pair(1)), ft(2) * float(pair(2)))));
        } else {
          v = trunc(FusedMulAdd(ft(0), float(b(2)), FusedMulAdd(ft(2), float(pair(2)), ft(1) * float(pair(1)))));
        }
      } else if (group) {
        float f = float(b(a)) * ft(0);
        for (int64_t d = 1; d <= a; ++d) f = FusedMulAdd(float(pair(d)), ft(d), f);
        v = nearest(f);
      } else {
        // The tail of the general size sums in integers, so nothing is rounded before the final
        // shift.
        int64_t S = int64_t(t[a]) * b(a);
        for (int64_t d = 1; d <= a; ++d) S += int64_t(t[a + d]) * pair(d);
        v = Limit16(Sar(Wrap(S + 16384), 15));
      }
      out[size_t(y * n + j)] = v;
    }
  return out;
}

// The fused rate-2 pass, one channel, five taps t (the kernel copy), into ceil(W/2) x ceil(H/2).
inline std::vector<uint8_t> FusedRate2(const Source<uint8_t>& s, const std::vector<int16_t>& t) {
  const int64_t W = s.W, H = s.H, dW = (W + 1) / 2, dH = (H + 1) / 2;
  const int32_t t0 = t[2], t1 = t[3], t2 = t[4];
  auto F = [&](int64_t y, int64_t j) {
    const int64_t c = 2 * j;
    const int64_t S = int64_t(t0) * s.at(y, c, 0) + int64_t(t1) * (s.at(y, c - 1, 0) + s.at(y, c + 1, 0)) +
                      int64_t(t2) * (s.at(y, c - 2, 0) + s.at(y, c + 2, 0));
    // The row value keeps its low 16 bits, so it wraps where Limit16 would saturate.
    return int32_t(int16_t(uint16_t(uint32_t(Sar(Wrap(S), 8)))));
  };
  // One shift by 18 covers the column shift of 15 and the output shift of 3. The bias is three
  // quarters of 2^18, so 1.25 gives 2.
  auto byte = [](int64_t v) {
    const int32_t r = Sar(Wrap(v + 196608), 18);
    return uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
  };
  auto lo16 = [](int64_t v) { return int64_t(uint32_t(uint64_t(v)) & 0xFFFF); };
  auto hi16 = [](int64_t v) { return int64_t(uint32_t(uint64_t(v)) >> 16); };
  // Counted from W / 2, not dW: width 15 has eight output columns but no block, width 17 has one
  // block of eight.
  const int64_t blocks = W / 2 / 8 * 8;
  std::vector<uint8_t> out(size_t(dW * dH));
  for (int64_t i = 0; i < dH; ++i) {
    const int64_t r = 2 * i;
    for (int64_t j = 0; j < dW; ++j) {
      auto f = [&](int64_t dy, int64_t col) { return F(r + dy, col); };
      if (j >= blocks) {
        out[size_t(i * dW + j)] =
            byte(int64_t(t0) * f(0, j) + int64_t(t1) * (f(-1, j) + f(1, j)) + int64_t(t2) * (f(-2, j) + f(2, j)));
        continue;
      }
      // The pair (e, o): 16-bit sums per half, carries from the even half into the odd one.
      const int64_t e = j & ~int64_t(1), o = e + 1;
      // Both columns are added as one 32-bit number: even values -1 and 1 wrap to 0 and carry 1
      // into the odd sum.
      auto halves = [&](int64_t dy) {
        const int64_t se = f(-dy, e) + f(dy, e);
        const int64_t carry = (uint32_t(uint16_t(f(-dy, e))) + uint32_t(uint16_t(f(dy, e)))) >> 16;
        return std::pair<int64_t, int64_t>{int16_t(uint16_t(se)), int16_t(uint16_t(f(-dy, o) + f(dy, o) + carry))};
      };
      const auto b1 = halves(1), b2 = halves(2);
      const int64_t pe[3] = {t0 * f(0, e), t1 * b1.first, t2 * b2.first};
      const int64_t po[3] = {t0 * f(0, o), t1 * b1.second, t2 * b2.second};
      // Low and high halves are summed apart, and the carry out of the even low half goes to the
      // odd low half instead of the even high half. Row values 0 32 32 64 64 with the taps above
      // total 327680, but le is 65536 and ue is 4, so ve is 262144 and the byte is 1, where a tail
      // column gives 2.
      const int64_t le = lo16(pe[0]) + lo16(pe[1]) + lo16(pe[2]);
      const int64_t ue = hi16(pe[0]) + hi16(pe[1]) + hi16(pe[2]);
      const int64_t lo = lo16(po[0]) + lo16(po[1]) + lo16(po[2]) + (le >> 16);
      const int64_t uo = hi16(po[0]) + hi16(po[1]) + hi16(po[2]) + (ue >> 16);
      const int64_t ve = int32_t(uint32_t((ue & 0xFFFF) << 16 | (le & 0xFFFF)));
      const int64_t vo = int32_t(uint32_t((uo & 0xFFFF) << 16 | (lo & 0xFFFF)));
      // Both columns of a pair recompute the same sums and each keeps its own half; blocks is
      // even, so the partner column is a block column too.
      out[size_t(i * dW + j)] = byte(j == e ? ve : vo);
    }
  }
  return out;
}

}  // namespace rymref
