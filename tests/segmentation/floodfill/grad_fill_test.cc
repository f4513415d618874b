// Floating-range fills: the worked cases (ramps, wrap-free bounds, the checkerboard, the 32f
// NaN rules), comparison with the breadth-first chain reference, and every target.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "segmentation/floodfill/fill_harness.h"
#include "support/targets.h"

namespace {

using filltest::Family;
using filltest::Plain;

std::vector<uint8_t> GradBuffer(int w, int h) {
  return std::vector<uint8_t>(size_t(rym::FloodFillGradBufferBytes(w, h)) + 8, 0xCD);
}

TEST(GradFill, SmallAndUniformRegions) {
  RymConnectedCompRecord rec;
  auto buf = GradBuffer(64, 64);
  uint8_t one = 5;
  EXPECT_EQ(rymiFloodFill_Grad8Con_8u_C1IR(&one, 1, RymSize32{1, 1}, {0, 0}, 9, 0, 0, &rec, buf.data() + 1), rymOk);
  EXPECT_EQ(rec.area, 1.0);
  EXPECT_EQ(rec.rect.width, 1);
  EXPECT_EQ(one, 9);
  // One row: the seed run only.
  uint16_t row[5] = {1, 3, 4, 5, 9};
  EXPECT_EQ(rymiFloodFill_Grad4Con_16u_C1IR(row, 10, RymSize32{5, 1}, {2, 0}, 0, 1, 1, &rec, buf.data()), rymOk);
  EXPECT_EQ(rec.area, 3.0);
  EXPECT_EQ(rec.rect.x, 1);
  EXPECT_EQ(rec.rect.height, 1);
  // A uniform image with both deltas 0 is filled whole, also with its own value as the new one.
  for (bool k8 : {false, true}) {
    std::vector<uint8_t> u(33 * 17, 77);
    const RymResult st = k8 ? rymiFloodFill_Grad8Con_8u_C1IR(u.data(), 33, RymSize32{33, 17}, {5, 9}, 77, 0, 0, &rec, buf.data())
                            : rymiFloodFill_Grad4Con_8u_C1IR(u.data(), 33, RymSize32{33, 17}, {5, 9}, 77, 0, 0, &rec, buf.data());
    EXPECT_EQ(st, rymOk);
    EXPECT_EQ(rec.area, 33.0 * 17);
    EXPECT_EQ(rec.rect.width, 33);
    EXPECT_EQ(rec.rect.height, 17);
  }
}

TEST(GradFill, RampsBoundsAndCheckerboard) {
  RymConnectedCompRecord rec;
  auto buf = GradBuffer(64, 64);
  // Pixels equal to their column; seed column 20.
  const int w = 40, h = 5;
  for (int dir = 0; dir < 2; ++dir) {
    std::vector<uint8_t> ramp(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ramp[size_t(y) * w + x] = uint8_t(x);
    const uint8_t mn = dir == 0 ? 0 : 1, mx = dir == 0 ? 1 : 0;
    EXPECT_EQ(rymiFloodFill_Grad4Con_8u_C1IR(ramp.data(), w, RymSize32{w, h}, {20, 2}, 255, mn, mx, &rec, buf.data()),
              rymOk);
    EXPECT_EQ(rec.area, dir == 0 ? 20.0 * h : 21.0 * h);
    EXPECT_EQ(rec.rect.x, dir == 0 ? 20 : 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool in = dir == 0 ? x >= 20 : x <= 20;
        ASSERT_EQ(ramp[size_t(y) * w + x], in ? 255 : x) << x;
      }
  }
  // 250, 255, 0 from 250 with maxDelta 10: 255 joins (260 does not wrap), 0 does not.
  uint8_t r3[3] = {250, 255, 0};
  EXPECT_EQ(rymiFloodFill_Grad8Con_8u_C1IR(r3, 3, RymSize32{3, 1}, {0, 0}, 1, 0, 10, &rec, buf.data()), rymOk);
  EXPECT_EQ(rec.area, 2.0);
  EXPECT_EQ(r3[2], 0);
  // Checkerboard of 0 and 200 with deltas 0, seed on a 0.
  for (bool k8 : {false, true}) {
    std::vector<uint16_t> cb(8 * 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) cb[size_t(y) * 8 + x] = (x + y) % 2 ? 200 : 0;
    const RymResult st = k8 ? rymiFloodFill_Grad8Con_16u_C1IR(cb.data(), 16, RymSize32{8, 6}, {2, 2}, 9, 0, 0, &rec, buf.data())
                            : rymiFloodFill_Grad4Con_16u_C1IR(cb.data(), 16, RymSize32{8, 6}, {2, 2}, 9, 0, 0, &rec, buf.data());
    EXPECT_EQ(st, rymOk);
    EXPECT_EQ(rec.area, k8 ? 24.0 : 1.0);
  }
  // A three-channel pixel that passes in two channels and fails in the third does not join.
  uint8_t c3[6] = {10, 10, 10, 11, 11, 12};
  const uint8_t nv[3] = {0, 0, 0}, mn[3] = {1, 1, 1}, mx[3] = {1, 1, 1};
  EXPECT_EQ(rymiFloodFill_Grad4Con_8u_C3IR(c3, 6, RymSize32{2, 1}, {0, 0}, nv, mn, mx, &rec, buf.data()), rymOk);
  EXPECT_EQ(rec.area, 1.0);
  EXPECT_EQ(c3[3], 11);
}

TEST(GradFill, FloatNaNRules) {
  RymConnectedCompRecord rec;
  auto buf = GradBuffer(16, 16);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN deltas: the seed's row edge to edge, nothing else.
  for (bool k8 : {false, true}) {
    std::vector<float> img(7 * 3, 1.0f);
    img[7 + 3] = 500.0f;
    const RymResult st = k8 ? rymiFloodFill_Grad8Con_32f_C1IR(img.data(), 28, RymSize32{7, 3}, {1, 1}, 9.0f, nan, nan, &rec, buf.data())
                            : rymiFloodFill_Grad4Con_32f_C1IR(img.data(), 28, RymSize32{7, 3}, {1, 1}, 9.0f, nan, nan, &rec, buf.data());
    EXPECT_EQ(st, rymOk);
    EXPECT_EQ(rec.area, 7.0);
    EXPECT_EQ(rec.rect.x, 0);
    EXPECT_EQ(rec.rect.y, 1);
    EXPECT_EQ(rec.rect.width, 7);
    EXPECT_EQ(rec.rect.height, 1);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(img[x], 1.0f);
  }
  // A NaN reached while the seed run grows joins and lets the next pixel join; elsewhere a
  // NaN never joins.
  std::vector<float> img = {1, nan, 1, 1, 1, 1, nan, 1};
  EXPECT_EQ(rymiFloodFill_Grad4Con_32f_C1IR(img.data(), 16, RymSize32{4, 2}, {0, 0}, 5.0f, 0.5f, 0.5f, &rec, buf.data()),
            rymOk);
  EXPECT_EQ(rec.area, 7.0);
  EXPECT_TRUE(std::isnan(img[6]));
  EXPECT_EQ(img[1], 5.0f);
}

#define GRAD_FORM_TEST(tag, T, C, newv, ...)                                                                     \
  TEST(GradFill, MatchesReference_##tag##_C##C) {                                                                 \
    const std::vector<T> values = {__VA_ARGS__};                                                                  \
    const T nv[3] = {newv, newv, newv};                                                                           \
    const T mnA[3] = {1, 0, 1}, mxA[3] = {0, 1, 1};                                                               \
    const T mnB[3] = {1, 2, 0}, mxB[3] = {1, 0, 2};                                                               \
    auto body = [&](const std::string& target) {                                                                  \
      filltest::CompareWithReference<T, C>(FILLTEST_DELTA_##C(Grad, 4, tag, T), Family::kGrad, false, values,    \
                                           nv, mnA, mxA, "4Con A " + target);                                     \
      filltest::CompareWithReference<T, C>(FILLTEST_DELTA_##C(Grad, 8, tag, T), Family::kGrad, true, values,     \
                                           nv, mnA, mxA, "8Con A " + target);                                     \
      filltest::CompareWithReference<T, C>(FILLTEST_DELTA_##C(Grad, 4, tag, T), Family::kGrad, false, values,    \
                                           nv, mnB, mxB, "4Con B " + target);                                     \
      filltest::CompareWithReference<T, C>(FILLTEST_DELTA_##C(Grad, 8, tag, T), Family::kGrad, true, values,     \
                                           nv, mnB, mxB, "8Con B " + target);                                     \
    };                                                                                                            \
    if (C == 1) rymtest::ForEachTarget(body); else body("default");                                               \
  }
GRAD_FORM_TEST(8u, uint8_t, 1, 11, 10, 11, 12, 13, 0, 255)
GRAD_FORM_TEST(16u, uint16_t, 1, 11, 10, 11, 12, 14, 65535)
GRAD_FORM_TEST(32f, float, 1, 11.0f, 10.0f, 11.0f, 12.0f, 13.5f)
GRAD_FORM_TEST(8u, uint8_t, 3, 11, 10, 11, 12)
GRAD_FORM_TEST(16u, uint16_t, 3, 11, 10, 11, 12)
GRAD_FORM_TEST(32f, float, 3, 11.0f, 10.0f, 11.0f, 12.0f)

// Gradual ramps with long runs: the vector growth of the 8u and 16u forms, 4- and
// 8-connected, runs ending inside and at the end of a block and at column W - 1.
TEST(GradFill, LongRunsOnRamps) {
  rymtest::ForEachTarget([](const std::string& target) {
    rymtest::Rng rng(5);
    for (int w : {17, 40, 48, 49, 64, 65, 100}) {
      Plain<uint8_t, 1> a(w, 4);
      Plain<uint16_t, 1> b(w, 4);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w; ++x) {
          const int v = x / 2 + (rng.Int(0, 9) == 0 ? 3 : 0) + y;
          *a.at(x, y) = uint8_t(v);
          *b.at(x, y) = uint16_t(v * 1000);
        }
      for (int s = 0; s < w; s += 7) {
        const uint8_t nv = 0, mn = 1, mx = 1;
        const uint16_t nv16 = 0, mn16 = 1000, mx16 = 1000;
        const std::string what = target + " w " + std::to_string(w) + " seed " + std::to_string(s);
        ASSERT_TRUE((filltest::CheckFill<uint8_t, 1>(FILLTEST_DELTA_1(Grad, 4, 8u, uint8_t), Family::kGrad, false, a,
                                                     {s, 1}, &nv, &mn, &mx, 0, what)));
        ASSERT_TRUE((filltest::CheckFill<uint16_t, 1>(FILLTEST_DELTA_1(Grad, 4, 16u, uint16_t), Family::kGrad, false, b,
                                                      {s, 2}, &nv16, &mn16, &mx16, 0, what)));
        ASSERT_TRUE((filltest::CheckFill<uint8_t, 1>(FILLTEST_DELTA_1(Grad, 8, 8u, uint8_t), Family::kGrad, true, a,
                                                     {s, 1}, &nv, &mn, &mx, 0, what + " 8Con")));
        ASSERT_TRUE((filltest::CheckFill<uint16_t, 1>(FILLTEST_DELTA_1(Grad, 8, 16u, uint16_t), Family::kGrad, true, b,
                                                      {s, 2}, &nv16, &mn16, &mx16, 0, what + " 8Con")));
      }
    }
  });
}

// Rows wider than a 64-lane vector, mostly one value with scattered others that join nothing:
// the vector search for the first joining candidate of a scan, with joins at lane edges, in
// the last partial vector and next to columns 0 and W - 1.
TEST(GradFill, ScatteredJoinsOnWideRows) {
  rymtest::ForEachTarget([](const std::string& target) {
    rymtest::Rng rng(11);
    for (int w : {66, 130, 131, 200}) {
      const auto a = filltest::FewValued<uint8_t, 1>(w, 6, rng, {10, 11, 14, 20}, 8);
      Plain<uint16_t, 1> b(w, 6);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < w; ++x) *b.at(x, y) = uint16_t(*a.at(x, y) * 1000);
      for (int k = 0; k < 4; ++k) {
        const RymPoint32 seed{int(rng.Int(0, w - 1)), int(rng.Int(0, 5))};
        const uint8_t nv = 0, mn = 1, mx = 1;
        const uint16_t nv16 = 0, mn16 = 1000, mx16 = 1000;
        const std::string what = target + " w " + std::to_string(w) + " seed " + std::to_string(seed.x) + "," +
                                 std::to_string(seed.y);
        for (bool k8 : {false, true}) {
          ASSERT_TRUE((filltest::CheckFill<uint8_t, 1>(
              k8 ? FILLTEST_DELTA_1(Grad, 8, 8u, uint8_t) : FILLTEST_DELTA_1(Grad, 4, 8u, uint8_t), Family::kGrad, k8,
              a, seed, &nv, &mn, &mx, 0, what)));
          ASSERT_TRUE((filltest::CheckFill<uint16_t, 1>(
              k8 ? FILLTEST_DELTA_1(Grad, 8, 16u, uint16_t) : FILLTEST_DELTA_1(Grad, 4, 16u, uint16_t),
              Family::kGrad, k8, b, seed, &nv16, &mn16, &mx16, 0, what)));
        }
      }
    }
  });
}

}  // namespace
