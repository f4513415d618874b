// Exact-sum interior kernels of the 8u16s row stages; compiled once per target. Each kernel
// is an element-wise formula over a range; the vector loop and its scalar tail compute the
// same formula, so the vector width never shows in the results.
#if defined(RYM_FILTER_PIPELINE_ROWS8U_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS8U_KERNELS_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS8U_KERNELS_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS8U_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <type_traits>
#include <utility>

#include "filter/pipeline/rows8u/rows8u_internal.h"
#include "filter/pipeline/rows8u/rows8u_math.h"
#include "filter/pipeline/rows8u/rows8u_simd-inl.h"
#include "common/convert-inl.h"
#include "common/pack-inl.h"
#include "common/loop_policy-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
// Each exact form below is a function of its own (called once per row): inlined together
// into one large function, their vector steps would no longer be inlined into their loops.

// Adding 1.5 * 2^23 rounds |v| < 2^22 to an integer (nearest, ties to even) held in the
// low mantissa bits; the low 16 bits of the pattern are the int16 result.
constexpr float kRoundMagic = 12582912.0f;
// Where s = +-2^-k, f32(S) * s is exact, and adding +-1.5 * 2^(23 + k) to f32(S) rounds
// S * s to an integer in the same way in one step (plan.foldedMagic): the low bits of the
// pattern hold that integer, the sign of the constant giving the sign of s.

// round(f32(S) * s) of int16 sums S (|s| <= 1, so the results fit int16), scaled in two
// halves of f32 lanes.
template <class D16>
struct NarrowScaler {
  NarrowScaler(D16, float s) : sv(hn::Set(DF(), s)), magic(hn::Set(DF(), kRoundMagic)) {}
  HWY_INLINE hn::Vec<D16> operator()(hn::Vec<D16> acc) const {
    const DH dh;
    const hn::Rebind<int32_t, DH> d32;
    const DF df;
    const auto lo = hn::Add(
        hn::Mul(hn::ConvertTo(df, hn::PromoteTo(d32, hn::LowerHalf(dh, acc))), sv), magic);
    const auto hi = hn::Add(
        hn::Mul(hn::ConvertTo(df, hn::PromoteTo(d32, hn::UpperHalf(dh, acc))), sv), magic);
    return hn::ConcatEven(D16(), hn::BitCast(D16(), hi), hn::BitCast(D16(), lo));
  }
  using DH = hn::Half<D16>;
  using DF = hn::Rebind<float, DH>;
  hn::Vec<DF> sv, magic;
};

// Sums within int16 (255 * sum |tap| <= 32767, |s| <= 1): the sums in 16-bit lanes, the
// scaling in two halves of 32-bit lanes.
HWY_NOINLINE size_t ExactRowNarrowSums(const uint8_t* src, int16_t* dst, size_t n,
                                     const RowExactPlan& p) {
  const D16 d16;
  const size_t N = hn::Lanes(d16);
  const size_t K = size_t(p.K), C = size_t(p.C), stride = size_t(p.stride);
  // With a power-of-two scale the rounding is integer (none for s = +-1) and a negative scale
  // negates the taps instead (rounding to nearest even is odd-symmetric; the taps are small
  // here).
  const bool pow2 = p.pow2 >= 0;
  const bool flip = pow2 && p.negative;
  auto tap = [&](size_t j) {
    const int16_t t = p.taps[j * stride];
    return hn::Set(d16, flip ? int16_t(-t) : t);
  };
  V16 held[5];
  for (size_t j = 0; j < 5 && j < K; ++j) held[j] = tap(j);
  // Integer sums in any order: the lanes wrap modulo 2^16 and the sum fits.
  auto run = [&](const auto& sum) {
    if (p.pow2 == 0) {
      return VectorRun(n, N, [&](size_t e) { hn::StoreU(sum(src + e), d16, dst + e); });
    }
    if (pow2) {
      const Pow2Rounder<D16> round(d16, p.pow2);
      return VectorRun(n, N, [&](size_t e) { hn::StoreU(round(sum(src + e)), d16, dst + e); });
    }
    const NarrowScaler<D16> scale(d16, p.s);
    return VectorRun(n, N, [&](size_t e) { hn::StoreU(scale(sum(src + e)), d16, dst + e); });
  };
  auto plain = [&](auto kKc) {
    constexpr size_t kK = decltype(kKc)::value;
    return [&](const uint8_t* q) {
      auto load = [&](size_t j) { return LoadPromoted8u(q + C * j); };
      if constexpr (kK > 0) {
        return IntTapSum<kK>(K, [&](size_t j) { return held[j]; }, load);
      } else {
        return IntTapSum<0>(K, tap, load);
      }
    };
  };
  if (K == 5 && p.symmetric) {
    return run([&](const uint8_t* q) {
      auto acc = hn::Mul(held[0], hn::Add(LoadPromoted8u(q), LoadPromoted8u(q + 4 * C)));
      const V16 inner = hn::Add(LoadPromoted8u(q + C), LoadPromoted8u(q + 3 * C));
      acc = hn::Add(acc, hn::Mul(held[1], inner));
      return hn::Add(acc, hn::Mul(held[2], LoadPromoted8u(q + 2 * C)));
    });
  }
  if (K == 5) return run(plain(std::integral_constant<size_t, 5>()));
  if (K == 3) return run(plain(std::integral_constant<size_t, 3>()));
  return run(plain(std::integral_constant<size_t, 0>()));
}

// The tap lanes of the one-channel even/odd forms, m = 0 .. M: even outputs pair
// (t(2m), t(2m + 1)), odd outputs (t(2m - 1), t(2m)), with t(-1) = 0 (tap(j) gives 0 for
// j >= K); lanes(a, b) makes the vector of one pair.
template <class V, class Tap, class Lanes>
HWY_INLINE void EvenOddTapPairs(size_t M, const Tap& tap, const Lanes& lanes, V* even, V* odd) {
  using T = decltype(tap(size_t(0)));
  for (size_t m = 0; m <= M; ++m) {
    even[m] = lanes(tap(2 * m), tap(2 * m + 1));
    odd[m] = lanes(m ? tap(2 * m - 1) : T(0), tap(2 * m));
  }
}

// One channel, odd kernel sizes, sums within int16 and taps within [-127, 127] (plan.byteTaps):
// one multiply-add forms two taps of sixteen outputs from the pixel bytes themselves (the pair
// sums cannot saturate, each being at most 255 * sum |tap|). Even output x + 2i takes (t0, t1),
// (t2, t3), .., (t(K-1), 0) from the byte pairs at x, x + 2, .., x + K - 1; odd output
// x + 2i + 1 takes (0, t0), (t1, t2), .., (t(K-2), t(K-1)) from the same loads, so no pixel
// past the windows is read. 2N outputs per step (N 16-bit lanes); shorter rows take the
// 16-bit form. kM = (K - 1) / 2 when fixed, 0 for any odd K.
template <size_t kM>
HWY_NOINLINE size_t ExactRowBytePairsC1(const uint8_t* src, int16_t* dst, size_t n,
                                        const RowExactPlan& p) {
  const hn::ScalableTag<int16_t> d16;
  const hn::Repartition<uint8_t, decltype(d16)> du8;
  const hn::Repartition<int8_t, decltype(d16)> di8;
  using V16 = hn::Vec<decltype(d16)>;
  using V8 = hn::Vec<decltype(di8)>;
  const size_t N = hn::Lanes(d16);
  if (n < 2 * N) return ExactRowNarrowSums(src, dst, n, p);
  const size_t K = size_t(p.K), st = size_t(p.stride);
  const size_t M = kM ? kM : (K - 1) / 2;
  // A power-of-two scale rounds in integers (s = +-1 not at all), a negative one negating the
  // taps instead.
  const bool pow2 = p.pow2 >= 0;
  const bool flip = pow2 && p.negative;
  auto tap = [&](size_t j) {
    const int t = j < K ? int(p.taps[j * st]) : 0;
    return int8_t(flip ? -t : t);
  };
  V8 evenTaps[kMaxBytePairM + 1], oddTaps[kMaxBytePairM + 1];
  EvenOddTapPairs(
      M, tap, [&](int8_t a, int8_t b) { return BytePairLanes(di8, a, b); }, evenTaps, oddTaps);
  // Even and odd results back in output order: the in-block interleaves give the blocks of
  // outputs in the order lo0 hi0 lo1 hi1 ..
  auto store = [&](V16 even, V16 odd, int16_t* out) {
    const V16 lo = hn::InterleaveLower(d16, even, odd), hi = hn::InterleaveUpper(d16, even, odd);
    constexpr size_t kLanes = hn::MaxLanes(d16);
    static_assert(kLanes <= 8 || kLanes == 16 || kLanes == 32, "vector width");
    if constexpr (kLanes <= 8) {
      hn::StoreU(lo, d16, out);
      hn::StoreU(hi, d16, out + N);
    } else if constexpr (kLanes == 16) {
      hn::StoreU(hn::ConcatLowerLower(d16, hi, lo), d16, out);
      hn::StoreU(hn::ConcatUpperUpper(d16, hi, lo), d16, out + N);
    } else {
      const hn::Repartition<uint64_t, decltype(d16)> d64;
      alignas(64) static constexpr uint64_t kBlocks[8] = {0, 1, 4, 5, 2, 3, 6, 7};
      const auto idx = hn::SetTableIndices(d64, kBlocks);
      auto inOrder = [&](V16 v) {
        return hn::BitCast(d16, hn::TableLookupLanes(hn::BitCast(d64, v), idx));
      };
      hn::StoreU(inOrder(hn::ConcatLowerLower(d16, hi, lo)), d16, out);
      hn::StoreU(inOrder(hn::ConcatUpperUpper(d16, hi, lo)), d16, out + N);
    }
  };
  auto run = [&](const auto& scale) {
    return VectorRunAlignedStores(n, 2 * N, dst, [&](size_t e) RYM_LOOP_LAMBDA {
      V16 even = hn::Zero(d16), odd = hn::Zero(d16);
      for (size_t m = 0; m <= M; ++m) {
        const auto l = hn::LoadU(du8, src + e + 2 * m);
        even = hn::Add(even, MulAddBytePairs(d16, l, evenTaps[m]));
        odd = hn::Add(odd, MulAddBytePairs(d16, l, oddTaps[m]));
      }
      store(scale(even), scale(odd), dst + e);
    });
  };
  if (p.pow2 == 0) return run([](V16 sum) { return sum; });
  if (pow2) return run(Pow2Rounder<decltype(d16)>(d16, p.pow2));
  return run(NarrowScaler<decltype(d16)>(d16, p.s));
}

// The scaling of exact int32 sums without a clamp: times s plus the rounding constant, or,
// with a power-of-two s, the folded constant alone. Returns the f32 whose low pattern bits
// hold the int16 result.
template <class DF32, class Body>
HWY_INLINE size_t RunScaled(const RowExactPlan& p, DF32 df, const Body& body) {
  const auto sv = hn::Set(df, p.s);
  const auto magic = hn::Set(df, kRoundMagic);
  const auto folded = hn::Set(df, p.foldedMagic);
  if (p.foldedMagic != 0.0f) {
    return body([&](auto acc) { return hn::Add(hn::ConvertTo(df, acc), folded); }, folded);
  }
  return body([&](auto acc) { return hn::Add(hn::Mul(hn::ConvertTo(df, acc), sv), magic); },
              magic);
}

// The one-channel even/odd forms over n outputs: sums(q, even, odd) adds to the int32 sums
// of the even and of the odd outputs of the N outputs whose windows start at q; they are
// scaled (RunScaled) and stored back in output order.
template <class Sums>
HWY_INLINE size_t RunEvenOdd(const uint8_t* src, int16_t* dst, size_t n, const RowExactPlan& p,
                             const Sums& sums) {
  const D16 d16;
  const D32P d32;
  return RunScaled(p, DFP(), [&](auto scale, auto) RYM_LOOP_LAMBDA {
    return VectorRunTwice(n, hn::Lanes(d16), [&](size_t e) RYM_LOOP_LAMBDA {
      auto even = hn::Zero(d32), odd = hn::Zero(d32);
      sums(src + e, even, odd);
      hn::StoreU(LowHalvesInOrder(d16, scale(even), scale(odd)), d16, dst + e);
    });
  });
}

// One channel, odd kernel sizes: even and odd outputs apart, each 32-bit lane a pairwise
// 16-bit multiply-add (x86 targets add adjacent lane products). Even output x + 2i pairs
// (t0, t1), (t2, t3), .., (t(K-1), 0) with the pixels from x, x + 2, .., x + K - 1; odd
// output x + 2i + 1 pairs (0, t0), (t1, t2), .., (t(K-2), t(K-1)) with the same loads, so
// no pixel past x + N + K - 2 is read. kM = (K - 1) / 2 when fixed, 0 for any odd K.
template <size_t kM>
HWY_NOINLINE size_t ExactRowPairsC1(const uint8_t* src, int16_t* dst, size_t n,
                                  const RowExactPlan& p) {
  const D16 d16;
  const size_t K = size_t(p.K), st = size_t(p.stride);
  const size_t M = kM ? kM : (K - 1) / 2;
  auto tap = [&](size_t j) { return j < K ? p.taps[j * st] : int16_t(0); };
  V16 evenTaps[kMaxPairTaps / 2 + 1], oddTaps[kMaxPairTaps / 2 + 1];
  EvenOddTapPairs(
      M, tap, [&](int16_t a, int16_t b) { return PairLanes(d16, a, b); }, evenTaps, oddTaps);
  return RunEvenOdd(src, dst, n, p, [&](const uint8_t* q, auto& even, auto& odd) RYM_LOOP_LAMBDA {
    for (size_t m = 0; m <= M; ++m) {
      const V16 l = LoadPromoted8u(q + 2 * m);
      even = PairMulAdd(l, evenTaps[m], even);
      odd = PairMulAdd(l, oddTaps[m], odd);
    }
  });
}

// Three taps with t0 == t2 over kC = 1 or 3 channels: with the end sums a = e0 + e(2C)
// (exact in int16) of each output, even output 2i pairs (a, its centre) by (t0, t1) and odd
// output 2i + 1 pairs (its centre, a) by (t1, t0). The centres come from loads one element
// before and after the centre offset (one channel: the two end loads themselves), so no
// lane is moved across and no pixel past the windows is read.
template <size_t kC>
HWY_NOINLINE size_t ExactRowEndsK3(const uint8_t* src, int16_t* dst, size_t n,
                                   const RowExactPlan& p) {
  const D16 d16;
  static_assert(kC == 1 || kC == 3, "one or three channels");
  constexpr size_t C = kC;
  const size_t st = size_t(p.stride);
  const V16 evenTaps = PairLanes(d16, p.taps[0], p.taps[st]);
  const V16 oddTaps = PairLanes(d16, p.taps[st], p.taps[0]);
  return RunEvenOdd(src, dst, n, p, [&](const uint8_t* q, auto& even, auto& odd) RYM_LOOP_LAMBDA {
    const V16 first = LoadPromoted8u(q), last = LoadPromoted8u(q + 2 * C);
    const V16 ends = hn::Add(first, last);
    const V16 before = C == 1 ? first : LoadPromoted8u(q + C - 1);
    const V16 after = C == 1 ? last : LoadPromoted8u(q + C + 1);
    even = PairMulAdd(hn::OddEven(before, ends), evenTaps, even);
    odd = PairMulAdd(hn::OddEven(ends, after), oddTaps, odd);
  });
}

// One channel, five taps with t0 == t4: the even/odd pairs above with the first and last
// loads added first, four multiply-adds instead of six. Even output 2i: (e0 + e4, e1) by
// (t0, t1) and (e2, e3) by (t2, t3); odd output 2i + 1: (e4, e1 + e5) by (t3, t4) and
// (e2, e3) by (t1, t2). ej is pixel 2i + j; the sums of two pixels are exact in int16, the
// int32 sums are those of ExactRowPairsC1. Three taps take ExactRowEndsK3.
template <size_t kK>
HWY_NOINLINE size_t ExactRowEndsC1(const uint8_t* src, int16_t* dst, size_t n,
                                   const RowExactPlan& p) {
  static_assert(kK == 3 || kK == 5, "three or five taps");
  if constexpr (kK == 3) {
    return ExactRowEndsK3<1>(src, dst, n, p);
  } else {
    const D16 d16;
    const size_t st = size_t(p.stride);
    auto tap = [&](size_t j) { return p.taps[j * st]; };
    const V16 evenOuter = PairLanes(d16, tap(0), tap(1));
    const V16 oddOuter = PairLanes(d16, tap(3), tap(4));
    const V16 evenInner = PairLanes(d16, tap(2), tap(3));
    const V16 oddInner = PairLanes(d16, tap(1), tap(2));
    const V16 zero = hn::Zero(d16);
    return RunEvenOdd(src, dst, n, p,
                      [&](const uint8_t* q, auto& even, auto& odd) RYM_LOOP_LAMBDA {
      const V16 first = LoadPromoted8u(q), last = LoadPromoted8u(q + 4);
      const V16 l2 = LoadPromoted8u(q + 2);
      even = PairMulAdd(l2, evenInner, even);
      odd = PairMulAdd(l2, oddInner, odd);
      even = PairMulAdd(hn::Add(first, hn::OddEven(zero, last)), evenOuter, even);
      odd = PairMulAdd(hn::Add(last, hn::OddEven(first, zero)), oddOuter, odd);
    });
  }
}

// Five symmetric taps, any channel count: with a = e0 + e4 and b = e1 + e3 (exact in int16)
// the sum is t0 a + t1 b + t2 e2, two pairwise multiply-adds per output. Even outputs pair
// (a, b) lane 2i with (t0, t1) and e2 with (t2, 0); odd outputs the same from lane 2i + 1
// with (0, t2), so no element is moved across lanes and no pixel past the windows is read.
HWY_NOINLINE size_t ExactRowSymK5EvenOdd(const uint8_t* src, int16_t* dst, size_t n,
                                       const RowExactPlan& p) {
  const D16 d16;
  const D32P d32;
  const hn::Repartition<uint32_t, D16> du32;
  const size_t C = size_t(p.C), st = size_t(p.stride);
  const int16_t t0 = p.taps[0], t1 = p.taps[st], t2 = p.taps[2 * st];
  const V16 pairTaps = PairLanes(d16, t0, t1);
  const V16 evenCentre = PairLanes(d16, t2, 0);
  const V16 oddCentre = PairLanes(d16, 0, t2);
  return RunEvenOdd(src, dst, n, p, [&](const uint8_t* q, auto& even, auto& odd) RYM_LOOP_LAMBDA {
    const V16 a = hn::Add(LoadPromoted8u(q), LoadPromoted8u(q + 4 * C));
    const V16 b = hn::Add(LoadPromoted8u(q + C), LoadPromoted8u(q + 3 * C));
    const V16 c = LoadPromoted8u(q + 2 * C);
    const V16 bUp = hn::BitCast(d16, hn::ShiftLeft<16>(hn::BitCast(d32, b)));
    const V16 aDown = hn::BitCast(d16, hn::ShiftRight<16>(hn::BitCast(du32, a)));
    even = PairMulAdd(hn::OddEven(bUp, a), pairTaps, PairMulAdd(c, evenCentre, even));
    odd = PairMulAdd(hn::OddEven(b, aDown), pairTaps, PairMulAdd(c, oddCentre, odd));
  });
}

// Any channel count and kernel size: lanes interleaved with the element C further on, so
// that one multiply-add forms two taps (the last of an odd count pairs with zero); both
// halves stay within their 128-bit blocks and the signed pack restores the element order.
// Reads exactly the elements the windows use. kK = K when fixed, 0 for any K. kSym (odd K,
// t_j == t_(K-1-j)): the items paired are e_j + e_(K-1-j) for j < K / 2 (exact in int16)
// and the centre e_(K/2), by t_0 .. t_(K/2): about half the multiply-adds, the same int32
// sums (three taps: one pair (e0 + e2, e1) by (t0, t1)).
template <size_t kK, bool kSym = false>
HWY_NOINLINE size_t ExactRowPairs(const uint8_t* src, int16_t* dst, size_t n,
                                const RowExactPlan& p) {
  static_assert(!kSym || kK % 2 == 1 || kK == 0, "symmetric taps: odd kernel sizes");
  const D16 d16;
  const D32P d32;
  const size_t K = kK ? kK : size_t(p.K), st = size_t(p.stride), C = size_t(p.C);
  const size_t I = kSym ? K / 2 + 1 : K;  // items
  const size_t P = (I + 1) / 2;
  V16 taps[kMaxPairTaps / 2];
  for (size_t m = 0; m < P; ++m) {
    const int16_t hi = 2 * m + 1 < I ? p.taps[(2 * m + 1) * st] : int16_t(0);
    taps[m] = PairLanes(d16, p.taps[2 * m * st], hi);
  }
  const V16 zero = hn::Zero(d16);
  auto item = [&](const uint8_t* q, size_t i) RYM_LOOP_LAMBDA {
    const V16 a = LoadPromoted8u(q + i * C);
    return kSym && i < K / 2 ? hn::Add(a, LoadPromoted8u(q + (K - 1 - i) * C)) : a;
  };
  return RunScaled(p, DFP(), [&](auto scale, auto magic) RYM_LOOP_LAMBDA {
    const auto magicBits = hn::BitCast(d32, magic);
    auto finish = [&](hn::Vec<D32P> acc) RYM_LOOP_LAMBDA {
      return hn::Sub(hn::BitCast(d32, scale(acc)), magicBits);
    };
    return VectorRun(n, hn::Lanes(d16), [&](size_t e) RYM_LOOP_LAMBDA {
      const uint8_t* q = src + e;
      auto lo = hn::Zero(d32), hi = hn::Zero(d32);
      for (size_t m = 0; m < P; ++m) {
        const V16 a = item(q, 2 * m);
        const V16 b = 2 * m + 1 < I ? item(q, 2 * m + 1) : zero;
        lo = PairMulAdd(hn::InterleaveLower(d16, a, b), taps[m], lo);
        hi = PairMulAdd(hn::InterleaveUpper(d16, a, b), taps[m], hi);
      }
      hn::StoreU(hn::ReorderDemote2To(d16, finish(lo), finish(hi)), d16, dst + e);
    });
  });
}

// Odd kernel sizes whose taps mirror about the centre.
inline bool MirroredTaps(const RowExactPlan& p) {
  const int64_t K = p.K;
  if (K % 2 == 0) return false;
  for (int64_t j = 0; j < K / 2; ++j)
    if (p.taps[j * p.stride] != p.taps[(K - 1 - j) * p.stride]) return false;
  return true;
}

// The general pairs form; mirrored taps take the folded form, with the kernel size fixed
// where it is one of kKs.
template <size_t... kKs>
HWY_INLINE size_t ExactRowPairsAny(std::index_sequence<kKs...>, const uint8_t* src,
                                   int16_t* dst, size_t n, const RowExactPlan& p) {
  if (!MirroredTaps(p)) return ExactRowPairs<0>(src, dst, n, p);
  size_t got = 0;
  const bool fixed =
      ((size_t(p.K) == kKs && ((got = ExactRowPairs<kKs, true>(src, dst, n, p)), true)) || ...);
  return fixed ? got : ExactRowPairs<0, true>(src, dst, n, p);
}
#endif

// out[e] = round(clamp(f32(sum_j taps[j] * src[e + C*j]) * s)) for e < n; the sums are
// exact in int32 (plan.fits).
HWY_NOINLINE void ExactRow8u16s(const uint8_t* src, int16_t* dst, size_t n,
                                const RowExactPlan& p) {
  const size_t K = size_t(p.K), C = size_t(p.C), stride = size_t(p.stride);
  auto taps = [&](size_t j) { return int32_t(p.taps[j * stride]); };
  const D32 d;
  const DF df;
  const size_t N = hn::Lanes(d);
  const auto sv = hn::Set(df, p.s);
  size_t e = 0;
#if HWY_TARGET != HWY_SCALAR
  size_t done = 0;
  // The form is the plan's (PlanRowExact): the kernel does not choose again.
  using F = RowExactForm;
  switch (p.form) {
    case F::kBytePairsK3C1: done = ExactRowBytePairsC1<1>(src, dst, n, p); break;
    case F::kBytePairsK5C1: done = ExactRowBytePairsC1<2>(src, dst, n, p); break;
    case F::kBytePairsC1: done = ExactRowBytePairsC1<0>(src, dst, n, p); break;
    case F::kNarrowSums: done = ExactRowNarrowSums(src, dst, n, p); break;
    case F::kEndsK5C1: done = ExactRowEndsC1<5>(src, dst, n, p); break;
    case F::kEndsK3C1: done = ExactRowEndsC1<3>(src, dst, n, p); break;
    case F::kPairsK5C1: done = ExactRowPairsC1<2>(src, dst, n, p); break;
    case F::kPairsC1: done = ExactRowPairsC1<0>(src, dst, n, p); break;
    case F::kSymK5EvenOdd: done = ExactRowSymK5EvenOdd(src, dst, n, p); break;
    case F::kPairsK5: done = ExactRowPairs<5>(src, dst, n, p); break;
    case F::kPairsK3: done = ExactRowPairs<3>(src, dst, n, p); break;
    case F::kEndsPairsK3:
      done = C == 3 ? ExactRowEndsK3<3>(src, dst, n, p) : ExactRowPairs<3, true>(src, dst, n, p);
      break;
    case F::kPairs:
      done = ExactRowPairsAny(std::index_sequence<7, 9, 11, 13, 15>(), src, dst, n, p);
      break;
    case F::kPlain: break;
  }
  if (done == n) return;
#endif
  // The int32 sums in any order (they are exact), three and five taps held in registers.
  hn::Vec<D32> held[5];
  for (size_t j = 0; j < 5 && j < K; ++j) held[j] = hn::Set(d, taps(j));
  auto run = [&](auto kKc) {
    constexpr size_t kK = decltype(kKc)::value;
    for (; e + N <= n; e += N) {
      auto load = [&](size_t j) { return LoadWide8u(src + e + C * j); };
      hn::Vec<D32> acc;
      if constexpr (kK > 0) {
        acc = IntTapSum<kK>(K, [&](size_t j) { return held[j]; }, load);
      } else {
        acc = IntTapSum<0>(K, [&](size_t j) { return hn::Set(d, taps(j)); }, load);
      }
      StoreClampRound(hn::Mul(hn::ConvertTo(df, acc), sv), dst + e);
    }
  };
  if (K == 3) {
    run(std::integral_constant<size_t, 3>());
  } else if (K == 5) {
    run(std::integral_constant<size_t, 5>());
  } else {
    run(std::integral_constant<size_t, 0>());
  }
  for (; e < n; ++e) {
    int32_t acc = 0;
    for (size_t j = 0; j < K; ++j) acc += taps(j) * int32_t(src[e + C * j]);
    dst[e] = ScaleExactSum(acc, p.s);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
