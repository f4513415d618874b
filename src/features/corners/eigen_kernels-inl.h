// Per-target kernels of the eigen analysis (re-included once per target): the covariance
// products of a band of derivative rows, and the two eigen stages of a band of averaged
// rows. Every lane is one pixel and each step is rounded as in the scalar forms of
// covariance.cc (fused exactly where they fuse), so the vector width changes no result. The
// six-value stage keeps its blocked form for the pixels below W & ~3 and the separate steps
// after; pixels a vector does not cover take the scalar forms.
#if defined(RYM_EIGEN_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_EIGEN_KERNELS_INL_H_
#undef RYM_EIGEN_KERNELS_INL_H_
#else
#define RYM_EIGEN_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "features/corners/covariance.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <typename T>
HWY_INLINE const T* EigenRow(const T* base, int64_t y, int64_t stepBytes) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(base) + y * stepBytes);
}
template <typename T>
HWY_INLINE T* EigenRow(T* base, int64_t y, int64_t stepBytes) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + y * stepBytes);
}

// Pxx = gx gx, Pyy = gy gy, Pxy = gx gy of int16 derivatives: each int16 converts to float
// exactly, and each product is rounded once.
void EigenProductsV_16s32f(const int16_t* gx, const int16_t* gy, float* pxx, float* pyy, float* pxy,
                           int32_t stride, RymSize32 roi) {
  const hn::ScalableTag<float> df;
  const hn::Rebind<int32_t, decltype(df)> di;
  const hn::Rebind<int16_t, decltype(df)> d16;
  const int64_t N = int64_t(hn::Lanes(df));
  for (int64_t y = 0; y < roi.height; ++y) {
    const int64_t o = y * stride;
    int64_t x = 0;
    for (; x + N <= roi.width; x += N) {
      const auto a = hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d16, gx + o + x)));
      const auto b = hn::ConvertTo(df, hn::PromoteTo(di, hn::LoadU(d16, gy + o + x)));
      hn::StoreU(hn::Mul(a, a), df, pxx + o + x);
      hn::StoreU(hn::Mul(b, b), df, pyy + o + x);
      hn::StoreU(hn::Mul(a, b), df, pxy + o + x);
    }
    if (x < roi.width)
      CovarianceProducts_16s32f_C1R(gx + o + x, gy + o + x, pxx + o + x, pyy + o + x, pxy + o + x, 0,
                                    RymSize32{int32_t(roi.width - x), 1});
  }
}

void EigenProductsV_32f(const float* gx, const float* gy, float* pxx, float* pyy, float* pxy, int32_t stride,
                        RymSize32 roi) {
  const hn::ScalableTag<float> df;
  const int64_t N = int64_t(hn::Lanes(df));
  for (int64_t y = 0; y < roi.height; ++y) {
    const int64_t o = y * stride;
    int64_t x = 0;
    for (; x + N <= roi.width; x += N) {
      const auto a = hn::LoadU(df, gx + o + x), b = hn::LoadU(df, gy + o + x);
      hn::StoreU(hn::Mul(a, a), df, pxx + o + x);
      hn::StoreU(hn::Mul(b, b), df, pyy + o + x);
      hn::StoreU(hn::Mul(a, b), df, pxy + o + x);
    }
    if (x < roi.width)
      CovarianceProducts_32f_C1R(gx + o + x, gy + o + x, pxx + o + x, pyy + o + x, pxy + o + x, 0,
                                 RymSize32{int32_t(roi.width - x), 1});
  }
}

// h ((Sxx + Syy) - sqrt(fma(Sxx - Syy, Sxx - Syy, 4 (Sxy Sxy)))), h = s / 2.
void MinEigenValV(const float* sxx, const float* syy, const float* sxy, int32_t planeStep, float* dst,
                  int32_t dstStep, RymSize32 roi, float s) {
  const hn::ScalableTag<float> d;
  const int64_t N = int64_t(hn::Lanes(d));
  const float h = 0.5f * s;
  const auto vh = hn::Set(d, h), four = hn::Set(d, 4.0f);
  for (int64_t y = 0; y < roi.height; ++y) {
    const float *xx = EigenRow(sxx, y, planeStep), *yy = EigenRow(syy, y, planeStep), *xy = EigenRow(sxy, y, planeStep);
    float* out = EigenRow(dst, y, dstStep);
    int64_t x = 0;
    for (; x + N <= roi.width; x += N) {
      const auto a = hn::LoadU(d, xx + x), c = hn::LoadU(d, yy + x), b = hn::LoadU(d, xy + x);
      const auto dxy = hn::Sub(a, c);
      const auto root = hn::Sqrt(MulAddFused(d, dxy, dxy, hn::Mul(four, hn::Mul(b, b))));
      hn::StoreU(hn::Mul(vh, hn::Sub(hn::Add(a, c), root)), d, out + x);
    }
    MinEigenValPixelsScalar(xx, yy, xy, out, int32_t(x), roi.width, h);
  }
}

// The blocked form of the six values for N pixels; the lanes are written out pixel by pixel.
template <class D>
HWY_INLINE void EigenValsVecsBlock(D d, const float* xx, const float* yy, const float* xy, float* out, float s,
                                   float sigma) {
  using V = hn::VFromD<D>;
  const V vs = hn::Set(d, s), one = hn::Set(d, 1.0f), half = hn::Set(d, 0.5f);
  const V Sxx = hn::LoadU(d, xx), Syy = hn::LoadU(d, yy), Sxy = hn::LoadU(d, xy);
  const V a = hn::Mul(vs, Sxx), b = hn::Mul(vs, Sxy), c = hn::Mul(vs, Syy);
  const V eps = hn::Mul(hn::Set(d, 0.001f), OrderedMaxV(a, c));
  const auto degenerate =
      hn::Or(hn::Gt(eps, OrderedMinV(a, c)), hn::Gt(eps, hn::Sub(hn::Mul(a, c), hn::Mul(b, b))));
  const V apc = MulAddFused(d, vs, Sxx, c);
  const V amc = MulAddFused(d, vs, Sxx, hn::Neg(c));
  const V bb4 = hn::Mul(hn::Set(d, 4.0f), hn::Mul(b, b));
  const V root = hn::Sqrt(MulAddFused(d, amc, amc, bb4));
  const V l1 = hn::Mul(half, hn::Add(apc, root)), l2 = hn::Mul(half, hn::Sub(apc, root));
  const auto fixedVectors = hn::Gt(eps, hn::Abs(b));
  const V t = hn::Mul(hn::Set(d, sigma), b), tt = hn::Mul(t, t);
  const V ns = hn::Neg(vs);
  const V u1 = MulAddFused(d, ns, Sxx, l1), u2 = MulAddFused(d, ns, Sxx, l2);
  const V floor = hn::Set(d, 0x1p-23f);
  const V m1 = OrderedMaxV(hn::Sqrt(MulAddFused(d, u1, u1, tt)), floor);
  const V m2 = OrderedMaxV(hn::Sqrt(MulAddFused(d, u2, u2, tt)), floor);
  const V r1 = hn::Div(one, m1), r2 = hn::Div(one, m2);
  // Degenerate pixels: six zeros; fixed vectors: (0, 1) and (1, 0).
  const auto keep = hn::Not(degenerate);
  const auto general = hn::AndNot(fixedVectors, keep);
  const auto fixedKept = hn::And(fixedVectors, keep);
  const V v[6] = {hn::IfThenElseZero(keep, l1),
                  hn::IfThenElseZero(keep, l2),
                  hn::IfThenElseZero(general, hn::Mul(t, r1)),
                  hn::IfThenElse(general, hn::Mul(u1, r1), hn::IfThenElseZero(fixedKept, one)),
                  hn::IfThenElse(general, hn::Mul(t, r2), hn::IfThenElseZero(fixedKept, one)),
                  hn::IfThenElseZero(general, hn::Mul(u2, r2))};
  constexpr size_t kMax = hn::MaxLanes(d);
  alignas(64) float lanes[6][kMax];
  for (int k = 0; k < 6; ++k) hn::Store(v[k], d, lanes[k]);
  const size_t N = hn::Lanes(d);
  for (size_t i = 0; i < N; ++i) {
    const float px[6] = {lanes[0][i], lanes[1][i], lanes[2][i], lanes[3][i], lanes[4][i], lanes[5][i]};
    std::memcpy(out + 6 * i, px, sizeof px);
  }
}

void EigenValsVecsV(const float* sxx, const float* syy, const float* sxy, int32_t planeStep, float* dst,
                    int32_t dstStep, RymSize32 roi, float s, int32_t sigma) {
  const hn::ScalableTag<float> d;
  const int32_t N = int32_t(hn::Lanes(d));
  const float sg = float(sigma);
  const int32_t blocked = roi.width & ~3;
  for (int64_t y = 0; y < roi.height; ++y) {
    const float *xx = EigenRow(sxx, y, planeStep), *yy = EigenRow(syy, y, planeStep), *xy = EigenRow(sxy, y, planeStep);
    float* out = EigenRow(dst, y, dstStep);
    int32_t x = 0;
    for (; x + N <= blocked; x += N) EigenValsVecsBlock(d, xx + x, yy + x, xy + x, out + 6 * int64_t(x), s, sg);
    EigenValsVecsPixelsScalar(xx, yy, xy, out, x, roi.width, blocked, s, sg);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_EIGEN_KERNELS_INL_H_
