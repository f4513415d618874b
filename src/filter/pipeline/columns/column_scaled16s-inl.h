// The row loop of the column families that read 16s rows and scale the taps by the
// reciprocal of the divisor before summing (16s and 8-bit outputs). Re-included once per target.
#if defined(RYM_FILTER_PIPELINE_COLUMN_SCALED16S_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_SCALED16S_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_SCALED16S_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_SCALED16S_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "filter/pipeline/columns/column_common-inl.h"
#include "filter/pipeline/columns/column_exact-inl.h"
#include "filter/pipeline/columns/column_shared.h"
#include "rymcv.h"
#include "common/fused_exact.h"

RYM_COLUMN_BEGIN

namespace column_detail {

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

// 16s sources rounded to TOut: scaled taps s_i = K_i x r summed in float. kInRange: every
// sum stays below 2^31 in magnitude and, on targets without FMA, the sums are exact in f64
// (ScaledSumsExact).
template <typename TOut_, int kKernel, bool kInRange>
struct OpsScaled16s : Loads16<int16_t> {
  using TOut = TOut_;
  static constexpr int kK = kKernel;
  static constexpr bool kExactSums = kInRange;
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
  HWY_INLINE void Store(D d, hn::VFromD<D> t, TOut* p) const {
    StoreRounded(d, t, p);
  }
#if RYM_COLUMN_PAIRS
  template <class D>
  HWY_INLINE void StorePair(D d, hn::VFromD<D> lo, hn::VFromD<D> hi, TOut* p) const {
    StorePairRounded<TOut, kInRange>(d, lo, hi, p);
  }
#endif
};

RYM_COLUMN_KN_GROUPS_EXTERN(int16_t, int16_t, OpsScaled16s<int16_t, 0, true>)
RYM_COLUMN_KN_GROUPS_EXTERN(int16_t, int16_t, OpsScaled16s<int16_t, 0, false>)
RYM_COLUMN_KN_GROUPS_EXTERN(int16_t, int8_t, OpsScaled16s<int8_t, 0, true>)
RYM_COLUMN_KN_GROUPS_EXTERN(int16_t, int8_t, OpsScaled16s<int8_t, 0, false>)
RYM_COLUMN_KN_GROUPS_EXTERN(int16_t, uint8_t, OpsScaled16s<uint8_t, 0, true>)
RYM_COLUMN_KN_GROUPS_EXTERN(int16_t, uint8_t, OpsScaled16s<uint8_t, 0, false>)

// True when sum |s_i| x 32768 stays below 2^31 with room for the roundings of the partial
// sums (each at most 2^-24 relative), so that no body sum of 16s sources can leave the
// int32 range.
inline bool SumsInInt32(const float* s, int32_t k, const ScaledTaps* general) {
  if (k > (1 << 20)) return false;
  double a = 0.0;
  for (int32_t i = 0; i < k; ++i) a += std::fabs(double(general ? (*general)(i) : s[i]));
  return a * 32768.0 * (1.0 + double(k) * 0x1p-22) < 2147483648.0;
}

// Whether the fused steps over 16s sources with the scaled taps (s, or the general kernel's)
// have exact f64 sums, both as read (sources S) and as the pair steps read them (S x 65536
// against the taps over 65536). Targets with FMA need no such proof.
inline bool ScaledSumsExact(const float* s, int32_t k, const ScaledTaps* general) {
#if HWY_NATIVE_FMA
  (void)s;
  (void)k;
  (void)general;
  return true;
#else
  if (k > (1 << 20)) return false;
  const auto tap = [&](int32_t i) { return general ? (*general)(i) : s[i]; };
  const auto pairTap = [&](int32_t i) {
    return general ? general->Pair(i) : s[i] * (1.0f / 65536.0f);
  };
  return FusedSumsExactBy(tap, k, 32768.0) &&
         FusedSumsExactBy(pairTap, k, 32768.0 * 65536.0, 65536.0);
#endif
}

// One call of a column kernel over 16s rows with scaled taps, with what it needs decided
// once: rows before firstGrouped go one at a time (the first-row body end), the rest in
// groups; sym: the later rows of the size-3 middle-first order take the symmetric form.
template <typename TOut>
struct ScaledCall : ColumnRows<int16_t, TOut> {
  const int16_t* pKernel;
  int32_t k;
  int32_t divisor;
  float r;
  int32_t firstGrouped;
  bool sym;
  int32_t inputBound;   // |S_i| <= inputBound
  size_t end0, endLater;  // body end of row 0 and of the later rows
  const float* s;       // the fixed sizes' scaled taps
  const ScaledTaps* general;  // the general size's scaled taps, else null
  size_t BodyEnd(int32_t y) const { return y == 0 ? end0 : endLater; }
};

// The one-at-a-time columns of row y after its body, from the unscaled taps and r.
template <typename TOut, int kK>
struct ScaledTail {
  const ScaledCall<TOut>& c;
  void operator()(int32_t y, TOut* out) const {
    const int16_t* const* rows = c.ppSrc + y;
    float K[kK ? kK : 1];
    for (int i = 0; i < kK; ++i) K[i] = float(c.pKernel[i]);
    for (size_t x = c.BodyEnd(y); x < size_t(c.size.width); ++x) {
      float t;
      if constexpr (kK == 3 || kK == 5) {
        float S[kK];
        for (int i = 0; i < kK; ++i) S[i] = float(rows[i][x]);
        t = kK == 3 ? TailK3(S, K, c.r) : TailK5(S, K, c.r);
      } else {
        t = TailKNInt(rows, x, c.pKernel, c.k, c.r);
      }
      StoreRoundedScalar(t, out + x);
    }
  }
};

#if RYM_COLUMN_PAIRS
// The exact form's taps, where it applies: small taps with a power-of-two divisor, or (8-bit
// outputs of five taps) sources bounded by the caller, with the symmetric body.
template <typename TOut, int kK>
struct ScaledExact {
  ExactTaps exact;
  BoundedSym5 bounded;
  ScaledExact(const int16_t* pKernel, int32_t divisor, [[maybe_unused]] int32_t inputBound)
      : exact(ExactTaps16s(pKernel, kK, divisor)) {
    if constexpr (kK == 5 && sizeof(TOut) == 1) {
      bounded = PlanBoundedSym5(pKernel, divisor, inputBound);
      if (bounded.use) {
        exact.use = true;
        for (int i = 0; i < kK; ++i) exact.k[i] = pKernel[i];
      }
    }
  }
};
#endif

// Every row of the call by one form, the body in the order kOrder (kExact: fixed sizes on the
// pair targets only). kSymmetric3: the first rows middle tap first, the later ones symmetric.
template <typename TOut, int kK, Order kOrder, Form kForm>
HWY_NOINLINE void ScaledRows(const ScaledCall<TOut>& c) {
  const ScaledTail<TOut, kK> tail{c};
  constexpr bool kIn = kForm != Form::kFloatFull;
  auto run = [&](auto orderC, auto rc, int32_t y) {
    constexpr int R = decltype(rc)::value;
    OpsScaled16s<TOut, kK, kIn> ops;
    ops.scaled = c.s;
    ops.general = c.general;
    const int16_t* const* rows = c.ppSrc + y;
    TOut* out[R];
    for (int o = 0; o < R; ++o) out[o] = c.Row(y + o);
    const size_t end = c.BodyEnd(y);
    if constexpr (kK != 0) {
      const int16_t* src[R + kK - 1];
      for (int j = 0; j < R + kK - 1; ++j) src[j] = rows[j];
      BodyRows<R, decltype(orderC)::value>(ops, src, out, end);
    } else {
      BodyRowsKN<R>(ops, rows, out, end, c.k);
    }
    for (int o = 0; o < R; ++o) tail(y + o, out[o]);
  };
  using Single = std::integral_constant<int, 1>;
  using First = std::integral_constant<Order, kOrder == Order::kSymmetric3 ? Order::kMiddle3 : kOrder>;
  for (int32_t y = 0; y < c.firstGrouped && y < c.size.height; ++y) run(First(), Single(), y);
  if (c.firstGrouped >= c.size.height) return;
  if constexpr (kForm == Form::kExact) {
#if RYM_COLUMN_PAIRS
    if constexpr (kK != 0) {
      // Exact chains: every order gives the same bits, so the first rows took theirs.
      const ScaledExact<TOut, kK> plan(c.pKernel, c.divisor, c.inputBound);
      const NarrowColumn narrow = PlanNarrowColumn(c.pKernel, kK, c.divisor);
      ExactRows<kK>(c.ppSrc, c.pDst, c.step, c.firstGrouped, c.size.height,
                    c.BodyEnd(c.firstGrouped), plan.exact, c.r, tail,
                    plan.bounded.use ? &plan.bounded : nullptr, narrow.use ? &narrow : nullptr);
    }
#endif
  } else {
    // The rows from firstGrouped on share one body end (fixed sizes: the sliding form).
    auto later = [&](auto orderC) {
      if constexpr (kK != 0) {
        OpsScaled16s<TOut, kK, kIn> ops;
        ops.scaled = c.s;
        ops.general = c.general;
        FixedRows<decltype(orderC)::value>(ops, c.ppSrc, c.pDst, c.step, c.firstGrouped,
                                           c.size.height, c.BodyEnd(c.firstGrouped), tail);
      } else {
        ForRowGroupsKN(c.firstGrouped, c.size.height,
                       [&](auto rc, int32_t y) { run(orderC, rc, y); });
      }
    };
    later(std::integral_constant<Order, kOrder>());
  }
}

// Instantiations of ScaledRows, each form built in a unit of its own.
#define RYM_COLUMN_SCALED_SIG(TOUT, K, ORDER, FORM) \
  void ScaledRows<TOUT, K, Order::ORDER, Form::FORM>(const ScaledCall<TOUT>&)
#define RYM_COLUMN_SCALED_EXTERN(TOUT, K, ORDER, FORM) \
  extern template RYM_COLUMN_SCALED_SIG(TOUT, K, ORDER, FORM);
#define RYM_COLUMN_SCALED_INSTANCE(TOUT, K, ORDER, FORM) \
  template RYM_COLUMN_SCALED_SIG(TOUT, K, ORDER, FORM);
// The forms of one kernel: X(TOut, kK, order, form); the general size has no exact form.
#define RYM_COLUMN_SCALED_FORMS(X, TOUT, K, ORDER) \
  X(TOUT, K, ORDER, kExact) X(TOUT, K, ORDER, kFloatInRange) X(TOUT, K, ORDER, kFloatFull)
#define RYM_COLUMN_SCALED_FORMS_SYM3(X, TOUT) \
  X(TOUT, 3, kSymmetric3, kFloatInRange) X(TOUT, 3, kSymmetric3, kFloatFull)
#define RYM_COLUMN_SCALED_FORMS_KN(X, TOUT) \
  X(TOUT, 0, kAscending, kFloatInRange) X(TOUT, 0, kAscending, kFloatFull)

}  // namespace column_detail

// The shared row loop of the families that scale the taps by r before summing: the call
// classified once (the first rows' grouping, the form), then the rows by that form.
template <typename TOut, int kK, column_detail::Order kOrder>
HWY_INLINE void ScaledRows16s(column_detail::ScaledCall<TOut> c) {
  using namespace column_detail;
  // First rows with the later rows' body end give the bits of the grouped rows, so they join
  // the groups (short calls, such as the Gaussian's bands, gain most).
  const bool laterSym = kK == 3 && kOrder == Order::kMiddle3 && c.sym;
  if (!laterSym && c.firstGrouped > 0 && c.firstGrouped < c.size.height &&
      c.BodyEnd(0) == c.BodyEnd(c.firstGrouped))
    c.firstGrouped = 0;
  float s[kK ? kK : 1] = {};  // kK 0: unused (the general taps serve)
  for (int i = 0; i < kK; ++i) s[i] = float(c.pKernel[i]) * c.r;
  // The general kernel keeps its scaled taps apart (any count).
  const ScaledTaps generalTaps(c.pKernel, kK ? 0 : c.k, c.r);
  c.s = s;
  c.general = kK ? nullptr : &generalTaps;
#if RYM_COLUMN_PAIRS
  if constexpr (kK != 0) {
    if (ScaledExact<TOut, kK>(c.pKernel, c.divisor, c.inputBound).exact.use) {
      return ScaledRows<TOut, kK, kOrder, Form::kExact>(c);
    }
  }
#endif
  // The later rows of the symmetric size-3 middle-first form: a form of their own.
  auto floatRows = [&](auto laterC) {
    if (SumsInInt32(s, c.k, c.general) && ScaledSumsExact(s, c.k, c.general)) {
      ScaledRows<TOut, kK, decltype(laterC)::value, Form::kFloatInRange>(c);
    } else {
      ScaledRows<TOut, kK, decltype(laterC)::value, Form::kFloatFull>(c);
    }
  };
  if constexpr (kK == 3 && kOrder == Order::kMiddle3) {
    if (laterSym) return floatRows(std::integral_constant<Order, Order::kSymmetric3>());
  }
  floatRows(std::integral_constant<Order, kOrder>());
}

RYM_COLUMN_END

#endif  // include guard
