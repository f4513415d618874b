// Pyramidal Lucas-Kanade tracking: the window copies, window derivatives and whole-image
// operations the trackers call, the spec's work-area layout and the engine. Internal: the
// kernels check nothing; the exported trackers (lk_entry.cc) have checked every argument.
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

// Row r of an image with a step in bytes.
template <typename T>
const T* RowOf(const T* base, int64_t step, int64_t r) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(base) + r * step);
}
template <typename T>
T* RowOf(T* base, int64_t step, int64_t r) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + r * step);
}

// ---- Window copies of the next image: only the part whose 2x2 source neighbourhoods lie
// inside the source is sampled; the part is reported as inclusive window coordinates
// (max = min - 1 where empty; a non-finite or out-of-range centre gives min 0, max -1).
RymResult FlowWindowCopy_32f_C1R(const float* pSrc, int32_t srcStep, RymSize32 srcRoi, float* pDst,
                                 int32_t dstStep, RymSize32 dstRoi, RymPoint32f centre, RymPoint32* pMin,
                                 RymPoint32* pMax);
RymResult FlowWindowCopy_16u32f_C1R(const uint16_t* pSrc, int32_t srcStep, RymSize32 srcRoi, float* pDst,
                                    int32_t dstStep, RymSize32 dstRoi, RymPoint32f centre, RymPoint32* pMin,
                                    RymPoint32* pMax);
RymResult FlowWindowCopy_8u16u_C1R_Sfs(const uint8_t* pSrc, int32_t srcStep, RymSize32 srcRoi, uint16_t* pDst,
                                       int32_t dstStep, RymSize32 dstRoi, RymPoint32f centre, RymPoint32* pMin,
                                       RymPoint32* pMax, int32_t scaleFactor);

// ---- Window derivatives: the 3x3 Scharr x and y differences divided by 32 of the
// (height - 2) x (width - 2) inner pixels; result (r, c) belongs to window pixel (r + 1, c + 1).
// The scratch planes each hold height x (width - 2) floats. Nothing is written below 3 x 3.
void ScharrWindow_16s_C1R(const int16_t* src, int64_t srcStep, int64_t height, int64_t width, int16_t* dx,
                          int64_t dxStep, int16_t* dy, int64_t dyStep, float* scratchDiff, float* scratchSmooth);
void ScharrWindow_32f_C1R(const float* src, int64_t srcStep, int64_t height, int64_t width, float* dx,
                          int64_t dxStep, float* dy, int64_t dyStep, float* scratchDiff, float* scratchSmooth);
// Bilinear resampling of a 16s image with four caller weights, each stored four times
// (s(y,x), s(y,x+1), s(y+1,x), s(y+1,x+1)); reads (height + 1) x (width + 1) values.
void BilinearWindow_16s_C1R(const int16_t* src, int16_t* dst, const float* weights, int64_t srcGap,
                            int64_t dstGap, int64_t height, int64_t width, int64_t srcStep, int64_t dstStep);

// ---- Sums of the window solve over an inclusive rectangle of inner window coordinates;
// windows with a row step of w2 elements.
struct LkRect {
  int32_t x0, x1, y0, y1;
};
// 8u: the exact integer totals xx, xy, yy (only when `matrix`), bx, by of the products of
// the gradients ix, iy and the differences I - J; the error sum of (I - J)^2.
void WindowSums_8u(const int16_t* I, const int16_t* J, const int16_t* ix, const int16_t* iy, int64_t w2,
                   const LkRect& r, bool matrix, int64_t sums[5]);
int64_t WindowErrorSum_8u(const int16_t* I, const int16_t* J, int64_t w2, const LkRect& r);
// Float: the same sums in double, each row's pixels left to right from 0.0 and the row sums
// added to the totals row by row from the top; f32 products of the gradients for the matrix,
// double products of gradient and f32 difference for bx, by. The gradients come transposed
// and widened by TransposeGradients_32f: gxT[x * ld + y] holds ix at inner pixel (x, y).
void TransposeGradients_32f(const float* ix, const float* iy, int64_t w2, const LkRect& r, double* gxT,
                            double* gyT, int64_t ld);
void WindowSums_32f(const float* I, const float* J, const double* gxT, const double* gyT, int64_t ld, int64_t w2,
                    const LkRect& r, bool matrix, double sums[5]);
double WindowErrorSum_32f(const float* I, const float* J, int64_t w2, const LkRect& r);

// ---- Whole-image operations of the gradient-image levels ----
RymResult Convert_16u32f_C1R(const uint16_t* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                             RymSize32 roiSize);
// streaming: non-temporal stores for the whole 64-byte blocks of the destination.
void ConvertRow_16u32f(const uint16_t* src, float* dst, int64_t length, int32_t streaming);
RymResult MulC_32f_C1R(const float* pSrc, int32_t srcStep, float value, float* pDst, int32_t dstStep,
                       RymSize32 roiSize);
RymResult MulC_16s_C1R_Sfs(const int16_t* pSrc, int32_t srcStep, int16_t value, int16_t* pDst, int32_t dstStep,
                           RymSize32 roiSize, int32_t scaleFactor);

// ---- The spec's work area ----
// Byte offsets from the work start (16-byte aligned), the same rule for GetSize and every
// tracking call. Planes only where a call has gradient-image levels.
struct LkLayout {
  int64_t windows;     // W0..W3, each winBytes
  int64_t winBytes;
  int64_t scratch0, scratch1;
  int64_t planes;      // the planes, each planeBytes (16u: converted image, x, y; else x, y)
  int64_t planeBytes;
  int64_t filterBuf;   // the Scharr filters' work buffer
  CheckedSize end;     // bytes from the work start
};
inline constexpr int64_t kLkHeaderBytes = int64_t(sizeof(RymOpticalFlowPyrLKSpec));
// planeW x planeH: plane size in elements (largest gradient-image level + 5), 0 for none.
LkLayout MakeLkLayout(int32_t elemType, int64_t winSize, int64_t planeW, int64_t planeH, int64_t filterBytes);
// The Scharr filters' buffer for a W x H region of the type (over the limit when refused).
CheckedSize LkFilterBytes(int32_t elemType, int64_t width, int64_t height);
// The spec size: the published formula, raised to what the work area can need.
CheckedSize LkSpecSize(int32_t elemType, int64_t winSize, RymSize32 roiSize);

// ---- The trackers ----
struct LkCall {
  const RymPyramidSpec* prev;
  const RymPyramidSpec* next;
  const RymPoint32f* prevPoints;
  RymPoint32f* nextPoints;
  int8_t* status;
  float* error;
  int32_t count, winSize, maxLevel, maxIterations;
  float threshold;
  RymOpticalFlowPyrLKSpec* spec;
};
RymResult TrackPyrLK_8u(const LkCall& call);
RymResult TrackPyrLK_16u(const LkCall& call);
RymResult TrackPyrLK_32f(const LkCall& call);

}  // namespace rym
