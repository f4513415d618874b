// Exported row passes with border: checks in their documented order, then the per-type
// driver (the 32f forms write their tap block first). Every form is a row of one table;
// buffer-size queries depend on the kernel size only.
#include <cstdint>
#include <type_traits>

#include "common/align.h"
#include "common/checks.h"
#include "common/size_pick.h"
#include "common/status.h"
#include "filter/pipeline/lowp/lowp_row.h"
#include "filter/pipeline/row_pass_checks.h"
#include "filter/pipeline/row_names.h"
#include "filter/pipeline/rows8u/rows8u.h"
#include "rymcv.h"

namespace rym {
namespace {

// The check forms: channels, element bytes, step multiple, divisor test, divisor first.
// The 8u16s C1R divisor is tested by its driver, after every check here.
constexpr RowPassForm k16sC1{1, 2, 2, RowDivisorCheck::kNonZero, true};
constexpr RowPassForm k16sC3{3, 2, 2, RowDivisorCheck::kNonZero, false};
constexpr RowPassForm k16uC1{1, 2, 2, RowDivisorCheck::kAtLeastOne, true};
constexpr RowPassForm k16uC3{3, 2, 2, RowDivisorCheck::kAtLeastOne, true};
constexpr RowPassForm k8u16sC1{1, 1, 1, RowDivisorCheck::kNone, false};
constexpr RowPassForm k8u16sC3{3, 1, 1, RowDivisorCheck::kNonZero, true};
constexpr RowPassForm kLow_16sC1{1, 2, 2, RowDivisorCheck::kNonZero, true};
constexpr RowPassForm kLow_16sC3{3, 2, 2, RowDivisorCheck::kNonZero, true};
constexpr RowPassForm k32fC1{1, 4, 4, RowDivisorCheck::kNone, false};
constexpr RowPassForm k32fC3{3, 4, 4, RowDivisorCheck::kNone, false};

// The tap block of the 32f forms: tap j as eight equal floats at T + 32 j, T the first
// 32-byte boundary in the buffer, and the work area behind it (C channels). The divisor is
// not read (the exports pass 1).
template <int C, typename V>
RymResult RowPipeWithTaps_32f(const float* pSrc, int srcStep, float** ppDst, RymSize32 roi,
                              const float* pKernel, int K, int anchor, int borderType, V value,
                              int, uint8_t* pBuffer) {
  float* T = AlignUp<float>(pBuffer, 32);
  for (int64_t j = 0; j < K; ++j)
    for (int c = 0; c < 8; ++c) T[8 * j + c] = pKernel[j];
  float* work = T + 8 * C * int64_t(K);
  if constexpr (C == 3) {
    return RowPipe_32f_C3R(pSrc, srcStep, ppDst, roi, T, K, anchor, borderType, value, work);
  } else {
    return RowPipe_32f_C1R(pSrc, srcStep, ppDst, roi, T, K, anchor, borderType, value, work);
  }
}

// One export: the checks, then the driver. A three-channel form's values are checked.
template <auto Driver, typename T, typename D, typename P, typename V>
RymResult RunRowPass(const RowPassForm& form, CheckedSize (*bufferBytes)(int), const T* pSrc,
                     int srcStep, D** ppDst, RymSize32 roi, const P* pKernel, int kernelSize,
                     int anchor, int borderType, V value, int divisor, uint8_t* pBuffer) {
  const void* values = nullptr;
  if constexpr (std::is_pointer_v<V>) values = value;
  RYM_RETURN_IF_ERROR(CheckRowPassArgs(form, pSrc, srcStep, ppDst, roi, pKernel, kernelSize,
                                       anchor, borderType, values, divisor, pBuffer));
  // A kernel the size query refuses has no buffer large enough for it.
  RYM_RETURN_IF_ERROR(RefuseBeyondInt32(bufferBytes(kernelSize)));
  return Driver(pSrc, srcStep, ppDst, roi, pKernel, kernelSize, anchor, borderType, value,
                divisor, pBuffer);
}

}  // namespace
}  // namespace rym

// Buffer sizes in bytes (k the kernel size, at least 1), computed in 64 bits.
#define RYM_ROW_BUFFER_SIZES(X)                                                                  \
  X(16s_C1R, 48 * k + 112)                                                                       \
  X(16s_C3R, 40 * k + 96)                                                                        \
  X(16u_C1R, 64 * k + 96)                                                                        \
  X(16u_C3R, 128 * k + 96)                                                                       \
  X(32f_C1R, 96 * k + 96)                                                                        \
  X(32f_C3R, 288 * k + 96)                                                                       \
  X(8u16s_C1R, rym::RowPipeBufferSize_8u16s_C1R(kernelSize))                                     \
  X(8u16s_C3R, rym::RowPipeBufferSize_8u16s_C3R(kernelSize))                                     \
  X(Low_16s_C1R, rym::LowpRowBufferSize_C1R(kernelSize))                                         \
  X(Low_16s_C3R, rym::LowpRowBufferSize_C3R(kernelSize))

// The bytes of each form: the one rule by which its size query and the pass decide "too large".
namespace rym {
#define RYM_ROW_BUFFER_BYTES_FN(form, bytes)                                                     \
  inline CheckedSize RowBufferBytes_##form(int kernelSize) {                                     \
    const int64_t k = kernelSize;                                                                \
    return CheckedSize(k >= 1 ? (bytes) : 0);                                                    \
  }
RYM_ROW_BUFFER_SIZES(RYM_ROW_BUFFER_BYTES_FN)
#undef RYM_ROW_BUFFER_BYTES_FN
}  // namespace rym

// The forms with a divisor: (name, source element, destination element, tap element).
#define RYM_ROW_DIVISOR_FORMS(X)                                                                 \
  X(16s, int16_t, int16_t, int16_t)                                                              \
  X(16u, uint16_t, uint16_t, uint16_t)                                                           \
  X(8u16s, uint8_t, int16_t, int16_t)                                                            \
  X(Low_16s, int16_t, int16_t, int16_t)

#define RYM_ROW_PASS_EXPORT(t, C, T, D, P, V, DIVISOR_PARAM, DIVISOR, DRIVER)                    \
  extern "C" RYM_API RymResult rymiFilterRowBorderPipeline_##t##_##C##R(                         \
      const T* pSrc, int srcStep, D** ppDst, RymSize32 roiSize, const P* pKernel,                \
      int kernelSize, int anchor, int borderType, V borderValue, DIVISOR_PARAM uint8_t* pBuffer) { \
    return rym::RunRowPass<DRIVER>(rym::k##t##C, rym::RowBufferBytes_##t##_##C##R, pSrc, srcStep, \
                                   ppDst, roiSize, pKernel, kernelSize, anchor, borderType,      \
                                   borderValue, DIVISOR, pBuffer);                               \
  }
#define RYM_DIVISOR_PARAM int divisor,
#define RYM_ROW_DIVISOR_PASS(t, T, D, P)                                                         \
  RYM_ROW_PASS_EXPORT(t, C1, T, D, P, T, RYM_DIVISOR_PARAM, divisor, rym::RowPipe_##t##_C1R)     \
  RYM_ROW_PASS_EXPORT(t, C3, T, D, P, const T*, RYM_DIVISOR_PARAM, divisor,                      \
                      rym::RowPipe_##t##_C3R)
RYM_ROW_DIVISOR_FORMS(RYM_ROW_DIVISOR_PASS)
RYM_ROW_PASS_EXPORT(32f, C1, float, float, float, float, , 1,
                    (rym::RowPipeWithTaps_32f<1, float>))
RYM_ROW_PASS_EXPORT(32f, C3, float, float, float, const float*, , 1,
                    (rym::RowPipeWithTaps_32f<3, const float*>))
#undef RYM_ROW_DIVISOR_PASS
#undef RYM_DIVISOR_PARAM
#undef RYM_ROW_PASS_EXPORT

#define RYM_ROW_BUFFER_SIZE_FN(form, bytes)                                                      \
  extern "C" RYM_API RymResult rymiFilterRowBorderPipelineGetBufferSize_##form(                  \
      RymSize32 roiSize, int kernelSize, int* pBufferSize) {                                     \
    return rym::StoreRowBufferSize(roiSize, kernelSize, pBufferSize,                             \
                                   rym::RowBufferBytes_##form(kernelSize));                      \
  }
RYM_ROW_BUFFER_SIZES(RYM_ROW_BUFFER_SIZE_FN)
#undef RYM_ROW_BUFFER_SIZE_FN
#undef RYM_ROW_BUFFER_SIZES
