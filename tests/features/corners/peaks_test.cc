// 3x3 peak search: size query, check order, the worked cases, and comparison with a plain
// scan of the definition for both norms and element types.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "features/corners/peaks_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/reservation.h"

// Points compare by value (found from std::equal through the record's own namespace).
static bool operator==(const RymPoint32& a, const RymPoint32& b) { return a.x == b.x && a.y == b.y; }

namespace {

template <typename T>
using PeaksFn = RymResult (*)(const T*, int, RymSize32, T, RymPoint32*, int, int*, RymNormCode, int, uint8_t*);
template <typename T>
PeaksFn<T> Peaks();
template <>
PeaksFn<float> Peaks<float>() {
  return rymiFindPeaks3x3_32f_C1R;
}
template <>
PeaksFn<int32_t> Peaks<int32_t>() {
  return rymiFindPeaks3x3_32s_C1R;
}

using peakstest::Reference;

template <typename T>
struct Search {
  RymResult status;
  std::vector<RymPoint32> points;
  int count;
};

template <typename T>
Search<T> Find(const std::vector<T>& img, int W, int H, T threshold, int norm, int margin, int maxPoints) {
  rymtest::GuardedImage<T> src(W, H, 1, 12);
  for (int y = 0; y < H; ++y) std::memcpy(src.row(y), &img[size_t(y) * W], sizeof(T) * size_t(W));
  int size = 0;
  EXPECT_EQ(rymiFindPeaks3x3GetBufferSize_32f_C1R(W, &size), rymOk);
  rymtest::GuardedBuffer buf{size_t(size)}, pts{sizeof(RymPoint32) * size_t(maxPoints)};
  int count = -1;
  const RymResult st = Peaks<T>()(src.data(), src.step(), RymSize32{W, H}, threshold,
                                  reinterpret_cast<RymPoint32*>(pts.data()), maxPoints, &count, static_cast<RymNormCode>(norm), margin,
                                  buf.data());
  EXPECT_TRUE(src.GuardsIntact() && buf.GuardsIntact() && pts.GuardsIntact());
  Search<T> s{st, {}, count};
  for (int k = 0; k < count && k < maxPoints; ++k) {
    RymPoint32 p;
    std::memcpy(&p, pts.data() + sizeof p * size_t(k), sizeof p);
    s.points.push_back(p);
  }
  return s;
}

template <typename T>
class PeaksTest : public ::testing::Test {};
using Types = ::testing::Types<float, int32_t>;
TYPED_TEST_SUITE(PeaksTest, Types);

TYPED_TEST(PeaksTest, MatchesTheDefinition) {
  using T = TypeParam;
  rymtest::Rng rng(17);
  for (int W : {3, 8, 31}) {
    const int H = 13;
    std::vector<T> img(size_t(W) * H);
    // Few levels, so plateaus and ties occur; valleys as well as summits.
    for (T& v : img) v = T(rng.Int(-4, 4) * (std::is_same_v<T, float> ? 1 : 1000));
    for (int norm : {rymNormInf, rymNormL1})
      for (int margin : {1, 2})
        for (T threshold : {T(-1), T(0), T(2500)})
          for (int maxPoints : {1, 7, 1000}) {
            if (float(margin) > float(W) * 0.5f) continue;
            const Search<T> s = Find<T>(img, W, H, threshold, norm, margin, maxPoints);
            const auto ref = Reference<T>(img, W, H, threshold, norm, margin, size_t(maxPoints));
            ASSERT_EQ(s.status, rymOk);
            EXPECT_EQ(s.count, int(ref.size()));
            EXPECT_EQ(s.points, ref) << W << " " << norm << " " << margin << " " << maxPoints;
          }
  }
}

TYPED_TEST(PeaksTest, WorkedCases) {
  using T = TypeParam;
  // A summit whose diagonal neighbour is larger: a peak under L1 only.
  std::vector<T> img(25, T(0));
  img[12] = T(5), img[18] = T(6);
  EXPECT_EQ(Find<T>(img, 5, 5, T(1), rymNormL1, 1, 10).points, (std::vector<RymPoint32>{{2, 2}, {3, 3}}));
  EXPECT_EQ(Find<T>(img, 5, 5, T(1), rymNormInf, 1, 10).points, (std::vector<RymPoint32>{{3, 3}}));
  // Two equal values side by side: both, the left one first; maxPoints 1 keeps it alone.
  std::vector<T> pair(25, T(0));
  pair[11] = pair[12] = T(9);
  EXPECT_EQ(Find<T>(pair, 5, 5, T(1), rymNormInf, 1, 10).points, (std::vector<RymPoint32>{{1, 2}, {2, 2}}));
  EXPECT_EQ(Find<T>(pair, 5, 5, T(1), rymNormInf, 1, 1).points, (std::vector<RymPoint32>{{1, 2}}));
  // A valley, and zeros with a threshold of -1 where nothing is smaller.
  std::vector<T> valley(25, T(1));
  valley[12] = T(-3);
  EXPECT_EQ(Find<T>(valley, 5, 5, T(2), rymNormInf, 1, 10).points, (std::vector<RymPoint32>{{2, 2}}));
  std::vector<T> zeros(9, T(0));
  zeros[0] = T(1);
  EXPECT_EQ(Find<T>(zeros, 3, 3, T(-1), rymNormInf, 1, 10).points, (std::vector<RymPoint32>{{1, 1}}));
  // A margin of half an even width leaves no column: no points, count 0.
  const Search<T> none = Find<T>(img, 4, 4, T(-1), rymNormInf, 2, 10);
  EXPECT_EQ(none.status, rymOk);
  EXPECT_EQ(none.count, 0);
}

TEST(Peaks, SpecialValues) {
  // 32s: -2147483648 never passes the magnitude test.
  std::vector<int32_t> img(9, 0);
  img[4] = INT32_MIN;
  EXPECT_EQ(Find<int32_t>(img, 3, 3, -5, rymNormInf, 1, 4).count, 0);
  img[4] = INT32_MIN + 1;
  EXPECT_EQ(Find<int32_t>(img, 3, 3, -5, rymNormInf, 1, 4).count, 1);
  // 32f: values within 2^-126 of the extreme count as equal; NaN is never a peak, nor its
  // neighbours.
  std::vector<float> f(9, 0.0f);
  f[4] = 0x1p-130f, f[0] = 0x1p-127f;
  EXPECT_EQ(Find<float>(f, 3, 3, 0.0f, rymNormInf, 1, 4).count, 1);
  f[0] = 0x1p-125f;
  EXPECT_EQ(Find<float>(f, 3, 3, 0.0f, rymNormInf, 1, 4).count, 0);
  std::vector<float> n(25, 0.0f);
  n[12] = NAN, n[6] = 4.0f, n[18] = 7.0f;
  EXPECT_EQ(Find<float>(n, 5, 5, 1.0f, rymNormInf, 1, 9).points, (std::vector<RymPoint32>{}));
}

// A width whose buffer the size query refuses is refused by both searches before they read
// the image (an inaccessible reservation of the claimed size) or write a point or the count.
TEST(Peaks, WidthsTheSizeQueryRefusesAreRefused) {
  int size = -1;
  ASSERT_EQ(rymiFindPeaks3x3GetBufferSize_32f_C1R(67108858, &size), rymOk);
  EXPECT_EQ(size, 2147483552);
  for (const int W : {67108859, 0x7FFFFFF0 / 4}) {
    ASSERT_EQ(rymiFindPeaks3x3GetBufferSize_32s_C1R(W, &size), rymErrSizeOverLimit) << W;
    const rymtest::Reservation image(rymtest::ImageBytes(4 * int64_t(W), 3));
    ASSERT_TRUE(image.data());
    std::vector<uint8_t> buffer(64, 0x5A);
    RymPoint32 points[2] = {{-7, -7}, {-7, -7}};
    int count = -7;
    EXPECT_EQ(rymiFindPeaks3x3_32f_C1R(image.as<float>(), 4 * W, {W, 3}, 1.0f, points, 2, &count, rymNormInf, 1,
                                       buffer.data()),
              rymErrSizeOverLimit)
        << W;
    EXPECT_EQ(rymiFindPeaks3x3_32s_C1R(image.as<int32_t>(), 4 * W, {W, 3}, 1, points, 2, &count, rymNormL1, 1,
                                       buffer.data()),
              rymErrSizeOverLimit)
        << W;
    EXPECT_EQ(count, -7);
    EXPECT_EQ(points[0].x, -7);
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0x5A));
  }
}

TEST(Peaks, SizeQuery) {
  int size = -1;
  EXPECT_EQ(rymiFindPeaks3x3GetBufferSize_32f_C1R(1, &size), rymOk);
  EXPECT_EQ(size, 160);
  EXPECT_EQ(rymiFindPeaks3x3GetBufferSize_32s_C1R(640, &size), rymOk);
  EXPECT_EQ(size, ((640 + 5) >> 2) * 128 + 32);
  size = -1;
  EXPECT_EQ(rymiFindPeaks3x3GetBufferSize_32s_C1R(0, &size), rymErrBadSize);
  EXPECT_EQ(rymiFindPeaks3x3GetBufferSize_32f_C1R(5, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiFindPeaks3x3GetBufferSize_32f_C1R(0x7FFFFFF0, &size), rymErrSizeOverLimit);
  EXPECT_EQ(size, -1);
}

TEST(Peaks, ChecksInOrder) {
  std::vector<float> img(64, 1.0f);
  std::vector<uint8_t> buf(4096);
  RymPoint32 pts[4];
  struct Call {
    const float* src;
    int step;
    RymSize32 roi;
    RymPoint32* pts;
    int maxPoints;
    int* count;
    int norm, margin;
    uint8_t* buf;
  };
  int count = -1;
  struct Case {
    const char* what;
    void (*edit)(Call&);
    RymResult status;
  };
  const Case cases[] = {
      {"src", [](Call& c) { c.src = nullptr, c.roi.width = 0; }, rymErrNullPointer},
      {"points", [](Call& c) { c.pts = nullptr; }, rymErrNullPointer},
      {"count", [](Call& c) { c.count = nullptr; }, rymErrNullPointer},
      {"buffer", [](Call& c) { c.buf = nullptr; }, rymErrNullPointer},
      {"height", [](Call& c) { c.roi.height = 0, c.step = 3; }, rymErrBadSize},
      {"maxPoints", [](Call& c) { c.maxPoints = 0; }, rymErrBadSize},
      {"margin 0", [](Call& c) { c.margin = 0; }, rymErrBadSize},
      {"margin over width", [](Call& c) { c.roi.width = 5, c.margin = 3, c.step = 2; }, rymErrBadSize},
      {"margin over height", [](Call& c) { c.roi.height = 3, c.margin = 2, c.step = 2; }, rymErrBadSize},
      {"step", [](Call& c) { c.step = 28, c.norm = 2; }, rymErrBadStep},
      {"step multiple", [](Call& c) { c.step = 34, c.norm = 2; }, rymErrStepNotMultiple},
      {"norm", [](Call& c) { c.norm = 2; }, rymErrBadArgument},
  };
  for (const Case& k : cases) {
    Call c{img.data(), 32, {8, 8}, pts, 4, &count, rymNormInf, 1, buf.data()};
    k.edit(c);
    std::memset(pts, 0x5C, sizeof pts);
    EXPECT_EQ(rymiFindPeaks3x3_32f_C1R(c.src, c.step, c.roi, 0.0f, c.pts, c.maxPoints, c.count, static_cast<RymNormCode>(c.norm), c.margin, c.buf),
              k.status)
        << k.what;
    EXPECT_EQ(count, -1) << k.what;
    for (const RymPoint32& p : pts) EXPECT_EQ(p.x, int32_t(0x5C5C5C5C)) << k.what;
  }
  // A margin of half an odd side's integer part is accepted.
  Call c{img.data(), 20, {5, 5}, pts, 4, &count, rymNormL1, 2, buf.data()};
  EXPECT_EQ(rymiFindPeaks3x3_32f_C1R(c.src, c.step, c.roi, 0.0f, c.pts, c.maxPoints, c.count, static_cast<RymNormCode>(c.norm), c.margin, c.buf),
            rymOk);
}

}  // namespace
