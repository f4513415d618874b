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
#include "filter/pipeline/column_scaled16s-inl.h"
#include "rymcv.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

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
  ScaledRows16s<int16_t, kK, Order::kAscending>({ppSrc, pDst, step, size, pKernel, k, divisor, r,
                                                 0, false, 32768, tailStart, tailStart, nullptr,
                                                 nullptr});
}

inline int32_t ColumnFilterK3_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                  RymSize32 size, const int16_t* pKernel, int32_t divisor) {
  ColumnFilter16s<3>(ppSrc, pDst, step, size, pKernel, 3, divisor);
  return 0;
}
inline int32_t ColumnFilterK5_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                  RymSize32 size, const int16_t* pKernel, int32_t divisor) {
  ColumnFilter16s<5>(ppSrc, pDst, step, size, pKernel, 5, divisor);
  return 0;
}
inline int32_t ColumnFilterKN_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                  RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                  int32_t divisor) {
  ColumnFilter16s<0>(ppSrc, pDst, step, size, pKernel, kernelSize, divisor);
  return 0;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
