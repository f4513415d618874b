// Per-target instantiation of the ring row and column bodies of the derivative filters, their
// dispatch, and the named ring kernels over them.
#undef HWY_TARGET_INCLUDE
// Has to match this file's own path, since foreach_target.h re-includes it to build the row and
// column bodies for each target.
#define HWY_TARGET_INCLUDE "features/gradient/deriv_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "features/gradient/deriv_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// p is the source pixel under out[0]; the formula also reads its radius to either side, which is
// why RowPassWithBorder starts at p + r.
HWY_NOINLINE void DerivRowRun(DerivRowForm form, const float* p, float* out, int64_t n) {
  switch (form) {
#define RYM_ROW_CASE(id, F) \
  case DerivRowForm::id:    \
    return RowMap<F>(p, out, n);
    RYM_DERIV_ROW_FORMS(RYM_ROW_CASE)
#undef RYM_ROW_CASE
  }
}

// ring lists the rows from top to bottom and needs as many entries as the formula has rows.
// Streamed stores are left unfenced, so RingPath fences once after its last row.
HWY_NOINLINE void DerivColRun(DerivColForm form, const float* const* ring, float* dst, int64_t n, bool stream) {
  switch (form) {
#define RYM_COL_CASE(id, F) \
  case DerivColForm::id:    \
    return ColMap<F>(ring, dst, n, stream);
    RYM_DERIV_COL_FORMS(RYM_COL_CASE)
#undef RYM_COL_CASE
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <cmath>

#include "common/cache.h"
#include "features/gradient/deriv_kernels.h"

namespace rym {

HWY_EXPORT(DerivRowRun);
HWY_EXPORT(DerivColRun);

// Streams only above an eighth of the reported cache size. With 8388608 reported the limit is
// 1048576, so 512 x 512 floats, exactly at it, use plain stores and 512 x 513 stream. A failed
// query or a size of 0 also means plain stores.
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

namespace {

void RowKernelPadded(DerivRowForm form, const float* src, float* dst, int32_t n) {
  // Also protects the padding loop: n = -3 would otherwise zero dst[-3] to dst[-1].
  if (n <= 0) return;
  DerivRowRun(form, src, dst, n);
  // Fills the row up to a multiple of 8, so dst needs that much room: n = 13 also writes elements
  // 13 to 15.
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
  // Same order as the ring in RingPath, top row first.
  const float* ring[5] = {r0, r1, r2, r3, r4};
  if (n > 0) DerivColRun(DerivColForm::kSmooth5, ring, dst, n);
}

}  // namespace rym
#endif
