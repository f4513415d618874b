// Column kernels of the separable pipeline: 32f, 16s, 16u and 16s to 8u/8s.
// Re-included once per target.
//
// Which columns of a row take the vector ("body") formula and which the one-at-a-time
// ("tail") formula is fixed per kernel from the column index alone, so every target gives
// the same bits whatever its vector width. Body columns run in full vectors and then, for
// the part of the body that does not fill a vector, in one-lane vectors of the same ops.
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

#include "common/machine.h"
#include "common/simd-inl.h"
#include "rymcv.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace column_detail {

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

// Tap vectors of a fixed-size kernel (none for the general kernel: it broadcasts per step).
template <int kK, class D>
struct TapVectors {
  hn::VFromD<D> v[kK ? kK : 1];
};
template <int kK, class D>
HWY_INLINE TapVectors<kK, D> MakeTapVectors(D d, const float* taps, size_t stride) {
  TapVectors<kK, D> t;
  for (int i = 0; i < kK; ++i) t.v[i] = hn::Set(d, taps[size_t(i) * stride]);
  if constexpr (kK == 0) t.v[0] = hn::Zero(d);
  return t;
}

inline float Reciprocal(int32_t divisor) { return 1.0f / float(divisor); }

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

// ---- 32f --------------------------------------------------------------------------------
// kK: 3, 5, or 0 for the general kernel (ascending order from a product of tap 0).
template <int kK>
HWY_INLINE void ColumnFilter32f(const float* const* ppSrc, float* pDst, int32_t step,
                                RymSize32 size, const float* pTaps, int32_t kernelSize) {
  using namespace column_detail;
  const int32_t k = kK ? kK : kernelSize;
  const size_t W = size_t(size.width);
  for (int32_t y = 0; y < size.height; ++y) {
    float* out = pDst + RowOffset(step, y);
    const float* r[kK ? kK : 1];
    for (int i = 0; i < kK; ++i) r[i] = ppSrc[y + i];
    auto src = [&](auto d, int32_t i, size_t x) {
      if constexpr (kK != 0) return hn::LoadU(d, r[i] + x);
      else return hn::LoadU(d, ppSrc[y + i] + x);
    };
    ForColumns<float>(
        0, W, [&](auto d) { return MakeTapVectors<kK>(d, pTaps, 8); },
        [&](auto d, const auto& tv, size_t x) {
          hn::VFromD<decltype(d)> t;
          if constexpr (kK == 3) {
            t = hn::Mul(tv.v[1], src(d, 1, x));
            t = MulAddFused(d, tv.v[0], src(d, 0, x), t);
            t = MulAddFused(d, tv.v[2], src(d, 2, x), t);
          } else if constexpr (kK == 5) {
            t = hn::Mul(tv.v[4], src(d, 4, x));
            for (int i = 3; i >= 0; --i) t = MulAddFused(d, tv.v[i], src(d, i, x), t);
          } else {
            t = hn::Mul(hn::Set(d, pTaps[0]), src(d, 0, x));
            for (int32_t i = 1; i < k; ++i) t = MulAddFused(d, hn::Set(d, pTaps[8 * i]), src(d, i, x), t);
          }
          hn::StoreU(t, d, out + x);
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

// ---- 16s to 16s -------------------------------------------------------------------------
// Body: scaled taps k_i = K_i x r, t = S_0 k_0 then fused steps in ascending order.
template <int kK>
HWY_INLINE void ColumnFilter16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                int32_t divisor) {
  using namespace column_detail;
  const int32_t k = kK ? kK : kernelSize;
  const size_t W = size_t(size.width);
  const float r = Reciprocal(divisor);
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
  float ks[kK ? kK : 1];
  if constexpr (kK != 0) {
    for (int i = 0; i < kK; ++i) {
      K[i] = float(pKernel[i]);
      ks[i] = K[i] * r;
    }
  }
  for (int32_t y = 0; y < size.height; ++y) {
    const int16_t* const* rows = ppSrc + y;
    int16_t* out = pDst + RowOffset(step, y);
    const int16_t* rp[kK ? kK : 1];
    for (int i = 0; i < kK; ++i) rp[i] = rows[i];
    auto src = [&](auto d, int32_t i, size_t x) {
      if constexpr (kK != 0) return LoadAsF32(d, rp[i] + x);
      else return LoadAsF32(d, rows[i] + x);
    };
    ForColumns<float>(
        0, tailStart, [&](auto d) { return MakeTapVectors<kK>(d, ks, 1); },
        [&](auto d, const auto& tv, size_t x) {
          auto tap = [&](int32_t i) {
            if constexpr (kK != 0) return tv.v[i];
            else return hn::Set(d, float(pKernel[i]) * r);
          };
          auto t = hn::Mul(src(d, 0, x), tap(0));
          for (int32_t i = 1; i < k; ++i) t = MulAddFused(d, tap(i), src(d, i, x), t);
          StoreRounded(d, t, out + x);
        });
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
  }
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
  const float r = Reciprocal(divisor);
  const size_t tailStart = W & ~size_t(7);
  for (int32_t y = 0; y < size.height; ++y) {
    const uint16_t* const* rows = ppSrc + y;
    uint16_t* out = pDst + RowOffset(step, y);
    const uint16_t* rp[kK ? kK : 1];
    for (int i = 0; i < kK; ++i) rp[i] = rows[i];
    auto src = [&](auto d, int32_t i, size_t x) {
      if constexpr (kK != 0) return LoadAsF32(d, rp[i] + x);
      else return LoadAsF32(d, rows[i] + x);
    };
    ForColumns<float>(
        0, tailStart, [&](auto d) { return MakeTapVectors<kK>(d, pTaps, 8); },
        [&](auto d, const auto& tv, size_t x) {
          auto tap = [&](int32_t i) {
            if constexpr (kK != 0) return tv.v[i];
            else return hn::Set(d, pTaps[8 * i]);
          };
          auto t = hn::Mul(tap(0), src(d, 0, x));
          for (int32_t i = 1; i < k; ++i) t = MulAddFused(d, tap(i), src(d, i, x), t);
          StoreRounded(d, hn::Mul(hn::Set(d, r), t), out + x);
        });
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
  }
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
// The accumulation orders of the body columns.
enum class Acc8 {
  kK3Mid,       // t1, t0, t2; from the second output row (t0 = t2): (S0 + S2) s0, then t1
  kAscending,   // t0, t1, ..., t(k-1)
  kDescending,  // t(k-1), ..., t0
};

// kK: 3, 5 or 0 (general). bodyAlign: the body ends at a multiple of it (for the size-3
// narrow kernels: 4 in the first output row, 8 later). wideK3: the leftover rule of the
// wide size-3 kernel.
template <typename TOut, int kK, Acc8 kOrder, int kBodyRow0, int kBodyLater, bool kWideK3>
HWY_INLINE void ColumnFilter16s8(const int16_t* const* ppSrc, TOut* pDst, int32_t dstStep,
                                 RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                 int32_t divisor) {
  using namespace column_detail;
  const int32_t k = kK ? kK : kernelSize;
  const size_t W = size_t(size.width);
  const float r = Reciprocal(divisor);
  float K[kK ? kK : 1], s[kK ? kK : 1];
  if constexpr (kK != 0) {
    for (int i = 0; i < kK; ++i) {
      K[i] = float(pKernel[i]);
      s[i] = K[i] * r;
    }
  }
  bool symmetric = false, smallTaps = false;
  if constexpr (kK == 3) {
    symmetric = pKernel[0] == pKernel[2];
    smallTaps = std::fabs(K[0]) + std::fabs(K[1]) + std::fabs(K[2]) < 65535.0f;
  }
  for (int32_t y = 0; y < size.height; ++y) {
    const int16_t* const* rows = ppSrc + y;
    TOut* out = pDst + RowOffset(dstStep, y);
    const size_t align = size_t(y == 0 ? kBodyRow0 : kBodyLater);
    size_t bodyEnd = W - W % align;
    // The wide size-3 kernel recomputes a leftover of 5 or more columns as the last 16
    // columns of the row, from the second output row on, when its taps are small.
    if (kWideK3 && smallTaps && y > 0 && W - bodyEnd >= 5) bodyEnd = W;
    const bool symRow = kOrder == Acc8::kK3Mid && symmetric && y > 0;
    const int16_t* rp[kK ? kK : 1];
    for (int i = 0; i < kK; ++i) rp[i] = rows[i];
    auto srcv = [&](auto d, int32_t i, size_t x) {
      if constexpr (kK != 0) return LoadAsF32(d, rp[i] + x);
      else return LoadAsF32(d, rows[i] + x);
    };
    ForColumns<float>(
        0, bodyEnd, [&](auto d) { return MakeTapVectors<kK>(d, s, 1); },
        [&](auto d, const auto& tv, size_t x) {
          auto tap = [&](int32_t i) {
            if constexpr (kK != 0) return tv.v[i];
            else return hn::Set(d, float(pKernel[i]) * r);
          };
          auto src = [&](int32_t i) { return srcv(d, i, x); };
          hn::VFromD<decltype(d)> acc;
          if constexpr (kOrder == Acc8::kK3Mid) {
            if (symRow) {
              acc = hn::Mul(hn::Add(src(0), src(2)), tap(0));
              acc = MulAddFused(d, src(1), tap(1), acc);
            } else {
              acc = hn::Mul(src(1), tap(1));
              acc = MulAddFused(d, src(0), tap(0), acc);
              acc = MulAddFused(d, src(2), tap(2), acc);
            }
          } else if constexpr (kOrder == Acc8::kAscending) {
            acc = hn::Mul(src(0), tap(0));
            for (int32_t i = 1; i < k; ++i) acc = MulAddFused(d, src(i), tap(i), acc);
          } else {
            acc = hn::Mul(src(k - 1), tap(k - 1));
            for (int32_t i = k - 2; i >= 0; --i) acc = MulAddFused(d, src(i), tap(i), acc);
          }
          StoreRounded(d, acc, out + x);
        });
    for (size_t x = bodyEnd; x < W; ++x) {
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
  }
}

#define RYM_COLUMN_8BIT_K(NAME, TOUT, K, ORDER, ROW0, LATER, WIDE)                           \
  inline int32_t NAME(const int16_t* const* ppSrc, TOUT* pDst, int32_t dstStep,            \
                      RymSize32 size, const int16_t* pKernel, int32_t divisor,             \
                      uint8_t* /*pBuffer*/) {                                              \
    ColumnFilter16s8<TOUT, K, ORDER, ROW0, LATER, WIDE>(ppSrc, pDst, dstStep, size,        \
                                                        pKernel, K, divisor);              \
    return 0;                                                                              \
  }
#define RYM_COLUMN_8BIT_KN(NAME, TOUT)                                                       \
  inline int32_t NAME(const int16_t* const* ppSrc, TOUT* pDst, int32_t dstStep,            \
                      RymSize32 size, const int16_t* pKernel, int32_t kernelSize,          \
                      int32_t divisor, uint8_t* /*pBuffer*/) {                             \
    ColumnFilter16s8<TOUT, 0, Acc8::kAscending, 16, 16, false>(ppSrc, pDst, dstStep, size, \
                                                               pKernel, kernelSize,        \
                                                               divisor);                   \
    return 0;                                                                              \
  }

// The 8s size-5 kernel steps 4 columns whatever the alignment of its rows.
RYM_COLUMN_8BIT_K(ColumnFilterK3_16s8s, int8_t, 3, Acc8::kK3Mid, 4, 8, false)
RYM_COLUMN_8BIT_K(ColumnFilterK3_16s8u, uint8_t, 3, Acc8::kK3Mid, 4, 8, false)
RYM_COLUMN_8BIT_K(ColumnFilterK3_16s8u_Wide, uint8_t, 3, Acc8::kAscending, 16, 16, true)
RYM_COLUMN_8BIT_K(ColumnFilterK5_16s8s, int8_t, 5, Acc8::kDescending, 4, 4, false)
RYM_COLUMN_8BIT_K(ColumnFilterK5_16s8u, uint8_t, 5, Acc8::kAscending, 16, 16, false)
RYM_COLUMN_8BIT_KN(ColumnFilterKN_16s8s, int8_t)
RYM_COLUMN_8BIT_KN(ColumnFilterKN_16s8u, uint8_t)
#undef RYM_COLUMN_8BIT_K
#undef RYM_COLUMN_8BIT_KN

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
