// Vector forms of the 8u and 16u filter stage fused with a 2:1 decimation, on one-channel
// rows (three-channel rows are split into channel planes first): the row pass at the even
// columns only, and the column pass of the whole groups of eight samples at those columns,
// straight to output pixels. Each lane takes exactly the scalar form's operations (wrapping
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

// Scalar row value at even column x (mirrored once at both ends).
template <typename T>
HWY_INLINE int32_t RowAt(const T* P, int64_t W, int64_t x, int64_t a, const int32_t* t) {
  auto px = [&](int64_t i) { return uint32_t(P[i < 0 ? -i : (i >= W ? 2 * (W - 1) - i : i)]); };
  uint32_t s = uint32_t(t[0]) * px(x);
  for (int64_t d = 1; d <= a; ++d) s += uint32_t(t[d]) * (px(x - d) + px(x + d));
  return int32_t(s) >> IntStage<T>::kRowShift;
}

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
    auto wordsAt = [&](int64_t at) {
      if constexpr (std::is_same_v<T, uint8_t>) {
        return hn::BitCast(d16, hn::PromoteTo(du16, hn::LoadU(hn::Rebind<uint8_t, decltype(du16)>(), P + at)));
      } else {
        return hn::BitCast(d16, hn::Xor(hn::LoadU(du16, P + at), hn::Set(du16, uint16_t(0x8000))));
      }
    };
    const auto start = hn::BitCast(di, hn::Set(du, bias));
    auto pairSums = [&](int64_t m0) {
      auto s = start, unused = start;
      for (int64_t w = 0; w < words; ++w)
        s = hn::ReorderWidenMulAccumulate(di, wordsAt(2 * m0 + 2 * (w - up)), pairTaps[w], s, unused);
      hn::StoreU(hn::ShiftRight<IntStage<T>::kRowShift>(s), di, R + m0);
    };
    m = VectorRunFrom(m, mHi + N, N, pairSums);
  }
#endif
  const auto t0 = hn::Set(du, uint32_t(t[0]));
  auto sums = [&](int64_t m0) {
    auto s = hn::Mul(t0, PixelAt<T>(P, m0, 0));
    for (int64_t d = 1; d <= a; ++d)
      s = hn::Add(s, hn::Mul(hn::Set(du, uint32_t(t[d])), hn::Add(PixelAt<T>(P, m0, -d), PixelAt<T>(P, m0, d))));
    hn::StoreU(hn::ShiftRight<IntStage<T>::kRowShift>(hn::BitCast(di, s)), di, R + m0);
  };
  m = VectorRunFrom(m, mHi + N, N, sums);
  for (; m < half; ++m) R[m] = RowAt(P, W, 2 * m, a, t);
}

// Group values of the column pass at m in [0, count): the float sum of the kernel size's
// order, f 2^-shift converted by the group rule, then the work value to an output pixel.
// A: the radius of the other sizes when fixed (3, 4), 0 for any.
template <typename T, IntForm F, bool kWork = false, typename O = T, int A = 0>
HWY_INLINE void ColEvenImpl(const int32_t* const* b, O* out, int64_t count, int64_t k, const float* ft,
                            float scale) {
  const DI32 di;
  const DF32 df;
  const hn::Rebind<T, DI32> dt;
  (void)dt;
  const int64_t N = int64_t(hn::Lanes(di));
  const int64_t a = A != 0 ? A : k / 2;
  auto f32 = [&](hn::Vec<DI32> v) { return hn::ConvertTo(df, v); };
  // The fixed sizes' rows in locals: the stores could alias the pointer array.
  constexpr int kFixed = A != 0 ? 2 * A + 1 : 5;
  const int32_t* fixed[kFixed];
  for (int i = 0; i < kFixed; ++i) fixed[i] = A != 0 || i < k ? b[i] : b[0];
  auto ld = [&](int64_t i, int64_t m) {
    return hn::LoadU(di, (F == IntForm::kKN && A == 0 ? b[i] : fixed[i]) + m);
  };
  const auto vs = hn::Set(df, scale);
  int64_t m = 0;
  for (; m + N <= count; m += N) {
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
    const auto x = hn::Mul(f, vs);
    hn::Vec<DI32> v;
    const DU32 du;
    auto plus4Shr3 = [&](hn::Vec<DI32> w) {
      return hn::ShiftRight<3>(hn::BitCast(di, hn::Add(hn::BitCast(du, w), hn::Set(du, 4u))));
    };
    if constexpr (std::is_same_v<T, uint8_t>) {
      // Limited to int16 (upper bound first; no NaN reaches here, so plain min and max),
      // nearest even; then (v + 4) >> 3 into a byte. Within the limits, adding 1.5 2^23
      // rounds to the nearest integer, ties to even, and leaves it in the low mantissa bits.
      const auto c = hn::Max(hn::Min(x, hn::Set(df, 32767.0f)), hn::Set(df, -32768.0f));
      const auto magic = hn::Set(df, 12582912.0f);
      const auto r = hn::Sub(hn::BitCast(di, hn::Add(c, magic)), hn::BitCast(di, magic));
      if constexpr (kWork) {
        const hn::Rebind<int16_t, DI32> d16;
        hn::StoreU(hn::DemoteTo(d16, r), d16, out + m);
        continue;
      }
      v = plus4Shr3(r);
    } else {
      // Saturated to int32, nearest even; then (v + 4) >> 3 (wrapping) into 16 bits.
      if constexpr (kWork) {
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_SSE4
        // On x86 the conversion gives 0x80000000 out of range and the portable form mends
        // the positive side to the largest int32: the saturation itself.
        hn::StoreU(hn::NearestInt(x), di, out + m);
        continue;
#endif
        const auto big = hn::RebindMask(di, hn::Ge(x, hn::Set(df, 2147483648.0f)));
        const auto small = hn::RebindMask(di, hn::Lt(x, hn::Set(df, -2147483648.0f)));
        const auto inRange = hn::IfThenElse(hn::Lt(x, hn::Set(df, 2147483648.0f)), x, hn::Zero(df));
        v = hn::NearestInt(hn::IfThenElse(hn::Lt(inRange, hn::Set(df, -2147483648.0f)), hn::Zero(df), inRange));
        v = hn::IfThenElse(big, hn::Set(di, INT32_MAX), hn::IfThenElse(small, hn::Set(di, INT32_MIN), v));
        hn::StoreU(v, di, out + m);
        continue;
      }
      // Toward an output pixel either saturated end wraps below zero after the + 4 and ends
      // as 0, as does the lowest int32 any out-of-range conversion gives: the instruction's
      // conversion suffices (nearest even, 0x80000000 out of range).
      v = plus4Shr3(CvtCurrentModeToI32(df, x));
    }
    // The narrowing saturates: the limit to the pixel range.
    if constexpr (!kWork) hn::StoreU(hn::DemoteTo(dt, v), dt, out + m);
  }
}

// The group values of ColEvenImpl where every sum is an exact integer below 2^24 in
// magnitude (IntegerSumsExact): S = t0 b[a] + sum_d t_d (b[a - d] + b[a + d]) in integer
// lanes, S 2^-shift to the nearest, ties to even, then (v + 4) >> 3 into a pixel. Each float
// step of the group form is exact there and no limit is reached, so the bits are the same;
// no conversion and no fused step is needed. A: the radius when fixed (1 to 4), 0 for any.
template <typename T, int A>
HWY_INLINE void ColEvenExactImpl(const int32_t* const* b, T* out, int64_t count, int64_t k, const int32_t* ti) {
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
  auto ld = [&](int64_t i, int64_t m) { return hn::LoadU(di, (A != 0 ? rows[i] : b[i]) + m); };
  auto tap = [&](int64_t d) { return A != 0 ? taps[d] : hn::Set(di, ti[d]); };
  const auto half = hn::Set(di, (int32_t(1) << (kShift - 1)) - 1), one = hn::Set(di, 1), four = hn::Set(di, 4);
  for (int64_t m = 0; m + N <= count; m += N) {
    auto s = hn::Mul(ld(a, m), tap(0));
    for (int64_t d = 1; d <= a; ++d) s = hn::Add(s, hn::Mul(hn::Add(ld(a - d, m), ld(a + d, m)), tap(d)));
    const auto odd = hn::And(hn::ShiftRight<kShift>(s), one);
    const auto r = hn::ShiftRight<kShift>(hn::Add(hn::Add(s, half), odd));
    // The narrowing saturates: the limit to the pixel range.
    hn::StoreU(hn::DemoteTo(dt, hn::ShiftRight<3>(hn::Add(r, four))), dt, out + m);
  }
}

// RowEvenImpl for the binomial taps (1 4 6 4 1 as Init scales it: 16u 1536 1024 256, sum 2^12;
// 8u 3072 2048 512, sum 2^13; centre first): with Q = p(2m - 2) + 4 p(2m - 1) + 6 p(2m) + 4 p(2m + 1)
// + p(2m + 2) the row value is (unit Q) >> shift, Q >> 2 (16u) or 2 Q (8u), exact since unit Q
// stays below 2^31. Two pair products (taps 1 4 and 6 4) and the low half of the pair at
// 2m + 2 against three pair products.
template <typename T>
HWY_INLINE void RowEvenBinomialImpl(const T* P, int32_t* R, int64_t W) {
  const int32_t u = IntStage<T>::kBinomialUnit;
  const int32_t t[3] = {6 * u, 4 * u, u};
#if HWY_TARGET == HWY_SCALAR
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
  int64_t m = 0;
  for (; m < mLo && m < half; ++m) R[m] = RowAt(P, W, 2 * m, 2, t);
  const auto taps14 = hn::OddEven(hn::Set(d16, int16_t(4)), hn::Set(d16, int16_t(1)));
  const auto taps64 = hn::OddEven(hn::Set(d16, int16_t(4)), hn::Set(d16, int16_t(6)));
  // 16u pixels enter the pair products as p - 32768, the bias 32768 (1 + 4 + 6 + 4) added back.
  const auto bias = hn::Set(di, std::is_same_v<T, uint8_t> ? 0 : 15 * 32768);
  const auto lowHalf = hn::Set(du, 0xFFFFu);
  auto words = [&](int64_t at) {
    if constexpr (std::is_same_v<T, uint8_t>) {
      return hn::PromoteTo(du16, hn::LoadU(hn::Rebind<uint8_t, decltype(du16)>(), P + at));
    } else {
      return hn::LoadU(du16, P + at);
    }
  };
  auto signedWords = [&](int64_t at) {
    if constexpr (std::is_same_v<T, uint8_t>) return hn::BitCast(d16, words(at));
    else return hn::BitCast(d16, hn::Xor(words(at), hn::Set(du16, uint16_t(0x8000))));
  };
  auto body = [&](int64_t m0) {
    auto unused = bias;
    auto q = hn::ReorderWidenMulAccumulate(di, signedWords(2 * m0 - 2), taps14, bias, unused);
    q = hn::ReorderWidenMulAccumulate(di, signedWords(2 * m0), taps64, q, unused);
    q = hn::Add(q, hn::BitCast(di, hn::And(hn::BitCast(du, words(2 * m0 + 2)), lowHalf)));
    if constexpr (std::is_same_v<T, uint8_t>) hn::StoreU(hn::ShiftLeft<1>(q), di, R + m0);
    else hn::StoreU(hn::ShiftRight<2>(q), di, R + m0);
  };
  m = VectorRunFrom(m, mHi + N, N, body);
  for (; m < half; ++m) R[m] = RowAt(P, W, 2 * m, 2, t);
#endif
}

// ColEvenExactImpl for the binomial taps: S = unit T with T = b0 + 4 b1 + 6 b2 + 4 b3 + b4, so
// the pixel is 16u ((T + 3 + odd) >> 3 + 4) >> 3 = (T + 35 + odd) >> 6, odd = (T >> 3) & 1;
// 8u ((T + 31 + odd) >> 6 + 4) >> 3 = (T + 287 + odd) >> 9, odd = (T >> 6) & 1 (nested
// floors of positive values join). Shifts and adds instead of three multiplies and the
// two roundings.
template <typename T>
HWY_INLINE void ColEvenBinomialImpl(const int32_t* const* b, T* out, int64_t count) {
  const DI32 di;
  const hn::Rebind<T, DI32> dt;
  const int64_t N = int64_t(hn::Lanes(di));
  constexpr bool k8u = std::is_same_v<T, uint8_t>;
  constexpr int kOdd = k8u ? 6 : 3, kShift = k8u ? 9 : 6;
  const int32_t* rows[5] = {b[0], b[1], b[2], b[3], b[4]};
  const auto offset = hn::Set(di, k8u ? 287 : 35), one = hn::Set(di, 1);
  for (int64_t m = 0; m + N <= count; m += N) {
    const auto c = hn::LoadU(di, rows[2] + m);
    const auto s13c = hn::Add(hn::Add(hn::LoadU(di, rows[1] + m), hn::LoadU(di, rows[3] + m)), c);
    const auto s04 = hn::Add(hn::LoadU(di, rows[0] + m), hn::LoadU(di, rows[4] + m));
    // T = s04 + 4 (s13 + c) + 2 c
    const auto t = hn::Add(s04, hn::ShiftLeft<1>(hn::Add(hn::ShiftLeft<1>(s13c), c)));
    const auto odd = hn::And(hn::ShiftRight<kOdd>(t), one);
    const auto v = hn::ShiftRight<kShift>(hn::Add(hn::Add(t, offset), odd));
    // The narrowing saturates: the limit to the pixel range.
    hn::StoreU(hn::DemoteTo(dt, v), dt, out + m);
  }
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
