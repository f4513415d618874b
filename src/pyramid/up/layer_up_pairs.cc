// The row-pair engine of rate 2 (layer_up_plan.h): each source row is spread once into a
// small ring of T rows (one slot more than a pair reads), read back from L1 by the two
// destination rows of every pair it serves. The source is read in place, its edges
// mirrored by index; no bordered copy, weight table or per-row set-up is formed.
#include <cstdint>

#include "pyramid/up/layer_up.h"
#include "pyramid/up/layer_up_plan.h"
#include "pyramid/up/layer_up_kernels.h"

namespace rym {
namespace {

template <typename E>
struct PairOps;
#define RYM_PAIR_OPS(T, E, A_)                                     \
  template <>                                                      \
  struct PairOps<E> {                                              \
    using A = A_;                                                  \
    static constexpr auto spread = LayerUpPairSpread##T;           \
    static constexpr auto columns = LayerUpPairColumns##T;         \
  };
RYM_PAIR_OPS(8u, uint8_t, int16_t)
RYM_PAIR_OPS(16u, uint16_t, int32_t)
RYM_PAIR_OPS(32f, float, float)
#undef RYM_PAIR_OPS

template <typename E>
E* RowOf(E* base, int step, int64_t y) {
  return reinterpret_cast<E*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(y * int64_t(step)));
}

template <typename E>
void RunPairs(const LayerUpPairPlan& p, int C, const E* src, int srcStep, int64_t w, int64_t h, E* dst,
              int dstStep, int64_t dstW, int64_t dstH, uint8_t* area) {
  using Ops = PairOps<E>;
  using A = typename Ops::A;
  const int64_t slots = p.qMax - p.qMin + 2, plane = dstW;
  A* T = reinterpret_cast<A*>(area);
  int64_t key[kLayerUpPairMaxTerms + 1];
  for (int64_t& k : key) k = -1;
  // The T rows of a window of samples come from at most qMax - qMin + 1 consecutive source
  // rows (the mirror keeps them within that span), so their slots never collide.
  auto rowOf = [&](int64_t n) -> const A* {
    const int64_t s = LayerUpBorderIndex(n, h, 3), slot = s % slots;
    A* t = T + slot * C * plane;
    if (key[slot] != s) {
      Ops::spread(C, RowOf(src, srcStep, s), w, t, plane, dstW, p);
      key[slot] = s;
    }
    return t;
  };
  for (int64_t n = 0; 2 * n < dstH; ++n) {
    const A* rows[kLayerUpPairMaxTerms];
    for (int q = p.qMin; q <= p.qMax; ++q) rows[q - p.qMin] = rowOf(n + q);
    E* d1 = 2 * n + 1 < dstH ? RowOf(dst, dstStep, 2 * n + 1) : nullptr;
    Ops::columns(C, rows, plane, RowOf(dst, dstStep, 2 * n), d1, dstW, p);
  }
}

}  // namespace

void LayerUpRunPairs(const LayerUpForm& f, const LayerUpPairPlan& p, const void* pSrc, int srcStep,
                     RymSize32 srcRoi, void* pDst, int dstStep, RymSize32 dstRoi, uint8_t* area) {
  const int C = f.channels;
  const int64_t w = srcRoi.width, h = srcRoi.height, dw = dstRoi.width, dh = dstRoi.height;
  if (f.elemType == rymElem8u)
    RunPairs(p, C, static_cast<const uint8_t*>(pSrc), srcStep, w, h, static_cast<uint8_t*>(pDst), dstStep, dw, dh, area);
  else if (f.elemType == rymElem16u)
    RunPairs(p, C, static_cast<const uint16_t*>(pSrc), srcStep, w, h, static_cast<uint16_t*>(pDst), dstStep, dw, dh, area);
  else
    RunPairs(p, C, static_cast<const float*>(pSrc), srcStep, w, h, static_cast<float*>(pDst), dstStep, dw, dh, area);
}

}  // namespace rym
