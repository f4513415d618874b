// Per-target instantiation of the derivative and gradient row bodies, their dispatch, and the
// named kernels over them.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "features/gradient/deriv_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/gradient/deriv_kernels-inl.h"

#if HWY_ONCE
#include <cmath>

#include "common/cache.h"
#include "features/gradient/deriv_kernels.h"

namespace rym {

HWY_EXPORT(DerivRowRun);
HWY_EXPORT(DerivColRun);
HWY_EXPORT(DerivDirectRun);
HWY_EXPORT(GradientRowRun);
HWY_EXPORT(StreamCopyRun);

void StreamCopyRun(const float* src, float* dst, int64_t n) { HWY_DYNAMIC_DISPATCH(StreamCopyRun)(src, dst, n); }

bool StreamsOutput(int64_t bytes) {
  int32_t cache = 0;
  return QueryMaxCacheSize(&cache) && cache > 0 && bytes > int64_t(cache) / 8;
}

void DerivRowRun(DerivRowForm form, const float* p, float* out, int64_t n) {
  HWY_DYNAMIC_DISPATCH(DerivRowRun)(form, p, out, n);
}
void DerivColRun(DerivColForm form, const float* const* ring, float* dst, int64_t n, bool stream) {
  HWY_DYNAMIC_DISPATCH(DerivColRun)(form, ring, dst, n, stream);
}
void DerivDirectRun(DerivDirectForm form, const float* src, int64_t srcStep, float* dst, int64_t dstStep,
                    int64_t width, int64_t height, bool stream) {
  HWY_DYNAMIC_DISPATCH(DerivDirectRun)(form, src, srcStep, dst, dstStep, width, height, stream);
}
void GradientRowRun(GradientForm form, const float* const* rows, float* dx, float* dy, int64_t n) {
  HWY_DYNAMIC_DISPATCH(GradientRowRun)(form, rows, dx, dy, n);
}

namespace {

#include "features/gradient/deriv_formulas.inc"

const float* RowAtBytes(const float* base, int64_t stepBytes, int64_t row) {
  return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(row * stepBytes));
}

void RowKernelPadded(DerivRowForm form, const float* src, float* dst, int32_t n) {
  if (n <= 0) return;
  DerivRowRun(form, src, dst, n);
  for (int32_t x = n; x % 8 != 0; ++x) dst[x] = 0.0f;
}

}  // namespace

#define RYM_DERIV_DEFINE_ROW(name, form) \
  void name(const float* src, float* dst, int32_t n) { RowKernelPadded(DerivRowForm::form, src, dst, n); }
RYM_DERIV_ROW_KERNELS(RYM_DERIV_DEFINE_ROW)
#undef RYM_DERIV_DEFINE_ROW

#define RYM_DERIV_DEFINE_COL(name, form)                                \
  void name(const float* const* ring, float* dst, int32_t n) {          \
    if (n > 0) DerivColRun(DerivColForm::form, ring, dst, n);           \
  }
RYM_DERIV_COL_KERNELS(RYM_DERIV_DEFINE_COL)
#undef RYM_DERIV_DEFINE_COL

void DerivColSmooth5Part_32f(const float* r0, const float* r1, const float* r2, const float* r3,
                             const float* r4, float* dst, int32_t n) {
  const float* ring[5] = {r0, r1, r2, r3, r4};
  if (n > 0) DerivColRun(DerivColForm::kSmooth5, ring, dst, n);
}

#define RYM_DERIV_DEFINE_DIRECT(name, form)                                                   \
  void name(const float* src, int32_t srcStep, float* dst, int32_t dstStep, RymSize32 roi) {  \
    if (roi.width <= 0 || roi.height <= 0) return;                                            \
    DerivDirectRun(DerivDirectForm::form, src, srcStep, dst, dstStep, roi.width, roi.height); \
  }
RYM_DERIV_DIRECT_KERNELS(RYM_DERIV_DEFINE_DIRECT)
#undef RYM_DERIV_DEFINE_DIRECT

namespace {
// n outputs of one whole-image formula; rows[i] is source row y-2+i at output column 0.
template <class F, bool kTail>
void DirectBlock(const float* topLeft, int64_t srcStep, int64_t column0, float* dst, int32_t n) {
  const float* R[5];
  for (int i = 0; i < 5; ++i) R[i] = RowAtBytes(topLeft, srcStep, i) + column0;
  const ScalarOps o;
  const F f;
  for (int32_t x = 0; x < n; ++x) dst[x] = kTail ? f.Tail(o, R, x) : f.Body(o, R, x);
}
}  // namespace

void SobelXDirect5x5Part_32f(const float* src, int32_t srcStep, float* dst, int32_t n) {
  DirectBlock<DirectSobelX5, true>(src, srcStep, 2, dst, n);
}
void SobelYDirect5x5Part_32f(const float* src, int32_t srcStep, float* dst, int32_t n) {
  DirectBlock<DirectSobelY5, true>(src, srcStep, 2, dst, n);
}
void SobelXNeg5x5InMemoryBlock_32f(const float* src, int32_t srcStep, float* dst, int32_t n) {
  DirectBlock<DirectSobelXNeg5, false>(RowAtBytes(src, srcStep, -2), srcStep, 0, dst, n);
}

}  // namespace rym
#endif
