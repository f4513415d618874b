// Per-pixel stages of the eigen analysis of the gradient covariance: the products of the
// derivative planes, and the eigen-decomposition of the averaged products. Planes are laid out
// by the caller; nothing here checks arguments, and a height below 1 returns at once.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// Pxx = gx gx, Pyy = gy gy, Pxy = gx gy; one stride in elements for all five planes.
void CovarianceProducts_32f_C1R(const float* gx, const float* gy, float* pxx, float* pyy, float* pxy,
                                int32_t stride, RymSize32 roi);
// int16 derivatives, each product the exact integer product rounded once.
void CovarianceProducts_16s32f_C1R(const int16_t* gx, const int16_t* gy, float* pxx, float* pyy, float* pxy,
                                   int32_t stride, RymSize32 roi);

// The eigen stages are dispatched vector kernels (eigen_kernels.h); these scalar forms of
// pixels [from, to) of one row are their reference and finish what a vector leaves. The
// six-value form is blocked below `blocked` (the row's W & ~3); h = s / 2.
void EigenValsVecsPixelsScalar(const float* xx, const float* yy, const float* xy, float* out, int32_t from,
                               int32_t to, int32_t blocked, float s, float sigma);
void MinEigenValPixelsScalar(const float* xx, const float* yy, const float* xy, float* out, int32_t from, int32_t to,
                             float h);

}  // namespace rym
