// Exported layer-up operations: the checks, in their documented order, then the engine.
#include <cstring>

#include "common/status.h"
#include "pyramid/levels/level_sizes.h"
#include "pyramid/up/layer_up.h"

namespace rym {
namespace {

// A spec the Init of this form wrote at this address, and a block that holds the call.
// The header is read through a copy: the block may sit at any address.
RymResult CheckSpec(const LayerUpForm& f, const RymPyramidLayerUpSpec* spec,
                    const RymPyramidLayerUpSpec& h, RymSize32 src, RymSize32 dst) {
  RYM_RETURN_IF(h.kernelSize < 3 || h.kernelSize % 2 == 0 || h.elemType != f.elemType ||
                    h.width < 1 || h.height < 1,
                rymErrBadSpec);
  const uintptr_t kernel = LayerUpKernelAt(spec);
  RYM_RETURN_IF(uintptr_t(h.kernel) != kernel, rymErrBadSpec);
  RYM_RETURN_IF(uintptr_t(h.work) != LayerUpWorkAt(kernel, h.kernelSize, f.tapBytes),
                rymErrBadSpec);
  // Init writes no block its query refuses, and every block it writes holds the tag: the
  // header alone bounds the tag's place before it is read.
  const CheckedSize block = LayerUpSpecBytes(f, {h.width, h.height}, h.rate, h.kernelSize);
  RYM_RETURN_IF(!block.FitsInt32(), rymErrBadSpec);
  uint8_t tag[2];
  std::memcpy(tag, reinterpret_cast<const void*>(kernel + uintptr_t(int64_t(h.kernelSize) * f.tapBytes)), 2);
  RYM_RETURN_IF(tag[0] != f.channels || tag[1] != kLayerUpTagMarker, rymErrBadSpec);
  const CheckedSize need =
      CheckedSize(int64_t(uintptr_t(h.work) - uintptr_t(spec))) +
      LayerUpWorkNeed(f, src.width, src.height, dst.width, dst.height, h.kernelSize).total;
  RYM_RETURN_IF(!block.FitsInt32() || !need.Fits() || need.value() > block.value(), rymErrBadSize);
  return rymOk;
}

RymResult LayerUp(const LayerUpForm& f, const void* pSrc, int srcStep, RymSize32 srcRoi,
                  void* pDst, int dstStep, RymSize32 dstRoi, const RymPyramidLayerUpSpec* pSpec) {
  RYM_RETURN_IF(!pSrc || !pDst || !pSpec, rymErrNullPointer);
  RYM_RETURN_IF(srcRoi.height < 1 || srcRoi.width < 1, rymErrBadSize);
  const int64_t pixel = int64_t(f.srcBytes) * f.channels;
  RYM_RETURN_IF(srcStep < srcRoi.width * pixel, rymErrBadStep);
  RYM_RETURN_IF(int64_t(dstRoi.width) * pixel > dstStep, rymErrBadStep);
  RYM_RETURN_IF(srcStep % f.srcBytes != 0 || dstStep % f.srcBytes != 0, rymErrStepNotMultiple);
  RymPyramidLayerUpSpec head;
  std::memcpy(&head, pSpec, sizeof(head));
  const float rate = head.rate;
  RYM_RETURN_IF(!IsPyramidRate(rate), rymErrBadArgument);
  const SideRange uw = PyramidUpSide(srcRoi.width, rate);
  const SideRange uh = PyramidUpSide(srcRoi.height, rate);
  RYM_RETURN_IF(dstRoi.height < uh.smallest || dstRoi.width < uw.smallest ||
                    dstRoi.height > uh.largest || dstRoi.width > uw.largest,
                rymErrBadSize);
  RYM_RETURN_IF(dstRoi.height < 1 || dstRoi.width < 1, rymErrBadSize);
  const RymResult s = CheckSpec(f, pSpec, head, srcRoi, dstRoi);
  if (s != rymOk) return s;
  return LayerUpRun(f, pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, head);
}

}  // namespace
}  // namespace rym

#define RYM_LAYER_UP_FORMS(X)             \
  X(8u, C1R, uint8_t, rym::kLayerUp8uC1)   \
  X(8u, C3R, uint8_t, rym::kLayerUp8uC3)   \
  X(16u, C1R, uint16_t, rym::kLayerUp16uC1) \
  X(16u, C3R, uint16_t, rym::kLayerUp16uC3) \
  X(32f, C1R, float, rym::kLayerUp32fC1)   \
  X(32f, C3R, float, rym::kLayerUp32fC3)

#define RYM_LAYER_UP_EXPORT(T, L, E, FORM)                                                     \
  RYM_API RymResult rymiPyramidLayerUp_##T##_##L(const E* pSrc, int srcStep, RymSize32 srcRoi, \
                                                 E* pDst, int dstStep, RymSize32 dstRoi,       \
                                                 const RymPyramidLayerUpSpec* pSpec) {         \
    return rym::LayerUp(FORM, pSrc, srcStep, srcRoi, pDst, dstStep, dstRoi, pSpec);            \
  }
RYM_LAYER_UP_FORMS(RYM_LAYER_UP_EXPORT)
#undef RYM_LAYER_UP_EXPORT
