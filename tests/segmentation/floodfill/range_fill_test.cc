// Fixed-range fills: the refusal of a new value inside the range, clamping, the 32f rules,
// the worked cases, and comparison with the breadth-first reference on every target.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "segmentation/floodfill/fill_harness.h"
#include "support/targets.h"

namespace {

using filltest::Family;

TEST(RangeFill, NewValueInsideTheRangeIsRefused) {
  alignas(8) uint8_t buf[256];
  RymConnectedCompRecord rec;
  std::memset(&rec, 0x44, sizeof rec);
  uint8_t img[4] = {100, 100, 100, 100};
  EXPECT_EQ(rymiFloodFill_Range4Con_8u_C1IR(img, 2, RymSize32{2, 2}, {0, 0}, 100, 0, 0, &rec, buf), rymErrBadArgument);
  for (uint8_t v : img) EXPECT_EQ(v, 100);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&rec)[0], 0x44);
  // Three channels: inside in two and below the range in the third is accepted.
  uint8_t c3[6] = {50, 60, 70, 50, 60, 70};
  const uint8_t mn[3] = {5, 5, 5}, mx[3] = {5, 5, 5};
  const uint8_t inAll[3] = {50, 62, 68}, belowThird[3] = {50, 62, 64};
  EXPECT_EQ(rymiFloodFill_Range8Con_8u_C3IR(c3, 6, RymSize32{2, 1}, {0, 0}, inAll, mn, mx, &rec, buf),
            rymErrBadArgument);
  EXPECT_EQ(c3[0], 50);
  EXPECT_EQ(rymiFloodFill_Range8Con_8u_C3IR(c3, 6, RymSize32{2, 1}, {0, 0}, belowThird, mn, mx, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 2.0);
  EXPECT_EQ(c3[5], 64);
  EXPECT_EQ(rec.value[2], 64.0);
}

TEST(RangeFill, ClampingAndFloatRules) {
  alignas(8) uint8_t buf[512];
  RymConnectedCompRecord rec;
  // 8u seed 3, minDelta 10: lower bound 0, so 0 joins; 16u seed 65530, maxDelta 100: 65535 joins.
  uint8_t a[3] = {0, 3, 14};
  EXPECT_EQ(rymiFloodFill_Range4Con_8u_C1IR(a, 3, RymSize32{3, 1}, {1, 0}, 200, 10, 10, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 2.0);
  EXPECT_EQ(a[0], 200);
  EXPECT_EQ(a[2], 14);
  uint16_t b[3] = {65535, 65530, 65429};
  EXPECT_EQ(rymiFloodFill_Range4Con_16u_C1IR(b, 6, RymSize32{3, 1}, {1, 0}, 0, 100, 100, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 2.0);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[2], 65429);
  // 32f: a lower bound above the upper one fills the seed alone and refuses no new value.
  float f[4] = {5, 5, 5, 5};
  EXPECT_EQ(rymiFloodFill_Range8Con_32f_C1IR(f, 8, RymSize32{2, 2}, {1, 1}, 5.0f, -2.0f, 1.0f, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 1.0);
  EXPECT_EQ(rec.rect.x, 1);
  EXPECT_EQ(rec.rect.y, 1);
  EXPECT_EQ(rec.rect.width, 1);
  EXPECT_EQ(rec.rect.height, 1);
  // NaN pixels are never filled; a NaN new value is accepted; a NaN seed fills itself alone.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float g[4] = {1, nan, 1, 1};
  EXPECT_EQ(rymiFloodFill_Range4Con_32f_C1IR(g, 16, RymSize32{4, 1}, {0, 0}, nan, 0.5f, 0.5f, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 1.0);
  EXPECT_TRUE(std::isnan(g[0]));
  EXPECT_EQ(g[2], 1.0f);
  float h[4] = {nan, nan, 1, 1};
  EXPECT_EQ(rymiFloodFill_Range4Con_32f_C1IR(h, 8, RymSize32{2, 2}, {0, 0}, 7.0f, 1.0f, 1.0f, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 1.0);
  EXPECT_EQ(h[0], 7.0f);
  EXPECT_TRUE(std::isnan(h[1]));
}

TEST(RangeFill, WorkedCases) {
  alignas(8) uint8_t buf[1024];
  RymConnectedCompRecord rec;
  // 2 x 2 of equal values: filled whole, although (W x H) / 4 is one record.
  uint16_t sq[4] = {8, 8, 8, 8};
  EXPECT_EQ(rymiFloodFill_Range4Con_16u_C1IR(sq, 4, RymSize32{2, 2}, {0, 0}, 0, 1, 1, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 4.0);
  EXPECT_EQ(rec.rect.width, 2);
  EXPECT_EQ(rec.rect.height, 2);
  // 40 x 2: row 0 all 120 (seed at column 0), row 1 = 130, 130, 200, then zeros; range 115..130.
  uint8_t img[80] = {};
  for (int x = 0; x < 40; ++x) img[x] = 120;
  img[40] = 130, img[41] = 130, img[42] = 200;
  EXPECT_EQ(rymiFloodFill_Range4Con_8u_C1IR(img, 40, RymSize32{40, 2}, {0, 0}, 255, 5, 10, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 42.0);
  EXPECT_EQ(rec.rect.x, 0);
  EXPECT_EQ(rec.rect.y, 0);
  EXPECT_EQ(rec.rect.width, 40);
  EXPECT_EQ(rec.rect.height, 2);
  EXPECT_EQ(rec.value[0], 255.0);
  EXPECT_EQ(rec.value[1], 0.0);
  EXPECT_EQ(rec.value[2], 0.0);
  EXPECT_EQ(img[42], 200);
}

#define RANGE_FORM_TEST(tag, T, C, newv, d, ...)                                                                  \
  TEST(RangeFill, MatchesReference_##tag##_C##C) {                                                                \
    const std::vector<T> values = {__VA_ARGS__};                                                                  \
    const T nv[3] = {newv, newv, newv};                                                                           \
    const T mn[3] = {d, 0, d}, mx[3] = {0, d, d};                                                                 \
    auto body = [&](const std::string& target) {                                                                  \
      filltest::CompareWithReference<T, C>(FILLTEST_DELTA_##C(Range, 4, tag, T), Family::kRange, false, values,  \
                                           nv, mn, mx, "4Con " + target);                                         \
      filltest::CompareWithReference<T, C>(FILLTEST_DELTA_##C(Range, 8, tag, T), Family::kRange, true, values,   \
                                           nv, mn, mx, "8Con " + target);                                         \
    };                                                                                                            \
    if (C == 1) rymtest::ForEachTarget(body); else body("default");                                               \
  }
RANGE_FORM_TEST(8u, uint8_t, 1, 200, 1, 10, 11, 12, 13, 0, 255)
RANGE_FORM_TEST(16u, uint16_t, 1, 60000, 1, 10, 11, 12, 13, 65535)
RANGE_FORM_TEST(32f, float, 1, 200.0f, 1.0f, 10.0f, 11.0f, 12.0f, 10.5f, std::numeric_limits<float>::quiet_NaN())
RANGE_FORM_TEST(8u, uint8_t, 3, 200, 1, 10, 11, 12)
RANGE_FORM_TEST(16u, uint16_t, 3, 60000, 1, 10, 11, 12)
RANGE_FORM_TEST(32f, float, 3, 200.0f, 1.0f, 10.0f, 11.0f, 12.0f)

// Long runs ending around a 16-pixel block in the one-channel 8u forms (vector scans).
TEST(RangeFill, LongRunsAroundBlockEnds) {
  rymtest::ForEachTarget([](const std::string& target) {
    for (int w : {40, 47, 48, 49, 64, 65}) {
      for (int len = 14; len <= w; ++len) {
        filltest::Plain<uint8_t, 1> a(w, 3);
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < w; ++x) *a.at(x, y) = x < (y == 1 ? len : w - 1 - len % 5) ? uint8_t(4 + (x & 1)) : 9;
        const uint8_t nv = 0, mn = 0, mx = 1;
        for (int y = 0; y < 3; ++y) {
          ASSERT_TRUE((filltest::CheckFill<uint8_t, 1>(FILLTEST_DELTA_1(Range, 4, 8u, uint8_t), Family::kRange, false,
                                                       a, {0, y}, &nv, &mn, &mx, 0, target)));
          ASSERT_TRUE((filltest::CheckFill<uint8_t, 1>(FILLTEST_DELTA_1(Range, 8, 8u, uint8_t), Family::kRange, true,
                                                       a, {0, y}, &nv, &mn, &mx, 0, target)));
        }
      }
    }
  });
}

}  // namespace
