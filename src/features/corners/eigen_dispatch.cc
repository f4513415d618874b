// Per-target instantiation of the eigen-analysis kernels and their dispatch (once per band
// of rows).
#undef HWY_TARGET_INCLUDE
// Compiles the kernels of the included -inl header once per enabled Highway target, since
// foreach_target.h includes the file named here again for each one. The HWY_ONCE part is compiled
// a single time; it builds a table per kernel and gives the engine plain functions that forward to
// the best target the running CPU supports.
#define HWY_TARGET_INCLUDE "features/corners/eigen_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/corners/eigen_kernels-inl.h"

#if HWY_ONCE
#include "features/corners/eigen_kernels.h"
namespace rym {

// Each kernel needs its export before the HWY_DYNAMIC_DISPATCH that names it.
HWY_EXPORT(EigenProductsV_16s32f);
HWY_EXPORT(EigenProductsV_32f);
HWY_EXPORT(MinEigenValV);
HWY_EXPORT(EigenValsVecsV);

void EigenProducts_16s32f(const int16_t* gx, const int16_t* gy, float* pxx, float* pyy, float* pxy, int32_t stride,
                          RymSize32 roi) {
  HWY_DYNAMIC_DISPATCH(EigenProductsV_16s32f)(gx, gy, pxx, pyy, pxy, stride, roi);
}
void EigenProducts_32f(const float* gx, const float* gy, float* pxx, float* pyy, float* pxy, int32_t stride,
                       RymSize32 roi) {
  HWY_DYNAMIC_DISPATCH(EigenProductsV_32f)(gx, gy, pxx, pyy, pxy, stride, roi);
}
// Unlike the products' stride, which counts elements, planeStep is in bytes: the engine passes
// four times the stride.
void CovarianceEigenValsVecs_32f_C1R(const float* sxx, const float* syy, const float* sxy, int32_t planeStep,
                                     float* dst, int32_t dstStep, RymSize32 roi, float s, int32_t sigma) {
  HWY_DYNAMIC_DISPATCH(EigenValsVecsV)(sxx, syy, sxy, planeStep, dst, dstStep, roi, s, sigma);
}
void CovarianceMinEigenVal_32f_C1R(const float* sxx, const float* syy, const float* sxy, int32_t planeStep,
                                   float* dst, int32_t dstStep, RymSize32 roi, float s) {
  HWY_DYNAMIC_DISPATCH(MinEigenValV)(sxx, syy, sxy, planeStep, dst, dstStep, roi, s);
}

}  // namespace rym
#endif
