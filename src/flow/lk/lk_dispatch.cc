// Per-target instantiation of the trackers' window kernels and the named routines over
// them; each dispatches once per call.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each enabled target, so it must name this very
// file; HWY_ONCE below then keeps the wrappers to a single definition.
#define HWY_TARGET_INCLUDE "flow/lk/lk_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "flow/lk/lk_kernels-inl.h"

#if HWY_ONCE
#include "flow/lk/lk_kernels.h"
#include "flow/lk/lk.h"

namespace rym {

HWY_EXPORT(LkScharrWindow_16s);
HWY_EXPORT(LkScharrWindow_32f);
HWY_EXPORT(LkBilinearWindow_16s);
HWY_EXPORT(LkSums_8u);
HWY_EXPORT(LkErrorSum_8u);
HWY_EXPORT(LkSums_32f);
HWY_EXPORT(LkErrorSum_32f);
HWY_EXPORT(LkTransposeGradients_32f);

// height and width count the source with its one-pixel border, so a 21 x 21 gradient window is
// requested as 23 x 23. Steps are in bytes.
void ScharrWindow_16s_C1R(const int16_t* src, int64_t srcStep, int64_t height, int64_t width, int16_t* dx,
                          int64_t dxStep, int16_t* dy, int64_t dyStep, float* scratchDiff, float* scratchSmooth) {
  HWY_DYNAMIC_DISPATCH(LkScharrWindow_16s)(src, srcStep, height, width, dx, dxStep, dy, dyStep, scratchDiff,
                                           scratchSmooth);
}

void ScharrWindow_32f_C1R(const float* src, int64_t srcStep, int64_t height, int64_t width, float* dx,
                          int64_t dxStep, float* dy, int64_t dyStep, float* scratchDiff, float* scratchSmooth) {
  HWY_DYNAMIC_DISPATCH(LkScharrWindow_32f)(src, srcStep, height, width, dx, dxStep, dy, dyStep, scratchDiff,
                                           scratchSmooth);
}

// The gaps are the bytes from a row's end to the next row's start: with w2 = 23 and 21 columns,
// dstGap is 46 - 42 = 4.
void BilinearWindow_16s_C1R(const int16_t* src, int16_t* dst, const float* weights, int64_t srcGap,
                            int64_t dstGap, int64_t height, int64_t width, int64_t srcStep, int64_t /*dstStep*/) {
  HWY_DYNAMIC_DISPATCH(LkBilinearWindow_16s)(src, dst, weights, srcGap, dstGap, height, width, srcStep);
}

// r is inclusive and w2 counts elements. The order is gxx, gxy, gyy, bx, by; without matrix the
// caller reads just the last two and keeps its earlier matrix.
void WindowSums_8u(const int16_t* I, const int16_t* J, const int16_t* ix, const int16_t* iy, int64_t w2,
                   const LkRect& r, bool matrix, int64_t sums[5]) {
  HWY_DYNAMIC_DISPATCH(LkSums_8u)(I, J, ix, iy, w2, r.x0, r.x1, r.y0, r.y1, matrix, sums);
}
// Samples carry a factor of 128, which the caller removes after the root: a difference of 128
// everywhere gives error 1.0.
int64_t WindowErrorSum_8u(const int16_t* I, const int16_t* J, int64_t w2, const LkRect& r) {
  return HWY_DYNAMIC_DISPATCH(LkErrorSum_8u)(I, J, w2, r.x0, r.x1, r.y0, r.y1);
}
// Must run before WindowSums_32f for the same point, with the same ld, counted in doubles (24 for
// w = 21).
void TransposeGradients_32f(const float* ix, const float* iy, int64_t w2, const LkRect& r, double* gxT,
                            double* gyT, int64_t ld) {
  HWY_DYNAMIC_DISPATCH(LkTransposeGradients_32f)(ix, iy, w2, r.x0, r.x1, r.y0, r.y1, gxT, gyT, ld);
}
// r must lie inside the rectangle that was transposed; the solver ensures this by intersecting
// with it.
void WindowSums_32f(const float* I, const float* J, const double* gxT, const double* gyT, int64_t ld, int64_t w2,
                    const LkRect& r, bool matrix, double sums[5]) {
  HWY_DYNAMIC_DISPATCH(LkSums_32f)(I, J, gxT, gyT, ld, w2, r.x0, r.x1, r.y0, r.y1, matrix, sums);
}
double WindowErrorSum_32f(const float* I, const float* J, int64_t w2, const LkRect& r) {
  return HWY_DYNAMIC_DISPATCH(LkErrorSum_32f)(I, J, w2, r.x0, r.x1, r.y0, r.y1);
}

}  // namespace rym
#endif
