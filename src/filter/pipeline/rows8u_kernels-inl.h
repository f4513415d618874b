// Interior kernels of the 8u16s row stages and of the 16s five-tap row pass; compiled once
// per target. Each kernel is an element-wise formula over a range; the vector loop and its
// scalar tail compute the same formula, so the vector width never shows in the results.
#if defined(RYM_FILTER_PIPELINE_ROWS8U_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS8U_KERNELS_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS8U_KERNELS_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS8U_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include "common/simd-inl.h"
#include "filter/pipeline/rows8u_math.h"

// Turns source samples into int16 outputs by widening them, summing the tap products, scaling, and
// then clamping and rounding in StoreClampRound or an equal short cut. Output e reads its samples
// from src + e onwards, one tap step apart, so src must already point at the first tap's sample
// and hold K - 1 tap steps beyond the last output. ExactRow8u16s may pass its full 16-bit vectors
// to ExactRow8u16sNarrowSums and finishes what that leaves. The kernels differ in where float
// rounding happens, so one cannot replace another without changing results.
HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D32 = hn::ScalableTag<int32_t>;
using DF = hn::Rebind<float, D32>;
using DU8 = hn::Rebind<uint8_t, D32>;
using DS16 = hn::Rebind<int16_t, D32>;

// Loads only as many bytes as there are int32 lanes, so a vector step with e + N <= n reads
// nothing that the scalar loop would not read for the same outputs.
HWY_INLINE hn::Vec<D32> LoadWide8u(const uint8_t* p) {
  return hn::PromoteTo(D32(), hn::LoadU(DU8(), p));
}

// Bytes 0 to 255 convert to f32 without rounding; the first rounding comes with the tap product.
HWY_INLINE hn::Vec<DF> LoadFloat8u(const uint8_t* p) {
  return hn::ConvertTo(DF(), LoadWide8u(p));
}

// Clamp to the int16 range, round to nearest even, narrow and store.
HWY_INLINE void StoreClampRound(hn::Vec<DF> v, int16_t* dst) {
  const DF df;
  // The clamp must come before the integer conversion: 40000.0 becomes 32767 here, and no value
  // beyond int32 reaches NearestInt. Ties go to the even neighbour, so 2.5 stores 2 and 3.5 stores
  // 4.
  v = OrderedMinV(v, hn::Set(df, 32767.0f));
  v = OrderedMaxV(v, hn::Set(df, -32768.0f));
  hn::StoreU(hn::DemoteTo(DS16(), hn::NearestInt(v)), DS16(), dst);
}

#if HWY_TARGET != HWY_SCALAR
// Sums within int16 (255 * sum |tap| <= 32767, |s| <= 1): the sums in 16-bit lanes, the
// scaling in two halves of 32-bit lanes. Returns the elements done; the same values as the
// 32-bit loop.
HWY_INLINE size_t ExactRow8u16sNarrowSums(const uint8_t* src, int16_t* dst, size_t n,
                                          const int16_t* taps, size_t stride, size_t K, size_t C,
                                          float s, int pow2, bool negative) {
  const hn::ScalableTag<int16_t> d16;
  const hn::Rebind<uint8_t, decltype(d16)> du8;
  const hn::Half<decltype(d16)> dh;
  const hn::Rebind<int32_t, decltype(dh)> d32;
  const hn::Rebind<float, decltype(dh)> df;
  // N counts 16-bit lanes, twice the int32 lanes of a vector of the same width.
  const size_t N = hn::Lanes(d16);
  const auto sv = hn::Set(df, s);
  auto load = [&](const uint8_t* p) { return hn::PromoteTo(d16, hn::LoadU(du8, p)); };
  // Adding 1.5 * 2^23 rounds |v| < 2^22 to an integer (nearest, ties to even) held in the
  // low mantissa bits, whose low 16 bits are the int16 result.
  const auto magic = hn::Set(df, 12582912.0f);
  // No clamp is needed here: |sum| <= 32767 and |s| <= 1 keep the product inside int16.
  auto finish = [&](hn::Vec<decltype(d16)> acc, int16_t* out) {
    const auto lo = hn::Add(
        hn::Mul(hn::ConvertTo(df, hn::PromoteTo(d32, hn::LowerHalf(dh, acc))), sv), magic);
    const auto hi = hn::Add(
        hn::Mul(hn::ConvertTo(df, hn::PromoteTo(d32, hn::UpperHalf(dh, acc))), sv), magic);
    // Each float holds its result in its low 16 bits, which are the even 16-bit lanes; lo fills
    // the lower half of the output and hi the upper. For -3 the biased float has the bits
    // 0x4B3FFFFD, whose low half 0xFFFD is -3 as int16.
    hn::StoreU(hn::ConcatEven(d16, hn::BitCast(d16, hi), hn::BitCast(d16, lo)), d16, out);
  };
  // A divisor of +-2^k with room for the rounding bias: round half to even in integers,
  // (S + 2^(k-1) - 1 + ((S >> k) & 1)) >> k, which is what the f32 steps give exactly.
  size_t e = 0;
  if (pow2 >= 0 && K == 5) {
    const auto t0 = hn::Set(d16, taps[0]), t1 = hn::Set(d16, taps[stride]);
    const auto t2 = hn::Set(d16, taps[2 * stride]), t3 = hn::Set(d16, taps[3 * stride]);
    const auto t4 = hn::Set(d16, taps[4 * stride]);
    const auto one = hn::Set(d16, int16_t(1));
    // With pow2 = 3 the bias is 3. A sum of 12 (1.5) has an odd quotient 1, so (12 + 3 + 1) >> 3 =
    // 2; a sum of 20 (2.5) has an even quotient 2, so (20 + 3) >> 3 = 2.
    const auto bias = hn::Set(d16, int16_t(pow2 > 0 ? (1 << (pow2 - 1)) - 1 : 0));
    for (; e + N <= n; e += N) {
      auto acc = hn::Mul(t0, load(src + e));
      acc = hn::Add(acc, hn::Mul(t1, load(src + e + C)));
      acc = hn::Add(acc, hn::Mul(t2, load(src + e + 2 * C)));
      acc = hn::Add(acc, hn::Mul(t3, load(src + e + 3 * C)));
      acc = hn::Add(acc, hn::Mul(t4, load(src + e + 4 * C)));
      auto q = acc;
      // A divisor of +-1 skips the rounding step, because with a shift of 0 the odd bit would be
      // added to the result itself and turn 7 into 8.
      if (pow2 > 0) {
        const auto odd = hn::And(hn::ShiftRightSame(acc, pow2), one);
        q = hn::ShiftRightSame(hn::Add(hn::Add(acc, bias), odd), pow2);
      }
      // Negating after the rounding is exact, since ties to even are symmetric about zero, and
      // -32768 cannot occur with sums within +-32767.
      if (negative) q = hn::Neg(q);
      hn::StoreU(q, d16, dst + e);
    }
  }
  // After the shift loop fewer than N elements remain, so this loop then does nothing. It serves
  // five taps whose pow2 is negative, and takes the sign from s instead of the negative flag.
  if (K == 5) {
    const auto t0 = hn::Set(d16, taps[0]), t1 = hn::Set(d16, taps[stride]);
    const auto t2 = hn::Set(d16, taps[2 * stride]), t3 = hn::Set(d16, taps[3 * stride]);
    const auto t4 = hn::Set(d16, taps[4 * stride]);
    for (; e + N <= n; e += N) {
      auto acc = hn::Mul(t0, load(src + e));
      acc = hn::Add(acc, hn::Mul(t1, load(src + e + C)));
      acc = hn::Add(acc, hn::Mul(t2, load(src + e + 2 * C)));
      acc = hn::Add(acc, hn::Mul(t3, load(src + e + 3 * C)));
      acc = hn::Add(acc, hn::Mul(t4, load(src + e + 4 * C)));
      finish(acc, dst + e);
    }
  } else if (K == 3) {
    const auto t0 = hn::Set(d16, taps[0]), t1 = hn::Set(d16, taps[stride]);
    const auto t2 = hn::Set(d16, taps[2 * stride]);
    for (; e + N <= n; e += N) {
      auto acc = hn::Mul(t0, load(src + e));
      acc = hn::Add(acc, hn::Mul(t1, load(src + e + C)));
      acc = hn::Add(acc, hn::Mul(t2, load(src + e + 2 * C)));
      finish(acc, dst + e);
    }
  } else {
    // Any other tap count; pow2 and negative play no part here or for three taps.
    for (; e + N <= n; e += N) {
      auto acc = hn::Zero(d16);
      for (size_t j = 0; j < K; ++j)
        acc = hn::Add(acc, hn::Mul(hn::Set(d16, taps[j * stride]), load(src + e + C * j)));
      finish(acc, dst + e);
    }
  }
  // A multiple of N; the caller must still produce the last n - e outputs, fewer than N.
  return e;
}
#endif

// out[e] = round(clamp(f32(sum_j taps[j] * src[e + C*j]) * s)) for e < n; the sums are
// exact in int32 (the caller has checked the taps).
HWY_NOINLINE void ExactRow8u16s(const uint8_t* src, int16_t* dst, size_t n, const int16_t* taps16,
                                size_t stride, size_t K, size_t C, float s, bool narrowSums,
                                int pow2, bool negative) {
  // Taps lie stride apart while samples lie C apart, so the two steps must not be mixed up.
  // Widening to int32 comes before any product.
  auto taps = [&](size_t j) { return int32_t(taps16[j * stride]); };
  const D32 d;
  const DF df;
  const size_t N = hn::Lanes(d);
  const auto sv = hn::Set(df, s);
  size_t e = 0;
#if HWY_TARGET != HWY_SCALAR
  if (narrowSums) {
    e = ExactRow8u16sNarrowSums(src, dst, n, taps16, stride, K, C, s, pow2, negative);
    // The pointers move past the finished outputs, so the loops below start again at 0. With 8
    // int16 lanes and n = 23, 16 outputs are done in the narrow form, 4 by one int32 vector step
    // and 3 by the scalar loop.
    src += e, dst += e, n -= e;
    e = 0;
  }
#endif
  if (K == 3) {
    const auto t0 = hn::Set(d, taps(0)), t1 = hn::Set(d, taps(1)), t2 = hn::Set(d, taps(2));
    for (; e + N <= n; e += N) {
      auto acc = hn::Mul(t0, LoadWide8u(src + e));
      acc = hn::Add(acc, hn::Mul(t1, LoadWide8u(src + e + C)));
      acc = hn::Add(acc, hn::Mul(t2, LoadWide8u(src + e + 2 * C)));
      // Two roundings happen here, sum to f32 and then the product with s. ScaleExactSum does the
      // same two in the same order, which keeps the tail equal to the vector steps.
      StoreClampRound(hn::Mul(hn::ConvertTo(df, acc), sv), dst + e);
    }
  } else if (K == 5) {
    const auto t0 = hn::Set(d, taps(0)), t1 = hn::Set(d, taps(1)), t2 = hn::Set(d, taps(2));
    const auto t3 = hn::Set(d, taps(3)), t4 = hn::Set(d, taps(4));
    for (; e + N <= n; e += N) {
      auto acc = hn::Mul(t0, LoadWide8u(src + e));
      acc = hn::Add(acc, hn::Mul(t1, LoadWide8u(src + e + C)));
      acc = hn::Add(acc, hn::Mul(t2, LoadWide8u(src + e + 2 * C)));
      acc = hn::Add(acc, hn::Mul(t3, LoadWide8u(src + e + 3 * C)));
      acc = hn::Add(acc, hn::Mul(t4, LoadWide8u(src + e + 4 * C)));
      StoreClampRound(hn::Mul(hn::ConvertTo(df, acc), sv), dst + e);
    }
  } else {
    for (; e + N <= n; e += N) {
      auto acc = hn::Zero(d);
      for (size_t j = 0; j < K; ++j)
        acc = hn::Add(acc, hn::Mul(hn::Set(d, taps(j)), LoadWide8u(src + e + C * j)));
      StoreClampRound(hn::Mul(hn::ConvertTo(df, acc), sv), dst + e);
    }
  }
  for (; e < n; ++e) {
    int32_t acc = 0;
    for (size_t j = 0; j < K; ++j) acc += taps(j) * int32_t(src[e + C * j]);
    dst[e] = ScaleExactSum(acc, s);
  }
}

// Five taps, one channel: f32(f32(t0 e0 + .. + t3 e3) + f32(t4 e4)) * s.
HWY_NOINLINE void SplitK5Row8u16s(const uint8_t* src, int16_t* dst, size_t n,
                                  const int16_t* taps16, size_t stride, float s) {
  auto taps = [&](size_t j) { return int32_t(taps16[j * stride]); };
  const D32 d;
  const DF df;
  const size_t N = hn::Lanes(d);
  const auto sv = hn::Set(df, s);
  const auto t0 = hn::Set(d, taps(0)), t1 = hn::Set(d, taps(1)), t2 = hn::Set(d, taps(2));
  const auto t3 = hn::Set(d, taps(3)), t4 = hn::Set(d, taps(4));
  size_t e = 0;
  for (; e + N <= n; e += N) {
    auto acc = hn::Mul(t0, LoadWide8u(src + e));
    acc = hn::Add(acc, hn::Mul(t1, LoadWide8u(src + e + 1)));
    acc = hn::Add(acc, hn::Mul(t2, LoadWide8u(src + e + 2)));
    acc = hn::Add(acc, hn::Mul(t3, LoadWide8u(src + e + 3)));
    const auto last = hn::Mul(t4, LoadWide8u(src + e + 4));
    // The fifth product is converted on its own, so large sums can differ from the exact kernel.
    // If the first four products total 16777217 and the fifth is 1, the parts round to 16777216
    // and the sum stays there, while the exact total 16777218 is representable.
    const auto sum = hn::Add(hn::ConvertTo(df, acc), hn::ConvertTo(df, last));
    StoreClampRound(hn::Mul(sum, sv), dst + e);
  }
  for (; e < n; ++e) {
    const uint8_t* p = src + e;
    // Four products of a byte and an int16 tap reach at most 4 * 255 * 32768 = 33423360 in
    // magnitude, so int32 holds them for any taps.
    const int32_t four = taps(0) * p[0] + taps(1) * p[1] + taps(2) * p[2] + taps(3) * p[3];
    const float sum = float(four) + float(taps(4) * int32_t(p[4]));
    dst[e] = ClampRoundToS16(sum * s);
  }
}

// Wide three-channel block outputs: pre-scaled taps ks with the fused chain of the kernel
// size (kind 3, 5, or 0 for the grouped general chain).
HWY_NOINLINE void WideBlockRow8u16s(const uint8_t* src, int16_t* dst, size_t n, const float* ks,
                                    size_t K, int kind) {
  const DF df;
  const size_t N = hn::Lanes(df);
  // n counts elements, not pixels. A step of 3 keeps each lane on its own channel: element 4 reads
  // samples 4, 7, 10 and so on.
  const size_t C = 3;
  size_t e = 0;
  for (; e + N <= n; e += N) {
    const uint8_t* p = src + e;
    auto acc = hn::Mul(hn::Set(df, ks[0]), LoadFloat8u(p));
    // For kind 3 or 5, K must equal kind, because the scalar tail calls forms with a fixed tap
    // count while this loop runs to K.
    if (kind != 0) {
      for (size_t j = 1; j < K; ++j)
        acc = MulAddFused(df, hn::Set(df, ks[j]), LoadFloat8u(p + j * C), acc);
    } else {
      // For K = 9 there are G = 2 groups, taps 3, 2, 1 and then 6, 5, 4, and taps 7 and 8 follow
      // singly. For K <= 3 there are no groups. The order decides the rounding and must match
      // WideBlockKN.
      const size_t G = (K - 1) / 3;
      for (size_t g = 0; g < G; ++g) {
        const size_t j = 3 * g;
        auto t = hn::Mul(hn::Set(df, ks[j + 3]), LoadFloat8u(p + (j + 3) * C));
        t = MulAddFused(df, hn::Set(df, ks[j + 2]), LoadFloat8u(p + (j + 2) * C), t);
        t = MulAddFused(df, hn::Set(df, ks[j + 1]), LoadFloat8u(p + (j + 1) * C), t);
        acc = hn::Add(acc, t);
      }
      for (size_t j = 3 * G + 1; j < K; ++j)
        acc = MulAddFused(df, hn::Set(df, ks[j]), LoadFloat8u(p + j * C), acc);
    }
    // The taps already carry the scale, so no multiplication by s follows.
    StoreClampRound(acc, dst + e);
  }
  for (; e < n; ++e) {
    const uint8_t* p = src + e;
    const float v = kind == 3   ? WideBlockK3(ks, p, int(C))
                    : kind == 5 ? WideBlockK5(ks, p, int(C))
                                : WideBlockKN(ks, int64_t(K), p, int(C));
    dst[e] = ClampRoundToS16(v);
  }
}

// ---- 16s five-tap row kernels ------------------------------------------------------------
using DS16H = hn::Rebind<int16_t, D32>;

HWY_INLINE hn::Vec<D32> LoadWide16s(const int16_t* p) {
  return hn::PromoteTo(D32(), hn::LoadU(DS16H(), p));
}
// Every int16 value is exact in f32.
HWY_INLINE hn::Vec<DF> LoadFloat16s(const int16_t* p) {
  return hn::ConvertTo(DF(), LoadWide16s(p));
}

// Exact int32 sum of five products, times the scale.
HWY_NOINLINE void K5IntSum16s(const int16_t* src, int16_t* dst, const int16_t* taps, float scale,
                              size_t n) {
  const D32 d;
  const DF df;
  const size_t N = hn::Lanes(d);
  const auto sv = hn::Set(df, scale);
  const auto t0 = hn::Set(d, taps[0]), t1 = hn::Set(d, taps[1]), t2 = hn::Set(d, taps[2]);
  const auto t3 = hn::Set(d, taps[3]), t4 = hn::Set(d, taps[4]);
  size_t e = 0;
  for (; e + N <= n; e += N) {
    // Taps are contiguous and samples one element apart. The caller must ensure that the
    // five-product sum fits int32, since two products of -32768 by -32768 already reach 2^31.
    auto acc = hn::Mul(t0, LoadWide16s(src + e));
    acc = hn::Add(acc, hn::Mul(t1, LoadWide16s(src + e + 1)));
    acc = hn::Add(acc, hn::Mul(t2, LoadWide16s(src + e + 2)));
    acc = hn::Add(acc, hn::Mul(t3, LoadWide16s(src + e + 3)));
    acc = hn::Add(acc, hn::Mul(t4, LoadWide16s(src + e + 4)));
    StoreClampRound(hn::Mul(hn::ConvertTo(df, acc), sv), dst + e);
  }
  for (; e < n; ++e) {
    int32_t acc = 0;
    for (int j = 0; j < 5; ++j) acc += int32_t(taps[j]) * int32_t(src[e + j]);
    dst[e] = ScaleExactSum(acc, scale);
  }
}

// Float kernels: outputs [0, nVector) in the four-output form, the rest one at a time.
HWY_NOINLINE void K5Float16s(const int16_t* src, int16_t* dst, const float* w, size_t nVector,
                             size_t n, bool symmetric) {
  const DF df;
  const size_t N = hn::Lanes(df);
  const auto w0 = hn::Set(df, w[0]), w1 = hn::Set(df, w[1]), w2 = hn::Set(df, w[2]);
  const auto w3 = hn::Set(df, w[3]), w4 = hn::Set(df, w[4]);
  size_t e = 0;
  // nVector must not exceed n, as the first two loops write up to it without looking at n.
  for (; e + N <= nVector; e += N) {
    const auto s0 = LoadFloat16s(src + e), s1 = LoadFloat16s(src + e + 1);
    const auto s2 = LoadFloat16s(src + e + 2), s3 = LoadFloat16s(src + e + 3);
    const auto s4 = LoadFloat16s(src + e + 4);
    hn::Vec<DF> v;
    if (symmetric) {
      // Only w[2], w[3] and w[4] are used, so the caller must set symmetric only when w[0] equals
      // w[4] and w[1] equals w[3]. The sample sums are exact in f32, which leaves fewer roundings
      // than the general form.
      v = hn::Add(hn::Mul(hn::Add(s0, s4), w4),
                  hn::Add(hn::Mul(hn::Add(s1, s3), w3), hn::Mul(s2, w2)));
    } else {
      v = hn::Add(hn::Add(hn::Add(hn::Mul(w0, s0), hn::Mul(w3, s3)), hn::Mul(w4, s4)),
                  hn::Add(hn::Mul(w1, s1), hn::Mul(w2, s2)));
    }
    StoreClampRound(v, dst + e);
  }
  // Outputs below nVector that do not fill a vector keep the vector form's order of additions.
  // With 8 lanes, nVector = 12 and n = 14, outputs 0 to 7 come from the vector loop, 8 to 11 from
  // here and 12 and 13 from the single form.
  for (; e < nVector; ++e) {
    const float v = symmetric ? K5FloatSymVectorForm(w, src + e) : K5FloatVectorForm(w, src + e);
    dst[e] = ClampRoundToS16(v);
  }
  // The single form uses all five weights, even when symmetric is set.
  for (; e < n; ++e) dst[e] = ClampRoundToS16(K5FloatSingleForm(w, src + e));
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
