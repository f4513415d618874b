// Vector bodies of the 32f box filter's row kernels and driver, compiled once per target by
// box_dispatch.cc. Every output pixel is formed on its own (kw additions in tap order, the
// scale, the ring update), so whole vectors and the lane-by-lane tail give the same bits.
#if defined(RYM_FEATURES_GRADIENT_BOX_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FEATURES_GRADIENT_BOX_KERNELS_INL_H_
#undef RYM_FEATURES_GRADIENT_BOX_KERNELS_INL_H_
#else
#define RYM_FEATURES_GRADIENT_BOX_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstdint>

#include "common/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The kw taps p[k * tapStride], k = 0 .. kw - 1, added in order. KW > 0 fixes kw at compile
// time (the taps unrolled, the same additions in the same order).
template <int KW, class D>
HWY_INLINE hn::Vec<D> BoxTapSum(D d, const float* p, int32_t kw, int64_t tapStride) {
  const int32_t n = KW > 0 ? KW : kw;
  auto acc = hn::LoadU(d, p);
  for (int32_t k = 1; k < n; ++k) acc = hn::Add(acc, hn::LoadU(d, p + k * tapStride));
  return acc;
}
template <int KW>
inline float BoxTapSumScalar(const float* p, int32_t kw, int64_t tapStride) {
  const int32_t n = KW > 0 ? KW : kw;
  float acc = p[0];
  for (int32_t k = 1; k < n; ++k) acc += p[k * tapStride];
  return acc;
}

// out[x] = s * (sum of the kw taps of window x).
template <int KW = 0>
HWY_INLINE void BoxRowSum(const float* src, float* out, int64_t n, int32_t kw, int64_t tapStride, float s) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vs = hn::Set(d, s);
  int64_t x = 0;
  for (; x + N <= n; x += N) hn::StoreU(hn::Mul(vs, BoxTapSum<KW>(d, src + x, kw, tapStride)), d, out + x);
  for (; x < n; ++x) out[x] = s * BoxTapSumScalar<KW>(src + x, kw, tapStride);
}

// out[x] = (s * S - ring[x]) + prev[x] with the first step fused (kw = 3: (prev[x] - ring[x])
// first, then s * S added with one rounding); ring[x] = S * s.
template <int KW = 0>
HWY_INLINE void BoxRowSumUpdate(const float* src, float* ring, const float* prev, float* out, int64_t n,
                                int32_t kw, int64_t tapStride, float s) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vs = hn::Set(d, s);
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    const auto sum = BoxTapSum<KW>(d, src + x, kw, tapStride);
    const auto old = hn::LoadU(d, ring + x), before = hn::LoadU(d, prev + x);
    const auto v = kw == 3 ? MulAddFused(d, vs, sum, hn::Sub(before, old))
                           : hn::Add(MulAddFused(d, vs, sum, hn::Neg(old)), before);
    hn::StoreU(v, d, out + x);
    hn::StoreU(hn::Mul(sum, vs), d, ring + x);
  }
  for (; x < n; ++x) {
    const float sum = BoxTapSumScalar<KW>(src + x, kw, tapStride);
    out[x] = kw == 3 ? std::fma(s, sum, prev[x] - ring[x]) : std::fma(s, sum, -ring[x]) + prev[x];
    ring[x] = sum * s;
  }
}

// out[x] = ring row 0 + ring row 1 + ... + ring row kh - 1, in storage order.
HWY_INLINE void BoxColumnSum(const float* ring, int64_t ringStride, int32_t kh, float* out, int64_t n) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    auto acc = hn::LoadU(d, ring + x);
    for (int32_t r = 1; r < kh; ++r) acc = hn::Add(acc, hn::LoadU(d, ring + r * ringStride + x));
    hn::StoreU(acc, d, out + x);
  }
  for (; x < n; ++x) {
    float acc = ring[x];
    for (int32_t r = 1; r < kh; ++r) acc += ring[r * ringStride + x];
    out[x] = acc;
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_FEATURES_GRADIENT_BOX_KERNELS_INL_H_
