// Exported 8u16s row pass with border: argument checks in the documented order, then the
// per-type driver. Nothing is written before every check has passed.
#include "common/status.h"
#include "filter/pipeline/row_pass_checks.h"
#include "filter/pipeline/rows8u.h"
#include "rymcv.h"

using namespace rym;

namespace {
// The C1R divisor is tested by its driver, after every check here.
constexpr RowPassForm kForm8u16sC1{1, 1, 1, RowDivisorCheck::kNone, false};
// Here the divisor test belongs to the shared checks, so RowPipe_8u16s_C3R is reached only after
// it has passed.
constexpr RowPassForm kForm8u16sC3{3, 1, 1, RowDivisorCheck::kNonZero, true};
}  // namespace

extern "C" {

RYM_API RymResult rymiFilterRowBorderPipeline_8u16s_C1R(const uint8_t* pSrc, int srcStep,
                                                        int16_t** ppDst, RymSize32 roiSize,
                                                        const int16_t* pKernel, int kernelSize,
                                                        int anchor, int borderType,
                                                        uint8_t borderValue, int divisor,
                                                        uint8_t* pBuffer) {
  // The border value comes by value in this form, so there is no pointer to check and nullptr
  // takes its place.
  const RymResult st = CheckRowPassArgs(kForm8u16sC1, pSrc, srcStep, ppDst, roiSize, pKernel,
                                        kernelSize, anchor, borderType, nullptr, divisor, pBuffer);
  // The first failing check decides the status, which goes back to the caller unchanged, and the
  // driver is not entered.
  if (st != rymOk) return st;
  // The driver's own status is the result, including the outcome of its divisor test.
  return RowPipe_8u16s_C1R(pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, anchor, borderType,
                           borderValue, divisor, pBuffer);
}

RYM_API RymResult rymiFilterRowBorderPipeline_8u16s_C3R(const uint8_t* pSrc, int srcStep,
                                                        int16_t** ppDst, RymSize32 roiSize,
                                                        const int16_t* pKernel, int kernelSize,
                                                        int anchor, int borderType,
                                                        const uint8_t* pBorderValue, int divisor,
                                                        uint8_t* pBuffer) {
  // The border value pointer goes through the checks before the driver receives it.
  const RymResult st =
      CheckRowPassArgs(kForm8u16sC3, pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, anchor,
                       borderType, pBorderValue, divisor, pBuffer);
  if (st != rymOk) return st;
  return RowPipe_8u16s_C3R(pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, anchor, borderType,
                           pBorderValue, divisor, pBuffer);
}

RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R(RymSize32 roiSize,
                                                                     int kernelSize,
                                                                     int* pBufferSize) {
  // The size formula runs only for a kernel size of at least 1; a size of 0 or -3 gives 0 bytes
  // instead. StoreRowBufferSize still receives the original arguments, so it alone decides the
  // status and deals with pBufferSize.
  const int64_t bytes = kernelSize >= 1 ? RowPipeBufferSize_8u16s_C1R(kernelSize) : 0;
  return StoreRowBufferSize(roiSize, kernelSize, pBufferSize, bytes);
}

RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_8u16s_C3R(RymSize32 roiSize,
                                                                     int kernelSize,
                                                                     int* pBufferSize) {
  // The byte count stays in int64 up to StoreRowBufferSize, although the caller's result is an
  // int. Keep the guard the same as in the C1R form, so that both treat kernel sizes below 1
  // alike.
  const int64_t bytes = kernelSize >= 1 ? RowPipeBufferSize_8u16s_C3R(kernelSize) : 0;
  return StoreRowBufferSize(roiSize, kernelSize, pBufferSize, bytes);
}

}  // extern "C"
