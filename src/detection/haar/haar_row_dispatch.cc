// Per-target kernel of the plain 32f Haar row strategy: a batch of classifiers over a chunk
// of pixels side by side. Each vector of pixels keeps its stage sums in a register through
// the whole batch (measured against one pass per classifier with the sums in memory: the
// loads and stores of the sums and the reloaded corner pointers cost about a quarter of the
// time). Every step is lane-wise IEEE arithmetic (the fused steps through MulAddFused), and
// the last n mod lanes pixels take the same steps one at a time, so every target gives the
// same bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "detection/haar/haar_row_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

#include "common/machine.h"
#include "common/fused_step-inl.h"
#include "detection/haar/haar_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// U vectors of pixels from src[0] and norm[0]: feature = w0 S0, then w_r S_r + feature fused,
// S_r = ((I0 - I1) - I2) + I3; then stage += t * norm > feature ? v1 : v2, per classifier.
template <int U, class D, class V = hn::Vec<D>>
HWY_INLINE void BatchVectors(D d, const HaarBatch& b, const float* src, const float* norm, float* stage, bool first) {
  const int64_t N = int64_t(hn::Lanes(d));
  V st[U], nv[U];
  for (int u = 0; u < U; ++u) {
    st[u] = first ? hn::Zero(d) : hn::LoadU(d, stage + u * N);
    nv[u] = hn::LoadU(d, norm + u * N);
  }
  const auto rectSum = [&](const int32_t* o, int64_t at) {
    const float* p = src + at;
    return hn::Add(hn::Sub(hn::Sub(hn::LoadU(d, p + o[0]), hn::LoadU(d, p + o[1])), hn::LoadU(d, p + o[2])),
                   hn::LoadU(d, p + o[3]));
  };
  const auto load = [&](int32_t o, int64_t at) { return hn::LoadU(d, src + at + o); };
  int32_t r = 0;
  for (int32_t k = 0; k < b.classifiers; ++k) {
    const int32_t count = b.count[k];
    const V t = hn::Set(d, b.threshold[k]), v1 = hn::Set(d, b.val1[k]), v2 = hn::Set(d, b.val2[k]);
    V f[U];
    const V w0 = hn::Set(d, b.weight[r]);
    if (count == 2 && b.sharedBottom[k]) {
      // Both rectangles start with the same I0 - I1: loaded and subtracted once.
      const int32_t* o = b.offset[r];
      const int32_t* p = b.offset[r + 1];
      const V w1 = hn::Set(d, b.weight[r + 1]);
      for (int u = 0; u < U; ++u) {
        const V bottom = hn::Sub(load(o[0], u * N), load(o[1], u * N));
        const V s0 = hn::Add(hn::Sub(bottom, load(o[2], u * N)), load(o[3], u * N));
        const V s1 = hn::Add(hn::Sub(bottom, load(p[2], u * N)), load(p[3], u * N));
        f[u] = MulAddFused(d, w1, s1, hn::Mul(w0, s0));
      }
      r += 2;
      for (int u = 0; u < U; ++u) st[u] = hn::Add(st[u], hn::IfThenElse(hn::Gt(hn::Mul(t, nv[u]), f[u]), v1, v2));
      continue;
    }
    for (int u = 0; u < U; ++u) f[u] = hn::Mul(w0, rectSum(b.offset[r], u * N));
    // Two-rectangle classifiers (the first group of an upright spec) without the loop.
    if (count == 2) {
      const V w1 = hn::Set(d, b.weight[r + 1]);
      for (int u = 0; u < U; ++u) f[u] = MulAddFused(d, w1, rectSum(b.offset[r + 1], u * N), f[u]);
    } else {
      for (int32_t q = 1; q < count; ++q) {
        const V w = hn::Set(d, b.weight[r + q]);
        for (int u = 0; u < U; ++u) f[u] = MulAddFused(d, w, rectSum(b.offset[r + q], u * N), f[u]);
      }
    }
    r += count;
    for (int u = 0; u < U; ++u) st[u] = hn::Add(st[u], hn::IfThenElse(hn::Gt(hn::Mul(t, nv[u]), f[u]), v1, v2));
  }
  for (int u = 0; u < U; ++u) hn::StoreU(st[u], d, stage + u * N);
}

void HaarBatchRowRun(const HaarBatch& b, const float* src, const float* norm, float* stage, int64_t n, bool first) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  constexpr int kUnroll = 4;  // four vectors share each classifier's offsets and constants
  int64_t j = 0;
  for (; j + kUnroll * N <= n; j += kUnroll * N) BatchVectors<kUnroll>(d, b, src + j, norm + j, stage + j, first);
  for (; j + N <= n; j += N) BatchVectors<1>(d, b, src + j, norm + j, stage + j, first);
  for (; j < n; ++j) {
    const float* p = src + j;
    float st = first ? 0.0f : stage[j];
    int32_t r = 0;
    for (int32_t k = 0; k < b.classifiers; ++k) {
      float f = 0.0f;
      for (int32_t q = 0; q < b.count[k]; ++q, ++r) {
        const int32_t* o = b.offset[r];
        const float s = ((p[o[0]] - p[o[1]]) - p[o[2]]) + p[o[3]];
        f = q == 0 ? b.weight[r] * s : FusedMulAdd(b.weight[r], s, f);
      }
      st += b.threshold[k] * norm[j] > f ? b.val1[k] : b.val2[k];
    }
    stage[j] = st;
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym {

HWY_EXPORT(HaarBatchRowRun);

void HaarBatchRow(const HaarBatch& b, const float* src, const float* norm, float* stage, int64_t n, bool first) {
  HWY_DYNAMIC_DISPATCH(HaarBatchRowRun)(b, src, norm, stage, n, first);
}

}  // namespace rym
#endif  // HWY_ONCE
