// The dispatched kernels of the pyramidal Lucas-Kanade trackers (lk_dispatch.cc): window
// derivatives, the bilinear window resampling and the sums of the window solve. They check
// nothing; the exported trackers (lk_entry.cc) have checked every argument.
#pragma once

#include <cstdint>

namespace rym {

// ---- Window derivatives: the 3x3 Scharr x and y differences divided by 32 of the
// (height - 2) x (width - 2) inner pixels; result (r, c) belongs to window pixel (r + 1, c + 1).
// The scratch planes each hold height x (width - 2) floats. Nothing is written below 3 x 3.
void ScharrWindow_16s_C1R(const int16_t* src, int64_t srcStep, int64_t height, int64_t width, int16_t* dx,
                          int64_t dxStep, int16_t* dy, int64_t dyStep, float* scratchDiff, float* scratchSmooth);
void ScharrWindow_32f_C1R(const float* src, int64_t srcStep, int64_t height, int64_t width, float* dx,
                          int64_t dxStep, float* dy, int64_t dyStep, float* scratchDiff, float* scratchSmooth);
// Bilinear resampling of a 16s image with four caller weights, each stored four times
// (s(y,x), s(y,x+1), s(y+1,x), s(y+1,x+1)); reads (height + 1) x (width + 1) values.
void BilinearWindow_16s_C1R(const int16_t* src, int16_t* dst, const float* weights, int64_t srcGap,
                            int64_t dstGap, int64_t height, int64_t width, int64_t srcStep, int64_t dstStep);

// ---- Sums of the window solve over an inclusive rectangle of inner window coordinates;
// windows with a row step of w2 elements.
struct LkRect {
  int32_t x0, x1, y0, y1;
};
// 8u: the exact integer totals xx, xy, yy (only when `matrix`), bx, by of the products of
// the gradients ix, iy and the differences I - J; the error sum of (I - J)^2.
void WindowSums_8u(const int16_t* I, const int16_t* J, const int16_t* ix, const int16_t* iy, int64_t w2,
                   const LkRect& r, bool matrix, int64_t sums[5]);
int64_t WindowErrorSum_8u(const int16_t* I, const int16_t* J, int64_t w2, const LkRect& r);
// Float: the same sums in double, each row's pixels left to right from 0.0 and the row sums
// added to the totals row by row from the top; f32 products of the gradients for the matrix,
// double products of gradient and f32 difference for bx, by. The gradients come transposed
// and widened by TransposeGradients_32f: gxT[x * ld + y] holds ix at inner pixel (x, y).
void TransposeGradients_32f(const float* ix, const float* iy, int64_t w2, const LkRect& r, double* gxT,
                            double* gyT, int64_t ld);
void WindowSums_32f(const float* I, const float* J, const double* gxT, const double* gyT, int64_t ld, int64_t w2,
                    const LkRect& r, bool matrix, double sums[5]);
double WindowErrorSum_32f(const float* I, const float* J, int64_t w2, const LkRect& r);

}  // namespace rym
