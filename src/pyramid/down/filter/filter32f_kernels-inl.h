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
#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"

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
template <bool kStream = false>
inline void ColK5Paired32f(const float* const* b, float* out, int64_t n, float c, float t1, float t2) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vc = hn::Set(d, c), v1 = hn::Set(d, t1), v2 = hn::Set(d, t2);
  auto vec = [&](int64_t j) {
    const auto s13 = hn::Add(hn::LoadU(d, b[1] + j), hn::LoadU(d, b[3] + j));
    const auto s04 = hn::Add(hn::LoadU(d, b[0] + j), hn::LoadU(d, b[4] + j));
    auto a = hn::Mul(v1, s13);
    a = MulAddFused(d, vc, hn::LoadU(d, b[2] + j), a);
    return MulAddFused(d, v2, s04, a);
  };
  auto one = [&](int64_t j) {
    out[j] = FusedMulAdd(t2, b[0][j] + b[4][j], FusedMulAdd(c, b[2][j], t1 * (b[1][j] + b[3][j])));
  };
  int64_t j = 0;
  if constexpr (kStream) {
    // The elements before the first vector-aligned one, then whole aligned vectors streamed.
    const uintptr_t at = reinterpret_cast<uintptr_t>(out), bytes = uintptr_t(N) * sizeof(float);
    const int64_t head = at % sizeof(float) ? n : int64_t((bytes - at % bytes) % bytes / sizeof(float));
    for (; j < head && j < n; ++j) one(j);
    for (; j + N <= n; j += N) hn::Stream(vec(j), d, out + j);
  }
  for (; j + N <= n; j += N) hn::StoreU(vec(j), d, out + j);
  for (; j < n; ++j) one(j);
}

// ---- channel planes at their even columns (a 2:1 decimation reads no odd column) -----------

// Pixel 2m + e of a plane, lanes m .. m + N - 1: reads the pairs from 2m + e rounded down to
// even.
template <class D>
HWY_INLINE hn::Vec<D> EvenAt(D d, const float* P, int64_t m, int64_t e) {
  hn::Vec<D> ev, od;
  const bool even = (e % 2) == 0;
  hn::LoadInterleaved2(d, P + 2 * m + (even ? e : e - 1), ev, od);
  return even ? ev : od;
}

// Kernel size 3 at columns 2m, m in [mFrom, mTo) whole vectors (reads 2 mFrom - 2 ..
// 2 (m + N) - 1): seq: fma(t1, r1, fma(t1, l1, mul(c, v))); else fma(add(l1, r1), t1, mul(c, v)).
// Returns the first m not done.
inline int64_t RowEvenK3Plane32f(const float* P, float* out, int64_t mFrom, int64_t mTo, float c, float t1, bool seq) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vc = hn::Set(d, c), v1 = hn::Set(d, t1);
  int64_t m = mFrom;
  for (; m + N <= mTo; m += N) {
    hn::Vec<decltype(d)> l2, l1, v, r1;
    hn::LoadInterleaved2(d, P + 2 * m - 2, l2, l1);
    hn::LoadInterleaved2(d, P + 2 * m, v, r1);
    const auto cv = hn::Mul(vc, v);
    const auto a = seq ? MulAddFused(d, v1, r1, MulAddFused(d, v1, l1, cv)) : MulAddFused(d, hn::Add(l1, r1), v1, cv);
    hn::StoreU(a, d, out + m);
  }
  return m;
}

// General size, one channel, the middle forms at columns 2m (xs[t] = column 2m - half + t):
// block: a chain of fused steps per six taps, the chains added; else the taps three at a
// time. T: the k taps in order. K: the size when fixed (7, 9), 0 for any k.
template <int K = 0>
inline int64_t RowEvenKNC1Plane32f(const float* P, float* out, int64_t mFrom, int64_t mTo, int64_t k,
                                   const float* T, bool block) {
  if (K != 0) k = K;
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const int64_t half = k / 2;
  auto xs = [&](int64_t m, int64_t t) { return EvenAt(d, P, m, t - half); };
  auto tap = [&](int64_t t) { return hn::Set(d, T[t]); };
  int64_t m = mFrom;
  for (; m + N <= mTo; m += N) {
    auto acc = hn::Zero(d);
    if (block) {
      const int64_t G = (k - 1) / 6;
      for (int64_t g = 0; g < G; ++g) {
        const int64_t b = 6 * g;
        auto Pv = hn::Mul(tap(b + 5), xs(m, b + 5));
        for (int64_t t = b + 4; t >= b; --t) Pv = MulAddFused(d, tap(t), xs(m, t), Pv);
        acc = g == 0 ? Pv : hn::Add(Pv, acc);
      }
      for (int64_t t = 6 * G; t < k; ++t) acc = MulAddFused(d, tap(t), xs(m, t), acc);
    } else {
      const int64_t G3 = (k - 1) / 3;
      for (int64_t g = 0; g < G3; ++g) {
        const int64_t b = 3 * g;
        const auto Q = hn::Add(hn::Add(hn::Mul(xs(m, b), tap(b)), hn::Mul(xs(m, b + 1), tap(b + 1))),
                               hn::Mul(xs(m, b + 2), tap(b + 2)));
        acc = g == 0 ? Q : hn::Add(Q, acc);
      }
      for (int64_t t = 3 * G3; t < k; ++t) acc = hn::Add(acc, hn::Mul(xs(m, t), tap(t)));
    }
    hn::StoreU(acc, d, out + m);
  }
  return m;
}

// General size, three channels, form V at columns 2m of a channel plane: mul(pair 1, t1),
// then t2, the centre and the pairs half .. 3 by fused steps. t: the taps by distance.
inline int64_t RowEvenKNC3Plane32f(const float* P, float* out, int64_t mFrom, int64_t mTo, int64_t half,
                                   const float* t) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  auto pair = [&](int64_t m, int64_t dist) { return hn::Add(EvenAt(d, P, m, -dist), EvenAt(d, P, m, dist)); };
  int64_t m = mFrom;
  for (; m + N <= mTo; m += N) {
    auto a = hn::Mul(pair(m, 1), hn::Set(d, t[1]));
    a = MulAddFused(d, hn::Set(d, t[2]), pair(m, 2), a);
    a = MulAddFused(d, hn::Set(d, t[0]), EvenAt(d, P, m, 0), a);
    for (int64_t dist = half; dist >= 3; --dist) a = MulAddFused(d, hn::Set(d, t[dist]), pair(m, dist), a);
    hn::StoreU(a, d, out + m);
  }
  return m;
}

// Column passes over [0, n) of compact rows, whole vectors; return the first element not done.
// Kernel size 3: fma(t1, b2, fma(t1, b0, mul(c, b1))).
inline int64_t ColK3Rows32f(const float* const* b, float* out, int64_t n, float c, float t1) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const auto vc = hn::Set(d, c), v1 = hn::Set(d, t1);
  int64_t j = 0;
  for (; j + N <= n; j += N) {
    const auto a = MulAddFused(d, v1, hn::LoadU(d, b[0] + j), hn::Mul(vc, hn::LoadU(d, b[1] + j)));
    hn::StoreU(MulAddFused(d, v1, hn::LoadU(d, b[2] + j), a), d, out + j);
  }
  return j;
}
// General size: mul(T0, b0), then fma(T[t], b[t], a) for t = 1 .. k - 1. K: the size when
// fixed (7, 9; its rows held in locals, as the stores could alias the pointer array), 0 for
// any k.
template <int K = 0>
inline int64_t ColKNRows32f(const float* const* b, float* out, int64_t n, int64_t k, const float* T) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const float* fixed[K != 0 ? K : 1];
  for (int t = 0; t < K; ++t) fixed[t] = b[t];
  auto row = [&](int64_t t) { return K != 0 ? fixed[t] : b[t]; };
  if (K != 0) k = K;
  int64_t j = 0;
  for (; j + N <= n; j += N) {
    auto a = hn::Mul(hn::Set(d, T[0]), hn::LoadU(d, row(0) + j));
    for (int64_t t = 1; t < k; ++t) a = MulAddFused(d, hn::Set(d, T[t]), hn::LoadU(d, row(t) + j), a);
    hn::StoreU(a, d, out + j);
  }
  return j;
}

// ---- three interleaved channels at their even pixels, split in registers -------------------

#if HWY_TARGET != HWY_SCALAR
// Pixels 2 (m + b) + dp of an interleaved three-channel row x, b = 0 .. Lanes(d) / 4 - 1, a
// 128-bit block each: block b holds the pixel's three values and the row's next value.
template <class D>
HWY_INLINE hn::Vec<D> PixelBlocks(D d, const float* x, int64_t m, int64_t dp) {
  constexpr size_t kL = hn::MaxLanes(d);
  if constexpr (kL <= 4) {
    return hn::LoadU(d, x + 6 * m + 3 * dp);
  } else {
    const hn::Half<D> dh;
    return hn::Combine(d, PixelBlocks(dh, x, m + int64_t(kL / 8), dp), PixelBlocks(dh, x, m, dp));
  }
}

// Stores the blocks of v at out + 3 (m + b), b ascending: each writes its three values and
// one more, which the next block (or the caller) writes again.
template <class D>
HWY_INLINE void StorePixelBlocks(D d, hn::Vec<D> v, float* out, int64_t m) {
  constexpr size_t kL = hn::MaxLanes(d);
  if constexpr (kL <= 4) {
    hn::StoreU(v, d, out + 3 * m);
  } else {
    const hn::Half<D> dh;
    StorePixelBlocks(dh, hn::LowerHalf(dh, v), out, m);
    StorePixelBlocks(dh, hn::UpperHalf(dh, v), out, m + int64_t(kL / 8));
  }
}
#endif

// Kernel size 5, three interleaved channels, the middle form at pixels 2m, m in
// [mFrom, mTo), into the compact interleaved row out (out[3m + ch] is pixel 2m, channel ch):
// fma(v, c, fma(add(l2, r2), t2, mul(add(l1, r1), t1))), each pixel in one 128-bit block, so
// the channels split in registers. Reads x[6 mFrom - 6 .. 6 mTo + 3]; writes out[3 mFrom ..
// 3 mTo], the last value (the next pixel's) for the caller to form again. Whole vectors,
// the last one ending at mTo; returns the first m not done (mFrom when the range is shorter
// than a vector).
inline int64_t RowEvenK5C3Pixels32f(const float* x, float* out, int64_t mFrom, int64_t mTo, float c, float t1,
                                    float t2) {
#if HWY_TARGET == HWY_SCALAR
  (void)x, (void)out, (void)mTo, (void)c, (void)t1, (void)t2;
  return mFrom;
#else
  const hn::ScalableTag<float> d;
  const auto vc = hn::Set(d, c), v1 = hn::Set(d, t1), v2 = hn::Set(d, t2);
  const size_t done = VectorRun(size_t(mTo - mFrom), hn::MaxLanes(d) / 4, [&](size_t e) {
    const int64_t m = mFrom + int64_t(e);
    PrefetchAhead(x + 6 * m, 4096);  // three-channel rows outrun the hardware's stream
    const auto l2 = PixelBlocks(d, x, m, -2), l1 = PixelBlocks(d, x, m, -1), v = PixelBlocks(d, x, m, 0);
    const auto r1 = PixelBlocks(d, x, m, 1), r2 = PixelBlocks(d, x, m, 2);
    const auto a = MulAddFused(d, hn::Add(l2, r2), v2, hn::Mul(hn::Add(l1, r1), v1));
    StorePixelBlocks(d, MulAddFused(d, v, vc, a), out, m);
  });
  return mFrom + int64_t(done);
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_FILTER32F_KERNELS_INL_H_
