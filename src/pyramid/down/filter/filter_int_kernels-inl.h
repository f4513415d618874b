// Vector forms of the 8u and 16u filter stage fused with a 2:1 decimation, on one-channel
// rows and channel planes (16u binomial three-channel rows split in registers, the others
// first into planes): the row pass at the even columns only, and the column pass of the
// whole groups of eight samples at those columns, straight to output pixels (three planes
// stored interleaved). Each lane takes exactly the scalar form's operations (wrapping
// 32-bit integer sums, then the float sums in the order of the kernel size, fused steps
// through MulAddFused), so every target gives the scalar model's bits; where the plan found
// every sum exact, the column pass's group values come from integer lanes instead
// (ColEvenExactImpl), with the same bits. Re-included once per target.
#if defined(RYM_PYRAMID_FILTER_INT_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_PYRAMID_FILTER_INT_KERNELS_INL_H_
#undef RYM_PYRAMID_FILTER_INT_KERNELS_INL_H_
#else
#define RYM_PYRAMID_FILTER_INT_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/machine.h"
#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "pyramid/down/filter/filter_int_kernels.h"

// The loop bodies below are lambdas; left to the compiler, the larger ones became calls that
// reload their constants and spill their vectors (the three-channel row pass ran 2x slower).
#ifndef RYM_INT_LAMBDA
#define RYM_INT_LAMBDA HWY_ATTR __attribute__((always_inline))
#endif

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DI32 = hn::ScalableTag<int32_t>;
using DU32 = hn::ScalableTag<uint32_t>;
using DF32 = hn::ScalableTag<float>;

// Pixel pairs (2m + off, 2m + off + 1) for m in [m0, m0 + N), off even, as 32-bit lanes.
template <typename T>
HWY_INLINE hn::Vec<DU32> PairWords(const T* P, int64_t at) {
  const DU32 du;
#if HWY_TARGET == HWY_SCALAR
  return hn::Set(du, uint32_t(P[at]) | (uint32_t(P[at + 1]) << (8 * sizeof(T))));
#else
  if constexpr (std::is_same_v<T, uint8_t>) {
    const hn::Rebind<uint16_t, DU32> d16;
    const hn::Repartition<uint8_t, decltype(d16)> d8;
    return hn::PromoteTo(du, hn::BitCast(d16, hn::LoadU(d8, P + at)));
  } else {
    const hn::Repartition<uint16_t, DU32> d16;
    return hn::BitCast(du, hn::LoadU(d16, P + at));
  }
#endif
}
template <typename T>
HWY_INLINE hn::Vec<DU32> Low(hn::Vec<DU32> w) {
  return hn::And(w, hn::Set(DU32(), std::is_same_v<T, uint8_t> ? 0xFFu : 0xFFFFu));
}
template <typename T>
HWY_INLINE hn::Vec<DU32> High(hn::Vec<DU32> w) {
  return hn::ShiftRight<8 * sizeof(T)>(w);
}

// Pixel 2m + e of the lanes m0 .. m0 + N - 1.
template <typename T>
HWY_INLINE hn::Vec<DU32> PixelAt(const T* P, int64_t m0, int64_t e) {
  const int64_t base = 2 * m0 + (e >= 0 ? e & ~int64_t(1) : -((-e + 1) & ~int64_t(1)));
  const hn::Vec<DU32> w = PairWords<T>(P, base);
  return ((e % 2) == 0) ? Low<T>(w) : High<T>(w);
}

// Scalar row value at even column x of channel c of a row of C interleaved channels (mirrored
// once at both ends).
template <typename T, int C = 1>
HWY_INLINE int32_t RowAt(const T* P, int64_t W, int64_t x, int64_t a, const int32_t* t, int64_t c = 0) {
  auto px = [&](int64_t i) { return uint32_t(P[(i < 0 ? -i : (i >= W ? 2 * (W - 1) - i : i)) * C + c]); };
  uint32_t s = uint32_t(t[0]) * px(x);
  for (int64_t d = 1; d <= a; ++d) s += uint32_t(t[d]) * (px(x - d) + px(x + d));
  return int32_t(s) >> IntStage<T>::kRowShift;
}

#if HWY_TARGET != HWY_SCALAR
// The 2N pixels from pixel `at` of each of the C interleaved channels of P (three: 16u), as
// 16-bit lanes (w[c]): three channels are split in registers as they are loaded.
template <typename T, int C, class D16>
HWY_INLINE void PixelWords(D16 du16, const T* P, int64_t at, hn::Vec<D16>* w) {
  static_assert(C == 1 || std::is_same_v<T, uint16_t>, "8u three-channel rows split through memory");
  if constexpr (std::is_same_v<T, uint8_t>) {
    w[0] = hn::PromoteTo(du16, hn::LoadU(hn::Rebind<uint8_t, D16>(), P + at));
  } else if constexpr (C == 1) {
    w[0] = hn::LoadU(du16, P + at);
  } else {
    hn::LoadInterleaved3(du16, P + 3 * at, w[0], w[1], w[2]);
  }
}

// 16u, three channels: the pixel pairs of the 2N pixels from pixel `at` of each channel, as
// 32-bit lanes, from one split of the row as 32-bit words. Pixel pair j of the row is the
// three words (c0 c1 | c2 c0' | c1' c2'), low half first: channel 0's pair is the low half
// of the first and the high of the second, channel 2's the low of the second and the high
// of the third, and channel 1's the high of the first and the low of the third, that is
// with its halves swapped (the odd pixel low). One blend a channel after a 32-bit split
// against the byte shuffles of a 16-bit one.
template <class D16>
HWY_INLINE void PairWords3x16u(D16 du16, const uint16_t* P, int64_t at, hn::Vec<D16>* w) {
  const hn::Repartition<uint32_t, D16> d32;
  hn::Vec<decltype(d32)> x, y, z;
  hn::LoadInterleaved3(d32, reinterpret_cast<const uint32_t*>(P + 3 * at), x, y, z);
  const auto X = hn::BitCast(du16, x), Y = hn::BitCast(du16, y), Z = hn::BitCast(du16, z);
  w[0] = hn::OddEven(Y, X);
  w[1] = hn::OddEven(X, Z);
  w[2] = hn::OddEven(Z, Y);
}

// A block of pair words shifted by one pair: PairAfter gives the 32-bit lanes 1 .. N of the
// concatenation next:cur, PairBefore the lanes N - 1 .. 2N - 2 of cur:prev. PairAfter leaves
// in `mid` what PairBefore of the next block (prev = cur, cur = next) needs from the two.
template <class D16>
HWY_INLINE hn::Vec<D16> PairAfter(D16 d16, hn::Vec<D16> cur, hn::Vec<D16> next, hn::Vec<D16>& mid) {
  const hn::Repartition<uint32_t, D16> d;
  const auto c = hn::BitCast(d, cur), n = hn::BitCast(d, next);
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
  mid = cur;
  return hn::BitCast(d16, decltype(c){_mm512_alignr_epi32(n.raw, c.raw, 1)});
#elif HWY_TARGET == HWY_AVX2
  const auto m = hn::ConcatLowerUpper(d, n, c);  // the upper half of cur, the lower of next
  mid = hn::BitCast(d16, m);
  return hn::BitCast(d16, hn::CombineShiftRightBytes<4>(d, m, c));
#else
  mid = cur;
  return hn::BitCast(d16, hn::CombineShiftRightBytes<4>(d, n, c));
#endif
}
template <class D16>
HWY_INLINE hn::Vec<D16> PairBefore(D16 d16, hn::Vec<D16> mid, hn::Vec<D16> cur) {
  const hn::Repartition<uint32_t, D16> d;
  const auto m = hn::BitCast(d, mid), c = hn::BitCast(d, cur);
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
  (void)m;
  return hn::BitCast(d16, decltype(c){_mm512_alignr_epi32(c.raw, m.raw, 15)});
#else
  return hn::BitCast(d16, hn::CombineShiftRightBytes<12>(d, c, m));
#endif
}
#endif

// Row pass at the even columns of a one-channel row P of W pixels: R[m] for column 2m,
// m in [0, ceil(W / 2)). A: the radius when fixed (1 to 4), 0 for any radius a.
template <typename T, int A>
HWY_INLINE void RowEvenImpl(const T* P, int32_t* R, int64_t W, int64_t a, const int32_t* t) {
  const DU32 du;
  const DI32 di;
  const int64_t N = int64_t(hn::Lanes(du));
  const int64_t half = (W + 1) / 2;
  if (A != 0) a = A;
  const int64_t up = (a + 1) / 2, down = a / 2;
  // Lanes m0 .. m0 + N - 1 read pixel words from 2 m0 - 2 up to 2 (m0 + N - 1) + 2 down + 1.
  const int64_t mLo = up;
  // The last m0 whose reads stay in the row; VectorRunFrom's last vector starts there (each
  // lane's value depends on its position only; at 1920 columns the scalar remainder it
  // replaces measured up to 20% of a call).
  const int64_t mHi = (W - 2 - 2 * down) / 2 - N + 1;
  int64_t m = 0;
  for (; m < mLo && m < half; ++m) R[m] = RowAt(P, W, 2 * m, a, t);
#if HWY_TARGET != HWY_SCALAR
  // Pixel pairs (2m + o, 2m + o + 1), o even, as 16-bit lanes times tap pairs, added in
  // pairs into 32-bit lanes (pmaddwd). Products and pair sums are exact modulo 2^32, so the
  // wrapping total is the scalar form's. 16u pixels enter as p - 32768 (signed 16 bits), the
  // bias 32768 times the tap sum added back.
  constexpr int64_t kMaxWords = 9;
  if (up + down + 1 <= kMaxWords) {
    const hn::Repartition<int16_t, DI32> d16;
    const hn::RebindToUnsigned<decltype(d16)> du16;
    auto tapAt = [&](int64_t e) { return e < -a || e > a ? 0 : t[e < 0 ? -e : e]; };
    hn::Vec<decltype(d16)> pairTaps[kMaxWords];
    uint32_t bias = 0;
    const int64_t words = up + down + 1;
    for (int64_t w = 0; w < words; ++w) {
      const int64_t o = 2 * (w - up);
      pairTaps[w] = hn::OddEven(hn::Set(d16, int16_t(tapAt(o + 1))), hn::Set(d16, int16_t(tapAt(o))));
      bias += uint32_t(tapAt(o)) + uint32_t(tapAt(o + 1));
    }
    bias = std::is_same_v<T, uint8_t> ? 0u : bias * 32768u;
    auto wordsAt = [&](int64_t at) RYM_INT_LAMBDA {
      hn::Vec<decltype(du16)> w;
      PixelWords<T, 1>(du16, P, at, &w);
      if constexpr (std::is_same_v<T, uint8_t>) return hn::BitCast(d16, w);
      else return hn::BitCast(d16, hn::Xor(w, hn::Set(du16, uint16_t(0x8000))));
    };
    const auto start = hn::BitCast(di, hn::Set(du, bias));
    auto pairSums = [&](int64_t m0) RYM_INT_LAMBDA {
      auto s = start, unused = start;
      for (int64_t w = 0; w < words; ++w)
        s = hn::ReorderWidenMulAccumulate(di, wordsAt(2 * m0 + 2 * (w - up)), pairTaps[w], s, unused);
      hn::StoreU(hn::ShiftRight<IntStage<T>::kRowShift>(s), di, R + m0);
    };
    m = VectorRunFrom(m, mHi + N, N, pairSums);
  }
#endif
  const auto t0 = hn::Set(du, uint32_t(t[0]));
  auto sums = [&](int64_t m0) RYM_INT_LAMBDA {
    auto s = hn::Mul(t0, PixelAt<T>(P, m0, 0));
    for (int64_t d = 1; d <= a; ++d)
      s = hn::Add(s, hn::Mul(hn::Set(du, uint32_t(t[d])), hn::Add(PixelAt<T>(P, m0, -d), PixelAt<T>(P, m0, d))));
    hn::StoreU(hn::ShiftRight<IntStage<T>::kRowShift>(hn::BitCast(di, s)), di, R + m0);
  };
  m = VectorRunFrom(m, mHi + N, N, sums);
  for (; m < half; ++m) R[m] = RowAt(P, W, 2 * m, a, t);
}

// The int32 pixel values value(c) of lanes m .. m + N - 1 of C channels to out, narrowed with
// saturation (the limit to the pixel range): one channel at out + m, three interleaved at
// out + 3 m.
template <int C, class DT, class Value>
HWY_INLINE void StorePixels(DT dt, hn::TFromD<DT>* out, int64_t m, const Value& value) {
  if constexpr (C == 1) {
    hn::StoreU(hn::DemoteTo(dt, value(0)), dt, out + m);
  } else {
    hn::StoreInterleaved3(hn::DemoteTo(dt, value(0)), hn::DemoteTo(dt, value(1)), hn::DemoteTo(dt, value(2)), dt,
                          out + 3 * m);
  }
}

// Group values of the column pass at m in [0, count) of C channel planes (stride apart in
// each window row; three go out interleaved): the float sum of the kernel size's order,
// f 2^-shift converted by the group rule, then the work value to an output pixel (kWork: the
// work value itself, one plane). A: the radius of the other sizes when fixed (3, 4), 0 for
// any. Returns the positions done (VectorRun: none when count is short of a vector).
template <typename T, IntForm F, bool kWork = false, typename O = T, int A = 0, int C = 1>
HWY_INLINE int64_t ColEvenImpl(const int32_t* const* b, O* out, int64_t count, int64_t k, const float* ft,
                               float scale, int64_t stride = 0) {
  const DI32 di;
  const DU32 du;
  const DF32 df;
  const hn::Rebind<T, DI32> dt;
  (void)dt;
  const int64_t N = int64_t(hn::Lanes(di));
  const int64_t a = A != 0 ? A : k / 2;
  auto f32 = [&](hn::Vec<DI32> v) RYM_INT_LAMBDA { return hn::ConvertTo(df, v); };
  // The fixed sizes' rows in locals: the stores could alias the pointer array.
  constexpr int kFixed = A != 0 ? 2 * A + 1 : 5;
  const int32_t* fixed[kFixed];
  for (int i = 0; i < kFixed; ++i) fixed[i] = A != 0 || i < k ? b[i] : b[0];
  auto ld = [&](int64_t i, int64_t m) RYM_INT_LAMBDA {
    return hn::LoadU(di, (F == IntForm::kKN && A == 0 ? b[i] : fixed[i]) + m);
  };
  const auto vs = hn::Set(df, scale);
  // f 2^-shift at sample m of a window row.
  auto scaled = [&](int64_t m) RYM_INT_LAMBDA {
    hn::Vec<DF32> f;
    if constexpr (F == IntForm::kK3) {
      f = MulAddFused(df, hn::Set(df, ft[1]), f32(hn::Add(ld(0, m), ld(2, m))), hn::Mul(hn::Set(df, ft[0]), f32(ld(1, m))));
    } else if constexpr (F == IntForm::kK5) {
      const auto inner = MulAddFused(df, hn::Set(df, ft[1]), f32(hn::Add(ld(1, m), ld(3, m))),
                                     hn::Mul(hn::Set(df, ft[2]), f32(hn::Add(ld(0, m), ld(4, m)))));
      f = MulAddFused(df, hn::Set(df, ft[0]), f32(ld(2, m)), inner);
    } else {
      f = hn::Mul(f32(ld(a, m)), hn::Set(df, ft[0]));
      for (int64_t d = 1; d <= a; ++d) f = MulAddFused(df, f32(hn::Add(ld(a - d, m), ld(a + d, m))), hn::Set(df, ft[d]), f);
    }
    return hn::Mul(f, vs);
  };
  auto plus4Shr3 = [&](hn::Vec<DI32> w) RYM_INT_LAMBDA {
    return hn::ShiftRight<3>(hn::BitCast(di, hn::Add(hn::BitCast(du, w), hn::Set(du, 4u))));
  };
  // 8u: limited to int16 (upper bound first; no NaN reaches here, so plain min and max),
  // nearest even. Within the limits, adding 1.5 2^23 rounds to the nearest integer, ties to
  // even, and leaves it in the low mantissa bits.
  auto limitedNearest = [&](hn::Vec<DF32> x) RYM_INT_LAMBDA {
    const auto c = hn::Max(hn::Min(x, hn::Set(df, 32767.0f)), hn::Set(df, -32768.0f));
    const auto magic = hn::Set(df, 12582912.0f);
    return hn::Sub(hn::BitCast(di, hn::Add(c, magic)), hn::BitCast(di, magic));
  };
  auto pixel = [&](hn::Vec<DF32> x) RYM_INT_LAMBDA {
    // 8u: then (v + 4) >> 3 into a byte. 16u: toward an output pixel either saturated end
    // wraps below zero after the + 4 and ends as 0, as does the lowest int32 any out-of-range
    // conversion gives: the instruction's conversion suffices (nearest even, 0x80000000 out
    // of range), then (v + 4) >> 3 (wrapping) into 16 bits.
    if constexpr (std::is_same_v<T, uint8_t>) return plus4Shr3(limitedNearest(x));
    else return plus4Shr3(CvtCurrentModeToI32(df, x));
  };
  auto work = [&](hn::Vec<DF32> x, int64_t m) RYM_INT_LAMBDA {
    if constexpr (!kWork) {
      (void)x, (void)m;
    } else if constexpr (std::is_same_v<T, uint8_t>) {
      const hn::Rebind<int16_t, DI32> d16;
      hn::StoreU(hn::DemoteTo(d16, limitedNearest(x)), d16, out + m);
    } else {
      // Saturated to int32, nearest even.
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_SSE4
      // On x86 the conversion gives 0x80000000 out of range and the portable form mends the
      // positive side to the largest int32: the saturation itself.
      hn::StoreU(hn::NearestInt(x), di, out + m);
#else
      const auto big = hn::RebindMask(di, hn::Ge(x, hn::Set(df, 2147483648.0f)));
      const auto small = hn::RebindMask(di, hn::Lt(x, hn::Set(df, -2147483648.0f)));
      const auto inRange = hn::IfThenElse(hn::Lt(x, hn::Set(df, 2147483648.0f)), x, hn::Zero(df));
      auto v = hn::NearestInt(hn::IfThenElse(hn::Lt(inRange, hn::Set(df, -2147483648.0f)), hn::Zero(df), inRange));
      v = hn::IfThenElse(big, hn::Set(di, INT32_MAX), hn::IfThenElse(small, hn::Set(di, INT32_MIN), v));
      hn::StoreU(v, di, out + m);
#endif
    }
  };
  return VectorRunFrom(0, count, N, [&](int64_t m) RYM_INT_LAMBDA {
    if constexpr (kWork) work(scaled(m), m);
    else StorePixels<C>(dt, out, m, [&](int64_t c) RYM_INT_LAMBDA { return pixel(scaled(c * stride + m)); });
  });
}

// The group values of ColEvenImpl where every sum is an exact integer below 2^24 in
// magnitude (IntegerSumsExact): S = t0 b[a] + sum_d t_d (b[a - d] + b[a + d]) in integer
// lanes, S 2^-shift to the nearest, ties to even, then (v + 4) >> 3 into a pixel. Each float
// step of the group form is exact there and no limit is reached, so the bits are the same;
// no conversion and no fused step is needed. A: the radius when fixed (1 to 4), 0 for any;
// C and stride as for ColEvenImpl.
template <typename T, int A, int C = 1>
HWY_INLINE int64_t ColEvenExactImpl(const int32_t* const* b, T* out, int64_t count, int64_t k, const int32_t* ti,
                                    int64_t stride = 0) {
  const DI32 di;
  const hn::Rebind<T, DI32> dt;
  const int64_t N = int64_t(hn::Lanes(di));
  const int64_t a = A != 0 ? A : k / 2;
  constexpr int kShift = IntStage<T>::kColShift;
  // The fixed sizes' rows and taps in locals: the stores could alias the pointer array.
  constexpr int kRows = A != 0 ? 2 * A + 1 : 1;
  const int32_t* rows[kRows];
  hn::Vec<DI32> taps[A + 1];
  for (int i = 0; i < kRows; ++i) rows[i] = A != 0 ? b[i] : b[0];
  for (int d = 0; d <= A; ++d) taps[d] = hn::Set(di, ti[d]);
  auto ld = [&](int64_t i, int64_t m) RYM_INT_LAMBDA { return hn::LoadU(di, (A != 0 ? rows[i] : b[i]) + m); };
  auto tap = [&](int64_t d) RYM_INT_LAMBDA { return A != 0 ? taps[d] : hn::Set(di, ti[d]); };
  const auto half = hn::Set(di, (int32_t(1) << (kShift - 1)) - 1), one = hn::Set(di, 1), four = hn::Set(di, 4);
  auto pixel = [&](int64_t m) RYM_INT_LAMBDA {
    auto s = hn::Mul(ld(a, m), tap(0));
    for (int64_t d = 1; d <= a; ++d) s = hn::Add(s, hn::Mul(hn::Add(ld(a - d, m), ld(a + d, m)), tap(d)));
    const auto odd = hn::And(hn::ShiftRight<kShift>(s), one);
    const auto r = hn::ShiftRight<kShift>(hn::Add(hn::Add(s, half), odd));
    return hn::ShiftRight<3>(hn::Add(r, four));
  };
  return VectorRunFrom(0, count, N, [&](int64_t m) RYM_INT_LAMBDA {
    StorePixels<C>(dt, out, m, [&](int64_t c) RYM_INT_LAMBDA { return pixel(c * stride + m); });
  });
}

// RowEvenImpl for the binomial taps (1 4 6 4 1 as Init scales it: 16u 1536 1024 256, sum 2^12;
// 8u 3072 2048 512, sum 2^13; centre first): with Q = p(2m - 2) + 4 p(2m - 1) + 6 p(2m) + 4 p(2m + 1)
// + p(2m + 2) the row value is (unit Q) >> shift, Q >> 2 (16u) or 2 Q (8u), exact since unit Q
// stays below 2^31. Two pair products (taps 1 4 and 6 4) and the low half of the pair at
// 2m + 2 against three pair products. C and stride as for RowEvenImpl.
template <typename T, int C = 1>
HWY_INLINE void RowEvenBinomialImpl(const T* P, int32_t* R, int64_t stride, int64_t W) {
  const int32_t u = IntStage<T>::kBinomialUnit;
  const int32_t t[3] = {6 * u, 4 * u, u};
#if HWY_TARGET == HWY_SCALAR
  (void)stride;
  static_assert(C == 1, "the scalar target splits three channels through memory");
  RowEvenImpl<T, 2>(P, R, W, 2, t);
#else
  const DU32 du;
  const DI32 di;
  const hn::Repartition<int16_t, DI32> d16;
  const hn::RebindToUnsigned<decltype(d16)> du16;
  const int64_t N = int64_t(hn::Lanes(du));
  const int64_t half = (W + 1) / 2;
  // Lanes m0 .. m0 + N - 1 read pixels 2 m0 - 2 to 2 (m0 + N - 1) + 3.
  const int64_t mLo = 1, mHi = (W - 4) / 2 - N + 1;
  auto scalarAt = [&](int64_t m) {
    for (int64_t c = 0; c < C; ++c) R[c * stride + m] = RowAt<T, C>(P, W, 2 * m, 2, t, c);
  };
  int64_t m = 0;
  for (; m < mLo && m < half; ++m) scalarAt(m);
  const auto taps14 = hn::OddEven(hn::Set(d16, int16_t(4)), hn::Set(d16, int16_t(1)));
  const auto taps64 = hn::OddEven(hn::Set(d16, int16_t(4)), hn::Set(d16, int16_t(6)));
  // 16u pixels enter the pair products as p - 32768, the bias 32768 (1 + 4 + 6 + 4) added back.
  const auto bias = hn::Set(di, std::is_same_v<T, uint8_t> ? 0 : 15 * 32768);
  const auto lowHalf = hn::Set(du, 0xFFFFu);
  auto toSigned = [&](hn::Vec<decltype(du16)> v) RYM_INT_LAMBDA {
    if constexpr (std::is_same_v<T, uint8_t>) return hn::BitCast(d16, v);
    else return hn::BitCast(d16, hn::Xor(v, hn::Set(du16, uint16_t(0x8000))));
  };
  using VW = hn::Vec<decltype(du16)>;
  // Lanes m0 .. m0 + N - 1 from the pair words at pixels 2m - 2, 2m and 2m + 2 (lane j of
  // each holds the pixel pair of lane j), C channels.
  auto sums = [&](int64_t m0, const VW* left, const VW* centre, const VW* right) RYM_INT_LAMBDA {
    for (int c = 0; c < C; ++c) {
      auto unused = bias;
      auto q = hn::ReorderWidenMulAccumulate(di, toSigned(left[c]), taps14, bias, unused);
      q = hn::ReorderWidenMulAccumulate(di, toSigned(centre[c]), taps64, q, unused);
      q = hn::Add(q, hn::BitCast(di, hn::And(hn::BitCast(du, right[c]), lowHalf)));
      if constexpr (std::is_same_v<T, uint8_t>) hn::StoreU(hn::ShiftLeft<1>(q), di, R + c * stride + m0);
      else hn::StoreU(hn::ShiftRight<2>(q), di, R + c * stride + m0);
    }
  };
  auto body = [&](int64_t m0) RYM_INT_LAMBDA {
    VW left[C], centre[C], right[C];
    PixelWords<T, C>(du16, P, 2 * m0 - 2, left);
    PixelWords<T, C>(du16, P, 2 * m0, centre);
    PixelWords<T, C>(du16, P, 2 * m0 + 2, right);
    sums(m0, left, centre, right);
  };
  if constexpr (C == 3) {
    // Three channels: each block of pair words is split once, and its neighbours one pair to
    // either side come from it and the next block by a one-lane shift (three shuffles a
    // channel against a second and third split); the 16u sign flip is taken once a block,
    // and the pair at 2m + 2 enters through its own pair product with taps (1, 0). A block's
    // next one reads up to pixel 2 m0 + 4N - 1, so the walk stops at mLast; VectorRunFrom
    // forms the rest. The row is split as 32-bit words (PairWords3x16u), which leaves the
    // middle channel's pairs odd pixel low: its tap pairs are swapped to match.
    static_assert(std::is_same_v<T, uint16_t>, "8u three-channel rows split through memory");
    const int64_t mLast = (W - 4 * N) / 2;
    if (m <= mLast) {
      auto tapPair = [&](int c, int16_t even, int16_t odd) {
        return c == 1 ? hn::OddEven(hn::Set(d16, even), hn::Set(d16, odd))
                      : hn::OddEven(hn::Set(d16, odd), hn::Set(d16, even));
      };
      hn::Vec<decltype(d16)> taps14c[C], taps64c[C], taps10c[C];
      for (int c = 0; c < C; ++c)
        taps14c[c] = tapPair(c, 1, 4), taps64c[c] = tapPair(c, 6, 4), taps10c[c] = tapPair(c, 1, 0);
      const auto bias16 = hn::Set(di, 16 * 32768);
      hn::Vec<decltype(d16)> cur[C], next[C], left[C], mid[C];
      auto signedBlock = [&](int64_t at, hn::Vec<decltype(d16)>* w) RYM_INT_LAMBDA {
        VW px[C];
        PairWords3x16u(du16, P, at, px);
        for (int c = 0; c < C; ++c) w[c] = toSigned(px[c]);
      };
      signedBlock(2 * m - 2, left);
      signedBlock(2 * m, cur);
      for (; m <= mLast; m += N) {
        PrefetchAhead(P + 6 * m, 4096);  // three-channel rows outrun the hardware's stream
        signedBlock(2 * (m + N), next);
        for (int c = 0; c < C; ++c) {
          const auto right = PairAfter(d16, cur[c], next[c], mid[c]);
          auto unused = bias16;
          auto q = hn::ReorderWidenMulAccumulate(di, left[c], taps14c[c], bias16, unused);
          q = hn::ReorderWidenMulAccumulate(di, cur[c], taps64c[c], q, unused);
          q = hn::ReorderWidenMulAccumulate(di, right, taps10c[c], q, unused);
          hn::StoreU(hn::ShiftRight<2>(q), di, R + c * stride + m);
          left[c] = PairBefore(d16, mid[c], next[c]);
          cur[c] = next[c];
        }
      }
    }
  }
  m = VectorRunFrom(m, mHi + N, N, body);
  for (; m < half; ++m) scalarAt(m);
#endif
}

// ColEvenExactImpl for the binomial taps: S = unit T with T = b0 + 4 b1 + 6 b2 + 4 b3 + b4, so
// the pixel is 16u ((T + 3 + odd) >> 3 + 4) >> 3 = (T + 35 + odd) >> 6, odd = (T >> 3) & 1;
// 8u ((T + 31 + odd) >> 6 + 4) >> 3 = (T + 287 + odd) >> 9, odd = (T >> 6) & 1 (nested
// floors of positive values join). Shifts and adds instead of three multiplies and the
// two roundings. C and stride as for ColEvenImpl.
template <typename T, int C = 1>
HWY_INLINE int64_t ColEvenBinomialImpl(const int32_t* const* b, T* out, int64_t count, int64_t stride = 0) {
  const DI32 di;
  const hn::Rebind<T, DI32> dt;
  const int64_t N = int64_t(hn::Lanes(di));
  constexpr bool k8u = std::is_same_v<T, uint8_t>;
  constexpr int kOdd = k8u ? 6 : 3, kShift = k8u ? 9 : 6;
  const int32_t* rows[5] = {b[0], b[1], b[2], b[3], b[4]};
  const auto offset = hn::Set(di, k8u ? 287 : 35), one = hn::Set(di, 1);
  auto pixel = [&](int64_t m) RYM_INT_LAMBDA {
    const auto c = hn::LoadU(di, rows[2] + m);
    const auto s13c = hn::Add(hn::Add(hn::LoadU(di, rows[1] + m), hn::LoadU(di, rows[3] + m)), c);
    const auto s04 = hn::Add(hn::LoadU(di, rows[0] + m), hn::LoadU(di, rows[4] + m));
    // T = s04 + 4 (s13 + c) + 2 c
    const auto t = hn::Add(s04, hn::ShiftLeft<1>(hn::Add(hn::ShiftLeft<1>(s13c), c)));
    const auto odd = hn::And(hn::ShiftRight<kOdd>(t), one);
    return hn::ShiftRight<kShift>(hn::Add(hn::Add(t, offset), odd));
  };
  return VectorRunFrom(0, count, N, [&](int64_t m) RYM_INT_LAMBDA {
    StorePixels<C>(dt, out, m, [&](int64_t c) RYM_INT_LAMBDA { return pixel(c * stride + m); });
  });
}

// Row pass at every sample of a row of W pixels of C interleaved channels (neighbours C
// samples apart), the interior [aC, (W - a)C) in vectors, the edge pixels mirrored once.
template <typename T>
HWY_INLINE void RowFullImpl(const T* p, int32_t* R, int64_t W, int64_t C, int64_t a, const int32_t* t) {
  const DU32 du;
  const DI32 di;
  const hn::Rebind<T, DU32> dt;
  const int64_t N = int64_t(hn::Lanes(du));
  const int64_t n = W * C;
  auto scalar = [&](int64_t j) {
    const int64_t x = j / C, ch = j % C;
    auto px = [&](int64_t i) { return uint32_t(p[(i < 0 ? -i : (i >= W ? 2 * (W - 1) - i : i)) * C + ch]); };
    uint32_t s = uint32_t(t[0]) * px(x);
    for (int64_t d = 1; d <= a; ++d) s += uint32_t(t[d]) * (px(x - d) + px(x + d));
    R[j] = int32_t(s) >> IntStage<T>::kRowShift;
  };
  auto ld = [&](int64_t j) { return hn::PromoteTo(du, hn::LoadU(dt, p + j)); };
  const int64_t from = a * C, to = (W - a) * C;
  int64_t j = 0;
  for (; j < from && j < n; ++j) scalar(j);
  const auto t0 = hn::Set(du, uint32_t(t[0]));
  for (; j + N <= to; j += N) {
    auto s = hn::Mul(t0, ld(j));
    for (int64_t d = 1; d <= a; ++d)
      s = hn::Add(s, hn::Mul(hn::Set(du, uint32_t(t[d])), hn::Add(ld(j - d * C), ld(j + d * C))));
    hn::StoreU(hn::ShiftRight<IntStage<T>::kRowShift>(hn::BitCast(di, s)), di, R + j);
  }
  for (; j < n; ++j) scalar(j);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_FILTER_INT_KERNELS_INL_H_
