// The row loop of every row stage, compiled once per target: for each row build the edge
// buffer, then the left zone, the middle runs and the right zone.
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
#include "filter/pipeline/row_edges.h"
#include "filter/pipeline/row_kernels-inl.h"
#include "filter/pipeline/row_stage.h"
#include "filter/pipeline/row_walk.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

// The kernels come from their own units (see row_kernels-inl.h).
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

// Pixels of the bordered windows at each end of a row on the merged path: at least
// kRowEndOutputs outputs (whole vectors and blocks of every target), and at least the anchor
// and the right extent, so the middle runs read only the row; at most 2 kRowEndMaxK.
constexpr int kRowEndOutputs = 64;
constexpr int kRowEndMaxK = 64;

template <typename T, int C>
int RowStageRunT(const RowStageDesc& d) {
  const T* src = static_cast<const T*>(d.src);
  // The edge buffer starts at the first element boundary of the caller's work buffer.
  T* edge = AlignUp<T>(d.edge, alignof(T));
  const T* border = static_cast<const T*>(d.border);
  const int w = d.w, K = d.K, a = d.a;
  const int r = K - 1 - a;
  const int64_t M = w - K + 1 > 0 ? w - K + 1 : 0;
  int64_t n1 = d.plan.n1 < M ? d.plan.n1 : M;
  int64_t n2 = d.plan.n2 < M - n1 ? d.plan.n2 : M - n1;
  const int64_t n3 = M - n1 - n2;
  // Everything that does not depend on the row, once: the chains' forms, which of them the
  // row takes, and where the border elements come from.
  RowPrep edgeP, mid1P, mid2P, restP;
  RowPrepare<T>(d.plan.edge, d.taps, edgeP);
  RowPrepare<T>(d.plan.mid1, d.taps, mid1P);
  RowPrepare<T>(d.plan.mid2, d.taps, mid2P);
  RowPrepare<T>(d.plan.rest, d.taps, restP);
  const RowPrep* runs[3] = {&mid1P, &mid2P, &restP};
  const int64_t counts[3] = {n1, n2, n3};
  // Middle runs that all give the bits of the first: one run. With the edge chain too, the
  // whole row is one run over a bordered window at each end and the row in between.
  const RowPrep* first = nullptr;
  bool asOne = true;
  int nonEmpty = 0;
  for (int z = 0; z < 3; ++z) {
    if (counts[z] == 0) continue;
    ++nonEmpty;
    if (!first) first = runs[z];
    asOne = asOne && RowSameBits(*first, *runs[z], C);
  }
  if (!first) first = &edgeP;
  asOne = asOne && nonEmpty > 1;
  const bool uniform = (nonEmpty < 2 || asOne) && RowSameBits(edgeP, *first, C);
  // The middle run starts at a multiple of 32 elements from the row's start, as it would
  // with the edge outputs apart, so its loads and stores keep the alignment they had.
  int L = (kRowEndOutputs + C - 1) / C;
  if (L < a) L = a;
  if (L < r) L = r;
  L = a + (L - a + 31) / 32 * 32;
  const bool merged = uniform && K <= kRowEndMaxK && int64_t(w) >= 3 * int64_t(L) + K;
  if (merged) {
    // Left window e(-a) .. e(L + K - 2 - a), right window e(w - L - a) .. e(w + r - 1).
    const int span = L + K - 1;
    int64_t lsrc[kRowEndMaxK], rsrc[kRowEndMaxK];
    const BorderAxis br = BorderAxis::Horizontal(w, d.code);
    for (int p = 0; p < a; ++p) lsrc[p] = br.Source(p - a);
    for (int p = 0; p < r; ++p) rsrc[p] = br.Source(int64_t(w) + p);
    T lwin[3 * kRowEndMaxK * C];
    T rwin[3 * kRowEndMaxK * C];
    const int64_t midN = int64_t(w) - 2 * L;
    for (int32_t y = 0; y < d.h; ++y) {
      T* out = static_cast<T*>(d.dst[y]);
      if (!out && d.nullRowStops) return -8;
      const T* row = src + ptrdiff_t(y) * d.srcStep;
      // The row in address order: reading or writing its end first breaks the streams the
      // hardware prefetches (about 1.2x slower on images beyond L2).
      GatherRowEdges<T, C>(row, lwin, lsrc, a, border);
      std::memcpy(lwin + a * C, row, sizeof(T) * size_t(span - a) * C);
      RowApplyPrepared<T>(edgeP, lwin, C, out, size_t(L) * C, d.taps);
      RowApplyPrepared<T>(*first, row + (L - a) * C, C, out + L * C, size_t(midN) * C, d.taps);
      std::memcpy(rwin, row + (int64_t(w) - L - a) * C, sizeof(T) * size_t(L + a) * C);
      GatherRowEdges<T, C>(row, rwin + (L + a) * C, rsrc, r, border);
      RowApplyPrepared<T>(edgeP, rwin, C, out + (int64_t(w) - L) * C, size_t(L) * C, d.taps);
    }
    return 0;
  }
  auto ends = [&](const T* window, T* o, int64_t n) {
    RowApplyPrepared<T>(edgeP, window, C, o, size_t(n * C), d.taps);
  };
  auto middle = [&](const T* row, T* o, int64_t) {
    if (asOne) {
      RowApplyPrepared<T>(*first, row, C, o, size_t(M * C), d.taps);
      return;
    }
    RowApplyPrepared<T>(mid1P, row, C, o, size_t(n1 * C), d.taps);
    RowApplyPrepared<T>(mid2P, row + n1 * C, C, o + n1 * C, size_t(n2 * C), d.taps);
    RowApplyPrepared<T>(restP, row + (n1 + n2) * C, C, o + (n1 + n2) * C, size_t(n3 * C),
                        d.taps);
  };
  const RowWalk<T, T, void* const*> walk{src, d.srcStep, d.dst, w,      d.h,
                                         K,   a,         d.code, border, edge,
                                         d.nullRowStops};
  return WalkRows<C>(walk, ends, middle) ? 0 : -8;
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
