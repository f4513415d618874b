// The layer-up spec and operation. The spec is a 64-byte header (the layer-down header's
// layout) at the caller's first byte, the normalised symmetric taps at the block start
// rounded up to 32 plus 64, a two-byte tag (channels, marker) right after the taps, and the
// work area from the next 32-byte boundary to the end of the block.
//
// A call's work area holds, each at its next 32-byte boundary: the bordered source, the
// weight table, the row accumulator (8u, 16u: one destination row of sums) and the
// intermediate image's area, which the engine uses as a ring of intermediate rows followed,
// where room is left, by f32 copies of source rows and the gather plan. One need rule
// (LayerUpWorkNeed) serves GetSize, which reports enough for every destination of the
// region's up range, and the operation, which refuses a call its block cannot hold.
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

struct LayerUpForm {
  int32_t elemType;  // RymElemType code stored in the header
  int32_t channels;  // 1 or 3
  int32_t srcBytes;  // bytes of an element
  int32_t tapBytes;  // 2 (int16 taps) or 4 (f32 taps)
};
constexpr LayerUpForm kLayerUp8uC1{rymElem8u, 1, 1, 2};
constexpr LayerUpForm kLayerUp8uC3{rymElem8u, 3, 1, 2};
constexpr LayerUpForm kLayerUp16uC1{rymElem16u, 1, 2, 2};
constexpr LayerUpForm kLayerUp16uC3{rymElem16u, 3, 2, 2};
constexpr LayerUpForm kLayerUp32fC1{rymElem32f, 1, 4, 4};
constexpr LayerUpForm kLayerUp32fC3{rymElem32f, 3, 4, 4};

constexpr uint8_t kLayerUpTagMarker = 0x55;

// Offsets of the work-area regions from the (32-byte aligned) work start, and its total.
struct LayerUpWorkLayout {
  int64_t table;
  int64_t column;  // the row accumulator, 8u and 16u only (equals `image` for 32f)
  int64_t image;
  CheckedSize total;
};
LayerUpWorkLayout LayerUpWorkNeed(const LayerUpForm& f, int64_t w, int64_t h, int64_t dstW,
                                  int64_t dstH, int64_t k);

// Bytes GetSize reports: the stated formula, raised to what a call on the region needs for
// the largest destination of its up range (a NaN rate leaves the formula alone; no call runs).
CheckedSize LayerUpSpecBytes(const LayerUpForm& f, RymSize32 roi, float rate, int64_t k);

// Bytes from the block start to the work start, at most (the block start's alignment taken
// at its worst).
inline int64_t LayerUpWorkOffsetBound(const LayerUpForm& f, int64_t k) {
  return 31 + 64 + k * f.tapBytes + 31;
}

inline uintptr_t LayerUpKernelAt(const void* spec) {
  return ((uintptr_t(spec) + 31) & ~uintptr_t(31)) + 64;
}
inline uintptr_t LayerUpWorkAt(uintptr_t kernel, int64_t k, int32_t tapBytes) {
  return (kernel + uintptr_t(k * tapBytes) + 31) & ~uintptr_t(31);
}

RymResult LayerUpSpecBuild(RymPyramidLayerUpSpec** ppSpec, RymSize32 roi, float rate,
                           int elemType, int channels, const void* pKernel, int kernelSize,
                           int mode, int* pSpecSize, uint8_t* pMemory, int isInit);

// Copies a source region into a packed bordered image (left, right, top, bottom pixels of
// border); code 3 mirrors without repeating the edge pixel, any other code repeats it.
#define RYM_LAYER_UP_COPY_DECL(T, E, V, C)                                                  \
  void LayerUpMirrorCopy_##T##_##C(const E* pSrc, int32_t srcStep, RymSize32 srcRoi, E* pDst, \
                                   int32_t borderCode, V value, int32_t left, int32_t right,  \
                                   int32_t top, int32_t bottom);
RYM_LAYER_UP_COPY_DECL(8u, uint8_t, int32_t, C1R)
RYM_LAYER_UP_COPY_DECL(16u, uint16_t, int32_t, C1R)
RYM_LAYER_UP_COPY_DECL(32f, float, float, C1R)
#undef RYM_LAYER_UP_COPY_DECL
void LayerUpMirrorCopy_8u_C3R(const uint8_t* pSrc, int32_t srcStep, RymSize32 srcRoi,
                              uint8_t* pDst, int32_t borderCode, int32_t v0, int32_t v1,
                              int32_t v2, int32_t left, int32_t right, int32_t top,
                              int32_t bottom);
void LayerUpMirrorCopy_16u_C3R(const uint16_t* pSrc, int32_t srcStep, RymSize32 srcRoi,
                               uint16_t* pDst, int32_t borderCode, int32_t v0, int32_t v1,
                               int32_t v2, int32_t left, int32_t right, int32_t top,
                               int32_t bottom);
void LayerUpMirrorCopy_32f_C3R(const float* pSrc, int32_t srcStep, RymSize32 srcRoi,
                               float* pDst, int32_t borderCode, float v0, float v1, float v2,
                               int32_t left, int32_t right, int32_t top, int32_t bottom);

// The source index a border pixel takes: x is the virtual index (negative left of the line,
// n or more right of it).
int64_t LayerUpBorderIndex(int64_t x, int64_t n, int32_t borderCode);

// The operation of one variant after its checks (the engine).
RymResult LayerUpRun(const LayerUpForm& f, const void* pSrc, int srcStep, RymSize32 srcRoi,
                     void* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec& spec);

}  // namespace rym
