// Vector forms of the 32f filter stage where a whole column range shares one nesting: each
// lane is one column and takes exactly the scalar form's operations, fused steps through
// MulAddFused, so every target gives the scalar model's bits. Re-included once per target.
#if defined(RYM_PYRAMID_FILTER32F_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_PYRAMID_FILTER32F_KERNELS_INL_H_
#undef RYM_PYRAMID_FILTER32F_KERNELS_INL_H_
#else
#define RYM_PYRAMID_FILTER32F_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>

#include "common/machine.h"
#include "common/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Kernel size 5, one channel, row form A over columns [from, to) (2 <= from, to <= W - 2):
// fma(t2, x[j+2], fma(t1, x[j+1], fma(c, x[j], fma(t1, x[j-1], mul(t2, x[j-2]))))).
inline void RowK5FormA32f(const float* x, float* out, int64_t from, int64_t to, float c, float t1, float t2) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vc = hn::Set(d, c), v1 = hn::Set(d, t1), v2 = hn::Set(d, t2);
  int64_t j = from;
  for (; j + N <= to; j += N) {
    auto a = hn::Mul(v2, hn::LoadU(d, x + j - 2));
    a = MulAddFused(d, v1, hn::LoadU(d, x + j - 1), a);
    a = MulAddFused(d, vc, hn::LoadU(d, x + j), a);
    a = MulAddFused(d, v1, hn::LoadU(d, x + j + 1), a);
    a = MulAddFused(d, v2, hn::LoadU(d, x + j + 2), a);
    hn::StoreU(a, d, out + j);
  }
  for (; j < to; ++j)
    out[j] = FusedMulAdd(t2, x[j + 2], FusedMulAdd(t1, x[j + 1], FusedMulAdd(c, x[j], FusedMulAdd(t1, x[j - 1], t2 * x[j - 2]))));
}

// Form A at the even columns j = 2m, m in [mFrom, mTo) (2 <= 2 mFrom, 2 mTo <= W - 7), into
// out[m]: the row pass of a one-channel 2:1 decimation, which needs no odd column.
inline void RowK5FormAEven32f(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1, float t2) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vc = hn::Set(d, c), v1 = hn::Set(d, t1), v2 = hn::Set(d, t2);
  int64_t m = mFrom;
  for (; m + N <= mTo; m += N) {
    const int64_t j = 2 * m;
    hn::Vec<decltype(d)> em2, om1, e0, op1, ep2, unused;
    hn::LoadInterleaved2(d, x + j - 2, em2, om1);
    hn::LoadInterleaved2(d, x + j, e0, op1);
    hn::LoadInterleaved2(d, x + j + 2, ep2, unused);
    auto a = hn::Mul(v2, em2);
    a = MulAddFused(d, v1, om1, a);
    a = MulAddFused(d, vc, e0, a);
    a = MulAddFused(d, v1, op1, a);
    a = MulAddFused(d, v2, ep2, a);
    hn::StoreU(a, d, out + m);
  }
  for (; m < mTo; ++m) {
    const int64_t j = 2 * m;
    out[m] = FusedMulAdd(t2, x[j + 2], FusedMulAdd(t1, x[j + 1], FusedMulAdd(c, x[j], FusedMulAdd(t1, x[j - 1], t2 * x[j - 2]))));
  }
}

// Kernel size 5 column pass, paired form over [0, n) (n a multiple of 16):
// fma(t2, add(b0, b4), fma(c, b2, mul(t1, add(b1, b3)))).
inline void ColK5Paired32f(const float* const* b, float* out, int64_t n, float c, float t1, float t2) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vc = hn::Set(d, c), v1 = hn::Set(d, t1), v2 = hn::Set(d, t2);
  int64_t j = 0;
  for (; j + N <= n; j += N) {
    const auto s13 = hn::Add(hn::LoadU(d, b[1] + j), hn::LoadU(d, b[3] + j));
    const auto s04 = hn::Add(hn::LoadU(d, b[0] + j), hn::LoadU(d, b[4] + j));
    auto a = hn::Mul(v1, s13);
    a = MulAddFused(d, vc, hn::LoadU(d, b[2] + j), a);
    a = MulAddFused(d, v2, s04, a);
    hn::StoreU(a, d, out + j);
  }
  for (; j < n; ++j)
    out[j] = FusedMulAdd(t2, b[0][j] + b[4][j], FusedMulAdd(c, b[2][j], t1 * (b[1][j] + b[3][j])));
}

// The paired column form at the even samples j = 2x, x in [0, nOut) (2 nOut within the
// paired blocks), written to out[x]: the 2:1 decimation of one-channel rows.
inline void ColK5PairedEven32f(const float* const* b, float* out, int64_t nOut, float c, float t1, float t2) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vc = hn::Set(d, c), v1 = hn::Set(d, t1), v2 = hn::Set(d, t2);
  int64_t x = 0;
  for (; x + N <= nOut; x += N) {
    hn::Vec<decltype(d)> e[5], o;
    for (int i = 0; i < 5; ++i) hn::LoadInterleaved2(d, b[i] + 2 * x, e[i], o);
    auto a = hn::Mul(v1, hn::Add(e[1], e[3]));
    a = MulAddFused(d, vc, e[2], a);
    a = MulAddFused(d, v2, hn::Add(e[0], e[4]), a);
    hn::StoreU(a, d, out + x);
  }
  for (; x < nOut; ++x) {
    const int64_t j = 2 * x;
    out[x] = FusedMulAdd(t2, b[0][j] + b[4][j], FusedMulAdd(c, b[2][j], t1 * (b[1][j] + b[3][j])));
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_FILTER32F_KERNELS_INL_H_
