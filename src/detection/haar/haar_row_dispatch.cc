// Per-target kernel of the plain 32f Haar row strategy: one classifier over a chunk of
// pixels side by side. Every step is lane-wise IEEE arithmetic (the fused steps through
// MulAddFused), and the last n mod lanes pixels take the same steps one at a time, so every
// target gives the same bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "detection/haar/haar_row_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

#include "common/machine.h"
#include "common/simd-inl.h"
#include "detection/haar/haar_row.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// feature = w0 S0, then w_r S_r + feature fused, S_r = ((I0 - I1) - I2) + I3; then
// stage += t * norm > feature ? v1 : v2.
void HaarClassifierChunkRun(const HaarChunkClassifier& k, const float* norm, float* stage, int64_t n) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t j = 0;
  const auto rectSum = [&](const float* const* p, int64_t at) {
    return hn::Add(hn::Sub(hn::Sub(hn::LoadU(d, p[0] + at), hn::LoadU(d, p[1] + at)), hn::LoadU(d, p[2] + at)),
                   hn::LoadU(d, p[3] + at));
  };
  const auto t = hn::Set(d, k.threshold), v1 = hn::Set(d, k.val1), v2 = hn::Set(d, k.val2);
  for (; j + N <= n; j += N) {
    auto f = hn::Mul(hn::Set(d, k.weight[0]), rectSum(k.corner[0], j));
    for (int32_t r = 1; r < k.count; ++r) f = MulAddFused(d, hn::Set(d, k.weight[r]), rectSum(k.corner[r], j), f);
    const auto pick = hn::IfThenElse(hn::Gt(hn::Mul(t, hn::LoadU(d, norm + j)), f), v1, v2);
    hn::StoreU(hn::Add(hn::LoadU(d, stage + j), pick), d, stage + j);
  }
  for (; j < n; ++j) {
    float f = 0.0f;
    for (int32_t r = 0; r < k.count; ++r) {
      const float* const* p = k.corner[r];
      const float s = ((p[0][j] - p[1][j]) - p[2][j]) + p[3][j];
      f = r == 0 ? k.weight[0] * s : FusedMulAdd(k.weight[r], s, f);
    }
    stage[j] += k.threshold * norm[j] > f ? k.val1 : k.val2;
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rym {

HWY_EXPORT(HaarClassifierChunkRun);

void HaarClassifierChunk(const HaarChunkClassifier& k, const float* norm, float* stage, int64_t n) {
  HWY_DYNAMIC_DISPATCH(HaarClassifierChunkRun)(k, norm, stage, n);
}

}  // namespace rym
#endif  // HWY_ONCE
