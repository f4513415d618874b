// The kernels of the undistortion (camera_map_dispatch.cc, radial_dispatch.cc): the camera
// maps, the radial undistortion of each element type and layout, and the radial rows they
// run on the best target.
#pragma once

#include <cstdint>
#include <type_traits>

#include "flow/undistort/undistort.h"

namespace rym {

// Camera-map kernels: maps of height x width floats, each row followed by its gap (the
// step minus 4 width bytes). The buffered ones fill arrays 0..2 of `buffer` first.
void CameraUndistortMapKernelBuf_32f_C1R(float* buffer, float* pxMap, float* pyMap, const RymUndistortParams* p,
                                         int64_t xGap, int64_t yGap, int64_t height, int64_t width);
void CameraUndistortMapKernel_32f_C1R(float* pxMap, float* pyMap, const RymUndistortParams* p, int64_t xGap,
                                      int64_t yGap, int64_t height, int64_t width);
void CameraUndistortMapRadialKernelBuf_32f_C1R(float* buffer, float* pxMap, float* pyMap,
                                               const RymUndistortParams* p, int64_t xGap, int64_t yGap,
                                               int64_t height, int64_t width);
void CameraUndistortMapRadialKernel_32f_C1R(float* pxMap, float* pyMap, const RymUndistortParams* p, int64_t xGap,
                                            int64_t yGap, int64_t height, int64_t width);

// Radial undistortion kernels: for every destination pixel the distorted source position,
// the strict inside test, and the bilinear sample of the inside ones (outside pixels are
// not written). They round toward zero for their whole run through the rounding guard.
// Arguments: source, destination, (buffer,) constants, destination row gap in bytes, height,
// width, source step (elements; bytes for the buffered 32f kernels).
#define RYM_UNDISTORT_RADIAL_KERNELS(X) \
  X(8u, uint8_t, C1R, 1)                \
  X(16u, uint16_t, C1R, 1)              \
  X(32f, float, C1R, 1)                 \
  X(8u, uint8_t, C3R, 3)                \
  X(16u, uint16_t, C3R, 3)              \
  X(32f, float, C3R, 3)
#define RYM_UNDISTORT_RADIAL_DECLARE(E, T, L, C)                                                                \
  void UndistortRadialKernel_##E##_##L(const T* src, T* dst, const RymUndistortParams* p, int64_t dstGap,     \
                                       int64_t height, int64_t width, int64_t srcStep);                       \
  void UndistortRadialKernelBuf_##E##_##L(const T* src, T* dst, float* buffer, const RymUndistortParams* p,   \
                                          int64_t dstGap, int64_t height, int64_t width, int64_t srcStep);
RYM_UNDISTORT_RADIAL_KERNELS(RYM_UNDISTORT_RADIAL_DECLARE)
#undef RYM_UNDISTORT_RADIAL_DECLARE

// The rows of one kernel on the best target (buf null: the kernel without buffer; with one,
// its column arrays are filled first). The caller has set the toward-zero rounding mode.
#define RYM_UNDISTORT_RADIAL_ROWS_DECLARE(E, T, L, C)                                                        \
  void RadialRows(const T* src, T* dst, float* buf, const RymUndistortParams* p, int64_t dstGap, int64_t H, \
                  int64_t W, int64_t stepElems, std::integral_constant<int, C>);
RYM_UNDISTORT_RADIAL_KERNELS(RYM_UNDISTORT_RADIAL_ROWS_DECLARE)
#undef RYM_UNDISTORT_RADIAL_ROWS_DECLARE

}  // namespace rym
