// Column kernels from 16s rows to 8u and 8s. Re-included once per target.
#if defined(RYM_FILTER_PIPELINE_COLUMN_16S8_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_16S8_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_16S8_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_16S8_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/divisor.h"
#include "filter/pipeline/columns/column_shared.h"
#include "filter/pipeline/columns/column_scaled16s-inl.h"
#include "rymcv.h"

RYM_COLUMN_BEGIN

namespace column_detail {
// The forms of the 16s-to-8-bit kernels: X(TOut, kK, order, form).
#define RYM_COLUMN_16S8S_FORMS(X)                    \
  RYM_COLUMN_SCALED_FORMS(X, int8_t, 3, kMiddle3)     \
  RYM_COLUMN_SCALED_FORMS_SYM3(X, int8_t)             \
  RYM_COLUMN_SCALED_FORMS(X, int8_t, 5, kDescending)  \
  RYM_COLUMN_SCALED_FORMS_KN(X, int8_t)
#define RYM_COLUMN_16S8U_FORMS(X)                    \
  RYM_COLUMN_SCALED_FORMS(X, uint8_t, 3, kMiddle3)    \
  RYM_COLUMN_SCALED_FORMS_SYM3(X, uint8_t)            \
  RYM_COLUMN_SCALED_FORMS(X, uint8_t, 3, kAscending)  \
  RYM_COLUMN_SCALED_FORMS(X, uint8_t, 5, kAscending)  \
  RYM_COLUMN_SCALED_FORMS_KN(X, uint8_t)
RYM_COLUMN_16S8S_FORMS(RYM_COLUMN_SCALED_EXTERN)
RYM_COLUMN_16S8U_FORMS(RYM_COLUMN_SCALED_EXTERN)
}  // namespace column_detail

// ---- 16s to 8u and 8s -------------------------------------------------------------------
// kK: 3, 5 or 0 (general). kOrder: the body order; for kMiddle3 rows from the second on
// take the symmetric form when t0 = t2. The body ends at a multiple of kBodyRow0 in the
// first output row and of kBodyLater later (the size-3 narrow kernels: 4, then 8).
// kWideK3: the leftover rule of the wide size-3 kernel.
template <typename TOut, int kK, column_detail::Order kOrder, int kBodyRow0, int kBodyLater,
          bool kWideK3>
HWY_INLINE void ColumnFilter16s8(const int16_t* const* ppSrc, TOut* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                 int32_t divisor, int32_t inputBound = 32768) {
  using namespace column_detail;
  const int32_t k = kK ? kK : kernelSize;
  const size_t W = size_t(size.width);
  const float r = FloatReciprocal(divisor);
  float K[kK ? kK : 1];
  for (int i = 0; i < kK; ++i) K[i] = float(pKernel[i]);
  bool symmetric = false, smallTaps = false;
  if constexpr (kK == 3) {
    symmetric = pKernel[0] == pKernel[2];
    smallTaps = std::fabs(K[0]) + std::fabs(K[1]) + std::fabs(K[2]) < 65535.0f;
  }
  const size_t end0 = W - W % size_t(kBodyRow0);
  size_t endLater = W - W % size_t(kBodyLater);
  // The wide size-3 kernel recomputes a leftover of 5 or more columns as the last 16
  // columns of the row, from the second output row on, when its taps are small.
  if (kWideK3 && smallTaps && W - endLater >= 5) endLater = W;
  ScaledRows16s<TOut, kK, kOrder>({{ppSrc, pDst, dstStep, size}, pKernel, k, divisor, r, 1,
                                   kOrder == Order::kMiddle3 && symmetric, inputBound, end0,
                                   endLater, nullptr, nullptr});
}

#define RYM_COLUMN_8BIT_K(NAME, TOUT, K, ORDER, ROW0, LATER, WIDE)                           \
  inline int32_t NAME(const int16_t* const* ppSrc, TOUT* pDst, int32_t dstStep,            \
                      RymSize32 size, const int16_t* pKernel, int32_t divisor,             \
                      uint8_t* /*pBuffer*/) {                                              \
    ColumnFilter16s8<TOUT, K, column_detail::Order::ORDER, ROW0, LATER, WIDE>(             \
        ppSrc, pDst, dstStep, size, pKernel, K, divisor);                                  \
    return 0;                                                                              \
  }
#define RYM_COLUMN_8BIT_KN(NAME, TOUT)                                                       \
  inline int32_t NAME(const int16_t* const* ppSrc, TOUT* pDst, int32_t dstStep,            \
                      RymSize32 size, const int16_t* pKernel, int32_t kernelSize,          \
                      int32_t divisor, uint8_t* /*pBuffer*/) {                             \
    ColumnFilter16s8<TOUT, 0, column_detail::Order::kAscending, 16, 16, false>(            \
        ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor);                         \
    return 0;                                                                              \
  }

// The 8s size-5 kernel steps 4 columns whatever the alignment of its rows.
RYM_COLUMN_8BIT_K(ColumnFilterK3_16s8s, int8_t, 3, kMiddle3, 4, 8, false)
RYM_COLUMN_8BIT_K(ColumnFilterK3_16s8u, uint8_t, 3, kMiddle3, 4, 8, false)
RYM_COLUMN_8BIT_K(ColumnFilterK3_16s8u_Wide, uint8_t, 3, kAscending, 16, 16, true)
RYM_COLUMN_8BIT_K(ColumnFilterK5_16s8s, int8_t, 5, kDescending, 4, 4, false)
RYM_COLUMN_8BIT_K(ColumnFilterK5_16s8u, uint8_t, 5, kAscending, 16, 16, false)
RYM_COLUMN_8BIT_KN(ColumnFilterKN_16s8s, int8_t)
RYM_COLUMN_8BIT_KN(ColumnFilterKN_16s8u, uint8_t)
#undef RYM_COLUMN_8BIT_K
#undef RYM_COLUMN_8BIT_KN

// Size 5 over sources with |S_i| <= inputBound (the caller ran the row pass that made them).
inline int32_t ColumnFilterK5Bounded_16s8u(const int16_t* const* ppSrc, uint8_t* pDst,
                                           int32_t dstStep, RymSize32 size,
                                           const int16_t* pKernel, int32_t divisor,
                                           int32_t inputBound) {
  ColumnFilter16s8<uint8_t, 5, column_detail::Order::kAscending, 16, 16, false>(
      ppSrc, pDst, dstStep, size, pKernel, 5, divisor, inputBound);
  return 0;
}

RYM_COLUMN_END

#endif  // include guard
