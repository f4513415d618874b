// Argument checks shared by every exported row pass with border, in their documented order.
// Nothing is written before they pass; sizes and step products are formed in 64 bits.
#pragma once

#include <cstdint>

#include "common/border_code.h"
#include "common/checks.h"
#include "common/size_math.h"
#include "common/status.h"
#include "rymcv.h"

namespace rym {

// How a form tests its divisor.
enum class RowDivisorCheck {
  kNone,        // no divisor here (32f; 8u16s C1R, whose driver tests it)
  kNonZero,     // divisor 0 is refused
  kAtLeastOne,  // divisor below 1 is refused
};

// What distinguishes the forms in the checks.
struct RowPassForm {
  int channels;             // 1 or 3
  int elemBytes;            // bytes of one source element
  int stepMultiple;         // srcStep must be a multiple of this (1: no such check)
  RowDivisorCheck divisor;  // the divisor test
  bool divisorFirst;        // the divisor test runs before the border-code test
};

// Checks of one call, in order:
//   null pSrc/ppDst/pKernel/pBuffer; width or height below 1; a null ppDst[y] (in order of
//   y); three channels: null pBorderValue; kernelSize below 1; anchor outside [0, K);
//   srcStep below the row's bytes; srcStep not a multiple of the element; then the divisor
//   and the border code in the form's order.
// pBorderValue is read only for three-channel forms.
template <typename Src, typename Dst, typename Tap>
inline RymResult CheckRowPassArgs(const RowPassForm& form, const Src* pSrc, int srcStep,
                                  Dst* const* ppDst, RymSize32 roiSize, const Tap* pKernel,
                                  int kernelSize, int anchor, int borderType,
                                  const void* pBorderValue, int divisor, const void* pBuffer) {
  RYM_RETURN_IF(!pSrc || !ppDst || !pKernel || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.height < 1 || roiSize.width < 1, rymErrBadSize);
  for (int32_t y = 0; y < roiSize.height; ++y) RYM_RETURN_IF(!ppDst[y], rymErrNullPointer);
  RYM_RETURN_IF(form.channels == 3 && !pBorderValue, rymErrNullPointer);
  RYM_RETURN_IF(kernelSize < 1, rymErrBadSize);
  RYM_RETURN_IF(anchor < 0 || anchor >= kernelSize, rymErrBadAnchor);
  const ImageForm image{form.elemBytes, form.channels};
  RYM_RETURN_IF(int64_t(srcStep) < RowBytes(image, roiSize.width), rymErrBadStep);
  RYM_RETURN_IF(form.stepMultiple > 1 && srcStep % form.stepMultiple != 0,
                rymErrStepNotMultiple);
  const bool badDivisor = (form.divisor == RowDivisorCheck::kNonZero && divisor == 0) ||
                          (form.divisor == RowDivisorCheck::kAtLeastOne && divisor < 1);
  const bool badBorder = !IsPipelineBorderCode(borderType);
  if (form.divisorFirst) {
    RYM_RETURN_IF(badDivisor, rymErrBadArgument);
    RYM_RETURN_IF(badBorder, rymErrBadBorder);
  } else {
    RYM_RETURN_IF(badBorder, rymErrBadBorder);
    RYM_RETURN_IF(badDivisor, rymErrBadArgument);
  }
  return rymOk;
}

// Buffer-size query of a row pass: checks, then stores `bytes` (computed by the caller in
// 64 bits); a size that does not fit the int32 output is refused.
inline RymResult StoreRowBufferSize(RymSize32 roiSize, int kernelSize, int* pBufferSize,
                                    CheckedSize bytes) {
  RYM_RETURN_IF_ERROR(CheckSizeQuery(pBufferSize, roiSize, kernelSize));
  return StoreSize32(bytes, pBufferSize);
}

}  // namespace rym
