// Chamfer row routines and tables: start values, the columns the 5x5 8u routines take and
// leave, and the 3x3 8u forward routine at count W - 1 reading nothing past the row above.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "distance/chamfer/chamfer_kernels.h"
#include "distance/chamfer/chamfer_tables.h"
#include "support/targets.h"

namespace {

using rym::kChamferFar;

TEST(ChamferTables, StartValues) {
  rym::RymChamferRowTable32f t;
  rym::FillChamferRowTable32f(t, 0.7f, 0.9f, 1.3f);
  const float far = kChamferFar;
  const float p2[4] = {far, 0.0f, 0.7f, 0.7f + 0.7f};
  const float p5[4] = {0.0f, 0.7f, 0.0f, 0.7f};
  const float p8[4] = {far, far, far, 0.0f};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(t.start[0][j], far);
    EXPECT_EQ(t.start[2][j], p2[j]);
    EXPECT_EQ(t.start[5][j], p5[j]);
    EXPECT_EQ(t.start[8][j], p8[j]);
  }
  EXPECT_EQ(t.steps[2], (0.7f + 0.7f) + 0.7f);
  EXPECT_EQ(t.steps[3], 0.7f * 4);

  rym::RymChamferRowTable8u b;
  rym::FillChamferRowTable8u_3x3(b, 100, 120, 100);
  const uint8_t e1[8] = {0, 100, 200, 255, 255, 255, 255, 255};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(b.start[0][k], 255);
    EXPECT_EQ(b.start[1][k], e1[k]);
  }
  EXPECT_EQ(b.third[1], 200);
  EXPECT_EQ(b.third[2], 255);
  EXPECT_EQ(b.fourth[0], 100);
  rym::FillChamferRowTable8u_3x3(b, 300, 400, 300);  // side of 255 or more: 255 beside a zero pixel
  EXPECT_EQ(b.start[1][1], 255);
  EXPECT_EQ(b.side[0], 255);
}

TEST(ChamferRows, FiveByFiveCounts) {
  struct Case { int W; int64_t regularLeft, regularLast, generalLeft, generalLast; };
  const Case cases[] = {{19, 5, 9, 1, 13}, {26, 4, 17, 8, 13}};
  rymtest::ForEachTarget([&](const std::string& t) {
    for (const Case& c : cases) {
      const int W = c.W;
      std::vector<uint8_t> img(size_t(W) * 3, 7), src(size_t(W), 1);
      std::vector<uint8_t> gen = img;
      rym::RymChamferRowTable8u tab;
      rym::FillChamferRowTable8u_5x5(tab, 5, 7, 11);
      rym::RymChamferGeneralWeights8u gw;
      std::memset(&gw, 3, sizeof(gw));
      for (int x = 0; x < W; ++x) img[2 * W + x] = gen[2 * W + x] = 0xEE;  // row 2, not yet written
      EXPECT_EQ(rym::ChamferForwardRow5x5_8u(src.data() + 2, img.data() + 2 * W + 2, &tab, W, W - 6), c.regularLeft) << t;
      EXPECT_EQ(rym::ChamferForwardRow5x5General_8u(src.data() + 2, gen.data() + 2 * W + 2, &gw, W, W - 6), c.generalLeft);
      for (int x = 2; x < W; ++x) {
        EXPECT_EQ(img[2 * W + x] != 0xEE, x <= c.regularLast) << W << " regular column " << x << " " << t;
        EXPECT_EQ(gen[2 * W + x] != 0xEE, x <= c.generalLast) << W << " general column " << x << " " << t;
      }
    }
  });
}

TEST(ChamferRows, ThreeByThreeForwardStaysInTheRowAbove) {
  // Count W - 1: the last pixel's upper-right neighbour would be column W; a 0 placed there
  // must not reach pixel W - 1.
  const int W = 17;
  rymtest::ForEachTarget([&](const std::string& t) {
    std::vector<uint8_t> img(size_t(W + 1) * 2, 100);
    const int step = W + 1;
    img[W] = 0;  // past the end of row 0
    img[step] = 200;
    std::vector<uint8_t> src(size_t(W), 1);
    rym::RymChamferRowTable8u tab;
    rym::FillChamferRowTable8u_3x3(tab, 10, 3, 3);
    rym::ChamferForwardRow3x3_8u(src.data() + 1, img.data(), &tab, step, W - 1);
    EXPECT_EQ(img[step + W - 1], 103) << t;
    EXPECT_EQ(img[step + W - 2], 103) << t;
  });
}

TEST(ChamferRows, BackwardRowLeavesLowValues) {
  rymtest::ForEachTarget([&](const std::string& t) {
    const int W = 40;
    std::vector<uint8_t> img(size_t(W) * 2, 255);
    for (int x = 0; x < W; ++x) img[W + x] = 50;  // row below
    img[17] = 1;
    img[W - 2 + 1] = 9;  // right neighbour of the start column x0 = W - 2
    rym::RymChamferRowTable8u tab;
    rym::FillChamferRowTable8u_3x3(tab, 2, 3, 2);
    rym::ChamferBackwardRow3x3_8u(img.data() + W - 2, &tab, W, 32);
    EXPECT_EQ(img[5], 255) << "below the first column written" << t;
    EXPECT_EQ(img[17], 1) << t;
    EXPECT_EQ(img[W - 2], 11) << t;
    EXPECT_EQ(img[W - 3], 13) << t;
    EXPECT_EQ(img[18], 51) << t;
    EXPECT_EQ(img[16], 3) << t;
  });
}

}  // namespace
