// Row and column kernels of the Gaussian ring filter, compiled once per target. Every element
// follows one chain of single-precision steps whatever block it falls in: the body runs full
// vectors and the rest of a row runs the same code on one-lane vectors, whose loads and stores
// touch exactly their own element, so every target writes the same bits.
#if defined(RYM_FILTER_GAUSSIAN_RING_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_GAUSSIAN_RING_KERNELS_INL_H_
#undef RYM_FILTER_GAUSSIAN_RING_KERNELS_INL_H_
#else
#define RYM_FILTER_GAUSSIAN_RING_KERNELS_INL_H_
#endif

#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/machine.h"
#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "filter/gaussian/ring/ring_kernels.h"
#include "common/fused_exact.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// ---- Source taps ---------------------------------------------------------------------------

// Integer sources are widened to int32; pair sums are formed there (exact) and converted once.
template <typename T, class DF>
HWY_INLINE auto RingLoadI32(DF /*df*/, const T* p) {
  const hn::Rebind<int32_t, DF> di;
  const hn::Rebind<T, DF> dt;
  return hn::PromoteTo(di, hn::LoadU(dt, p));
}

// The pair sum of the elements `off` before and after p, left one first.
template <typename T, class DF>
HWY_INLINE hn::VFromD<DF> RingPair(DF df, const T* p, int64_t off) {
  if constexpr (std::is_same_v<T, float>) {
    return hn::Add(hn::LoadU(df, p - off), hn::LoadU(df, p + off));
  } else {
    return hn::ConvertTo(df, hn::Add(RingLoadI32(df, p - off), RingLoadI32(df, p + off)));
  }
}

template <typename T, class DF>
HWY_INLINE hn::VFromD<DF> RingCentre(DF df, const T* p) {
  if constexpr (std::is_same_v<T, float>) {
    return hn::LoadU(df, p);
  } else {
    return hn::ConvertTo(df, RingLoadI32(df, p));
  }
}

// One output block of a row kernel at element p: K = 3, 5, 7 take their fixed orders, K = 0
// the general one (outermost pair first, one fused step per pair, the centre last). kExact:
// the f64 sums of the fused steps are exact (RingRowSumsExact).
template <int K, int C, int R, bool kExact, typename T, class DF>
HWY_INLINE hn::VFromD<DF> RingRowBlock(DF df, const T* p, const float* h, int64_t rArg) {
  const int64_t r = R > 0 ? int64_t(R) : rArg;
  const auto w = [&](int64_t m) { return hn::Set(df, h[m]); };
  const auto s = RingCentre(df, p);
  if constexpr (K == 3) {
    return MulAddFusedIf<kExact>(df, RingPair(df, p, C), w(0), hn::Mul(w(1), s));
  } else if constexpr (K == 5) {
    const auto t =
        MulAddFusedIf<kExact>(df, RingPair(df, p, 2 * C), w(0), hn::Mul(w(1), RingPair(df, p, C)));
    return MulAddFusedIf<kExact>(df, s, w(2), t);
  } else if constexpr (K == 7) {
    auto t = MulAddFusedIf<kExact>(df, RingPair(df, p, 3 * C), w(0),
                                   hn::Mul(w(1), RingPair(df, p, 2 * C)));
    t = MulAddFusedIf<kExact>(df, RingPair(df, p, C), w(2), t);
    return MulAddFusedIf<kExact>(df, s, w(3), t);
  } else {
    auto t = hn::Mul(w(0), RingPair(df, p, r * C));
    for (int64_t m = 1; m < r; ++m)
      t = MulAddFusedIf<kExact>(df, RingPair(df, p, (r - m) * C), w(m), t);
    return MulAddFusedIf<kExact>(df, s, w(r), t);
  }
}

// The row kernel: n = len * C floats, each from its own 2r + 1 taps at distances of C. R > 0
// fixes r of the general form at compile time (the same operations in the same order).
template <typename T, int C, int K, int R = 0>
HWY_INLINE void GaussRingRowImpl(const T* src, float* dst, int64_t len, const float* h, int32_t k) {
  if (len <= 0) return;
  const int64_t n = len * C;
  const int64_t r = K == 0 ? (R > 0 ? int64_t(R) : int64_t(k >> 1)) : int64_t(K >> 1);
  // Sizes known at compile time take their weights into a local copy: read through the
  // caller's pointer they were broadcast again after every store (the ring row may alias it).
  constexpr int kTaps = K == 0 ? (R > 0 ? R + 1 : 1) : (K >> 1) + 1;
  float local[kTaps];
  if constexpr (K != 0 || R > 0) {
    for (int m = 0; m < kTaps; ++m) local[m] = h[m];
    h = local;
  }
  const auto run = [&](auto exactC) {
    constexpr bool kExact = decltype(exactC)::value;
    VectorRunScalarTail<float>(n, [&](auto d, int64_t i) HWY_ATTR {
      hn::StoreU(RingRowBlock<K, C, R, kExact>(d, src + i, h, r), d, dst + i);
    });
  };
#if !HWY_NATIVE_FMA
  // Integer sources: the elements of the steps are pair sums and the centre, integers of at
  // most twice the type's magnitude; against these weights their f64 sums may be exact.
  if constexpr (!std::is_same_v<T, float>) {
    constexpr double kBound = std::is_same_v<T, uint8_t> ? 510.0
                              : std::is_same_v<T, uint16_t> ? 131070.0 : 65536.0;
    if (FusedSumsExact(h, 1, r + 1, kBound)) return run(std::true_type());
  }
#endif
  run(std::false_type());
}

// ---- Column kernels ------------------------------------------------------------------------

// Stores the sums as TOut: floats as they are, integers rounded and saturated (8u through
// 16 bits: this Highway's direct 32-to-8-bit narrowing on AVX2 wraps some values).
template <typename TOut, class DF>
HWY_INLINE void RingStoreOut(DF df, hn::VFromD<DF> s, TOut* p) {
  if constexpr (std::is_same_v<TOut, float>) {
    hn::StoreU(s, df, p);
  } else {
    const auto q = CvtCurrentModeToI32(df, s);
    const hn::Rebind<TOut, DF> dout;
    if constexpr (sizeof(TOut) == 1) {
      const hn::Rebind<int16_t, DF> d16;
      hn::StoreU(hn::DemoteTo(dout, hn::DemoteTo(d16, q)), dout, p);
    } else {
      hn::StoreU(hn::DemoteTo(dout, q), dout, p);
    }
  }
}

// The rows of one column call, by offset from the centre.
struct RingRows {
  const uint8_t* base;
  int64_t stride;
  int32_t centre;
  int32_t k;
  const float* Row(int64_t d) const {
    int64_t j = int64_t(centre) + d;
    if (j < 0) j += k;
    if (j >= k) j -= k;
    return reinterpret_cast<const float*>(base + j * stride);
  }
};

// The weighted sum S of elements [i, i + lanes) for size K (0: general). The general form
// keeps its partial sum A in the oldest ring row, which it overwrites.
template <int K, int R, class DF>
HWY_INLINE hn::VFromD<DF> RingColumnBlock(DF df, const RingRows& rows, const float* const* lo,
                                          const float* const* hi, float* acc, int64_t i,
                                          const float* h, int64_t rArg) {
  const int64_t r = R > 0 ? int64_t(R) : rArg;
  const auto w = [&](int64_t m) { return hn::Set(df, h[m]); };
  const auto P = [&](int64_t d) { return hn::Add(hn::LoadU(df, lo[d] + i), hn::LoadU(df, hi[d] + i)); };
  const auto c = hn::LoadU(df, lo[0] + i);
  if constexpr (K == 3) {
    return MulAddFused(df, P(1), w(0), hn::Mul(w(1), c));
  } else if constexpr (K == 5) {
    auto t = hn::Mul(w(1), P(1));
    t = MulAddFused(df, P(2), w(0), t);
    return MulAddFused(df, c, w(2), t);
  } else if constexpr (K == 7) {
    auto t = hn::Mul(w(1), P(2));
    t = MulAddFused(df, P(3), w(0), t);
    t = MulAddFused(df, P(1), w(2), t);
    return MulAddFused(df, c, w(3), t);
  } else if constexpr (R > 0) {
    // The row pointers were resolved once per call.
    auto a = hn::Mul(w(0), P(R));
    for (int j = 1; j < R; ++j) a = MulAddFused(df, P(R - j), w(j), a);
    hn::StoreU(a, df, acc + i);
    return MulAddFused(df, c, w(R), a);
  } else {
    const auto Pg = [&](int64_t d) {
      return hn::Add(hn::LoadU(df, rows.Row(-d) + i), hn::LoadU(df, rows.Row(d) + i));
    };
    auto a = hn::Mul(w(0), Pg(r));
    for (int64_t j = 1; j < r; ++j) a = MulAddFused(df, Pg(r - j), w(j), a);
    hn::StoreU(a, df, acc + i);
    return MulAddFused(df, c, w(r), a);
  }
}

// The column kernel. Integer outputs are converted from the sums in registers: a pass that
// stored the sums into the scratch row (ring row k) first and converted them from there
// measured 1.6x the time of the bordered 8u filter at 1080p, against 1.3x without it; nothing
// reads that row afterwards, so it is left alone. With streamFlag set, the output from its first 64-byte boundary on goes out in 64-byte
// blocks of non-temporal stores; the head and the last partial block take ordinary stores.
template <typename TOut, int K, int R = 0>
HWY_INLINE void GaussRingColumnImpl(const float* pRing, int64_t ringStride, int32_t centre,
                                    TOut* dst, int64_t len, const float* h, int32_t kArg,
                                    int32_t streamFlag) {
  if (len <= 0) return;
  const int32_t k = K == 0 ? kArg : K;
  const int64_t r = k >> 1;
  const RingRows rows{reinterpret_cast<const uint8_t*>(pRing), ringStride, centre, k};
  constexpr int kFixedR = K == 0 ? (R > 0 ? R : 1) : (K >> 1);
  // As in the row kernel: a local copy of the weights of a size known at compile time.
  float local[kFixedR + 1];
  if constexpr (K != 0 || R > 0) {
    for (int m = 0; m <= kFixedR; ++m) local[m] = h[m];
    h = local;
  }
  const float* lo[kFixedR + 1];
  const float* hi[kFixedR + 1];
  for (int d = 0; d <= kFixedR; ++d) {
    lo[d] = rows.Row(-d);
    hi[d] = rows.Row(d);
  }
  float* acc = const_cast<float*>(rows.Row(-r));
  // Inlined into the loops below: left as a call per vector (the compiler's choice, which
  // followed unrelated code in the unit) the 8u k13 filter measured 1.6x its inlined time on
  // AVX2 and 1.15x on AVX-512.
  const auto emit = [&](auto d, int64_t i, TOut* out) HWY_ATTR __attribute__((always_inline)) {
    RingStoreOut(d, RingColumnBlock<K, R>(d, rows, lo, hi, acc, i, h, r), out);
  };
  const auto ordinary = [&](int64_t from, int64_t to) {
    VectorRunScalarTail<float>(to - from,
                               [&](auto d, int64_t e) HWY_ATTR __attribute__((always_inline)) {
                                 emit(d, from + e, dst + from + e);
                               });
  };

  constexpr int64_t kBlock = 64 / int64_t(sizeof(TOut));
  const uintptr_t addr = reinterpret_cast<uintptr_t>(dst);
  if (!streamFlag || addr % sizeof(TOut) != 0) {
    ordinary(0, len);
    return;
  }
  int64_t head = int64_t(((64 - addr % 64) % 64) / sizeof(TOut));
  if (head > len) head = len;
  ordinary(0, head);
  int64_t i = head;
  const hn::ScalableTag<float> df;
  const int64_t N = int64_t(hn::Lanes(df));
  const hn::ScalableTag<uint8_t> du8;
  const size_t kBytesPerVec = hn::Lanes(du8);
  for (; i + kBlock <= len; i += kBlock) {
    alignas(64) TOut block[kBlock];
    for (int64_t e = 0; e < kBlock; e += N) emit(df, i + e, block + e);
    const uint8_t* from = reinterpret_cast<const uint8_t*>(block);
    uint8_t* to = reinterpret_cast<uint8_t*>(dst + i);
    for (size_t b = 0; b < 64; b += kBytesPerVec) hn::Stream(hn::Load(du8, from + b), du8, to + b);
  }
  ordinary(i, len);
}

// ---- The named kernels ---------------------------------------------------------------------

// The general kernels take sizes 9 to 15 with r fixed at compile time: the same operations
// in the same order as the runtime loop, which at k = 13 measured up to 2.7x the bordered
// filter's time.
template <typename T, int C, int K>
HWY_INLINE void GaussRingRowNamed(const T* src, float* dst, int64_t len, const float* h, int32_t k) {
  if constexpr (K == 0) {
    switch (k) {
      case 9: return GaussRingRowImpl<T, C, 0, 4>(src, dst, len, h, k);
      case 11: return GaussRingRowImpl<T, C, 0, 5>(src, dst, len, h, k);
      case 13: return GaussRingRowImpl<T, C, 0, 6>(src, dst, len, h, k);
      case 15: return GaussRingRowImpl<T, C, 0, 7>(src, dst, len, h, k);
      default: break;
    }
  }
  GaussRingRowImpl<T, C, K>(src, dst, len, h, k);
}
template <typename T, int K>
HWY_INLINE void GaussRingColumnNamed(const float* ring, int64_t stride, int32_t centre, T* dst, int64_t len,
                                     const float* h, int32_t k, int32_t streamFlag) {
  if constexpr (K == 0) {
    switch (k) {
      case 9: return GaussRingColumnImpl<T, 0, 4>(ring, stride, centre, dst, len, h, k, streamFlag);
      case 11: return GaussRingColumnImpl<T, 0, 5>(ring, stride, centre, dst, len, h, k, streamFlag);
      case 13: return GaussRingColumnImpl<T, 0, 6>(ring, stride, centre, dst, len, h, k, streamFlag);
      case 15: return GaussRingColumnImpl<T, 0, 7>(ring, stride, centre, dst, len, h, k, streamFlag);
      default: break;
    }
  }
  GaussRingColumnImpl<T, K>(ring, stride, centre, dst, len, h, k, streamFlag);
}

#define RYM_GAUSS_RING_DEFINE_ROW(name, T, C, K)                                                 \
  void name(const T* pSrcRow, float* pRingRow, int64_t len, const float* pKernel, int32_t k) { \
    GaussRingRowNamed<T, C, K>(pSrcRow, pRingRow, len, pKernel, k);                            \
  }
#define RYM_GAUSS_RING_DEFINE_COLUMN(name, T, K)                                                   \
  void name(const float* pRing, int64_t ringStride, int32_t centre, T* pDstRow, int64_t len,      \
            const float* pKernel, int32_t k, int32_t streamFlag) {                                \
    GaussRingColumnNamed<T, K>(pRing, ringStride, centre, pDstRow, len, pKernel, k, streamFlag); \
  }
RYM_GAUSS_RING_ROW_KERNELS(RYM_GAUSS_RING_DEFINE_ROW)
RYM_GAUSS_RING_COLUMN_KERNELS(RYM_GAUSS_RING_DEFINE_COLUMN)
#undef RYM_GAUSS_RING_DEFINE_ROW
#undef RYM_GAUSS_RING_DEFINE_COLUMN

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_FILTER_GAUSSIAN_RING_KERNELS_INL_H_
