// Per-target arithmetic of the compound morphology: the fused 3x3 rectangle opening and
// closing of 8u images with the replicate rule, and the 8u gradient by the full 3x3 and 5x5
// rectangles. In the fused passes each source row is reduced along the row once into ring A;
// three A rows give a first-pass row, reduced along the row into ring B; three B rows give a
// destination row. The source is read and the destination written once. Integer extremes do
// not depend on the operand order, so every target gives the bits of the two separate passes.
// Rows are walked by VectorRunRange (common/loop_policy-inl.h), the gradient by
// MorphBandWalk (morph_band_walk-inl.h).
#if defined(RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_
#undef RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_
#else
#define RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "common/loop_policy-inl.h"
#include "morphology/dilate_erode/morph_band_walk-inl.h"
#include "morphology/dilate_erode/morph_kernels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// out[x] = E(a[x], b[x], c[x]) for x < n.
template <bool kMax, typename T>
HWY_INLINE void VerticalRow(const T* a, const T* b, const T* c, T* out, size_t n) {
  using X = MorphExt<T, kMax>;
  const hn::ScalableTag<T> d;
  VectorRunRange(
      0, n, hn::Lanes(d),
      [&](size_t x) {
        hn::StoreU(X::Vec(X::Vec(hn::LoadU(d, a + x), hn::LoadU(d, b + x)), hn::LoadU(d, c + x)), d, out + x);
      },
      [&](size_t x) { out[x] = X::S(X::S(a[x], b[x]), c[x]); });
}

// out[x] = E(t[x - 1], t[x], t[x + 1]) for x < n, the row's edge pixels standing for the
// pixels beyond it (replicate).
template <bool kMax, typename T>
HWY_INLINE void HorizontalRow(const T* t, T* out, size_t n) {
  using X = MorphExt<T, kMax>;
  if (n == 1) {
    out[0] = t[0];
    return;
  }
  out[0] = X::S(t[0], t[1]);
  out[n - 1] = X::S(t[n - 2], t[n - 1]);
  const hn::ScalableTag<T> d;
  VectorRunRange(  // interior pixels 1 .. n - 2
      0, n - 2, hn::Lanes(d),
      [&](size_t x) {
        hn::StoreU(X::Vec(X::Vec(hn::LoadU(d, t + x), hn::LoadU(d, t + x + 1)), hn::LoadU(d, t + x + 2)), d,
                   out + 1 + x);
      },
      [&](size_t x) { out[1 + x] = X::S(X::S(t[x], t[x + 1]), t[x + 2]); });
}

inline int64_t ClampRow(int64_t r, int64_t h) { return r < 0 ? 0 : (r >= h ? h - 1 : r); }

// kFirstMax: the first pass is the dilation (closing), else the erosion (opening). work holds
// seven rows of `stride` bytes. The source may be the destination: a destination row is
// written after the last A row that reads its source row.
template <typename T, bool kFirstMax>
void Rect3x3TwoPass(const T* src, int64_t srcStep, T* dst, int64_t dstStep, int64_t w, int64_t h, uint8_t* work,
                    int64_t stride) {
  const size_t n = size_t(w);
  auto srow = [&](int64_t r) { return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + r * srcStep); };
  auto ringA = [&](int64_t r) { return reinterpret_cast<T*>(work + (ClampRow(r, h) % 3) * stride); };
  auto ringB = [&](int64_t r) { return reinterpret_cast<T*>(work + (3 + ClampRow(r, h) % 3) * stride); };
  T* tmp = reinterpret_cast<T*>(work + 6 * stride);
  int64_t nextA = 0, nextB = 0;
  auto fillA = [&](int64_t upTo) {
    for (; nextA <= upTo && nextA < h; ++nextA) HorizontalRow<kFirstMax>(srow(nextA), ringA(nextA), n);
  };
  auto fillB = [&](int64_t upTo) {
    for (; nextB <= upTo && nextB < h; ++nextB) {
      fillA(nextB + 1);
      VerticalRow<kFirstMax>(ringA(nextB - 1), ringA(nextB), ringA(nextB + 1), tmp, n);
      HorizontalRow<!kFirstMax>(tmp, ringB(nextB), n);
    }
  };
  for (int64_t y = 0; y < h; ++y) {
    fillB(y + 1);
    VerticalRow<!kFirstMax>(ringB(y - 1), ringB(y), ringB(y + 1),
                            reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(dst) + y * dstStep), n);
  }
}

inline void OpenRect3x3_8u(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int64_t w, int64_t h,
                           uint8_t* work, int64_t stride) {
  Rect3x3TwoPass<uint8_t, false>(src, srcStep, dst, dstStep, w, h, work, stride);
}
inline void CloseRect3x3_8u(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int64_t w,
                            int64_t h, uint8_t* work, int64_t stride) {
  Rect3x3TwoPass<uint8_t, true>(src, srcStep, dst, dstStep, w, h, work, stride);
}

// The gradient (dilation minus erosion) of an 8u image by the full K x K rectangle over a
// bordered block: origin at the top-left of pixel 0's window, every row and column the
// windows reach readable. The band walk with both extremes of each row from the same loads,
// the difference stored at once (the two passes and the subtraction read everything again).
// Both extremes of a row, or of a join of rows.
template <class V>
struct HiLo {
  V hi, lo;
};
template <int K>
HWY_INLINE void GradientRectT_8u(const uint8_t* origin, int64_t srcStep, uint8_t* dst, int64_t dstStep, int64_t width,
                                 int64_t height) {
  MorphBandWalk<K>(
      origin, ptrdiff_t(srcStep), dst, ptrdiff_t(dstStep), size_t(width), height,
      [](auto d, const uint8_t* r) {
        const hn::VFromD<decltype(d)> v0 = hn::LoadU(d, r);
        HiLo<hn::VFromD<decltype(d)>> p{v0, v0};
        for (int t = 1; t < K; ++t) {
          const auto v = hn::LoadU(d, r + t);
          p.hi = hn::Max(p.hi, v);
          p.lo = hn::Min(p.lo, v);
        }
        return p;
      },
      [](auto a, auto b) { return decltype(a){hn::Max(a.hi, b.hi), hn::Min(a.lo, b.lo)}; },
      [](auto d, auto p, uint8_t* o) { hn::StoreU(hn::SaturatedSub(p.hi, p.lo), d, o); });
}

HWY_NOINLINE void GradientRect3_8u(const uint8_t* origin, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                                   int64_t width, int64_t height) {
  GradientRectT_8u<3>(origin, srcStep, dst, dstStep, width, height);
}
HWY_NOINLINE void GradientRect5_8u(const uint8_t* origin, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                                   int64_t width, int64_t height) {
  GradientRectT_8u<5>(origin, srcStep, dst, dstStep, width, height);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_MORPHOLOGY_ADVANCED_KERNELS_INL_H_
