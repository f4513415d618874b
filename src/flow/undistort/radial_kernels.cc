// Radial undistortion kernels: the rounding mode of the whole run, then the per-target rows
// (flow/undistort/radial_rows-inl.h). The orders of evaluation differ between the buffered
// and unbuffered forms and must stay so.
#include <cstdint>
#include <type_traits>

#include "common/fp_control.h"
#include "flow/undistort/undistort_kernels.h"

namespace rym {
namespace {

template <typename T, int C>
void RadialKernel(const T* src, T* dst, float* buf, const RymUndistortParams* p, int64_t dstGap, int64_t H,
                  int64_t W, int64_t stepElems) {
  FpControlGuard guard;
  guard.SetRoundingTowardZero();
  // The rows run behind an indirect call: compilers treat float arithmetic as independent of
  // MXCSR and may move it across the mode change (clang does), so it must not be inlined here.
  RadialRows(src, dst, buf, p, dstGap, H, W, stepElems, std::integral_constant<int, C>());
}

}  // namespace

#define RYM_UNDISTORT_RADIAL_DEFINE(E, T, L, C)                                                                     \
  void UndistortRadialKernel_##E##_##L(const T* src, T* dst, const RymUndistortParams* p, int64_t dstGap,         \
                                       int64_t height, int64_t width, int64_t srcStep) {                          \
    RadialKernel<T, C>(src, dst, nullptr, p, dstGap, height, width, srcStep);                                      \
  }                                                                                                                \
  void UndistortRadialKernelBuf_##E##_##L(const T* src, T* dst, float* buffer, const RymUndistortParams* p,       \
                                          int64_t dstGap, int64_t height, int64_t width, int64_t srcStep) {       \
    /* The buffered 32f kernels take the step in bytes. */                                                        \
    const int64_t elems = std::is_same_v<T, float> ? srcStep / 4 : srcStep;                                        \
    RadialKernel<T, C>(src, dst, buffer, p, dstGap, height, width, elems);                                       \
  }
RYM_UNDISTORT_RADIAL_KERNELS(RYM_UNDISTORT_RADIAL_DEFINE)
#undef RYM_UNDISTORT_RADIAL_DEFINE

}  // namespace rym
