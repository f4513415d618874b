// Exact integer column sums of the fixed-size 16-bit kernels (pair targets), shared by the
// 16s, 16u and 16s-to-8-bit families. Re-included once per target.
#if defined(RYM_FILTER_PIPELINE_COLUMN_EXACT_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_EXACT_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_EXACT_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_EXACT_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "common/divisor.h"
#include "filter/pipeline/columns/column_common-inl.h"
#include "filter/pipeline/columns/column_shared.h"
#include "common/pack-inl.h"

RYM_COLUMN_BEGIN

namespace column_detail {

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
HWY_NOINLINE void ExactGroup(const TS* const* src, TOut* const* out, size_t end,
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
    return CvtCurrentModeToI32(df, std::is_same_v<TS, uint16_t> ? hn::Mul(rv, f) : hn::Mul(f, rv));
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
HWY_NOINLINE void BoundedSym5Group(const int16_t* const* src, TOut* const* out, size_t end,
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
HWY_NOINLINE bool NarrowGroup(const TS* const* src, TOut* const* out, size_t end,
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
  // Steps aligned to the first output row's stores: 1920 x 1080 16s rows 16 bytes past a
  // 64-byte boundary took about 8% longer with unaligned steps, 2 bytes past it about 17%.
  auto body = [&](const auto& round) {
    VectorRunAlignedStores(end, N, dst[0], [&](size_t x) {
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

// The narrow groups of a fixed size are built in units of their own
// (columns/forms/*_narrow.cc): every group size and first checked row, both symmetries at size 5.
#define RYM_COLUMN_NARROW_SIG(R, K, FIRST, SYM, TS, TOUT) \
  bool NarrowGroup<R, K, FIRST, SYM, TS, TOUT>(const TS* const*, TOUT* const*, size_t, \
                                               const NarrowColumn&)
#define RYM_COLUMN_NARROW_EXTERN(R, K, FIRST, SYM, TS, TOUT) \
  extern template RYM_COLUMN_NARROW_SIG(R, K, FIRST, SYM, TS, TOUT);
#define RYM_COLUMN_NARROW_INSTANCE(R, K, FIRST, SYM, TS, TOUT) \
  template RYM_COLUMN_NARROW_SIG(R, K, FIRST, SYM, TS, TOUT);
#define RYM_COLUMN_NARROW_ROWS(X, K, FIRST, SYM, TS, TOUT) \
  X(1, K, FIRST, SYM, TS, TOUT) X(2, K, FIRST, SYM, TS, TOUT) X(4, K, FIRST, SYM, TS, TOUT)
#define RYM_COLUMN_NARROW_K3(X, TS, TOUT) \
  RYM_COLUMN_NARROW_ROWS(X, 3, 0, false, TS, TOUT) RYM_COLUMN_NARROW_ROWS(X, 3, 2, false, TS, TOUT)
#define RYM_COLUMN_NARROW_K5(X, TS, TOUT)                                                     \
  RYM_COLUMN_NARROW_ROWS(X, 5, 0, false, TS, TOUT) RYM_COLUMN_NARROW_ROWS(X, 5, 4, false, TS, TOUT) \
  RYM_COLUMN_NARROW_ROWS(X, 5, 0, true, TS, TOUT) RYM_COLUMN_NARROW_ROWS(X, 5, 4, true, TS, TOUT)
#define RYM_COLUMN_NARROW_ALL(X)                                                          \
  RYM_COLUMN_NARROW_K3(X, int16_t, int16_t) RYM_COLUMN_NARROW_K5(X, int16_t, int16_t)     \
  RYM_COLUMN_NARROW_K3(X, int16_t, int8_t) RYM_COLUMN_NARROW_K5(X, int16_t, int8_t)       \
  RYM_COLUMN_NARROW_K3(X, int16_t, uint8_t) RYM_COLUMN_NARROW_K5(X, int16_t, uint8_t)     \
  RYM_COLUMN_NARROW_K3(X, uint16_t, uint16_t) RYM_COLUMN_NARROW_K5(X, uint16_t, uint16_t)
RYM_COLUMN_NARROW_ALL(RYM_COLUMN_NARROW_EXTERN)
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
HWY_NOINLINE void ExactRows(const TS* const* ppSrc, TOut* pDst, int32_t step, int32_t y0, int32_t y1,
                            size_t end, const ExactTaps& taps, float r, const Tail& tail,
                            [[maybe_unused]] const BoundedSym5* sym = nullptr,
                            [[maybe_unused]] const NarrowColumn* narrow = nullptr) {
  [[maybe_unused]] const bool crowded = narrow && RowsCrowdL1Sets(ppSrc + y0, y1 - y0 + kK - 1);
  // Set once a narrow group meets a source beyond the bound: the rest of the call takes the
  // exact form at once. Data beyond the bound (the five-tap row outputs of 8-bit pixels at
  // divisor 1, up to 4080) otherwise formed every group twice, about a third of the call.
  [[maybe_unused]] bool narrowFailed = false;
  ForRowBlocks<kK>(ppSrc, pDst, step, y0, y1, [&](int32_t y, int n, const TS** src, TOut** out) {
#if RYM_COLUMN_PAIRS
    if (end >= hn::Lanes(hn::ScalableTag<int16_t>())) {
      // The last source row of this block that may be out of the narrow bound.
      int lastOut = -1;
      auto group = [&](auto rc, int32_t o) {
        constexpr int R = decltype(rc)::value;
        if constexpr (sizeof(TS) == 2) {
          if (narrow && !narrowFailed) {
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
            if (!ok) {
              lastOut = o + R + kK - 2;
              narrowFailed = true;
            }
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
  });
}

}  // namespace column_detail

RYM_COLUMN_END

#endif  // include guard
