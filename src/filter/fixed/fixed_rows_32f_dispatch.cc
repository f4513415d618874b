// Per-target forms of two 32f fixed-kernel stages of the 5x5 cross Sobel: the interior of the
// 5-tap difference row pass (the kind's formula on lanes) and the 5-row difference column
// pass. Every lane runs the scalar form's operations in its order, and the tails run the
// scalar form itself or the same operations on one lane, so every target gives the same bits.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter/fixed/fixed_rows_32f_dispatch.cc"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

#include "common/loop_policy-inl.h"
#include "rymcv.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "filter/fixed/fixed_kinds.inc"

// The kinds' arithmetic type on f32 lanes: A(p[j]) loads the pixels p[j], p[j + 1], ..,
// A(c) is the constant c in every lane.
template <class D>
struct Lanes32f {
  hn::Vec<D> v;
  explicit Lanes32f(hn::Vec<D> x) : v(x) {}
  explicit Lanes32f(int c) : v(hn::Set(D(), float(c))) {}
  explicit Lanes32f(const float& pixel) : v(hn::LoadU(D(), &pixel)) {}
};
template <class D>
HWY_INLINE Lanes32f<D> operator+(Lanes32f<D> a, Lanes32f<D> b) {
  return Lanes32f<D>(hn::Add(a.v, b.v));
}
template <class D>
HWY_INLINE Lanes32f<D> operator-(Lanes32f<D> a, Lanes32f<D> b) {
  return Lanes32f<D>(hn::Sub(a.v, b.v));
}
template <class D>
HWY_INLINE Lanes32f<D> operator*(Lanes32f<D> a, Lanes32f<D> b) {
  return Lanes32f<D>(hn::Mul(a.v, b.v));
}

// out[x] = Kind(s + x) for x0 <= x < x1, s[x0 - R] .. s[x1 + R - 1] readable.
template <class Kind>
HWY_INLINE void KindRowInterior32f(const float* s, float* out, int64_t x0, int64_t x1) {
  // (Not VectorRunScalarTail: the kind on one-lane vectors cost this row about 10% more
  // instructions than its scalar form, which gives the same bits.)
  const hn::ScalableTag<float> d;
  const int64_t n = int64_t(hn::Lanes(d));
  int64_t x = x0;
  for (; x + n <= x1; x += n) hn::StoreU(Kind::template At<Lanes32f<decltype(d)>>(s + x).v, d, out + x);
  for (; x < x1; ++x) out[x] = Kind::template At<float>(s + x);
}

HWY_INLINE void DiffNeg5RowInterior_32f(const float* s, float* out, int64_t x0, int64_t x1) {
  KindRowInterior32f<KindDiffNeg5>(s, out, x0, x1);
}

// Output row y = (r[4] - r[0]) + (d + d), d = r[3] - r[1], of rows y .. y + 4.
HWY_INLINE void ColumnDiff5Rows_32f(const float* const* ppRows, float* pDst, int64_t dstStep, int64_t width,
                                    int64_t height) {
  for (int64_t y = 0; y < height; ++y) {
    const float* const r0 = ppRows[y];
    const float* const r1 = ppRows[y + 1];
    const float* const r3 = ppRows[y + 3];
    const float* const r4 = ppRows[y + 4];
    float* const out = pDst + y * dstStep;
    VectorRunScalarTail<float>(width, [&](auto d, int64_t x) HWY_ATTR {
      const auto diff = hn::Sub(hn::LoadU(d, r3 + x), hn::LoadU(d, r1 + x));
      hn::StoreU(hn::Add(hn::Sub(hn::LoadU(d, r4 + x), hn::LoadU(d, r0 + x)), hn::Add(diff, diff)), d, out + x);
    });
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "filter/fixed/fixed_kernels.h"

namespace rym {

HWY_EXPORT(DiffNeg5RowInterior_32f);
HWY_EXPORT(ColumnDiff5Rows_32f);

void DiffNeg5RowInterior_32f(const float* s, float* out, int64_t x0, int64_t x1) {
  HWY_DYNAMIC_DISPATCH(DiffNeg5RowInterior_32f)(s, out, x0, x1);
}

void ColumnDiff5Rows_32f(const float* const* ppRows, float* pDst, int64_t dstStep, int64_t width, int64_t height) {
  HWY_DYNAMIC_DISPATCH(ColumnDiff5Rows_32f)(ppRows, pDst, dstStep, width, height);
}

}  // namespace rym
#endif
