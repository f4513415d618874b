// 32f Laplacian driver: integer-valued images against a plain 3x3 and 5x5 convolution with
// the border made up by the rule (and read from memory on the flagged sides), exact, over
// sizes that take the whole-image path and the band path; the stated small examples.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_reference.h"
#include "support/guarded.h"

namespace {

const int kK3[3][3] = {{2, 0, 2}, {0, -8, 0}, {2, 0, 2}};
const int kK5[5][5] = {{2, 4, 4, 4, 2}, {4, 0, -8, 0, 4}, {4, -8, -24, -8, 4}, {4, 0, -8, 0, 4}, {2, 4, 4, 4, 2}};

using Framed = fixedtest::Framed<float>;

double Reference(Framed& img, int k, int border, float v, int x, int y) {
  const int a = k / 2, rule = border & 0xF;
  double sum = 0;
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) {
      const int sy = fixedtest::AxisIndex(rule, y + i - a, img.H, a, border & 0x10, border & 0x20);
      const int sx = fixedtest::AxisIndex(rule, x + j - a, img.W, a, border & 0x40, border & 0x80);
      const double p = (sx == fixedtest::kConstantPixel || sy == fixedtest::kConstantPixel) ? v : *img.at(sx, sy);
      sum += (k == 3 ? kK3[i][j] : kK5[i][j]) * p;
    }
  }
  return sum;
}

void RunDriver(Framed& img, int k, int border, float v, rymtest::GuardedImage<float>& dst, size_t offset = 0) {
  const RymSize32 roi{img.W, img.H};
  rymtest::GuardedBuffer buffer(size_t(rym::LaplacianDriverBufferBytes(roi, k)), offset);
  ASSERT_EQ(rym::LaplacianDriver_32f_C1R(img.at(0, 0), img.stride * 4, dst.data(), dst.step(), roi,
                                         k == 3 ? rymMask3x3 : rymMask5x5, border, &v, buffer.data(),
                                         rymElem32f, 1, 0),
            rymOk);
  ASSERT_TRUE(buffer.GuardsIntact()) << img.W << "x" << img.H << " k " << k << " border " << border;
}

TEST(LaplacianDriver, MatchesTheConvolutionForEveryRuleAndSide) {
  const int kSizes[] = {1, 2, 3, 4, 5, 6, 7, 9, 13};
  for (int k : {3, 5}) {
    for (int W : kSizes) {
      for (int H : kSizes) {
        for (int rule : {1, 3, 6}) {
          for (int flags = 0; flags <= 0xF0; flags += 0x10) {
            const int border = flags == 0xF0 ? 0xF0 : rule | flags;
            Framed img(W, H, uint64_t(W * 1000 + H * 10 + k + flags));
            rymtest::GuardedImage<float> dst(W, H, 1, 12, size_t(W % 3) * 4);
            RunDriver(img, k, border, 5.0f, dst, size_t(H % 4) * 8);
            for (int y = 0; y < H; ++y)
              for (int x = 0; x < W; ++x)
                ASSERT_EQ(double(dst.at(x, y)), Reference(img, k, border, 5.0f, x, y))
                    << W << "x" << H << " k " << k << " border " << border << " at " << x << "," << y;
            ASSERT_TRUE(dst.GuardsIntact());
            if (flags == 0xF0) break;
          }
        }
      }
    }
  }
}

TEST(LaplacianDriver, StatedExamples) {
  // Ones with the constant rule and value 0: 0 inside, -4 along the edges, -6 at the corners.
  Framed ones(6, 5, 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) *ones.at(x, y) = 1.0f;
  rymtest::GuardedImage<float> dst(6, 5);
  RunDriver(ones, 3, rymBorderConstant, 0.0f, dst);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const int edges = (x == 0 || x == 5) + (y == 0 || y == 4);
      EXPECT_EQ(dst.at(x, y), edges == 2 ? -6.0f : edges == 1 ? -4.0f : 0.0f) << x << "," << y;
    }
  // Replicate, a 4 x 4 image of zeros with 1 at the top-left pixel.
  Framed impulse(4, 4, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) *impulse.at(x, y) = x == 0 && y == 0 ? 1.0f : 0.0f;
  rymtest::GuardedImage<float> out(4, 4);
  RunDriver(impulse, 3, rymBorderReplicate, 0.0f, out);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const float want = x == 0 && y == 0 ? -6.0f : (x <= 1 && y <= 1) ? 2.0f : 0.0f;
      EXPECT_EQ(out.at(x, y), want) << x << "," << y;
    }
}

}  // namespace
