// The 16s, 16u and 32f chain stages on the row engine (row_engine.h), compiled once per
// target: the kernel that applies a stage's chains by its zone plan.
#if defined(RYM_FILTER_PIPELINE_ROW_ENGINE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROW_ENGINE_INL_H_
#undef RYM_FILTER_PIPELINE_ROW_ENGINE_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROW_ENGINE_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

#include "common/align.h"
#include "filter/pipeline/rows/row_engine.h"
#include "filter/pipeline/rows/row_apply-inl.h"
#include "filter/pipeline/rows/row_kernel_units.h"
#include "filter/pipeline/rows/row_stage.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// The kernels come from their own units (row_kernel_units.h).
RYM_ROW_SHAPES(RYM_ROW_CHAIN_EXTERN, int16_t)
RYM_ROW_SHAPES(RYM_ROW_CHAIN_EXTERN, uint16_t)
RYM_ROW_SHAPES(RYM_ROW_CHAIN_EXTERN, float)
#if HWY_TARGET != HWY_SCALAR
extern template RYM_ROW_FAST_INT_SIG(int16_t);
extern template RYM_ROW_FAST_INT_SIG(uint16_t);
extern template RYM_ROW_FAST_FLOAT_SIG(int16_t);
extern template RYM_ROW_FAST_FLOAT_SIG(uint16_t);
extern template RYM_ROW_FAST_FLOAT_SIG(float);
#endif

// The kernel of a chain stage for the row engine: everything that does not depend on the
// row, found once (the chains' forms, which of them the middle of a row takes, and whether
// one chain gives the bits of all, so the engine may make a row as one run).
template <typename T, int C>
struct RowChainKernel {
  static constexpr bool kMayMerge = true;
  const RowTaps& taps;
  RowPrep edgeP, mid1P, mid2P, restP;
  const RowPrep* first = nullptr;
  int64_t M = 0, n1 = 0, n2 = 0, n3 = 0;
  bool asOne = true, uniform = false;

  RowChainKernel(const RowStageDesc& d) : taps(d.plan.taps) {
    const RowZonePlan& z = d.plan.zones;
    M = d.w - d.K + 1 > 0 ? d.w - d.K + 1 : 0;
    n1 = z.n1 < M ? z.n1 : M;
    n2 = z.n2 < M - n1 ? z.n2 : M - n1;
    n3 = M - n1 - n2;
    RowPrepare<T>(z.edge, taps, edgeP);
    RowPrepare<T>(z.mid1, taps, mid1P);
    RowPrepare<T>(z.mid2, taps, mid2P);
    RowPrepare<T>(z.rest, taps, restP);
    const RowPrep* runs[3] = {&mid1P, &mid2P, &restP};
    const int64_t counts[3] = {n1, n2, n3};
    // Middle runs that all give the bits of the first: one run. With the edge chain too, the
    // whole row is one run over a bordered window at each end and the row in between.
    int nonEmpty = 0;
    for (int i = 0; i < 3; ++i) {
      if (counts[i] == 0) continue;
      ++nonEmpty;
      if (!first) first = runs[i];
      asOne = asOne && RowSameBits(*first, *runs[i], C);
    }
    if (!first) first = &edgeP;
    asOne = asOne && nonEmpty > 1;
    uniform = (nonEmpty < 2 || asOne) && RowSameBits(edgeP, *first, C);
  }
  bool Merges() const { return uniform; }
  void Ends(const T* window, T* o, int64_t n) const {
    RowApplyPrepared<T>(edgeP, window, C, o, size_t(n * C), taps);
  }
  void Whole(const T* row, T* o, int64_t n) const {
    RowApplyPrepared<T>(*first, row, C, o, size_t(n * C), taps);
  }
  void Middle(const T* row, T* o, int64_t) const {
    if (asOne) return Whole(row, o, M);
    RowApplyPrepared<T>(mid1P, row, C, o, size_t(n1 * C), taps);
    RowApplyPrepared<T>(mid2P, row + n1 * C, C, o + n1 * C, size_t(n2 * C), taps);
    RowApplyPrepared<T>(restP, row + (n1 + n2) * C, C, o + (n1 + n2) * C, size_t(n3 * C), taps);
  }
};

template <typename T, int C>
int RowStageRunT(const RowStageDesc& d) {
  return RunRows<C, T, T>(d, RowChainKernel<T, C>(d)) ? 0 : -8;
}

// One run of outputs by one chain (the interior kernels).
inline void RowChainRun16s(const RowChain& c, const int16_t* src, int16_t* out, size_t n,
                           const RowTaps& t) {
  RowApplyChain<int16_t>(c, src, 1, out, n, t);
}
inline void RowChainRun16u(const RowChain& c, const uint16_t* src, uint16_t* out, size_t n,
                           const RowTaps& t) {
  RowApplyChain<uint16_t>(c, src, 1, out, n, t);
}
inline void RowChainRun32f(const RowChain& c, const float* src, float* out, size_t n,
                           const RowTaps& t) {
  RowApplyChain<float>(c, src, 1, out, n, t);
}

inline int RowStageRun16s(const RowStageDesc& d) {
  return d.channels == 3 ? RowStageRunT<int16_t, 3>(d) : RowStageRunT<int16_t, 1>(d);
}
inline int RowStageRun16u(const RowStageDesc& d) {
  return d.channels == 3 ? RowStageRunT<uint16_t, 3>(d) : RowStageRunT<uint16_t, 1>(d);
}
inline int RowStageRun32f(const RowStageDesc& d) {
  return d.channels == 3 ? RowStageRunT<float, 3>(d) : RowStageRunT<float, 1>(d);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
