// The layer-down spec: a 64-byte RymPyramidLayerDownSpec header at the caller's first byte,
// then, each behind it at 32-byte boundaries, the kernel copy, the work area and (large
// regions only) the table-block list, the level-size table and the RymPyramidLayerDownTables
// block with its row-pointer arrays, ring rows, edge strips and pre-broadcast taps.
//
// One layout rule (LayerDownLayoutAt) places every area for GetSize, Init and the layer-down
// operation alike; one need rule (LayerDownWorkNeed) states what a call on a source writes
// into the work area, and the work room is raised to cover it for every source no larger than
// the spec's region, so the reported sizes of ordinary regions stay as published.
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "pyramid/down/layer_down_plan.h"
#include "rymcv.h"

// The filter stage's tables. Named as the filter kernels know it; internal to the library.
struct RymPyramidLayerDownTables {
  void** srcRows;          // k row pointers, scratch of the filter stage
  void** leftRows;         // k left edge-strip rows
  void** rightRows;        // k right edge-strip rows
  void** ringRows;         // k ring rows of one row-filtered image row each
  void* halfTaps;          // a + 1 vectors of 16 bytes: entry a + j in every lane
  void* halfTapsF32;       // 8u, 16u: the same taps as 4 f32 lanes; 32f: null
  void* wideTaps;          // 32f: k vectors of 8 f32 lanes holding entry j; else not written
  void* blocks;            // the table-block list (slot 0 holds this block)
  int32_t rowOffset;       // 0
  int32_t fastPath;        // 1 when the rate is within (1.99998, 2.00002), else 0
};

namespace rym {

static_assert(sizeof(RymPyramidLayerDownSpec) == 64);
static_assert(sizeof(RymPyramidLayerDownTables) == 72);

// One of the six spec variants.
struct LayerDownForm {
  int32_t elemType;    // the RymElemType code stored in the header
  int32_t channels;    // 1 or 3
  int32_t srcBytes;    // bytes of a source element
  int32_t tapBytes;    // 2 (int16 taps) or 4 (f32 taps)
  int32_t tableSlots;  // 8-byte slots of the table-block list
};
constexpr LayerDownForm kLayerDown8uC1{rymElem8u, 1, 1, 2, 1};
constexpr LayerDownForm kLayerDown8uC3{rymElem8u, 3, 1, 2, 1};
constexpr LayerDownForm kLayerDown16uC1{rymElem16u, 1, 2, 2, 5};
constexpr LayerDownForm kLayerDown16uC3{rymElem16u, 3, 2, 2, 5};
constexpr LayerDownForm kLayerDown32fC1{rymElem32f, 1, 4, 4, 5};
constexpr LayerDownForm kLayerDown32fC3{rymElem32f, 3, 4, 4, 5};

// Bytes a layer-down call on a W x H source writes into the work area from its start: the
// work image and the resampling scratch after it, and for a source not larger than the kernel
// in some side the small-image filter's padded copy.
CheckedSize LayerDownWorkNeed(const LayerDownForm& f, int64_t W, int64_t H, int64_t k);

// The work room counted from spec + 96 + k * tap bytes: the stated room, raised where some
// source no larger than the region needs more (the work start's alignment takes up to 31
// bytes of it).
CheckedSize LayerDownWorkRoom(const LayerDownForm& f, RymSize32 roi, int64_t k);

// Spec bytes GetSize reports; n is the number of down steps to 1x1 (unused when small).
CheckedSize LayerDownSpecBytes(const LayerDownForm& f, RymSize32 roi, int64_t k, int64_t n);

// Where every area of a spec at `spec` lies (addresses). Only meaningful for sizes that
// LayerDownSpecBytes accepted.
struct LayerDownLayout {
  uintptr_t kernel;
  uintptr_t channelTag;  // one byte in the slack after the kernel copy
  uintptr_t work;
  uintptr_t tables;      // large: the tables header; small: the unwritten block address
  // Large regions only:
  uintptr_t blockList;
  uintptr_t levelSizes;
  uintptr_t srcRows, leftRows, rightRows, ringRows;
  uintptr_t ring, leftStrips, rightStrips;
  int64_t ringPitch, stripPitch;
  uintptr_t halfTaps;
  uintptr_t secondTaps;  // halfTapsF32 (8u, 16u) or wideTaps (32f)
  uintptr_t end;         // one past the last byte the areas use
};
LayerDownLayout LayerDownLayoutAt(const LayerDownForm& f, const void* spec, RymSize32 roi,
                                  int64_t k, int64_t n);

// The six variants: X(type suffix, layout, form, tap type).
#define RYM_LAYER_DOWN_SPEC_FORMS(X)         \
  X(8u, C1R, rym::kLayerDown8uC1, int16_t)   \
  X(8u, C3R, rym::kLayerDown8uC3, int16_t)   \
  X(16u, C1R, rym::kLayerDown16uC1, int16_t) \
  X(16u, C3R, rym::kLayerDown16uC3, int16_t) \
  X(32f, C1R, rym::kLayerDown32fC1, float)   \
  X(32f, C3R, rym::kLayerDown32fC3, float)

// The builder behind GetSize (init 0: sizes only) and Init (init 1: the spec).
RymResult LayerDownSpecBuild(RymPyramidLayerDownSpec** ppSpec, RymSize32 roi, float rate,
                             const LayerDownForm& f, const void* pTaps, int kernelSize, int mode,
                             int* pSpecSize, int* pBufSize, uint8_t* pSpecMem, uint8_t* pBuffer,
                             int init);

// The builder of each variant (LayerDownSpecBuild_16u_C1R and kin).
#define RYM_LAYER_DOWN_BUILDER_DECL(T, L, FORM, TAP)                                              \
  RymResult LayerDownSpecBuild_##T##_##L(RymPyramidLayerDownSpec** ppSpec, RymSize32 roi,       \
                                         float rate, const TAP* pTaps, int kernelSize, int mode, \
                                         int* pSpecSize, int* pBufSize, uint8_t* pSpecMem,      \
                                         uint8_t* pBuffer, int init);
RYM_LAYER_DOWN_SPEC_FORMS(RYM_LAYER_DOWN_BUILDER_DECL)
#undef RYM_LAYER_DOWN_BUILDER_DECL

}  // namespace rym
