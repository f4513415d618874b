// The layer-down operation for 8u, 16u and 32f images: its filter stage (the kernels for sources
// larger than the kernel, and the small-image filter), its resampling stage and the shared
// row frame. The filter-stage kernels are named for kernel size, type and channels
// (LayerDownFilterK3_8u_C1R ... LayerDownFilterKN_32f_C3R) and share one signature.
//
// Rooms: this folder holds the exports (layer_down_entry.cc), the plan (layer_down_plan.h)
// and the spec; filter/ the filter stage (the 8u/16u engine filter_int_*, the 32f forms
// filter32f*, the fused 8u rate-2 five-tap pass fused_k5_rate2_8u*, the small-image filter,
// the row frame); resample/ the resampling stage. Each room's README names its files.
#pragma once

#include <cstdint>

#include "pyramid/down/layer_down_spec.h"
#include "rymcv.h"

namespace rym {

// Filter-stage kernels: source (step in elements), work image, tables, work row length in
// elements, source region (both sides larger than k), k, shift, edge flags (3), table set (0).
#define RYM_LAYER_DOWN_KERNEL_DECL(NAME, SRC, WORK) \
  void NAME(const SRC* pSrc, int srcStep, WORK* pWork, const RymPyramidLayerDownTables* pTables, \
            int workWidth, RymSize32 roi, int kernelSize, int shift, int edgeFlags, int tableSet);
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK3_8u_C1R, uint8_t, int16_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK5_8u_C1R, uint8_t, int16_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterKN_8u_C1R, uint8_t, int16_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK3_8u_C3R, uint8_t, int16_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK5_8u_C3R, uint8_t, int16_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterKN_8u_C3R, uint8_t, int16_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK3_16u_C1R, uint16_t, int32_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK5_16u_C1R, uint16_t, int32_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterKN_16u_C1R, uint16_t, int32_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK3_16u_C3R, uint16_t, int32_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK5_16u_C3R, uint16_t, int32_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterKN_16u_C3R, uint16_t, int32_t)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK3_32f_C1R, float, float)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK5_32f_C1R, float, float)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterKN_32f_C1R, float, float)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK3_32f_C3R, float, float)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterK5_32f_C3R, float, float)
RYM_LAYER_DOWN_KERNEL_DECL(LayerDownFilterKN_32f_C3R, float, float)
#undef RYM_LAYER_DOWN_KERNEL_DECL

// 8u, one channel, five taps, rate 2: filter and 2:1 decimation in one pass, straight into
// the ceil(W/2) x ceil(H/2) destination bytes (shift 18), with its own rounding offset
// 2^(shift-1) + 2^(shift-2) and pair-word sums in the whole groups of eight columns.
void LayerDownFilterK5Rate2_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,
                                   const RymPyramidLayerDownTables* pTables, int dstStep, RymSize32 roi,
                                   int kernelSize, int shift, int edgeFlags, int tableSet);

// The filter stage fused with a 2:1 decimation into a destination of ceil(W/2) x ceil(H/2):
// only the even work rows and columns are formed (three channels as channel planes), and
// each goes straight to its destination pixel through the type's output conversion. The same
// pixels as the kernel of the spec's size followed by the decimation, with a fraction of the
// traffic; the work area holds scratch only. exactSums (8u, 16u; the plan's): every sum is an
// exact integer, so the column pass runs in integer lanes.
template <typename T, int C>
void LayerDownFilterDecimate(const T* pSrc, int srcStep, const RymPyramidLayerDownTables* pTables,
                             void* work, RymSize32 roi, int kernelSize, T* pDst, int dstStep, bool exactSums);

// The filter stage a work row at a time, for one channel: `need` says whether work row y is
// read by the resampling (else its column pass is skipped), `take` receives each row formed
// (null for one skipped), in row order. The rows are those the kernel of the spec's size
// writes into the work image; rowBuf holds one of them.
template <typename V>
struct WorkRowSink {
  void* ctx;
  bool (*need)(void* ctx, int64_t y);
  void (*take)(void* ctx, int64_t y, const V* row);
};
void LayerDownFilterRows(const uint8_t* pSrc, int srcStep, const RymPyramidLayerDownTables* pTables, RymSize32 roi,
                         int kernelSize, int16_t* rowBuf, const WorkRowSink<int16_t>& sink);
void LayerDownFilterRows(const uint16_t* pSrc, int srcStep, const RymPyramidLayerDownTables* pTables, RymSize32 roi,
                         int kernelSize, int32_t* rowBuf, const WorkRowSink<int32_t>& sink);
void LayerDownFilterRows(const float* pSrc, int srcStep, const RymPyramidLayerDownTables* pTables, RymSize32 roi,
                         int kernelSize, float* rowBuf, const WorkRowSink<float>& sink);

// One channel at a rate off the 2:1 window: the filter stage a row at a time, each needed
// work row resampled along the row as it is formed and the destination rows formed from the
// last two, into the spec's work area (rows of at most W elements, no work image).
template <typename T>
void LayerDownFilterResampleC1(const T* pSrc, int srcStep, const RymPyramidLayerDownTables* pTables, void* work,
                               RymSize32 src, int kernelSize, T* pDst, int dstStep, RymSize32 dst, float rate);

// The small-image filter: a source not larger than the kernel in some side, through a
// mirror-padded copy placed W H C 32-bit elements into the work area (8u: bytes right after
// the int16 work image of H rows of workWidth).
template <typename T, int C>
void LayerDownFilterSmall(const T* pSrc, int srcStep, RymSize32 roi, const void* kernel, int k,
                          void* work, int workWidth, int shift, int a);

// The resampling stage: from the work image (row length L) into the destination; decimates
// 2:1 only when `decimate` (the rate is in the window and the destination is half the source
// rounded up), else interpolates bilinearly. The scratch holds C max(dstW, dstH) elements.
template <typename T, int C>
void LayerDownResample(void* work, int L, RymSize32 src, T* pDst, int dstStep, RymSize32 dst,
                       float rate, bool decimate, void* scratch);

}  // namespace rym
