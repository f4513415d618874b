// The weight writers of the sub-pixel copies: fractions, Q14 shares and weights, and the
// float and Q14 blocks the kernels read.
#include <cmath>
#include <cstdint>

#include "common/machine.h"
#include "flow/subpix/subpix.h"

namespace rym {

// Keeps the sign in raw and wraps a negative fraction up by one in the second value: -1.25 gives
// -0.25 and 0.75. A tiny negative raw rounds to exactly 1.0 there.
SubpixFraction FractionOf(float d) {
  // Float truncation: exact for every finite d, and the same as an int32 truncation below 2^31.
  const float raw = d - std::trunc(d);
  return {raw, raw < 0.0f ? raw + 1.0f : raw};
}

// Wraps and rounds in one fused step, from raw and not from the already rounded sum: -0.25 gives
// 12288.5, hence 12288. The share can be 16384 itself.
int32_t Q14Share(const SubpixFraction& fr) {
  const float t = fr.raw < 0.0f ? FusedMulAdd(16384.0f, fr.raw, 16384.5f) : FusedMulAdd(16384.0f, fr.raw, 0.5f);
  return int32_t(t);  // t lies in [0, 16384.5): the truncation is defined
}

// Does not wrap, so f must already lie in 0..1.
int32_t Q14Share(float f) { return int32_t(FusedMulAdd(16384.0f, f, 0.5f)); }

// x and y must lie in 0..16384, or the unsigned complements wrap around.
Q14Weights MakeQ14Weights(int32_t x, int32_t y) {
  const uint32_t X = uint32_t(x), Y = uint32_t(y), Xp = 16384u - X, Yp = 16384u - Y;
  int32_t w[4] = {int32_t((Xp * Yp + 16384u) >> 14), int32_t((Xp * Y + 16384u) >> 14),
                  int32_t((X * Yp + 16384u) >> 14), int32_t((X * Y + 16384u) >> 14)};  // 00, 01, 10, 11
  const int32_t excess = w[0] + w[1] + w[2] + w[3] - 16384;
  // The largest weight gives up the excess, so the four sum to 16384. With x = y = 8192 each is
  // 4097, and the first, which wins ties, drops to 4093.
  if (excess > 0) {
    int big = 0;
    for (int i = 1; i < 4; ++i)
      if (w[i] > w[big]) big = i;
    w[big] -= excess;
  }
  // The middle two swap: the result takes the x-only weight before the y-only one.
  return {w[0], w[2], w[1], w[3]};
}

void FillSubpixWeights32f(float fx, float fy, bool withRatio, RymSubpixWeights32f* b) {
  const float omy = 1.0f - fy;
  const float w00 = FusedMulAdd(-fx, omy, omy);
  const float w10 = FusedMulAdd(-fx, fy, fx);
  const float w01 = FusedMulAdd(-fx, fy, fy);
  const float w11 = fx * fy;
  // Ratio of the two row weights: fy = 0.25 gives 3, and fy = 0 gives infinity.
  const float q = withRatio ? omy / fy : 0.0f;
  for (int i = 0; i < 4; ++i) {
    b->w00[i] = w00;
    b->w10[i] = w10;
    b->w01[i] = w01;
    b->w11[i] = w11;
    b->q[i] = q;
  }
}

// Half of the divisor 2^shift, 8192 for shift 14; shifts outside 1..31 add nothing.
int32_t Q14RoundTerm(int64_t shift) {
  return shift >= 1 && shift <= 31 ? int32_t(uint32_t(1) << (shift - 1)) : 0;
}

uint16_t ScaleQ14Exact(int32_t sum, int64_t shift) {
  if (sum <= 0) return 0;
  int64_t v;
  if (shift <= 0) {
    v = -shift >= 20 ? INT64_MAX : int64_t(sum) << -shift;  // sum < 2^23: no overflow below 40 bits
  } else if (shift >= 40) {
    // Even the largest int32 sum plus half rounds to zero here.
    v = 0;
  } else {
    v = (int64_t(sum) + (int64_t(1) << (shift - 1))) >> shift;
  }
  return v > 65535 ? uint16_t(65535) : uint16_t(v);
}

void FillSubpixWeightsQ14(const Q14Weights& w, int64_t shift, RymSubpixWeightsQ14* b) {
  for (int i = 0; i < 4; ++i) {
    b->w00w10[2 * i] = int16_t(w.w00);
    b->w00w10[2 * i + 1] = int16_t(w.w10);
    b->w01w11[2 * i] = int16_t(w.w01);
    b->w01w11[2 * i + 1] = int16_t(w.w11);
    b->round[i] = Q14RoundTerm(shift);
  }
  b->shift = shift;
}

// Fuses over fy where FillSubpixWeights32f fuses over fx, so the last bits can differ and the two
// are not interchangeable.
void FillIntersectWeights32f(float fx, float fy, RymIntersectWeights32f* b) {
  const float omx = 1.0f - fx, omy = 1.0f - fy;
  const float w00 = FusedMulAdd(-fy, omx, omx);
  const float w10 = FusedMulAdd(-fy, fx, fx);
  const float w01 = omx * fy;
  const float w11 = fx * fy;
  for (int i = 0; i < 4; ++i) {
    b->w00[i] = w00;
    b->w10[i] = w10;
    b->w01[i] = w01;
    b->w11[i] = w11;
  }
  b->wy0 = omy;
  b->wy1 = fy;
}

// y must be the share that w was made from, so that the edge runs' wy0 and wy1 match the bilinear
// weights.
void FillIntersectWeightsQ14(const Q14Weights& w, int32_t y, int64_t shift, RymIntersectWeightsQ14* b) {
  for (int i = 0; i < 4; ++i) {
    b->w00w10[2 * i] = uint16_t(w.w00);
    b->w00w10[2 * i + 1] = uint16_t(w.w10);
    b->w01w11[2 * i] = uint16_t(w.w01);
    b->w01w11[2 * i + 1] = uint16_t(w.w11);
    b->round[i] = Q14RoundTerm(shift);
  }
  b->wy0 = uint16_t(16384 - y);
  b->wy1 = uint16_t(y);
  b->shift = shift;
}

}  // namespace rym
