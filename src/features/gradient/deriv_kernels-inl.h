// Vector bodies of the derivative and gradient kernels, compiled once per target by the
// dispatch units that instantiate them. Each kernel maps one formula of deriv_formulas.inc over a row: whole vectors while they fit,
// then the same formula lane by lane, so no load leaves the columns the formula names and
// every target gives the bits of the scalar form.
#if defined(RYM_FEATURES_GRADIENT_DERIV_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FEATURES_GRADIENT_DERIV_KERNELS_INL_H_
#undef RYM_FEATURES_GRADIENT_DERIV_KERNELS_INL_H_
#else
#define RYM_FEATURES_GRADIENT_DERIV_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cmath>
#include <cstdint>

#include "common/simd-inl.h"
#include "features/gradient/deriv_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "features/gradient/deriv_formulas.inc"

template <class D>
struct VecOps {
  using V = hn::Vec<D>;
  D d;
  HWY_INLINE V L(const float* p) const { return hn::LoadU(d, p); }
  HWY_INLINE V Add(V a, V b) const { return hn::Add(a, b); }
  HWY_INLINE V Sub(V a, V b) const { return hn::Sub(a, b); }
  HWY_INLINE V Neg(V a) const { return hn::Neg(a); }
  HWY_INLINE V MulC(float c, V a) const { return hn::Mul(hn::Set(d, c), a); }
  HWY_INLINE V Fma(float c, V a, V b) const { return MulAddFused(d, hn::Set(d, c), a, b); }
};

template <class F>
HWY_INLINE void RowMap(const float* p, float* out, int64_t n) {
  const hn::ScalableTag<float> d;
  const VecOps<decltype(d)> vo{d};
  const F f;
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t x = 0;
  for (; x + 2 * N <= n; x += 2 * N) {
    PrefetchAhead(p + x);
    const auto a = f(vo, p + x), b = f(vo, p + x + N);
    hn::StoreU(a, d, out + x);
    hn::StoreU(b, d, out + x + N);
  }
  for (; x + N <= n; x += N) hn::StoreU(f(vo, p + x), d, out + x);
  const ScalarOps so;
  for (; x < n; ++x) out[x] = f(so, p + x);
}

// `stream`: the vector stores bypass the caches (aligned, after a scalar head).
template <class F>
HWY_INLINE void ColMap(const float* const* ringIn, float* dst, int64_t n, bool stream) {
  const hn::ScalableTag<float> d;
  const VecOps<decltype(d)> vo{d};
  const ScalarOps so;
  const F f;
  const float* ring[5];
  for (int i = 0; i < F::kRows; ++i) ring[i] = ringIn[i];
  const int64_t N = int64_t(hn::Lanes(d));
  int64_t x = 0;
  if (stream && N > 1) {
    for (; x < n && (reinterpret_cast<uintptr_t>(dst + x) & (N * 4 - 1)) != 0; ++x) dst[x] = f(so, ring, x);
    for (; x + N <= n; x += N) hn::Stream(f(vo, ring, x), d, dst + x);
  }
  for (; x + N <= n; x += N) hn::StoreU(f(vo, ring, x), d, dst + x);
  for (; x < n; ++x) dst[x] = f(so, ring, x);
}

HWY_INLINE const float* RowAt(const float* base, int64_t stepBytes, int64_t row) {
  return reinterpret_cast<const float*>(reinterpret_cast<uintptr_t>(base) + uintptr_t(row * stepBytes));
}

// Separable form for the first W - W mod 8 outputs of each row, the direct form after them.
template <class F>
HWY_INLINE void DirectMap(const float* src, int64_t srcStep, float* dst, int64_t dstStep, int64_t w,
                          int64_t h, bool stream) {
  const hn::ScalableTag<float> d;
  const VecOps<decltype(d)> vo{d};
  const ScalarOps so;
  const F f;
  const int64_t N = int64_t(hn::Lanes(d));
  const int64_t body = w - w % 8;
  for (int64_t y = 0; y < h; ++y) {
    const float* R[5];
    for (int i = 0; i < 5; ++i) R[i] = RowAt(src, srcStep, y - 2 + i);
    float* out = const_cast<float*>(RowAt(dst, dstStep, y));
    int64_t x = 0;
    if (stream && N > 1) {
      for (; x < body && (reinterpret_cast<uintptr_t>(out + x) & (N * 4 - 1)) != 0; ++x) out[x] = f.Body(so, R, x);
      for (; x + N <= body; x += N) {
        PrefetchAhead(R[2 + F::kRadius] + x);
        hn::Stream(f.Body(vo, R, x), d, out + x);
      }
    }
    for (; x + N <= body; x += N) {
      PrefetchAhead(R[2 + F::kRadius] + x);
      hn::StoreU(f.Body(vo, R, x), d, out + x);
    }
    for (; x < body; ++x) out[x] = f.Body(so, R, x);
    for (; x < w; ++x) out[x] = f.Tail(so, R, x);
  }
}

template <class F>
HWY_INLINE void GradientRowMap(const float* const* rows, float* dx, float* dy, int64_t n) {
  // Local copies: the stores through dx and dy cannot change them.
  const float* R[5];
  for (int i = 0; i < 5; ++i) R[i] = rows[i];
  const hn::ScalableTag<float> d;
  const VecOps<decltype(d)> vo{d};
  const ScalarOps so;
  const F f;
  const int64_t N = int64_t(hn::Lanes(d));
  const float* lowest = R[2 + F::kRadius];  // the row new to this output row
  int64_t x = 0;
  for (; x + N <= n; x += N) {
    PrefetchAhead(lowest + x);
    hn::StoreU(f.Dx(vo, R, x), d, dx + x);
    hn::StoreU(f.Dy(vo, R, x), d, dy + x);
  }
  for (; x < n; ++x) {
    dx[x] = f.Dx(so, R, x);
    dy[x] = f.Dy(so, R, x);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
