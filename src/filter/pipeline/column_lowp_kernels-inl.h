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

#include "common/simd.h"
#include "rymcv.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace lowp_detail {

// The fixed-point reciprocal, 0 when |divisor| > 16384.
inline int16_t LowReciprocal(int32_t divisor) { return int16_t(16384 / divisor); }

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

template <class D, class V = hn::VFromD<D>>
HWY_INLINE V LowSum(D d, const int16_t* const* rows, size_t x, const int16_t* taps, int32_t k) {
  V v = hn::Mul(hn::Set(d, taps[0]), hn::LoadU(d, rows[0] + x));
  for (int32_t i = 1; i < k; ++i) v = hn::Add(v, hn::Mul(hn::Set(d, taps[i]), hn::LoadU(d, rows[i] + x)));
  return v;
}

inline bool Aligned16(const void* p) { return (Addr(p) & 15) == 0; }

inline ptrdiff_t RowOffset(int32_t step, int64_t y) { return ptrdiff_t(step) * ptrdiff_t(y); }

// One output row of the general kernels over [x, end); kStream: non-temporal stores
// (the destination row is 16-byte aligned).
template <bool kStream>
HWY_INLINE void LowRow(const int16_t* const* rows, int16_t* out, size_t W, const int16_t* taps,
                       int32_t k, int32_t divisor, int16_t M) {
  size_t x = 0;
  if constexpr (kStream) {
    const hn::CappedTag<int16_t, 8> d;
    const size_t N = hn::Lanes(d);
    for (; x + N <= W; x += N) hn::Stream(LowScale(d, LowSum(d, rows, x, taps, k), divisor, M), d, out + x);
  } else {
    const hn::ScalableTag<int16_t> d;
    const size_t N = hn::Lanes(d);
    for (; x + N <= W; x += N) hn::StoreU(LowScale(d, LowSum(d, rows, x, taps, k), divisor, M), d, out + x);
  }
  const hn::CappedTag<int16_t, 1> d1;
  for (; x < W; ++x) hn::StoreU(LowScale(d1, LowSum(d1, rows, x, taps, k), divisor, M), d1, out + x);
}

}  // namespace lowp_detail

// kAllowStream: the size-3 and size-5 kernels stream above 262144 destination elements
// where the row's sources and destination are all 16-byte aligned.
template <bool kAllowStream>
HWY_INLINE void ColumnFilterLow16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                   RymSize32 size, const int16_t* pKernel, int32_t k,
                                   int32_t divisor) {
  using namespace lowp_detail;
  const int16_t M = LowReciprocal(divisor);
  const size_t W = size_t(size.width);
  const bool stream = kAllowStream && int64_t(size.width) * int64_t(size.height) > 262144;
  bool streamed = false;
  for (int32_t y = 0; y < size.height; ++y) {
    const int16_t* const* rows = ppSrc + y;
    int16_t* out = pDst + RowOffset(step, y);
    bool aligned = stream && Aligned16(out);
    for (int32_t i = 0; aligned && i < k; ++i) aligned = Aligned16(rows[i]);
    if (aligned) {
      LowRow<true>(rows, out, W, pKernel, k, divisor, M);
      streamed = true;
    } else {
      LowRow<false>(rows, out, W, pKernel, k, divisor, M);
    }
  }
  if (streamed) StoreFence();
}

inline int32_t ColumnFilterK3_Low_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                      RymSize32 size, const int16_t* pKernel, int32_t divisor) {
  ColumnFilterLow16s<true>(ppSrc, pDst, step, size, pKernel, 3, divisor);
  return 0;
}
inline int32_t ColumnFilterK5_Low_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                      RymSize32 size, const int16_t* pKernel, int32_t divisor) {
  ColumnFilterLow16s<true>(ppSrc, pDst, step, size, pKernel, 5, divisor);
  return 0;
}
inline int32_t ColumnFilterKN_Low_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                      RymSize32 size, const int16_t* pKernel, int32_t kernelSize,
                                      int32_t divisor) {
  ColumnFilterLow16s<false>(ppSrc, pDst, step, size, pKernel, kernelSize, divisor);
  return 0;
}

// ---- Symmetric five taps, divisor 16: v = t0 (S0 + S4) + t1 (S1 + S3) + t2 S2, v >> 4 ----
namespace lowp_detail {

template <class D, class V = hn::VFromD<D>>
HWY_INLINE V Sym5(D d, V a0, V a1, V a2, V a3, V a4, V t0, V t1, V t2) {
  (void)d;
  const V v = hn::Add(hn::Add(hn::Mul(t0, hn::Add(a0, a4)), hn::Mul(t1, hn::Add(a1, a3))), hn::Mul(t2, a2));
  return hn::ShiftRight<4>(v);
}

// One row (kPairs false) or two rows sharing their loads over [x, W) with tag d.
template <bool kPairs, bool kStream, class D>
HWY_INLINE size_t Sym5Run(D d, const int16_t* const* r, int16_t* out0, int16_t* out1, size_t x,
                          size_t W, const int16_t* taps) {
  const size_t N = hn::Lanes(d);
  const auto t0 = hn::Set(d, taps[0]), t1 = hn::Set(d, taps[1]), t2 = hn::Set(d, taps[2]);
  for (; x + N <= W; x += N) {
    const auto a0 = hn::LoadU(d, r[0] + x), a1 = hn::LoadU(d, r[1] + x);
    const auto a2 = hn::LoadU(d, r[2] + x), a3 = hn::LoadU(d, r[3] + x);
    const auto a4 = hn::LoadU(d, r[4] + x);
    const auto v0 = Sym5(d, a0, a1, a2, a3, a4, t0, t1, t2);
    if constexpr (kStream) hn::Stream(v0, d, out0 + x);
    else hn::StoreU(v0, d, out0 + x);
    if constexpr (kPairs) {
      const auto a5 = hn::LoadU(d, r[5] + x);
      const auto v1 = Sym5(d, a1, a2, a3, a4, a5, t0, t1, t2);
      if constexpr (kStream) hn::Stream(v1, d, out1 + x);
      else hn::StoreU(v1, d, out1 + x);
    }
  }
  return x;
}

template <bool kPairs, bool kStream>
HWY_INLINE void Sym5Rows(const int16_t* const* r, int16_t* out0, int16_t* out1, size_t W,
                         const int16_t* taps) {
  size_t x = 0;
  // Streaming needs 16-byte aligned destination rows; the drivers guarantee them, and a
  // row that is not gets ordinary stores.
  if (kStream && Aligned16(out0) && (!kPairs || Aligned16(out1))) {
    x = Sym5Run<kPairs, true>(hn::CappedTag<int16_t, 8>(), r, out0, out1, x, W, taps);
  } else {
    x = Sym5Run<kPairs, false>(hn::ScalableTag<int16_t>(), r, out0, out1, x, W, taps);
  }
  Sym5Run<kPairs, false>(hn::CappedTag<int16_t, 1>(), r, out0, out1, x, W, taps);
}

template <bool kPairs, bool kStream>
HWY_INLINE void ColumnFilterSym5Div16(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                      int32_t width, int32_t height, const int16_t* pKernel) {
  const size_t W = size_t(width);
  int32_t y = 0;
  if constexpr (kPairs) {
    for (; y + 2 <= height; y += 2) {
      int16_t* out0 = pDst + RowOffset(step, y);
      Sym5Rows<true, kStream>(ppSrc + y, out0, out0 + step, W, pKernel);
    }
  }
  for (; y < height; ++y) {
    Sym5Rows<false, kStream>(ppSrc + y, pDst + RowOffset(step, y), nullptr, W, pKernel);
  }
  if (kStream) StoreFence();
}

}  // namespace lowp_detail

inline void ColumnFilterSym5Div16_Low_16s_AlignedStream(const int16_t* const* ppSrc, int16_t* pDst,
                                                        int32_t step, int32_t width, int32_t height,
                                                        const int16_t* pKernel, uint8_t* /*pBuf*/) {
  lowp_detail::ColumnFilterSym5Div16<false, true>(ppSrc, pDst, step, width, height, pKernel);
}
inline void ColumnFilterSym5Div16_Low_16s_Aligned(const int16_t* const* ppSrc, int16_t* pDst,
                                                  int32_t step, int32_t width, int32_t height,
                                                  const int16_t* pKernel, uint8_t* /*pBuf*/) {
  lowp_detail::ColumnFilterSym5Div16<true, false>(ppSrc, pDst, step, width, height, pKernel);
}
inline void ColumnFilterSym5Div16_Low_16s_Stream(const int16_t* const* ppSrc, int16_t* pDst,
                                                 int32_t step, int32_t width, int32_t height,
                                                 const int16_t* pKernel, uint8_t* /*pBuf*/) {
  lowp_detail::ColumnFilterSym5Div16<true, true>(ppSrc, pDst, step, width, height, pKernel);
}
inline void ColumnFilterSym5Div16_Low_16s(const int16_t* const* ppSrc, int16_t* pDst, int32_t step,
                                          int32_t width, int32_t height, const int16_t* pKernel,
                                          uint8_t* /*pBuf*/) {
  lowp_detail::ColumnFilterSym5Div16<true, false>(ppSrc, pDst, step, width, height, pKernel);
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

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
