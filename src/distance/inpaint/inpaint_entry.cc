// Exports of the inpainting: checks in their documented order (with the block's own checks
// before its fields are used), the copy of the source, then the run.
#include <cstdint>

#include "common/checks.h"
#include "common/spec_block.h"
#include "common/status.h"
#include "core/memory.h"
#include "distance/inpaint/inpaint.h"
#include "rymcv.h"

namespace rym {
namespace {

template <int C>
RymResult Inpaint(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RymSize32 roi,
                  const RymInpaintSpec* pSpec, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst || !pSpec, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const RymInpaintSpec spec = ReadSpecHeader<RymInpaintSpec>(pSpec);
  RYM_RETURN_IF(spec.tag != InpaintTag(pSpec), rymErrBadSpec);
  RYM_RETURN_IF(spec.method != rymInpaintFrontNormal && spec.method != rymInpaintIsophote, rymErrBadSpec);
  RYM_RETURN_IF(spec.keyCount > 0 && reinterpret_cast<const uint8_t*>(spec.squareSpec) !=
                                         reinterpret_cast<const uint8_t*>(pSpec) + kInpaintHeaderBytes,
                rymErrBadSpec);
  RYM_RETURN_IF(spec.channels != C, rymErrChannelCount);
  RYM_RETURN_IF(roi.width != spec.roiSize.width || roi.height != spec.roiSize.height, rymErrBadSize);
  const int64_t rowBytes = int64_t(C) * roi.width;
  RYM_RETURN_IF(srcStep < rowBytes, rymErrBadStep);
  RYM_RETURN_IF(dstStep < rowBytes, rymErrBadStep);
  // The neighbour table keeps destination offsets as int32 words.
  const int64_t R = spec.keyCount > 0 ? int64_t(spec.radius) : 0;
  RYM_RETURN_IF(ExceedsInt32(R * dstStep + C * R), rymErrSizeOverLimit);
  RYM_RETURN_IF(spec.keyCount != 0 && !pBuffer, rymErrNullPointer);

  // In place the image is its own copy: the rings' gradients are read before any fill.
  if (pSrc != pDst || srcStep != dstStep)
    RYM_RETURN_IF_ERROR((C == 1 ? Copy_8u_C1R : Copy_8u_C3R)(pSrc, srcStep, pDst, dstStep, roi));
  if (spec.keyCount <= 0) return rymOk;
  const int64_t originX = int64_t(C) * spec.bandRect.x, originY = spec.bandRect.y;
  const InpaintCall call{pSrc + originY * srcStep + originX, srcStep, pDst + originY * dstStep + originX, dstStep,
                         pBuffer};
  return RunInpaint<C>(call, spec);
}

}  // namespace
}  // namespace rym

#define RYM_INPAINT_EXPORT(C)                                                                                 \
  extern "C" RYM_API RymResult rymiInpaint_8u_C##C##R(const uint8_t* pSrc, int srcStep, uint8_t* pDst,       \
                                                      int dstStep, RymSize32 roiSize, RymInpaintSpec* pSpec,  \
                                                      uint8_t* pBuffer) {                                     \
    return rym::Inpaint<C>(pSrc, srcStep, pDst, dstStep, roiSize, pSpec, pBuffer);                           \
  }
RYM_INPAINT_EXPORT(1)
RYM_INPAINT_EXPORT(3)
#undef RYM_INPAINT_EXPORT
