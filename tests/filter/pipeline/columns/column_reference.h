// Plain scalar statements of the column-pass formulas, one output element at a time, with
// the column rules that decide which formula an element takes.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace coltest {

// Tap counts the references handle.
constexpr int kMaxTaps = 64;

// kN takes in every tap count other than 3 and 5, so 1, 2 and 4 follow the general formulas too.
enum class Size { k3, k5, kN };

inline Size SizeOf(int k) { return k == 3 ? Size::k3 : k == 5 ? Size::k5 : Size::kN; }

// Ties follow the current rounding mode, which by default goes to even: 2.5 gives 2 and 3.5 gives
// 4.
template <typename T>
int32_t RoundSat(float t, float lo, float hi) {
  // Rounding first and saturating after gives the same as clamping first.
  const double r = std::nearbyint(double(t));
  return int32_t(r < lo ? lo : r > hi ? hi : r);
}

// Unscaled one-at-a-time forms.
inline float TailK3(const float* S, const float* K, float r) {
  // K[2] * S[2] is rounded on its own, while fma adds S[1] * K[1] exactly. Swapping the two can
  // change the last bit of the result.
  const float a = std::fma(S[1], K[1], K[2] * S[2]);
  // r scales the inner pair inside the fma, but multiplies S[0] before K[0] does. The grouping is
  // part of the formula.
  return std::fma(a, r, (S[0] * r) * K[0]);
}
inline float TailK5(const float* S, const float* K, float r) {
  const float a = std::fma(S[1], K[1], K[2] * S[2]);
  const float b = std::fma(S[0], K[0], K[3] * S[3]);
  // Tap 4 joins last, onto the sum of two pairs, and r is applied once at the end.
  return r * std::fma(S[4], K[4], a + b);
}

// ---- 32f ------------------------------------------------------------------------------
inline float Ref32f(Size s, const float* S, const float* K, int k) {
  float t;
  if (s == Size::k3) {
    // Each order of accumulation rounds differently, so the three sizes can't share one loop:
    // three taps start from the middle, five run from the last tap down, and other counts run
    // upward.
    t = K[1] * S[1];
    t = std::fma(K[0], S[0], t);
    t = std::fma(K[2], S[2], t);
  } else if (s == Size::k5) {
    t = K[4] * S[4];
    for (int i = 3; i >= 0; --i) t = std::fma(K[i], S[i], t);
  } else {
    t = K[0] * S[0];
    for (int i = 1; i < k; ++i) t = std::fma(K[i], S[i], t);
  }
  return t;
}

// ---- 16s to 16s ---------------------------------------------------------------------------
inline bool Tail16s(Size s, const int16_t* taps, int W, int x) {
  // c0 is the end of the whole 16-column steps, e.g. 288 for W = 300.
  const int c0 = W / 16 * 16;
  if (x < c0) return false;
  if (s == Size::k3) {
    const int absSum = std::abs(taps[0]) + std::abs(taps[1]) + std::abs(taps[2]);
    // With a small enough tap sum, a leftover of 5 to 15 columns still takes the body formula. W =
    // 300 leaves 12, so none is a tail column; W = 257 leaves 1, which is.
    if (absSum < 65535) return W < 16 || W - c0 <= 4;
  }
  return true;
}

inline int16_t Ref16s(Size s, const int16_t* S16, const int16_t* taps, int k, int divisor,
                      bool tail) {
  const float r = 1.0f / float(divisor);
  float S[kMaxTaps] = {}, K[kMaxTaps] = {};
  for (int i = 0; i < k; ++i) {
    S[i] = S16[i];
    K[i] = taps[i];
  }
  float t;
  if (!tail) {
    // The body scales each tap by r before multiplying, so each K[i] * r carries its own rounding.
    t = S[0] * (K[0] * r);
    for (int i = 1; i < k; ++i) t = std::fma(K[i] * r, S[i], t);
  } else if (s == Size::k3) {
    t = TailK3(S, K, r);
  } else if (s == Size::k5) {
    t = TailK5(S, K, r);
  } else {
    float c = 0.0f;
    // Each product is exact in 32 bits (at most 2^30) and is rounded on conversion to float, then
    // again by the addition. An fma would skip the first rounding.
    for (int i = 0; i < k; ++i) c += float(int32_t(taps[i]) * int32_t(S16[i]));
    t = r * c;
  }
  return int16_t(RoundSat<int16_t>(t, -32768.0f, 32767.0f));
}

// ---- 16u to 16u ---------------------------------------------------------------------------
inline uint16_t Ref16u(Size s, const uint16_t* S16, const uint16_t* taps, int k, int divisor,
                       bool tail) {
  const float r = 1.0f / float(divisor);
  float S[kMaxTaps] = {}, K[kMaxTaps] = {};
  for (int i = 0; i < k; ++i) {
    S[i] = S16[i];
    K[i] = taps[i];
  }
  float t;
  if (!tail) {
    // Unlike the signed pass, the body sums unscaled products and applies r once.
    t = K[0] * S[0];
    for (int i = 1; i < k; ++i) t = std::fma(K[i], S[i], t);
    t = r * t;
  } else if (s == Size::k3) {
    t = TailK3(S, K, r);
  } else if (s == Size::k5) {
    t = TailK5(S, K, r);
  } else {
    float c = 0.0f;
    // Starting from zero gives the same steps as the body loop, so for general sizes the tail flag
    // doesn't change the value.
    for (int i = 0; i < k; ++i) c = std::fma(S[i], K[i], c);
    t = r * c;
  }
  return uint16_t(RoundSat<uint16_t>(t, 0.0f, 65535.0f));
}

// ---- 16s to 8u / 8s -----------------------------------------------------------------------
// Which kernel serves the call, as the drivers choose it.
enum class Kernel8 { kK3Narrow, kK3Wide, kK5s, kK5u, kN };

inline Kernel8 Kernel8For(bool is8u, int k, int W) {
  // Width 256 is still narrow and 257 is wide; signed output stays narrow at any width.
  if (k == 3) return (is8u && W > 256) ? Kernel8::kK3Wide : Kernel8::kK3Narrow;
  if (k == 5) return is8u ? Kernel8::kK5u : Kernel8::kK5s;
  return Kernel8::kN;
}

inline bool Tail8(Kernel8 kern, const int16_t* taps, int W, int x, int y) {
  switch (kern) {
    // Row 0 advances by 4 columns and later rows by 8. At W = 15 the tail starts at x = 12 on row
    // 0 and at x = 8 below it.
    case Kernel8::kK3Narrow: return x >= W / (y == 0 ? 4 : 8) * (y == 0 ? 4 : 8);
    case Kernel8::kK5s: return x >= W / 4 * 4;
    case Kernel8::kK3Wide: {
      const int c0 = W / 16 * 16;
      if (x < c0) return false;
      const int absSum = std::abs(taps[0]) + std::abs(taps[1]) + std::abs(taps[2]);
      // Row 0 always finishes with the scalar form. At W = 300 with small taps, columns 288 to 299
      // are tail on row 0 and body on every later row.
      return !(absSum < 65535 && y > 0 && W - c0 >= 5);
    }
    default: return x >= W / 16 * 16;
  }
}

inline int32_t Ref8(Kernel8 kern, bool is8u, const int16_t* S16, const int16_t* taps, int k,
                    int divisor, int y, bool tail) {
  const float r = 1.0f / float(divisor);
  float S[kMaxTaps] = {}, K[kMaxTaps] = {}, s[kMaxTaps] = {};
  for (int i = 0; i < k; ++i) {
    S[i] = S16[i];
    K[i] = taps[i];
    s[i] = K[i] * r;
  }
  float t;
  if (tail) {
    // The general kernel uses the integer-product tail even if it is given 3 or 5 taps, so both k
    // and kern are tested.
    if (k == 3 && kern != Kernel8::kN) {
      t = TailK3(S, K, r);
    } else if (k == 5 && kern != Kernel8::kN) {
      t = TailK5(S, K, r);
    } else {
      float c = 0.0f;
      for (int i = 0; i < k; ++i) c += float(int32_t(taps[i]) * int32_t(S16[i]));
      t = r * c;
    }
  } else if (kern == Kernel8::kK3Narrow) {
    if (y > 0 && taps[0] == taps[2]) {
      // Equal outer taps share one multiplication. S[0] + S[2] is exact in float, so this rounds
      // fewer times than the three-step form that row 0 and unequal taps take.
      t = (S[0] + S[2]) * s[0];
      t = std::fma(S[1], s[1], t);
    } else {
      t = S[1] * s[1];
      t = std::fma(S[0], s[0], t);
      t = std::fma(S[2], s[2], t);
    }
  } else if (kern == Kernel8::kK5s) {
    // The signed five-tap kernel accumulates from the last tap down; the remaining kernels go
    // upward.
    t = S[4] * s[4];
    for (int i = 3; i >= 0; --i) t = std::fma(S[i], s[i], t);
  } else {
    t = S[0] * s[0];
    for (int i = 1; i < k; ++i) t = std::fma(S[i], s[i], t);
  }
  return is8u ? RoundSat<uint8_t>(t, 0.0f, 255.0f) : RoundSat<int8_t>(t, -128.0f, 127.0f);
}

// ---- Low-precision 16s --------------------------------------------------------------------
inline int16_t RefLow(const int16_t* S, const int16_t* taps, int k, int divisor) {
  uint32_t v = 0;
  // Unsigned addition makes the wrap well defined: 3 x 20000 = 60000 becomes -5536 once cut to 16
  // bits.
  for (int i = 0; i < k; ++i) v += uint32_t(int32_t(taps[i]) * int32_t(S[i]));
  const int16_t v16 = int16_t(uint16_t(v));
  if (divisor == 1) return v16;
  // The quotient is truncated toward zero: divisor 3 gives 5461, and any divisor beyond 16384 in
  // size gives 0, which zeroes the output.
  const int32_t M = int16_t(16384 / divisor);
  // The shift floors: a sum of -17 with divisor 16 is -17 x 1024 >> 14 = -2.
  const int32_t q = (int32_t(v16) * M) >> 14;
  // Only divisor -1 with a sum of -32768 gets out of range, reaching 32768.
  return int16_t(q < -32768 ? -32768 : q > 32767 ? 32767 : q);
}

}  // namespace coltest
