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

#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"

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

#undef RYM_BOX_SHIFTED_TAPS
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
// Adjacent taps (tapStride 1) of a width up to 5 built in registers from one load a vector:
// lo holds the first taps of N windows, hi the N elements after them, and `four` the elements
// four lanes on from lo (hi itself on 4-lane targets, lo's upper and hi's lower half on 8-lane
// ones); tap j is (four, lo) shifted j lanes within each 128-bit block, the values the loads
// at p + j would give.
#define RYM_BOX_SHIFTED_TAPS 1
template <int KW, class D, class V = hn::Vec<D>>
HWY_INLINE V BoxShiftedTapSum(D d, V lo, V hi) {
  V four = hi;
  if constexpr (hn::MaxLanes(d) == 8) four = hn::ConcatLowerUpper(d, hi, lo);
  V acc = lo;
  if constexpr (KW > 1) acc = hn::Add(acc, hn::CombineShiftRightBytes<4>(d, four, lo));
  if constexpr (KW > 2) acc = hn::Add(acc, hn::CombineShiftRightBytes<8>(d, four, lo));
  if constexpr (KW > 3) acc = hn::Add(acc, hn::CombineShiftRightBytes<12>(d, four, lo));
  if constexpr (KW > 4) acc = hn::Add(acc, four);
  return acc;
}
#endif

// Calls step(x, S) with S the tap sums of the windows at x .. x + N - 1 for every whole vector
// of the n windows, then tail(x) for each window left. With adjacent taps of a fixed width up
// to 5 the vectors take one load each while the next vector still lies inside the taps' span
// (the last n + kw - 1 elements), loads of the taps after that; rows stream beyond L2, so
// the source is prefetched a page ahead.
template <int KW, class Step, class Tail>
HWY_INLINE void BoxRowSums(const float* src, int64_t n, int32_t kw, int64_t tapStride, const Step& step,
                           const Tail& tail) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t x = 0;
#ifdef RYM_BOX_SHIFTED_TAPS
  if (KW > 1 && KW <= 5 && tapStride == 1 && 2 * N <= n + KW - 1) {
    auto lo = hn::LoadU(d, src);
    for (; x + 2 * N <= n + KW - 1; x += N) {
      PrefetchAhead(src + x);
      const auto hi = hn::LoadU(d, src + x + N);
      step(x, BoxShiftedTapSum<KW>(d, lo, hi));
      lo = hi;
    }
  }
#endif
  for (; x + N <= n; x += N) step(x, BoxTapSum<KW>(d, src + x, kw, tapStride));
  for (; x < n; ++x) tail(x);
}

// out[x] = s * (sum of the kw taps of window x).
template <int KW = 0>
HWY_INLINE void BoxRowSum(const float* src, float* out, int64_t n, int32_t kw, int64_t tapStride, float s) {
  const hn::ScalableTag<float> d;
  const auto vs = hn::Set(d, s);
  BoxRowSums<KW>(
      src, n, kw, tapStride, [&](int64_t x, hn::Vec<decltype(d)> sum) { hn::StoreU(hn::Mul(vs, sum), d, out + x); },
      [&](int64_t x) { out[x] = s * BoxTapSumScalar<KW>(src + x, kw, tapStride); });
}

// a * b - c rounded once (one instruction where the target fuses).
template <class D, class V = hn::Vec<D>>
HWY_INLINE V BoxMulSubFused(D d, V a, V b, V c) {
  if constexpr (HWY_NATIVE_FMA) return hn::MulSub(a, b, c);
  else return MulAddFused(d, a, b, hn::Neg(c));
}

// out[x] = (s * S - ring[x]) + prev[x] with the first step fused (kw = 3: (prev[x] - ring[x])
// first, then s * S added with one rounding); ring[x] = S * s.
template <int KW = 0>
HWY_INLINE void BoxRowSumUpdate(const float* src, float* ring, const float* prev, float* out, int64_t n,
                                int32_t kw, int64_t tapStride, float s) {
  const hn::ScalableTag<float> d;
  const auto vs = hn::Set(d, s);
  BoxRowSums<KW>(
      src, n, kw, tapStride,
      [&](int64_t x, hn::Vec<decltype(d)> sum) {
        const auto old = hn::LoadU(d, ring + x), before = hn::LoadU(d, prev + x);
        const auto v = kw == 3 ? MulAddFused(d, vs, sum, hn::Sub(before, old))
                               : hn::Add(BoxMulSubFused(d, vs, sum, old), before);
        hn::StoreU(v, d, out + x);
        hn::StoreU(hn::Mul(sum, vs), d, ring + x);
      },
      [&](int64_t x) {
        const float sum = BoxTapSumScalar<KW>(src + x, kw, tapStride);
        out[x] = kw == 3 ? std::fma(s, sum, prev[x] - ring[x]) : std::fma(s, sum, -ring[x]) + prev[x];
        ring[x] = sum * s;
      });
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
