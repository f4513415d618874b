// The fast path of the row chains in float (vector targets), compiled once per target: the
// interior chains over float windows, four vectors a step, 16-bit rows through a float copy
// or, for short one-channel kernels, windows built in registers; every output has the bits of
// its chain in row_chains-inl.h.
#if defined(RYM_FILTER_PIPELINE_ROWS_ROW_FLOAT_RUNS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS_ROW_FLOAT_RUNS_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS_ROW_FLOAT_RUNS_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS_ROW_FLOAT_RUNS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/fused_exact.h"
#include "common/loop_policy-inl.h"
#include "filter/pipeline/rows/row_chains-inl.h"
#include "filter/pipeline/rows/row_stage.h"
#include "filter/pipeline/rows/row_stores-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
// (hn: from row_stores-inl.h.)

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
        auto store = [&](size_t e) HWY_ATTR __attribute__((always_inline)) {
          RowFastStore(df, eval(e), out + e);
        };
        VectorRunCovering(head, N, store);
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

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
