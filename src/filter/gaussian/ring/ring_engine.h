// The ring engine: start-ups, row passes with horizontal borders, border rows below the image
// and the driver that runs the ring for one filter call. The engine checks nothing; the
// entry points have checked every argument.
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

// One float row of the image padded to 64 bytes, and the work buffer the query reports.
CheckedSize GaussRingStride(int64_t width, int32_t numChannels);
CheckedSize GaussRingBufferBytes(int64_t width, int32_t numChannels, int32_t k);

// Everything the driver needs for one call, fixed by the entry point.
template <typename T>
struct GaussRingCall {
  const T* src;
  int64_t srcStep;
  T* dst;
  int64_t dstStep;
  RymSize64 roi;
  int32_t border;  // every 0xF? code already made 0xF0
  const T* borderValue;
  const float* kernel;
  int32_t k;
  uint8_t* buffer;
  int32_t streamFlag;
};

template <typename T, int C>
void GaussRingRun(const GaussRingCall<T>& call);

// The engine routines under their own names; one template serves each role.
#define RYM_GAUSS_RING_ENGINE_FORMS(X) \
  X(8u, uint8_t, 1) X(8u, uint8_t, 3) X(16u, uint16_t, 1) X(16u, uint16_t, 3) \
  X(16s, int16_t, 1) X(16s, int16_t, 3) X(32f, float, 1) X(32f, float, 3)

#define RYM_GAUSS_RING_DECLARE_ENGINE(tn, T, C)                                                  \
  void GaussRingStartup_##tn##_C##C##R(const T* pSrc, int64_t srcStep, float* pRing,            \
                                        int64_t ringStride, RymSize64 roiSize, int32_t sizeIdx,  \
                                        int32_t border, const T* pBorderValue,                   \
                                        const float* pKernel, int32_t k, void* pScratch);        \
  void GaussRingRowPass_##tn##_C##C##R(const T* pSrc, int64_t srcStep, int64_t srcRow,          \
                                        float* pRingRow, RymSize64 roiSize, int32_t sizeIdx,     \
                                        int32_t border, const T* pBorderValue,                   \
                                        const float* pKernel, int32_t k, void* pScratch);        \
  void GaussRingBorderRow_##tn##_C##C##R(const T* pSrc, int64_t srcStep, int64_t srcRow,        \
                                          float* pRingRow, RymSize64 roiSize, int32_t sizeIdx,   \
                                          int32_t border, const T* pBorderValue,                 \
                                          const float* pKernel, int32_t k, void* pScratch);
RYM_GAUSS_RING_ENGINE_FORMS(RYM_GAUSS_RING_DECLARE_ENGINE)
#undef RYM_GAUSS_RING_DECLARE_ENGINE

// The source row that stands for row x of an image of n rows (or pixel x of a row of n
// pixels) under the mirror rule, the edge not repeated; a reflection that passes a side in
// memory stops there and reads the memory beyond it.
int64_t GaussRingMirror(int64_t x, int64_t n, bool lowInMemory, bool highInMemory);

}  // namespace rym
