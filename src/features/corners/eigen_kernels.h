// The dispatched kernels of the eigen analysis of the gradient covariance (eigen_dispatch.cc):
// the products of the derivative planes and the eigen-decomposition of the averaged
// products. Nothing here checks arguments, and a height below 1 returns at once.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// The vector products of the eigen analysis (the same bits; eigen_dispatch.cc).
void EigenProducts_32f(const float* gx, const float* gy, float* pxx, float* pyy, float* pxy, int32_t stride,
                       RymSize32 roi);
void EigenProducts_16s32f(const int16_t* gx, const int16_t* gy, float* pxx, float* pyy, float* pxy, int32_t stride,
                          RymSize32 roi);
// Per pixel (l1, l2, x1, y1, x2, y2) of the matrix s [[Sxx, sigma Sxy], [sigma Sxy, Syy]],
// l1 >= l2 with unit eigenvectors; six zeros for a degenerate matrix. Steps in bytes.
void CovarianceEigenValsVecs_32f_C1R(const float* sxx, const float* syy, const float* sxy, int32_t planeStep,
                                     float* dst, int32_t dstStep, RymSize32 roi, float s, int32_t sigma);
// Per pixel the smaller eigenvalue of s [[Sxx, Sxy], [Sxy, Syy]], not clamped at 0.
void CovarianceMinEigenVal_32f_C1R(const float* sxx, const float* syy, const float* sxy, int32_t planeStep,
                                   float* dst, int32_t dstStep, RymSize32 roi, float s);

}  // namespace rym
