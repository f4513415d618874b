// Row kernels of the mean and standard-deviation families, re-included once per target.
#if defined(RYM_STATISTICS_MEAN_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_STATISTICS_MEAN_KERNELS_INL_H_
#undef RYM_STATISTICS_MEAN_KERNELS_INL_H_
#else
#define RYM_STATISTICS_MEAN_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

#include "common/machine.h"
#include "common/fused_step-inl.h"
#include "statistics/frame/pixel_loads-inl.h"
#include "statistics/frame/stat_rows.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace stats {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using rym::stats::IntRowSums;
using rym::stats::IntStreams;
using rym::stats::IntTerms;
using rym::stats::Partials32f;
using rym::stats::Terms32f;

template <class D, class V>
HWY_INLINE uint64_t LaneTotal(D d, V v) {
  using T = hn::TFromD<D>;
  alignas(64) T lanes[hn::MaxLanes(d)];
  hn::Store(v, d, lanes);
  uint64_t s = 0;
  for (size_t i = 0; i < hn::Lanes(d); ++i) s += uint64_t(lanes[i]);
  return s;
}

// Exact sums of one integer row (8u or 16u), in 32-bit lanes that are emptied into 64 bits
// well before they could wrap; 16u squares as 64-bit products. out[k] takes stream k of
// kTerms (src2 is read only by the pair terms); the count is kept for the values alone.
template <typename T, int C, bool kMasked, bool kSquares, IntTerms kTerms = IntTerms::kValues>
void IntRowSumsRow(const T* HWY_RESTRICT src, const T* HWY_RESTRICT src2, const uint8_t* HWY_RESTRICT mask,
                   int64_t w, IntRowSums* out) {
  constexpr int K = IntStreams(kTerms);
  uint64_t sum[2] = {}, sumsq[2] = {};
  int64_t count = 0;
  int64_t x = 0;
#if HWY_TARGET != HWY_SCALAR
  constexpr bool kCount = kMasked && kTerms == IntTerms::kValues;
  const hn::ScalableTag<uint32_t> d32;
  const hn::Rebind<T, decltype(d32)> dt;
  const hn::Repartition<uint64_t, decltype(d32)> d64;
  const int64_t n = int64_t(hn::Lanes(d32));
  // A lane gains at most 65535 (a value) or 65025 (an 8u square) a step.
  constexpr int64_t kFlushSteps = 32768;
  hn::Vec<decltype(d64)> sq64[2];
  for (int k = 0; k < K; ++k) sq64[k] = hn::Zero(d64);
  while (x + n <= w) {
    hn::Vec<decltype(d32)> acc[2], sq32[2];
    for (int k = 0; k < K; ++k) acc[k] = sq32[k] = hn::Zero(d32);
    for (int64_t s = 0; s < kFlushSteps && x + n <= w; ++s, x += n) {
      hn::Vec<decltype(dt)> t[2];
      LoadTerms<kTerms, C>(dt, src, src2, x, w, t);
      [[maybe_unused]] hn::Mask<decltype(d32)> sel;
      if constexpr (kMasked) {
        sel = LoadSelected(d32, mask, x);
        if constexpr (kCount) count += int64_t(hn::CountTrue(d32, sel));
      }
      for (int k = 0; k < K; ++k) {
        auto v = hn::PromoteTo(d32, t[k]);
        if constexpr (kMasked) v = hn::IfThenElseZero(sel, v);
        acc[k] = hn::Add(acc[k], v);
        if constexpr (kSquares) {
          if constexpr (sizeof(T) == 1) {
            sq32[k] = hn::Add(sq32[k], hn::Mul(v, v));
          } else {
            const auto odd = hn::BitCast(d32, hn::ShiftRight<32>(hn::BitCast(d64, v)));
            sq64[k] = hn::Add(sq64[k], hn::Add(hn::MulEven(v, v), hn::MulEven(odd, odd)));
          }
        }
      }
    }
    for (int k = 0; k < K; ++k) {
      sum[k] += LaneTotal(d32, acc[k]);
      if (kSquares && sizeof(T) == 1) sumsq[k] += LaneTotal(d32, sq32[k]);
    }
  }
  if (kSquares && sizeof(T) != 1)
    for (int k = 0; k < K; ++k) sumsq[k] += LaneTotal(d64, sq64[k]);
#endif  // one lane: the plain loop below takes the whole row
  if (!kMasked) count = x;
  for (; x < w; ++x) {
    if (kMasked && mask[x] == 0) continue;
    uint32_t t[2];
    LoadTermsScalar<kTerms, C>(src, src2, x, t);
    for (int k = 0; k < K; ++k) {
      const uint64_t v = t[k];
      sum[k] += v;
      if (kSquares) sumsq[k] += v * v;
    }
    ++count;
  }
  for (int k = 0; k < K; ++k) {
    out[k].sum = sum[k];
    out[k].sumsq = sumsq[k];
    out[k].count = kTerms == IntTerms::kValues ? count : 0;
  }
}

#if HWY_TARGET != HWY_SCALAR
// One-channel 8u rows at full byte width: sums of eight bytes into 64-bit lanes, squares as
// pairwise 16-bit products into 32-bit lanes (4 x 65025 a step, emptied every 4096 steps).
template <bool kMasked, bool kSquares, IntTerms kTerms = IntTerms::kValues>
void IntRowSums8uC1(const uint8_t* HWY_RESTRICT src, const uint8_t* HWY_RESTRICT src2,
                    const uint8_t* HWY_RESTRICT mask, int64_t w, IntRowSums* out) {
  constexpr int K = IntStreams(kTerms);
  constexpr bool kCount = kMasked && kTerms == IntTerms::kValues;
  const hn::ScalableTag<uint8_t> d8;
  const hn::Half<decltype(d8)> dh8;
  const hn::Rebind<int16_t, decltype(dh8)> d16;
  const hn::Repartition<int32_t, decltype(d16)> d32;
  const hn::RebindToUnsigned<decltype(d32)> du32;
  const hn::Repartition<uint64_t, decltype(d8)> d64;
  const int64_t n = int64_t(hn::Lanes(d8));
  constexpr int64_t kFlushSteps = 4096;
  uint64_t sumsq[2] = {};
  int64_t count = 0;
  int64_t x = 0;
  hn::Vec<decltype(d64)> sum64[2];
  for (int k = 0; k < K; ++k) sum64[k] = hn::Zero(d64);
  while (x + n <= w) {
    hn::Vec<decltype(d32)> sq32[2], unused[2];
    for (int k = 0; k < K; ++k) sq32[k] = unused[k] = hn::Zero(d32);
    for (int64_t s = 0; s < kFlushSteps && x + n <= w; ++s, x += n) {
      hn::Vec<decltype(d8)> t[2];
      LoadTerms<kTerms, 1>(d8, src, src2, x, w, t);
      [[maybe_unused]] hn::Mask<decltype(d8)> sel;
      if constexpr (kMasked) {
        sel = LoadSelected(d8, mask, x);
        if constexpr (kCount) count += int64_t(hn::CountTrue(d8, sel));
      }
      for (int k = 0; k < K; ++k) {
        auto v = t[k];
        if constexpr (kMasked) v = hn::IfThenElseZero(sel, v);
        sum64[k] = hn::Add(sum64[k], hn::SumsOf8(v));
        if constexpr (kSquares) {
          const auto lo = hn::PromoteTo(d16, hn::LowerHalf(dh8, v));
          const auto hi = hn::PromoteTo(d16, hn::UpperHalf(dh8, v));
          sq32[k] = hn::ReorderWidenMulAccumulate(d32, lo, lo, sq32[k], unused[k]);
          sq32[k] = hn::ReorderWidenMulAccumulate(d32, hi, hi, sq32[k], unused[k]);
        }
      }
    }
    if (kSquares)
      for (int k = 0; k < K; ++k) sumsq[k] += LaneTotal(du32, hn::BitCast(du32, sq32[k]));
  }
  uint64_t sum[2] = {};
  for (int k = 0; k < K; ++k) sum[k] = LaneTotal(d64, sum64[k]);
  if (!kMasked) count = x;
  for (; x < w; ++x) {
    if (kMasked && mask[x] == 0) continue;
    uint32_t t[2];
    LoadTermsScalar<kTerms, 1>(src, src2, x, t);
    for (int k = 0; k < K; ++k) {
      sum[k] += t[k];
      sumsq[k] += uint64_t(t[k]) * t[k];
    }
    ++count;
  }
  for (int k = 0; k < K; ++k) {
    out[k].sum = sum[k];
    out[k].sumsq = kSquares ? sumsq[k] : 0;
    out[k].count = kTerms == IntTerms::kValues ? count : 0;
  }
}
#endif

// One 32f row in the fixed grouping: per 16-column block, class c = x mod 8 takes columns b + c
// and b + c + 8; then one group of 8; then the last w mod 8 columns, either as a partial group
// (kPartialGroup) or in column order into the tail sums. kDeviations sums (v - m)^2 over the
// selected pixels in place of the values. Eight classes are one 8-lane vector, or 8 / N
// vectors of N lanes, so every target forms the same sums.
template <int C, bool kMasked, bool kPartialGroup, Terms32f kTerms>
void Partials32fRow(const float* HWY_RESTRICT src, const uint8_t* HWY_RESTRICT mask, int64_t w,
                    float m, Partials32f* out) {
  const hn::CappedTag<float, 8> d;
  constexpr size_t kN = hn::MaxLanes(d);
  static_assert(8 % kN == 0, "eight classes split into whole vectors");
  constexpr size_t kK = 8 / kN;
  HWY_DASSERT(hn::Lanes(d) == kN);
  constexpr bool kValues = kTerms != Terms32f::kDeviations;
  constexpr bool kSquares = kTerms != Terms32f::kValues;
  const auto vm = hn::Set(d, m);
  int64_t count = 0;
  // The term of pixels x .. x + N - 1: the value, or its deviation from m, and +0.0 where the
  // mask excludes the pixel.
  auto term = [&](int64_t x) {
    auto v = LoadPixels<C>(d, src, x);
    if constexpr (kTerms == Terms32f::kDeviations) v = hn::Sub(v, vm);
    if constexpr (kMasked) {
      const auto sel = LoadSelected(d, mask, x);
      count += int64_t(hn::CountTrue(d, sel));
      v = hn::IfThenElseZero(sel, v);
    }
    return v;
  };
  hn::Vec<decltype(d)> p[kK], q[kK];
  for (size_t k = 0; k < kK; ++k) p[k] = q[k] = hn::Zero(d);
  const int64_t b16 = w & ~int64_t(15);
  const int64_t v8 = w & ~int64_t(7);
  for (int64_t b = 0; b < b16; b += 16) {
    for (size_t k = 0; k < kK; ++k) {
      const auto g = term(b + int64_t(k * kN));
      const auto h = term(b + 8 + int64_t(k * kN));
      if constexpr (kValues) p[k] = hn::Add(p[k], hn::Add(g, h));
      if constexpr (kSquares) q[k] = hn::Add(q[k], rym::HWY_NAMESPACE::MulAddFused(d, g, g, hn::Mul(h, h)));
    }
  }
  if (v8 > b16) {
    for (size_t k = 0; k < kK; ++k) {
      const auto g = term(b16 + int64_t(k * kN));
      if constexpr (kValues) p[k] = hn::Add(p[k], g);
      if constexpr (kSquares) q[k] = rym::HWY_NAMESPACE::MulAddFused(d, g, g, q[k]);
    }
  }
  for (size_t k = 0; k < kK; ++k) {
    hn::StoreU(p[k], d, out->p + k * kN);
    hn::StoreU(q[k], d, out->q + k * kN);
  }
  float t = 0.0f, u = 0.0f;
  for (int64_t x = v8; x < w; ++x) {
    const bool sel = !kMasked || mask[x] != 0;
    if (kMasked) count += sel ? 1 : 0;
    float v = src[x * C];
    if (kTerms == Terms32f::kDeviations) v = v - m;
    if (!sel) v = 0.0f;
    if constexpr (kPartialGroup) {
      const int64_t c = x - v8;
      if (kValues) out->p[c] = out->p[c] + v;
      if (kSquares) out->q[c] = FusedMulAdd(v, v, out->q[c]);
    } else {
      if (kValues) t = t + v;
      if (kSquares) u = FusedMulAdd(v, v, u);
    }
  }
  out->t = t;
  out->u = u;
  out->count = kMasked ? count : w;
}

}  // namespace HWY_NAMESPACE
}  // namespace stats
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
