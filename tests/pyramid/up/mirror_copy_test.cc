// Bordered source copies: the mirrored rows and columns and the border walk on short lines.
#include <gtest/gtest.h>

#include <vector>

#include "pyramid/up/layer_up.h"

namespace {

TEST(LayerUpMirrorCopy, ThreeByThreeBorderTwo) {
  // Pixel value 10 * row + column; one-channel 16u and three-channel 8u alike.
  uint16_t src[3][4] = {};  // a row step longer than the region
  uint8_t src3[3][9];
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      src[y][x] = uint16_t(10 * y + x);
      for (int c = 0; c < 3; ++c) src3[y][3 * x + c] = uint8_t(10 * y + x + 100 * c);
    }
  std::vector<uint16_t> dst(7 * 7);
  std::vector<uint8_t> dst3(7 * 7 * 3);
  rym::LayerUpMirrorCopy_16u_C1R(&src[0][0], 8, {3, 3}, dst.data(), 3, 0, 2, 2, 2, 2);
  rym::LayerUpMirrorCopy_8u_C3R(&src3[0][0], 9, {3, 3}, dst3.data(), 3, 0, 0, 0, 2, 2, 2, 2);
  const int order[7] = {2, 1, 0, 1, 2, 1, 0};
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(dst[y * 7 + x], 10 * order[y] + order[x]) << x << "," << y;
      for (int c = 0; c < 3; ++c) EXPECT_EQ(dst3[(y * 7 + x) * 3 + c], 10 * order[y] + order[x] + 100 * c);
    }
  EXPECT_EQ(dst[0], src[2][2]);
}

TEST(LayerUpMirrorCopy, ShortLines) {
  struct Case {
    int n, code;
    std::vector<int> line;  // the indices of a line with three border pixels each side
  } cases[] = {
      {2, 3, {1, 0, 1, 0, 1, 0, 1, 0}},  // outward 1 0 1 and 0 1 0
      {2, 0, {1, 1, 0, 0, 1, 1, 0, 0}},  // outward 0 1 1 and 1 0 0
      {2, 1, {1, 1, 0, 0, 1, 1, 0, 0}},
      {1, 3, {0, 0, 0, 0, 0, 0, 0}},
      {1, 0, {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<float> src(size_t(c.n));
    for (int i = 0; i < c.n; ++i) src[i] = float(i);
    std::vector<float> row(size_t(c.n + 6));
    rym::LayerUpMirrorCopy_32f_C1R(src.data(), 64, {c.n, 1}, row.data(), c.code, 0.0f, 3, 3, 0, 0);
    std::vector<int> got(row.begin(), row.end());
    EXPECT_EQ(got, c.line) << "n " << c.n << " code " << c.code;
    // A one-row source repeats in every border row.
    std::vector<float> img(size_t((c.n + 2) * 5));
    rym::LayerUpMirrorCopy_32f_C1R(src.data(), 64, {c.n, 1}, img.data(), c.code, 0.0f, 1, 1, 2, 2);
    for (int y = 1; y < 5; ++y)
      for (int x = 0; x < c.n + 2; ++x) EXPECT_EQ(img[y * (c.n + 2) + x], img[x]);
  }
}

}  // namespace
