// Per-target passes of the accumulation forms; re-included once per target.
// Each pixel gets its formula on its own, so the vector body, the scalar head that brings
// the accumulator to a vector boundary and the scalar tail give the same bits.
#if defined(RYM_STATISTICS_ACCUMULATE_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_STATISTICS_ACCUMULATE_KERNELS_INL_H_
#undef RYM_STATISTICS_ACCUMULATE_KERNELS_INL_H_
#else
#define RYM_STATISTICS_ACCUMULATE_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "common/size_math.h"
#include "statistics/accumulate/accumulate.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// An element at any address, as a float (8u and 16u values are exact in f32).
template <typename T>
HWY_INLINE float LoadElementAsFloat(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return float(v);
}

// One pixel's formula; f is the mask factor (1, a or +0.0) or, unmasked, the weight.
template <AccOp kOp, bool kMasked>
HWY_INLINE float AccumulatePixel(float x1, float x2, float d, float f) {
  if constexpr (kOp == AccOp::kAdd) {
    return kMasked ? std::fma(f, x1, d) : d + x1;
  } else if constexpr (kOp == AccOp::kSquare) {
    if constexpr (kMasked) {
      const float sq = x1 * x1;
      return std::fma(f, sq, d);
    }
    return std::fma(x1, x1, d);
  } else if constexpr (kOp == AccOp::kProduct) {
    if constexpr (kMasked) {
      const float p = x1 * x2;
      return std::fma(p, f, d);
    }
    return std::fma(x1, x2, d);
  } else {
    const float diff = x1 - d;
    return std::fma(f, diff, d);
  }
}

template <typename T, class DF>
HWY_INLINE hn::VFromD<DF> LoadLanesAsFloat(DF df, const uint8_t* p) {
  if constexpr (std::is_same_v<T, float>) {
    return hn::LoadU(df, reinterpret_cast<const float*>(p));
  } else {
    const hn::Rebind<T, DF> dt;
    const hn::Rebind<int32_t, DF> di;
    return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(dt, reinterpret_cast<const T*>(p))));
  }
}

// a * b + c where the product a * b is exact in f32: the fused step and a multiply and an
// add then round alike (the product is the same number, zeros with the same sign, NaN from
// the same operands), so targets without FMA take the two steps. Exact products here: the
// mask factor (0 or 1) times any value, and 8u times 8u (at most 255^2, 16 bits).
template <class V>
HWY_INLINE V MulAddExactProduct(V a, V b, V c) {
#if HWY_NATIVE_FMA
  return hn::MulAdd(a, b, c);
#else
  return hn::Add(hn::Mul(a, b), c);
#endif
}

template <AccOp kOp, typename T, bool kMasked, class DF, class V = hn::VFromD<DF>>
HWY_INLINE V AccumulateLanes(DF df, V x1, V x2, V d, V f) {
  constexpr bool kExactProducts = std::is_same_v<T, uint8_t>;
  if constexpr (kOp == AccOp::kAdd) {
    if constexpr (kMasked) return MulAddExactProduct(f, x1, d);
    return hn::Add(d, x1);
  } else if constexpr (kOp == AccOp::kSquare) {
    if constexpr (kMasked) return MulAddExactProduct(f, hn::Mul(x1, x1), d);
    if constexpr (kExactProducts) return MulAddExactProduct(x1, x1, d);
    return MulAddFused(df, x1, x1, d);
  } else if constexpr (kOp == AccOp::kProduct) {
    if constexpr (kMasked) return MulAddExactProduct(hn::Mul(x1, x2), f, d);
    if constexpr (kExactProducts) return MulAddExactProduct(x1, x2, d);
    return MulAddFused(df, x1, x2, d);
  } else {
    return MulAddFused(df, f, hn::Sub(x1, d), d);
  }
}

// The rows of one call at one y.
struct AccumulateRowPointers {
  const uint8_t* src1;
  const uint8_t* src2;
  const uint8_t* mask;
  const uint8_t* accIn;
  uint8_t* accOut;
};

template <AccOp kOp, typename T, bool kMasked>
HWY_INLINE void AccumulatePixels(const AccumulateRowPointers& r, size_t begin,
                                 size_t end, float factor) {
  for (size_t i = begin; i < end; ++i) {
    const float x1 = LoadElementAsFloat<T>(r.src1 + i * sizeof(T));
    const float x2 = kOp == AccOp::kProduct ? LoadElementAsFloat<T>(r.src2 + i * sizeof(T)) : 0.0f;
    float d;
    std::memcpy(&d, r.accIn + 4 * i, 4);
    float f = factor;
    if constexpr (kMasked) f = r.mask[i] != 0 ? factor : 0.0f;
    const float out = AccumulatePixel<kOp, kMasked>(x1, x2, d, f);
    std::memcpy(r.accOut + 4 * i, &out, 4);
  }
}

template <AccOp kOp, typename T, bool kMasked>
HWY_INLINE void AccumulateRow(const AccumulateRowPointers& r, size_t n, float factor) {
  const hn::ScalableTag<float> df;
  const size_t N = hn::Lanes(df);
  // Scalar head up to a whole-vector boundary of the output (only when the row is long and the
  // output is float-aligned): performance only, every pixel takes the same formula.
  size_t i = 0;
  const uintptr_t addr = reinterpret_cast<uintptr_t>(r.accOut);
  if (N > 1 && n >= 4 * N && addr % 4 == 0) {
    i = ((0 - addr) & (4 * N - 1)) / 4;
    AccumulatePixels<kOp, T, kMasked>(r, 0, i, factor);
  }
  const auto vfactor = hn::Set(df, factor);
  for (; i + N <= n; i += N) {
    const auto x1 = LoadLanesAsFloat<T>(df, r.src1 + i * sizeof(T));
    auto x2 = hn::Zero(df);
    if constexpr (kOp == AccOp::kProduct) x2 = LoadLanesAsFloat<T>(df, r.src2 + i * sizeof(T));
    const auto d = hn::LoadU(df, reinterpret_cast<const float*>(r.accIn + 4 * i));
    auto f = vfactor;
    if constexpr (kMasked) {
      const hn::Rebind<uint8_t, decltype(df)> d8;
      const hn::Rebind<int32_t, decltype(df)> di;
      const auto m = hn::PromoteTo(di, hn::LoadU(d8, r.mask + i));
      f = hn::IfThenZeroElse(hn::RebindMask(df, hn::Eq(m, hn::Zero(di))), vfactor);
    }
    hn::StoreU(AccumulateLanes<kOp, T, kMasked>(df, x1, x2, d, f), df, reinterpret_cast<float*>(r.accOut + 4 * i));
  }
  AccumulatePixels<kOp, T, kMasked>(r, i, n, factor);
}

// The unmasked 32f rows: two or three float images streamed with one fused step a pixel and
// nothing else, so the memory pattern sets the time. The output from a 64-byte boundary,
// whole vectors four at a time, then single vectors, then single pixels.
// The in-place square and weighted sum also prefetch every line of a group 4 KiB ahead in both
// images (a row spans two pages, where the hardware streams restart): against one vector a
// step and no prefetch, 1.1x to 1.2x faster at 1920 x 1080 on AVX2 under load. With three
// images streaming (the product, the weighted sum into a third image) the prefetches, at
// 4 KiB or 2 KiB, made the calls up to 1.1x slower where memory was contended; the groups
// alone gained up to 1.08x.
template <AccOp kOp>
HWY_INLINE void AccumulateRowStreamed(const AccumulateRowPointers& r, size_t n, float factor) {
  const hn::ScalableTag<float> df;
  const size_t N = hn::Lanes(df);
  constexpr size_t kGroup = 4;
  const bool prefetch = kOp != AccOp::kProduct && r.accIn == r.accOut;
  const auto* x1 = reinterpret_cast<const float*>(r.src1);
  const auto* x2 = reinterpret_cast<const float*>(r.src2);
  const auto* in = reinterpret_cast<const float*>(r.accIn);
  auto* out = reinterpret_cast<float*>(r.accOut);
  auto step = [&](auto d, size_t e) {
    const auto v1 = hn::LoadU(d, x1 + e);
    auto v2 = hn::Zero(d);
    if constexpr (kOp == AccOp::kProduct) v2 = hn::LoadU(d, x2 + e);
    const auto acc = hn::LoadU(d, in + e);
    hn::StoreU(AccumulateLanes<kOp, float, false>(d, v1, v2, acc, hn::Set(d, factor)), d, out + e);
  };
  // The head, up to 15 pixels, only where a group follows it (and the output is on the float
  // grid: elsewhere no address is a boundary).
  const uintptr_t addr = reinterpret_cast<uintptr_t>(r.accOut);
  const size_t head = ((0 - addr) & 63) / 4;
  size_t i = 0;
  if (addr % 4 == 0 && n >= head + kGroup * N) {
    AccumulatePixels<kOp, float, false>(r, 0, head, factor);
    i = head;
  }
  for (; i + kGroup * N <= n; i += kGroup * N) {
    if (prefetch) {
      for (size_t b = 0; b < kGroup * N * 4; b += 64) {
        PrefetchAhead(x1 + i, b);
        PrefetchAhead(in + i, b);
      }
    }
    for (size_t g = 0; g < kGroup; ++g) step(df, i + g * N);
  }
  // Single vectors, then the pixels short of one through the byte-wise form (memcpy), which
  // holds at any address as the vector loads do.
  i = size_t(VectorRunWhole(int64_t(i), int64_t(n), int64_t(N), [&](int64_t e) { step(df, size_t(e)); }));
  AccumulatePixels<kOp, float, false>(r, i, n, factor);
}

template <AccOp kOp, typename T, bool kMasked>
void AccumulateImage(const AccumulateCall& c) {
  // Masked add, square and product select with 1; the weighted forms use the weight.
  const float factor = kOp == AccOp::kWeighted ? c.alpha : 1.0f;
  for (int64_t y = 0; y < c.height; ++y) {
    AccumulateRowPointers r{};
    r.src1 = c.src1 + RowOffset(y, c.src1Step);
    if constexpr (kOp == AccOp::kProduct) r.src2 = c.src2 + RowOffset(y, c.src2Step);
    if constexpr (kMasked) r.mask = c.mask + RowOffset(y, c.maskStep);
    r.accIn = c.accIn + RowOffset(y, c.accInStep);
    r.accOut = c.accOut + RowOffset(y, c.accOutStep);
    if constexpr (std::is_same_v<T, float> && !kMasked) {
      AccumulateRowStreamed<kOp>(r, size_t(c.width), factor);
    } else {
      AccumulateRow<kOp, T, kMasked>(r, size_t(c.width), factor);
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
