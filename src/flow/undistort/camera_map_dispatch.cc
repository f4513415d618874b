// Per-target instantiation of the camera-map kernels and the four named kernels.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each further target, so the path must
// keep naming this file; the HWY_ONCE part is compiled a single time.
#define HWY_TARGET_INCLUDE "flow/undistort/camera_map_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "flow/undistort/camera_map_kernels-inl.h"

#if HWY_ONCE
#include "flow/undistort/undistort_kernels.h"

namespace rym {

HWY_EXPORT(CameraMapFull);
HWY_EXPORT(CameraMapRadial);

// The buffer must hold three arrays of width rounded up to a multiple of 4 floats; the kernel
// fills them with column terms before the first row.
void CameraUndistortMapKernelBuf_32f_C1R(float* buffer, float* pxMap, float* pyMap, const RymUndistortParams* p,
                                         int64_t xGap, int64_t yGap, int64_t height, int64_t width) {
  HWY_DYNAMIC_DISPATCH(CameraMapFull)(buffer, pxMap, pyMap, p, xGap, yGap, height, width);
}
// The null buffer selects the form that computes column terms in each row, with the same resulting
// bits.
void CameraUndistortMapKernel_32f_C1R(float* pxMap, float* pyMap, const RymUndistortParams* p, int64_t xGap,
                                      int64_t yGap, int64_t height, int64_t width) {
  HWY_DYNAMIC_DISPATCH(CameraMapFull)(nullptr, pxMap, pyMap, p, xGap, yGap, height, width);
}
// The radial model reads invFx2, invFy2 and twoK2, which the caller must have set; the tangential
// terms are ignored.
void CameraUndistortMapRadialKernelBuf_32f_C1R(float* buffer, float* pxMap, float* pyMap,
                                               const RymUndistortParams* p, int64_t xGap, int64_t yGap,
                                               int64_t height, int64_t width) {
  HWY_DYNAMIC_DISPATCH(CameraMapRadial)(buffer, pxMap, pyMap, p, xGap, yGap, height, width);
}
void CameraUndistortMapRadialKernel_32f_C1R(float* pxMap, float* pyMap, const RymUndistortParams* p, int64_t xGap,
                                            int64_t yGap, int64_t height, int64_t width) {
  HWY_DYNAMIC_DISPATCH(CameraMapRadial)(nullptr, pxMap, pyMap, p, xGap, yGap, height, width);
}

}  // namespace rym
#endif
