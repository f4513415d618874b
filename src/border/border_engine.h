// Engines of the border extension: the row loops of the three rules, out of place and in
// place, one template per rule over element type and channel count. They check nothing:
// the entry points have validated pointers, steps and geometry.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// pValue: C elements, channel 0 first.
template <typename T, int C>
RymResult ConstBorderEngine(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst, int32_t dstStep,
                            RymSize32 dstSize, int32_t top, int32_t left, const T* pValue);

template <typename T, int C>
RymResult ReplicateBorderEngine(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst, int32_t dstStep,
                                RymSize32 dstSize, int32_t top, int32_t left);
// pSrcDst is source pixel (0, 0), at destination pixel (top, left).
template <typename T, int C>
RymResult ReplicateBorderInPlaceEngine(T* pSrcDst, int32_t step, RymSize32 srcSize, RymSize32 dstSize,
                                       int32_t top, int32_t left);

template <typename T, int C>
RymResult MirrorBorderEngine(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst, int32_t dstStep,
                             RymSize32 dstSize, int32_t top, int32_t left);
template <typename T, int C>
RymResult MirrorBorderInPlaceEngine(T* pSrcDst, int32_t step, RymSize32 srcSize, RymSize32 dstSize,
                                    int32_t top, int32_t left);

}  // namespace rym
