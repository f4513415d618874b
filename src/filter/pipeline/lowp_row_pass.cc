// Exported low-precision 16s row pass with border: argument checks in the documented order,
// then the per-size driver (step in elements). Nothing is written before the checks pass.
#include "common/status.h"
#include "filter/pipeline/lowp_row.h"
#include "filter/pipeline/row_pass_checks.h"
#include "rymcv.h"

using namespace rym;

namespace {
// The two forms differ only in the channel count. Both demand a nonzero divisor, since the stages
// divide 16384 by it to form the Q14 reciprocal.
constexpr RowPassForm kLowpC1{1, 2, 2, RowDivisorCheck::kNonZero, true};
constexpr RowPassForm kLowpC3{3, 2, 2, RowDivisorCheck::kNonZero, true};
}  // namespace

extern "C" {

RYM_API RymResult rymiFilterRowBorderPipeline_Low_16s_C1R(const int16_t* pSrc, int srcStep,
                                                          int16_t** ppDst, RymSize32 roiSize,
                                                          const int16_t* pKernel, int kernelSize,
                                                          int anchor, int borderType,
                                                          int16_t borderValue, int divisor,
                                                          uint8_t* pBuffer) {
  // The border value comes by value here, so there is no pointer to check and nullptr stands in
  // its place.
  const RymResult st = CheckRowPassArgs(kLowpC1, pSrc, srcStep, ppDst, roiSize, pKernel,
                                        kernelSize, anchor, borderType, nullptr, divisor, pBuffer);
  // Null entries inside ppDst are found only while rows run, so rymErrNullPointer from a driver
  // can follow rows already written.
  if (st != rymOk) return st;
  // Bytes to int16 elements: 1280 becomes 640. The fused pass turns it back into a byte gap, (640
  // - 600) * 2 = 80 for a width of 600.
  const int step = srcStep / 2;
  if (kernelSize == 3)
    return RowPipeK3_Low_16s_C1R(pSrc, step, ppDst, pBuffer, roiSize, pKernel, anchor, borderType,
                                 borderValue, divisor);
  // With symmetric taps, anchor 2, replicate, divisor 16 and width above 10 this driver skips
  // pBuffer and runs the fused pass. Its first two outputs then wrap like the interior: a sum of
  // 40000 gives -25536 >> 4 = -1596, where the stage's edge form gives 2500.
  if (kernelSize == 5)
    return RowPipeK5_Low_16s_C1R(pSrc, step, ppDst, pBuffer, roiSize, pKernel, anchor, borderType,
                                 borderValue, divisor);
  return RowPipeKN_Low_16s_C1R(pSrc, step, ppDst, pBuffer, roiSize, pKernel, kernelSize, anchor,
                               borderType, borderValue, divisor);
}

RYM_API RymResult rymiFilterRowBorderPipeline_Low_16s_C3R(const int16_t* pSrc, int srcStep,
                                                          int16_t** ppDst, RymSize32 roiSize,
                                                          const int16_t* pKernel, int kernelSize,
                                                          int anchor, int borderType,
                                                          const int16_t* pBorderValue,
                                                          int divisor, uint8_t* pBuffer) {
  // pBorderValue points to one value per channel, so unlike the one-channel entry it goes through
  // the checks.
  const RymResult st =
      CheckRowPassArgs(kLowpC3, pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, anchor,
                       borderType, pBorderValue, divisor, pBuffer);
  if (st != rymOk) return st;
  const int step = srcStep / 2;
  if (kernelSize == 3)
    return RowPipeK3_Low_16s_C3R(pSrc, step, ppDst, pBuffer, roiSize, pKernel, anchor, borderType,
                                 pBorderValue, divisor);
  if (kernelSize == 5)
    return RowPipeK5_Low_16s_C3R(pSrc, step, ppDst, pBuffer, roiSize, pKernel, anchor, borderType,
                                 pBorderValue, divisor);
  return RowPipeKN_Low_16s_C3R(pSrc, step, ppDst, pBuffer, roiSize, pKernel, kernelSize, anchor,
                               borderType, pBorderValue, divisor);
}

RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R(RymSize32 roiSize,
                                                                       int kernelSize,
                                                                       int* pBufferSize) {
  // Five taps give 216 bytes; the stage uses at most 167: 40 for edge pieces, 15 for alignment, 32
  // for reciprocals, 80 for taps. A size below 1 skips the formula and passes 0.
  const int64_t bytes = kernelSize >= 1 ? LowpRowBufferSize_C1R(kernelSize) : 0;
  return StoreRowBufferSize(roiSize, kernelSize, pBufferSize, bytes);
}

RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R(RymSize32 roiSize,
                                                                       int kernelSize,
                                                                       int* pBufferSize) {
  // The 64-bit product keeps large sizes from wrapping before they are stored: 208 * kernelSize
  // leaves the int range from 10324441 taps on.
  const int64_t bytes = kernelSize >= 1 ? LowpRowBufferSize_C3R(kernelSize) : 0;
  return StoreRowBufferSize(roiSize, kernelSize, pBufferSize, bytes);
}

}  // extern "C"
