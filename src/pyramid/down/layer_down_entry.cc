// Exported layer-down operations for 8u, 16u and 32f: the stated checks, the spec checks (its
// element type, channel count and placement, and a source no larger than its region), the
// destination-size rule, then the path the plan picks (layer_down_plan.h).
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "common/align.h"
#include "common/status.h"
#include "pyramid/down/layer_down.h"
#include "pyramid/down/layer_down_plan.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"

namespace rym {
namespace {

template <typename T>
constexpr const LayerDownForm& FormOf(int C) {
  if constexpr (std::is_same_v<T, float>) return C == 1 ? kLayerDown32fC1 : kLayerDown32fC3;
  else if constexpr (std::is_same_v<T, uint8_t>) return C == 1 ? kLayerDown8uC1 : kLayerDown8uC3;
  else return C == 1 ? kLayerDown16uC1 : kLayerDown16uC3;
}

bool SameSize(RymSize32 a, RymSize32 b) { return a.width == b.width && a.height == b.height; }

// A spec that Init wrote for this layout, at this address: every pointer is where the layout
// puts it (a moved or copied block fails here), the kernel size is one Init takes, and the
// channel tag after the kernel copy matches. Only the header is read before the pointers
// have been confirmed to lie in the block.
bool SpecServes(const LayerDownForm& f, const RymPyramidLayerDownSpec& h, const void* spec) {
  if (h.elemType != f.elemType || h.kernelSize < 3 || h.kernelSize % 2 == 0) return false;
  if (h.width < 1 || h.height < 1) return false;
  const int64_t k = h.kernelSize;
  const RymSize32 roi{h.width, h.height};
  const bool large = IsLargeLayerDownRegion(roi, k);
  if (large ? h.levelSizes == nullptr : h.levelSizes != nullptr) return false;
  if (large && (h.levelCount < 1 || h.levelCount > std::max(h.width, h.height))) return false;
  if (!LayerDownSpecBytes(f, roi, k, large ? h.levelCount : 0).FitsInt32()) return false;
  const LayerDownLayout L = LayerDownLayoutAt(f, spec, roi, k, large ? h.levelCount : 0);
  if (reinterpret_cast<uintptr_t>(h.kernel) != L.kernel || reinterpret_cast<uintptr_t>(h.work) != L.work ||
      reinterpret_cast<uintptr_t>(h.tables) != L.tables)
    return false;
  if (large && reinterpret_cast<uintptr_t>(h.levelSizes) != L.levelSizes) return false;
  uint8_t tag;
  std::memcpy(&tag, reinterpret_cast<const void*>(L.channelTag), 1);
  return tag == f.channels;
}

template <typename T, int C>
void FilterStage(const T* pSrc, int srcStep, RymSize32 src, const RymPyramidLayerDownSpec& h, int L, int shift) {
  const int k = h.kernelSize;
  const auto* tables = static_cast<const RymPyramidLayerDownTables*>(h.tables);
  if (!IsLargeLayerDownRegion(src, k)) {
    LayerDownFilterSmall<T, C>(pSrc, srcStep, src, h.kernel, k, h.work, L, shift, k / 2);
    return;
  }
  const int step = srcStep / int(sizeof(T));
  if constexpr (std::is_same_v<T, float>) {
    float* work = static_cast<float*>(h.work);
    auto* kern = C == 1 ? (k == 3 ? LayerDownFilterK3_32f_C1R : k == 5 ? LayerDownFilterK5_32f_C1R : LayerDownFilterKN_32f_C1R)
                        : (k == 3 ? LayerDownFilterK3_32f_C3R : k == 5 ? LayerDownFilterK5_32f_C3R : LayerDownFilterKN_32f_C3R);
    kern(pSrc, step, work, tables, L, src, k, shift, 3, 0);
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    int16_t* work = static_cast<int16_t*>(h.work);
    auto* kern = C == 1 ? (k == 3 ? LayerDownFilterK3_8u_C1R : k == 5 ? LayerDownFilterK5_8u_C1R : LayerDownFilterKN_8u_C1R)
                        : (k == 3 ? LayerDownFilterK3_8u_C3R : k == 5 ? LayerDownFilterK5_8u_C3R : LayerDownFilterKN_8u_C3R);
    kern(pSrc, step, work, tables, L, src, k, shift, 3, 0);
  } else {
    int32_t* work = static_cast<int32_t*>(h.work);
    auto* kern = C == 1 ? (k == 3 ? LayerDownFilterK3_16u_C1R : k == 5 ? LayerDownFilterK5_16u_C1R : LayerDownFilterKN_16u_C1R)
                        : (k == 3 ? LayerDownFilterK3_16u_C3R : k == 5 ? LayerDownFilterK5_16u_C3R : LayerDownFilterKN_16u_C3R);
    kern(pSrc, step, work, tables, L, src, k, shift, 3, 0);
  }
}

template <typename T, int C>
RymResult LayerDown(const T* pSrc, int srcStep, RymSize32 srcRoi, T* pDst, int dstStep, RymSize32 dstRoi,
                    const RymPyramidLayerDownSpec* pSpec) {
  constexpr int64_t kElem = sizeof(T);
  RYM_RETURN_IF(!pSrc || !pDst || !pSpec, rymErrNullPointer);
  RYM_RETURN_IF(srcRoi.height < 1 || srcRoi.width < 1, rymErrBadSize);
  RYM_RETURN_IF(srcStep < int64_t(srcRoi.width) * C * kElem, rymErrBadStep);
  RYM_RETURN_IF(dstStep < int64_t(dstRoi.width) * C * kElem, rymErrBadStep);
  RYM_RETURN_IF(srcStep % kElem != 0 || dstStep % kElem != 0, rymErrStepNotMultiple);
  RymPyramidLayerDownSpec h;
  std::memcpy(&h, pSpec, sizeof h);
  RYM_RETURN_IF(!IsPyramidRate(h.rate), rymErrBadArgument);
  const LayerDownForm& f = FormOf<T>(C);
  RYM_RETURN_IF(!SpecServes(f, h, pSpec), rymErrBadSpec);
  RYM_RETURN_IF(srcRoi.width > h.width || srcRoi.height > h.height, rymErrBadSize);

  // Destination size: the next entry of the level table where the source is one of its
  // levels (ready is not consulted there), else the down size of the source.
  bool matched = false;
  if (h.levelSizes) {
    for (int32_t i = 0; i < h.levelCount && !matched; ++i) {
      RymSize32 level, next;
      std::memcpy(&level, h.levelSizes + i, sizeof level);
      if (!SameSize(level, srcRoi)) continue;
      std::memcpy(&next, h.levelSizes + i + 1, sizeof next);
      RYM_RETURN_IF(!SameSize(next, dstRoi), rymErrBadSize);
      matched = true;
    }
  }
  if (!matched) {
    RYM_RETURN_IF(!SameSize(PyramidDownSize(srcRoi, h.rate), dstRoi), rymErrBadSize);
    RYM_RETURN_IF(h.ready != 1, rymErrBadArgument);
  }

  const LayerDownPlan plan = PlanLayerDown<T>(C, srcRoi, dstRoi, h.kernelSize, h.rate, h.kernel);
  const int k = h.kernelSize;
  const auto* tables = static_cast<const RymPyramidLayerDownTables*>(h.tables);
  switch (plan.path) {
    case LayerDownPath::kFused8uK5:
      if constexpr (std::is_same_v<T, uint8_t>)
        LayerDownFilterK5Rate2_8u_C1R(pSrc, srcStep, pDst, tables, dstStep, srcRoi, 5, plan.shift + 3, 3, 0);
      break;
    case LayerDownPath::kFilterDecimate:
      // The odd rows and (8u, 16u) the odd columns are never formed.
      LayerDownFilterDecimate<T, C>(pSrc, srcStep / int(sizeof(T)), tables, h.work, srcRoi, k, pDst, dstStep,
                                    plan.exactSums);
      break;
    case LayerDownPath::kFilterResampleC1:
      if constexpr (C == 1)
        LayerDownFilterResampleC1<T>(pSrc, srcStep / int(sizeof(T)), tables, h.work, srcRoi, k, pDst, dstStep,
                                     dstRoi, h.rate);
      break;
    case LayerDownPath::kWorkImage: {
      FilterStage<T, C>(pSrc, srcStep, srcRoi, h, plan.workRow, plan.shift);
      const int64_t workBytes = (std::is_same_v<T, uint8_t> ? 2 : 4) * int64_t(srcRoi.height) * plan.workRow;
      void* scratch = static_cast<uint8_t*>(h.work) + workBytes;
      LayerDownResample<T, C>(h.work, plan.workRow, srcRoi, pDst, dstStep, dstRoi, h.rate, plan.decimate, scratch);
      break;
    }
  }
  return rymOk;
}

}  // namespace
}  // namespace rym

#define RYM_LAYER_DOWN_OP(SUFFIX, T, C)                                                             \
  RYM_API RymResult rymiPyramidLayerDown_##SUFFIX(const T* pSrc, int srcStep, RymSize32 srcRoi,   \
                                                 T* pDst, int dstStep, RymSize32 dstRoi,         \
                                                 const RymPyramidLayerDownSpec* pSpec) {         \
    return rym::LayerDown<T, C>(pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, pSpec);             \
  }
RYM_LAYER_DOWN_OP(8u_C1R, uint8_t, 1)
RYM_LAYER_DOWN_OP(8u_C3R, uint8_t, 3)
RYM_LAYER_DOWN_OP(16u_C1R, uint16_t, 1)
RYM_LAYER_DOWN_OP(16u_C3R, uint16_t, 3)
RYM_LAYER_DOWN_OP(32f_C1R, float, 1)
RYM_LAYER_DOWN_OP(32f_C3R, float, 3)
#undef RYM_LAYER_DOWN_OP
