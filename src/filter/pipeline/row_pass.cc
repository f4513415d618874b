// Exported row passes with border: checks in their documented order, the 32f tap block, then
// the per-type driver. Buffer-size queries depend on the kernel size only.
#include <cstdint>

#include "common/status.h"
#include "filter/pipeline/row_pass.h"
#include "filter/pipeline/row_pass_checks.h"
#include "rymcv.h"

namespace rym {
namespace {

constexpr RowPassForm k16sC1{1, 2, 2, RowDivisorCheck::kNonZero, true};
constexpr RowPassForm k16sC3{3, 2, 2, RowDivisorCheck::kNonZero, false};
constexpr RowPassForm k16uC1{1, 2, 2, RowDivisorCheck::kAtLeastOne, true};
constexpr RowPassForm k16uC3{3, 2, 2, RowDivisorCheck::kAtLeastOne, true};
constexpr RowPassForm k32fC1{1, 4, 4, RowDivisorCheck::kNone, false};
constexpr RowPassForm k32fC3{3, 4, 4, RowDivisorCheck::kNone, false};

// The tap block of the 32f forms: tap j as eight equal floats at T + 32 j, T the first
// 32-byte boundary in the buffer. Returns T.
float* Write32fTapBlock(uint8_t* pBuffer, const float* pKernel, int K) {
  float* T = AlignUp<float>(pBuffer, 32);
  for (int64_t j = 0; j < K; ++j)
    for (int c = 0; c < 8; ++c) T[8 * j + c] = pKernel[j];
  return T;
}

}  // namespace
}  // namespace rym

using rym::CheckRowPassArgs;

// Buffer sizes in bytes (k the kernel size), computed in 64 bits.
#define RYM_ROW_BUFFER_SIZES(X) \
  X(16s_C1R, 48, 112)           \
  X(16s_C3R, 40, 96)            \
  X(16u_C1R, 64, 96)            \
  X(16u_C3R, 128, 96)           \
  X(32f_C1R, 96, 96)            \
  X(32f_C3R, 288, 96)

#define RYM_ROW_BUFFER_SIZE_FN(form, perTap, fixed)                                          \
  extern "C" RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_##form(               \
      RymSize32 roiSize, int kernelSize, int* pBufferSize) {                                 \
    return rym::StoreRowBufferSize(roiSize, kernelSize, pBufferSize,                         \
                                   int64_t(perTap) * int64_t(kernelSize) + (fixed));         \
  }
RYM_ROW_BUFFER_SIZES(RYM_ROW_BUFFER_SIZE_FN)
#undef RYM_ROW_BUFFER_SIZE_FN

// The integer forms: (name, element type).
#define RYM_ROW_INT_FORMS(X) \
  X(16s, int16_t)            \
  X(16u, uint16_t)

#define RYM_ROW_INT_PASS(t, T)                                                                 \
  extern "C" RYM_API RymResult rymiFilterRowBorderPipeline_##t##_C1R(                          \
      const T* pSrc, int srcStep, T** ppDst, RymSize32 roiSize, const T* pKernel,              \
      int kernelSize, int anchor, int borderType, T borderValue, int divisor,                  \
      uint8_t* pBuffer) {                                                                      \
    const RymResult st = CheckRowPassArgs(rym::k##t##C1, pSrc, srcStep, ppDst, roiSize,        \
                                          pKernel, kernelSize, anchor, borderType, nullptr,    \
                                          divisor, pBuffer);                                   \
    RYM_RETURN_IF(st != rymOk, st);                                                            \
    return rym::RowPipe_##t##_C1R(pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, anchor,  \
                                  borderType, borderValue, divisor, pBuffer);                  \
  }                                                                                            \
  extern "C" RYM_API RymResult rymiFilterRowBorderPipeline_##t##_C3R(                          \
      const T* pSrc, int srcStep, T** ppDst, RymSize32 roiSize, const T* pKernel,              \
      int kernelSize, int anchor, int borderType, const T* pBorderValue, int divisor,          \
      uint8_t* pBuffer) {                                                                      \
    const RymResult st = CheckRowPassArgs(rym::k##t##C3, pSrc, srcStep, ppDst, roiSize,        \
                                          pKernel, kernelSize, anchor, borderType,             \
                                          pBorderValue, divisor, pBuffer);                     \
    RYM_RETURN_IF(st != rymOk, st);                                                            \
    return rym::RowPipe_##t##_C3R(pSrc, srcStep, ppDst, roiSize, pKernel, kernelSize, anchor,  \
                                  borderType, pBorderValue, divisor, pBuffer);                 \
  }
RYM_ROW_INT_FORMS(RYM_ROW_INT_PASS)
#undef RYM_ROW_INT_PASS

extern "C" RYM_API RymResult rymiFilterRowBorderPipeline_32f_C1R(
    const float* pSrc, int srcStep, float** ppDst, RymSize32 roiSize, const float* pKernel,
    int kernelSize, int anchor, int borderType, float borderValue, uint8_t* pBuffer) {
  const RymResult st = CheckRowPassArgs(rym::k32fC1, pSrc, srcStep, ppDst, roiSize, pKernel,
                                        kernelSize, anchor, borderType, nullptr, 1, pBuffer);
  RYM_RETURN_IF(st != rymOk, st);
  float* T = rym::Write32fTapBlock(pBuffer, pKernel, kernelSize);
  return rym::RowPipe_32f_C1R(pSrc, srcStep, ppDst, roiSize, T, kernelSize, anchor, borderType,
                              borderValue, T + 8 * int64_t(kernelSize));
}

extern "C" RYM_API RymResult rymiFilterRowBorderPipeline_32f_C3R(
    const float* pSrc, int srcStep, float** ppDst, RymSize32 roiSize, const float* pKernel,
    int kernelSize, int anchor, int borderType, const float* pBorderValue, uint8_t* pBuffer) {
  const RymResult st = CheckRowPassArgs(rym::k32fC3, pSrc, srcStep, ppDst, roiSize, pKernel,
                                        kernelSize, anchor, borderType, pBorderValue, 1, pBuffer);
  RYM_RETURN_IF(st != rymOk, st);
  float* T = rym::Write32fTapBlock(pBuffer, pKernel, kernelSize);
  return rym::RowPipe_32f_C3R(pSrc, srcStep, ppDst, roiSize, T, kernelSize, anchor, borderType,
                              pBorderValue, T + 24 * int64_t(kernelSize));
}
