// 32f Laplacian driver: integer-valued images against a plain 3x3 and 5x5 convolution with
// the border made up by the rule (and read from memory on the flagged sides), exact, over
// sizes that take the whole-image path and the band path; the stated small examples; and
// full-mantissa data, and data at the ends of the float range, on every dispatch target
// against the stated groupings and fused steps, over widths that end in every vector tail.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_reference.h"
#include "support/guarded.h"
#include "support/targets.h"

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

// The passes' arithmetic at (x, y) of an image read wholly from memory: 3x3 fma(-8, c, t + t)
// with t the sum of the corner pair sums above and below; 5x5 the A, B, C tap rows summed
// (((A + B) + C) + B) + A from the row above down.
float StatedLaplacian(Framed& img, int k, int x, int y) {
  auto p = [&](int dx, int dy) { return *img.at(x + dx, y + dy); };
  if (k == 3) {
    const float t = (p(-1, -1) + p(1, -1)) + (p(-1, 1) + p(1, 1));
    return std::fma(-8.0f, p(0, 0), t + t);
  }
  auto taps = [&](int dy, float* a, float* b, float* c) {
    const float e = p(-2, dy) + p(2, dy), o = p(-1, dy) + p(1, dy), c0 = p(0, dy);
    *a = std::fma(e, 2.0f, 4.0f * (o + c0));
    *b = std::fma(-8.0f, c0, 4.0f * e);
    *c = std::fma(4.0f, e, std::fma(-24.0f, c0, -8.0f * o));
  };
  float a[5], b[5], c[5];
  for (int i = 0; i < 5; ++i) taps(i - 2, &a[i], &b[i], &c[i]);
  return (((a[0] + b[1]) + c[2]) + b[3]) + a[4];
}

// Data regime 1 draws from the ends of the float range (a product by 2, -8 or 4 that
// overflows where its fused sum does not), subnormals, zeros and infinities.
const float kExtremes[] = {0x1.8p127f, -0x1.8p127f, FLT_MAX, -FLT_MAX, 0x1p-149f, -0x1p-140f,
                           1.0f,       -3.0f,       INFINITY, 0.0f,    -0.0f,     0x1.fffffep3f};

TEST(LaplacianDriver, FullMantissasOnEveryTargetAndTail) {
  for (int regime : {0, 1}) {
    for (int k : {3, 5}) {
      for (int W : {1, 3, 4, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 47, 67}) {
        const int H = 7;
        Framed img(W, H, uint64_t(W * 31 + k));
        uint64_t seed = uint64_t(W) * 977 + uint64_t(k) + uint64_t(regime);
        for (float& f : img.data) {
          seed = seed * 6364136223846793005ull + 1442695040888963407ull;
          f = regime == 0 ? float(double(seed >> 11) * 0x1p-53 * 2000.0 - 1000.0)
                          : kExtremes[(seed >> 33) % std::size(kExtremes)];
        }
        std::vector<std::vector<uint32_t>> perTarget;
        rymtest::ForEachTarget([&](const std::string& target) {
          for (int border : {int(rymBorderAllInMemory), int(rymBorderReplicate)}) {
            rymtest::GuardedImage<float> dst(W, H, 1, 12, size_t(W % 4) * 4);
            RunDriver(img, k, border, 0.0f, dst);
            ASSERT_TRUE(dst.GuardsIntact()) << target << " " << W << " k " << k << " regime " << regime;
            std::vector<uint32_t> bits;
            for (int y = 0; y < H; ++y)
              for (int x = 0; x < W; ++x) {
                bits.push_back(fixedtest::Bits(dst.at(x, y)));
                if (border == rymBorderAllInMemory) {
                  ASSERT_EQ(bits.back(), fixedtest::Bits(StatedLaplacian(img, k, x, y)))
                      << target << " k " << k << " width " << W << " regime " << regime << " at " << x
                      << "," << y;
                }
              }
            if (border == rymBorderReplicate) perTarget.push_back(bits);
          }
        });
        for (const auto& bits : perTarget) ASSERT_EQ(bits, perTarget[0]) << "k " << k << " width " << W;
      }
    }
  }
}

}  // namespace
