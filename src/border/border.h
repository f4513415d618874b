// Image border extension: copies of a source region into a larger destination whose other
// pixels are made up by the constant, replicate or mirror rule; in-place forms for the last
// two; the multi-channel region fills the constant rule uses for its border rows.
//
// Every entry point takes (source, source step, source size, destination, destination step,
// destination size, top, left) and, for the constant rule, the value (by value for one
// channel, a pointer to one value per channel otherwise). The source lands at row top,
// column left; right = dstW - left - srcW and bottom = dstH - top - srcH. Steps are in bytes
// and need no alignment. Replicate and mirror entry points given pSrc == pDst run their
// in-place form, for which that address is source pixel (0, 0) already inside the
// destination at (top, left) and the destination step is the only step used.
//
// Checks, in order, nothing written on failure: (replicate, mirror) pSrc == pDst selects the
// in-place form; a null pointer gives rymErrNullPointer; a step below 1 rymErrBadStep; a size
// below 1, a negative top or left, or a source that does not fit at (left, top)
// rymErrBadSize; (constant, three and four channels) a null value pointer rymErrNullPointer.
// Row offsets and sizes are formed in 64 bits.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// The entry-point grid: element name, element type, channel count.
#define RYM_BORDER_FORMS(X)     \
  X(8u, uint8_t, 1)             \
  X(8u, uint8_t, 3)             \
  X(8u, uint8_t, 4)             \
  X(16u, uint16_t, 1)           \
  X(16u, uint16_t, 3)           \
  X(16u, uint16_t, 4)           \
  X(32f, float, 1)              \
  X(32f, float, 3)              \
  X(32f, float, 4)

// ---- Entry points (checked) ----
#define RYM_BORDER_DECLARE_ENTRY(E, T, C)                                                          \
  RymResult CopyConstBorder_##E##_C##C##R(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst, \
                                          int32_t dstStep, RymSize32 dstSize, int32_t top,         \
                                          int32_t left, RYM_BORDER_VALUE_ARG_##C(T));               \
  RymResult CopyReplicateBorder_##E##_C##C##R(const T* pSrc, int32_t srcStep, RymSize32 srcSize,    \
                                              T* pDst, int32_t dstStep, RymSize32 dstSize,          \
                                              int32_t top, int32_t left);                           \
  RymResult CopyReplicateBorder_##E##_C##C##IR(T* pSrcDst, int32_t step, RymSize32 srcSize,         \
                                               RymSize32 dstSize, int32_t top, int32_t left);       \
  RymResult CopyMirrorBorder_##E##_C##C##R(const T* pSrc, int32_t srcStep, RymSize32 srcSize,       \
                                           T* pDst, int32_t dstStep, RymSize32 dstSize,             \
                                           int32_t top, int32_t left);                              \
  RymResult CopyMirrorBorder_##E##_C##C##IR(T* pSrcDst, int32_t step, RymSize32 srcSize,            \
                                            RymSize32 dstSize, int32_t top, int32_t left);

#define RYM_BORDER_VALUE_ARG_1(T) T value
#define RYM_BORDER_VALUE_ARG_3(T) const T* pValue
#define RYM_BORDER_VALUE_ARG_4(T) const T* pValue

RYM_BORDER_FORMS(RYM_BORDER_DECLARE_ENTRY)

// ---- Mirror kernels (unchecked; they rely on the entry point's checks) ----
#define RYM_BORDER_DECLARE_MIRROR_KERNELS(E, T, C)                                                  \
  RymResult MirrorBorderKernel_##E##_C##C##R(const T* pSrc, int32_t srcStep, RymSize32 srcSize,     \
                                             T* pDst, int32_t dstStep, RymSize32 dstSize,           \
                                             int32_t top, int32_t left);                            \
  RymResult MirrorBorderKernel_##E##_C##C##IR(T* pSrcDst, int32_t step, RymSize32 srcSize,          \
                                              RymSize32 dstSize, int32_t top, int32_t left);

RYM_BORDER_FORMS(RYM_BORDER_DECLARE_MIRROR_KERNELS)

// ---- Multi-channel region fills (unchecked) ----
// Every pixel of the width x height region at pDst receives the value, channel 0 first;
// nothing else is written. Regions of more than 6 MiB that are at least the size of the
// largest cache (or too large to count in 31 bits) are written with non-temporal stores.
void Set_16u_C4R(const uint16_t* pValue, uint16_t* pDst, int32_t dstStep, RymSize32 roiSize);
void Set_16u_C3R(const uint16_t* pValue, uint16_t* pDst, int32_t dstStep, RymSize32 roiSize);
void Set_32f_C3R(const uint32_t* pValue, uint32_t* pDst, int32_t dstStep, RymSize32 roiSize);

// How a region fill writes; exposed so the choice can be checked apart from the bytes.
enum class RegionFillPath {
  kOrdinary,   // unaligned region: ordinary stores, no cache query
  kPlain,      // aligned head, body and tail with ordinary stores
  kStreaming,  // non-temporal body, then a store fence
};
// The path the fill of unitBytes-sized units (8: four 16-bit channels; 2 or 4: the element
// of a three-channel fill) takes for a region; asks the cache size only where the rule needs
// it. unitsPerRow is width (four channels) or 3 x width (three channels).
RegionFillPath ChooseRegionFillPath(const void* pDst, int32_t dstStep, int64_t unitsPerRow, int32_t height,
                                    int unitBytes, int elemBytes);

}  // namespace rym
