// Segment boundary marking: the check order, the worked rows and blocks, and equality with a
// plain raster reference over random label images of both widths.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// Works in place and in raster order, so the left and upper neighbours of a pixel may already
// carry the mark v. That order is part of the expected result: a neighbour that was marked earlier
// no longer counts as a foreign label.
template <typename T>
void Reference(std::vector<T>& m, int w, int h, T v, bool eight) {
  if (w == 1) eight = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const T c = m[size_t(y) * w + x];
      // Only the current and previous rows are asked for, so ny needs no upper check, while x + 1
      // can pass the right edge.
      auto foreign = [&](int nx, int ny) {
        if (nx < 0 || nx >= w || ny < 0) return false;
        const T n = m[size_t(ny) * w + nx];
        return n != v && n != c;
      };
      const bool mark = foreign(x - 1, y) || foreign(x, y - 1) || (eight && (foreign(x - 1, y - 1) || foreign(x + 1, y - 1)));
      if (mark) m[size_t(y) * w + x] = v;
    }
}

// The earlier cases also carry faults that later checks would report, so the returned code shows
// which check comes first: the null call has a zero size and norm 7 as well.
TEST(BoundSegments, ChecksInOrder) {
  uint8_t m8[8] = {1, 2};
  uint16_t m16[8] = {1, 2};
  struct Case {
    const char* what;
    RymResult want;
    std::function<RymResult()> call;
  };
  const Case cases[] = {
      {"null", rymErrNullPointer, [&] { return rymiBoundSegments_8u_C1IR(nullptr, 0, RymSize32{0, 0}, 9, static_cast<RymNormCode>(7)); }},
      {"zero width", rymErrBadSize, [&] { return rymiBoundSegments_16u_C1IR(m16, 1, RymSize32{0, 2}, 9, static_cast<RymNormCode>(7)); }},
      {"zero height", rymErrBadSize, [&] { return rymiBoundSegments_8u_C1IR(m8, 1, RymSize32{2, 0}, 9, static_cast<RymNormCode>(7)); }},
      {"8u step below W", rymErrBadStep, [&] { return rymiBoundSegments_8u_C1IR(m8, 1, RymSize32{2, 2}, 9, static_cast<RymNormCode>(7)); }},
      {"16u step below 2W", rymErrBadStep, [&] { return rymiBoundSegments_16u_C1IR(m16, 3, RymSize32{2, 2}, 9, static_cast<RymNormCode>(7)); }},
      {"16u step 2W + 1", rymErrStepNotMultiple, [&] { return rymiBoundSegments_16u_C1IR(m16, 5, RymSize32{2, 2}, 9, static_cast<RymNormCode>(7)); }},
      {"8u odd step is fine; norm 2", rymErrBadArgument, [&] { return rymiBoundSegments_8u_C1IR(m8, 3, RymSize32{2, 2}, 9, rymNormL2); }},
      {"16u norm 3", rymErrBadArgument, [&] { return rymiBoundSegments_16u_C1IR(m16, 4, RymSize32{2, 2}, 9, rymNormFastMarching); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.want) << c.what;
    // A completed marking would turn this pixel from 2 to 9, since its left neighbour is 1, so a
    // kept 2 shows that the rejected call did not write here.
    EXPECT_EQ(m8[1], 2) << c.what;
    EXPECT_EQ(m16[1], 2) << c.what;
  }
}

// In {1, 2, 3} the 2 differs from the 1 and becomes V; the 3 then sees V on its left and stays. In
// the 2x2 image the last 8 has a foreign label only diagonally, the 7, so it is marked under
// rymNormInf and kept under rymNormL1.
TEST(BoundSegments, WorkedCases) {
  const uint8_t V = 200;
  struct Case {
    int w, h, norm;
    std::vector<uint8_t> in, want;
  };
  const Case cases[] = {
      {4, 1, rymNormL1, {1, 1, 2, 2}, {1, 1, V, 2}},
      {3, 1, rymNormInf, {1, 2, 3}, {1, V, 3}},
      {4, 1, rymNormInf, {1, 2, 3, 4}, {1, V, 3, V}},
      {2, 2, rymNormInf, {7, 8, 8, 8}, {7, V, V, V}},
      {2, 2, rymNormL1, {7, 8, 8, 8}, {7, V, V, 8}},
      {1, 3, rymNormInf, {1, 2, 2}, {1, V, 2}},
      {3, 1, rymNormL1, {V, 1, V}, {V, 1, V}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> m = c.in;
    EXPECT_EQ(rymiBoundSegments_8u_C1IR(m.data(), c.w, RymSize32{c.w, c.h}, V, static_cast<RymNormCode>(c.norm)), rymOk);
    EXPECT_EQ(m, c.want) << c.w << "x" << c.h << " norm " << c.norm;
  }
}

template <typename T>
void CompareWithReference(rymtest::Rng& rng) {
  for (int h : {1, 2, 3, 5, 33})
    for (int w : {1, 2, 3, 5, 31, 64})
      for (int norm : {rymNormInf, rymNormL1}) {
        // The mark value comes from the same range as the labels, so an image can contain it
        // before the call.
        const T v = T(rng.Int(1, 4));
        rymtest::GuardedImage<T> img(w, h, 1, 6);
        std::vector<T> want(size_t(w) * h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) img.at(x, y) = want[size_t(y) * w + x] = T(rng.Int(1, 4));
        Reference<T>(want, w, h, v, norm == rymNormInf);
        RymResult st;
        if constexpr (sizeof(T) == 1) {
          st = rymiBoundSegments_8u_C1IR(img.data(), img.step(), RymSize32{w, h}, v, static_cast<RymNormCode>(norm));
        } else {
          st = rymiBoundSegments_16u_C1IR(img.data(), img.step(), RymSize32{w, h}, v, static_cast<RymNormCode>(norm));
        }
        ASSERT_EQ(st, rymOk);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) ASSERT_EQ(img.at(x, y), want[size_t(y) * w + x]) << w << "x" << h << " " << x << "," << y;
        EXPECT_TRUE(img.GuardsIntact());
      }
}

TEST(BoundSegments, MatchesReference) {
  rymtest::ForEachTarget([](const std::string&) {
    // Seeding inside the callback starts every target from the same random stream; the 16-bit run
    // continues where the 8-bit run left it.
    rymtest::Rng rng(5);
    CompareWithReference<uint8_t>(rng);
    CompareWithReference<uint16_t>(rng);
  });
}

}  // namespace
