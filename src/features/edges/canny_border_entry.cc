// Exports of Canny on an 8u image: the checks in their documented order, then the driver.
#include <cstdint>

#include "common/checks.h"
#include "common/status.h"
#include "features/edges/canny_border.h"

namespace rym {
namespace {

RymResult CheckBorder(int border) {
  RYM_RETURN_IF(border < 0 || border > 0xFF, rymErrBadBorder);
  if (border == rymBorderAllInMemory) return rymOk;
  const int rule = border & 0xF;
  RYM_RETURN_IF(rule != rymBorderReplicate && rule != rymBorderConstant, rymErrBadBorder);
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiCannyBorderGetSize(RymSize32 roiSize, RymGradFilterKind filterKind, RymMaskCode mask, RymElemType dataType,
                                         int* pBufferSize) {
  (void)filterKind;
  (void)dataType;
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  RYM_RETURN_IF(mask != rymMask3x3 && mask != rymMask5x5, rymErrBadMaskSize);
  return rym::StoreSize32(rym::CannyBorderBufferBytes(roiSize, mask), pBufferSize);
}

RYM_API RymResult rymiCannyBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                         RymSize32 roiSize, RymGradFilterKind filterKind, RymMaskCode mask, int borderType,
                                         uint8_t borderValue, float lowThresh, float highThresh, RymMagnitudeNorm norm,
                                         uint8_t* pBuffer) {
  RYM_RETURN_IF(filterKind == 5 && mask == rymMask5x5, rymErrBadMaskSize);
  RYM_RETURN_IF(mask != rymMask3x3 && mask != rymMask5x5, rymErrBadMaskSize);
  RYM_RETURN_IF(!pSrc || !pDst || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  RYM_RETURN_IF(filterKind != 2 && filterKind != 5, rymErrBadArgument);
  RYM_RETURN_IF(norm != rymMagnitudeL1 && norm != rymMagnitudeL2, rymErrBadArgument);
  RYM_RETURN_IF(!(lowThresh >= 0.0f), rymErrBadArgument);
  RYM_RETURN_IF(!(lowThresh <= highThresh), rymErrBadArgument);
  RYM_RETURN_IF_ERROR(rym::CheckBorder(borderType));
  // A region whose buffer the size query cannot report has no valid buffer (and its map
  // offsets would not fit the 32-bit trace entries).
  RYM_RETURN_IF(!rym::CannyBorderBufferBytes(roiSize, mask).FitsInt32(), rymErrSizeOverLimit);
  // Steps: negative or shorter than a row is refused before any row is read.
  RYM_RETURN_IF(srcStep < roiSize.width || dstStep < roiSize.width, rymErrBadStep);
  const rym::CannyBorderCall call{pSrc,       srcStep,   pDst,      dstStep,    roiSize, filterKind, mask,
                                  borderType, borderValue, lowThresh, highThresh, norm,    pBuffer};
  return rym::RunCannyBorder(call);
}

}  // extern "C"
