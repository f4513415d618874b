// Interior kernels of the low-precision 16s row pass; compiled once per target. Products
// and sums wrap in 16-bit lanes; the vector loop and its scalar tail compute the same
// formula, so the vector width never shows in the results.
#if defined(RYM_FILTER_PIPELINE_LOWP_ROW_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_LOWP_ROW_KERNELS_INL_H_
#undef RYM_FILTER_PIPELINE_LOWP_ROW_KERNELS_INL_H_
#else
#define RYM_FILTER_PIPELINE_LOWP_ROW_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include "filter/pipeline/lowp_row.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// S16 * r >> 14 saturated, from the high and low halves of the 32-bit product:
// (hi << 2) | (lo >> 14), in range exactly when -8192 <= hi <= 8191.
template <class D, class V = hn::Vec<D>>
HWY_INLINE V LowpScale(D d, V s16, V rv) {
  const hn::RebindToUnsigned<D> du;
  const V hi = hn::MulHigh(s16, rv);
  const auto lo = hn::BitCast(du, hn::Mul(s16, rv));
  V res = hn::Or(hn::ShiftLeft<2>(hi), hn::BitCast(d, hn::ShiftRight<14>(lo)));
  res = hn::IfThenElse(hn::Gt(hi, hn::Set(d, int16_t(8191))), hn::Set(d, int16_t(32767)), res);
  res = hn::IfThenElse(hn::Lt(hi, hn::Set(d, int16_t(-8192))), hn::Set(d, int16_t(-32768)), res);
  return res;
}

// out[e] = V(sum_j taps[j * stride] * src[e + C j]) for e < n.
HWY_NOINLINE void LowpRowV(const int16_t* src, int16_t* dst, size_t n, const int16_t* taps,
                           size_t stride, size_t K, size_t C, int16_t r) {
  const hn::ScalableTag<int16_t> d;
  const size_t N = hn::Lanes(d);
  const auto rv = hn::Set(d, r);
  size_t e = 0;
  // r = 2^m (m <= 14): S16 * r >> 14 is S16 >> (14 - m), always in range.
  int shift = -1;
  for (int m = 0; m <= 14; ++m)
    if (r == int16_t(1 << m)) shift = 14 - m;
  if (K == 5 && shift >= 0) {
    const auto t0 = hn::Set(d, taps[0]), t1 = hn::Set(d, taps[stride]);
    const auto t2 = hn::Set(d, taps[2 * stride]), t3 = hn::Set(d, taps[3 * stride]);
    const auto t4 = hn::Set(d, taps[4 * stride]);
    for (; e + N <= n; e += N) {
      auto acc = hn::Mul(t0, hn::LoadU(d, src + e));
      acc = hn::Add(acc, hn::Mul(t1, hn::LoadU(d, src + e + C)));
      acc = hn::Add(acc, hn::Mul(t2, hn::LoadU(d, src + e + 2 * C)));
      acc = hn::Add(acc, hn::Mul(t3, hn::LoadU(d, src + e + 3 * C)));
      acc = hn::Add(acc, hn::Mul(t4, hn::LoadU(d, src + e + 4 * C)));
      hn::StoreU(hn::ShiftRightSame(acc, shift), d, dst + e);
    }
  }
  if (K == 3) {
    const auto t0 = hn::Set(d, taps[0]), t1 = hn::Set(d, taps[stride]);
    const auto t2 = hn::Set(d, taps[2 * stride]);
    for (; e + N <= n; e += N) {
      auto acc = hn::Mul(t0, hn::LoadU(d, src + e));
      acc = hn::Add(acc, hn::Mul(t1, hn::LoadU(d, src + e + C)));
      acc = hn::Add(acc, hn::Mul(t2, hn::LoadU(d, src + e + 2 * C)));
      hn::StoreU(LowpScale(d, acc, rv), d, dst + e);
    }
  } else if (K == 5) {
    const auto t0 = hn::Set(d, taps[0]), t1 = hn::Set(d, taps[stride]);
    const auto t2 = hn::Set(d, taps[2 * stride]), t3 = hn::Set(d, taps[3 * stride]);
    const auto t4 = hn::Set(d, taps[4 * stride]);
    for (; e + N <= n; e += N) {
      auto acc = hn::Mul(t0, hn::LoadU(d, src + e));
      acc = hn::Add(acc, hn::Mul(t1, hn::LoadU(d, src + e + C)));
      acc = hn::Add(acc, hn::Mul(t2, hn::LoadU(d, src + e + 2 * C)));
      acc = hn::Add(acc, hn::Mul(t3, hn::LoadU(d, src + e + 3 * C)));
      acc = hn::Add(acc, hn::Mul(t4, hn::LoadU(d, src + e + 4 * C)));
      hn::StoreU(LowpScale(d, acc, rv), d, dst + e);
    }
  } else {
    for (; e + N <= n; e += N) {
      auto acc = hn::Zero(d);
      for (size_t j = 0; j < K; ++j)
        acc = hn::Add(acc, hn::Mul(hn::Set(d, taps[j * stride]), hn::LoadU(d, src + e + C * j)));
      hn::StoreU(LowpScale(d, acc, rv), d, dst + e);
    }
  }
  for (; e < n; ++e) {
    uint32_t acc = 0;
    for (size_t j = 0; j < K; ++j)
      acc += uint32_t(int32_t(taps[j * stride])) * uint32_t(int32_t(src[e + C * j]));
    dst[e] = LowpVectorForm(int16_t(uint16_t(acc)), r);
  }
}

// out[x] = (k0 (s[x-2] + s[x+2]) + k1 (s[x-1] + s[x+1]) + k2 s[x]) mod 2^16 >> 4 for
// x in [x0, x1); every pixel read lies inside the row.
HWY_NOINLINE void Sym5Shift4(const int16_t* s, int16_t* dst, size_t x0, size_t x1, int16_t k0,
                             int16_t k1, int16_t k2) {
  const hn::ScalableTag<int16_t> d;
  const size_t N = hn::Lanes(d);
  const auto v0 = hn::Set(d, k0), v1 = hn::Set(d, k1), v2 = hn::Set(d, k2);
  size_t x = x0;
  for (; x + N <= x1; x += N) {
    const int16_t* p = s + x;
    auto acc = hn::Mul(v0, hn::Add(hn::LoadU(d, p - 2), hn::LoadU(d, p + 2)));
    acc = hn::Add(acc, hn::Mul(v1, hn::Add(hn::LoadU(d, p - 1), hn::LoadU(d, p + 1))));
    acc = hn::Add(acc, hn::Mul(v2, hn::LoadU(d, p)));
    hn::StoreU(hn::ShiftRight<4>(acc), d, dst + x);
  }
  for (; x < x1; ++x) {
    const uint32_t sum = uint32_t(int32_t(k0)) * uint32_t(int32_t(s[x - 2]) + int32_t(s[x + 2])) +
                         uint32_t(int32_t(k1)) * uint32_t(int32_t(s[x - 1]) + int32_t(s[x + 1])) +
                         uint32_t(int32_t(k2)) * uint32_t(int32_t(s[x]));
    dst[x] = int16_t(int16_t(uint16_t(sum)) >> 4);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
