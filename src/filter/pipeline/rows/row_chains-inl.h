// The row chains, compiled once per target: each chain's per-output arithmetic, computed
// lane by lane over consecutive outputs, so any vector width gives the same bits; which
// outputs take which chain is decided by index in the stage, never by the hardware. RowApply
// runs one chain over a run of outputs (the plain path); the fast paths live in
// row_int_sums-inl.h and row_float_runs-inl.h and give the same bits.
#if defined(RYM_FILTER_PIPELINE_ROWS_ROW_CHAINS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS_ROW_CHAINS_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS_ROW_CHAINS_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS_ROW_CHAINS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "filter/pipeline/rows/row_stage.h"
#include "filter/pipeline/rows/row_stores-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
// (hn: from row_stores-inl.h.)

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
    // VectorRunRange's policy, written out: through it the compiler left the one-lane steps
    // out of line, which cost the 16s five-tap rows about 11% more instructions.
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

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
