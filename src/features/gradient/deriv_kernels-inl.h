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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "core/atan2-inl.h"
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

// One pass over a gradient row: dx and dy of each vector, then its magnitude and angle, each
// stored where wanted. Lanes before the first whole vector of the outputs and after the last
// go through zero-padded local vectors (the formula lane by lane for dx and dy), so every
// output is formed by the same operations as in the body and no store leaves the row.
template <class F>
HWY_INLINE void GradientRowMap(const float* const* rows, const GradientRowOut& out, int64_t n) {
  // Local copies: the stores through the outputs cannot change them.
  const float* R[5];
  for (int i = 0; i < 5; ++i) R[i] = rows[i];
  const GradientRowOut o = out;
  const hn::ScalableTag<float> d;
  using V = hn::Vec<decltype(d)>;
  constexpr size_t kMax = hn::MaxLanes(d);
  const VecOps<decltype(d)> vo{d};
  const ScalarOps so;
  const F f;
  const int64_t N = int64_t(hn::Lanes(d));
  const float* lowest = R[2 + F::kRadius];  // the row new to this output row
  auto mag = [&](V vdx, V vdy) {
    return o.l1 ? hn::Add(hn::Abs(vdx), hn::Abs(vdy)) : hn::Sqrt(MulAddFused(d, vdx, vdx, hn::Mul(vdy, vdy)));
  };
  // Outputs x .. x + count - 1 (count < N) through local vectors.
  auto padded = [&](int64_t x, int64_t count) {
    alignas(64) float lane[4][kMax] = {};
    for (int64_t i = 0; i < count; ++i) {
      lane[0][i] = f.Dx(so, R, x + i);
      lane[1][i] = f.Dy(so, R, x + i);
    }
    const V vdx = hn::Load(d, lane[0]), vdy = hn::Load(d, lane[1]);
    if (o.mag) hn::Store(mag(vdx, vdy), d, lane[2]);
    if (o.angle) hn::Store(Atan2V(d, vdy, vdx), d, lane[3]);
    float* const dst[4] = {o.dx, o.dy, o.mag, o.angle};
    for (int k = 0; k < 4; ++k)
      if (dst[k]) std::memcpy(dst[k] + x, lane[k], size_t(count) * sizeof(float));
  };
  // Streams when every output wanted has the same offset within a vector.
  const uintptr_t vecBytes = uintptr_t(N) * sizeof(float);
  bool stream = o.stream && N > 1;
  int64_t head = 0;
  {
    float* const dst[4] = {o.dx, o.dy, o.mag, o.angle};
    uintptr_t offset = ~uintptr_t(0);
    for (float* p : dst) {
      if (!p) continue;
      const uintptr_t off = reinterpret_cast<uintptr_t>(p) % vecBytes;
      if (off % sizeof(float) != 0 || (offset != ~uintptr_t(0) && off != offset)) stream = false;
      offset = off;
    }
    if (stream && offset != 0 && offset != ~uintptr_t(0))
      head = std::min<int64_t>(n, int64_t((vecBytes - offset) / sizeof(float)));
  }
  auto body = [&](auto streamTag) {
    constexpr bool kStream = decltype(streamTag)::value;
    auto put = [&](V v, float* p) {
      if constexpr (kStream) hn::Stream(v, d, p);
      else hn::StoreU(v, d, p);
    };
    int64_t x = head;
    // Two vectors a step: the arctangents' long chains of dependent steps overlap.
    for (; x + 2 * N <= n; x += 2 * N) {
      PrefetchAhead(lowest + x);
      const V dx0 = f.Dx(vo, R, x), dy0 = f.Dy(vo, R, x);
      const V dx1 = f.Dx(vo, R, x + N), dy1 = f.Dy(vo, R, x + N);
      if (o.dx) {
        put(dx0, o.dx + x);
        put(dx1, o.dx + x + N);
      }
      if (o.dy) {
        put(dy0, o.dy + x);
        put(dy1, o.dy + x + N);
      }
      if (o.angle) {
        hn::Mask<decltype(d)> u0, u1;
        V a0 = Atan2Core(d, dy0, dx0, u0), a1 = Atan2Core(d, dy1, dx1, u1);
        if (HWY_UNLIKELY(!hn::AllFalse(d, hn::Or(u0, u1)))) {
          if (!hn::AllFalse(d, u0)) a0 = Atan2Settle(d, dy0, dx0, a0, u0);
          if (!hn::AllFalse(d, u1)) a1 = Atan2Settle(d, dy1, dx1, a1, u1);
        }
        put(a0, o.angle + x);
        put(a1, o.angle + x + N);
      }
      if (o.mag) {
        put(mag(dx0, dy0), o.mag + x);
        put(mag(dx1, dy1), o.mag + x + N);
      }
    }
    for (; x + N <= n; x += N) {
      PrefetchAhead(lowest + x);
      const V vdx = f.Dx(vo, R, x), vdy = f.Dy(vo, R, x);
      if (o.dx) put(vdx, o.dx + x);
      if (o.dy) put(vdy, o.dy + x);
      if (o.mag) put(mag(vdx, vdy), o.mag + x);
      if (o.angle) put(Atan2V(d, vdy, vdx), o.angle + x);
    }
    return x;
  };
  if (head) padded(0, head);
  const int64_t x = stream ? body(std::true_type()) : body(std::false_type());
  if (x < n) padded(x, n - x);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
