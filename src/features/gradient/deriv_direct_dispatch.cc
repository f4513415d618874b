// Per-target instantiation of the whole-image derivative bodies and the gradient-vector row
// bodies (a unit of their own, so neither unit grows too large to compile quickly), their
// dispatch, and the named whole-image kernels.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each target built, so the string must name this
// very file. Everything up to HWY_AFTER_NAMESPACE is compiled per target, while the HWY_ONCE part
// exists once and picks a target at run time.
#define HWY_TARGET_INCLUDE "features/gradient/deriv_direct_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/gradient/deriv_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// Resolves the form once per image, so the loops in DirectMap carry no switch. Nothing here fences
// streamed stores: a caller passing stream = true must do so after the call, as RunDerivFilter
// does with StoreFence.
HWY_NOINLINE void DerivDirectRun(DerivDirectForm form, const float* src, int64_t srcStep, float* dst,
                                 int64_t dstStep, int64_t w, int64_t h, bool stream) {
  switch (form) {
#define RYM_DIRECT_CASE(id, F) \
  case DerivDirectForm::id:    \
    return DirectMap<F>(src, srcStep, dst, dstStep, w, h, stream);
    RYM_DERIV_DIRECT_FORMS(RYM_DIRECT_CASE)
#undef RYM_DIRECT_CASE
  }
}

// GradientRowMap copies five row pointers whatever the radius of the formula, so rows must hold
// five entries. A null output in `out` is skipped.
HWY_NOINLINE void GradientRowRun(GradientForm form, const float* const* rows, const GradientRowOut& out,
                                 int64_t n) {
  switch (form) {
#define RYM_GRAD_CASE(id, F) \
  case GradientForm::id:     \
    return GradientRowMap<F>(rows, out, n);
    RYM_GRADIENT_FORMS(RYM_GRAD_CASE)
#undef RYM_GRAD_CASE
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <cmath>

#include "features/gradient/deriv_kernels.h"

namespace rym {

HWY_EXPORT(DerivDirectRun);
HWY_EXPORT(GradientRowRun);

void DerivDirectRun(DerivDirectForm form, const float* src, int64_t srcStep, float* dst, int64_t dstStep,
                    int64_t width, int64_t height, bool stream) {
  HWY_DYNAMIC_DISPATCH(DerivDirectRun)(form, src, srcStep, dst, dstStep, width, height, stream);
}
void GradientRowRun(GradientForm form, const float* const* rows, const GradientRowOut& out, int64_t n) {
  HWY_DYNAMIC_DISPATCH(GradientRowRun)(form, rows, out, n);
}

namespace {

#include "features/gradient/deriv_formulas.inc"

// The step is in bytes and row may be negative: row -2 with step 64 adds -128 as a wrapped
// unsigned value, which lands 128 bytes before base.
const float* RowAtBytes(const float* base, int64_t stepBytes, int64_t row) {
  return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(row * stepBytes));
}

}  // namespace

// An empty region returns before any pixel is touched. No border rule is applied, so the
// neighbours that the formula reads around the region must be readable.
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
  // Body and Tail are the two formulas DirectMap switches between: on a row 21 wide it uses Body
  // for columns 0 to 15 and Tail for 16 to 20. kTail selects which of them this scalar loop
  // reproduces.
  const float* R[5];
  for (int i = 0; i < 5; ++i) R[i] = RowAtBytes(topLeft, srcStep, i) + column0;
  const ScalarOps o;
  const F f;
  for (int32_t x = 0; x < n; ++x) dst[x] = kTail ? f.Tail(o, R, x) : f.Body(o, R, x);
}
}  // namespace

// src is the top left of the first 5x5 window, so column0 = 2 puts output 0 on that window's
// centre column.
void SobelXDirect5x5Part_32f(const float* src, int32_t srcStep, float* dst, int32_t n) {
  DirectBlock<DirectSobelX5, true>(src, srcStep, 2, dst, n);
}
void SobelYDirect5x5Part_32f(const float* src, int32_t srcStep, float* dst, int32_t n) {
  DirectBlock<DirectSobelY5, true>(src, srcStep, 2, dst, n);
}
void SobelXNeg5x5InMemoryBlock_32f(const float* src, int32_t srcStep, float* dst, int32_t n) {
  // Here src is the pixel under output 0 itself, so the window starts two rows higher and needs no
  // column shift.
  DirectBlock<DirectSobelXNeg5, false>(RowAtBytes(src, srcStep, -2), srcStep, 0, dst, n);
}

}  // namespace rym
#endif
