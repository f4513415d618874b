// The row loop of every row stage, compiled once per target: for each row build the edge
// buffer, then the left zone, the middle runs and the right zone.
#if defined(RYM_FILTER_PIPELINE_ROW_ENGINE_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROW_ENGINE_INL_H_
#undef RYM_FILTER_PIPELINE_ROW_ENGINE_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROW_ENGINE_INL_H_
#endif

#include <hwy/highway.h>

#include "filter/pipeline/row_edges.h"
#include "filter/pipeline/row_kernels-inl.h"
#include "filter/pipeline/row_stage.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {

template <typename T, int C>
int RowStageRunT(const RowStageDesc& d) {
  const T* src = static_cast<const T*>(d.src);
  // The edge buffer starts at the first element boundary of the caller's work buffer.
  const uintptr_t e0 = reinterpret_cast<uintptr_t>(d.edge);
  T* edge = reinterpret_cast<T*>((e0 + alignof(T) - 1) & ~uintptr_t(alignof(T) - 1));
  const T* border = static_cast<const T*>(d.border);
  const int w = d.w, K = d.K, a = d.a;
  const int64_t nl = a < w ? a : w;
  const int64_t M = w - K + 1 > 0 ? w - K + 1 : 0;
  const int64_t rr = (K - 1 - a) < (w - a) ? (K - 1 - a) : (w - a);
  const int64_t nr = rr > 0 ? rr : 0;
  int64_t n1 = d.plan.n1 < M ? d.plan.n1 : M;
  int64_t n2 = d.plan.n2 < M - n1 ? d.plan.n2 : M - n1;
  const int64_t n3 = M - n1 - n2;
  // Middle runs that all reduce to one exact sum go as one run of the first chain.
  const bool asOne = C == 1 && RowMiddleAsOne<T>(d.plan, d.taps, n1, n2, n3);
  const RowChain& whole = n1 > 0 ? d.plan.mid1 : (n2 > 0 ? d.plan.mid2 : d.plan.rest);
  for (int32_t y = 0; y < d.h; ++y) {
    T* out = static_cast<T*>(d.dst[y]);
    if (!out && d.nullRowStops) return -8;
    const T* row = src + ptrdiff_t(y) * d.srcStep;
    const int R = BuildRowEdges<T, C>(row, edge, w, K, a, d.code, border);
    RowApplyChain<T>(d.plan.edge, edge, C, out, size_t(nl * C), d.taps);
    T* o = out + nl * C;
    if (asOne) {
      RowApplyChain<T>(whole, row, C, o, size_t(M * C), d.taps);
    } else {
      RowApplyChain<T>(d.plan.mid1, row, C, o, size_t(n1 * C), d.taps);
      RowApplyChain<T>(d.plan.mid2, row + n1 * C, C, o + n1 * C, size_t(n2 * C), d.taps);
      RowApplyChain<T>(d.plan.rest, row + (n1 + n2) * C, C, o + (n1 + n2) * C, size_t(n3 * C),
                       d.taps);
    }
    RowApplyChain<T>(d.plan.edge, edge + R, C, out + (nl + M) * C, size_t(nr * C), d.taps);
  }
  return 0;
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
