// Exports of the radial undistortion: checks in their documented order, the constants of
// the call (formed in the caller's rounding mode and handed over in memory, before the kernel
// changes the mode), then the kernel with or without buffer.
#include <cstdint>

#include "common/checks.h"
#include "common/status.h"
#include "flow/undistort/undistort_kernels.h"
#include "rymcv.h"

namespace rym {
namespace {

template <typename T, int C>
RymResult UndistortRadial(const T* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roi, float fx, float fy,
                          float cx, float cy, float k1, float k2, uint8_t* pBuffer,
                          void (*plain)(const T*, T*, const RymUndistortParams*, int64_t, int64_t, int64_t, int64_t),
                          void (*buffered)(const T*, T*, float*, const RymUndistortParams*, int64_t, int64_t,
                                           int64_t, int64_t)) {
  constexpr int64_t e = sizeof(T);
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t W = roi.width, H = roi.height, rowBytes = e * C * W;
  RYM_RETURN_IF(int64_t(srcStep) < rowBytes || int64_t(dstStep) < rowBytes, rymErrBadStep);
  RYM_RETURN_IF(srcStep % e != 0 || dstStep % e != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(fx == 0.0f || fy == 0.0f, rymErrBadArgument);  // ordered: -0.0 is zero, NaN passes
  // A width whose buffer the size query refuses has no buffer large enough for it.
  if (pBuffer) RYM_RETURN_IF_ERROR(UndistortBufferFits(W));

  RymUndistortParams p{};
  p.cx = cx;
  p.cy = cy;
  const float fx2 = fx * fx, fy2 = fy * fy;
  p.invFx2 = 1.0f / fx2;
  p.invFy2 = 1.0f / fy2;
  p.k1 = k1;
  p.k2 = k2;
  p.twoK2 = k2 + k2;
  p.xLimit = float(W - 1);
  p.yLimit = float(H - 1);
  p.srcStepElems = int32_t(srcStep / e);
  const int64_t dstGap = dstStep - rowBytes;
  if (!pBuffer) {
    plain(pSrc, pDst, &p, dstGap, H, W, srcStep / e);
  } else {
    const int64_t step = sizeof(T) == 4 ? srcStep : srcStep / e;
    buffered(pSrc, pDst, UndistortLayoutAt(pBuffer, W).start, &p, dstGap, H, W, step);
  }
  return rymOk;
}

}  // namespace
}  // namespace rym

#define RYM_UNDISTORT_RADIAL_EXPORT(E, T, L, C)                                                                  \
  extern "C" RYM_API RymResult rymiUndistortRadial_##E##_##L(const T* pSrc, int srcStep, T* pDst, int dstStep,  \
                                                             RymSize32 roiSize, float fx, float fy, float cx,    \
                                                             float cy, float k1, float k2, uint8_t* pBuffer) {   \
    return rym::UndistortRadial<T, C>(pSrc, srcStep, pDst, dstStep, roiSize, fx, fy, cx, cy, k1, k2, pBuffer,   \
                                      rym::UndistortRadialKernel_##E##_##L, rym::UndistortRadialKernelBuf_##E##_##L); \
  }
RYM_UNDISTORT_RADIAL_KERNELS(RYM_UNDISTORT_RADIAL_EXPORT)
#undef RYM_UNDISTORT_RADIAL_EXPORT
