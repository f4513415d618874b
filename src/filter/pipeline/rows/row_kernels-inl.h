// Per-output arithmetic of the row stages, compiled once per target. Every chain is
// computed lane by lane over consecutive outputs, so any vector width gives the same bits;
// which outputs take which chain is decided by index in the stage, never by the hardware.
#if defined(RYM_FILTER_PIPELINE_ROW_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROW_KERNELS_INL_H_
#undef RYM_FILTER_PIPELINE_ROW_KERNELS_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROW_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "common/fp_control.h"
#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "common/pack-inl.h"
#include "filter/pipeline/rows/row_edges.h"
#include "filter/pipeline/rows/row_stage.h"
#include "common/divisor.h"
#include "common/fused_exact.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Window of one output run: element j of output i is p[i + j * st].
template <typename T>
struct RowWin {
  const T* p;
  ptrdiff_t st;

  template <class DF>
  HWY_INLINE hn::VFromD<DF> F(DF df, int j) const {
    const T* q = p + ptrdiff_t(j) * st;
    if constexpr (std::is_same_v<T, float>) {
      return hn::LoadU(df, q);
    } else {
      const hn::Rebind<T, DF> dt;
      const hn::Rebind<int32_t, DF> di;
      return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(dt, q)));
    }
  }
  template <class DF>
  HWY_INLINE hn::VFromD<hn::Rebind<int32_t, DF>> I(DF /*df*/, int j) const {
    const hn::Rebind<T, DF> dt;
    const hn::Rebind<int32_t, DF> di;
    return hn::PromoteTo(di, hn::LoadU(dt, p + ptrdiff_t(j) * st));
  }
};

template <bool kScaled, class DF>
HWY_INLINE hn::VFromD<DF> RowTap(DF df, const RowTaps& t, int j) {
  return kScaled ? hn::Set(df, t.s[ptrdiff_t(j) * t.ss]) : hn::Set(df, t.f[ptrdiff_t(j) * t.fs]);
}

// 16-lane tree: H_i = L_i + L_(i+8); ((H7 + H1) + (H5 + H3)) + ((H6 + H0) + (H4 + H2)).
template <class V>
HWY_INLINE V RowLaneTree(const V* L) {
  V H[8];
  for (int i = 0; i < 8; ++i) H[i] = hn::Add(L[i + 8], L[i]);
  return hn::Add(hn::Add(hn::Add(H[7], H[1]), hn::Add(H[5], H[3])),
                 hn::Add(hn::Add(H[6], H[0]), hn::Add(H[4], H[2])));
}

// The float chains (every shape but the integer ones).
// kK: the kernel size when known at compile time (0: t.K). kv: the taps already broadcast
// (kK of them), or null.
// kPlain: every fused step as a product and a sum (RowPlainShape chains over taps whose
// products are exact, RowTaps::plainSteps). kExact: every fused step is a tap times a window
// element added to a partial sum, with f64 sums shown exact (FusedSumsExact); not for
// kRowK3Split, whose last step scales by r.
template <int32_t kShape, bool kScaled, int kK, bool kPlain = false, bool kExact = false, class DF,
          class W>
HWY_INLINE hn::VFromD<DF> RowEvalFloat(DF df, const W& w, const RowTaps& t,
                                       const hn::VFromD<DF>* kv) {
  using V = hn::VFromD<DF>;
  const int K = kK > 0 ? kK : t.K;
  auto k = [&](int j) { return kv ? kv[j] : RowTap<kScaled>(df, t, j); };
  auto e = [&](int j) { return w.F(df, j); };
  static_assert(!kExact || kShape != kRowK3Split, "the scaling step is not a tap step");
  auto fma = [&](V a, V b, V c) {
    if constexpr (kPlain) {
      return MulAddFusedOrPlain<true>(df, a, b, c);
    } else {
      return MulAddFusedIf<kExact>(df, a, b, c);
    }
  };
  if constexpr (kShape == kRowK3Split) {
    const V r = hn::Set(df, t.r);
    V m = hn::Mul(k(2), e(2));
    m = fma(k(1), e(1), m);
    const V u = hn::Mul(hn::Mul(e(0), r), k(0));
    return fma(m, r, u);
  } else if constexpr (kShape == kRowK5Pair) {
    const V p = fma(k(1), e(1), hn::Mul(k(2), e(2)));
    const V q = fma(k(0), e(0), hn::Mul(k(3), e(3)));
    return fma(k(4), e(4), hn::Add(p, q));
  } else if constexpr (kShape == kRowK5NarrowEdge) {
    V p = hn::Mul(k(2), e(2));
    p = fma(k(1), e(1), p);
    V q = hn::Mul(k(3), e(3));
    q = fma(k(0), e(0), q);
    return fma(k(4), e(4), hn::Add(p, q));
  } else if constexpr (kShape == kRowK5Float) {
    const V a = hn::Add(hn::Add(hn::Mul(e(0), k(0)), hn::Mul(e(3), k(3))), hn::Mul(e(4), k(4)));
    return hn::Add(a, hn::Add(hn::Mul(e(1), k(1)), hn::Mul(e(2), k(2))));
  } else if constexpr (kShape == kRowK5FloatOne) {
    const V a = hn::Add(hn::Mul(e(3), k(3)), hn::Mul(e(2), k(2)));
    return hn::Add(a, hn::Add(hn::Add(hn::Mul(e(0), k(0)), hn::Mul(e(1), k(1))), hn::Mul(e(4), k(4))));
  } else if constexpr (kShape == kRowK5FloatSym) {
    const V a = hn::Mul(hn::Add(e(0), e(4)), k(4));
    return hn::Add(a, hn::Add(hn::Mul(hn::Add(e(1), e(3)), k(3)), hn::Mul(e(2), k(2))));
  } else if constexpr (kShape == kRowFma) {
    V s = hn::Zero(df);
    for (int j = 0; j < K; ++j) s = fma(k(j), e(j), s);
    return s;
  } else if constexpr (kShape == kRowProdSum) {
    V s = hn::Zero(df);
    for (int j = 0; j < K; ++j) s = hn::Add(s, hn::Mul(k(j), e(j)));
    return s;
  } else if constexpr (kShape == kRowMidFirst) {
    V s = hn::Mul(k(1), e(1));
    s = fma(k(0), e(0), s);
    for (int j = 2; j < K; ++j) s = fma(k(j), e(j), s);
    return s;
  } else if constexpr (kShape == kRowUp) {
    V s = hn::Mul(k(0), e(0));
    for (int j = 1; j < K; ++j) s = fma(k(j), e(j), s);
    return s;
  } else if constexpr (kShape == kRowDownFirst) {
    V s = hn::Mul(k(K - 1), e(K - 1));
    for (int j = K - 2; j >= 0; --j) s = fma(k(j), e(j), s);
    return s;
  } else if constexpr (kShape == kRowGrouped3) {
    V s = hn::Mul(k(0), e(0));
    const int G = K >= 4 ? (K - 1) / 3 : 0;
    for (int g = 0; g < G; ++g) {
      const int j = 3 * g + 1;
      V u = hn::Mul(k(j + 2), e(j + 2));
      u = fma(k(j + 1), e(j + 1), u);
      u = fma(k(j), e(j), u);
      s = hn::Add(s, u);
    }
    for (int j = 3 * G + 1; j < K; ++j) s = fma(k(j), e(j), s);
    return s;
  } else if constexpr (kShape == kRowLanes16) {
    if (K < 16) {
      V s = hn::Zero(df);
      for (int j = 0; j < K; ++j) s = fma(k(j), e(j), s);
      return s;
    }
    V L[16];
    for (int l = 0; l < 16; ++l) L[l] = hn::Zero(df);
    const int full = K / 16 * 16;
    for (int j = 0; j < full; ++j) L[j & 15] = fma(k(j), e(j), L[j & 15]);
    V c = hn::Zero(df);
    for (int j = full; j < K; ++j) c = fma(k(j), e(j), c);
    return hn::Add(RowLaneTree(L), c);
  } else if constexpr (kShape == kRowLanes32) {
    V P[16];
    for (int l = 0; l < 16; ++l) P[l] = hn::Zero(df);
    const int blocks = K / 32;
    for (int m = 0; m < blocks; ++m) {
      for (int l = 0; l < 16; ++l) {
        const int j = 32 * m + l;
        P[l] = hn::Add(P[l], fma(k(j), e(j), hn::Mul(k(j + 16), e(j + 16))));
      }
    }
    for (int j = 32 * blocks; j < K; ++j) {
      const int l = (j - 32 * blocks) & 15;
      P[l] = fma(k(j), e(j), P[l]);
    }
    return RowLaneTree(P);
  } else if constexpr (kShape == kRowG5 || kShape == kRowG6) {
    constexpr int kG = kShape == kRowG5 ? 5 : 6;
    V s = hn::Zero(df);
    int j = 0;
    for (; j < K - kG; j += kG) {
      V g = hn::Mul(k(j + kG - 1), e(j + kG - 1));
      for (int i = kG - 2; i >= 0; --i) g = fma(k(j + i), e(j + i), g);
      s = hn::Add(s, g);
    }
    for (; j < K; ++j) s = fma(k(j), e(j), s);
    return s;
  } else {
    static_assert(kShape == kRowG3, "unknown chain");
    V s = hn::Zero(df);
    int j = 0;
    for (; j < K - 3; j += 3) {
      const V g = hn::Add(hn::Add(hn::Mul(k(j), e(j)), hn::Mul(k(j + 1), e(j + 1))),
                          hn::Mul(k(j + 2), e(j + 2)));
      s = hn::Add(s, g);
    }
    for (; j < K; ++j) s = hn::Add(s, hn::Mul(k(j), e(j)));
    return s;
  }
}

// The integer chains, while every partial sum fits 32 bits (RowTaps::intSafe).
template <int32_t kShape, int kK, class DF>
HWY_INLINE hn::VFromD<DF> RowEvalInt(DF df, const RowWin<int16_t>& w, const RowTaps& t,
                                     const hn::VFromD<DF>* kv,
                                     const hn::VFromD<hn::Rebind<int32_t, DF>>* kvi) {
  using VI = hn::VFromD<hn::Rebind<int32_t, DF>>;
  const hn::Rebind<int32_t, DF> di;
  const int K = kK > 0 ? kK : t.K;
  auto ki = [&](int j) -> VI { return kvi ? kvi[j] : hn::Set(di, int32_t(t.k[j])); };
  auto kf = [&](int j) { return kv ? kv[j] : hn::Set(df, t.f[ptrdiff_t(j) * t.fs]); };
  auto prod = [&](int j) -> VI { return hn::Mul(w.I(df, j), ki(j)); };
  if constexpr (kShape == kRowIntSum) {
    VI s = prod(0);
    for (int j = 1; j < K; ++j) s = hn::Add(s, prod(j));
    return hn::ConvertTo(df, s);
  } else if constexpr (kShape == kRowK5IntPlus) {
    const VI s = hn::Add(hn::Add(prod(0), prod(1)), hn::Add(prod(2), prod(3)));
    return hn::Add(hn::ConvertTo(df, s), hn::Mul(kf(4), w.F(df, 4)));
  } else {
    static_assert(kShape == kRowQuads, "unknown chain");
    auto acc = hn::Zero(df);
    const int G = (K - 1) / 4;
    for (int q = 0; q < G; ++q) {
      const int j = 4 * q;
      const VI s = hn::Add(hn::Add(prod(j), prod(j + 1)), hn::Add(prod(j + 2), prod(j + 3)));
      acc = hn::Add(acc, hn::ConvertTo(df, s));
    }
    for (int j = 4 * G; j < K; ++j) acc = hn::Add(acc, hn::Mul(kf(j), w.F(df, j)));
    return acc;
  }
}

// The integer chains in 64 bits, one output at a time, for taps near full scale.
template <int32_t kShape>
HWY_INLINE float RowEvalInt64(const int16_t* p, ptrdiff_t st, const RowTaps& t) {
  auto px = [&](int j) {
    int16_t v;
    std::memcpy(&v, p + ptrdiff_t(j) * st, sizeof(v));
    return v;
  };
  auto prod = [&](int j) { return int64_t(t.k[j]) * int64_t(px(j)); };
  if constexpr (kShape == kRowIntSum) {
    int64_t s = 0;
    for (int j = 0; j < t.K; ++j) s += prod(j);
    return float(s);
  } else if constexpr (kShape == kRowK5IntPlus) {
    const int64_t s = prod(0) + prod(1) + prod(2) + prod(3);
    return float(s) + float(t.k[4]) * float(px(4));
  } else {
    float acc = 0.0f;
    const int G = (t.K - 1) / 4;
    for (int q = 0; q < G; ++q) {
      const int j = 4 * q;
      acc = acc + float(prod(j) + prod(j + 1) + prod(j + 2) + prod(j + 3));
    }
    for (int j = 4 * G; j < t.K; ++j) acc = acc + float(t.k[j]) * float(px(j));
    return acc;
  }
}

template <class DF, typename T>
HWY_INLINE void RowStoreOut(DF df, hn::VFromD<DF> v, T* out) {
  if constexpr (std::is_same_v<T, float>) {
    hn::StoreU(v, df, out);
  } else {
    constexpr float kLo = std::is_same_v<T, int16_t> ? -32768.0f : 0.0f;
    constexpr float kHi = std::is_same_v<T, int16_t> ? 32767.0f : 65535.0f;
    v = OrderedMinV(OrderedMaxV(v, hn::Set(df, kLo)), hn::Set(df, kHi));
    // Round to nearest, ties to even: adding 1.5 * 2^23 leaves the rounded integer in the low
    // mantissa bits (exact for |v| < 2^22 under the default rounding mode).
    const hn::Rebind<int32_t, DF> di;
    const hn::Rebind<T, DF> dt;
    const auto bits = hn::BitCast(di, hn::Add(v, hn::Set(df, 12582912.0f)));
    const auto vi = hn::Sub(bits, hn::Set(di, int32_t(0x4B400000)));
    hn::StoreU(hn::DemoteTo(dt, vi), dt, out);
  }
}

template <typename T>
HWY_INLINE void RowStoreOne(float v, T* out) {
  const hn::CappedTag<float, 1> d1;
  RowStoreOut(d1, hn::Set(d1, v), out);
}

// Whole blocks of B outputs from output i on, then the last outputs by the last block again
// (ending at the run's end), or for a run shorter than a block through a zero-padded copy of
// its windows (each ext elements past its output); step(p, o) forms the block whose windows
// start at p into o. kWin, kOut: the copies' capacities (ext + B, B).
template <size_t kWin, size_t kOut, typename TS, typename T, class Step>
HWY_INLINE void RowBlocksToEnd(const TS* src, T* out, size_t i, size_t n, size_t B, size_t ext,
                               const Step& step) {
  for (; i + B <= n; i += B) step(src + i, out + i);
  if (i == n) return;
  if (n >= B) return step(src + n - B, out + n - B);
  HWY_ALIGN TS win[kWin];
  HWY_ALIGN T res[kOut];
  std::memcpy(win, src, (n + ext) * sizeof(TS));
  std::memset(win + n + ext, 0, (B - n) * sizeof(TS));
  step(static_cast<const TS*>(win), static_cast<T*>(res));
  std::memcpy(out, res, n * sizeof(T));
}

// n consecutive outputs of one chain: the plain form, one instantiation per chain with the
// kernel size, the tap set and the final scaling read at run time (the hot interior runs
// take the fast paths below).
constexpr int kRowHeldTaps = 8;

template <int32_t kShape, typename T>
HWY_NOINLINE void RowApply(const T* src, ptrdiff_t st, T* out, size_t n, const RowTaps& t0,
                           bool scaled, bool timesR) {
  constexpr bool kIntShape = kShape == kRowIntSum || kShape == kRowK5IntPlus || kShape == kRowQuads;
  if constexpr (kIntShape && !std::is_same_v<T, int16_t>) {
    return;  // integer chains serve 16s rows only
  } else {
    RowTaps t = t0;
    if (scaled && !kIntShape) {
      t.f = t0.s;
      t.fs = t0.ss;
    }
    if constexpr (kIntShape) {
      if (!t.intSafe) {
        for (size_t i = 0; i < n; ++i) {
          float v = RowEvalInt64<kShape>(src + i, st, t);
          if (timesR) v = v * t.r;
          RowStoreOne(v, out + i);
        }
        return;
      }
    }
    const hn::ScalableTag<float> df;
    using V = hn::VFromD<decltype(df)>;
    using VI = hn::VFromD<hn::Rebind<int32_t, decltype(df)>>;
    // Up to kRowHeldTaps taps broadcast once for the run.
    V kv[kRowHeldTaps];
    VI kvi[kRowHeldTaps];
    // (Not for the lane-tree chains, which serve long kernels.)
    constexpr bool kMayHold = kShape != kRowLanes16 && kShape != kRowLanes32;
    const size_t N = hn::Lanes(df);
    // (Only where whole vectors run: the one-lane steps read their taps in place.)
    const bool held = kMayHold && t.K <= kRowHeldTaps && n >= N;
    if (held) {
      const hn::Rebind<int32_t, decltype(df)> di;
      for (int j = 0; j < t.K; ++j) {
        kv[j] = RowTap<false>(df, t, j);
        kvi[j] = hn::Set(di, t.k ? int32_t(t.k[j]) : 0);
      }
    }
    // The outputs whose windows start at p, stored at o.
    auto eval = [&](auto d, const T* p, T* o, const auto* fv, const auto* iv)
        HWY_ATTR __attribute__((always_inline)) {
      const RowWin<T> w{p, st};
      hn::VFromD<decltype(d)> v;
      if constexpr (kIntShape) {
        v = RowEvalInt<kShape, 0>(d, w, t, fv, iv);
      } else {
        v = RowEvalFloat<kShape, false, 0>(d, w, t, fv);
      }
      if (timesR) v = hn::Mul(v, hn::Set(d, t.r));
      RowStoreOut(d, v, o);
    };
    const V* fv = kMayHold && held ? kv : nullptr;
    const VI* iv = kMayHold && held ? kvi : nullptr;
    size_t i = 0;
    for (; i + N <= n; i += N) eval(df, src + i, out + i, fv, iv);
    // The outputs short of a vector: by the last vector again where the run has one (lanes
    // are independent: the same bits as one at a time), else one at a time.
    if (i < n && n >= N) {
      eval(df, src + n - N, out + n - N, fv, iv);
      return;
    }
    const hn::CappedTag<float, 1> d1;
    using V1 = hn::VFromD<decltype(d1)>;
    using VI1 = hn::VFromD<hn::Rebind<int32_t, decltype(d1)>>;
    for (; i < n; ++i) {
      eval(d1, src + i, out + i, static_cast<const V1*>(nullptr),
           static_cast<const VI1*>(nullptr));
    }
  }
}

// ---- Fast paths (x86 targets). They give the bits of the chains above; whatever they leave
// of a run (the last outputs short of a vector or block) goes through the chains above. ----
#if HWY_TARGET != HWY_SCALAR
// cvtps2dq of the lower of hi and v: above hi gives hi; values below -2^31 and NaN give
// INT32_MIN, which the saturating narrowing then maps to the lower bound, exactly as clamping
// to both bounds first would. The rounding is the processor's, as in RowStoreOut.
// kCap = false leaves out the upper bound, for values known to lie below 2^31.
template <bool kCap = true, class V>
HWY_INLINE auto RowRoundUnderCap(V v, float hi) {
  const hn::DFromV<V> df;
  // Highway's Min is minps(hi, v) on these x86 targets: hi < v ? hi : v, NaN kept.
  if constexpr (kCap) v = hn::Min(hn::Set(df, hi), v);
  return CvtCurrentModeToI32(df, v);
}

// The same in lane order: all of a, then all of b.
template <typename T, class VI>
HWY_INLINE auto RowPackInOrder(VI a, VI b) {
  auto p = PackI32BlocksTo16<T>(a, b);
  using Raw = decltype(p.raw);
  if constexpr (std::is_same_v<Raw, __m128i>) {
    return p;
#if HWY_TARGET <= HWY_AVX2
  } else if constexpr (std::is_same_v<Raw, __m256i>) {
    return decltype(p){_mm256_permute4x64_epi64(p.raw, 0xD8)};
#endif
#if HWY_TARGET <= HWY_AVX3
  } else {
    return decltype(p){_mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), p.raw)};
#endif
  }
}

template <typename T>
constexpr float kRowOutHi = std::is_same_v<T, int16_t> ? 32767.0f : 65535.0f;

// One vector of outputs (float stored as is, 16-bit rounded and saturated).
template <class DF, typename T>
HWY_INLINE void RowFastStore(DF df, hn::VFromD<DF> v, T* out) {
  if constexpr (std::is_same_v<T, float>) {
    hn::StoreU(v, df, out);
  } else {
    const hn::Rebind<T, DF> dt;
    hn::StoreU(hn::DemoteTo(dt, RowRoundUnderCap(v, kRowOutHi<T>)), dt, out);
  }
}

// Two vectors of outputs stored at out.
template <class DF, typename T>
HWY_INLINE void RowFastStore2(DF df, hn::VFromD<DF> v0, hn::VFromD<DF> v1, T* out) {
  if constexpr (std::is_same_v<T, float>) {
    hn::StoreU(v0, df, out);
    hn::StoreU(v1, df, out + hn::Lanes(df));
  } else {
    const hn::Repartition<T, hn::Rebind<int32_t, DF>> dt;
    hn::StoreU(RowPackInOrder<T>(RowRoundUnderCap(v0, kRowOutHi<T>),
                                 RowRoundUnderCap(v1, kRowOutHi<T>)),
               dt, out);
  }
}

// Forms of the exact integer sums: one sum of all products; the sum of the first four and
// the fifth product (kRowK5IntPlus); quads then single products, each rounded once and added
// in order (kRowQuads).
enum RowIntForm : int { kRowFormSum, kRowFormK5Plus, kRowFormQuads };
constexpr int kRowMaxIntK = 64;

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

// Chains made only of tap-element products, their sums and fused multiply-adds (no scaling
// inside): with integer taps and every partial sum an integer of magnitude at most 2^24, each
// gives the float of the exact integer sum of the products.
inline bool RowExactWhenSmall(int32_t shape) {
  switch (shape) {
    case kRowFma: case kRowProdSum: case kRowMidFirst: case kRowUp: case kRowDownFirst:
    case kRowGrouped3: case kRowLanes16: case kRowLanes32: case kRowG5: case kRowG6:
    case kRowG3: case kRowK5Pair: case kRowK5NarrowEdge: case kRowK5Float: case kRowK5FloatOne:
      return true;
    default:
      return false;
  }
}

// The one-sum form finished without float-to-int conversion, packing or saturation (kMagic
// above): where the scaling is a power of two, every output of every possible row lies inside
// the output range, and rounding is to nearest (the mode the conversion would round in).
struct RowMagic {
  bool use = false;
  float r = 1.0f, add = 0.0f;
  // The 16-bit sums of RowNarrowSum (16u rows only: for 16s the pairwise form measured as
  // fast, its finish being one fused step, while 16u elements need their top bit flipped
  // there first): |r| = 2^-narrowShift, sources within narrowBound; narrowShift -1 where
  // they do not apply.
  int narrowShift = -1;
  uint16_t narrowBound = 0;
};

template <typename T>
inline RowMagic RowMagicFor(const int16_t* k, int K, bool timesR, float r) {
  RowMagic m;
  if (!std::is_same_v<T, int16_t> && !std::is_same_v<T, uint16_t>) return m;
  if (K != 3 && K != 5) return m;
  if (!RoundsToNearest()) return m;
  const double rs = timesR ? double(r) : 1.0;
  int ex = 0;
  const double frac = std::frexp(rs < 0 ? -rs : rs, &ex);
  if (frac != 0.5 || ex > 1) return m;  // |r| a power of two, at most 1
  constexpr bool kUnsigned = std::is_same_v<T, uint16_t>;
  const int64_t lo = kUnsigned ? 0 : -32768, hi = kUnsigned ? 65535 : 32767;
  int64_t smin = 0, smax = 0, tapSum = 0;
  for (int j = 0; j < K; ++j) {
    const int64_t a = int64_t(k[j]) * lo, b = int64_t(k[j]) * hi;
    smin += a < b ? a : b;
    smax += a < b ? b : a;
    tapSum += k[j];
  }
  const double q0 = double(smin) * rs, q1 = double(smax) * rs;
  if ((q0 < q1 ? q0 : q1) < double(lo) || (q0 < q1 ? q1 : q0) > double(hi)) return m;
  // 16u sums are taken over e - 32768: the 32768 x tap sum they leave out comes back in the
  // added constant, which must then be an integer.
  const double bias = kUnsigned ? double(tapSum) * 32768.0 * rs : 0.0;
  if (bias != std::floor(bias)) return m;
  m.use = true;
  m.r = float(rs);
  m.add = float(12582912.0 + bias);  // 1.5 x 2^23: integers in the low mantissa bits
  if constexpr (kUnsigned) {
    const int shift = 1 - ex;  // |r| = 2^-shift
    m.narrowBound = NarrowSourceBound(AbsTapSum(k, K));
    if (m.narrowBound > 0 && shift >= 0 && shift <= 14) m.narrowShift = shift;
  }
  return m;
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

// The exact integer form a chain takes on these taps (decided from the taps alone), or -1.
// k receives the integer taps.
template <typename T>
HWY_INLINE int RowIntForm(const RowChain& c, const RowTaps& t, int16_t* k) {
  if (t.K > kRowMaxIntK || t.K < 2) return -1;
  if constexpr (std::is_same_v<T, int16_t>) {
    const bool intShape = c.shape == kRowIntSum || c.shape == kRowK5IntPlus || c.shape == kRowQuads;
    if (!t.k) return -1;
    // With the absolute taps summing to at most 512 every partial sum of every chain is an
    // integer of at most 2^24, exact in single precision: each chain is the one exact sum.
    // That holds for the float chains too when their taps are the integer taps.
    int32_t a = 0;
    for (int j = 0; j < t.K; ++j) {
      a += t.k[j] < 0 ? -int32_t(t.k[j]) : int32_t(t.k[j]);
      k[j] = t.k[j];
    }
    if (!intShape) {
      if (a > 512 || c.scaled || !RowExactWhenSmall(c.shape) || !t.f) return -1;
      for (int j = 0; j < t.K; ++j)
        if (t.f[ptrdiff_t(j) * t.fs] != float(t.k[j])) return -1;
      return kRowFormSum;
    }
    if (!t.intSafe) return -1;
    if (c.shape == kRowIntSum || a <= 512) return kRowFormSum;
    if (c.shape == kRowK5IntPlus) return t.K == 5 ? kRowFormK5Plus : -1;
    return kRowFormQuads;
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    // Integer float taps whose absolute values sum to at most 256: every partial sum over 16u
    // elements is an integer of at most 256 * 65535 < 2^24.
    if (c.scaled || !RowExactWhenSmall(c.shape) || !t.f) return -1;
    float a = 0.0f;
    for (int j = 0; j < t.K; ++j) {
      const float f = t.f[ptrdiff_t(j) * t.fs];
      if (!(f >= -256.0f && f <= 256.0f) || f != float(int32_t(f))) return -1;
      a += f < 0.0f ? -f : f;
      k[j] = int16_t(f);
    }
    return a <= 256.0f ? kRowFormSum : -1;
  } else {
    return -1;
  }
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

#if HWY_TARGET != HWY_SCALAR
// Float runs: outputs per chunk of the float copy of 16-bit windows, the longest window
// extent (elements) and kernel size they take.
constexpr size_t kRowChunk = 512;
constexpr ptrdiff_t kRowSpan = 192;
constexpr int kRowMaxFloatK = 64;

// One-channel windows of kK <= 5 float elements built in registers from consecutive vectors
// (128- and 256-bit targets): e_j holds the values a load at j would, with one load per
// vector of outputs instead of kK, most of them not splitting a cache line.
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4
#define RYM_ROW_SHIFTED_WINDOWS 1
template <class DF>
struct RowShiftWin {
  hn::VFromD<DF> e[5];
  template <class D>
  HWY_INLINE hn::VFromD<DF> F(D, int j) const {
    return e[j];
  }
};

// lo, hi: elements 0 .. N-1 and N .. 2N-1 from a window's start.
template <int kK, class DF, class V>
HWY_INLINE RowShiftWin<DF> RowShifted(DF df, V lo, V hi) {
  RowShiftWin<DF> w;
  w.e[0] = lo;
  // Within 128-bit blocks: (next, lo) shifted by j lanes; next is the vector four lanes on.
  V next = hi;
  if constexpr (hn::MaxLanes(df) == 8) next = hn::ConcatLowerUpper(df, hi, lo);
  if constexpr (kK > 1) w.e[1] = hn::CombineShiftRightBytes<4>(df, next, lo);
  if constexpr (kK > 2) w.e[2] = hn::CombineShiftRightBytes<8>(df, next, lo);
  if constexpr (kK > 3) w.e[3] = hn::CombineShiftRightBytes<12>(df, next, lo);
  if constexpr (kK > 4) w.e[4] = next;
  return w;
}

// Steps of four vectors of outputs from five consecutive vectors of elements (load(p): the
// float vector of the elements at p) while i + 5 N <= end; evalW(lo, hi) forms the outputs
// whose windows start at lo. kPrefetch: rows of floats read from memory, which stream beyond
// L2 at full size (the 16-bit rows are bound by instruction issue instead). Returns the
// first output not done.
template <bool kPrefetch, class DF, typename TS, typename T, class Load, class Eval>
HWY_INLINE size_t RowShiftedSteps(DF df, const TS* src, T* out, size_t end, const Load& load,
                                  const Eval& evalW) {
  const size_t N = hn::Lanes(df);
  size_t i = 0;
  for (; i + 5 * N <= end; i += 4 * N) {
    const TS* p = src + i;
    if constexpr (kPrefetch) {
      PrefetchAhead(p);
      PrefetchAhead(p, 64);
    }
    const auto a0 = load(p), a1 = load(p + N), a2 = load(p + 2 * N), a3 = load(p + 3 * N),
               a4 = load(p + 4 * N);
    const auto v0 = evalW(a0, a1), v1 = evalW(a1, a2), v2 = evalW(a2, a3), v3 = evalW(a3, a4);
    RowFastStore2(df, v0, v1, out + i);
    RowFastStore2(df, v2, v3, out + i + 2 * N);
  }
  return i;
}
#else
#define RYM_ROW_SHIFTED_WINDOWS 0
#endif

// The chains whose every fused step multiplies a tap by an element.
constexpr bool RowPlainShape(int32_t shape) {
  return shape == kRowFma || shape == kRowMidFirst || shape == kRowUp || shape == kRowDownFirst;
}

// Float chains over windows of float elements, four vectors per step; kv holds the K taps
// broadcast. kPlain: the chains with plain steps (RowEvalFloat), a vector whose outputs are not
// all finite (an overflowed product, or such an element) formed again with fused steps.
// kExact: the f64 sums are exact (RowEvalFloat). Returns n.
template <int32_t kShape, int kK, bool kPlain, typename T, bool kExact = false>
HWY_INLINE size_t RowFloatRunAs(const float* src, ptrdiff_t st, T* out, size_t n,
                                const RowTaps& t, const hn::VFromD<hn::ScalableTag<float>>* kvIn,
                                bool timesR) {
  const hn::ScalableTag<float> df;
  using V = hn::VFromD<decltype(df)>;
  const size_t N = hn::Lanes(df);
  constexpr int kHold = kK > 0 ? kK : 1;
  V kreg[kHold];
  const V* kv = kvIn;
  if constexpr (kK > 0) {
    for (int j = 0; j < kK; ++j) kreg[j] = kvIn[j];
    kv = kreg;
  }
  const V r = hn::Set(df, t.r);
  // The chain over window w: x - x is NaN only for an infinite or NaN x.
  auto chain = [&](const auto& w) HWY_ATTR __attribute__((always_inline)) {
    V v = RowEvalFloat<kShape, false, kK, kPlain, kExact>(df, w, t, kv);
    if constexpr (kPlain) {
      const V z = hn::Sub(v, v);
      if (HWY_UNLIKELY(!hn::AllTrue(df, hn::Eq(z, z)))) {
        v = RowEvalFloat<kShape, false, kK, false, kExact>(df, w, t, kv);
      }
    }
    if (timesR) v = hn::Mul(v, r);
    return v;
  };
  auto eval = [&](size_t i) HWY_ATTR __attribute__((always_inline)) {
    return chain(RowWin<float>{src + i, st});
  };
  size_t i = 0;
#if RYM_ROW_SHIFTED_WINDOWS
  // (16-bit rows take these windows in RowFloatDirect; their float copy serves what is left.)
  if constexpr (kK > 1 && kK <= 5 && std::is_same_v<T, float>) {
    if (st == 1 && hn::MaxLanes(df) <= 8) {
      // The windows of the run end at src[n + kK - 2]: the fifth load stays inside.
      auto evalW = [&](V lo, V hi) HWY_ATTR __attribute__((always_inline)) {
        return chain(RowShifted<kK>(df, lo, hi));
      };
      auto load = [&](const float* p) HWY_ATTR __attribute__((always_inline)) {
        return hn::LoadU(df, p);
      };
      // The outputs before the first 64-byte aligned one in unaligned vectors, the last
      // ending there, then steps that store whole lines: every output of the run takes one
      // chain, so an output formed twice keeps its bits. Stores split across cache lines
      // made the 32f three-tap rows about 1.2x slower.
      const size_t head = ((0 - reinterpret_cast<uintptr_t>(out)) & 63) / sizeof(float);
      // (Targets without fused steps are bound by their emulation, not by the stores.)
      if (HWY_NATIVE_FMA && head != 0 && n >= head + 5 * N) {
        size_t e = 0;
        for (; e + N <= head; e += N) RowFastStore(df, eval(e), out + e);
        if (e < head) {
          const size_t last = e == 0 ? 0 : head - N;
          RowFastStore(df, eval(last), out + last);
        }
        i = head + RowShiftedSteps<true>(df, src + head, out + head, n - head + size_t(kK) - 1,
                                         load, evalW);
      } else {
        i = RowShiftedSteps<true>(df, src, out, n + size_t(kK) - 1, load, evalW);
      }
    }
  }
#endif
  for (; i + 4 * N <= n; i += 4 * N) {
    const V v0 = eval(i), v1 = eval(i + N), v2 = eval(i + 2 * N), v3 = eval(i + 3 * N);
    RowFastStore2(df, v0, v1, out + i);
    RowFastStore2(df, v2, v3, out + i + 2 * N);
  }
  constexpr size_t kMaxN = HWY_MAX_BYTES / sizeof(float);
  const size_t ext = (size_t(kK > 0 ? kK : t.K) - 1) * size_t(st);
  auto step = [&](const float* b, T* o) HWY_ATTR __attribute__((always_inline)) {
    RowFastStore(df, chain(RowWin<float>{b, st}), o);
  };
  RowBlocksToEnd<kMaxN + kRowSpan, kMaxN>(src, out, i, n, N, ext, step);
  return n;
}

template <int32_t kShape, int kK, typename T, bool kExact = false>
HWY_NOINLINE size_t RowFloatRun(const float* src, ptrdiff_t st, T* out, size_t n,
                                const RowTaps& t, const hn::VFromD<hn::ScalableTag<float>>* kvIn,
                                bool timesR) {
#if !HWY_NATIVE_FMA
  // Emulated fused steps cost several times the two plain operations they reduce to here.
  if constexpr (RowPlainShape(kShape)) {
    if (t.plainSteps) {
      return RowFloatRunAs<kShape, kK, true, T, kExact>(src, st, out, n, t, kvIn, timesR);
    }
  }
#endif
  return RowFloatRunAs<kShape, kK, false, T, kExact>(src, st, out, n, t, kvIn, timesR);
}

// 16-bit elements to float, n of them.
template <typename T>
HWY_INLINE void RowWidenToFloat(const T* src, float* dst, size_t n) {
  const hn::ScalableTag<float> df;
  const hn::Rebind<T, decltype(df)> dt;
  const hn::Rebind<int32_t, decltype(df)> di;
  const size_t N = hn::Lanes(df);
  size_t i = 0;
  for (; i + 2 * N <= n; i += 2 * N) {
    hn::Store(hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(dt, src + i))), df, dst + i);
    hn::Store(hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(dt, src + i + N))), df, dst + i + N);
  }
  for (; i < n; ++i) {
    T v;
    std::memcpy(&v, src + i, sizeof(v));
    dst[i] = float(v);
  }
}

// The float runs of the interior chains, by shape and kernel size; null where there is none
// (those chains stay on the plain path).
template <bool kExact = false, typename T>
HWY_INLINE size_t RowFloatSelect(int32_t shape, int K, const float* src, ptrdiff_t st, T* out,
                                 size_t n, const RowTaps& t,
                                 const hn::VFromD<hn::ScalableTag<float>>* kv, bool timesR) {
  switch (shape) {
    case kRowMidFirst:
      if (K == 3) return RowFloatRun<kRowMidFirst, 3, T, kExact>(src, st, out, n, t, kv, timesR);
      if (K == 5) return RowFloatRun<kRowMidFirst, 5, T, kExact>(src, st, out, n, t, kv, timesR);
      return 0;
    case kRowUp:
      if (K == 3) return RowFloatRun<kRowUp, 3, T, kExact>(src, st, out, n, t, kv, timesR);
      if (K == 5) return RowFloatRun<kRowUp, 5, T, kExact>(src, st, out, n, t, kv, timesR);
      return 0;
    case kRowDownFirst:
      if (K == 5) return RowFloatRun<kRowDownFirst, 5, T, kExact>(src, st, out, n, t, kv, timesR);
      return 0;
    case kRowGrouped3:
      return RowFloatRun<kRowGrouped3, 0, T, kExact>(src, st, out, n, t, kv, timesR);
    case kRowG5:
      if (K == 7) return RowFloatRun<kRowG5, 7, T, kExact>(src, st, out, n, t, kv, timesR);
      return RowFloatRun<kRowG5, 0, T, kExact>(src, st, out, n, t, kv, timesR);
    case kRowG6:
      if (K == 7) return RowFloatRun<kRowG6, 7, T, kExact>(src, st, out, n, t, kv, timesR);
      return RowFloatRun<kRowG6, 0, T, kExact>(src, st, out, n, t, kv, timesR);
    default:
      return 0;
  }
}

inline bool RowHasFloatRun(int32_t shape, int K) {
  switch (shape) {
    case kRowMidFirst: case kRowUp: return K == 3 || K == 5;
    case kRowDownFirst: return K == 5;
    case kRowGrouped3: case kRowG5: case kRowG6: return true;
    default: return false;
  }
}

#if RYM_ROW_SHIFTED_WINDOWS
// The float runs of one-channel 16-bit rows with kK <= 5 taps, each vector of elements
// converted once in registers and the windows built from them (the values of the float copy
// below), four vectors a step. Returns the outputs written, the rest is left to the float copy.
template <int32_t kShape, int kK, typename T, bool kExact = false>
HWY_NOINLINE size_t RowFloatDirect(const T* src, T* out, size_t n, const RowTaps& t,
                                   const hn::VFromD<hn::ScalableTag<float>>* kvIn, bool timesR) {
  const hn::ScalableTag<float> df;
  const hn::Rebind<T, decltype(df)> dt;
  const hn::Rebind<int32_t, decltype(df)> di;
  using V = hn::VFromD<decltype(df)>;
  V kv[kK];
  for (int j = 0; j < kK; ++j) kv[j] = kvIn[j];
  const V r = hn::Set(df, t.r);
  auto ld = [&](const T* p) HWY_ATTR __attribute__((always_inline)) {
    return hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(dt, p)));
  };
  auto evalW = [&](V lo, V hi) HWY_ATTR __attribute__((always_inline)) {
    V v = RowEvalFloat<kShape, false, kK, false, kExact>(df, RowShifted<kK>(df, lo, hi), t, kv);
    if (timesR) v = hn::Mul(v, r);
    return v;
  };
  // At least a vector is left to the float copy, which ends the run by its last vector.
  return RowShiftedSteps<false>(df, src, out, n, ld, evalW);
}

template <bool kExact = false, typename T>
HWY_INLINE size_t RowFloatDirectSelect(int32_t shape, int K, const T* src, T* out, size_t n,
                                       const RowTaps& t,
                                       const hn::VFromD<hn::ScalableTag<float>>* kv, bool timesR) {
  if (hn::MaxLanes(hn::ScalableTag<float>()) > 8) return 0;
  switch (shape) {
    case kRowMidFirst:
      if (K == 3) return RowFloatDirect<kRowMidFirst, 3, T, kExact>(src, out, n, t, kv, timesR);
      if (K == 5) return RowFloatDirect<kRowMidFirst, 5, T, kExact>(src, out, n, t, kv, timesR);
      return 0;
    case kRowDownFirst:
      if (K == 5) return RowFloatDirect<kRowDownFirst, 5, T, kExact>(src, out, n, t, kv, timesR);
      return 0;
    default:
      return 0;
  }
}
#endif

// Float chains of the interior: 16-bit windows go through a float copy made once per element
// (chunks of kRowChunk outputs), float windows are read in place.

template <typename T>
HWY_NOINLINE size_t RowFastFloat(const RowChain& c, const T* src, ptrdiff_t st, T* out,
                                 size_t n, const RowTaps& t) {
  const int K = t.K;
  const ptrdiff_t ext = ptrdiff_t(K - 1) * st;
  if (K < 2 || K > kRowMaxFloatK || !RowHasFloatRun(c.shape, K)) return 0;
  const hn::ScalableTag<float> df;
  using V = hn::VFromD<decltype(df)>;
  if (ext > kRowSpan) return 0;
  const size_t total = n;
  V kv[kRowMaxFloatK];
  for (int j = 0; j < K; ++j)
    kv[j] = hn::Set(df, c.scaled ? t.s[ptrdiff_t(j) * t.ss] : t.f[ptrdiff_t(j) * t.fs]);
  if constexpr (std::is_same_v<T, float>) {
    return RowFloatSelect(c.shape, K, src, st, out, total, t, kv, c.timesR);
  } else {
    auto run = [&](auto exactC) {
      constexpr bool kExact = decltype(exactC)::value;
      HWY_ALIGN float buf[kRowChunk + kRowSpan];
      size_t done = 0;
#if RYM_ROW_SHIFTED_WINDOWS
      // One-channel windows of up to five taps straight from the 16-bit row.
      if (st == 1)
        done = RowFloatDirectSelect<kExact>(c.shape, K, src, out, total, t, kv, c.timesR);
#endif
      while (done < total) {
        const size_t m = total - done < kRowChunk ? total - done : kRowChunk;
        RowWidenToFloat(src + done, buf, m + size_t(ext));
        const size_t got =
            RowFloatSelect<kExact>(c.shape, K, buf, st, out + done, m, t, kv, c.timesR);
        done += got;
        if (got < m) break;
      }
      return done;
    };
#if !HWY_NATIVE_FMA
    // 16-bit integers against these taps: where the f64 sums are exact, the fused steps
    // skip their check.
    const bool exact = FusedSumsExactBy(
        [&](int64_t j) { return c.scaled ? t.s[j * t.ss] : t.f[j * t.fs]; }, K,
        std::is_same_v<T, int16_t> ? 32768.0 : 65535.0);
    if (exact) return run(std::true_type());
#endif
    return run(std::false_type());
  }
}

#endif  // HWY_TARGET != HWY_SCALAR

// A chain with what its runs need decided once per call from the taps: the exact integer
// form it takes on them (or -1) and that form's integer taps.
constexpr size_t kRowShortRun = 8;

struct RowPrep {
  RowChain c;
  int form = -1;
  int16_t k[64];
#if HWY_TARGET != HWY_SCALAR
  RowMagic magic;
#endif
};

template <typename T>
HWY_INLINE void RowPrepare(const RowChain& c, const RowTaps& t, RowPrep& p) {
  p.c = c;
  p.form = -1;
#if HWY_TARGET != HWY_SCALAR
  p.form = RowIntForm<T>(c, t, p.k);
  if (p.form == kRowFormSum) p.magic = RowMagicFor<T>(p.k, t.K, c.timesR, t.r);
#else
  (void)t;
#endif
}

// Whether two prepared chains give the same bits on the same windows: the same chain, or on
// one-channel runs the one exact integer sum with the same final scaling.
inline bool RowSameBits(const RowPrep& x, const RowPrep& y, int C) {
  if (x.c.shape == y.c.shape && x.c.scaled == y.c.scaled && x.c.timesR == y.c.timesR) return true;
#if HWY_TARGET != HWY_SCALAR
  return C == 1 && x.form == kRowFormSum && y.form == kRowFormSum && x.c.timesR == y.c.timesR;
#else
  (void)C;
  return false;
#endif
}

#if HWY_TARGET != HWY_SCALAR
// The fast paths' share of a run of at least kRowShortRun outputs: the count of leading
// outputs they made (0 where none applies).
template <typename T>
HWY_INLINE size_t RowApplyFast(const RowPrep& p, const T* src, ptrdiff_t st, T* out, size_t n,
                                 const RowTaps& t) {
  size_t done = 0;
  if constexpr (!std::is_same_v<T, float>) {
    if (st == 1 && p.form >= 0) done = RowFastInt<T>(p.form, p.k, src, out, n, t, p.c.timesR, p.magic);
  }
  if (done == 0) done = RowFastFloat(p.c, src, st, out, n, t);
  return done;
}
#endif

template <typename T>
void RowApplyPrepared(const RowPrep& p, const T* src, ptrdiff_t st, T* out, size_t n,
                      const RowTaps& t) {
  if (n == 0) return;
  const RowChain& c = p.c;
#if HWY_TARGET != HWY_SCALAR
  // Runs of a few outputs (the edges of a row) go one output at a time: cheaper than a
  // zero-padded vector block.
  if (n >= kRowShortRun) {
    const size_t done = RowApplyFast<T>(p, src, st, out, n, t);
    src += done;
    out += done;
    n -= done;
    if (n == 0) return;
  }
#endif
  switch (c.shape) {
#define RYM_ROW_SHAPE_CASE(S, T_)                        \
  case S:                                                \
    RowApply<S, T_>(src, st, out, n, t, c.scaled, c.timesR); \
    break;
    RYM_ROW_SHAPES(RYM_ROW_SHAPE_CASE, T)
#undef RYM_ROW_SHAPE_CASE
    default:
      break;
  }
}

template <typename T>
void RowApplyChain(const RowChain& c, const T* src, ptrdiff_t st, T* out, size_t n,
                   const RowTaps& t) {
  if (n == 0) return;
  RowPrep p;
  RowPrepare<T>(c, t, p);
  RowApplyPrepared<T>(p, src, st, out, n, t);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard

// The kernels of one element type are compiled in units of their own (the chains in
// row_chains_*_<type>.cc, the fast paths in row_fast_int_<type>.cc and row_fast_float_<type>.cc)
// and the engine's unit only declares them: one unit holding all of them took minutes to
// build with the sanitizers. Used inside rym::HWY_NAMESPACE.
#ifndef RYM_ROW_KERNEL_UNITS_DEFINED
#define RYM_ROW_KERNEL_UNITS_DEFINED
#define RYM_ROW_CHAIN_SIG(S, T) \
  void RowApply<S, T>(const T*, ptrdiff_t, T*, size_t, const RowTaps&, bool, bool)
#define RYM_ROW_CHAIN_EXTERN(S, T) extern template RYM_ROW_CHAIN_SIG(S, T);
#define RYM_ROW_CHAIN_INSTANCE(S, T) template RYM_ROW_CHAIN_SIG(S, T);
#define RYM_ROW_FAST_INT_SIG(T)                                                  \
  size_t RowFastInt<T>(int, const int16_t*, const T*, T*, size_t, const RowTaps&, bool, \
                       const RowMagic&)
#define RYM_ROW_FAST_FLOAT_SIG(T) \
  size_t RowFastFloat<T>(const RowChain&, const T*, ptrdiff_t, T*, size_t, const RowTaps&)
#endif
