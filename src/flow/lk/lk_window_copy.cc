// Next-image window copies of the trackers: the window is placed as the clipped copies
// place it, but only the part whose 2x2 source neighbourhoods lie inside the source is
// sampled (by a plain sub-pixel kernel); the rest of the window keeps its contents.
#include <cmath>
#include <cstdint>

#include "common/checks.h"
#include "common/machine.h"
#include "common/status.h"
#include "flow/lk/lk.h"
#include "flow/subpix/subpix.h"
#include "flow/subpix/subpix_kernels.h"

namespace rym {
namespace {

// Samples a window around a sub-pixel centre from the next image and reports which part of the
// window was written. Each public copy checks its arguments, places the window on both axes,
// stores the inclusive corners in pMin and pMax, and hands the clipped rectangle to a kernel. An
// empty intersection is a success: the corners are still stored, but no pixel is touched. The
// forms differ in element sizes, weight format and kernel, while the placement is common to them.
RymResult CheckWindowCopy(int srcBytes, int dstBytes, bool srcMultiple, const void* pSrc, int32_t srcStep,
                          RymSize32 srcRoi, const void* pDst, int32_t dstStep, RymSize32 dstRoi,
                          const RymPoint32* pMin, const RymPoint32* pMax) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(!pMin || !pMax, rymErrNullPointer);
  RYM_RETURN_IF(srcRoi.height < 1 || srcRoi.width < 1, rymErrBadSize);
  RYM_RETURN_IF(dstRoi.height < 1 || dstRoi.width < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(srcStep) < int64_t(srcRoi.width) * srcBytes, rymErrBadStep);
  RYM_RETURN_IF(int64_t(dstStep) < int64_t(dstRoi.width) * dstBytes, rymErrBadStep);
  RYM_RETURN_IF(srcMultiple && srcStep % srcBytes != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(dstBytes > 1 && dstStep % dstBytes != 0, rymErrStepNotMultiple);
  return rymOk;
}

// One direction: fraction f, first and last sampled window index (hi = lo - 1 when empty)
// and the source index of the first sampled pixel.
struct WinAxis {
  float f;
  int64_t lo, hi, s0;
};

// With win 5, srcLen 10 and centre 1.25, x0 is -0.75 and sum is 4.25, so i0 = 4 - 5 = -1 and f =
// 0.25. Window indices 1 to 4 are sampled, starting at source index 0. With centre 8.5, i0 is 6
// and hi is 10 - 2 - 6 = 2, because the last sample also reads source index 9.
WinAxis PlaceWindowAxis(float centre, int64_t win, int64_t srcLen) {
  const float x0 = FusedMulAdd(-0.5f, float(win - 1), centre);
  const float sum = float(win) + x0;
  WinAxis a{0.0f, 0, -1, srcLen - 1};
  // A sum without an int32 truncation (NaN, infinite, beyond 2^31) has no placement.
  if (!(sum > -2147483648.0f && sum < 2147483648.0f)) return a;
  // Adding win before truncating makes the truncation act as a floor for every window that can
  // touch the source. A negative sum means the window lies wholly before the source, where lo
  // becomes win and the axis is empty.
  const int64_t i0 = int64_t(CvtTruncToI32(sum)) - win;
  a.f = x0 - float(i0);
  a.lo = -i0 > 0 ? (-i0 < win ? -i0 : win) : 0;
  a.hi = i0 + win - 1 > srcLen - 2 ? srcLen - 2 - i0 : win - 1;
  a.s0 = i0 > 0 ? i0 : 0;
  // Past the far end hi would drop far below -1 and s0 would leave the source, so both are reset
  // to the standard empty form.
  if (a.s0 >= srcLen) {
    a.lo = 0;
    a.hi = -1;
    a.s0 = srcLen - 1;
  }
  return a;
}

struct WindowPart {
  WinAxis x, y;
  // Both ends are inclusive, so an empty axis with hi = lo - 1 gives 0.
  int64_t W() const { return x.hi - x.lo + 1; }
  int64_t H() const { return y.hi - y.lo + 1; }
  bool Empty() const { return W() < 1 || H() < 1; }
};

// The corners are written before the caller tests Empty(), so they are valid for an empty window
// too.
WindowPart PlaceWindow(RymSize32 srcRoi, RymSize32 dstRoi, RymPoint32f c, RymPoint32* pMin, RymPoint32* pMax) {
  const WindowPart p{PlaceWindowAxis(c.x, dstRoi.width, srcRoi.width),
                     PlaceWindowAxis(c.y, dstRoi.height, srcRoi.height)};
  *pMin = RymPoint32{int32_t(p.x.lo), int32_t(p.y.lo)};
  *pMax = RymPoint32{int32_t(p.x.hi), int32_t(p.y.hi)};
  return p;
}

// The step is in bytes and x in elements, hence the detour through a byte pointer.
template <typename T>
const T* At(const T* base, int64_t step, int64_t x, int64_t y) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(base) + y * step) + x;
}
template <typename T>
T* At(T* base, int64_t step, int64_t x, int64_t y) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + y * step) + x;
}

}  // namespace

RymResult FlowWindowCopy_32f_C1R(const float* pSrc, int32_t srcStep, RymSize32 srcRoi, float* pDst,
                                 int32_t dstStep, RymSize32 dstRoi, RymPoint32f centre, RymPoint32* pMin,
                                 RymPoint32* pMax) {
  RYM_RETURN_IF_ERROR(CheckWindowCopy(4, 4, true, pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, pMin, pMax));
  const WindowPart p = PlaceWindow(srcRoi, dstRoi, centre, pMin, pMax);
  if (p.Empty()) return rymOk;
  // A whole-number position gives a fraction of 0, and rounding in sum can leave it slightly
  // negative; both are raised to 1e-6 before the weights are formed.
  const float fy = p.y.f < 1e-6f ? 1e-6f : p.y.f;
  RymSubpixWeights32f b;
  FillSubpixWeights32f(p.x.f, fy, true, &b);
  const int64_t w = p.W(), h = p.H();
  // Source and destination start at matching pixels: s0 is the source index of window index lo, so
  // every sample lands at its own place in the window.
  const float* s = At(pSrc, srcStep, p.x.s0, p.y.s0);
  float* d = At(pDst, dstStep, p.x.lo, p.y.lo);
  // The gaps are the bytes from the end of the w sampled elements to the next row, so they depend
  // on the clipped width and not on dstRoi.
  if (w <= 64 && h <= 64)
    CopySubpixKernelSmall_32f_C1R(s, d, &b, srcStep - 4 * w, dstStep - 4 * w, h, w, srcStep, dstStep);
  else
    CopySubpixKernel_32f_C1R(s, d, &b, srcStep - 4 * w, dstStep - 4 * w, h, w, srcStep);
  return rymOk;
}

RymResult FlowWindowCopy_16u32f_C1R(const uint16_t* pSrc, int32_t srcStep, RymSize32 srcRoi, float* pDst,
                                    int32_t dstStep, RymSize32 dstRoi, RymPoint32f centre, RymPoint32* pMin,
                                    RymPoint32* pMax) {
  RYM_RETURN_IF_ERROR(CheckWindowCopy(2, 4, true, pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, pMin, pMax));
  const WindowPart p = PlaceWindow(srcRoi, dstRoi, centre, pMin, pMax);
  if (p.Empty()) return rymOk;
  // The lower limit is 1e-9 here, against 1e-6 in the 32f form, so the two forms can weight a
  // whole-number row position differently.
  const float fy = p.y.f < 1e-9f ? 1e-9f : p.y.f;
  RymSubpixWeights32f b;
  FillSubpixWeights32f(p.x.f, fy, true, &b);
  const int64_t w = p.W(), h = p.H();
  CopySubpixKernel_16u32f_C1R(At(pSrc, srcStep, p.x.s0, p.y.s0), At(pDst, dstStep, p.x.lo, p.y.lo), &b,
                              srcStep - 2 * w, dstStep - 4 * w, h, w, srcStep, dstStep);
  return rymOk;
}

RymResult FlowWindowCopy_8u16u_C1R_Sfs(const uint8_t* pSrc, int32_t srcStep, RymSize32 srcRoi, uint16_t* pDst,
                                       int32_t dstStep, RymSize32 dstRoi, RymPoint32f centre, RymPoint32* pMin,
                                       RymPoint32* pMax, int32_t scaleFactor) {
  RYM_RETURN_IF_ERROR(CheckWindowCopy(1, 2, false, pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, pMin, pMax));
  const WindowPart p = PlaceWindow(srcRoi, dstRoi, centre, pMin, pMax);
  if (p.Empty()) return rymOk;
  RymSubpixWeightsQ14 b;
  // The weights carry 14 fractional bits, so scaleFactor 0 means a shift of 14 and scaleFactor 2 a
  // shift of 16. The sum is formed in 64 bits and cannot overflow for any int32 factor.
  FillSubpixWeightsQ14(MakeQ14Weights(Q14Share(p.x.f), Q14Share(p.y.f)), 14 + int64_t(scaleFactor), &b);
  const int64_t w = p.W(), h = p.H();
  CopySubpixKernel_8u16u_C1R_Sfs(At(pSrc, srcStep, p.x.s0, p.y.s0), At(pDst, dstStep, p.x.lo, p.y.lo), &b,
                                 srcStep - w, dstStep - 2 * w, h, w, srcStep);
  return rymOk;
}

}  // namespace rym
