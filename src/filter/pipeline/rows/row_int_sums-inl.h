// The fast path of the row chains by exact integer sums over one-channel 16-bit rows
// (vector targets), compiled once per target: pairwise multiply-adds in 32 bits, the 16-bit
// sums of small taps, and the float steps of the chain on the exact sums, so every output
// has the chain's bits.
#if defined(RYM_FILTER_PIPELINE_ROWS_ROW_INT_SUMS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS_ROW_INT_SUMS_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS_ROW_INT_SUMS_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS_ROW_INT_SUMS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/convert-inl.h"
#include "common/loop_policy-inl.h"
#include "common/pack-inl.h"
#include "filter/pipeline/rows/row_int_forms-inl.h"
#include "filter/pipeline/rows/row_stage.h"
#include "filter/pipeline/rows/row_stores-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
// (hn: from row_stores-inl.h.)

#if HWY_TARGET != HWY_SCALAR
// Exact integer chains over one-channel 16-bit rows, in blocks of 2N outputs (N int32 lanes).
// Lane l of a load at src + i + j holds the element pair (e[i+j+2l], e[i+j+2l+1]), so one
// pairwise multiply-add gives the exact two-tap product sum of output i + 2l (taps j, j+1)
// from the load at j, and of output i + 2l + 1 from the load at j + 1; a tap alone is paired
// with a zero tap. The sums are exact, so their grouping is free; the float steps are those
// of the chain. 16u elements enter as e - 32768 (a flipped top bit) and 32768 times the tap
// sum is added back: only the one-sum form is taken for them. Returns the outputs written.
template <typename T, int kForm, int kK, bool kMagic = false>
HWY_NOINLINE size_t RowIntBlocks(const T* src, T* out, size_t n, const int16_t* k, int Kr,
                                 bool timesR, float rr, float magic = 0.0f) {
  constexpr bool kUnsigned = std::is_same_v<T, uint16_t>;
  static_assert(!kUnsigned || kForm == kRowFormSum, "16u rows take the one-sum form only");
  const hn::ScalableTag<int32_t> di;
  const hn::Repartition<int16_t, decltype(di)> d16;
  const hn::Repartition<T, decltype(di)> dt;
  const hn::Rebind<float, decltype(di)> df;
  const hn::Repartition<uint8_t, decltype(di)> du8;
  using VI = hn::VFromD<decltype(di)>;
  using V16 = hn::VFromD<decltype(d16)>;
  using VF = hn::VFromD<decltype(df)>;
  const size_t B = hn::Lanes(d16);
  const int K = kK > 0 ? kK : Kr;
  if (n == 0 || K > kRowMaxIntK) return 0;
  // Tap lanes, broadcast once for the run (held in registers where K is fixed): pairs
  // (k_j, k_j+1), and k_j alone in the low or the high half.
  constexpr int kTaps = kK > 0 ? kK : kRowMaxIntK;
  V16 kPair[kTaps], kLow[kTaps], kHigh[kTaps];
  int32_t tapSum = 0;
  for (int j = 0; j < K; ++j) {
    const uint32_t lo = uint16_t(k[j]);
    const uint32_t pair = lo | (j + 1 < K ? uint32_t(uint16_t(k[j + 1])) << 16 : 0u);
    kPair[j] = hn::BitCast(d16, hn::Set(di, int32_t(pair)));
    kLow[j] = hn::BitCast(d16, hn::Set(di, int32_t(lo)));
    kHigh[j] = hn::BitCast(d16, hn::Set(di, int32_t(lo << 16)));
    tapSum += k[j];
  }
  auto madd = [&](V16 a, V16 b, VI acc) HWY_ATTR __attribute__((always_inline)) {
    VI unused = hn::Zero(di);
    return hn::ReorderWidenMulAccumulate(di, a, b, acc, unused);
  };
  const V16 flip = hn::Set(d16, int16_t(-32768));
  auto load = [&](const T* p) HWY_ATTR __attribute__((always_inline)) {
    const V16 x = hn::BitCast(d16, hn::LoadU(dt, p));
    if constexpr (kUnsigned) {
      return hn::Xor(x, flip);
    } else {
      return x;
    }
  };
  const VI start = hn::Set(di, kUnsigned && !kMagic ? tapSum * 32768 : 0);
  // Pack order of [even sums, odd sums] within each 128-bit block -> output order.
  alignas(64) static constexpr uint8_t kZip[64] = {
      0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,
      0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,
      0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,
      0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15};
  const auto zip = hn::Load(du8, kZip);
  const VF r = hn::Set(df, rr);
  // Exact sums over taps j0 .. j1 - 1 for the even and the odd outputs of the kU blocks from
  // p (block u at p + u B), the blocks' steps side by side.
  auto sums = [&](auto U, const T* p, int j0, int j1, VI* ev, VI* od) HWY_ATTR
      __attribute__((always_inline)) {
    constexpr size_t kU = decltype(U)::value;
    for (size_t u = 0; u < kU; ++u) ev[u] = od[u] = start;
    int j = j0;
    for (; j + 1 < j1; j += 2) {
      for (size_t u = 0; u < kU; ++u) {
        ev[u] = madd(load(p + u * B + j), kPair[j], ev[u]);
        od[u] = madd(load(p + u * B + j + 1), kPair[j], od[u]);
      }
    }
    if (j < j1) {
      // A tap alone: the odd outputs' elements are the low halves of the load one on, but
      // that load would pass the windows' end for the last tap.
      for (size_t u = 0; u < kU; ++u) {
        const V16 x = load(p + u * B + j);
        ev[u] = madd(x, kLow[j], ev[u]);
        od[u] = j + 1 < K ? madd(load(p + u * B + j + 1), kLow[j], od[u])
                          : madd(x, kHigh[j], od[u]);
      }
    }
  };
  // Every partial sum lies inside +-65535 * 32768 (RowTaps::intSafe, or the 16u bound) and
  // |r| <= 1, so the one- and two-sum forms stay below 2^31 in magnitude and need no upper
  // bound before the conversion.
  constexpr bool kCap = kForm == kRowFormQuads;
  auto finish = [&](VF v) HWY_ATTR __attribute__((always_inline)) {
    if (timesR) v = hn::Mul(v, r);
    return RowRoundUnderCap<kCap>(v, kRowOutHi<T>);
  };
  const VF mv = hn::Set(df, magic);
  const hn::RebindToUnsigned<decltype(di)> du32;
  // kU consecutive blocks of outputs from p to o.
  auto blocks = [&](auto U, const T* p, T* o) HWY_ATTR __attribute__((always_inline)) {
    constexpr size_t kU = decltype(U)::value;
    VI ev[kU], od[kU];
    VF fe[kU], fo[kU];
    if constexpr (kMagic) {
      // f32(S) x r is exact and lies well inside +-2^22, so one rounding of it plus magic leaves
      // the nearest integer (ties to even) in the low mantissa bits; the outputs need no
      // saturation, so their low 16 bits are the results, even outputs in the low halves.
      sums(U, p, 0, K, ev, od);
      for (size_t u = 0; u < kU; ++u) {
        const auto e = hn::BitCast(du32, hn::MulAdd(hn::ConvertTo(df, ev[u]), r, mv));
        const auto q =
            hn::ShiftLeft<16>(hn::BitCast(du32, hn::MulAdd(hn::ConvertTo(df, od[u]), r, mv)));
        hn::StoreU(hn::BitCast(dt, hn::OddEven(hn::BitCast(d16, q), hn::BitCast(d16, e))), dt,
                   o + u * B);
      }
      return;
    } else {
      // Each group's exact sum rounded once and added in order; the first group's rounded sum
      // is the accumulator itself (0 + x is x: a converted integer is never -0).
      bool first = true;
      auto group = [&](int j0, int j1) HWY_ATTR __attribute__((always_inline)) {
        sums(U, p, j0, j1, ev, od);
        for (size_t u = 0; u < kU; ++u) {
          const VF e = hn::ConvertTo(df, ev[u]), q = hn::ConvertTo(df, od[u]);
          fe[u] = first ? e : hn::Add(fe[u], e);
          fo[u] = first ? q : hn::Add(fo[u], q);
        }
        first = false;
      };
      if constexpr (kForm == kRowFormSum) {
        group(0, K);
      } else if constexpr (kForm == kRowFormK5Plus) {
        group(0, 4);
        group(4, 5);
      } else {
        // Quads, then k_j e_j alone (rounded once, as the float product).
        const int G = (K - 1) / 4;
        for (int q = 0; q < G; ++q) group(4 * q, 4 * q + 4);
        for (int j = 4 * G; j < K; ++j) group(j, j + 1);
      }
      for (size_t u = 0; u < kU; ++u) {
        const auto packed = PackI32BlocksTo16<T>(finish(fe[u]), finish(fo[u]));
        hn::StoreU(hn::BitCast(dt, hn::TableLookupBytes(hn::BitCast(du8, packed), zip)), dt,
                   o + u * B);
      }
    }
  };
  // Pairs of whole blocks, then the rest.
  constexpr size_t kMaxB = HWY_MAX_BYTES / sizeof(int16_t);
  size_t i = 0;
  for (; i + 2 * B <= n; i += 2 * B)
    blocks(std::integral_constant<size_t, 2>(), src + i, out + i);
  RowBlocksToEnd<kMaxB + kRowMaxIntK, kMaxB>(
      src, out, i, n, B, size_t(K - 1),
      [&](const T* p, T* o) HWY_ATTR __attribute__((always_inline)) {
        blocks(std::integral_constant<size_t, 1>(), p, o);
      });
  return n;
}

// Three or five taps where the magic finish applies (every output in range) and the plan
// has the 16-bit sums (m.narrowShift >= 0: sum |k| <= 128, r = +-2^-s with s <= 14): while
// every element of the windows stays within m.narrowBound, each partial sum fits int16, so
// the outputs come from 16-bit products rounded to nearest even in integers (a negative r
// negating the taps), which is the exact sum times r rounded. The bound is a guess about the
// data (8- to 11-bit images keep it): returns false where an element is beyond it, the
// outputs then to be written again. Runs of fewer than one vector return false.
template <typename T, int kK>
HWY_NOINLINE bool RowNarrowSum(const T* src, T* out, size_t n, const int16_t* k,
                               const RowMagic& m) {
  const hn::ScalableTag<int16_t> d16;
  const hn::RebindToUnsigned<decltype(d16)> du16;
  using V16 = hn::VFromD<decltype(d16)>;
  const size_t N = hn::Lanes(d16);
  if (n < N) return false;
  V16 kv[kK];
  for (int j = 0; j < kK; ++j) kv[j] = hn::Set(d16, int16_t(m.r < 0 ? -k[j] : k[j]));
  const bool sym = kK == 5 && k[0] == k[4] && k[1] == k[3];
  const auto bound = hn::Set(du16, m.narrowBound);
  auto high = hn::Zero(du16);
  // Loads at p; check: take the elements into the bound check (|e| for 16s: -32768 gives
  // 32768, beyond every bound).
  auto load = [&](const T* p, bool check) {
    const auto u = hn::LoadU(du16, reinterpret_cast<const uint16_t*>(p));
    if (check) {
      if constexpr (std::is_same_v<T, uint16_t>) {
        high = hn::Max(high, u);
      } else {
        high = hn::Max(high, hn::BitCast(du16, hn::Abs(hn::BitCast(d16, u))));
      }
    }
    return hn::BitCast(d16, u);
  };
  auto body = [&](const auto& round, auto symC) {
    // Every element of [0, n) is the first of one step's windows; the last kK - 1 are
    // checked after the steps.
    VectorRun(n, N, [&](size_t i) {
      V16 v[kK];
      for (int j = 0; j < kK; ++j) v[j] = load(src + i + j, j == 0);
      V16 acc;
      if constexpr (decltype(symC)::value) {
        acc = hn::Mul(kv[0], hn::Add(v[0], v[4]));
        acc = hn::Add(acc, hn::Mul(kv[1], hn::Add(v[1], v[3])));
        acc = hn::Add(acc, hn::Mul(kv[2], v[2]));
      } else {
        acc = hn::Mul(kv[0], v[0]);
        for (int j = 1; j < kK; ++j) acc = hn::Add(acc, hn::Mul(kv[j], v[j]));
      }
      const hn::Repartition<T, decltype(d16)> dt;
      hn::StoreU(hn::BitCast(dt, round(acc)), dt, out + i);
    });
  };
  auto bySym = [&](const auto& round) {
    if constexpr (kK == 5) {
      if (sym) return body(round, std::true_type());
    }
    body(round, std::false_type());
  };
  if (m.narrowShift == 0) {
    bySym([](V16 acc) { return acc; });
  } else {
    bySym(Pow2Rounder<decltype(d16)>(d16, m.narrowShift));
  }
  load(src + n + kK - 1 - N, true);
  return hn::AllFalse(du16, hn::Gt(high, bound));
}

template <typename T>
HWY_INLINE size_t RowIntSum(const T* src, T* out, size_t n, const int16_t* k, int K,
                            bool timesR, float r, const RowMagic& m) {
  if (m.use) {
    if (m.narrowShift >= 0) {
      if (K == 3 && RowNarrowSum<T, 3>(src, out, n, k, m)) return n;
      if (K == 5 && RowNarrowSum<T, 5>(src, out, n, k, m)) return n;
    }
    // r is applied on every path of this form (1 where the chain has no scaling).
    if (K == 3) return RowIntBlocks<T, kRowFormSum, 3, true>(src, out, n, k, K, true, m.r, m.add);
    if (K == 5) return RowIntBlocks<T, kRowFormSum, 5, true>(src, out, n, k, K, true, m.r, m.add);
  }
  if (K == 3) return RowIntBlocks<T, kRowFormSum, 3>(src, out, n, k, K, timesR, r);
  if (K == 5) return RowIntBlocks<T, kRowFormSum, 5>(src, out, n, k, K, timesR, r);
  return RowIntBlocks<T, kRowFormSum, 0>(src, out, n, k, K, timesR, r);
}

// The quads form with the kernel size fixed where it is one of kKs (the loops unrolled, the
// taps held in registers), else read at run time.
template <typename T, int... kKs>
HWY_INLINE size_t RowQuadBlocks(std::integer_sequence<int, kKs...>, const T* src, T* out,
                                size_t n, const int16_t* k, int K, bool timesR, float r) {
  size_t got = 0;
  const bool fixed =
      ((K == kKs && ((got = RowIntBlocks<T, kRowFormQuads, kKs>(src, out, n, k, K, timesR, r)),
                     true)) ||
       ...);
  return fixed ? got : RowIntBlocks<T, kRowFormQuads, 0>(src, out, n, k, K, timesR, r);
}

// The exact integer path of a prepared form (RowIntForm) over a one-channel run; returns
// the outputs written from the run's start.
template <typename T>
HWY_NOINLINE size_t RowFastInt(int form, const int16_t* k, const T* src, T* out, size_t n,
                               const RowTaps& t, bool timesR, const RowMagic& m) {
  if (form == kRowFormSum) return RowIntSum(src, out, n, k, t.K, timesR, t.r, m);
  if constexpr (std::is_same_v<T, int16_t>) {
    if (form == kRowFormK5Plus)
      return RowIntBlocks<T, kRowFormK5Plus, 5>(src, out, n, k, 5, timesR, t.r);
    if (form == kRowFormQuads)
      return RowQuadBlocks<T>(std::integer_sequence<int, 7, 9, 11, 13, 15>(), src, out, n, k,
                              t.K, timesR, t.r);
  }
  return 0;
}
#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
