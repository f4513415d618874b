// Line suppression: the argument checks in order, the line test against the whole-image model
// of the Harris pipeline over rules, flags, filters and windows, the worked cases, guard
// bytes and every dispatch target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "features/corners/harris_expect.h"
#include "features/corners/harris_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/targets.h"

namespace {

using harristest::Config;
using harristest::Scene;

// Decides whether a pixel is cleared. The means are narrowed to float before any arithmetic, so
// the model rounds at that precision. With sxx = syy = 4 and sxy = 0, t is 8 and d is 16, so 64 >
// threshold * 16 holds below a threshold of 4. With both at 0 it is 0 > 0, and the pixel stays.
bool Cleared(double sxx, double sxy, double syy, float threshold) {
  const float xx = float(sxx), xy = float(sxy), yy = float(syy);
  // xy * xy is rounded first and the fused step then rounds once; another grouping could flip a
  // pixel lying right at the threshold.
  const float t = xx + yy, d = std::fma(xx, yy, -(xy * xy));
  // The comparison must keep this direction: a NaN threshold makes it false, which keeps the
  // pixel, while a negated <= would clear it.
  return t * t > threshold * d;
}

// A feature image of random bytes (zeros among them) beside the source.
struct Features {
  rymtest::GuardedImage<uint8_t> img;
  Features(int W, int H, uint64_t seed) : img(W, H, 1, 5) {
    rymtest::Rng rng(seed);
    // A feature of 0 reads 0 whether it is cleared or kept, so only the non-zero bytes tell the
    // two outcomes apart.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) img.at(x, y) = uint8_t(rng.Int(0, 3) == 0 ? 0 : rng.Int(1, 255));
  }
};

// Runs the operation on a work buffer of exactly the queried size, so a write past the reported
// size lands in the guards. The guards are checked whatever the status, which the caller must
// test.
RymResult Suppress(const Scene<uint8_t>& s, const Features& f, const Config& c, float threshold,
                   rymtest::GuardedImage<uint8_t>& dst) {
  const RymSize32 roi{s.W, s.H};
  int size = 0;
  // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
  EXPECT_EQ(rymiLineSuppressionGetBufferSize(roi, static_cast<RymMaskCode>(c.mask), uint32_t(c.A), rymElem8u, 1, &size), rymOk);
  rymtest::GuardedBuffer work(size_t(size), 7);
  const RymResult st = rymiLineSuppression_8u_C1R(s.roi(), s.step(), f.img.data(), f.img.step(), dst.data(),
                                                  dst.step(), roi, static_cast<RymGradFilterKind>(c.kind), static_cast<RymMaskCode>(c.mask), uint32_t(c.A), threshold, c.border,
                                                  uint8_t(c.value), work.data());
  EXPECT_TRUE(work.GuardsIntact());
  EXPECT_TRUE(dst.GuardsIntact());
  return st;
}

void ExpectModel(const Scene<uint8_t>& s, const Config& c, float threshold, const std::string& what) {
  const Features f(s.W, s.H, uint64_t(s.W + 7 * s.H));
  rymtest::GuardedImage<uint8_t> dst(s.W, s.H, 1, 3);
  // A failure here leaves this helper only; the caller's loops go on with their next case.
  ASSERT_EQ(Suppress(s, f, c, threshold, dst), rymOk) << what;
  const harristest::Means m = harristest::ReferenceMeans(s, c);
  harristest::ExpectPixels(
      s.W, s.H, [&](int x, int y) { return dst.at(x, y); },
      [&](size_t i) {
        // Indices run row by row: with a width of 9, i = 20 is x = 2, y = 2.
        const uint8_t feature = f.img.at(int(i % size_t(s.W)), int(i / size_t(s.W)));
        return Cleared(m.xx[i], m.xy[i], m.yy[i], threshold) ? uint8_t(0) : feature;
      },
      what);
}

TEST(LineSuppression, MatchesModel) {
  const int filters[][2] = {{2, 33}, {2, 55}, {5, 33}, {8, 33}};
  // No code here has 3 as its low digit, since line suppression refuses the mirror rule.
  const int borders[] = {0x01, 0x06, 0x96, 0x61, 0xF0};
  const int sizes[][2] = {{190, 140}, {9, 9}, {4, 21}, {1, 6}};
  // Since t * t is never below 4 * d, thresholds 0 and -1 clear each pixel with a gradient in its
  // window, while 6 and 40 can leave some standing. With A = 1 a single gradient gives d = 0, so
  // there any gradient clears its pixel.
  for (const auto& f : filters)
    for (int A : {1, 2, 4})
      for (int border : borders)
        for (const auto& sz : sizes)
          for (float threshold : {0.0f, 6.0f, 40.0f, -1.0f}) {
            const Config c{f[0], f[1], A, border, 3};
            const std::string what = std::to_string(sz[0]) + "x" + std::to_string(sz[1]) + " kind " +
                                     std::to_string(c.kind) + "/" + std::to_string(c.mask) + " A " +
                                     std::to_string(A) + " border " + std::to_string(border) + " threshold " +
                                     std::to_string(threshold);
            // The seed depends on width and window alone, so filters, borders and thresholds are
            // compared on the same image.
            ExpectModel(Scene<uint8_t>(sz[0], sz[1], 7, uint64_t(sz[0] + A)), c, threshold, what);
          }
}

TEST(LineSuppression, EveryTarget) {
  const Scene<uint8_t> s(170, 111, 7, 8);
  rymtest::ForEachTarget([&](const std::string& target) { ExpectModel(s, Config{2, 55, 2, 0x01, 0}, 8.0f, target); });
}

// Flat areas keep their feature pixels (t = d = 0); threshold 0 clears every pixel whose
// window holds a gradient; a NaN threshold keeps everything.
TEST(LineSuppression, WorkedCases) {
  Scene<uint8_t> s(30, 20, 0, 1);
  // The step is written through the margins as well, in every row, so pixels read beyond the
  // region continue it and no vertical gradient appears at the top or bottom.
  for (int x = 15 + Scene<uint8_t>::kMargin; x < s.mem.width(); ++x)
    for (int y = 0; y < s.mem.height(); ++y) s.mem.at(x, y) = 200;  // an edge between columns 14 and 15
  const Features f(30, 20, 4);
  const Config c{2, 33, 3, 0x01, 0};
  for (float threshold : {0.0f, NAN}) {
    rymtest::GuardedImage<uint8_t> dst(30, 20);
    ASSERT_EQ(Suppress(s, f, c, threshold, dst), rymOk);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        // dx lies in columns 14 and 15, its means in 13 to 16; dy is 0, so d = 0 < t t there.
        const bool line = !std::isnan(threshold) && x >= 13 && x <= 16;
        // Column 13 is cleared because its window of 3 reaches column 14; column 12 reaches only
        // 13 and keeps its feature.
        EXPECT_EQ(dst.at(x, y), line ? 0 : f.img.at(x, y)) << x << ", " << y << " " << threshold;
      }
  }
}

// The documented order, each row breaking one more argument than the row below it; nothing is
// written.
TEST(LineSuppression, ChecksInOrder) {
  Scene<uint8_t> src(16, 12, 9, 2);
  const Features f(16, 12, 3);
  rymtest::GuardedImage<uint8_t> dst(16, 12);
  // A fixed size replaces the query here, but the last call of this test really runs, so the
  // buffer must still cover the region if that grows.
  std::vector<uint8_t> work(1 << 20);
  struct Args {
    const uint8_t* src;
    int srcStep;
    const uint8_t* feature;
    int featureStep;
    uint8_t* dst;
    int dstStep;
    RymSize32 roi;
    int kind, mask;
    uint32_t A;
    int border;
  };
  const Args good{src.roi(), src.step(), f.img.data(), f.img.step(), dst.data(), dst.step(), {16, 12}, 2, 33, 3, 1};
  // A row carries the defects of those below it, so its status shows that its check comes before
  // theirs. Window 0 and width 0 share a status; the border, kind and mask rows between them keep
  // their order visible.
  const std::vector<harristest::BrokenArg<Args>> steps = {
      {"source at the destination", rymErrInPlace, [](Args& a) { a.src = a.dst; }},
      {"feature at the destination", rymErrInPlace, [](Args& a) { a.feature = a.dst; }},
      {"short feature step", rymErrBadStep, [](Args& a) { a.featureStep = 15; }},
      {"negative step", rymErrBadStep, [](Args& a) { a.srcStep = -16; }},
      {"window 0", rymErrBadSize, [](Args& a) { a.A = 0; }},
      {"mirror", rymErrBadBorder, [](Args& a) { a.border = 0x13; }},
      {"kind 0", rymErrBadFilterKind, [](Args& a) { a.kind = 0; }},
      {"Scharr 5x5", rymErrBadMaskSize, [](Args& a) { a.kind = 5, a.mask = 55; }},
      {"width 0", rymErrBadSize, [](Args& a) { a.roi.width = 0; }},
      {"null feature", rymErrNullPointer, [](Args& a) { a.feature = nullptr; }},
  };
  // Threshold, border value and work buffer stay the same in each call, so the edits alone decide
  // the status.
  harristest::ExpectChecksInOrder(good, steps, dst, [&](const Args& a) {
    return rymiLineSuppression_8u_C1R(a.src, a.srcStep, a.feature, a.featureStep, a.dst, a.dstStep, a.roi, static_cast<RymGradFilterKind>(a.kind),
                                      static_cast<RymMaskCode>(a.mask), a.A, 1.0f, a.border, 0, work.data());
  });
  // The mirror rule is refused with every side flag too, and the source may be the feature image.
  EXPECT_EQ(rymiLineSuppression_8u_C1R(good.src, good.srcStep, good.feature, good.featureStep, good.dst, good.dstStep,
                                       good.roi, rymGradFilterSobel, rymMask3x3, 3, 1.0f, 0xF3, 0, work.data()),
            rymErrBadBorder);
  EXPECT_EQ(rymiLineSuppression_8u_C1R(good.src, good.srcStep, good.src, good.srcStep, good.dst, good.dstStep,
                                       good.roi, rymGradFilterSobel, rymMask3x3, 3, 1.0f, 1, 0, work.data()),
            rymOk);
}

}  // namespace
