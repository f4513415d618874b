// Column kernels of the separable pipeline: 32f, 16s, 16u and 16s to 8u/8s.
// Re-included once per target.
//
// Which columns of a row take the vector ("body") formula and which the one-at-a-time
// ("tail") formula is fixed per kernel from the column index alone, so every target gives
// the same bits whatever its vector width. Body columns run in full vectors and then, for
// the part of the body that does not fill a vector, in one-lane vectors of the same ops.
//
// Speed: a pass over the columns forms several output rows at once, so a source row that
// feeds several of them is loaded and converted once; each output still takes its own sum
// in its own order, so the grouping changes no bit. On the x86 targets 16-bit sources are
// widened by interleaving with zero inside each 128-bit block (ZipLower/ZipUpper), and the
// results are narrowed by the per-block saturating pack of ReorderDemote2To, which puts the
// lanes back in memory order without a lane-crossing shuffle.
#if defined(RYM_FILTER_PIPELINE_COLUMN_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_KERNELS_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_KERNELS_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "common/divisor.h"
#include "common/machine.h"
#include "common/simd-inl.h"
#include "rymcv.h"

// Pair steps (two f32 vectors from one vector of 16-bit elements) on the x86 targets.
#undef RYM_COLUMN_PAIRS
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
#define RYM_COLUMN_PAIRS 1
#else
#define RYM_COLUMN_PAIRS 0
#endif

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace column_detail {

// Output rows formed per pass over the columns.
constexpr int kGroupRows = 4;

template <typename T>
struct OutRange;
template <>
struct OutRange<int16_t> {
  static constexpr float kLo = -32768.0f, kHi = 32767.0f;
};
template <>
struct OutRange<uint16_t> {
  static constexpr float kLo = 0.0f, kHi = 65535.0f;
};
template <>
struct OutRange<uint8_t> {
  static constexpr float kLo = 0.0f, kHi = 255.0f;
};
template <>
struct OutRange<int8_t> {
  static constexpr float kLo = -128.0f, kHi = 127.0f;
};

// Loads Lanes(df) 16-bit elements and converts them to f32 (exact).
template <class DF, typename T>
HWY_INLINE hn::VFromD<DF> LoadAsF32(DF df, const T* p) {
  const hn::Rebind<int32_t, DF> di;
  const hn::Rebind<T, DF> dt;
  return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(dt, p)));
}

// Rounds to nearest (ties to even) and saturates to the destination type. On the x86
// targets the rounding conversion gives INT32_MAX / INT32_MIN for sums beyond int32 (t is
// never NaN), which the saturating narrowing then clamps: the same as clamping first. The
// scalar target clamps first, as its rounding needs |t| < 2^22.
template <typename TOut, class DF>
HWY_INLINE void StoreRounded(DF df, hn::VFromD<DF> t, TOut* p) {
  const hn::Rebind<int32_t, DF> di;
#if HWY_TARGET == HWY_SCALAR
  t = OrderedMinV(OrderedMaxV(t, hn::Set(df, OutRange<TOut>::kLo)), hn::Set(df, OutRange<TOut>::kHi));
  const auto magic = hn::Set(df, 12582912.0f);  // 1.5 x 2^23
  const auto vi = hn::ConvertTo(di, hn::Sub(hn::Add(t, magic), magic));
#else
  const auto vi = hn::NearestInt(t);
#endif
  const hn::Rebind<TOut, DF> dout;
  if constexpr (sizeof(TOut) == 1) {
    // Through 16 bits: this Highway's direct 32-to-8-bit narrowing on AVX2 wraps values
    // in 32768 .. 33022 instead of saturating them.
    const hn::Rebind<int16_t, DF> d16;
    hn::StoreU(hn::DemoteTo(dout, hn::DemoteTo(d16, vi)), dout, p);
  } else {
    hn::StoreU(hn::DemoteTo(dout, vi), dout, p);
  }
}

template <typename TOut>
HWY_INLINE void StoreRoundedScalar(float t, TOut* p) {
  t = OrderedMin(OrderedMax(t, OutRange<TOut>::kLo), OutRange<TOut>::kHi);
  *p = TOut(int32_t(std::nearbyint(t)));
}

#if RYM_COLUMN_PAIRS
// cvtps2dq: rounds in the current mode. The caller keeps |v| below 2^31, where this is
// NearestInt without its overflow fix-up.
template <class DF>
HWY_INLINE hn::VFromD<hn::RebindToSigned<DF>> CvtNearestInRange(DF /*df*/, hn::VFromD<DF> v) {
  using VI = hn::VFromD<hn::RebindToSigned<DF>>;
#if HWY_TARGET <= HWY_AVX3
  if constexpr (sizeof(v.raw) == 64) {
    return VI{_mm512_cvtps_epi32(v.raw)};
  } else
#endif
#if HWY_TARGET <= HWY_AVX2
  if constexpr (sizeof(v.raw) == 32) {
    return VI{_mm256_cvtps_epi32(v.raw)};
  } else
#endif
  {
    return VI{_mm_cvtps_epi32(v.raw)};
  }
}

// 2 x Lanes(df) 16-bit elements as two f32 vectors in the per-block interleave order of
// ZipLower/ZipUpper. Signed elements come out as S x 65536 (the element in the upper half
// of its 32-bit lane; the taps carry the factor 2^-16), unsigned ones as S.
template <class DF, typename T>
HWY_INLINE void LoadPairAsF32(DF df, const T* p, hn::VFromD<DF>& lo, hn::VFromD<DF>& hi) {
  const hn::Repartition<T, DF> dt;
  const hn::RepartitionToWide<decltype(dt)> dw;
  const hn::RebindToSigned<DF> di;
  const auto v = hn::LoadU(dt, p);
  const auto z = hn::Zero(dt);
  if constexpr (std::is_signed_v<T>) {
    lo = hn::ConvertTo(df, hn::BitCast(di, hn::ZipLower(dw, z, v)));
    hi = hn::ConvertTo(df, hn::BitCast(di, hn::ZipUpper(dw, z, v)));
  } else {
    lo = hn::ConvertTo(df, hn::BitCast(di, hn::ZipLower(dw, v, z)));
    hi = hn::ConvertTo(df, hn::BitCast(di, hn::ZipUpper(dw, v, z)));
  }
}

// The inverse order: the per-block saturating pack of two int32 vectors gives 16-bit lanes
// in memory order; 8-bit outputs narrow once more, saturating.
template <typename TOut, class DF, class VI>
HWY_INLINE void StorePairI32(DF /*df*/, VI lo, VI hi, TOut* p) {
  const hn::Repartition<int16_t, DF> d16;
  const auto packed = hn::ReorderDemote2To(d16, lo, hi);
  if constexpr (std::is_same_v<TOut, int16_t>) {
    hn::StoreU(packed, d16, p);
  } else if constexpr (std::is_same_v<TOut, uint16_t>) {
    // lo and hi hold 0 .. 65535 less 32768: the signed pack is exact, the xor undoes the
    // offset.
    const hn::RebindToUnsigned<decltype(d16)> du16;
    hn::StoreU(hn::BitCast(du16, hn::Xor(packed, hn::Set(d16, int16_t(-32768)))), du16, p);
  } else {
    const hn::Rebind<TOut, decltype(d16)> d8;
    hn::StoreU(hn::DemoteTo(d8, packed), d8, p);
  }
}

// Narrows the 16-bit lanes (memory order) of two output rows to 8 bits, saturating, with
// one pack for both rows: the per-block pack interleaves the rows in 8-byte pieces, which
// one 64-bit permute puts back (on 128-bit vectors the pieces are already the two halves).
template <typename TOut, class V16>
HWY_INLINE void StoreTwoRows8(V16 a, V16 b, TOut* pa, TOut* pb) {
  static_assert(sizeof(TOut) == 1, "8-bit outputs");
  constexpr bool kSigned = std::is_signed_v<TOut>;
  const hn::DFromV<V16> d16;
  const hn::Repartition<TOut, decltype(d16)> d8;
  const hn::Half<decltype(d8)> dh;
  using Raw = decltype(a.raw);
  hn::VFromD<decltype(d8)> v;
  if constexpr (std::is_same_v<Raw, __m128i>) {
    v = hn::VFromD<decltype(d8)>{kSigned ? _mm_packs_epi16(a.raw, b.raw) : _mm_packus_epi16(a.raw, b.raw)};
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256i>) {
    const __m256i p = kSigned ? _mm256_packs_epi16(a.raw, b.raw) : _mm256_packus_epi16(a.raw, b.raw);
    v = hn::VFromD<decltype(d8)>{_mm256_permute4x64_epi64(p, 0xD8)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    const __m512i p = kSigned ? _mm512_packs_epi16(a.raw, b.raw) : _mm512_packus_epi16(a.raw, b.raw);
    v = hn::VFromD<decltype(d8)>{_mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), p)};
#endif
  }
  hn::StoreU(hn::LowerHalf(dh, v), dh, pa);
  hn::StoreU(hn::UpperHalf(dh, v), dh, pb);
}

// Rounds two vectors of sums and stores them as 2 x Lanes(df) elements. kInRange: the
// caller has bounded |t| below 2^31, so the plain conversion suffices; otherwise the
// fixed-up conversion saturates and the packs clamp, as in StoreRounded.
template <typename TOut, bool kInRange, class DF, class V>
HWY_INLINE void StorePairRounded(DF df, V lo, V hi, TOut* p) {
  if constexpr (kInRange) {
    StorePairI32(df, CvtNearestInRange(df, lo), CvtNearestInRange(df, hi), p);
  } else {
    StorePairI32(df, hn::NearestInt(lo), hn::NearestInt(hi), p);
  }
}
#endif  // RYM_COLUMN_PAIRS

// On x86 Highway's float Max/Min are maxps/minps, the ordered selections
// (a > b ? a : b); the scalar target takes the written-out form.
template <class V>
HWY_INLINE V ClampOrdered(V v, V lo, V hi) {
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
  return hn::Min(hn::Max(v, lo), hi);
#else
  return OrderedMinV(OrderedMaxV(v, lo), hi);
#endif
}

// Runs step(d, state, x) over [x, end) in vectors of the full width, then in one-lane
// vectors; prep(d) builds the per-run state (tap vectors) once per run, out of the loop.
template <typename T, class Prep, class Step>
HWY_INLINE void ForColumns(size_t x, size_t end, Prep&& prep, Step&& step) {
  const hn::ScalableTag<T> d;
  const size_t N = hn::Lanes(d);
  if (x + N <= end) {
    const auto state = prep(d);
    for (; x + N <= end; x += N) step(d, state, x);
  }
  if (x < end) {
    const hn::CappedTag<T, 1> d1;
    const auto state = prep(d1);
    for (; x < end; ++x) step(d1, state, x);
  }
}

// Tap vectors of a fixed-size kernel.
template <int kK, class D>
struct TapVectors {
  hn::VFromD<D> v[kK ? kK : 1];
};
template <int kK, class D>
HWY_INLINE TapVectors<kK, D> MakeTapVectors(D d, const float* taps, size_t stride, float scale) {
  TapVectors<kK, D> t;
  for (int i = 0; i < kK; ++i) t.v[i] = hn::Set(d, taps[size_t(i) * stride] * scale);
  return t;
}

// Rows [y0, y1) in groups of kRows and then one at a time: group(R, y) with R an integral
// constant.
template <int kRows = kGroupRows, class Group>
HWY_INLINE void ForRowGroups(int32_t y0, int32_t y1, Group&& group) {
  int32_t y = y0;
  for (; y + kRows <= y1; y += kRows) group(std::integral_constant<int, kRows>(), y);
  for (; y < y1; ++y) group(std::integral_constant<int, 1>(), y);
}

// The accumulation orders of the body columns.
enum class Order {
  kAscending,   // t0 x S0, then fused steps t1 .. t(k-1)
  kDescending,  // t(k-1) x S(k-1), then fused steps t(k-2) .. t0
  kMiddle3,     // t1 x S1, then t0, then t2
  kSymmetric3,  // (S0 + S2) x t0 (the sum is exact), then t1
};

template <Order kOrder, int kK, class D, class TV>
HWY_INLINE hn::VFromD<D> SumTaps(D d, const TV& tv, const hn::VFromD<D>* s) {
  hn::VFromD<D> t;
  if constexpr (kOrder == Order::kMiddle3) {
    t = hn::Mul(tv.v[1], s[1]);
    t = MulAddFused(d, tv.v[0], s[0], t);
    t = MulAddFused(d, tv.v[2], s[2], t);
  } else if constexpr (kOrder == Order::kSymmetric3) {
    t = hn::Mul(hn::Add(s[0], s[2]), tv.v[0]);
    t = MulAddFused(d, s[1], tv.v[1], t);
  } else if constexpr (kOrder == Order::kAscending) {
    t = hn::Mul(s[0], tv.v[0]);
    for (int i = 1; i < kK; ++i) t = MulAddFused(d, tv.v[i], s[i], t);
  } else {
    t = hn::Mul(tv.v[kK - 1], s[kK - 1]);
    for (int i = kK - 2; i >= 0; --i) t = MulAddFused(d, tv.v[i], s[i], t);
  }
  return t;
}

// Whether a family's body steps prefetch their rows ahead (Ops::kPrefetch).
template <class Ops>
constexpr bool PrefetchesRows() {
  if constexpr (requires { Ops::kPrefetch; }) {
    return Ops::kPrefetch;
  } else {
    return false;
  }
}

// Body columns [x, end) of R output rows of a fixed-size kernel. src: the R + kK - 1 source
// rows, out: the R destination rows. Ops supplies the taps, loads and rounding stores of a
// family (see the families below).
template <int R, Order kOrder, class Ops>
HWY_INLINE void BodyRows(const Ops& ops, const typename Ops::TS* const* src,
                         typename Ops::TOut* const* out, size_t end, size_t x = 0) {
  constexpr int kK = Ops::kK;
  constexpr int kS = R + kK - 1;
#if RYM_COLUMN_PAIRS
  if constexpr (Ops::kPairs) {
    const hn::ScalableTag<float> df;
    const size_t N2 = 2 * hn::Lanes(df);
    if (N2 <= end) {
      const auto tv = ops.PairTaps(df);
      for (; x + N2 <= end; x += N2) {
        hn::VFromD<decltype(df)> lo[kS], hi[kS];
        for (int j = 0; j < kS; ++j) ops.LoadPair(df, src[j] + x, lo[j], hi[j]);
        for (int o = 0; o < R; ++o) {
          ops.StorePair(df, SumTaps<kOrder, kK>(df, tv, lo + o), SumTaps<kOrder, kK>(df, tv, hi + o),
                        out[o] + x);
        }
      }
    }
  }
#endif
  ForColumns<float>(
      x, end, [&](auto d) { return ops.Taps(d); },
      [&](auto d, const auto& tv, size_t x) {
        if constexpr (PrefetchesRows<Ops>()) {
          // The rows this group is first to read, 4 KiB ahead: a row spans several pages,
          // and the hardware streams restart at each one. One line per row per 64 bytes.
          if (hn::Lanes(d) > 1 && (x & 15) == 0) {
            PrefetchAhead(src[kS - 1] + x);
          }
        }
        hn::VFromD<decltype(d)> s[kS];
        for (int j = 0; j < kS; ++j) s[j] = ops.Load(d, src[j] + x);
        for (int o = 0; o < R; ++o) ops.Store(d, SumTaps<kOrder, kK>(d, tv, s + o), out[o] + x);
      });
}

// Output rows of a block of the sliding form.
constexpr int kBlockRows = 32;

// Pair steps of the body columns [0, end) of n <= kBlockRows output rows of a fixed-size
// kernel: for each step of 2 x Lanes columns the block's n + kK - 1 source rows are
// converted once each and slide through a window of kK rows, top to bottom. Returns the
// first column not done (the rest of the body goes through BodyRows).
template <Order kOrder, class Ops>
HWY_INLINE size_t BodySliding(const Ops& ops, const typename Ops::TS* const* src,
                              typename Ops::TOut* const* out, int n, size_t end) {
  size_t x = 0;
#if RYM_COLUMN_PAIRS
  constexpr int kK = Ops::kK;
  const hn::ScalableTag<float> df;
  const size_t N2 = 2 * hn::Lanes(df);
  if (N2 > end) return 0;
  const auto tv = ops.PairTaps(df);
  using V = hn::VFromD<decltype(df)>;
  for (; x + N2 <= end; x += N2) {
    // Window slot (o + i) mod kK holds source row o + i of output o; o advances kK rows per
    // unrolled round, so the slot of every row is a constant and nothing is moved.
    V lo[kK], hi[kK];
    for (int j = 0; j + 1 < kK; ++j) ops.LoadPair(df, src[j] + x, lo[j], hi[j]);
    int o = 0;
    auto one = [&](auto uc) {
      constexpr int u = decltype(uc)::value;
      constexpr int kNew = (u + kK - 1) % kK;
      // The walk down the block defeats the stream prefetchers: ask for the line a few
      // steps ahead of each row (an address only, formed as an integer; it may lie past
      // the row, and a prefetch never faults).
      hwy::Prefetch(reinterpret_cast<const uint8_t*>(
          reinterpret_cast<uintptr_t>(src[o + kK - 1] + x) + 4 * N2 * sizeof(*src[0])));
      ops.LoadPair(df, src[o + kK - 1] + x, lo[kNew], hi[kNew]);
      V sl[kK], sh[kK];
      for (int i = 0; i < kK; ++i) {
        sl[i] = lo[(u + i) % kK];
        sh[i] = hi[(u + i) % kK];
      }
      ops.StorePair(df, SumTaps<kOrder, kK>(df, tv, sl), SumTaps<kOrder, kK>(df, tv, sh), out[o] + x);
      ++o;
    };
    auto round = [&](auto... uc) { (one(uc), ...); };
    auto unrolled = [&](auto seq) {
      [&]<int... kU>(std::integer_sequence<int, kU...>) {
        round(std::integral_constant<int, kU>()...);
      }(seq);
    };
    for (; o + kK <= n;) unrolled(std::make_integer_sequence<int, kK>());
    // The last n mod kK outputs: the same slots, one at a time.
    [&]<int... kU>(std::integer_sequence<int, kU...>) {
      ((o < n ? one(std::integral_constant<int, kU>()) : void()), ...);
    }(std::make_integer_sequence<int, kK - 1>());
  }
#else
  (void)ops, (void)src, (void)out, (void)n, (void)end;
#endif
  return x;
}

// Whether the rows from `rows` on crowd one L1 set: with starts a multiple of 4 KiB apart
// the lines of every row at one column share a set, and a pass that keeps more rows than
// the set has ways reloads each line at every step. Looks at the first rows only.
template <typename T>
HWY_INLINE bool RowsCrowdL1Sets(const T* const* rows, int32_t count) {
  constexpr int kLook = 16, kCrowded = 12;
  if (count < kLook) return false;
  auto set = [&](int j) { return (reinterpret_cast<uintptr_t>(rows[j]) >> 6) & 63; };
  int same = 0;
  for (int j = 0; j < kLook; ++j) same += set(j) == set(0);
  return same >= kCrowded;
}

// Rows [y0, y1) of a fixed-size kernel with one body end: the pair steps in blocks of
// kBlockRows rows by the sliding form where the target has them, the rest of each row's
// body by BodyRows, then tail(y, out) for the one-at-a-time columns of row y.
template <Order kOrder, class Ops, class Tail>
HWY_INLINE void FixedRows(const Ops& ops, const typename Ops::TS* const* ppSrc,
                          typename Ops::TOut* pDst, int32_t step, int32_t y0, int32_t y1,
                          size_t end, Tail&& tail) {
  constexpr int kK = Ops::kK;
  using TS = typename Ops::TS;
  using TOut = typename Ops::TOut;
  auto groups = [&](auto rc, int32_t y) {
    constexpr int R = decltype(rc)::value;
    const TS* src[R + kK - 1];
    for (int j = 0; j < R + kK - 1; ++j) src[j] = ppSrc[y + j];
    TOut* out[R];
    for (int o = 0; o < R; ++o) out[o] = pDst + ptrdiff_t(step) * ptrdiff_t(y + o);
    BodyRows<R, kOrder>(ops, src, out, end);
    for (int o = 0; o < R; ++o) tail(y + o, out[o]);
  };
  // Crowded rows go two output rows at a time (kK + 1 source lines and two destination
  // lines per step); the bits are those of every other grouping.
  if (RowsCrowdL1Sets(ppSrc + y0, y1 - y0 + kK - 1)) {
    ForRowGroups<2>(y0, y1, groups);
    return;
  }
  if constexpr (Ops::kPairs && RYM_COLUMN_PAIRS) {
    for (int32_t y = y0; y < y1; y += kBlockRows) {
      const int n = int(y1 - y < kBlockRows ? y1 - y : kBlockRows);
      const TS* src[kBlockRows + kK - 1];
      for (int j = 0; j < n + kK - 1; ++j) src[j] = ppSrc[y + j];
      TOut* out[kBlockRows];
      for (int o = 0; o < n; ++o) out[o] = pDst + ptrdiff_t(step) * ptrdiff_t(y + o);
      const size_t done = BodySliding<kOrder>(ops, src, out, n, end);
      for (int o = 0; o < n; ++o) {
        if (done < end) BodyRows<1, kOrder>(ops, src + o, out + o, end, done);
        tail(y + o, out[o]);
      }
    }
  } else {
    ForRowGroups(y0, y1, groups);
  }
}

// One column step of R output rows of the general kernel: load(j, s) gives the NV vectors of
// source row j, tapOf(i) tap i. Source row j meets output o with tap j - o, so each output
// takes its products in ascending tap order, the first a plain product; the R taps of row j
// are those of row j - 1 moved up one output, plus tap j broadcast once. With k >= R the rows
// go in three runs without per-output tests: the first R (output j starts), those that meet
// every output, and the last R - 1 (output o ends at row o + k - 1).
template <int R, int NV, class D, class Load, class TapOf>
HWY_INLINE void AccumulateKN(D d, int32_t k, hn::VFromD<D> (&acc)[NV][R], const Load& load,
                             const TapOf& tapOf) {
  using V = hn::VFromD<D>;
  V win[R], s[NV];
  for (int o = 0; o < R; ++o) {
    win[o] = hn::Zero(d);
    for (int v = 0; v < NV; ++v) acc[v][o] = hn::Zero(d);
  }
  auto slide = [&](int32_t j) {
    for (int o = R - 1; o > 0; --o) win[o] = win[o - 1];
    win[0] = j < k ? hn::Set(d, tapOf(j)) : hn::Zero(d);
  };
  if (k >= R) {
    [&]<int... J>(std::integer_sequence<int, J...>) {
      (
          [&] {
            slide(J);
            load(J, s);
            for (int v = 0; v < NV; ++v) {
              for (int o = 0; o < J; ++o) acc[v][o] = MulAddFused(d, win[o], s[v], acc[v][o]);
              acc[v][J] = hn::Mul(win[J], s[v]);
            }
          }(),
          ...);
    }(std::make_integer_sequence<int, R>());
    for (int32_t j = R; j < k; ++j) {
      slide(j);
      load(j, s);
      for (int v = 0; v < NV; ++v)
        for (int o = 0; o < R; ++o) acc[v][o] = MulAddFused(d, win[o], s[v], acc[v][o]);
    }
    [&]<int... T>(std::integer_sequence<int, T...>) {
      (
          [&] {
            slide(k + T);
            load(k + T, s);
            for (int v = 0; v < NV; ++v)
              for (int o = T + 1; o < R; ++o) acc[v][o] = MulAddFused(d, win[o], s[v], acc[v][o]);
          }(),
          ...);
    }(std::make_integer_sequence<int, R - 1>());
    return;
  }
  for (int32_t j = 0; j < R + k - 1; ++j) {
    slide(j);
    load(j, s);
    for (int v = 0; v < NV; ++v) {
      for (int o = 0; o < R; ++o) {
        const int32_t i = j - o;
        if (i < 0 || i >= k) continue;
        acc[v][o] = i == 0 ? hn::Mul(win[o], s[v]) : MulAddFused(d, win[o], s[v], acc[v][o]);
      }
    }
  }
}

// Body columns of R output rows of the general kernel (ascending order, k taps).
template <int R, class Ops>
HWY_INLINE void BodyRowsKN(const Ops& ops, const typename Ops::TS* const* src,
                           typename Ops::TOut* const* out, size_t end, int32_t k) {
  size_t x = 0;
#if RYM_COLUMN_PAIRS
  if constexpr (Ops::kPairs) {
    const hn::ScalableTag<float> df;
    using VF = hn::VFromD<decltype(df)>;
    const size_t N2 = 2 * hn::Lanes(df);
    auto tapOf = [&](int32_t i) { return ops.PairTap(i); };
    for (; x + N2 <= end; x += N2) {
      VF acc[2][R];
      auto load = [&](int32_t j, VF* s) { ops.LoadPair(df, src[j] + x, s[0], s[1]); };
      AccumulateKN<R, 2>(df, k, acc, load, tapOf);
      for (int o = 0; o < R; ++o) ops.StorePair(df, acc[0][o], acc[1][o], out[o] + x);
    }
  }
#endif
  auto tapOf = [&](int32_t i) { return ops.Tap(i); };
  ForColumns<float>(
      x, end, [&](auto d) { return hn::Zero(d); },
      [&](auto d, const auto&, size_t x) {
        using V = hn::VFromD<decltype(d)>;
        V acc[1][R];
        auto load = [&](int32_t j, V* s) { s[0] = ops.Load(d, src[j] + x); };
        AccumulateKN<R, 1>(d, k, acc, load, tapOf);
        for (int o = 0; o < R; ++o) ops.Store(d, acc[0][o], out[o] + x);
      });
}

// One-at-a-time forms from the unscaled taps (K) and the reciprocal r.
inline float TailK3(const float* S, const float* K, float r) {
  const float a = std::fma(S[1], K[1], K[2] * S[2]);
  return std::fma(a, r, (S[0] * r) * K[0]);
}
inline float TailK5(const float* S, const float* K, float r) {
  const float a = std::fma(S[1], K[1], K[2] * S[2]);
  const float b = std::fma(S[0], K[0], K[3] * S[3]);
  const float c = std::fma(S[4], K[4], a + b);
  return r * c;
}
// Exact integer products, summed in single precision in tap order.
template <typename T>
inline float TailKNInt(const T* const* rows, size_t x, const int16_t* taps, int32_t k, float r) {
  float c = 0.0f;
  for (int32_t i = 0; i < k; ++i) c += float(int32_t(taps[i]) * int32_t(rows[i][x]));
  return r * c;
}

inline ptrdiff_t RowOffset(int32_t step, int32_t y) { return ptrdiff_t(step) * ptrdiff_t(y); }

// Scaled taps K_i x r of the general 16s kernels, kept for up to kCachedTaps taps (beyond
// that each use recomputes the same value).
constexpr int32_t kCachedTaps = 64;
struct ScaledTaps {
  const int16_t* taps;
  float r;
  float cached[kCachedTaps];
  float cachedPair[kCachedTaps];  // the same over 65536, for elements read as S x 65536
  ScaledTaps(const int16_t* t, int32_t k, float rr) : taps(t), r(rr) {
    for (int32_t i = 0; i < k && i < kCachedTaps; ++i) {
      cached[i] = float(t[i]) * r;
      cachedPair[i] = cached[i] * (1.0f / 65536.0f);
    }
  }
  float operator()(int32_t i) const { return i < kCachedTaps ? cached[i] : float(taps[i]) * r; }
  float Pair(int32_t i) const {
    return i < kCachedTaps ? cachedPair[i] : (float(taps[i]) * r) * (1.0f / 65536.0f);
  }
};

// ---- Families: taps, loads and rounding stores --------------------------------------------
// kK: 3 or 5 (fixed-size kernels; 0 for the general kernel, whose taps come through Tap(i)).

// 32f: no pair steps (the walk down a block of rows is slower than groups of rows here,
// as nothing is converted).
struct Ops32fBase {
  using TS = float;
  using TOut = float;
  static constexpr bool kPairs = false;
  static constexpr bool kPrefetch = true;
  const float* block;  // tap block, eight copies of each tap
  template <class D>
  HWY_INLINE hn::VFromD<D> Load(D d, const float* p) const {
    return hn::LoadU(d, p);
  }
  template <class D>
  HWY_INLINE void Store(D d, hn::VFromD<D> t, float* p) const {
    hn::StoreU(t, d, p);
  }
  float Tap(int32_t i) const { return block[8 * size_t(i)]; }
};
template <int kKernel>
struct Ops32f : Ops32fBase {
  static constexpr int kK = kKernel;
  template <class D>
  HWY_INLINE TapVectors<kK, D> Taps(D d) const {
    return MakeTapVectors<kK>(d, block, 8, 1.0f);
  }
};

// 16s sources rounded to TOut: scaled taps s_i = K_i x r summed in float. kInRange: every
// sum stays below 2^31 in magnitude.
template <typename TOut_, int kKernel, bool kInRange>
struct OpsScaled16s {
  using TS = int16_t;
  using TOut = TOut_;
  static constexpr int kK = kKernel;
  static constexpr bool kPairs = RYM_COLUMN_PAIRS != 0;
  const float* scaled;  // kK scaled taps (fixed sizes)
  const ScaledTaps* general;
  template <class D>
  HWY_INLINE TapVectors<kK, D> Taps(D d) const {
    return MakeTapVectors<kK>(d, scaled, 1, 1.0f);
  }
  template <class D>
  HWY_INLINE TapVectors<kK, D> PairTaps(D d) const {
    return MakeTapVectors<kK>(d, scaled, 1, 1.0f / 65536.0f);
  }
  float Tap(int32_t i) const { return (*general)(i); }
  float PairTap(int32_t i) const { return general->Pair(i); }
  template <class D>
  HWY_INLINE hn::VFromD<D> Load(D d, const int16_t* p) const {
    return LoadAsF32(d, p);
  }
  template <class D>
  HWY_INLINE void Store(D d, hn::VFromD<D> t, TOut* p) const {
    StoreRounded(d, t, p);
  }
#if RYM_COLUMN_PAIRS
  template <class D>
  HWY_INLINE void LoadPair(D d, const int16_t* p, hn::VFromD<D>& lo, hn::VFromD<D>& hi) const {
    LoadPairAsF32(d, p, lo, hi);
  }
  template <class D>
  HWY_INLINE void StorePair(D d, hn::VFromD<D> lo, hn::VFromD<D> hi, TOut* p) const {
    StorePairRounded<TOut, kInRange>(d, lo, hi, p);
  }
#endif
};

// 16u: unscaled taps summed in float, then multiplied by r. kInRange: every r x sum stays
// below 2^31 in magnitude.
template <int kKernel, bool kInRange>
struct Ops16u {
  using TS = uint16_t;
  using TOut = uint16_t;
  static constexpr int kK = kKernel;
  static constexpr bool kPairs = RYM_COLUMN_PAIRS != 0;
  const float* block;  // tap block, eight copies of each tap
  float r;
  template <class D>
  HWY_INLINE TapVectors<kK, D> Taps(D d) const {
    return MakeTapVectors<kK>(d, block, 8, 1.0f);
  }
  template <class D>
  HWY_INLINE TapVectors<kK, D> PairTaps(D d) const {
    return Taps(d);
  }
  float Tap(int32_t i) const { return block[8 * size_t(i)]; }
  float PairTap(int32_t i) const { return Tap(i); }
  template <class D>
  HWY_INLINE hn::VFromD<D> Load(D d, const uint16_t* p) const {
    return LoadAsF32(d, p);
  }
  template <class D>
  HWY_INLINE void Store(D d, hn::VFromD<D> t, uint16_t* p) const {
    StoreRounded(d, hn::Mul(hn::Set(d, r), t), p);
  }
#if RYM_COLUMN_PAIRS
  template <class D>
  HWY_INLINE void LoadPair(D d, const uint16_t* p, hn::VFromD<D>& lo, hn::VFromD<D>& hi) const {
    LoadPairAsF32(d, p, lo, hi);
  }
  template <class D>
  HWY_INLINE void StorePair(D d, hn::VFromD<D> lo, hn::VFromD<D> hi, uint16_t* p) const {
    const auto rv = hn::Set(d, r);
    if constexpr (kInRange) {
      // The unsigned saturating pack clamps to 0 .. 65535, as clamping first would.
      const hn::Repartition<uint16_t, D> du16;
      const auto ilo = CvtNearestInRange(d, hn::Mul(rv, lo));
      const auto ihi = CvtNearestInRange(d, hn::Mul(rv, hi));
      hn::StoreU(PackI32BlocksTo16<uint16_t>(ilo, ihi), du16, p);
    } else {
      const hn::RebindToSigned<D> di;
      const auto zero = hn::Zero(d), top = hn::Set(d, 65535.0f);
      const auto offset = hn::Set(di, 32768);
      const auto ilo = CvtNearestInRange(d, ClampOrdered(hn::Mul(rv, lo), zero, top));
      const auto ihi = CvtNearestInRange(d, ClampOrdered(hn::Mul(rv, hi), zero, top));
      StorePairI32(d, hn::Sub(ilo, offset), hn::Sub(ihi, offset), p);
    }
  }
#endif
};

// True when |r| x sum K_i x 65535 stays below 2^31 with room for the roundings, so that no
// 16u body result can leave the int32 range.
inline bool ResultsInInt32(const float* block, int32_t k, float r) {
  if (k > (1 << 20)) return false;
  double a = 0.0;
  for (int32_t i = 0; i < k; ++i) a += double(block[8 * size_t(i)]);
  return a * 65535.0 * std::fabs(double(r)) * (1.0 + double(k + 1) * 0x1p-22) < 2147483648.0;
}

// True when sum |s_i| x 32768 stays below 2^31 with room for the roundings of the partial
// sums (each at most 2^-24 relative), so that no body sum of 16s sources can leave the
// int32 range.
inline bool SumsInInt32(const float* s, int32_t k, const ScaledTaps* general) {
  if (k > (1 << 20)) return false;
  double a = 0.0;
  for (int32_t i = 0; i < k; ++i) a += std::fabs(double(general ? (*general)(i) : s[i]));
  return a * 32768.0 * (1.0 + double(k) * 0x1p-22) < 2147483648.0;
}


// ---- Exact integer sums ---------------------------------------------------------------------
// Where every partial sum of a fixed-size 16-bit body chain is an integer of at most 2^24
// (times r = +-2^-m for the scaled 16s taps), the chain is exact in single precision and
// equals S x r (16s, 8u, 8s) or S (16u, before its multiply by r), S = sum K_i S_i. The pair
// targets then form S by pairwise int16 multiply-adds and finish with float(S) x r (exact
// for 16s, the stated multiply for 16u) and the same rounding and narrowing.

// Taps of the exact form, or none (kK = 0: no fixed size).
struct ExactTaps {
  bool use = false;
  int16_t k[5] = {0, 0, 0, 0, 0};
};

// 16s sources with scaled taps: r a power of two (either sign), sum |K_i| <= 512.
inline ExactTaps ExactTaps16s(const int16_t* K, int32_t kK, int32_t divisor) {
  ExactTaps e;
  if (kK != 3 && kK != 5) return e;
  if (PowerOfTwoMagnitude(divisor) == 0) return e;
  if (AbsTapSum(K, kK) * 32768 > (int64_t(1) << 24)) return e;
  for (int32_t i = 0; i < kK; ++i) e.k[i] = K[i];
  e.use = true;
  return e;
}

// 16u sources, taps (as the f32 tap block) summing to at most 256: any divisor.
inline ExactTaps ExactTaps16u(const float* block, int32_t kK) {
  ExactTaps e;
  if (kK != 3 && kK != 5) return e;
  float a = 0.0f;  // integers below 2^24: exact
  for (int32_t i = 0; i < kK; ++i) a += block[8 * i];
  if (!(a * 65535.0f <= 16777216.0f)) return e;
  for (int32_t i = 0; i < kK; ++i) e.k[i] = int16_t(block[8 * i]);
  e.use = true;
  return e;
}

// The source and destination row pointers of a group of output rows, held in a local object
// for its column loop: an 8-bit store may alias the arrays the caller passed, so pointers
// read from them would be reloaded after every store.
template <typename TS, typename TOut, int kRows, int R>
struct GroupRows {
  GroupRows(const TS* const* src, TOut* const* out) {
    for (int j = 0; j < kRows; ++j) rows[j] = src[j];
    for (int o = 0; o < R; ++o) dst[o] = out[o];
  }
  const TS* rows[kRows];
  TOut* dst[R];
};

template <typename TOut, typename TS>
HWY_INLINE void StoreExactScalar(int32_t S, float r, TOut* p) {
  // 16u: r x t as stated; the others: t = S x r, exact.
  StoreRoundedScalar(std::is_same_v<TS, uint16_t> ? r * float(S) : float(S) * r, p);
}

#if RYM_COLUMN_PAIRS
// Body columns [0, end), end >= Lanes(int16), of R output rows from their R + kK - 1 source
// rows, in steps of Lanes(int16) columns (the last one overlapping its predecessor where end
// is not a multiple; it writes the same elements again). Each source row is loaded once per
// step and interleaved with the next row into the pair P_j as it arrives; output o is
//   P_o . (K0, K1) + P_(o+2) . (K2, K3) + P_(o+3) . (0, K4)   (five taps)
//   P_o . (K0, K1) + P_(o+1) . (0, K2)                         (three taps)
// (the sliding walk down a block, as the float forms take it, measured no faster here).
template <int R, int kK, typename TS, typename TOut>
HWY_INLINE void ExactGroup(const TS* const* src, TOut* const* out, size_t end,
                           const ExactTaps& taps, float r) {
  constexpr int kPairs = (kK + 1) / 2;
  const hn::ScalableTag<int16_t> d16;
  const hn::RepartitionToWide<decltype(d16)> d32;
  const hn::Repartition<float, decltype(d16)> df;
  using V16 = hn::VFromD<decltype(d16)>;
  using V32 = hn::VFromD<decltype(d32)>;
  const size_t N = hn::Lanes(d16);
  V16 tv[kPairs];
  for (int p = 0; p + 1 < kPairs; ++p) tv[p] = PairLanes(d16, taps.k[2 * p], taps.k[2 * p + 1]);
  tv[kPairs - 1] = PairLanes(d16, 0, taps.k[kK - 1]);
  int32_t biasSum = 0;
  if constexpr (std::is_same_v<TS, uint16_t>) {
    for (int i = 0; i < kK; ++i) biasSum += 32768 * int32_t(taps.k[i]);
  }
  const auto rv = hn::Set(df, r);
  auto load = [&](const TS* p) -> V16 {
    if constexpr (std::is_same_v<TS, uint16_t>) {
      const hn::RebindToUnsigned<decltype(d16)> du;
      return hn::Xor(hn::BitCast(d16, hn::LoadU(du, p)), hn::Set(d16, int16_t(-32768)));
    } else {
      return hn::LoadU(d16, p);
    }
  };
  auto finish = [&](V32 s) {
    const auto f = hn::ConvertTo(df, s);
    return CvtNearestInRange(df, std::is_same_v<TS, uint16_t> ? hn::Mul(rv, f) : hn::Mul(f, rv));
  };
  // Pair p of output o is P_(o + off(p)).
  constexpr auto off = [](int p) { return p + 1 < kPairs ? 2 * p : kK - 2; };
  const GroupRows<TS, TOut, R + kK - 1, R> g(src, out);
  const auto& rows = g.rows;
  const auto& dst = g.dst;
  VectorRun(end, N, [&](size_t x) {
    V32 alo[R], ahi[R], unused = hn::Zero(d32);
    for (int o = 0; o < R; ++o) alo[o] = ahi[o] = hn::Set(d32, biasSum);
    V16 prev = load(rows[0] + x);
    for (int j = 0; j + 1 < R + kK - 1; ++j) {
      const V16 cur = load(rows[j + 1] + x);
      const V16 plo = hn::InterleaveLower(d16, prev, cur);
      const V16 phi = hn::InterleaveUpper(d16, prev, cur);
      prev = cur;
      for (int p = 0; p < kPairs; ++p) {
        const int o = j - off(p);
        if (o < 0 || o >= R) continue;
        // pmaddwd: the sums of the products of adjacent int16 pairs, added on.
        alo[o] = hn::ReorderWidenMulAccumulate(d32, plo, tv[p], alo[o], unused);
        ahi[o] = hn::ReorderWidenMulAccumulate(d32, phi, tv[p], ahi[o], unused);
      }
    }
    if constexpr (sizeof(TOut) == 1 && R % 2 == 0) {
      for (int o = 0; o < R; o += 2) {
        StoreTwoRows8(hn::ReorderDemote2To(d16, finish(alo[o]), finish(ahi[o])),
                      hn::ReorderDemote2To(d16, finish(alo[o + 1]), finish(ahi[o + 1])), dst[o] + x,
                      dst[o + 1] + x);
      }
    } else {
      for (int o = 0; o < R; ++o) {
        TOut* q = dst[o] + x;
        if constexpr (std::is_same_v<TOut, uint16_t>) {
          const hn::Repartition<uint16_t, decltype(df)> du16;
          hn::StoreU(PackI32BlocksTo16<uint16_t>(finish(alo[o]), finish(ahi[o])), du16, q);
        } else {
          StorePairI32(df, finish(alo[o]), finish(ahi[o]), q);
        }
      }
    }
  });
}
#endif  // RYM_COLUMN_PAIRS

// Symmetric five taps (K0 = K4, K1 = K3) over sources the caller has bounded, |S_i| <= bound,
// with r = +-2^-m: where bound x sum |K_i| stays within 2^24 and within 32767 |divisor|, the
// chain is exact as above, a = S0 + S4 and b = S1 + S3 fit int16, and the result fits int16.
// S = K0 a + K1 b + K2 S2 then takes three multiply-adds for the even outputs and three for
// the odd ones (taps in the even or odd lanes), and adding 1.5 x 2^23 |divisor| (negated for
// a negative divisor) to f32(S) rounds S x r to nearest even in the low pattern bits.
struct BoundedSym5 {
  bool use = false;
  int16_t k[3] = {0, 0, 0};
  float folded = 0.0f;
};

inline BoundedSym5 PlanBoundedSym5(const int16_t* K, int32_t divisor, int32_t bound) {
  BoundedSym5 p;
  if (K[0] != K[4] || K[1] != K[3] || bound < 0 || bound > 16383) return p;
  const int64_t d = PowerOfTwoMagnitude(divisor);
  if (d == 0) return p;
  const int64_t a = 2 * std::abs(int64_t(K[0])) + 2 * std::abs(int64_t(K[1])) +
                    std::abs(int64_t(K[2]));
  if (a * bound > (int64_t(1) << 24) || a * bound > 32767 * d) return p;
  for (int i = 0; i < 3; ++i) p.k[i] = K[i];
  p.folded = (divisor < 0 ? -12582912.0f : 12582912.0f) * float(d);
  p.use = true;
  return p;
}

#if RYM_COLUMN_PAIRS
// Body columns [0, end), end >= Lanes(int16), of R 8-bit output rows by the bounded
// symmetric form, in steps as ExactGroup.
template <int R, typename TOut>
HWY_INLINE void BoundedSym5Group(const int16_t* const* src, TOut* const* out, size_t end,
                                 const BoundedSym5& plan) {
  static_assert(sizeof(TOut) == 1, "8-bit outputs");
  const hn::ScalableTag<int16_t> d16;
  const hn::RepartitionToWide<decltype(d16)> d32;
  const hn::Repartition<float, decltype(d16)> df;
  const size_t N = hn::Lanes(d16);
  const auto e0 = PairLanes(d16, plan.k[0], 0), e1 = PairLanes(d16, plan.k[1], 0),
             e2 = PairLanes(d16, plan.k[2], 0);
  const auto o0 = PairLanes(d16, 0, plan.k[0]), o1 = PairLanes(d16, 0, plan.k[1]),
             o2 = PairLanes(d16, 0, plan.k[2]);
  const auto folded = hn::Set(df, plan.folded);
  const GroupRows<int16_t, TOut, R + 4, R> g(src, out);
  const auto& rows = g.rows;
  const auto& dst = g.dst;
  auto one = [&](int o, size_t x) {
    const auto a = hn::Add(hn::LoadU(d16, rows[o] + x), hn::LoadU(d16, rows[o + 4] + x));
    const auto b = hn::Add(hn::LoadU(d16, rows[o + 1] + x), hn::LoadU(d16, rows[o + 3] + x));
    const auto c = hn::LoadU(d16, rows[o + 2] + x);
    auto unused = hn::Zero(d32);
    auto even = hn::ReorderWidenMulAccumulate(d32, a, e0, hn::Zero(d32), unused);
    even = hn::ReorderWidenMulAccumulate(d32, b, e1, even, unused);
    even = hn::ReorderWidenMulAccumulate(d32, c, e2, even, unused);
    auto odd = hn::ReorderWidenMulAccumulate(d32, a, o0, hn::Zero(d32), unused);
    odd = hn::ReorderWidenMulAccumulate(d32, b, o1, odd, unused);
    odd = hn::ReorderWidenMulAccumulate(d32, c, o2, odd, unused);
    return LowHalvesInOrder(d16, hn::Add(hn::ConvertTo(df, even), folded),
                            hn::Add(hn::ConvertTo(df, odd), folded));
  };
  VectorRun(end, N, [&](size_t x) {
    if constexpr (R % 2 == 0) {
      for (int o = 0; o < R; o += 2) StoreTwoRows8(one(o, x), one(o + 1, x), dst[o] + x, dst[o + 1] + x);
    } else {
      const hn::Rebind<TOut, decltype(d16)> d8;
      for (int o = 0; o < R; ++o) hn::StoreU(hn::DemoteTo(d8, one(o, x)), d8, dst[o] + x);
    }
  });
}
#endif  // RYM_COLUMN_PAIRS

// 16-bit sources with r = +-2^-m (m <= 14) and sum |K_i| <= 128: while every source |S_i|
// stays within bound = min(16383, 32767 / sum |K_i|), each partial sum of S fits int16, so S
// is formed by 16-bit multiplies and rounded to nearest even in integers (a negative divisor
// negating the taps, as that rounding is odd-symmetric), which is S x r rounded, the exact
// form's result. The bound is a guess about the data (row outputs of 8-bit pixels, images
// of up to 11 bits keep it): a group checks the sources it reads, and where one is out of
// range the caller forms the group again by the exact form. For 16u the taps are unsigned
// and the divisor positive, so no result is negative.
struct NarrowColumn {
  bool use = false;
  bool symmetric = false;  // five taps, K0 = K4 and K1 = K3
  int shift = 0;
  int16_t k[5] = {0, 0, 0, 0, 0};
  uint16_t bound = 0;
};

inline NarrowColumn PlanNarrowColumn(const int16_t* K, int32_t kK, int32_t divisor) {
  NarrowColumn p;
  if (kK != 3 && kK != 5) return p;
  const int64_t d = PowerOfTwoMagnitude(divisor);
  if (d == 0 || d > (int64_t(1) << 14)) return p;
  p.bound = NarrowSourceBound(AbsTapSum(K, kK));
  if (p.bound == 0) return p;
  while ((int64_t(1) << p.shift) < d) ++p.shift;
  for (int32_t i = 0; i < kK; ++i) p.k[i] = int16_t(divisor < 0 ? -K[i] : K[i]);
  p.symmetric = kK == 5 && K[0] == K[4] && K[1] == K[3];
  p.use = true;
  return p;
}

#if RYM_COLUMN_PAIRS
// Body columns [0, end), end >= Lanes(int16), of R output rows by the narrow form, in steps
// as ExactGroup. Checks the sources from row kFirst of the group on (the caller has checked
// the rows before it) and returns whether all of them kept the plan's bound; where not, the
// outputs written are not to be used.
template <int R, int kK, int kFirst, bool kSym, typename TS, typename TOut>
HWY_INLINE bool NarrowGroup(const TS* const* src, TOut* const* out, size_t end,
                            const NarrowColumn& plan) {
  static_assert(kK == 5 || !kSym, "symmetric: five taps");
  constexpr int kRows = R + kK - 1;
  const hn::ScalableTag<int16_t> d16;
  const hn::RebindToUnsigned<decltype(d16)> du16;
  using V16 = hn::VFromD<decltype(d16)>;
  const size_t N = hn::Lanes(d16);
  V16 kv[kK];
  for (int i = 0; i < kK; ++i) kv[i] = hn::Set(d16, plan.k[i]);
  const GroupRows<TS, TOut, kRows, R> g(src, out);
  const auto& rows = g.rows;
  const auto& dst = g.dst;
  auto high = hn::Zero(du16);
  auto body = [&](const auto& round) {
    VectorRun(end, N, [&](size_t x) {
      V16 v[kRows];
      for (int j = 0; j < kRows; ++j) {
        if constexpr (std::is_same_v<TS, uint16_t>) {
          const auto u = hn::LoadU(du16, rows[j] + x);
          if (j >= kFirst) high = hn::Max(high, u);
          v[j] = hn::BitCast(d16, u);
        } else {
          v[j] = hn::LoadU(d16, rows[j] + x);
          // |S| as unsigned: -32768 gives 32768, above every bound.
          if (j >= kFirst) high = hn::Max(high, hn::BitCast(du16, hn::Abs(v[j])));
        }
      }
      auto sum = [&](int o) {
        if constexpr (kSym) {
          auto acc = hn::Mul(kv[0], hn::Add(v[o], v[o + 4]));
          acc = hn::Add(acc, hn::Mul(kv[1], hn::Add(v[o + 1], v[o + 3])));
          return round(hn::Add(acc, hn::Mul(kv[2], v[o + 2])));
        } else {
          auto acc = hn::Mul(kv[0], v[o]);
          for (int i = 1; i < kK; ++i) acc = hn::Add(acc, hn::Mul(kv[i], v[o + i]));
          return round(acc);
        }
      };
      if constexpr (sizeof(TOut) == 2) {
        const hn::Repartition<TOut, decltype(d16)> dt;
        for (int o = 0; o < R; ++o) hn::StoreU(hn::BitCast(dt, sum(o)), dt, dst[o] + x);
      } else if constexpr (R % 2 == 0) {
        for (int o = 0; o < R; o += 2) StoreTwoRows8(sum(o), sum(o + 1), dst[o] + x, dst[o + 1] + x);
      } else {
        const hn::Rebind<TOut, decltype(d16)> d8;
        for (int o = 0; o < R; ++o) hn::StoreU(hn::DemoteTo(d8, sum(o)), d8, dst[o] + x);
      }
    });
  };
  if (plan.shift == 0) {
    body([](V16 acc) { return acc; });
  } else {
    body(Pow2Rounder<decltype(d16)>(d16, plan.shift));
  }
  return hn::AllFalse(du16, hn::Gt(high, hn::Set(du16, plan.bound)));
}
#endif  // RYM_COLUMN_PAIRS

// Output rows per exact group. Two, not four: where the rows lie a multiple of 4 KiB apart
// (2048 16-bit elements, say), every row's line at one column falls in the same L1 set, and
// the 8 + 4 lines of a four-row group at each step overflow its eight ways, so each load
// missed (about 1.7x slower at 2048 x 540); the 6 + 2 lines of a two-row group fit, and
// elsewhere both group sizes measure the same.
constexpr int kExactGroupRows = 2;
// The narrow form's groups take four rows where the rows do not crowd one L1 set (about 10%
// faster at 1920 x 1080 16s; at 2048 x 540, four-row groups of 16s rows measured 25% slower).
constexpr int kNarrowGroupRows = 4;

// Rows [y0, y1) of a fixed-size kernel by the exact form, body columns [0, end), then
// tail(y, out) for the rest of each row. Only on the pair targets (the callers check).
// sym: the bounded symmetric plan, where it applies (8-bit outputs of five taps), else null.
// narrow: the narrow plan, tried first where it applies, else null.
template <int kK, typename TS, typename TOut, class Tail>
HWY_INLINE void ExactRows(const TS* const* ppSrc, TOut* pDst, int32_t step, int32_t y0, int32_t y1,
                          size_t end, const ExactTaps& taps, float r, Tail&& tail,
                          [[maybe_unused]] const BoundedSym5* sym = nullptr,
                          [[maybe_unused]] const NarrowColumn* narrow = nullptr) {
  [[maybe_unused]] const bool crowded = narrow && RowsCrowdL1Sets(ppSrc + y0, y1 - y0 + kK - 1);
  for (int32_t y = y0; y < y1; y += kBlockRows) {
    const int n = int(y1 - y < kBlockRows ? y1 - y : kBlockRows);
    const TS* src[kBlockRows + kK - 1];
    for (int j = 0; j < n + kK - 1; ++j) src[j] = ppSrc[y + j];
    TOut* out[kBlockRows];
    for (int o = 0; o < n; ++o) out[o] = pDst + ptrdiff_t(step) * ptrdiff_t(y + o);
#if RYM_COLUMN_PAIRS
    if (end >= hn::Lanes(hn::ScalableTag<int16_t>())) {
      // The last source row of this block that may be out of the narrow bound.
      int lastOut = -1;
      auto group = [&](auto rc, int32_t o) {
        constexpr int R = decltype(rc)::value;
        if constexpr (sizeof(TS) == 2) {
          if (narrow) {
            auto tryNarrow = [&](auto firstC) {
              constexpr int kFirst = decltype(firstC)::value;
              if constexpr (kK == 5) {
                if (narrow->symmetric)
                  return NarrowGroup<R, kK, kFirst, true>(src + o, out + o, end, *narrow);
              }
              return NarrowGroup<R, kK, kFirst, false>(src + o, out + o, end, *narrow);
            };
            // The rows before kK - 1 were checked with the groups above, except in the first.
            const bool ok = o == 0 ? tryNarrow(std::integral_constant<int, 0>())
                                   : tryNarrow(std::integral_constant<int, kK - 1>());
            if (!ok) lastOut = o + R + kK - 2;
            if (lastOut < o) return;
          }
        }
        if constexpr (kK == 5 && sizeof(TOut) == 1 && std::is_same_v<TS, int16_t>) {
          if (sym) {
            BoundedSym5Group<R>(src + o, out + o, end, *sym);
            return;
          }
        }
        ExactGroup<R, kK>(src + o, out + o, end, taps, r);
      };
      if (narrow && !crowded) {
        ForRowGroups<kNarrowGroupRows>(0, n, group);
      } else {
        ForRowGroups<kExactGroupRows>(0, n, group);
      }
    } else
#endif
    {
      for (int o = 0; o < n; ++o) {
        for (size_t x = 0; x < end; ++x) {
          int32_t S = 0;
          for (int i = 0; i < kK; ++i) S += int32_t(taps.k[i]) * int32_t(src[o + i][x]);
          StoreExactScalar<TOut, TS>(S, r, out[o] + x);
        }
      }
    }
    for (int o = 0; o < n; ++o) tail(y + o, out[o]);
  }
}

}  // namespace column_detail

// ---- 32f --------------------------------------------------------------------------------
// kK: 3 (middle tap first), 5 (last tap first) or 0 for the general kernel (ascending).
template <int kK>
HWY_INLINE void ColumnFilter32f(const float* const* ppSrc, float* pDst, int32_t step,
                                RymSize32 size, const float* pTaps, int32_t kernelSize) {
  using namespace column_detail;
  const size_t W = size_t(size.width);
  if constexpr (kK != 0) {
    Ops32f<kK> ops;
    ops.block = pTaps;
    FixedRows<kK == 3 ? Order::kMiddle3 : Order::kDescending>(ops, ppSrc, pDst, step, 0, size.height, W,
                                                              [](int32_t, float*) {});
  } else {
    ForRowGroups(0, size.height, [&](auto rc, int32_t y) {
      constexpr int R = decltype(rc)::value;
      float* out[R];
      for (int o = 0; o < R; ++o) out[o] = pDst + RowOffset(step, y + o);
      Ops32fBase ops;
      ops.block = pTaps;
      BodyRowsKN<R>(ops, ppSrc + y, out, W, kernelSize);
    });
  }
}

inline int32_t ColumnFilterK3_32f(const float* const* ppSrc, float* pDst, int32_t step,
                                  RymSize32 size, const float* pTaps) {
  ColumnFilter32f<3>(ppSrc, pDst, step, size, pTaps, 3);
  return 0;
}
inline int32_t ColumnFilterK5_32f(const float* const* ppSrc, float* pDst, int32_t step,
                                  RymSize32 size, const float* pTaps) {
  ColumnFilter32f<5>(ppSrc, pDst, step, size, pTaps, 5);
  return 0;
}
inline int32_t ColumnFilterKN_32f(const float* const* ppSrc, float* pDst, int32_t step,
                                  RymSize32 size, const float* pTaps, int32_t kernelSize) {
  ColumnFilter32f<0>(ppSrc, pDst, step, size, pTaps, kernelSize);
  return 0;
}

// ---- 16s sources to 16s, 8u and 8s ------------------------------------------------------
// The shared row loop of the families that scale the taps by r before summing. Rows from
// firstGrouped on go in groups with the order kLater (kSym: kSymmetric3 instead); rows
// before it one at a time with kFirst. bodyEnd(y): the end of the body columns of row y;
// tail(y, out): the one-at-a-time columns after it.
template <typename TOut, int kK, column_detail::Order kFirst, column_detail::Order kLater,
          class BodyEnd, class Tail>
HWY_INLINE void ScaledRows16s(const int16_t* const* ppSrc, TOut* pDst, int32_t step,
                              RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                              [[maybe_unused]] int32_t divisor, float r, int32_t firstGrouped,
                              bool sym, [[maybe_unused]] int32_t inputBound, BodyEnd&& bodyEnd,
                              Tail&& tail) {
  using namespace column_detail;
  // First rows with the later rows' order and body end give the bits of the grouped rows,
  // so they join the groups (short calls, such as the Gaussian's bands, gain most).
  const bool laterSym = kK == 3 && kLater == Order::kMiddle3 && sym;
  if (kFirst == kLater && !laterSym && firstGrouped > 0 && firstGrouped < size.height &&
      bodyEnd(0) == bodyEnd(firstGrouped))
    firstGrouped = 0;
  const int32_t k = kK ? kK : kernelSize;
  float s[kK ? kK : 1];
  for (int i = 0; i < kK; ++i) s[i] = float(pKernel[i]) * r;
  // The general kernel keeps its scaled taps apart (any count).
  const ScaledTaps generalTaps(pKernel, kK ? 0 : k, r);
  const ScaledTaps* general = kK ? nullptr : &generalTaps;
  const bool inRange = SumsInInt32(s, k, general);

  auto run = [&](auto inRangeC, auto orderC, auto rc, int32_t y) {
    constexpr int R = decltype(rc)::value;
    constexpr bool kIn = decltype(inRangeC)::value;
    OpsScaled16s<TOut, kK, kIn> ops;
    ops.scaled = s;
    ops.general = general;
    const int16_t* const* rows = ppSrc + y;
    TOut* out[R];
    for (int o = 0; o < R; ++o) out[o] = pDst + RowOffset(step, y + o);
    const size_t end = bodyEnd(y);
    if constexpr (kK != 0) {
      const int16_t* src[R + kK - 1];
      for (int j = 0; j < R + kK - 1; ++j) src[j] = rows[j];
      BodyRows<R, decltype(orderC)::value>(ops, src, out, end);
    } else {
      BodyRowsKN<R>(ops, rows, out, end, k);
    }
    for (int o = 0; o < R; ++o) tail(y + o, out[o]);
  };
  // The rows from firstGrouped on share one body end (fixed sizes: the sliding form).
  auto later = [&](auto inRangeC, auto orderC) {
    if constexpr (kK != 0) {
      if (firstGrouped >= size.height) return;
      OpsScaled16s<TOut, kK, decltype(inRangeC)::value> ops;
      ops.scaled = s;
      ops.general = general;
      FixedRows<decltype(orderC)::value>(ops, ppSrc, pDst, step, firstGrouped, size.height,
                                         bodyEnd(firstGrouped), tail);
    } else {
      ForRowGroups(firstGrouped, size.height, [&](auto rc, int32_t y) { run(inRangeC, orderC, rc, y); });
    }
  };
  using First = std::integral_constant<Order, kFirst>;
  using Later = std::integral_constant<Order, kLater>;
  using Sym = std::integral_constant<Order, Order::kSymmetric3>;
#if RYM_COLUMN_PAIRS
  if constexpr (kK != 0) {
    ExactTaps exact = ExactTaps16s(pKernel, kK, divisor);
    BoundedSym5 bounded;
    if constexpr (kK == 5 && sizeof(TOut) == 1) {
      // Sources bounded by the caller: the same exact sums, with the symmetric body.
      bounded = PlanBoundedSym5(pKernel, divisor, inputBound);
      if (bounded.use) {
        exact.use = true;
        for (int i = 0; i < kK; ++i) exact.k[i] = pKernel[i];
      }
    }
    if (exact.use) {
      const NarrowColumn narrow = PlanNarrowColumn(pKernel, kK, divisor);
      // Exact chains: every order gives the same bits, so the first rows take theirs.
      for (int32_t y = 0; y < firstGrouped && y < size.height; ++y) {
        run(std::true_type(), First(), std::integral_constant<int, 1>(), y);
      }
      if (firstGrouped < size.height) {
        ExactRows<kK>(ppSrc, pDst, step, firstGrouped, size.height, bodyEnd(firstGrouped), exact, r,
                      tail, bounded.use ? &bounded : nullptr, narrow.use ? &narrow : nullptr);
      }
      return;
    }
  }
#endif
  auto allRows = [&](auto inRangeC) {
    for (int32_t y = 0; y < firstGrouped && y < size.height; ++y) {
      run(inRangeC, First(), std::integral_constant<int, 1>(), y);
    }
    if constexpr (kK == 3 && kLater == Order::kMiddle3) {
      if (sym) {
        later(inRangeC, Sym());
        return;
      }
    }
    later(inRangeC, Later());
  };
  if (inRange) allRows(std::true_type());
  else allRows(std::false_type());
}

// 16s to 16s. Body: scaled taps k_i = K_i x r, t = S_0 k_0 then fused steps in ascending
// order.
template <int kK>
HWY_INLINE void ColumnFilter16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                int32_t divisor) {
  using namespace column_detail;
  const int32_t k = kK ? kK : kernelSize;
  const size_t W = size_t(size.width);
  const float r = FloatReciprocal(divisor);
  const size_t c0 = W & ~size_t(15);
  size_t tailStart = c0;
  if constexpr (kK == 3) {
    const int32_t absSum = std::abs(int32_t(pKernel[0])) + std::abs(int32_t(pKernel[1])) +
                           std::abs(int32_t(pKernel[2]));
    // Small taps: a row of 16 or more whose remainder exceeds 4 columns ends with one
    // 16-column block that covers the remainder.
    if (absSum < 65535 && !(W < 16 || W - c0 <= 4)) tailStart = W;
  }
  float K[kK ? kK : 1];
  for (int i = 0; i < kK; ++i) K[i] = float(pKernel[i]);
  ScaledRows16s<int16_t, kK, Order::kAscending, Order::kAscending>(
      ppSrc, pDst, step, size, pKernel, kernelSize, divisor, r, 0, false, 32768,
      [&](int32_t) { return tailStart; },
      [&](int32_t y, int16_t* out) {
        const int16_t* const* rows = ppSrc + y;
        for (size_t x = tailStart; x < W; ++x) {
          float t;
          if constexpr (kK == 3 || kK == 5) {
            float S[kK];
            for (int i = 0; i < kK; ++i) S[i] = float(rows[i][x]);
            t = kK == 3 ? TailK3(S, K, r) : TailK5(S, K, r);
          } else {
            t = TailKNInt(rows, x, pKernel, k, r);
          }
          StoreRoundedScalar(t, out + x);
        }
      });
}

inline int32_t ColumnFilterK3_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                  RymSize32 size, const int16_t* pKernel, int32_t divisor) {
  ColumnFilter16s<3>(ppSrc, pDst, step, size, pKernel, 3, divisor);
  return 0;
}
inline int32_t ColumnFilterK5_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                  RymSize32 size, const int16_t* pKernel, int32_t divisor) {
  ColumnFilter16s<5>(ppSrc, pDst, step, size, pKernel, 5, divisor);
  return 0;
}
inline int32_t ColumnFilterKN_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                  RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                  int32_t divisor) {
  ColumnFilter16s<0>(ppSrc, pDst, step, size, pKernel, kernelSize, divisor);
  return 0;
}

// ---- 16u to 16u -------------------------------------------------------------------------
// Body: t = K_0 S_0, fused steps in ascending order, then t x r. The last W mod 8 columns
// are tail columns. pTaps is the f32 tap block (block i: tap i eight times).
template <int kK>
HWY_INLINE void ColumnFilter16u(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t step,
                                RymSize32 size, const float* pTaps, int32_t kernelSize,
                                int32_t divisor) {
  using namespace column_detail;
  const int32_t k = kK ? kK : kernelSize;
  const size_t W = size_t(size.width);
  const float r = FloatReciprocal(divisor);
  const size_t tailStart = W & ~size_t(7);
  auto tail = [&](int32_t y, uint16_t* out) {
    const uint16_t* const* rows = ppSrc + y;
    for (size_t x = tailStart; x < W; ++x) {
      float t;
      if constexpr (kK == 3 || kK == 5) {
        float S[kK], K[kK];
        for (int i = 0; i < kK; ++i) {
          S[i] = float(rows[i][x]);
          K[i] = pTaps[8 * i];
        }
        t = kK == 3 ? TailK3(S, K, r) : TailK5(S, K, r);
      } else {
        float c = 0.0f;
        for (int32_t i = 0; i < k; ++i) c = std::fma(float(rows[i][x]), pTaps[8 * i], c);
        t = r * c;
      }
      StoreRoundedScalar(t, out + x);
    }
  };
  auto allRows = [&](auto inRangeC) {
    if constexpr (kK != 0) {
      Ops16u<kK, decltype(inRangeC)::value> ops;
      ops.block = pTaps;
      ops.r = r;
      FixedRows<Order::kAscending>(ops, ppSrc, pDst, step, 0, size.height, tailStart, tail);
      return;
    }
    ForRowGroups(0, size.height, [&](auto rc, int32_t y) {
      constexpr int R = decltype(rc)::value;
      const uint16_t* const* rows = ppSrc + y;
      uint16_t* out[R];
      for (int o = 0; o < R; ++o) out[o] = pDst + RowOffset(step, y + o);
      Ops16u<kK, decltype(inRangeC)::value> ops;
      ops.block = pTaps;
      ops.r = r;
      BodyRowsKN<R>(ops, rows, out, tailStart, k);
      for (int o = 0; o < R; ++o) tail(y + o, out[o]);
    });
  };
#if RYM_COLUMN_PAIRS
  if constexpr (kK != 0) {
    const ExactTaps exact = ExactTaps16u(pTaps, kK);
    if (exact.use) {
      const NarrowColumn narrow = divisor > 0 ? PlanNarrowColumn(exact.k, kK, divisor) : NarrowColumn();
      ExactRows<kK>(ppSrc, pDst, step, 0, size.height, tailStart, exact, r, tail, nullptr,
                    narrow.use ? &narrow : nullptr);
      return;
    }
  }
#endif
  if (ResultsInInt32(pTaps, k, r)) allRows(std::true_type());
  else allRows(std::false_type());
}

inline int32_t ColumnFilterK3_16u(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t step,
                                  RymSize32 size, const float* pTaps, int32_t divisor,
                                  uint8_t* /*pBuffer*/) {
  ColumnFilter16u<3>(ppSrc, pDst, step, size, pTaps, 3, divisor);
  return 0;
}
inline int32_t ColumnFilterK5_16u(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t step,
                                  RymSize32 size, const float* pTaps, int32_t divisor) {
  ColumnFilter16u<5>(ppSrc, pDst, step, size, pTaps, 5, divisor);
  return 0;
}
inline int32_t ColumnFilterKN_16u(const uint16_t* const* ppSrc, uint16_t* pDst, int32_t step,
                                  RymSize32 size, const float* pTaps, int32_t kernelSize,
                                  int32_t divisor) {
  ColumnFilter16u<0>(ppSrc, pDst, step, size, pTaps, kernelSize, divisor);
  return 0;
}

// ---- 16s to 8u and 8s -------------------------------------------------------------------
// kK: 3, 5 or 0 (general). kOrder: the body order; for kMiddle3 rows from the second on
// take the symmetric form when t0 = t2. The body ends at a multiple of kBodyRow0 in the
// first output row and of kBodyLater later (the size-3 narrow kernels: 4, then 8).
// kWideK3: the leftover rule of the wide size-3 kernel.
template <typename TOut, int kK, column_detail::Order kOrder, int kBodyRow0, int kBodyLater,
          bool kWideK3>
HWY_INLINE void ColumnFilter16s8(const int16_t* const* ppSrc, TOut* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                 int32_t divisor, int32_t inputBound = 32768) {
  using namespace column_detail;
  const int32_t k = kK ? kK : kernelSize;
  const size_t W = size_t(size.width);
  const float r = FloatReciprocal(divisor);
  float K[kK ? kK : 1];
  for (int i = 0; i < kK; ++i) K[i] = float(pKernel[i]);
  bool symmetric = false, smallTaps = false;
  if constexpr (kK == 3) {
    symmetric = pKernel[0] == pKernel[2];
    smallTaps = std::fabs(K[0]) + std::fabs(K[1]) + std::fabs(K[2]) < 65535.0f;
  }
  const size_t end0 = W - W % size_t(kBodyRow0);
  size_t endLater = W - W % size_t(kBodyLater);
  // The wide size-3 kernel recomputes a leftover of 5 or more columns as the last 16
  // columns of the row, from the second output row on, when its taps are small.
  if (kWideK3 && smallTaps && W - endLater >= 5) endLater = W;
  ScaledRows16s<TOut, kK, kOrder, kOrder>(
      ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor, r, 1,
      kOrder == Order::kMiddle3 && symmetric, inputBound,
      [&](int32_t y) { return y == 0 ? end0 : endLater; },
      [&](int32_t y, TOut* out) {
        const int16_t* const* rows = ppSrc + y;
        for (size_t x = y == 0 ? end0 : endLater; x < W; ++x) {
          float t;
          if constexpr (kK == 3 || kK == 5) {
            float S[kK];
            for (int i = 0; i < kK; ++i) S[i] = float(rows[i][x]);
            t = kK == 3 ? TailK3(S, K, r) : TailK5(S, K, r);
          } else {
            t = TailKNInt(rows, x, pKernel, k, r);
          }
          StoreRoundedScalar(t, out + x);
        }
      });
}

#define RYM_COLUMN_8BIT_K(NAME, TOUT, K, ORDER, ROW0, LATER, WIDE)                           \
  inline int32_t NAME(const int16_t* const* ppSrc, TOUT* pDst, int32_t dstStep,            \
                      RymSize32 size, const int16_t* pKernel, int32_t divisor,             \
                      uint8_t* /*pBuffer*/) {                                              \
    ColumnFilter16s8<TOUT, K, column_detail::Order::ORDER, ROW0, LATER, WIDE>(             \
        ppSrc, pDst, dstStep, size, pKernel, K, divisor);                                  \
    return 0;                                                                              \
  }
#define RYM_COLUMN_8BIT_KN(NAME, TOUT)                                                       \
  inline int32_t NAME(const int16_t* const* ppSrc, TOUT* pDst, int32_t dstStep,            \
                      RymSize32 size, const int16_t* pKernel, int32_t kernelSize,          \
                      int32_t divisor, uint8_t* /*pBuffer*/) {                             \
    ColumnFilter16s8<TOUT, 0, column_detail::Order::kAscending, 16, 16, false>(            \
        ppSrc, pDst, dstStep, size, pKernel, kernelSize, divisor);                         \
    return 0;                                                                              \
  }

// The 8s size-5 kernel steps 4 columns whatever the alignment of its rows.
RYM_COLUMN_8BIT_K(ColumnFilterK3_16s8s, int8_t, 3, kMiddle3, 4, 8, false)
RYM_COLUMN_8BIT_K(ColumnFilterK3_16s8u, uint8_t, 3, kMiddle3, 4, 8, false)
RYM_COLUMN_8BIT_K(ColumnFilterK3_16s8u_Wide, uint8_t, 3, kAscending, 16, 16, true)
RYM_COLUMN_8BIT_K(ColumnFilterK5_16s8s, int8_t, 5, kDescending, 4, 4, false)
RYM_COLUMN_8BIT_K(ColumnFilterK5_16s8u, uint8_t, 5, kAscending, 16, 16, false)
RYM_COLUMN_8BIT_KN(ColumnFilterKN_16s8s, int8_t)
RYM_COLUMN_8BIT_KN(ColumnFilterKN_16s8u, uint8_t)
#undef RYM_COLUMN_8BIT_K
#undef RYM_COLUMN_8BIT_KN

// Size 5 over sources with |S_i| <= inputBound (the caller ran the row pass that made them).
inline int32_t ColumnFilterK5Bounded_16s8u(const int16_t* const* ppSrc, uint8_t* pDst,
                                           int32_t dstStep, RymSize32 size,
                                           const int16_t* pKernel, int32_t divisor,
                                           int32_t inputBound) {
  ColumnFilter16s8<uint8_t, 5, column_detail::Order::kAscending, 16, 16, false>(
      ppSrc, pDst, dstStep, size, pKernel, 5, divisor, inputBound);
  return 0;
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
