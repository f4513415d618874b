// The undistortion work-buffer size and the camera-map export: checks in their documented
// order, the constants of the call, then one of the four map kernels.
#include <cstdint>

#include "common/checks.h"
#include "common/size_math.h"
#include "common/status.h"
#include "flow/undistort/undistort_kernels.h"
#include "rymcv.h"

namespace rym {

CheckedSize UndistortBufferBytes(int64_t width) { return CheckedSize(width).AlignedUp(4) * 24 + 32; }

RymResult UndistortBufferFits(int64_t width) {
  return UndistortBufferBytes(width).FitsInt32() ? rymOk : rymErrSizeOverLimit;
}

RymUndistortLayout UndistortLayoutAt(uint8_t* pBuffer, int64_t width) {
  const uintptr_t a = (reinterpret_cast<uintptr_t>(pBuffer) + 31) & ~uintptr_t(31);
  return {reinterpret_cast<float*>(pBuffer + (a - reinterpret_cast<uintptr_t>(pBuffer))), (width + 3) & ~int64_t(3)};
}

}  // namespace rym

extern "C" RYM_API RymResult rymiUndistortGetSize(RymSize32 roiSize, int* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  return rym::StoreSize32(rym::UndistortBufferBytes(roiSize.width), pBufferSize);
}

extern "C" RYM_API RymResult rymiCreateMapCameraUndistort_32f_C1R(float* pxMap, int xStep, float* pyMap, int yStep,
                                                                  RymSize32 roiSize, float fx, float fy, float cx,
                                                                  float cy, float k1, float k2, float p1, float p2,
                                                                  uint8_t* pBuffer) {
  RYM_RETURN_IF(!pxMap || !pyMap, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  const int64_t W = roiSize.width, H = roiSize.height;
  RYM_RETURN_IF(int64_t(xStep) < 4 * W || int64_t(yStep) < 4 * W, rymErrBadStep);
  RYM_RETURN_IF(xStep % 4 != 0 || yStep % 4 != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(fx == 0.0f || fy == 0.0f, rymErrBadArgument);
  // A width whose buffer the size query refuses has no buffer large enough for it.
  if (pBuffer) RYM_RETURN_IF_ERROR(rym::UndistortBufferFits(W));

  rym::RymUndistortParams p{};
  p.cx = cx;
  p.cy = cy;
  p.k1 = k1;
  p.k2 = k2;
  // p1 = p2 = 0 (an ordered compare: a NaN selects the full model) needs the radial terms only.
  const bool radial = p1 == 0.0f && p2 == 0.0f;
  if (radial) {
    const float fx2 = fx * fx, fy2 = fy * fy;
    p.invFx2 = 1.0f / fx2;
    p.invFy2 = 1.0f / fy2;
    p.twoK2 = k2 + k2;
  } else {
    p.invFx = 1.0f / fx;
    p.invFy = 1.0f / fy;
    p.twoP1 = p1 + p1;
    p.twoP2 = p2 + p2;
    p.fyP1 = fy * p1;
    p.fxP2 = fx * p2;
  }
  const int64_t xGap = xStep - 4 * W, yGap = yStep - 4 * W;
  float* buf = pBuffer ? rym::UndistortLayoutAt(pBuffer, W).start : nullptr;
  if (radial) {
    if (buf)
      rym::CameraUndistortMapRadialKernelBuf_32f_C1R(buf, pxMap, pyMap, &p, xGap, yGap, H, W);
    else
      rym::CameraUndistortMapRadialKernel_32f_C1R(pxMap, pyMap, &p, xGap, yGap, H, W);
  } else {
    if (buf)
      rym::CameraUndistortMapKernelBuf_32f_C1R(buf, pxMap, pyMap, &p, xGap, yGap, H, W);
    else
      rym::CameraUndistortMapKernel_32f_C1R(pxMap, pyMap, &p, xGap, yGap, H, W);
  }
  return rymOk;
}
