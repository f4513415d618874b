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

#include <cstddef>
#include <type_traits>

#include "filter/pipeline/lowp/lowp_row.h"
#include "filter/pipeline/rows8u/rows8u_simd-inl.h"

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
  // The sums wrap modulo 2^16, so any order gives the same lanes; three and five taps held
  // in registers.
  hn::Vec<decltype(d)> held[5];
  for (size_t j = 0; j < 5 && j < K; ++j) held[j] = hn::Set(d, taps[j * stride]);
  auto run = [&](auto kKc, const auto& finish) {
    constexpr size_t kK = decltype(kKc)::value;
    for (; e + N <= n; e += N) {
      auto load = [&](size_t j) { return hn::LoadU(d, src + e + C * j); };
      hn::Vec<decltype(d)> acc;
      if constexpr (kK > 0) {
        acc = IntTapSum<kK>(K, [&](size_t j) { return held[j]; }, load);
      } else {
        acc = IntTapSum<0>(K, [&](size_t j) { return hn::Set(d, taps[j * stride]); }, load);
      }
      hn::StoreU(finish(acc), d, dst + e);
    }
  };
  auto scaled = [&](hn::Vec<decltype(d)> acc) { return LowpScale(d, acc, rv); };
  using K3 = std::integral_constant<size_t, 3>;
  using K5 = std::integral_constant<size_t, 5>;
  if (K == 5 && shift >= 0) {
    run(K5(), [&](hn::Vec<decltype(d)> acc) { return hn::ShiftRightSame(acc, shift); });
  } else if (K == 3) {
    run(K3(), scaled);
  } else if (K == 5) {
    run(K5(), scaled);
  } else {
    run(std::integral_constant<size_t, 0>(), scaled);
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
