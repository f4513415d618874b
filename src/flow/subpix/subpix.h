// Sub-pixel patch copies: the weight blocks and their writers (the dispatched patch kernels
// are in subpix_kernels.h). The plain copies sample a (W+1) x (H+1) source block at one
// fractional offset; the clipped copies (intersect_*) place a window around a fractional
// centre and fill it from the source extended by its edge pixels.
#pragma once

#include <cstdint>

namespace rym {

// Float weights, each stored four times so that a four-lane load yields it in every lane.
struct alignas(16) RymSubpixWeights32f {
  float w00[4];  // weight of S[y][x]
  float w10[4];  // weight of S[y][x+1]
  float w01[4];  // weight of S[y+1][x]
  float w11[4];  // weight of S[y+1][x+1]
  float q[4];    // row ratio (1 - fy) / fy of the ratio form
  // Row cache of the narrow kernels (converted values at columns x, then x+1). Kept for
  // the block's layout; the kernels here reconvert instead, which gives the same values.
  float cache0[128];
  float cache1[128];
};

// Q14 weights as interleaved pairs, the rounding term and, for the scale-factor kernel, the
// shift count k.
struct alignas(16) RymSubpixWeightsQ14 {
  int16_t w00w10[8];
  int16_t w01w11[8];
  int32_t round[4];
  int64_t shift;
};

// Weights of the clipped kernels with float arithmetic.
struct alignas(16) RymIntersectWeights32f {
  float w00[4];
  float w10[4];
  float w01[4];
  float w11[4];
  float wy0;  // 1 - fy, upper row of the left and right runs
  float wy1;  // fy
};

// Weights of the clipped kernels with Q14 arithmetic.
struct alignas(16) RymIntersectWeightsQ14 {
  uint16_t w00w10[8];
  uint16_t w01w11[8];
  uint16_t wy0;  // 16384 - Y
  uint16_t wy1;  // Y
  alignas(16) int32_t round[4];
  int64_t shift;
};

// The fraction of an offset: d - trunc(d), taken by float truncation; `raw` keeps the
// value before a negative one is raised by one (the Q14 writers round from it).
struct SubpixFraction {
  float raw;
  float f;  // raw, or raw + 1 when raw < 0 (rounded once)
};
SubpixFraction FractionOf(float d);

// Q14 share X of a fraction: trunc(16384 f + 0.5) (or + 16384.5 for a negative raw one),
// one fused step in single precision.
int32_t Q14Share(const SubpixFraction& fr);
int32_t Q14Share(float f);

// The four Q14 bilinear weights from the shares X (columns) and Y (rows): each truncated
// product plus one, the excess over 16384 taken from the first largest in the order
// w00, w01, w10, w11.
struct Q14Weights {
  int32_t w00, w10, w01, w11;
};
Q14Weights MakeQ14Weights(int32_t x, int32_t y);

// Fills the float block of the plain copies from fx, fy (floors already applied).
void FillSubpixWeights32f(float fx, float fy, bool withRatio, RymSubpixWeights32f* b);
// Fills the Q14 block; `shift` is 14 + scale factor (14 for 8u output).
void FillSubpixWeightsQ14(const Q14Weights& w, int64_t shift, RymSubpixWeightsQ14* b);
void FillIntersectWeights32f(float fx, float fy, RymIntersectWeights32f* b);
void FillIntersectWeightsQ14(const Q14Weights& w, int32_t y, int64_t shift, RymIntersectWeightsQ14* b);

// The rounding term 2^(shift - 1) where it is a positive int32, else 0 (the kernels take
// such shifts through ScaleQ14Exact).
int32_t Q14RoundTerm(int64_t shift);
// True for the shifts of the scale factors -8..17, whose results the plain
// (sum + round) >> shift gives exactly in 16 bits.
inline bool Q14ShiftInRange(int64_t shift) { return shift >= 6 && shift <= 31; }
// The Q14 sum divided by 2^shift, rounded half up, saturated to 0..65535: the result for
// any scale factor (equal to (sum + round) >> shift inside the range).
uint16_t ScaleQ14Exact(int32_t sum, int64_t shift);

}  // namespace rym
