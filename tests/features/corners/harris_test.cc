// Harris corner response: the argument checks in order, the size query, the response against a
// whole-image model over the border rules, side flags, filters and windows (whatever the cut
// into bands and tiles), the worked cases, guard bytes, and every dispatch target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "features/corners/harris.h"
#include "features/corners/harris_kernels.h"
#include "features/corners/harris_expect.h"
#include "features/corners/harris_reference.h"
#include "features/gradient/gradient.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using harristest::Config;
using harristest::Scene;

// The response from the model's means, in the order and roundings of the definition.
float Response(double sxx, double sxy, double syy, int A, float k, float scale) {
  const float xx = float(sxx), xy = float(sxy), yy = float(syy);
  const float t = xx + yy, q = xy * xy, d = std::fma(xx, yy, -q), u = k * t;
  const double a2 = double(A) * A;
  return float(a2 * a2 * double(scale)) * std::fma(-u, t, d);
}

int BufferSize(RymSize32 roi, const Config& c, RymElemType type) {
  int size = -1;
  EXPECT_EQ(rymiHarrisCornerGetBufferSize(roi, static_cast<RymMaskCode>(c.mask), uint32_t(c.A), type, 1, &size), rymOk);
  return size;
}

// Runs the operation with a work buffer of exactly the reported size at an odd address;
// returns the status and leaves the response in dst.
template <typename T>
RymResult RunHarris(const Scene<T>& s, const Config& c, float k, float scale, rymtest::GuardedImage<float>& dst) {
  const RymSize32 roi{s.W, s.H};
  const bool is8u = sizeof(T) == 1;
  rymtest::GuardedBuffer work(size_t(BufferSize(roi, c, is8u ? rymElem8u : rymElem32f)), 13);
  // The scene in rows that end at an inaccessible page, with the region unless the right side
  // is in memory.
  const int m = Scene<T>::kMargin;
  const auto mem = rymtest::PageGuardedCopy(s.mem.row(0), s.mem.step(), s.W + ((c.border & 0x80) ? 2 * m : m),
                                            s.mem.height());
  const T* src = mem.row(m) + m;
  RymResult st;
  if constexpr (sizeof(T) == 1)
    st = rymiHarrisCorner_8u32f_C1R(src, mem.step(), dst.data(), dst.step(), roi, static_cast<RymGradFilterKind>(c.kind), static_cast<RymMaskCode>(c.mask), uint32_t(c.A), k,
                                    scale, c.border, uint8_t(c.value), work.data());
  else
    st = rymiHarrisCorner_32f_C1R(src, mem.step(), dst.data(), dst.step(), roi, static_cast<RymGradFilterKind>(c.kind), static_cast<RymMaskCode>(c.mask), uint32_t(c.A), k,
                                  scale, c.border, float(c.value), work.data());
  EXPECT_TRUE(work.GuardsIntact());
  EXPECT_TRUE(dst.GuardsIntact());
  return st;
}

template <typename T>
void ExpectModel(const Scene<T>& s, const Config& c, float k, float scale, const std::string& what) {
  rymtest::GuardedImage<float> dst(s.W, s.H);
  ASSERT_EQ(RunHarris(s, c, k, scale, dst), rymOk) << what;
  const harristest::Means m = harristest::ReferenceMeans(s, c);
  harristest::ExpectPixels(
      s.W, s.H, [&](int x, int y) { return dst.at(x, y); },
      [&](size_t i) { return Response(m.xx[i], m.xy[i], m.yy[i], c.A, k, scale); }, what);
}

std::string Describe(int W, int H, const Config& c) {
  return std::to_string(W) + "x" + std::to_string(H) + " kind " + std::to_string(c.kind) + " mask " +
         std::to_string(c.mask) + " A " + std::to_string(c.A) + " border 0x" + [&] {
           char b[8];
           std::snprintf(b, sizeof b, "%X", c.border);
           return std::string(b);
         }();
}

// Filters, windows (1, 2 and 4: every sum exact) and border codes over region sizes that make
// one piece, bands with one tile, and several tiles with partial ones.
TEST(HarrisCorner, MatchesModel) {
  const int filters[][2] = {{2, 33}, {2, 55}, {5, 33}, {8, 33}};
  const int borders[] = {0x01, 0x03, 0x06, 0x26, 0x53, 0xA1, 0xF0, 0xF6};
  const int sizes[][2] = {{211, 163}, {9, 9}, {4, 30}, {30, 3}, {1, 7}, {7, 1}};
  for (const auto& f : filters)
    for (int A : {1, 2, 4})
      for (int border : borders)
        for (const auto& sz : sizes) {
          const int W = sz[0], H = sz[1];
          // The mirror of a plane narrower than the window's reach is the copies' own business.
          if ((border & 0xF) == 3 && (W < 4 || H < 4)) continue;
          const Config c{f[0], f[1], A, border, 5};
          const std::string what = Describe(W, H, c);
          // 5x5 gradients of 0..7 keep every window sum below 2^24.
          ExpectModel(Scene<uint8_t>(W, H, 7, uint64_t(W * 31 + H)), c, 0.04f, 0.5f, "8u " + what);
          ExpectModel(Scene<float>(W, H, 7, uint64_t(W * 17 + H)), c, 0.04f, 0.5f, "32f " + what);
        }
}

// The same bits on every dispatch target, over a region with bands and several tiles.
TEST(HarrisCorner, EveryTarget) {
  const Scene<uint8_t> s8(203, 131, 7, 3);
  const Scene<float> s32(203, 131, 7, 4);
  const Config c{2, 33, 4, 0x06, 9};
  rymtest::ForEachTarget([&](const std::string& target) {
    ExpectModel(s8, c, 0.06f, 1.0f, "8u " + target);
    ExpectModel(s32, c, 0.06f, 1.0f, "32f " + target);
  });
}

// Odd windows: means formed from running sums, so the response is compared within the rounding
// of its terms.
TEST(HarrisCorner, OddWindowsCloseToModel) {
  const Scene<uint8_t> s(150, 120, 255, 9);
  for (int A : {3, 5, 7}) {
    const Config c{2, 33, A, 0x01, 0};
    rymtest::GuardedImage<float> dst(s.W, s.H);
    ASSERT_EQ(RunHarris(s, c, 0.05f, 1e-6f, dst), rymOk);
    const harristest::Means m = harristest::ReferenceMeans(s, c);
    for (int y = 0; y < s.H; ++y)
      for (int x = 0; x < s.W; ++x) {
        const size_t i = size_t(y) * size_t(s.W) + size_t(x);
        const double t = m.xx[i] + m.yy[i], a4 = double(A) * A * A * A * 1e-6;
        const double want = a4 * (m.xx[i] * m.yy[i] - m.xy[i] * m.xy[i] - 0.05 * t * t);
        const double mag = a4 * (m.xx[i] * m.yy[i] + m.xy[i] * m.xy[i] + 0.05 * t * t);
        ASSERT_NEAR(dst.at(x, y), want, 1e-4 * mag + 1e-6) << A << " at " << x << ", " << y;
      }
  }
}

// A constant image whose value is the constant rule's: no gradient anywhere, response 0; the
// same with A = 1 under every rule.
TEST(HarrisCorner, ConstantImageGivesZero) {
  Scene<uint8_t> s(40, 33, 0, 1);
  for (int y = 0; y < s.mem.height(); ++y)
    for (int x = 0; x < s.mem.width(); ++x) s.mem.at(x, y) = 77;
  for (const Config& c : {Config{2, 55, 5, 0x06, 77}, Config{8, 33, 1, 0x01, 0}, Config{5, 33, 1, 0x03, 0},
                          Config{2, 33, 1, 0xF0, 0}}) {
    rymtest::GuardedImage<float> dst(s.W, s.H);
    ASSERT_EQ(RunHarris(s, c, 0.04f, 3.0f, dst), rymOk);
    for (int y = 0; y < s.H; ++y)
      for (int x = 0; x < s.W; ++x) ASSERT_EQ(dst.at(x, y), 0.0f) << Describe(s.W, s.H, c);
  }
}

// Under the constant rule the products beyond the image are 0.0, while the gradients at the
// edge see the value: a constant image of 0 with value 100 responds at its edges only.
TEST(HarrisCorner, ConstantRuleProductsAreZero) {
  Scene<float> s(12, 12, 0, 1);
  const Config c{8, 33, 2, 0x06, 100};
  ExpectModel(s, c, 0.0f, 1.0f, "constant");
}

// The documented order: each row breaks one more argument than the row below it, so the first
// failing check of the list decides; nothing is written.
TEST(HarrisCorner, ChecksInOrder) {
  Scene<float> src(16, 12, 9, 2);
  rymtest::GuardedImage<float> dst(16, 12);
  std::vector<uint8_t> work(1 << 20);
  struct Args {
    const float* src;
    int srcStep;
    float* dst;
    int dstStep;
    RymSize32 roi;
    int kind, mask;
    uint32_t A;
    int border;
  };
  const Args good{src.roi(), src.step(), dst.data(), dst.step(), {16, 12}, 2, 33, 3, 0x01};
  const std::vector<harristest::BrokenArg<Args>> steps = {
      {"in place", rymErrInPlace, [](Args& a) { a.dst = const_cast<float*>(a.src); a.dstStep = a.srcStep; }},
      {"short step", rymErrBadStep, [](Args& a) { a.dstStep = 60; }},
      {"window 0", rymErrBadSize, [](Args& a) { a.A = 0; }},
      {"window 2^31", rymErrBadSize, [](Args& a) { a.A = 0x80000000u; }},
      {"border rule 2", rymErrBadBorder, [](Args& a) { a.border = 0x02; }},
      {"border above 255", rymErrBadBorder, [](Args& a) { a.border = 0x101; }},
      {"kind 3", rymErrBadFilterKind, [](Args& a) { a.kind = 3; }},
      {"Scharr 5x5", rymErrBadMaskSize, [](Args& a) { a.kind = 5, a.mask = 55; }},
      {"central 5x5", rymErrBadMaskSize, [](Args& a) { a.kind = 8, a.mask = 55; }},
      {"Sobel 7x7", rymErrBadMaskSize, [](Args& a) { a.kind = 2, a.mask = 77; }},
      {"step not multiple of 4", rymErrStepNotMultiple, [](Args& a) { a.srcStep += 2; }},
      {"height 0", rymErrBadSize, [](Args& a) { a.roi.height = 0; }},
      {"null source", rymErrNullPointer, [](Args& a) { a.src = nullptr; }},
  };
  harristest::ExpectChecksInOrder(good, steps, dst, [&](const Args& a) {
    return rymiHarrisCorner_32f_C1R(a.src, a.srcStep, a.dst, a.dstStep, a.roi, static_cast<RymGradFilterKind>(a.kind), static_cast<RymMaskCode>(a.mask), a.A, 0.04f, 1.0f,
                                    a.border, 0.0f, work.data());
  });
  EXPECT_EQ(rymiHarrisCorner_32f_C1R(good.src, good.srcStep, good.dst, good.dstStep, good.roi, rymGradFilterSobel, rymMask3x3, 3, 0.04f, 1.0f,
                                     0x01, 0.0f, nullptr),
            rymErrNullPointer);
}

// The 8u source: any source step (not only multiples of 4) passes; pSrc == pDst, a step of 0
// and a dstStep not a multiple of 4 do not.
TEST(HarrisCorner, ChecksOf8u) {
  Scene<uint8_t> s(20, 10, 7, 5, 19);
  ASSERT_NE(s.step() % 4, 0);
  const Config c{2, 33, 3, 0x01, 0};
  rymtest::GuardedImage<float> dst(20, 10);
  EXPECT_EQ(RunHarris(s, c, 0.04f, 1.0f, dst), rymOk);
  std::vector<uint8_t> work(1 << 20);
  const RymSize32 roi{20, 10};
  uint8_t* alias = reinterpret_cast<uint8_t*>(dst.data());
  EXPECT_EQ(rymiHarrisCorner_8u32f_C1R(alias, dst.step(), dst.data(), dst.step(), roi, rymGradFilterSobel, rymMask3x3, 3, 0.04f, 1.0f, 1, 0,
                                       work.data()),
            rymErrInPlace);
  EXPECT_EQ(rymiHarrisCorner_8u32f_C1R(s.roi(), 0, dst.data(), dst.step(), roi, rymGradFilterSobel, rymMask3x3, 3, 0.04f, 1.0f, 1, 0,
                                       work.data()),
            rymErrBadStep);
  EXPECT_EQ(rymiHarrisCorner_8u32f_C1R(s.roi(), s.step(), dst.data(), dst.step() + 2, roi, rymGradFilterSobel, rymMask3x3, 3, 0.04f, 1.0f,
                                       1, 0, work.data()),
            rymErrStepNotMultiple);
}

// Size query: checks in order, the published formula as a floor, independence of the kind
// and border code (every call shape fits, checked by MatchesModel with exact buffers).
TEST(HarrisCorner, BufferSize) {
  int size = 7;
  const RymSize32 roi{64, 48};
  const struct {
    RymSize32 roi;
    int mask;
    uint32_t A;
    int type, channels;
    RymResult want;
  } cases[] = {
      {{0, 48}, 33, 3, rymElem8u, 1, rymErrBadSize},      {roi, 44, 3, rymElem8u, 1, rymErrBadMaskSize},
      {roi, 33, 3, rymElem16u, 1, rymErrBadElemType},     {roi, 33, 3, rymElem8u, 3, rymErrChannelCount},
      {roi, 33, 0, rymElem8u, 1, rymErrBadSize},          {roi, 33, 0x80000000u, rymElem8u, 1, rymErrBadSize},
      {roi, 44, 0, rymElem16u, 3, rymErrBadMaskSize},     {{64, 0}, 44, 3, rymElem8u, 1, rymErrBadSize},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(rymiHarrisCornerGetBufferSize(k.roi, static_cast<RymMaskCode>(k.mask), k.A, RymElemType(k.type), k.channels, &size), k.want);
    EXPECT_EQ(size, 7);
  }
  EXPECT_EQ(rymiHarrisCornerGetBufferSize(roi, rymMask3x3, 3, rymElem8u, 1, nullptr), rymErrNullPointer);
  // A window far beyond the region: the layout would pass 2^31 bytes.
  EXPECT_EQ(rymiHarrisCornerGetBufferSize(roi, rymMask3x3, 1u << 30, rymElem8u, 1, &size), rymErrSizeOverLimit);
  EXPECT_EQ(size, 7);

  // The formula for a 4 x 4 region with A = 3, one bordered piece of 6 x 6 plane pixels: five
  // planes of 6 rows of 32 bytes, then the larger of the gradient's scratch and the bordered
  // product plane with the box filter's buffer, and 64.
  const auto A32 = [](int64_t n) { return (n + 31) / 32 * 32; };
  int grad = 0, box = 0;
  ASSERT_EQ(rymiHarrisCornerGetBufferSize({4, 4}, rymMask3x3, 3, rymElem32f, 1, &size), rymOk);
  ASSERT_EQ(rym::GradientBorderGetBufferSize({6, 6}, 33, rymElem32f, 1, &grad), rymOk);
  ASSERT_EQ(rym::BoxFilterBorderGetBufferSize({4, 4}, {3, 3}, rymElem32f, 1, &box), rymOk);
  const int64_t planes = (3 * A32(24) + 2 * A32(24)) * 6;
  const int64_t formula = planes + std::max<int64_t>(grad, 6 * A32(24) + box) + 64;
  EXPECT_GE(size, formula);
  EXPECT_LE(size, formula + 4096);
  // Line suppression asks the same question.
  int other = 0;
  ASSERT_EQ(rymiLineSuppressionGetBufferSize({4, 4}, rymMask3x3, 3, rymElem32f, 1, &other), rymOk);
  EXPECT_EQ(other, size);
}

// Tile shapes of the budgets before clamping, from the published table.
TEST(HarrisCorner, TileShapes) {
  const int table[][5] = {{1, 96, 74, 96, 91},  {2, 96, 72, 96, 90},  {3, 96, 70, 96, 88},
                          {4, 96, 68, 96, 86},  {5, 80, 80, 96, 84},  {7, 80, 76, 96, 80},
                          {9, 80, 72, 96, 76},  {11, 88, 88, 96, 88}, {15, 120, 120, 120, 120}};
  for (const auto& row : table) {
    const rym::HarrisGeometry g = rym::MakeHarrisGeometry(33, row[0]);
    const rym::HarrisTileSize t32 = rym::HarrisTileShape(rym::kHarrisBudget32f, g);
    const rym::HarrisTileSize t8 = rym::HarrisTileShape(rym::kHarrisBudget8u, g);
    EXPECT_EQ(t32.tw, row[1]) << row[0];
    EXPECT_EQ(t32.th, row[2]) << row[0];
    EXPECT_EQ(t8.tw, row[3]) << row[0];
    EXPECT_EQ(t8.th, row[4]) << row[0];
  }
}

// The cut: a 4-wide region (A = 3, 3x3) is one piece; a 5 x 5 one is four bands and a 1 x 1
// tile; 0xF0 makes no bands.
TEST(HarrisCorner, Pieces) {
  const rym::HarrisGeometry g = rym::MakeHarrisGeometry(33, 3);
  const auto cut = [&](RymSize32 roi, int border) {
    std::vector<rym::HarrisPiece> out;
    rym::ForEachHarrisPiece(roi, border, g, rym::kHarrisBudget8u, [&](const rym::HarrisPiece& p) {
      out.push_back(p);
      return rymOk;
    });
    return out;
  };
  const auto one = cut({4, 50}, 0x01);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].code, 0x01);
  const auto five = cut({5, 5}, 0x01);
  ASSERT_EQ(five.size(), 5u);
  const int codes[] = {0x21, 0xB1, 0x71, 0x11};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(five[size_t(i)].code, codes[i]);
  EXPECT_TRUE(five[4].interior);
  EXPECT_EQ(five[4].w * 100 + five[4].h, 101);
  const auto all = cut({300, 200}, 0xF0);
  for (const auto& p : all) EXPECT_TRUE(p.interior);
  EXPECT_EQ(all.size(), 4u * 3u);  // 96-wide tiles: 3 and a part; 88 high: 2 and a part
}

// The vector row kernels of the last steps against their scalar forms: every width across the
// vector seams and tails, odd offsets, and values that round, cancel, overflow or are NaN, on
// every target.
TEST(HarrisCorner, RowKernelsMatchScalar) {
  rymtest::Rng rng(21);
  const float special[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1e-40f, 3e38f, 1.0f};
  const int n = 80, offsets = 3;
  std::vector<float> xx(n + offsets), xy(n + offsets), yy(n + offsets);
  std::vector<uint8_t> feature(n + offsets);
  for (int i = 0; i < n + offsets; ++i) {
    const bool odd = rng.Int(0, 9) == 0;
    xx[size_t(i)] = odd ? special[rng.Int(0, 7)] : float(rng.Real(0, 1e4));
    yy[size_t(i)] = float(rng.Real(0, 1e4));
    // Near-singular covariances: the fused determinant is all cancellation.
    xy[size_t(i)] = i % 3 == 0 ? std::sqrt(xx[size_t(i)] * yy[size_t(i)]) : float(rng.Real(-1e4, 1e4));
    feature[size_t(i)] = uint8_t(rng.Int(0, 255));
  }
  const auto same = [](float a, float b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, 4) == 0; };
  rymtest::ForEachTarget([&](const std::string& target) {
    for (int off = 0; off < offsets; ++off)
      for (int w = 0; w <= n; ++w) {
        const float *a = xx.data() + off, *b = xy.data() + off, *c = yy.data() + off;
        std::vector<float> got(size_t(w) + 1, 7.0f), want(size_t(w) + 1, 7.0f);
        rym::HarrisResponseRow_32f(a, b, c, got.data(), w, 0.04f, 81.0f);
        rym::HarrisResponseRowScalar_32f(a, b, c, want.data(), w, 0.04f, 81.0f);
        for (int x = 0; x <= w; ++x) ASSERT_TRUE(same(got[size_t(x)], want[size_t(x)])) << target << " " << w << " " << x;
        for (float threshold : {0.0f, 4.5f, -1.0f, NAN}) {
          std::vector<uint8_t> g8(size_t(w) + 1, 7), w8(size_t(w) + 1, 7);
          rym::LineTestRow_8u(a, b, c, feature.data() + off, g8.data(), w, threshold);
          rym::LineTestRowScalar_8u(a, b, c, feature.data() + off, w8.data(), w, threshold);
          ASSERT_EQ(g8, w8) << target << " " << w << " " << threshold;
        }
      }
  });
}

// Response steps whose f64 sums are exact midpoints (window means of integer products) and
// one whose f64 sum rounds onto a midpoint: Sxx = 2^30 + 2^28, Syy = 3 2^28 - 2^8 give
// t = 2^31 - 2^8 and a determinant D, an odd multiple of 2^36; k = 2^-27 (1 + 2^-22) gives
// u t = 2^35 - 2^-11, so D - u t lies 2^-11 above the midpoint below D, which a second
// rounding from f64 would take to the even neighbour.
TEST(HarrisCorner, ResponseAtMidpointsMatchesScalar) {
  const float k = std::ldexp(1.0f + std::ldexp(1.0f, -22), -27);
  const int n = 21;
  std::vector<float> xx(n), xy(n, 0.0f), yy(n);
  for (int i = 0; i < n; ++i) {
    const bool rounded = i % 2 == 0;
    // Odd integers of 25 bits: exact f64 sums at the midpoint pattern.
    xx[size_t(i)] = rounded ? 0x1p30f + 0x1p28f : float(0x1000001 + 2 * i);
    yy[size_t(i)] = rounded ? 3 * 0x1p28f - 0x1p8f : 1.0f;
  }
  rymtest::ForEachTarget([&](const std::string& target) {
    for (float kk : {k, 0.0f}) {
      std::vector<float> got(n), want(n);
      rym::HarrisResponseRow_32f(xx.data(), xy.data(), yy.data(), got.data(), n, kk, 1.0f);
      rym::HarrisResponseRowScalar_32f(xx.data(), xy.data(), yy.data(), want.data(), n, kk, 1.0f);
      for (int x = 0; x < n; ++x) EXPECT_EQ(got[size_t(x)], want[size_t(x)]) << target << " " << x << " k " << kk;
    }
  });
}

}  // namespace
