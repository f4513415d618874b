// Work-buffer sizes of the derivative and gradient-vector filters, and the argument check of
// the gradient-vector filters. Sizes are formed in 64 bits; one beyond int32 is refused.
#include <algorithm>
#include <cstdint>

#include "common/align.h"
#include "common/border_code.h"
#include "common/checks.h"
#include "features/gradient/gradient.h"

namespace rym {

namespace {

// Answers how many work bytes a derivative or gradient filter needs for a given region, and checks
// the arguments of a gradient call before any pixel is touched. The derivative queries share one
// calculation and differ in the extra refusals they put in front of it. The gradient query mirrors
// the strip driver's use of its buffer, so a change to the strips, the threshold or the scratch
// rows must be made in both places.
bool IsDerivMask(int32_t mask) { return mask == rymMask3x3 || mask == rymMask5x5; }

// Returns 0 for an unknown type, which callers use as the sign of a bad element type.
int32_t ElemBytes(int32_t type) {
  switch (type) {
    case rymElem8u: return 1;
    case rymElem16u:
    case rymElem16s: return 2;
    case rymElem32f: return 4;
    default: return 0;
  }
}

}  // namespace

RymResult DerivBorderGetBufferSize(RymSize32 roi, int32_t mask, int32_t srcType, int32_t dstType,
                                   int32_t numChannels, int32_t* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(!IsDerivMask(mask), rymErrBadMaskSize);
  // This pair needs a fixed 32 bytes whatever the region or mask, though both have been checked by
  // now.
  if (dstType == rymElem16s && srcType == rymElem8u) {
    RYM_RETURN_IF(numChannels != 1, rymErrChannelCount);
    *pBufferSize = 32;
    return rymOk;
  }
  const bool ring = (dstType == rymElem16s && srcType == rymElem16s) ||
                    (dstType == rymElem32f && srcType == rymElem32f);
  RYM_RETURN_IF(!ring, rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1, rymErrChannelCount);
  const int64_t rows = mask == rymMask3x3 ? 3 : 5;
  // Three or five rows of 4-byte entries, the width rounded up to 16. For width 100 and 3x3 that
  // is 112 * 3 * 4 + 32 = 1376.
  return StoreQueriedSize(RoundUpTo(roi.width, 16) * rows * 4 + 32, pBufferSize);
}

RymResult DerivBorderGetBufferSizeNo16s(RymSize32 roi, int32_t mask, int32_t srcType, int32_t dstType,
                                        int32_t numChannels, int32_t* pBufferSize) {
  // This runs before the shared checks, so a 16s source is reported even when pBufferSize is null.
  RYM_RETURN_IF(srcType == rymElem16s, rymErrBadElemType);
  return DerivBorderGetBufferSize(roi, mask, srcType, dstType, numChannels, pBufferSize);
}

RymResult DerivBorderGetBufferSizePlain(RymSize32 roi, int32_t mask, int32_t srcType, int32_t dstType,
                                        int32_t numChannels, int32_t* pBufferSize) {
  return DerivBorderGetBufferSize(roi, mask, srcType, dstType, numChannels, pBufferSize);
}

RymResult ScharrBorderGetBufferSize(RymSize32 roi, int32_t mask, int32_t srcType, int32_t dstType,
                                    int32_t numChannels, int32_t* pBufferSize) {
  RYM_RETURN_IF(mask != rymMask3x3, rymErrBadMaskSize);
  return DerivBorderGetBufferSize(roi, mask, srcType, dstType, numChannels, pBufferSize);
}

RymResult GradientBorderGetBufferSize(RymSize32 roi, int32_t maskSize, int32_t dataType,
                                      int32_t numChannels, int32_t* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(!IsDerivMask(maskSize), rymErrBadMaskSize);
  RYM_RETURN_IF(ElemBytes(dataType) == 0, rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1 && numChannels != 3, rymErrChannelCount);
  const int64_t r = maskSize == rymMask3x3 ? 1 : 2;
  const int64_t threshold = maskSize == rymMask3x3 ? 4 : 8;
  const int64_t w = roi.width, h = roi.height;
  const int64_t shorter = std::min(w, h), longer = std::max(w, h);
  // A short region is bordered whole, otherwise the largest strip is 3r deep. The longer side is
  // used because strips run along both directions and share one area.
  const int64_t rowsB = shorter < threshold ? 2 * r + shorter : 3 * r;
  const int64_t resultBytes = dataType == rymElem8u ? 2 : 4;
  // For 8u, 640x480 and 3x3: 642 * 3 bytes of block plus 2 * 640 * 2 of derivative rows, 4486 in
  // all.
  const int64_t bytes = numChannels * (longer + 2 * r) * rowsB * ElemBytes(dataType) + 2 * w * resultBytes;
  return StoreQueriedSize(bytes, pBufferSize);
}

namespace {

// One output's step: positive, a multiple of its element size, and (in 64 bits) no shorter
// than a row of the region.
RymResult CheckOutputStep(int32_t step, int32_t elemBytes, int32_t width) {
  RYM_RETURN_IF(step < 1, rymErrBadStep);
  // The zero test comes first and keeps the remainder from dividing by zero.
  RYM_RETURN_IF(elemBytes == 0 || step % elemBytes != 0, rymErrStepNotMultiple);
  // For 10 floats a step of 36 is too short and fails here, while 38 has already failed as no
  // multiple of 4.
  RYM_RETURN_IF(int64_t(step) < int64_t(width) * elemBytes, rymErrBadStep);
  return rymOk;
}

}  // namespace

RymResult CheckGradientArgs(int32_t srcType, int32_t dstType, const void* pSrc, int32_t srcStep,
                            const void* pDx, int32_t dxStep, const void* pDy, int32_t dyStep,
                            const void* pMag, int32_t magStep, const void* pAngle, int32_t angleStep,
                            RymSize32 roi, int32_t normType, int32_t borderType, const void* pBuffer) {
  // The unsigned cast turns negative codes into large values, so one comparison refuses both ends.
  RYM_RETURN_IF(uint32_t(borderType) > 255u, rymErrBadBorder);
  RYM_RETURN_IF(!IsPipelineBorderCode(borderType), rymErrBadBorder);
  RYM_RETURN_IF(!pSrc, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(CheckOutputStep(srcStep, ElemBytes(srcType), roi.width));
  RYM_RETURN_IF(!pBuffer, rymErrNullPointer);
  const int32_t e = ElemBytes(dstType);
  // A null plane is skipped along with its step, and having no plane at all is accepted.
  if (pDx) RYM_RETURN_IF_ERROR(CheckOutputStep(dxStep, e, roi.width));
  if (pDy) RYM_RETURN_IF_ERROR(CheckOutputStep(dyStep, e, roi.width));
  if (pMag) {
    RYM_RETURN_IF_ERROR(CheckOutputStep(magStep, e, roi.width));
    // The norm matters only with a magnitude plane, so other calls may pass any value.
    RYM_RETURN_IF(normType != rymMagnitudeL1 && normType != rymMagnitudeL2, rymErrBadArgument);
  }
  if (pAngle) RYM_RETURN_IF_ERROR(CheckOutputStep(angleStep, 4, roi.width));
  // Tested last, so a bad step or pointer is reported ahead of an empty region. The step checks
  // above cope with a width below 1, as the row length is then not positive.
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  return rymOk;
}

}  // namespace rym
