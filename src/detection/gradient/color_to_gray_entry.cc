// Exports of the colour gradient to gray: the checks in their documented order, then the
// row loop.
#include <cstdint>

#include "common/checks.h"
#include "common/size_math.h"
#include "detection/gradient/color_to_gray.h"
#include "detection/gradient/color_to_gray_kernels.h"

namespace rym {
namespace {

// Folds a three-channel gradient image into one gray channel, row by row. The exported functions
// differ only in pixel type and share one template, which checks the arguments and then hands each
// row to RunRow. The RunRow specializations lead to the dispatched kernel of their type, and the
// norm is passed down unchanged for the kernel to act on.
template <typename T>
void RunRow(const T* src, T* dst, int64_t n, int norm);
template <>
void RunRow(const uint8_t* src, uint8_t* dst, int64_t n, int norm) { ColorToGrayRow_8u(src, dst, n, norm); }
template <>
void RunRow(const uint16_t* src, uint16_t* dst, int64_t n, int norm) { ColorToGrayRow_16u(src, dst, n, norm); }
template <>
void RunRow(const float* src, float* dst, int64_t n, int norm) { ColorToGrayRow_32f(src, dst, n, norm); }

// When several arguments are wrong, the first failing test decides the result, so the order of the
// checks is part of the behaviour. No pixel is written before all of them pass.
template <typename T>
RymResult GradientColorToGray(const T* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roi, int norm) {
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  // Minimum steps as 64-bit products: 12 W for a 32f source leaves int32 at W = 178956971.
  const CheckedSize srcRow = CheckedSize(roi.width) * 3 * int64_t(sizeof(T));
  const CheckedSize dstRow = CheckedSize(roi.width) * int64_t(sizeof(T));
  // For 10 pixels of 32f the minimum steps are 120 and 40 bytes. Both minimums are positive here,
  // so zero and negative steps are refused too.
  RYM_RETURN_IF(int64_t(srcStep) < srcRow.value() || int64_t(dstStep) < dstRow.value(), rymErrBadStep);
  // A 32f source step of 122 is long enough for 10 pixels but leaves a remainder of 2, which would
  // misalign the second row. Single-byte pixels need no such test.
  if constexpr (sizeof(T) > 1)
    RYM_RETURN_IF(srcStep % int(sizeof(T)) != 0 || dstStep % int(sizeof(T)) != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(norm != rymNormInf && norm != rymNormL1 && norm != rymNormL2, rymErrBadArgument);

  // Steps count bytes, not pixels, so rows are addressed through byte pointers.
  const uint8_t* s = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* d = reinterpret_cast<uint8_t*>(pDst);
  for (int64_t y = 0; y < roi.height; ++y)
    RunRow(reinterpret_cast<const T*>(s + RowOffset(y, srcStep)), reinterpret_cast<T*>(d + RowOffset(y, dstStep)),
           roi.width, norm);
  return rymOk;
}

}  // namespace
}  // namespace rym

using rym::GradientColorToGray;

extern "C" {

RYM_API RymResult rymiGradientColorToGray_8u_C3C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                                   RymSize32 roiSize, RymNormCode norm) {
  return GradientColorToGray(pSrc, srcStep, pDst, dstStep, roiSize, norm);
}
RYM_API RymResult rymiGradientColorToGray_16u_C3C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst,
                                                    int dstStep, RymSize32 roiSize, RymNormCode norm) {
  return GradientColorToGray(pSrc, srcStep, pDst, dstStep, roiSize, norm);
}
// The L1 norm is not divided by 3 for this type: channels 1, 2 and 3 give 6, where the 8u form
// gives 2.
RYM_API RymResult rymiGradientColorToGray_32f_C3C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RymSize32 roiSize, RymNormCode norm) {
  return GradientColorToGray(pSrc, srcStep, pDst, dstStep, roiSize, norm);
}

}  // extern "C"
