// Covariance products and eigen stages: the worked cases, exact products, eigen pairs against
// a double-precision decomposition, the blocked and one-pixel forms, and guard bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "features/corners/covariance.h"
#include "features/corners/eigen_kernels.h"
#include "support/guarded.h"
#include "support/random.h"

namespace {

using rym::CovarianceEigenValsVecs_32f_C1R;
using rym::CovarianceMinEigenVal_32f_C1R;

// The six values of each pixel for planes given row by row (width w, one row per call).
std::vector<float> Six(const std::vector<float>& xx, const std::vector<float>& yy, const std::vector<float>& xy,
                       float s, int sigma) {
  const int w = int(xx.size());
  rymtest::GuardedImage<float> dst(6 * w, 1, 1, 12);
  CovarianceEigenValsVecs_32f_C1R(xx.data(), yy.data(), xy.data(), 4 * w, dst.data(), dst.step(), RymSize32{w, 1}, s,
                                  sigma);
  EXPECT_TRUE(dst.GuardsIntact());
  return std::vector<float>(dst.row(0), dst.row(0) + 6 * w);
}

TEST(Covariance, WorkedRecords) {
  struct Case {
    float a, c, b;
    int sigma;
    float out[6];
  };
  const Case cases[] = {
      {1, 1, 0.5f, 1, {1.5f, 0.5f, 0.70710677f, 0.70710677f, 0.70710677f, -0.70710677f}},
      {1, 1, 0.5f, -1, {1.5f, 0.5f, -0.70710677f, 0.70710677f, -0.70710677f, -0.70710677f}},
      {4, 1, 0, 1, {4, 1, 0, 1, 1, 0}},        // the fixed vectors, (0, 1) with the larger value
      {4, 0.003f, 0, 1, {0, 0, 0, 0, 0, 0}},   // min(a, c) below eps
      {0, 0, 0, 1, {0, 0, 0, 0, 0, 0}},
      {0.002f, 0.002f, 0, 1, {0.002f, 0.002f, 0, 1, 1, 0}},
      {0.0005f, 0.0005f, 0, 1, {0, 0, 0, 0, 0, 0}},  // determinant below eps
  };
  for (const Case& k : cases)
    for (int w : {8, 3}) {  // the blocked form, and the one-pixel form alone
      const auto out = Six(std::vector<float>(size_t(w), k.a), std::vector<float>(size_t(w), k.c),
                           std::vector<float>(size_t(w), k.b), 1.0f, k.sigma);
      for (int x = 0; x < w; ++x)
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[size_t(6 * x + i)], k.out[i]) << k.a << " " << k.b << " " << i;
    }
}

// Random symmetric matrices against a double decomposition: eigenvalues to a few float steps,
// eigenvectors of unit length satisfying A v = l v; the row tail is formed separately.
TEST(Covariance, EigenPairs) {
  rymtest::Rng rng(5);
  for (int w : {1, 3, 4, 11, 37}) {
    std::vector<float> xx(static_cast<size_t>(w)), yy(static_cast<size_t>(w)), xy(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
      const double gx = rng.Real(-300, 300), gy = rng.Real(-300, 300), e = rng.Real(0.2, 2);
      xx[size_t(x)] = float(gx * gx + e * 900), yy[size_t(x)] = float(gy * gy + 900), xy[size_t(x)] = float(gx * gy);
    }
    const float s = 1.0f / 4080.0f;
    for (int sigma : {1, -1}) {
      const auto out = Six(xx, yy, xy, s, sigma);
      for (int x = 0; x < w; ++x) {
        const double a = double(s * xx[size_t(x)]), c = double(s * yy[size_t(x)]), b = sigma * double(s * xy[size_t(x)]);
        const double d = std::sqrt((a - c) * (a - c) + 4 * b * b);
        const double l[2] = {0.5 * (a + c + d), 0.5 * (a + c - d)};
        const float* o = &out[size_t(6 * x)];
        for (int k = 0; k < 2; ++k) {
          EXPECT_NEAR(o[k], l[k], 1e-5 * (std::fabs(l[0]) + 1e-3)) << w << " " << x;
          const double vx = o[2 + 2 * k], vy = o[3 + 2 * k];
          EXPECT_NEAR(vx * vx + vy * vy, 1.0, 1e-5);
          EXPECT_NEAR(a * vx + b * vy, l[k] * vx, 1e-4 * l[0]);
          EXPECT_NEAR(b * vx + c * vy, l[k] * vy, 1e-4 * l[0]);
        }
      }
      rymtest::GuardedImage<float> mn(w, 1, 1, 8);
      CovarianceMinEigenVal_32f_C1R(xx.data(), yy.data(), xy.data(), 4 * w, mn.data(), mn.step(), RymSize32{w, 1}, s);
      EXPECT_TRUE(mn.GuardsIntact());
      for (int x = 0; x < w; ++x) {
        const double a = double(xx[size_t(x)]), c = double(yy[size_t(x)]), b = double(xy[size_t(x)]);
        const double ref = 0.5 * double(s) * (a + c - std::sqrt((a - c) * (a - c) + 4 * b * b));
        EXPECT_NEAR(mn.at(x, 0), ref, 2e-5 * 0.5 * double(s) * (a + c));
      }
    }
  }
}

TEST(Covariance, MinEigenValueForms) {
  // All zero gives 0; a diagonal matrix its smaller entry times s; nothing clamps a result
  // that rounding leaves below zero.
  const std::vector<float> xx = {0, 8, 3, 1e6f}, yy = {0, 2, 3, 1e6f}, xy = {0, 0, 3, 1e6f};
  std::vector<float> out(4, -1);
  CovarianceMinEigenVal_32f_C1R(xx.data(), yy.data(), xy.data(), 16, out.data(), 16, RymSize32{4, 1}, 0.5f);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[2], 0.0f);
  const float dxy = xx[3] - yy[3];
  EXPECT_EQ(out[3], 0.25f * ((xx[3] + yy[3]) - std::sqrt(std::fma(dxy, dxy, 4.0f * (xy[3] * xy[3])))));
}

TEST(Covariance, Products) {
  rymtest::Rng rng(8);
  for (int w : {7, 8, 45}) {
    const int H = 3, stride = w + 5;
    std::vector<int16_t> gx(size_t(stride) * H), gy(size_t(stride) * H);
    std::vector<float> fx(gx.size()), fy(gy.size());
    for (size_t i = 0; i < gx.size(); ++i) {
      gx[i] = int16_t(rng.Int(-32768, 32767)), gy[i] = int16_t(rng.Int(-32768, 32767));
      fx[i] = float(rng.Real(-1e3, 1e3)), fy[i] = float(rng.Real(-1e3, 1e3));
    }
    std::vector<float> pxx(gx.size(), -7), pyy(gx.size(), -7), pxy(gx.size(), -7);
    rym::CovarianceProducts_16s32f_C1R(gx.data(), gy.data(), pxx.data(), pyy.data(), pxy.data(), stride,
                                       RymSize32{w, H});
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < stride; ++x) {
        const size_t i = size_t(y) * stride + x;
        if (x >= w) {
          EXPECT_TRUE(pxx[i] == -7 && pyy[i] == -7 && pxy[i] == -7) << x;
          continue;
        }
        EXPECT_EQ(pxx[i], float(int32_t(gx[i]) * gx[i]));
        EXPECT_EQ(pyy[i], float(int32_t(gy[i]) * gy[i]));
        EXPECT_EQ(pxy[i], float(int32_t(gx[i]) * gy[i]));
      }
    rym::CovarianceProducts_32f_C1R(fx.data(), fy.data(), pxx.data(), pyy.data(), pxy.data(), stride, RymSize32{w, H});
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = size_t(y) * stride + x;
        EXPECT_EQ(pxx[i], fx[i] * fx[i]);
        EXPECT_EQ(pxy[i], fx[i] * fy[i]);
      }
  }
  // A height below 1 writes nothing.
  float one = -3;
  rym::CovarianceProducts_32f_C1R(&one, &one, &one, &one, &one, 1, RymSize32{1, 0});
  EXPECT_EQ(one, -3);
}

}  // namespace
