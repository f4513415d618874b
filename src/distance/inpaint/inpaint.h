// Inpainting: the layout of the spec block (one procedure for GetSize and the Inits), the
// header tag, the plane kernels and the fill.
//
// Block: the RymInpaintSpec header (144 bytes), the square dilation spec at byte 144, the
// cross spec align16(sA) bytes after it, then from the first 64-byte boundary at or after
// align64(144 + align16(sA) + align16(sB)): neighbours, order keys, bandMask, workMask,
// distances, gradients, distanceGradients, each a multiple of 64 bytes.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

constexpr int64_t kInpaintHeaderBytes = 144;
constexpr int64_t kInpaintEmptySpecBytes = 192;
constexpr int64_t kInpaintIndexBits = 28;  // band index field of an order key
constexpr uint64_t kInpaintIndexMask = (uint64_t(1) << kInpaintIndexBits) - 1;
static_assert(sizeof(RymInpaintSpec) == kInpaintHeaderBytes);
static_assert(sizeof(RymInpaintNeighbour) == 28);

struct InpaintLayout {
  int32_t R = 0;
  RymRect32 band{0, 0, 0, 0};
  int32_t channels = 1, method = 0, keys = 0;
  int64_t maskPlaneStep = 0, distancePlaneStep = 0, gradientPlaneStep = 0, distanceGradientPlaneStep = 0;
  int32_t squareSpecBytes = 0, squareBufferBytes = 0, crossSpecBytes = 0, crossBufferBytes = 0;
  int64_t squareCells = 0;     // (2R + 1)^2
  int64_t crossOffset = 0;     // of the cross spec, from the block
  int64_t partsOffset = 0;     // align64(144 + align16(sA) + align16(sB))
  int64_t neighbourBytes = 0;  // align64(28 (2R + 1)^2)
  int64_t keyBytes = 0;        // align64(8 N)
  int64_t specBytes = kInpaintEmptySpecBytes, bufferBytes = 0;
};

// The band, steps and sizes of a mask with N > 0 pixels in `rect`, in 64 bits; refuses
// (rymErrSizeOverLimit) what the block, its offsets, its keys or the dilation cannot hold.
RymResult PlanInpaint(RymSize32 roi, int32_t N, RymRect32 rect, float radius, int32_t method, int32_t channels,
                      InpaintLayout* out);

struct InpaintParts {
  RymMorphBorderSpec* squareSpec;
  RymMorphBorderSpec* crossSpec;
  RymInpaintNeighbour* neighbours;
  RymInpaintOrderKey* keys;
  uint8_t* bandMask;
  uint8_t* workMask;
  float* distances;
  int16_t* gradients;
  int16_t* distanceGradients;
};
InpaintParts InpaintPartsAt(uint8_t* block, const InpaintLayout& l);

// The header word that marks a block built at this address.
uint32_t InpaintTag(const void* block);

// The neighbour walk of the table and of every call: (dx, dy) over the square, the centre
// left out, dx^2 + dy^2 (as f32) not beyond radius x radius (an f32 product).
template <typename Fn>
inline void ForEachInpaintOffset(int32_t R, float radius, Fn&& fn) {
  const float r2 = radius * radius;
  for (int32_t dy = -R; dy <= R; ++dy)
    for (int32_t dx = -R; dx <= R; ++dx) {
      if (dx == 0 && dy == 0) continue;
      if (float(dx * dx + dy * dy) > r2) continue;
      fn(dx, dy);
    }
}

void InpaintMaskBounds_8u_C1R(const uint8_t* pMask, int32_t step, RymSize32 size, int32_t* pCount, RymRect32* pRect);
int32_t InpaintCollectKeys_32f_C1R(const float* pDist, int32_t step, RymSize32 bandSize, RymInpaintOrderKey* pKeys,
                                   int32_t maxCount);

// ---- Plane kernels: scalar row walks over the selected pixels; they check nothing ----

#define RYM_INPAINT_IMAGE_KERNELS(X)                                   \
  X(InpaintGradient_8u16s, Ring, false)                                \
  X(InpaintAbsGradient_8u16s, Ring, true)                              \
  X(InpaintGradientNearMask_8u16s, NearMask, false)                    \
  X(InpaintAbsGradientNearMask_8u16s, NearMask, true)                  \
  X(InpaintUpdateGradient_8u16s, Update, false)                        \
  X(InpaintUpdateAbsGradient_8u16s, Update, true)

#define RYM_INPAINT_ARGS_Ring                                                                                  \
  const uint8_t *pImage, int32_t imageStep, int16_t *pGrad, int32_t gradStep, const uint8_t *pRing,            \
      int32_t ringStep, RymSize32 bandSize
#define RYM_INPAINT_ARGS_NearMask                                                                              \
  const uint8_t *pImage, int32_t imageStep, int16_t *pGrad, int32_t gradStep, const uint8_t *pRing,            \
      int32_t ringStep, const uint8_t *pMask, int32_t maskStep, RymSize32 bandSize
#define RYM_INPAINT_ARGS_Update                                                                                \
  const uint8_t *pImage, int32_t imageStep, int16_t *pGrad, int32_t gradStep, uint8_t *pFlags, int32_t flagStep, \
      RymSize32 bandSize, int32_t y, int32_t x

#define RYM_INPAINT_DECLARE_KERNEL(name, role, abs) \
  void name##_C1R(RYM_INPAINT_ARGS_##role);         \
  void name##_C3R(RYM_INPAINT_ARGS_##role);
RYM_INPAINT_IMAGE_KERNELS(RYM_INPAINT_DECLARE_KERNEL)
#undef RYM_INPAINT_DECLARE_KERNEL

void InpaintDistanceGradient_32f16s_C1R(const float* pDist, int32_t distStep, int16_t* pGrad, int32_t gradStep,
                                        const uint8_t* pMask, int32_t maskStep, RymSize32 bandSize,
                                        int32_t scaleFactor);

// ---- The fill ----

// One checked call: band origins of source and destination, steps in bytes.
struct InpaintCall {
  const uint8_t* srcBand;
  int64_t srcStep;
  uint8_t* dstBand;
  int64_t dstStep;
  uint8_t* buffer;
};
template <int C>
RymResult RunInpaint(const InpaintCall& call, const RymInpaintSpec& spec);

}  // namespace rym
