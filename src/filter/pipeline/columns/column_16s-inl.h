// Column kernels from 16s rows to 16s. Re-included once per target.
#if defined(RYM_FILTER_PIPELINE_COLUMN_16S_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_16S_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_16S_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_16S_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/divisor.h"
#include "filter/pipeline/columns/column_shared.h"
#include "filter/pipeline/columns/column_scaled16s-inl.h"
#include "rymcv.h"

RYM_COLUMN_BEGIN

namespace column_detail {
// The forms of the 16s kernels: X(TOut, kK, order, form).
#define RYM_COLUMN_16S_FORMS(X)                    \
  RYM_COLUMN_SCALED_FORMS(X, int16_t, 3, kAscending) \
  RYM_COLUMN_SCALED_FORMS(X, int16_t, 5, kAscending) \
  RYM_COLUMN_SCALED_FORMS_KN(X, int16_t)
RYM_COLUMN_16S_FORMS(RYM_COLUMN_SCALED_EXTERN)
}  // namespace column_detail

// 16s to 16s. Body: scaled taps k_i = K_i x r, t = S_0 k_0 then fused steps in ascending
// order.
template <int kK>
HWY_INLINE void ColumnFilter16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                int32_t divisor) {
  using namespace column_detail;
  const int32_t k = kK ? kK : kernelSize;
  const size_t W = size_t(size.width);
  const float r = FloatReciprocal(divisor);
  const size_t c0 = W & ~size_t(15);
  size_t tailStart = c0;
  if constexpr (kK == 3) {
    const int32_t absSum = std::abs(int32_t(pKernel[0])) + std::abs(int32_t(pKernel[1])) +
                           std::abs(int32_t(pKernel[2]));
    // Small taps: a row of 16 or more whose remainder exceeds 4 columns ends with one
    // 16-column block that covers the remainder.
    if (absSum < 65535 && !(W < 16 || W - c0 <= 4)) tailStart = W;
  }
  ScaledRows16s<int16_t, kK, Order::kAscending>({{ppSrc, pDst, step, size}, pKernel, k, divisor,
                                                 r, 0, false, 32768, tailStart, tailStart,
                                                 nullptr, nullptr});
}

RYM_COLUMN_SIZE_ENTRIES(16s, ColumnFilter16s, RYM_COLUMN_P16S, RYM_COLUMN_DIVISOR, RYM_COLUMN_DIVISOR_ARG)

RYM_COLUMN_END

#endif  // include guard
