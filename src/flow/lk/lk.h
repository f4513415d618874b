// Pyramidal Lucas-Kanade tracking: the window copies and whole-image operations the trackers
// call, the spec's work-area layout and the engine (the dispatched window kernels are in
// lk_kernels.h). Internal: the exported trackers (lk_entry.cc) have checked every argument.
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
