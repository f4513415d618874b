// What every column kernel family shares: rounding stores, the column and row-group walks,
// the body sums of fixed and general sizes and the tail forms. Re-included once per target.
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
#if defined(RYM_FILTER_PIPELINE_COLUMN_COMMON_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_COMMON_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_COMMON_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_COMMON_INL_H_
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
#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "common/pack-inl.h"
#include "filter/pipeline/columns/column_shared.h"
#include "rymcv.h"

// Pair steps (two f32 vectors from one vector of 16-bit elements) on the x86 targets.
#undef RYM_COLUMN_PAIRS
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR
#define RYM_COLUMN_PAIRS 1
#else
#define RYM_COLUMN_PAIRS 0
#endif

RYM_COLUMN_BEGIN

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

// Two output rows of 16-bit lanes narrowed to 8 bits, saturating, with one pack for both: a
// to pa, b to pb.
template <typename TOut, class V16>
HWY_INLINE void StoreTwoRows8(V16 a, V16 b, TOut* pa, TOut* pb) {
  const hn::DFromV<V16> d16;
  const hn::Half<hn::Repartition<TOut, decltype(d16)>> dh;
  const auto v = PackInOrder<TOut>(a, b);
  hn::StoreU(hn::LowerHalf(dh, v), dh, pa);
  hn::StoreU(hn::UpperHalf(dh, v), dh, pb);
}

// Rounds two vectors of sums and stores them as 2 x Lanes(df) elements. kInRange: the
// caller has bounded |t| below 2^31, so the plain conversion suffices; otherwise the
// fixed-up conversion saturates and the packs clamp, as in StoreRounded.
template <typename TOut, bool kInRange, class DF, class V>
HWY_INLINE void StorePairRounded(DF df, V lo, V hi, TOut* p) {
  if constexpr (kInRange) {
    StorePairI32(df, CvtCurrentModeToI32(df, lo), CvtCurrentModeToI32(df, hi), p);
  } else {
    StorePairI32(df, hn::NearestInt(lo), hn::NearestInt(hi), p);
  }
}
#endif  // RYM_COLUMN_PAIRS

// What a family's Ops (taps, loads and rounding stores) leave at their defaults, each family
// setting what it takes: kExactSums, its fused steps have f64 sums shown exact by its plan
// (fused_exact.h), so targets without FMA form them unchecked; kPlainSteps, its taps make
// every fused step a plain product and sum (only where the target has no fused instruction);
// kPrefetch, its body steps prefetch their rows ahead; kAlignStores, its body steps may start
// their stores at aligned columns (every body column takes one formula).
struct ColumnOpsDefaults {
  static constexpr bool kExactSums = false;
  static constexpr bool kPlainSteps = false;
  static constexpr bool kPrefetch = false;
  static constexpr bool kAlignStores = false;
};

// The loads of the families over 16-bit rows (TS: int16_t or uint16_t): elements converted to
// f32 (exact), and on the x86 targets the pair loads.
template <typename TS_>
struct Loads16 : ColumnOpsDefaults {
  using TS = TS_;
  static constexpr bool kPairs = RYM_COLUMN_PAIRS != 0;
  template <class D>
  HWY_INLINE hn::VFromD<D> Load(D d, const TS* p) const {
    return LoadAsF32(d, p);
  }
#if RYM_COLUMN_PAIRS
  template <class D>
  HWY_INLINE void LoadPair(D d, const TS* p, hn::VFromD<D>& lo, hn::VFromD<D>& hi) const {
    LoadPairAsF32(d, p, lo, hi);
  }
#endif
};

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

// The same for the general kernel, whose outputs take the same steps in any group: a rest of
// three or two rows goes as one group, and a last row after a group joins it as three and
// two. Calls of a few rows (the Gaussian's bands) spent about a third of their column time on
// rows one at a time.
template <class Group>
HWY_INLINE void ForRowGroupsKN(int32_t y0, int32_t y1, Group&& group) {
  static_assert(kGroupRows == 4, "the rests below split 4 + 1 rows as 3 + 2");
  int32_t y = y0;
  for (; y + kGroupRows <= y1; y += kGroupRows) {
    if (y + kGroupRows + 1 == y1) {
      group(std::integral_constant<int, 3>(), y);
      group(std::integral_constant<int, 2>(), y + 3);
      return;
    }
    group(std::integral_constant<int, kGroupRows>(), y);
  }
  if (y + 3 <= y1) {
    group(std::integral_constant<int, 3>(), y);
    y += 3;
  } else if (y + 2 <= y1) {
    group(std::integral_constant<int, 2>(), y);
    y += 2;
  }
  if (y < y1) group(std::integral_constant<int, 1>(), y);
}

// The forms a kernel's rows take, chosen once per call: the exact integer sums (pair targets,
// fixed sizes), or the float sums whose results stay in the int32 range, or any float sums.
// Each form is built in a unit of its own.
enum class Form { kExact, kFloatInRange, kFloatFull };

// The accumulation orders of the body columns.
enum class Order {
  kAscending,   // t0 x S0, then fused steps t1 .. t(k-1)
  kDescending,  // t(k-1) x S(k-1), then fused steps t(k-2) .. t0
  kMiddle3,     // t1 x S1, then t0, then t2
  kSymmetric3,  // (S0 + S2) x t0 (the sum is exact), then t1
};

// kPlain: the fused steps as a product and a sum (MulAddFusedOrPlain), for taps whose
// products are exact. kExact: the unchecked f64 step where the family's sums are exact.
template <Order kOrder, int kK, bool kPlain = false, bool kExact = false, class D, class TV>
HWY_INLINE hn::VFromD<D> SumTaps(D d, const TV& tv, const hn::VFromD<D>* s) {
  using V = hn::VFromD<D>;
  const auto FusedStep = [d](V a, V b, V c) {
    if constexpr (kPlain) {
      return MulAddFusedOrPlain<true>(d, a, b, c);
    } else {
      return MulAddFusedIf<kExact>(d, a, b, c);
    }
  };
  hn::VFromD<D> t;
  if constexpr (kOrder == Order::kMiddle3) {
    t = hn::Mul(tv.v[1], s[1]);
    t = FusedStep( tv.v[0], s[0], t);
    t = FusedStep( tv.v[2], s[2], t);
  } else if constexpr (kOrder == Order::kSymmetric3) {
    t = hn::Mul(hn::Add(s[0], s[2]), tv.v[0]);
    t = FusedStep( s[1], tv.v[1], t);
  } else if constexpr (kOrder == Order::kAscending) {
    t = hn::Mul(s[0], tv.v[0]);
    for (int i = 1; i < kK; ++i) t = FusedStep( tv.v[i], s[i], t);
  } else {
    t = hn::Mul(tv.v[kK - 1], s[kK - 1]);
    for (int i = kK - 2; i >= 0; --i) t = FusedStep( tv.v[i], s[i], t);
  }
  return t;
}

// Body columns [x, end) of R output rows of a fixed-size kernel. src: the R + kK - 1 source
// rows, out: the R destination rows. Ops supplies the taps, loads and rounding stores of a
// family (see the families below).
template <int R, Order kOrder, class Ops>
HWY_NOINLINE void BodyRows(const Ops& ops, const typename Ops::TS* const* src,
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
          ops.StorePair(df, SumTaps<kOrder, kK, false, Ops::kExactSums>(df, tv, lo + o),
                        SumTaps<kOrder, kK, false, Ops::kExactSums>(df, tv, hi + o), out[o] + x);
        }
      }
    }
  }
#endif
  // Prefetches go every 16 columns from pf.
  size_t pf = 0;
  auto step = [&](auto d, const auto& tv, size_t x) {
        if constexpr (Ops::kPrefetch) {
          // The rows this group is first to read, 4 KiB ahead: a row spans several pages,
          // and the hardware streams restart at each one. One line per row per 64 bytes.
          if (hn::Lanes(d) > 1 && ((x - pf) & 15) == 0) {
            PrefetchAhead(src[kS - 1] + x);
          }
        }
        using V = hn::VFromD<decltype(d)>;
        V s[kS];
        for (int j = 0; j < kS; ++j) s[j] = ops.Load(d, src[j] + x);
        if constexpr (Ops::kPlainSteps) {
          // x - x is NaN only for an infinite or NaN x: an overflowed product (or such an
          // input) sends the step through the fused form again.
          V t[R];
          V bad = hn::Zero(d);
          for (int o = 0; o < R; ++o) {
            t[o] = SumTaps<kOrder, kK, true>(d, tv, s + o);
            bad = hn::Add(bad, hn::Sub(t[o], t[o]));
          }
          if (HWY_UNLIKELY(!hn::AllTrue(d, hn::Eq(bad, bad)))) {
            for (int o = 0; o < R; ++o)
              t[o] = SumTaps<kOrder, kK, false, Ops::kExactSums>(d, tv, s + o);
          }
          for (int o = 0; o < R; ++o) ops.Store(d, t[o], out[o] + x);
        } else {
          for (int o = 0; o < R; ++o)
            ops.Store(d, SumTaps<kOrder, kK, false, Ops::kExactSums>(d, tv, s + o), out[o] + x);
        }
      };
  auto taps = [&](auto d) { return ops.Taps(d); };
  if constexpr (Ops::kAlignStores) {
    // The columns before the first 64-byte aligned one of out[0] (the rows of a call share
    // one step) in unaligned vectors, the last ending there, then steps that store whole
    // lines: the body columns take one formula, so a column formed twice keeps its bits.
    // Stores split across cache lines cost the 32f rows about 1.15x.
    const hn::ScalableTag<float> d;
    const size_t N = hn::Lanes(d);
    using TOut = typename Ops::TOut;
    const size_t head = ((0 - reinterpret_cast<uintptr_t>(out[0] + x)) & 63) / sizeof(TOut);
    if (N > 1 && head != 0 && x + head + N <= end) {
      const auto tv = taps(d);
      VectorRunCovering(head, N, [&](size_t e) { step(d, tv, x + e); });
      x += head;
      pf = x;
    }
  }
  ForColumns<float>(x, end, taps, step);
}

// Output rows of a block of the sliding form.
constexpr int kBlockRows = 32;

// Pair steps of the body columns [0, end) of n <= kBlockRows output rows of a fixed-size
// kernel: for each step of 2 x Lanes columns the block's n + kK - 1 source rows are
// converted once each and slide through a window of kK rows, top to bottom. Returns the
// first column not done (the rest of the body goes through BodyRows).
template <Order kOrder, class Ops>
HWY_NOINLINE size_t BodySliding(const Ops& ops, const typename Ops::TS* const* src,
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
      ops.StorePair(df, SumTaps<kOrder, kK, false, Ops::kExactSums>(df, tv, sl),
                    SumTaps<kOrder, kK, false, Ops::kExactSums>(df, tv, sh), out[o] + x);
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

// Rows [y0, y1) in blocks of at most kBlockRows output rows: block(y, n, src, out) with the
// block's n + kK - 1 source rows and its n destination rows.
template <int kK, typename TS, typename TOut, class Block>
HWY_INLINE void ForRowBlocks(const TS* const* ppSrc, TOut* pDst, int32_t step, int32_t y0,
                             int32_t y1, const Block& block) {
  for (int32_t y = y0; y < y1; y += kBlockRows) {
    const int n = int(y1 - y < kBlockRows ? y1 - y : kBlockRows);
    const TS* src[kBlockRows + kK - 1];
    for (int j = 0; j < n + kK - 1; ++j) src[j] = ppSrc[y + j];
    TOut* out[kBlockRows];
    for (int o = 0; o < n; ++o) out[o] = pDst + ptrdiff_t(step) * ptrdiff_t(y + o);
    block(y, n, src, out);
  }
}

// Rows [y0, y1) of a fixed-size kernel with one body end: the pair steps in blocks of
// kBlockRows rows by the sliding form where the target has them, the rest of each row's
// body by BodyRows, then tail(y, out) for the one-at-a-time columns of row y.
template <Order kOrder, class Ops, class Tail>
HWY_NOINLINE void FixedRows(const Ops& ops, const typename Ops::TS* const* ppSrc,
                            typename Ops::TOut* pDst, int32_t step, int32_t y0, int32_t y1,
                            size_t end, const Tail& tail) {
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
    ForRowBlocks<kK>(ppSrc, pDst, step, y0, y1, [&](int32_t y, int n, const TS** src, TOut** out) {
      const size_t done = BodySliding<kOrder>(ops, src, out, n, end);
      for (int o = 0; o < n; ++o) {
        if (done < end) BodyRows<1, kOrder>(ops, src + o, out + o, end, done);
        tail(y + o, out[o]);
      }
    });
  } else {
    ForRowGroups(y0, y1, groups);
  }
}

// One column step of R output rows of the general kernel: load(j, s) gives the NV vectors of
// source row j, tapOf(i) tap i. Source row j meets output o with tap j - o, so each output
// takes its products in ascending tap order, the first a plain product. Each product
// broadcasts its tap from memory: a window of R tap vectors carried from row to row spilled
// to the stack on 16-register targets, and the reloads stalled on those stores. With k >= R the rows go in three runs without
// per-output tests: the first R (output j starts), those that meet every output, and the
// last R - 1 (output o ends at row o + k - 1).
template <int R, int NV, bool kExact, class D, class Load, class TapOf>
HWY_INLINE void AccumulateKN(D d, int32_t k, hn::VFromD<D> (&acc)[NV][R], const Load& load,
                             const TapOf& tapOf) {
  using V = hn::VFromD<D>;
  V s[NV];
  auto tap = [&](int32_t i) { return hn::Set(d, tapOf(i)); };
  if (k >= R) {
    [&]<int... J>(std::integer_sequence<int, J...>) {
      (
          [&] {
            load(J, s);
            for (int o = 0; o < J; ++o) {
              const V t = tap(J - o);
              for (int v = 0; v < NV; ++v)
                acc[v][o] = MulAddFusedIf<kExact>(d, t, s[v], acc[v][o]);
            }
            const V t = tap(0);
            for (int v = 0; v < NV; ++v) acc[v][J] = hn::Mul(t, s[v]);
          }(),
          ...);
    }(std::make_integer_sequence<int, R>());
    for (int32_t j = R; j < k; ++j) {
      load(j, s);
      // The tap index hidden from the optimiser, which would otherwise carry the taps of one
      // row to the next as that window again.
      int32_t ji = j;
      __asm__("" : "+r"(ji));
      for (int o = 0; o < R; ++o) {
        const V t = tap(ji - o);
        for (int v = 0; v < NV; ++v) acc[v][o] = MulAddFusedIf<kExact>(d, t, s[v], acc[v][o]);
      }
    }
    [&]<int... T>(std::integer_sequence<int, T...>) {
      (
          [&] {
            load(k + T, s);
            for (int o = T + 1; o < R; ++o) {
              const V t = tap(k + T - o);
              for (int v = 0; v < NV; ++v)
                acc[v][o] = MulAddFusedIf<kExact>(d, t, s[v], acc[v][o]);
            }
          }(),
          ...);
    }(std::make_integer_sequence<int, R - 1>());
    return;
  }
  for (int o = 0; o < R; ++o)
    for (int v = 0; v < NV; ++v) acc[v][o] = hn::Zero(d);
  for (int32_t j = 0; j < R + k - 1; ++j) {
    load(j, s);
    for (int o = 0; o < R; ++o) {
      const int32_t i = j - o;
      if (i < 0 || i >= k) continue;
      const V t = tap(i);
      for (int v = 0; v < NV; ++v)
        acc[v][o] = i == 0 ? hn::Mul(t, s[v]) : MulAddFusedIf<kExact>(d, t, s[v], acc[v][o]);
    }
  }
}

// Body columns of R output rows of the general kernel (ascending order, k taps).
template <int R, class Ops>
HWY_NOINLINE void BodyRowsKN(const Ops& ops, const typename Ops::TS* const* src,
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
      AccumulateKN<R, 2, Ops::kExactSums>(df, k, acc, load, tapOf);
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
        AccumulateKN<R, 1, Ops::kExactSums>(d, k, acc, load, tapOf);
        for (int o = 0; o < R; ++o) ops.Store(d, acc[0][o], out[o] + x);
      });
}

// The general kernel's groups of kGroupRows rows, and of the three and two rows a call may
// end with, are built in units of their own (columns/forms/*_kn_*_groups.cc and
// *_kn_*_rests.cc): X(source type, output type, Ops type).
#define RYM_COLUMN_KN_ROWS_SIG(R, TS, TOUT, ...)                                              \
  void BodyRowsKN<R, __VA_ARGS__>(const __VA_ARGS__&, const TS* const*, TOUT* const*, size_t, \
                                  int32_t)
#define RYM_COLUMN_KN_GROUPS_EXTERN(TS, TOUT, ...)                          \
  extern template RYM_COLUMN_KN_ROWS_SIG(kGroupRows, TS, TOUT, __VA_ARGS__); \
  extern template RYM_COLUMN_KN_ROWS_SIG(3, TS, TOUT, __VA_ARGS__);          \
  extern template RYM_COLUMN_KN_ROWS_SIG(2, TS, TOUT, __VA_ARGS__);
#define RYM_COLUMN_KN_GROUPS_INSTANCE(TS, TOUT, ...) \
  template RYM_COLUMN_KN_ROWS_SIG(kGroupRows, TS, TOUT, __VA_ARGS__);
#define RYM_COLUMN_KN_RESTS_INSTANCE(TS, TOUT, ...)         \
  template RYM_COLUMN_KN_ROWS_SIG(3, TS, TOUT, __VA_ARGS__); \
  template RYM_COLUMN_KN_ROWS_SIG(2, TS, TOUT, __VA_ARGS__);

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

}  // namespace column_detail
RYM_COLUMN_END

#endif  // include guard
