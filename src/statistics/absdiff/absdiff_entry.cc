// Exported absolute differences: argument checks in the documented order, then one pass.
#include <cstdint>

#include "common/checks.h"
#include "common/status.h"
#include "rymcv.h"
#include "statistics/absdiff/absdiff.h"
#include "statistics/absdiff/absdiff_kernels.h"

namespace rym {
namespace {

// Nulls, the size, the row minima (sources, then the destination), then the step multiples.
constexpr ImageCheck kAbsDiffChecks[] = {ImageCheck::kNull, ImageCheck::kSize, ImageCheck::kStepCoversRow,
                                         ImageCheck::kStepMultiple};

using AbsDiffPass = void (*)(const AbsDiffCall&);

// C shapes only the checks and the row width, never the arithmetic: the difference is taken
// element by element, so three interleaved channels run through the one-channel pass as a row
// three times as long.
template <typename T, int C>
RymResult AbsDiff(AbsDiffPass pass, const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, T* pDst,
                  int dstStep, RymSize32 roi) {
  // A failed check returns here, before the pass touches a pixel; the pass itself tests nothing.
  RYM_RETURN_IF_ERROR(CheckImageCall(kAbsDiffChecks, kImageForm<T, C>, roi,
                                     {{pSrc1, src1Step}, {pSrc2, src2Step}, {pDst, dstStep}}));
  // The width is widened before the multiply, since an int product with C = 3 would overflow above
  // 715827882 pixels. A 10-pixel C3 row becomes 30 elements. The closing zeros fill the constant
  // fields, which do not affect the two-source result.
  pass(AbsDiffCall{reinterpret_cast<const uint8_t*>(pSrc1), src1Step, reinterpret_cast<const uint8_t*>(pSrc2),
                   src2Step, reinterpret_cast<uint8_t*>(pDst), dstStep, int64_t(roi.width) * C, roi.height,
                   0.0f, 0});
  return rymOk;
}

// The caller puts the constant in the field the pass reads for T, value32f for float and valueInt
// for the integers, and 0 in the other.
template <typename T>
RymResult AbsDiffConstant(AbsDiffPass pass, const T* pSrc, int srcStep, T* pDst, int dstStep, RymSize32 roi,
                          float value32f, uint32_t valueInt) {
  RYM_RETURN_IF_ERROR(CheckImageCall(kAbsDiffChecks, kImageForm<T, 1>, roi, {{pSrc, srcStep}, {pDst, dstStep}}));
  // A null src2 is fine here because the constant passes never form a src2 row pointer.
  pass(AbsDiffCall{reinterpret_cast<const uint8_t*>(pSrc), srcStep, nullptr, 0, reinterpret_cast<uint8_t*>(pDst),
                   dstStep, roi.width, roi.height, value32f, valueInt});
  return rymOk;
}

// The int constant clamped into 0 .. max.
uint32_t ClampConstant(int value, uint32_t max) {
  // Negatives must go first: cast to unsigned, -1 would become 4294967295 and clamp to max instead
  // of 0.
  if (value < 0) return 0;
  // Once clamped, the pass's narrowing to T loses nothing; unclamped, 300 would turn into 44 for
  // 8u.
  return uint32_t(value) > max ? max : uint32_t(value);
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiAbsDiff_8u_C1R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                     uint8_t* pDst, int dstStep, RymSize32 roi) {
  return rym::AbsDiff<uint8_t, 1>(rym::AbsDiff8u, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roi);
}
RYM_API RymResult rymiAbsDiff_8u_C3R(const uint8_t* pSrc1, int src1Step, const uint8_t* pSrc2, int src2Step,
                                     uint8_t* pDst, int dstStep, RymSize32 roi) {
  return rym::AbsDiff<uint8_t, 3>(rym::AbsDiff8u, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roi);
}
RYM_API RymResult rymiAbsDiff_16u_C1R(const uint16_t* pSrc1, int src1Step, const uint16_t* pSrc2, int src2Step,
                                      uint16_t* pDst, int dstStep, RymSize32 roi) {
  return rym::AbsDiff<uint16_t, 1>(rym::AbsDiff16u, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roi);
}
RYM_API RymResult rymiAbsDiff_32f_C1R(const float* pSrc1, int src1Step, const float* pSrc2, int src2Step,
                                      float* pDst, int dstStep, RymSize32 roi) {
  return rym::AbsDiff<float, 1>(rym::AbsDiff32f, pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roi);
}
RYM_API RymResult rymiAbsDiffC_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                      RymSize32 roi, int value) {
  // The constant is clamped, not the result: value 300 on a pixel of 10 gives 255 - 10 = 245.
  return rym::AbsDiffConstant<uint8_t>(rym::AbsDiffC_8u, pSrc, srcStep, pDst, dstStep, roi, 0.0f,
                                       rym::ClampConstant(value, 255));
}
RYM_API RymResult rymiAbsDiffC_16u_C1R(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                       RymSize32 roi, int value) {
  return rym::AbsDiffConstant<uint16_t>(rym::AbsDiffC_16u, pSrc, srcStep, pDst, dstStep, roi, 0.0f,
                                        rym::ClampConstant(value, 65535));
}
RYM_API RymResult rymiAbsDiffC_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                       RymSize32 roi, float value) {
  // The float constant goes through unclamped, so a NaN makes every output pixel NaN.
  return rym::AbsDiffConstant<float>(rym::AbsDiffC_32f, pSrc, srcStep, pDst, dstStep, roi, value, 0);
}

}  // extern "C"
