// Vector helpers with a fixed meaning on every target; re-included once per target.
#if defined(RYM_COMMON_SIMD_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_COMMON_SIMD_INL_H_
#undef RYM_COMMON_SIMD_INL_H_
#else
#define RYM_COMMON_SIMD_INL_H_
#endif

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "common/divisor.h"
#include "common/fp_control.h"
#include "common/fused_exact.h"
#include "common/machine.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if !HWY_NATIVE_FMA
// The lane-wise fused step through std::fma. Out of line on the vector targets, where it
// is the rare fallback: inlined at every fused step it made the kernels' units several times
// slower to build.
#undef RYM_FUSED_LANES_INLINE
#if HWY_TARGET == HWY_SCALAR
#define RYM_FUSED_LANES_INLINE HWY_INLINE
#else
#define RYM_FUSED_LANES_INLINE HWY_NOINLINE
#endif
template <class D, class V = hn::VFromD<D>>
RYM_FUSED_LANES_INLINE V MulAddFusedLanes(D d, V a, V b, V c) {
  using T = hn::TFromD<D>;
  constexpr size_t kMax = hn::MaxLanes(d);
  alignas(64) T la[kMax], lb[kMax], lc[kMax];
  hn::Store(a, d, la);
  hn::Store(b, d, lb);
  hn::Store(c, d, lc);
  for (size_t i = 0; i < hn::Lanes(d); ++i) la[i] = std::fma(la[i], lb[i], lc[i]);
  return hn::Load(d, la);
}

#if HWY_TARGET != HWY_SCALAR
// a * b + c in f64 for half a vector of f32 lanes: the product is exact there (24 + 24 bits)
// and s is the sum rounded once. Where s is exact, or no f32 value and no midpoint between
// f32 values lies between s and the exact sum, s rounds to the fused result in every
// rounding mode. `unsure` marks the other lanes (an inexact s that is itself an f32 value
// or midpoint, or outside the normal f32 range, NaN included), which the caller forms by
// std::fma. The exactness test runs only where such an s occurs.
template <class DH, class VH = hn::VFromD<DH>>
HWY_INLINE hn::VFromD<hn::Rebind<double, DH>> FusedSumInF64(
    DH /*dh*/, VH a, VH b, VH c, hn::MFromD<hn::Rebind<double, DH>>& unsure) {
  const hn::Rebind<double, DH> dd;
  const hn::RebindToUnsigned<decltype(dd)> du;
  const auto p = hn::Mul(hn::PromoteTo(dd, a), hn::PromoteTo(dd, b));
  const auto cd = hn::PromoteTo(dd, c);
  const auto s = hn::Add(p, cd);
  // The 28 bits of s below f32 precision and the midpoint bit: all zero at an f32 value or
  // a midpoint.
  const auto low = hn::And(hn::BitCast(du, s), hn::Set(du, uint64_t(0x0FFFFFFF)));
  const auto mag = hn::Abs(s);
  const auto normal = hn::And(hn::Ge(mag, hn::Set(dd, 0x1p-126)), hn::Lt(mag, hn::Set(dd, 0x1p128)));
  unsure = hn::Or(hn::RebindMask(dd, hn::Eq(low, hn::Zero(du))), hn::Not(normal));
  if (HWY_UNLIKELY(!hn::AllFalse(dd, unsure))) {
    // s minus the larger addend is exact, so both differences match only where s is exact.
    const auto exact = hn::And(hn::Eq(hn::Sub(s, p), cd), hn::Eq(hn::Sub(s, cd), p));
    unsure = hn::AndNot(exact, unsure);
  }
  return s;
}
#endif
#endif  // !HWY_NATIVE_FMA

#if !HWY_NATIVE_FMA && HWY_TARGET != HWY_SCALAR
// The careful form of the f32 fused step: lanes FusedSumInF64 cannot settle go through
// std::fma. Out of line: the fast form below reaches it only for rare sums.
template <class D, class V = hn::VFromD<D>>
HWY_NOINLINE V MulAddFusedCareful(D d, V a, V b, V c) {
  const hn::Half<D> dh;
  const hn::Rebind<double, decltype(dh)> dd;
  hn::MFromD<decltype(dd)> unsureLo, unsureHi;
  const auto lo = FusedSumInF64(dh, hn::LowerHalf(dh, a), hn::LowerHalf(dh, b),
                                hn::LowerHalf(dh, c), unsureLo);
  const auto hi = FusedSumInF64(dh, hn::UpperHalf(dh, a), hn::UpperHalf(dh, b),
                                hn::UpperHalf(dh, c), unsureHi);
  if (hn::AllFalse(dd, hn::Or(unsureLo, unsureHi))) {
    return hn::Combine(d, hn::DemoteTo(dh, hi), hn::DemoteTo(dh, lo));
  }
  return MulAddFusedLanes(d, a, b, c);
}

// The f32 fused step in f64: the product is exact there, the sum s is rounded once, and
// s rounded to f32 is the fused result unless s is an f32 midpoint it did not hit exactly
// (to nearest, a second rounding differs from one only at midpoints; in the directed modes
// never, as the f32 values are f64 values). Sums at a midpoint (the 29 bits of s below f32
// precision are 1 followed by zeros) and results at or below the least normal f32, where
// the midpoints lie elsewhere, take the careful form. NaNs and infinities come out of the
// f64 arithmetic as they do out of the fused step.
// The parts of that f64 form, for callers that settle the doubtful lanes their own way: the
// halves' products p, addends c and sums s in f64, the result r rounded once from s, and the
// lanes where r may differ from the fused result (midpoint, small).
template <class D>
struct FusedStepF64 {
  using DD = hn::Rebind<double, hn::Half<D>>;
  using DI = hn::RebindToSigned<D>;
  hn::VFromD<DD> pLo, pHi, cLo, cHi, sLo, sHi;
  hn::VFromD<D> r;
  hn::MFromD<DI> midpoint, small;
};
template <class D, class V = hn::VFromD<D>>
HWY_INLINE FusedStepF64<D> FusedStepInF64(D d, V a, V b, V c) {
  const hn::Half<D> dh;
  const hn::Rebind<double, decltype(dh)> dd;
  const hn::RebindToSigned<D> di;
  const hn::RebindToUnsigned<D> du;
  FusedStepF64<D> f;
  f.pLo = hn::Mul(hn::PromoteTo(dd, hn::LowerHalf(dh, a)), hn::PromoteTo(dd, hn::LowerHalf(dh, b)));
  f.pHi = hn::Mul(hn::PromoteTo(dd, hn::UpperHalf(dh, a)), hn::PromoteTo(dd, hn::UpperHalf(dh, b)));
  f.cLo = hn::PromoteTo(dd, hn::LowerHalf(dh, c));
  f.cHi = hn::PromoteTo(dd, hn::UpperHalf(dh, c));
  f.sLo = hn::Add(f.pLo, f.cLo);
  f.sHi = hn::Add(f.pHi, f.cHi);
  f.r = hn::Combine(d, hn::DemoteTo(dh, f.sHi), hn::DemoteTo(dh, f.sLo));
  // The low words of the f64 sums, in lane order, hold the 29 bits below f32 precision.
  const auto lowWords = hn::ConcatEven(di, hn::BitCast(di, f.sHi), hn::BitCast(di, f.sLo));
  f.midpoint = hn::Eq(hn::And(lowWords, hn::Set(di, 0x1FFFFFFF)), hn::Set(di, 0x10000000));
  // |r| in 1 .. 0x00800000 (subnormal or the least normal, zero excluded): |r| - 1 - 2^31
  // (wrapping) is then below 0x80800000 as a signed word.
  const auto mag = hn::And(hn::BitCast(du, f.r), hn::Set(du, 0x7FFFFFFFu));
  const auto shifted = hn::BitCast(di, hn::Add(mag, hn::Set(du, 0x7FFFFFFFu)));
  f.small = hn::Lt(shifted, hn::Set(di, int32_t(-0x7F800000)));
  return f;
}

template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedF64(D d, V a, V b, V c) {
  const hn::RebindToSigned<D> di;
  const FusedStepF64<D> f = FusedStepInF64(d, a, b, c);
  if (HWY_LIKELY(hn::AllFalse(di, hn::Or(f.midpoint, f.small)))) return f.r;
  return MulAddFusedCareful(d, a, b, c);
}
#endif

// a * b + c rounded once. Highway's MulAdd fuses only where the target has FMA; elsewhere
// f32 vectors form the fused step in f64 (MulAddFusedF64), and other types go through
// std::fma, so every target gives the same bits.
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFused(D d, V a, V b, V c) {
#if HWY_NATIVE_FMA
  (void)d;
  return hn::MulAdd(a, b, c);
#else
#if HWY_TARGET != HWY_SCALAR
  if constexpr (std::is_same_v<hn::TFromD<D>, float> && HWY_HAVE_FLOAT64 &&
                hn::MaxLanes(d) >= 2) {
    return MulAddFusedF64(d, a, b, c);
  }
#endif
  return MulAddFusedLanes(d, a, b, c);
#endif
}

// ---- Fused steps with exact f64 sums ----
// a * b + c rounded once, where the caller has shown that the f64 sum a * b + c is exact
// (FusedSumsExact in fused_exact.h: taps times bounded integers, summed). The f64 sum
// rounded to f32 is then the fused result in every rounding mode, so targets without FMA
// form it in f64 without MulAddFused's check: four floats cost two f64 vectors and no
// scalar lane, and one lane a scalar f64 step.
#if !HWY_NATIVE_FMA && HWY_TARGET != HWY_SCALAR
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedExactF64(D d, V a, V b, V c) {
  if constexpr (hn::MaxLanes(d) == 1) {
    const double s = double(hn::GetLane(a)) * double(hn::GetLane(b)) + double(hn::GetLane(c));
    return hn::Set(d, float(s));
  } else {
    const hn::Half<D> dh;
    const hn::Rebind<double, decltype(dh)> dd;
    auto sum = [&](hn::VFromD<decltype(dh)> x, hn::VFromD<decltype(dh)> y,
                   hn::VFromD<decltype(dh)> z) {
      return hn::Add(hn::Mul(hn::PromoteTo(dd, x), hn::PromoteTo(dd, y)), hn::PromoteTo(dd, z));
    };
    const auto lo = sum(hn::LowerHalf(dh, a), hn::LowerHalf(dh, b), hn::LowerHalf(dh, c));
    const auto hi = sum(hn::UpperHalf(dh, a), hn::UpperHalf(dh, b), hn::UpperHalf(dh, c));
    return hn::Combine(d, hn::DemoteTo(dh, hi), hn::DemoteTo(dh, lo));
  }
}
#endif

template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedExact(D d, V a, V b, V c) {
#if HWY_NATIVE_FMA
  (void)d;
  return hn::MulAdd(a, b, c);
#else
#if HWY_TARGET != HWY_SCALAR
  if constexpr (std::is_same_v<hn::TFromD<D>, float> && HWY_HAVE_FLOAT64) {
    return MulAddFusedExactF64(d, a, b, c);
  }
#endif
  return MulAddFused(d, a, b, c);
#endif
}

// The fused step of a chain, exact (kExact: the caller's sums are shown exact) or checked.
template <bool kExact, class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedIf(D d, V a, V b, V c) {
  if constexpr (kExact) {
    return MulAddFusedExact(d, a, b, c);
  } else {
    return MulAddFused(d, a, b, c);
  }
}
// ---- end of the fused steps with exact f64 sums ----

// maxps/minps: a > b ? a : b (the second operand wins ties, NaNs and signed zeros).
// The conversion instruction itself (cvtps2dq): to int32 in the current rounding mode; NaN and values beyond int32 give INT32_MIN.
template <class DF>
HWY_INLINE hn::VFromD<hn::RebindToSigned<DF>> CvtCurrentModeToI32(DF df, hn::VFromD<DF> v) {
  using VI = hn::VFromD<hn::RebindToSigned<DF>>;
#if HWY_TARGET == HWY_SCALAR
  (void)df;
  return VI{CvtNearestToI32(v.raw)};
#else
  (void)df;
  using Raw = decltype(v.raw);
  if constexpr (std::is_same_v<Raw, __m128>) {
    return VI{_mm_cvtps_epi32(v.raw)};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256>) {
    return VI{_mm256_cvtps_epi32(v.raw)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    static_assert(std::is_same_v<Raw, __m512>, "vector width");
    return VI{_mm512_cvtps_epi32(v.raw)};
#endif
  }
#endif
}

template <class V>
HWY_INLINE V OrderedMaxV(V a, V b) {
  return hn::IfThenElse(hn::Gt(a, b), a, b);
}
template <class V>
HWY_INLINE V OrderedMinV(V a, V b) {
  return hn::IfThenElse(hn::Lt(a, b), a, b);
}

// Software prefetch of the line `extra` bytes past 4 KiB beyond p, for loops that stream
// rows beyond L2: the hardware streams restart at every 4 KiB page and a row spans several.
// Prefetches never fault; the address is formed as an integer.
template <typename T>
HWY_INLINE void PrefetchAhead(const T* p, uintptr_t extra = 0) {
  hwy::Prefetch(reinterpret_cast<const T*>(reinterpret_cast<uintptr_t>(p) + 4096 + extra));
}

// Lanes of two 16-bit values: `even` in the even lanes, `odd` in the odd ones (the taps of
// pairwise multiply-adds).
template <class D16>
HWY_INLINE hn::VFromD<D16> PairLanes(D16 d16, int16_t even, int16_t odd) {
  return hn::OddEven(hn::Set(d16, odd), hn::Set(d16, even));
}

// The low 16 bits of each 32-bit lane of `even` and of `odd` (results of the even and of the
// odd outputs), interleaved back into output order.
template <class D16, class V32>
HWY_INLINE hn::VFromD<D16> LowHalvesInOrder(D16 d16, V32 even, V32 odd) {
  const hn::Repartition<int32_t, D16> d32;
  const auto lowOdd = hn::ShiftLeft<16>(hn::BitCast(d32, odd));
  return hn::OddEven(hn::BitCast(d16, lowOdd), hn::BitCast(d16, even));
}

// Runs body(e) over [0, n) in steps of N and finishes with one step that ends at n, for
// kernels that give every element one formula (an element formed twice gets the same
// value). Returns the elements done (0 when n < N).
template <class Body>
HWY_INLINE size_t VectorRun(size_t n, size_t N, const Body& body) {
  if (n < N) return 0;
  size_t e = 0;
  for (; e + N <= n; e += N) body(e);
  if (e < n) body(n - N);
  return n;
}

// VectorRun whose steps after the first store to dst + e at vector-aligned addresses: the
// first step covers the elements before the first aligned one. The same elements as
// VectorRun, some formed twice. Stores split across cache lines made the 8u16s three-tap
// rows at 1920 x 1082 about 12% slower on AVX2.
template <class T, class Body>
HWY_INLINE size_t VectorRunAlignedStores(size_t n, size_t N, const T* dst, const Body& body) {
  if (n < N) return 0;
  const size_t vecBytes = N * sizeof(T) < 64 ? N * sizeof(T) : 64;
  const size_t head = ((0 - reinterpret_cast<uintptr_t>(dst)) & (vecBytes - 1)) / sizeof(T);
  if (head == 0 || n < head + N) return VectorRun(n, N, body);
  body(0);
  return head + VectorRun(n - head, N, [&](size_t e) { body(head + e); });
}

// Round half to even of S / 2^k in int16 lanes (k = 1 .. 14), exact for every int16 S: the
// rounding multiply gives (S + 2^(k-1)) >> k, and a tie whose upper neighbour is odd
// (S = 2^(k-1) modulo 2^(k+1)) steps down by one.
template <class D>
struct Pow2Rounder {
  Pow2Rounder(D d, int k)
      : scale(hn::Set(d, int16_t(1 << (15 - k)))),
        low(hn::Set(d, int16_t((2 << k) - 1))),
        tie(hn::Set(d, int16_t(1 << (k - 1)))) {}
  HWY_INLINE hn::Vec<D> operator()(hn::Vec<D> acc) const {
    const auto up = hn::MulFixedPoint15(acc, scale);
    return hn::Add(up, hn::VecFromMask(D(), hn::Eq(hn::And(acc, low), tie)));
  }
  hn::Vec<D> scale, low, tie;
};

// Lanes of two 8-bit taps: `even` in the even bytes, `odd` in the odd ones (the signed
// operand of MulAddBytePairs).
template <class D8>
HWY_INLINE hn::VFromD<D8> BytePairLanes(D8 d8, int8_t even, int8_t odd) {
  const hn::Repartition<uint16_t, D8> d16;
  return hn::BitCast(d8, hn::Set(d16, uint16_t(uint8_t(even) | (uint16_t(uint8_t(odd)) << 8))));
}

// pmaddubsw: 16-bit lane i is u[2i] * s[2i] + u[2i + 1] * s[2i + 1], the bytes of u unsigned
// and those of s signed, the sum saturated to int16.
template <class D16, class VU8, class VI8>
HWY_INLINE hn::VFromD<D16> MulAddBytePairs(D16 d16, VU8 u, VI8 s) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_SSSE3
  using Raw = decltype(u.raw);
  if constexpr (std::is_same_v<Raw, __m128i>) {
    return hn::VFromD<D16>{_mm_maddubs_epi16(u.raw, s.raw)};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256i>) {
    return hn::VFromD<D16>{_mm256_maddubs_epi16(u.raw, s.raw)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    static_assert(std::is_same_v<Raw, __m512i>, "vector width");
    return hn::VFromD<D16>{_mm512_maddubs_epi16(u.raw, s.raw)};
#endif
  }
#else
  const hn::RebindToUnsigned<D16> du16;
  const auto uw = hn::BitCast(du16, u);
  const auto sw = hn::BitCast(d16, s);
  const auto uEven = hn::BitCast(d16, hn::And(uw, hn::Set(du16, uint16_t(0xFF))));
  const auto uOdd = hn::BitCast(d16, hn::ShiftRight<8>(uw));
  // 255 x 128 fits int16: only the sum can saturate.
  return hn::SaturatedAdd(hn::Mul(uEven, hn::ShiftRight<8>(hn::ShiftLeft<8>(sw))),
                          hn::Mul(uOdd, hn::ShiftRight<8>(sw)));
#endif
}

#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
// packssdw / packusdw: two int32 vectors narrowed with saturation to one vector of 16-bit
// lanes (T = int16_t or uint16_t), block by block: each 128-bit block holds the narrowed
// block of a, then that of b.
template <typename T, class VI>
HWY_INLINE auto PackI32BlocksTo16(VI a, VI b) {
  using Raw = decltype(a.raw);
  const hn::DFromV<VI> di;
  const hn::Repartition<T, decltype(di)> dt;
  constexpr bool kSigned = std::is_same_v<T, int16_t>;
  if constexpr (std::is_same_v<Raw, __m128i>) {
    return hn::VFromD<decltype(dt)>{kSigned ? _mm_packs_epi32(a.raw, b.raw)
                                            : _mm_packus_epi32(a.raw, b.raw)};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256i>) {
    return hn::VFromD<decltype(dt)>{kSigned ? _mm256_packs_epi32(a.raw, b.raw)
                                            : _mm256_packus_epi32(a.raw, b.raw)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    static_assert(std::is_same_v<Raw, __m512i>, "vector width");
    return hn::VFromD<decltype(dt)>{kSigned ? _mm512_packs_epi32(a.raw, b.raw)
                                            : _mm512_packus_epi32(a.raw, b.raw)};
#endif
  }
}
#endif

// ---- Truncating conversion and three-channel rows (first used by the pyramid kernels) ----

// cvttps2dq: truncation toward zero; NaN and values outside int32 give INT32_MIN. The x86
// targets run the instruction itself; the scalar target forms its result.
template <class DF>
HWY_INLINE hn::VFromD<hn::RebindToSigned<DF>> CvtTruncToI32V(DF df, hn::VFromD<DF> v) {
  const hn::RebindToSigned<DF> di;
#if HWY_ARCH_X86 && HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR
  (void)df;
  using VI = hn::VFromD<decltype(di)>;
  if constexpr (sizeof(v.raw) == 16) {
    return VI{_mm_cvttps_epi32(v.raw)};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (sizeof(v.raw) == 32) {
    return VI{_mm256_cvttps_epi32(v.raw)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    static_assert(sizeof(v.raw) == 64, "vector width");
    return VI{_mm512_cvttps_epi32(v.raw)};
#endif
  }
#else
  const auto in = hn::And(hn::Gt(v, hn::Set(df, -2147483648.0f)), hn::Lt(v, hn::Set(df, 2147483648.0f)));
  const auto t = hn::ConvertTo(di, hn::IfThenElseZero(in, v));
  return hn::IfThenElse(hn::RebindMask(di, in), t, hn::Set(di, int32_t(INT32_MIN)));
#endif
}

// planes[c * stride + x] = src[3x + c], x in [0, W): three interleaved channels split into
// planes, the whole vectors in registers.
template <typename T>
HWY_INLINE void Deinterleave3Rows(const T* src, T* planes, int64_t stride, int64_t W) {
  const hn::ScalableTag<T> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t x = 0;
  for (; x + N <= W; x += N) {
    hn::Vec<decltype(d)> v0, v1, v2;
    PrefetchAhead(src + 3 * x, 4096);  // three-channel rows outrun the hardware's stream
    hn::LoadInterleaved3(d, src + 3 * x, v0, v1, v2);
    hn::StoreU(v0, d, planes + x);
    hn::StoreU(v1, d, planes + stride + x);
    hn::StoreU(v2, d, planes + 2 * stride + x);
  }
  for (; x < W; ++x)
    for (int c = 0; c < 3; ++c) planes[c * stride + x] = src[3 * x + c];
}

// dst[3m + c] = planes[c * stride + m], m in [0, count): the reverse of Deinterleave3Rows.
template <typename T>
HWY_INLINE void Interleave3Rows(const T* planes, int64_t stride, T* dst, int64_t count) {
  const hn::ScalableTag<T> d;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t m = 0;
  for (; m + N <= count; m += N)
    hn::StoreInterleaved3(hn::LoadU(d, planes + m), hn::LoadU(d, planes + stride + m),
                          hn::LoadU(d, planes + 2 * stride + m), d, dst + 3 * m);
  for (; m < count; ++m)
    for (int c = 0; c < 3; ++c) dst[3 * m + c] = planes[c * stride + m];
}

// ---- Fused steps over taps with exact products ----
// a b + c rounded once, where kPlain promises that the product a b is exact (a tap for which
// ProductsExact holds, common/divisor.h): then a product and a sum give the same bits while the
// product does not overflow. The caller checks its results for infinities and NaN and forms
// those again with kPlain = false.
template <bool kPlain, class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedOrPlain(D d, V a, V b, V c) {
  if constexpr (kPlain) {
    (void)d;
    return hn::Add(hn::Mul(a, b), c);
  } else {
    return MulAddFused(d, a, b, c);
  }
}

// The same for one step, checked here: where the target emulates the fused step, a product
// and a sum, and the fused form again for a vector with an infinite or NaN result (x - x is
// NaN only for those).
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddExactProduct(D d, V a, V b, V c) {
#if HWY_NATIVE_FMA
  return MulAddFused(d, a, b, c);
#else
  const V v = hn::Add(hn::Mul(a, b), c);
  const V z = hn::Sub(v, v);
  if (HWY_LIKELY(hn::AllTrue(d, hn::Eq(z, z)))) return v;
  return MulAddFused(d, a, b, c);
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
