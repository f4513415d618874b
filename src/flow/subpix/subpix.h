// Sub-pixel patch copies: the weight blocks, their writers and the patch kernels. The plain
// copies sample a (W+1) x (H+1) source block at one fractional offset; the clipped copies
// (intersect_*) place a window around a fractional centre and fill it from the source
// extended by its edge pixels. Kernels check nothing: their callers have checked every
// argument and guarantee the memory they name.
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

// ---- Plain patch kernels. Arguments: source at S[0][0], destination, block, source skip
// and destination skip (step minus the row's bytes), height, width, and the two steps in
// bytes; the row-at-a-time kernels take the first eight only.
void CopySubpixKernel_8u_C1R(const uint8_t* src, uint8_t* dst, const RymSubpixWeightsQ14* block,
                             int64_t srcSkip, int64_t dstSkip, int64_t height, int64_t width,
                             int64_t srcStep);
void CopySubpixKernel_8u16u_C1R_Sfs(const uint8_t* src, uint16_t* dst, const RymSubpixWeightsQ14* block,
                                    int64_t srcSkip, int64_t dstSkip, int64_t height, int64_t width,
                                    int64_t srcStep);
void CopySubpixKernel_8u32f_C1R(const uint8_t* src, float* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                                int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep,
                                int64_t dstStep);
void CopySubpixKernelNarrow_8u32f_C1R(const uint8_t* src, float* dst, RymSubpixWeights32f* block,
                                      int64_t srcSkip, int64_t dstSkip, int64_t height, int64_t width,
                                      int64_t srcStep, int64_t dstStep);
void CopySubpixKernel_16u32f_C1R(const uint16_t* src, float* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                                 int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep,
                                 int64_t dstStep);
void CopySubpixKernelNarrow_16u32f_C1R(const uint16_t* src, float* dst, RymSubpixWeights32f* block,
                                       int64_t srcSkip, int64_t dstSkip, int64_t height, int64_t width,
                                       int64_t srcStep, int64_t dstStep);
void CopySubpixKernel_16u_C1R(const uint16_t* src, uint16_t* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                              int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep,
                              int64_t dstStep);
void CopySubpixKernel_32f_C1R(const float* src, float* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                              int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep);
void CopySubpixKernelSmall_32f_C1R(const float* src, float* dst, RymSubpixWeights32f* block, int64_t srcSkip,
                                   int64_t dstSkip, int64_t height, int64_t width, int64_t srcStep,
                                   int64_t dstStep);

// ---- Clipped band kernels: destination rows minY..maxY, each a left run (vertical
// interpolation of the first source column), the bilinear run minX..maxX and a right run
// (vertical interpolation of source column n = maxX - minX + 1). The source pointer is at
// column c0, row r0 (see intersect_entry.cc).
// Form A: steps in elements (bytes for 8u), lastRow = rows - 1.
void CopySubpixIntersectKernel_32f_C1R(const float* src, float* dst, const RymIntersectWeights32f* w,
                                       int32_t srcStep, int32_t dstStep, int32_t lastRow, int32_t dstWidth,
                                       int32_t minX, int32_t maxX);
void CopySubpixIntersectKernelWide_8u32f_C1R(const uint8_t* src, float* dst, const RymIntersectWeights32f* w,
                                             int32_t srcStep, int32_t dstStep, int32_t lastRow,
                                             int32_t dstWidth, int32_t minX, int32_t maxX);
void CopySubpixIntersectKernelWide_8u_C1R(const uint8_t* src, uint8_t* dst, const RymIntersectWeightsQ14* w,
                                          int32_t srcStep, int32_t dstStep, int32_t lastRow, int32_t dstWidth,
                                          int32_t minX, int32_t maxX);
// Form B: skips and steps in bytes.
void CopySubpixIntersectKernelNarrow_8u32f_C1R(const uint8_t* src, float* dst, const RymIntersectWeights32f* w,
                                               int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                               int64_t srcStep, int64_t dstStep, int64_t minX, int64_t maxX);
void CopySubpixIntersectKernel_16u32f_C1R(const uint16_t* src, float* dst, const RymIntersectWeights32f* w,
                                          int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                          int64_t srcStep, int64_t dstStep, int64_t minX, int64_t maxX);
void CopySubpixIntersectKernel_16u_C1R(const uint16_t* src, uint16_t* dst, const RymIntersectWeights32f* w,
                                       int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                       int64_t srcStep, int64_t dstStep, int64_t minX, int64_t maxX);
// Form C: as B without the destination step (the row advance is dstWidth plus the skip).
void CopySubpixIntersectKernelNarrow_8u_C1R(const uint8_t* src, uint8_t* dst, const RymIntersectWeightsQ14* w,
                                            int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                            int64_t srcStep, int64_t minX, int64_t maxX);
void CopySubpixIntersectKernel_8u16u_C1R_Sfs(const uint8_t* src, uint16_t* dst, const RymIntersectWeightsQ14* w,
                                             int64_t srcSkip, int64_t dstSkip, int64_t rows, int64_t dstWidth,
                                             int64_t srcStep, int64_t minX, int64_t maxX);

}  // namespace rym
