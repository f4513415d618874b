// Line sampling: check order, the walks of the worked cases, a midpoint-rule model over many
// segments for every form, and untouched memory past the last sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "rymcv.h"
#include "support/random.h"

namespace {

// The positions of the walk, from the rule: minor step when 2 k m / M passes a half,
// halves toward the start (e compared strictly below zero).
std::vector<std::pair<int, int>> Walk(RymPoint32 a, RymPoint32 b) {
  const int dx = b.x - a.x, dy = b.y - a.y, sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool mx = adx > ady;
  const int M = mx ? adx : ady, m = mx ? ady : adx;
  std::vector<std::pair<int, int>> out;
  for (int k = 0; k <= M; ++k) {
    // minor offset: nearest to k m / M, halves toward the start
    const long num = 2L * k * m, den = 2L * M;
    const int minor = M == 0 ? 0 : int((num + M - 1) / den);  // round half down
    const int x = a.x + sx * (mx ? k : minor), y = a.y + sy * (mx ? minor : k);
    out.push_back({x, y});
  }
  return out;
}

// Image whose pixel (x, y), channel c holds x + 100 y + 10000 c (as the type allows).
template <typename T, int C>
std::vector<T> Image(int W, int H, int stepElems) {
  std::vector<T> img(size_t(stepElems) * H, T(0));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < C; ++c) img[size_t(y) * stepElems + size_t(x) * C + c] = T((x + 31 * y + 97 * c) % 251);
  return img;
}

template <typename T, int C>
RymResult Sample(const T* s, int step, RymSize32 roi, T* d, RymPoint32 a, RymPoint32 b) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    return (C == 1 ? rymiSampleLine_8u_C1R : rymiSampleLine_8u_C3R)(s, step, roi, d, a, b);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return (C == 1 ? rymiSampleLine_16u_C1R : rymiSampleLine_16u_C3R)(s, step, roi, d, a, b);
  } else {
    return (C == 1 ? rymiSampleLine_32f_C1R : rymiSampleLine_32f_C3R)(s, step, roi, d, a, b);
  }
}

template <typename T, int C>
void CheckForm() {
  const int W = 23, H = 17, stepElems = W * C + 3;
  const std::vector<T> img = Image<T, C>(W, H, stepElems);
  rymtest::Rng rng(C + sizeof(T));
  for (int i = 0; i < 400; ++i) {
    const RymPoint32 a{int(rng.Int(0, W - 1)), int(rng.Int(0, H - 1))};
    const RymPoint32 b{int(rng.Int(0, W - 1)), int(rng.Int(0, H - 1))};
    const auto walk = Walk(a, b);
    std::vector<T> dst((walk.size() + 1) * C, T(123));  // one spare pixel past the end
    ASSERT_EQ((Sample<T, C>(img.data(), stepElems * int(sizeof(T)), {W, H}, dst.data(), a, b)), rymOk);
    for (size_t k = 0; k < walk.size(); ++k)
      for (int c = 0; c < C; ++c)
        ASSERT_EQ(dst[k * C + c], img[size_t(walk[k].second) * stepElems + size_t(walk[k].first) * C + c])
            << a.x << "," << a.y << " -> " << b.x << "," << b.y << " sample " << k;
    for (int c = 0; c < C; ++c) ASSERT_EQ(dst[walk.size() * C + c], T(123));
  }
}

TEST(SampleLine, MatchesMidpointRule) {
  CheckForm<uint8_t, 1>();
  CheckForm<uint8_t, 3>();
  CheckForm<uint16_t, 1>();
  CheckForm<uint16_t, 3>();
  CheckForm<float, 1>();
  CheckForm<float, 3>();
}

TEST(SampleLine, WorkedWalks) {
  const int W = 8, H = 4;
  std::vector<uint16_t> img(W * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img[size_t(y) * W + x] = uint16_t(10 * y + x);  // value = 10 y + x
  struct Case {
    RymPoint32 a, b;
    std::vector<uint16_t> want;
  } const cases[] = {
      {{3, 3}, {3, 3}, {33}},
      {{5, 2}, {1, 2}, {25, 24, 23, 22, 21}},
      {{0, 0}, {2, 1}, {0, 1, 12}},
      {{2, 1}, {0, 0}, {12, 11, 0}},  // halves toward the start: another path back
      {{0, 0}, {1, 2}, {0, 10, 21}},
      {{0, 3}, {3, 0}, {30, 21, 12, 3}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> d(c.want.size());
    ASSERT_EQ(rymiSampleLine_16u_C1R(img.data(), 2 * W, {W, H}, d.data(), c.a, c.b), rymOk);
    EXPECT_EQ(d, c.want) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
  }
  // Three channels carry one pixel's three values in order; 32f copies bits.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float px[6] = {1.5f, -0.0f, nan, 7.0f, 8.0f, 9.0f};
  float out[6];
  ASSERT_EQ(rymiSampleLine_32f_C3R(px, 24, {2, 1}, out, {0, 0}, {1, 0}), rymOk);
  EXPECT_EQ(std::memcmp(out, px, sizeof(px)), 0);
}

TEST(SampleLine, ChecksInDocumentedOrder) {
  std::vector<float> img(10 * 5, 1.0f);
  struct Args {
    const float* s;
    int step;
    RymSize32 roi;
    float* d;
    RymPoint32 a, b;
  };
  float dst[16];
  struct Case {
    const char* what;
    std::function<void(Args&)> spoil;
    RymResult want;
  } const cases[] = {
      {"null source", [](Args& a) { a.s = nullptr; a.roi.width = 0; }, rymErrNullPointer},
      {"null destination", [](Args& a) { a.d = nullptr; a.step = 1; }, rymErrNullPointer},
      {"zero height", [](Args& a) { a.roi.height = 0; a.step = 1; }, rymErrBadSize},
      {"short step", [](Args& a) { a.step = 4 * 10 - 4; a.a.x = -1; }, rymErrBadStep},
      {"step 4W + 2", [](Args& a) { a.step = 4 * 10 + 2; a.a.x = -1; }, rymErrStepNotMultiple},
      {"x at width", [](Args& a) { a.b.x = 10; }, rymErrOutOfRange},
      {"y at height", [](Args& a) { a.a.y = 5; }, rymErrOutOfRange},
      {"negative", [](Args& a) { a.b.y = -1; }, rymErrOutOfRange},
  };
  for (const Case& c : cases) {
    std::fill(std::begin(dst), std::end(dst), 7.0f);
    Args a{img.data(), 40, {10, 5}, dst, {0, 0}, {9, 4}};
    c.spoil(a);
    EXPECT_EQ(rymiSampleLine_32f_C1R(a.s, a.step, a.roi, a.d, a.a, a.b), c.want) << c.what;
    for (float v : dst) ASSERT_EQ(v, 7.0f) << c.what;
  }
  std::vector<uint8_t> b8(10 * 5), o8(16);
  EXPECT_EQ(rymiSampleLine_8u_C1R(b8.data(), 9, {10, 5}, o8.data(), {0, 0}, {1, 1}), rymErrBadStep);
  EXPECT_EQ(rymiSampleLine_8u_C1R(b8.data(), 11, {10, 4}, o8.data(), {0, 0}, {1, 1}), rymOk);  // any 8u step
  std::vector<uint16_t> b16(22 * 5), o16(16);
  EXPECT_EQ(rymiSampleLine_16u_C1R(b16.data(), 21, {10, 5}, o16.data(), {0, 0}, {1, 1}), rymErrStepNotMultiple);
}

}  // namespace
