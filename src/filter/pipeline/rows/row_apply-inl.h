// A row chain applied to a run of outputs, compiled once per target: the chain's exact
// integer form found once per call (RowPrepare), the fast paths first and the plain chain for
// what they leave. The kernels come from their own units (row_kernel_units.h): this header
// only declares them.
#if defined(RYM_FILTER_PIPELINE_ROWS_ROW_APPLY_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS_ROW_APPLY_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS_ROW_APPLY_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS_ROW_APPLY_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "filter/pipeline/rows/row_int_forms-inl.h"
#include "filter/pipeline/rows/row_kernel_units.h"
#include "filter/pipeline/rows/row_stage.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The kernels, each instantiated in its own units.
template <int32_t kShape, typename T>
HWY_NOINLINE void RowApply(const T* src, ptrdiff_t st, T* out, size_t n, const RowTaps& t0,
                           bool scaled, bool timesR);
#if HWY_TARGET != HWY_SCALAR
template <typename T>
HWY_NOINLINE size_t RowFastInt(int form, const int16_t* k, const T* src, T* out, size_t n,
                               const RowTaps& t, bool timesR, const RowMagic& m);
template <typename T>
HWY_NOINLINE size_t RowFastFloat(const RowChain& c, const T* src, ptrdiff_t st, T* out,
                                 size_t n, const RowTaps& t);
#endif

// A chain with what its runs need decided once per call from the taps: the exact integer
// form it takes on them (or -1) and that form's integer taps.
constexpr size_t kRowShortRun = 8;

struct RowPrep {
  RowChain c;
  int form = -1;
  int16_t k[64];
#if HWY_TARGET != HWY_SCALAR
  RowMagic magic;
#endif
};

template <typename T>
HWY_INLINE void RowPrepare(const RowChain& c, const RowTaps& t, RowPrep& p) {
  p.c = c;
  p.form = -1;
#if HWY_TARGET != HWY_SCALAR
  p.form = RowIntForm<T>(c, t, p.k);
  if (p.form == kRowFormSum) p.magic = RowMagicFor<T>(p.k, t.K, c.timesR, t.r);
#else
  (void)t;
#endif
}

// Whether two prepared chains give the same bits on the same windows: the same chain, or on
// one-channel runs the one exact integer sum with the same final scaling.
inline bool RowSameBits(const RowPrep& x, const RowPrep& y, int C) {
  if (x.c.shape == y.c.shape && x.c.scaled == y.c.scaled && x.c.timesR == y.c.timesR) return true;
#if HWY_TARGET != HWY_SCALAR
  return C == 1 && x.form == kRowFormSum && y.form == kRowFormSum && x.c.timesR == y.c.timesR;
#else
  (void)C;
  return false;
#endif
}

#if HWY_TARGET != HWY_SCALAR
// The fast paths' share of a run of at least kRowShortRun outputs: the count of leading
// outputs they made (0 where none applies).
template <typename T>
HWY_INLINE size_t RowApplyFast(const RowPrep& p, const T* src, ptrdiff_t st, T* out, size_t n,
                                 const RowTaps& t) {
  size_t done = 0;
  if constexpr (!std::is_same_v<T, float>) {
    if (st == 1 && p.form >= 0) done = RowFastInt<T>(p.form, p.k, src, out, n, t, p.c.timesR, p.magic);
  }
  if (done == 0) done = RowFastFloat(p.c, src, st, out, n, t);
  return done;
}
#endif

template <typename T>
void RowApplyPrepared(const RowPrep& p, const T* src, ptrdiff_t st, T* out, size_t n,
                      const RowTaps& t) {
  if (n == 0) return;
  const RowChain& c = p.c;
#if HWY_TARGET != HWY_SCALAR
  // Runs of a few outputs (the edges of a row) go one output at a time: cheaper than a
  // zero-padded vector block.
  if (n >= kRowShortRun) {
    const size_t done = RowApplyFast<T>(p, src, st, out, n, t);
    src += done;
    out += done;
    n -= done;
    if (n == 0) return;
  }
#endif
  switch (c.shape) {
#define RYM_ROW_SHAPE_CASE(S, T_)                        \
  case S:                                                \
    RowApply<S, T_>(src, st, out, n, t, c.scaled, c.timesR); \
    break;
    RYM_ROW_SHAPES(RYM_ROW_SHAPE_CASE, T)
#undef RYM_ROW_SHAPE_CASE
    default:
      break;
  }
}

template <typename T>
void RowApplyChain(const RowChain& c, const T* src, ptrdiff_t st, T* out, size_t n,
                   const RowTaps& t) {
  if (n == 0) return;
  RowPrep p;
  RowPrepare<T>(c, t, p);
  RowApplyPrepared<T>(p, src, st, out, n, t);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
