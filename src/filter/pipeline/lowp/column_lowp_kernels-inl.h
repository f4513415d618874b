// Low-precision 16s column kernels: tap sums wrap modulo 2^16 and the divisor enters as
// M = 16384 / divisor (truncated). Every kernel gives the same elements; the variants only
// differ in loads, stores and the work they share. Re-included once per target.
#if defined(RYM_FILTER_PIPELINE_COLUMN_LOWP_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_LOWP_KERNELS_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_LOWP_KERNELS_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_LOWP_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/align.h"
#include "common/divisor.h"
#include "common/tail_copy.h"
#include "filter/pipeline/columns/column_shared.h"
#include "rymcv.h"

RYM_COLUMN_BEGIN

namespace lowp_detail {

// v for divisor 1, else (v x M) >> 14 (exact 32-bit product, floor) saturated to 16s.
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V LowScale(D d, V v, int32_t divisor, int16_t M) {
  if (divisor == 1) return v;
  // M = -16384 only for divisor -1: the result is -v, and -(-32768) saturates.
  if (M == -16384) return hn::SaturatedSub(hn::Zero(d), v);
  // Otherwise |M| <= 8192 and the result fits 16 bits: floor(p / 2^14) from the high and
  // low halves of the product p.
  const hn::RebindToUnsigned<D> du;
  const auto m = hn::Set(d, M);
  const auto hi = hn::BitCast(du, hn::MulHigh(v, m));
  const auto lo = hn::BitCast(du, hn::Mul(v, m));
  return hn::BitCast(d, hn::Or(hn::ShiftLeft<2>(hi), hn::ShiftRight<14>(lo)));
}

// How a call scales its sums. kHigh: |M| < 8192 or M = -8192, where 4M fits 16 bits and
// floor(v x M / 2^14) = floor(v x 4M / 2^16) is the high half of one 16-bit product (the
// symmetric divisor-16 kernels: 4M = 4096, that is v >> 4). kAny: LowScale.
enum class LowMode { kIdentity, kHigh, kAny };

inline LowMode ModeOf(int32_t divisor, int16_t M) {
  if (divisor == 1) return LowMode::kIdentity;
  if (M >= -8192 && M < 8192) return LowMode::kHigh;
  return LowMode::kAny;
}

struct LowScaling {
  int32_t divisor;
  int16_t M;
  int16_t M4;  // 4M, for kHigh
  explicit LowScaling(int32_t div) : divisor(div), M(Q14Reciprocal(div)), M4(int16_t(int32_t(M) * 4)) {}
};

template <LowMode kMode, class D, class V = hn::VFromD<D>>
HWY_INLINE V ApplyScale(D d, V v, const LowScaling& sc) {
  if constexpr (kMode == LowMode::kIdentity) {
    return v;
  } else if constexpr (kMode == LowMode::kHigh) {
    return hn::MulHigh(v, hn::Set(d, sc.M4));
  } else {
    return LowScale(d, v, sc.divisor, sc.M);
  }
}

inline bool Aligned16(const void* p) { return IsAligned(p, 16); }

inline ptrdiff_t RowOffset(int32_t step, int64_t y) { return ptrdiff_t(step) * ptrdiff_t(y); }

// Wrapped sum of a fixed-size kernel over s[0 .. kK). kSym: the taps are symmetric and the
// rows that share a tap are added first (the same value modulo 2^16).
template <int kK, bool kSym, class D, class V = hn::VFromD<D>>
HWY_INLINE V LowSumFixed(D /*d*/, const V* s, const V* t) {
  V v;
  if constexpr (kSym) {
    v = hn::Mul(t[0], hn::Add(s[0], s[kK - 1]));
    for (int i = 1; i < kK / 2; ++i) v = hn::Add(v, hn::Mul(t[i], hn::Add(s[i], s[kK - 1 - i])));
    if constexpr (kK % 2) v = hn::Add(v, hn::Mul(t[kK / 2], s[kK / 2]));
  } else {
    v = hn::Mul(t[0], s[0]);
    for (int i = 1; i < kK; ++i) v = hn::Add(v, hn::Mul(t[i], s[i]));
  }
  return v;
}

// Stores v at p with tag d; kStream: non-temporal stores of 16 bytes each (p is 16-byte
// aligned), whatever the vector width.
template <bool kStream, class D, class V = hn::VFromD<D>>
HWY_INLINE void StoreLow(D d, V v, int16_t* p) {
  if constexpr (kStream && hn::MaxLanes(d) == 8) {
    hn::Stream(v, d, p);
#if HWY_TARGET != HWY_SCALAR
  } else if constexpr (kStream && hn::MaxLanes(d) > 8) {
    const hn::Half<D> dh;
    StoreLow<true>(dh, hn::LowerHalf(dh, v), p);
    StoreLow<true>(dh, hn::UpperHalf(dh, v), p + hn::Lanes(dh));
#endif
  } else {
    hn::StoreU(v, d, p);
  }
}

// Columns [0, W) of R output rows of a fixed-size kernel; src: the R + kK - 1 source rows.
// Full vectors, then (streaming) 16 bytes, then one element at a time.
template <int R, int kK, bool kSym, LowMode kMode, bool kStream>
HWY_INLINE void LowRowsFixed(const int16_t* const* src, int16_t* const* out, size_t W,
                             const int16_t* taps, const LowScaling& sc) {
  constexpr int kS = R + kK - 1;
  size_t x = 0;
  auto run = [&](auto d, size_t end) {
    using V = hn::VFromD<decltype(d)>;
    const size_t N = hn::Lanes(d);
    V t[kK];
    for (int i = 0; i < kK; ++i) t[i] = hn::Set(d, taps[i]);
    for (; x + N <= end; x += N) {
      V s[kS];
      for (int j = 0; j < kS; ++j) s[j] = hn::LoadU(d, src[j] + x);
      for (int o = 0; o < R; ++o) {
        StoreLow<kStream>(d, ApplyScale<kMode>(d, LowSumFixed<kK, kSym>(d, s + o, t), sc), out[o] + x);
      }
    }
  };
  run(hn::ScalableTag<int16_t>(), W);
  if constexpr (kStream) run(hn::CappedTag<int16_t, 8>(), W);
  if (x < W) {
    const hn::CappedTag<int16_t, 1> d1;
    using V1 = hn::VFromD<decltype(d1)>;
    V1 t[kK];
    for (int i = 0; i < kK; ++i) t[i] = hn::Set(d1, taps[i]);
    for (; x < W; ++x) {
      V1 s[kS];
      for (int j = 0; j < kS; ++j) s[j] = hn::LoadU(d1, src[j] + x);
      for (int o = 0; o < R; ++o) {
        hn::StoreU(ApplyScale<kMode>(d1, LowSumFixed<kK, kSym>(d1, s + o, t), sc), d1, out[o] + x);
      }
    }
  }
}

// The same for any kernel size: source row j meets output o with tap j - o.
template <int R, LowMode kMode>
HWY_INLINE void LowRowsKN(const int16_t* const* src, int16_t* const* out, size_t W,
                          const int16_t* taps, int32_t k, const LowScaling& sc) {
  const int32_t nSrc = R + k - 1;
  size_t x = 0;
  auto run = [&](auto d, size_t N) {
    using V = hn::VFromD<decltype(d)>;
    for (; x + N <= W; x += N) {
      V acc[R];
      for (int o = 0; o < R; ++o) acc[o] = hn::Zero(d);
      for (int32_t j = 0; j < nSrc; ++j) {
        const V s = hn::LoadU(d, src[j] + x);
        for (int o = 0; o < R; ++o) {
          const int32_t i = j - o;
          if (i >= 0 && i < k) acc[o] = hn::Add(acc[o], hn::Mul(hn::Set(d, taps[i]), s));
        }
      }
      for (int o = 0; o < R; ++o) hn::StoreU(ApplyScale<kMode>(d, acc[o], sc), d, out[o] + x);
    }
  };
  const hn::ScalableTag<int16_t> d;
  run(d, hn::Lanes(d));
  run(hn::CappedTag<int16_t, 1>(), 1);
}

// Output rows per pass over the columns.
constexpr int kLowGroupRows = 4;

// Rows [0, height) of a fixed-size kernel in groups; stream(rows, out, R) tells whether a
// group takes non-temporal stores.
template <int kK, bool kSym, LowMode kMode, class StreamTest>
HWY_INLINE void LowFixedAllRows(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                int32_t width, int32_t height, const int16_t* taps,
                                const LowScaling& sc, StreamTest&& streamTest, bool& streamed) {
  const size_t W = size_t(width);
  auto group = [&](auto rc, int32_t y) {
    constexpr int R = decltype(rc)::value;
    const int16_t* src[R + kK - 1];
    for (int j = 0; j < R + kK - 1; ++j) src[j] = ppSrc[y + j];
    int16_t* out[R];
    for (int o = 0; o < R; ++o) out[o] = pDst + RowOffset(step, y + o);
    if (streamTest(src, R + kK - 1, out, R)) {
      LowRowsFixed<R, kK, kSym, kMode, true>(src, out, W, taps, sc);
      streamed = true;
    } else {
      LowRowsFixed<R, kK, kSym, kMode, false>(src, out, W, taps, sc);
    }
  };
  int32_t y = 0;
  for (; y + kLowGroupRows <= height; y += kLowGroupRows) group(std::integral_constant<int, kLowGroupRows>(), y);
  for (; y < height; ++y) group(std::integral_constant<int, 1>(), y);
}

inline bool AllAligned16(const int16_t* const* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!Aligned16(p[i])) return false;
  return true;
}

// One fixed-size call with what it needs decided once.
struct LowFixedCall : ColumnRows<int16_t, int16_t> {
  const int16_t* taps;
  LowScaling sc;
  bool stream;  // large enough for non-temporal stores where a group is aligned
};

// Every row of a fixed-size call with one symmetry and scaling; true when a group streamed.
template <int kK, bool kSym, LowMode kMode>
HWY_NOINLINE bool LowFixedRows(const LowFixedCall& c) {
  bool streamed = false;
  auto streamTest = [&](const int16_t* const* src, int nSrc, int16_t* const* out, int nOut) {
    return c.stream && AllAligned16(src, nSrc) && AllAligned16(out, nOut);
  };
  LowFixedAllRows<kK, kSym, kMode>(c.ppSrc, c.pDst, c.step, c.size.width, c.size.height, c.taps,
                                   c.sc, streamTest, streamed);
  return streamed;
}

// The fixed-size forms, built in units of their own (column_low_*.cc beside this file), one
// symmetry of one size per unit: X(kK, kSym, mode).
#define RYM_LOW_FIXED_SIG(K, SYM, MODE) bool LowFixedRows<K, SYM, LowMode::MODE>(const LowFixedCall&)
#define RYM_LOW_FIXED_MODES(X, K, SYM) X(K, SYM, kIdentity) X(K, SYM, kHigh) X(K, SYM, kAny)
#define RYM_LOW_FIXED_EXTERN(K, SYM, MODE) extern template RYM_LOW_FIXED_SIG(K, SYM, MODE);
#define RYM_LOW_FIXED_INSTANCE(K, SYM, MODE) template RYM_LOW_FIXED_SIG(K, SYM, MODE);
RYM_LOW_FIXED_MODES(RYM_LOW_FIXED_EXTERN, 3, true)
RYM_LOW_FIXED_MODES(RYM_LOW_FIXED_EXTERN, 3, false)
RYM_LOW_FIXED_MODES(RYM_LOW_FIXED_EXTERN, 5, true)
RYM_LOW_FIXED_MODES(RYM_LOW_FIXED_EXTERN, 5, false)

}  // namespace lowp_detail

// The general kernel (any size): rows in groups of kLowGroupRows, then one at a time.
inline void ColumnFilterLowGeneral(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                   RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                   int32_t divisor) {
  using namespace lowp_detail;
  const LowScaling sc(divisor);
  const size_t W = size_t(size.width);
  auto rows = [&](auto modeC) {
    constexpr LowMode kMode = decltype(modeC)::value;
    auto group = [&](auto rc, int32_t y) {
      constexpr int R = decltype(rc)::value;
      int16_t* out[R];
      for (int o = 0; o < R; ++o) out[o] = pDst + RowOffset(step, y + o);
      LowRowsKN<R, kMode>(ppSrc + y, out, W, pKernel, kernelSize, sc);
    };
    int32_t y = 0;
    for (; y + kLowGroupRows <= size.height; y += kLowGroupRows) group(std::integral_constant<int, kLowGroupRows>(), y);
    for (; y < size.height; ++y) group(std::integral_constant<int, 1>(), y);
  };
  switch (ModeOf(divisor, sc.M)) {
    case LowMode::kIdentity: rows(std::integral_constant<LowMode, LowMode::kIdentity>()); break;
    case LowMode::kHigh: rows(std::integral_constant<LowMode, LowMode::kHigh>()); break;
    default: rows(std::integral_constant<LowMode, LowMode::kAny>()); break;
  }
}

// kK: 3 or 5, or 0 for the general kernel. The fixed sizes stream above 262144 destination
// elements where a group's sources and destination rows are all 16-byte aligned.
template <int kK>
HWY_INLINE void ColumnFilterLow(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                int32_t divisor) {
  using namespace lowp_detail;
  if constexpr (kK == 0) {
    ColumnFilterLowGeneral(ppSrc, pDst, step, size, pKernel, kernelSize, divisor);
  } else {
    const LowFixedCall c{{ppSrc, pDst, step, size}, pKernel, LowScaling(divisor),
                         int64_t(size.width) * int64_t(size.height) > 262144};
    bool sym = true;
    for (int i = 0; i < kK / 2; ++i) sym = sym && pKernel[i] == pKernel[kK - 1 - i];
    auto withMode = [&](auto symC) {
      constexpr bool kSym = decltype(symC)::value;
      switch (ModeOf(divisor, c.sc.M)) {
        case LowMode::kIdentity: return LowFixedRows<kK, kSym, LowMode::kIdentity>(c);
        case LowMode::kHigh: return LowFixedRows<kK, kSym, LowMode::kHigh>(c);
        default: return LowFixedRows<kK, kSym, LowMode::kAny>(c);
      }
    };
    const bool streamed = sym ? withMode(std::true_type()) : withMode(std::false_type());
    if (streamed) StoreFence();
  }
}

RYM_COLUMN_SIZE_ENTRIES(Low_16s, ColumnFilterLow, RYM_COLUMN_P16S, RYM_COLUMN_DIVISOR,
                        RYM_COLUMN_DIVISOR_ARG)

// ---- Symmetric five taps, divisor 16: v = t0 (S0 + S4) + t1 (S1 + S3) + t2 S2, v >> 4 ----
// The four forms differ in their stores only: kStream streams rows whose destination is
// 16-byte aligned (the drivers guarantee it; another row gets ordinary stores).
template <bool kStream>
HWY_INLINE void ColumnFilterSym5Div16(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                      int32_t width, int32_t height, const int16_t* pKernel) {
  using namespace lowp_detail;
  const LowScaling sc(16);  // 4M = 4096: the high half of v x 4096 is v >> 4
  bool streamed = false;
  auto streamTest = [&](const int16_t* const*, int, int16_t* const* out, int nOut) {
    return kStream && AllAligned16(out, nOut);
  };
  LowFixedAllRows<5, true, LowMode::kHigh>(ppSrc, pDst, step, width, height, pKernel, sc, streamTest,
                                           streamed);
  if (streamed) StoreFence();
}

inline void ColumnFilterSym5Div16_Low_16s_AlignedStream(const int16_t* const* ppSrc, int16_t* pDst,
                                                        int32_t step, int32_t width, int32_t height,
                                                        const int16_t* pKernel, uint8_t* /*pBuf*/) {
  ColumnFilterSym5Div16<true>(ppSrc, pDst, step, width, height, pKernel);
}
inline void ColumnFilterSym5Div16_Low_16s_Aligned(const int16_t* const* ppSrc, int16_t* pDst,
                                                  int32_t step, int32_t width, int32_t height,
                                                  const int16_t* pKernel, uint8_t* /*pBuf*/) {
  ColumnFilterSym5Div16<false>(ppSrc, pDst, step, width, height, pKernel);
}
inline void ColumnFilterSym5Div16_Low_16s_Stream(const int16_t* const* ppSrc, int16_t* pDst,
                                                 int32_t step, int32_t width, int32_t height,
                                                 const int16_t* pKernel, uint8_t* /*pBuf*/) {
  ColumnFilterSym5Div16<true>(ppSrc, pDst, step, width, height, pKernel);
}
inline void ColumnFilterSym5Div16_Low_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                          int32_t width, int32_t height, const int16_t* pKernel,
                                          uint8_t* /*pBuf*/) {
  ColumnFilterSym5Div16<false>(ppSrc, pDst, step, width, height, pKernel);
}

// ---- Symmetric five taps with partial sums kept in six slots of the work buffer ----------
// A(i) = t0 src[i], B(i) = t1 src[i] + t2 src[i+1]. From the third output row on, a row
// needs only the two new source rows: out(y) = A(y) + B(y+1) + t1 src[y+3] + t0 src[y+4].
// pBuffer: 16-byte aligned, six slots of roundup8(width) values.
template <bool kAligned>
HWY_INLINE void ColumnKernelK5SymImpl(const int16_t* const* ppSrc, int16_t* pDst, int64_t dstGap,
                                      int64_t width, int64_t height, const int16_t* pTaps,
                                      int16_t* pBuffer) {
  const hn::CappedTag<int16_t, 8> d;
  using V = hn::VFromD<decltype(d)>;
  const size_t N = hn::Lanes(d);
  const size_t W = size_t(width);
  const size_t S = (W + 7) & ~size_t(7);
  int16_t* slot[6];
  for (int i = 0; i < 6; ++i) slot[i] = pBuffer + size_t(i) * S;
  const V t0 = hn::Set(d, pTaps[0]), t1 = hn::Set(d, pTaps[1]), t2 = hn::Set(d, pTaps[2]);

  // A partial group (n < N) is gathered into a zeroed vector; nothing past the row is read.
  auto load = [&](const int16_t* row, size_t x, size_t n) -> V {
    if (n == N) return kAligned ? hn::Load(d, row + x) : hn::LoadU(d, row + x);
    alignas(16) int16_t tmp[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(tmp, row + x, n * sizeof(int16_t));
    return hn::Load(d, tmp);
  };
  auto store = [&](int16_t* out, size_t x, V v, size_t n) {
    if (n == N) return hn::StoreU(v, d, out + x);
    alignas(16) int16_t tmp[8];
    hn::Store(v, d, tmp);
    std::memcpy(out + x, tmp, n * sizeof(int16_t));
  };
  auto next = [&](int16_t* out) {
    return reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(out + W) + dstGap);
  };

  int16_t* out = pDst;
  for (int64_t y = 0; y < height && y < 2; ++y) {
    const int16_t* const* r = ppSrc + y;
    // Row 0 seeds A(2), B(3), A(4) in slots 0, 1, 4; row 1 seeds A(3), B(4), A(5) in 2, 3, 5.
    int16_t* sa = slot[y == 0 ? 0 : 2];
    int16_t* sb = slot[y == 0 ? 1 : 3];
    int16_t* sc = slot[y == 0 ? 4 : 5];
    for (size_t x = 0; x < W; x += N) {
      const size_t n = W - x < N ? W - x : N;
      const V r0 = load(r[0], x, n), r1 = load(r[1], x, n), r2 = load(r[2], x, n);
      const V r3 = load(r[3], x, n), r4 = load(r[4], x, n);
      V v = hn::Add(hn::Mul(t0, r0), hn::Mul(t1, r1));
      v = hn::Add(v, hn::Mul(t2, r2));
      v = hn::Add(v, hn::Mul(t1, r3));
      v = hn::Add(v, hn::Mul(t0, r4));
      store(out, x, hn::ShiftRight<4>(v), n);
      hn::Store(hn::Mul(t0, r2), d, sa + x);
      hn::Store(hn::Add(hn::Mul(t1, r3), hn::Mul(t2, r4)), d, sb + x);
      hn::Store(hn::Mul(t0, r4), d, sc + x);
    }
    out = next(out);
  }
  // (s0 ... s5) hold (A(y), B(y+1), A(y+1), B(y+2), A(y+2), A(y+3)).
  int16_t* s[6] = {slot[0], slot[1], slot[2], slot[3], slot[4], slot[5]};
  for (int64_t y = 2; y < height; ++y) {
    const int16_t* ra = ppSrc[y + 3];
    const int16_t* rb = ppSrc[y + 4];
    for (size_t x = 0; x < W; x += N) {
      const size_t n = W - x < N ? W - x : N;
      const V a = load(ra, x, n), b = load(rb, x, n);
      const V s0 = hn::Load(d, s[0] + x), s1 = hn::Load(d, s[1] + x);
      const V v = hn::Add(hn::Add(s0, s1), hn::Add(hn::Mul(t1, a), hn::Mul(t0, b)));
      store(out, x, hn::ShiftRight<4>(v), n);
      hn::Store(hn::Mul(t0, b), d, s[0] + x);                       // A(y+4)
      hn::Store(hn::Add(hn::Mul(t1, a), hn::Mul(t2, b)), d, s[1] + x);  // B(y+3)
    }
    int16_t* const rot[6] = {s[2], s[3], s[4], s[1], s[5], s[0]};
    for (int i = 0; i < 6; ++i) s[i] = rot[i];
    out = next(out);
  }
}

inline void ColumnKernelK5Sym_Low_16s(const int16_t* const* ppSrc, int16_t* pDst, int64_t dstGap,
                                      int64_t width, int64_t height, const int16_t* pTaps,
                                      int16_t* pBuffer) {
  ColumnKernelK5SymImpl<false>(ppSrc, pDst, dstGap, width, height, pTaps, pBuffer);
}
inline void ColumnKernelK5SymAligned_Low_16s(const int16_t* const* ppSrc, int16_t* pDst,
                                             int64_t dstGap, int64_t width, int64_t height,
                                             const int16_t* pTaps, int16_t* pBuffer) {
  ColumnKernelK5SymImpl<true>(ppSrc, pDst, dstGap, width, height, pTaps, pBuffer);
}

RYM_COLUMN_END

#endif  // include guard
