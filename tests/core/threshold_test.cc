// Thresholds: checks in their order (steps after sizes, the compare code last), the worked
// values, the float rule, contiguous and row-by-row regions, in-place use and guards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/arith.h"
#include "support/fp_compare.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::Bits;
using rymtest::GuardedImage;

TEST(Threshold, ChecksInOrder) {
  uint8_t p[4] = {1, 2, 3, 4};
  const RymSize32 roi{2, 2};
  struct Case { const char* what; RymResult want; const uint8_t* src; uint8_t* dst; int ss, ds; RymSize32 r; int code; };
  // Some rows carry a second, later fault, such as the null destination with code 2 or the zero
  // width with step 0. The earlier check has to win.
  const Case cases[] = {
      {"null src", rymErrNullPointer, nullptr, p, 2, 2, roi, 4},
      {"null dst, bad code", rymErrNullPointer, p, nullptr, 2, 2, roi, 2},
      {"zero width, bad step", rymErrBadSize, p, p, 0, 2, RymSize32{0, 2}, 4},
      {"zero height", rymErrBadSize, p, p, 2, 2, RymSize32{2, 0}, 4},
      {"src step 0", rymErrBadStep, p, p, 0, 2, roi, 4},
      {"dst step negative", rymErrBadStep, p, p, 2, -2, roi, 4},
      {"bad code last", rymErrBadMode, p, p, 2, 2, roi, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rym::ThresholdCmpVal_8u_C1R(c.src, c.ss, c.dst, c.ds, c.r, 0, 9, c.code), c.want) << c.what;
  }
  // p is source and destination in these calls, so its first byte would show a write by a rejected
  // one.
  EXPECT_EQ(p[0], 1);
  float f[1] = {-1};
  // Code 1 is refused by the level form as well; the pixel of -1 lies below the level and stays as
  // it was.
  EXPECT_EQ(rym::ThresholdCmp_32f_C1R(f, 4, f, 4, RymSize32{1, 1}, 0.0f, 1), rymErrBadMode);
  EXPECT_EQ(rym::ThresholdVal_32f_C1R(f, 0, f, 4, RymSize32{1, 1}, 0.0f), rymErrBadStep);
  EXPECT_EQ(f[0], -1.0f);
}

TEST(Threshold, WorkedValues) {
  rymtest::ForEachTarget([&](const std::string& t) {
    const uint8_t a[] = {0, 1, 200, 0};
    uint8_t b[4];
    // The comparison is strict: a pixel equal to the level 0 stays 0, while 1 already becomes 255.
    ASSERT_EQ(rym::ThresholdGTVal_8u_C1R(a, 4, b, 4, RymSize32{4, 1}, 0, 255), rymOk);
    EXPECT_EQ(b[0], 0) << t;
    EXPECT_EQ(b[1], 255);
    EXPECT_EQ(b[2], 255);
    // 65535 and 32768 would be negative as signed 16-bit values, so a signed compare would wrongly
    // leave them alone.
    const uint16_t c[] = {65535, 32767, 32768};
    uint16_t d[3];
    ASSERT_EQ(rym::ThresholdGTVal_16u_C1R(c, 6, d, 6, RymSize32{3, 1}, 32767, 1), rymOk);
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(d[1], 32767);
    EXPECT_EQ(d[2], 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only a pixel that compares below the level is replaced. -0.0f is not below 0 and keeps its
    // sign, and NaN compares false and passes through; the bit comparison shows the sign.
    const float e[] = {-1.0e-10f, -0.0f, nan, 3.5f, -std::numeric_limits<float>::infinity()};
    float f[5];
    ASSERT_EQ(rym::ThresholdVal_32f_C1R(e, 20, f, 20, RymSize32{5, 1}, 0.0f), rymOk);
    EXPECT_EQ(Bits(f[0]), Bits(0.0f));
    EXPECT_EQ(Bits(f[1]), Bits(-0.0f));
    EXPECT_TRUE(std::isnan(f[2]));
    EXPECT_EQ(f[3], 3.5f);
    EXPECT_EQ(Bits(f[4]), Bits(0.0f));
    // A NaN level leaves every pixel as it is.
    ASSERT_EQ(rym::ThresholdVal_32f_C1R(e, 20, f, 20, RymSize32{5, 1}, nan), rymOk);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Bits(f[i]), Bits(e[i]));
    // Code 4 on the level engine writes min(level, pixel).
    ASSERT_EQ(rym::ThresholdCmp_32f_C1R(e, 20, f, 20, RymSize32{5, 1}, 1.0f, 4), rymOk);
    // 3.5 is above the level 1 and is lowered to it; the NaN again fails the comparison and stays.
    EXPECT_EQ(f[3], 1.0f);
    EXPECT_TRUE(std::isnan(f[2]));
    const int16_t g[] = {-32768, 5, 0, -1};
    int16_t h[4];
    ASSERT_EQ(rym::ThresholdVal_16s_C1R(g, 8, h, 8, RymSize32{4, 1}, 0), rymOk);
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[1], 5);
    EXPECT_EQ(h[3], 0);
  });
}

// Regions without padding (the last row ends at an inaccessible page) and with it (every row
// does), in place and not, against the per-pixel rule.
template <typename T, typename Fn, typename Rule>
void CompareRegions(Fn fn, Rule rule) {
  rymtest::Rng rng(12);
  for (int w : {1, 3, 15, 16, 17, 33, 64, 100}) {
    for (rymtest::Guard pad : {rymtest::Guard::kPageAfterImage, rymtest::Guard::kPageAfterEachRow}) {
      const int h = 5;
      GuardedImage<T> src(w, h, 1, pad), dst(w, h, 1, pad);
      rymtest::FillRandom(src, rng);
      rymtest::ForEachTarget([&](const std::string& t) {
        ASSERT_EQ(fn(src.data(), src.step(), dst.data(), dst.step(), RymSize32{w, h}), rymOk);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) ASSERT_EQ(Bits(dst.at(x, y)), Bits(rule(src.at(x, y)))) << t << " w " << w;
        ASSERT_TRUE(dst.GuardsIntact());
        GuardedImage<T> io(w, h, 1, pad);
        // Copied row by row, because the step may be larger than the w pixels that hold data.
        for (int y = 0; y < h; ++y) std::memcpy(io.row(y), src.row(y), sizeof(T) * w);
        ASSERT_EQ(fn(io.data(), io.step(), io.data(), io.step(), RymSize32{w, h}), rymOk);
        // dst has just matched the rule, so it serves as the reference for the in-place run.
        ASSERT_EQ(io.PixelBytes(), dst.PixelBytes());
        ASSERT_TRUE(io.GuardsIntact());
      });
    }
  }
}

TEST(Threshold, MatchesRuleOnRegions) {
  // The parameter pack stands for the five region arguments, with level 100 and value 7 appended.
  CompareRegions<uint8_t>([](auto... a) { return rym::ThresholdGTVal_8u_C1R(a..., 100, 7); },
                          [](uint8_t v) { return v > 100 ? uint8_t(7) : v; });
  // Code 0 replaces pixels below the level. The level 40000 lies above 32767, so the compare has
  // to be unsigned.
  CompareRegions<uint16_t>([](auto... a) { return rym::ThresholdCmpVal_16u_C1R(a..., 40000, 3, 0); },
                           [](uint16_t v) { return v < 40000 ? uint16_t(3) : v; });
  CompareRegions<int16_t>([](auto... a) { return rym::ThresholdCmp_16s_C1R(a..., -100, 4); },
                          [](int16_t v) { return std::min<int16_t>(-100, v); });
  // The rule is written with the level on the left of >, so a NaN pixel would fail the test and be
  // returned unchanged.
  CompareRegions<float>([](auto... a) { return rym::ThresholdVal_32f_C1R(a..., 12.5f); },
                        [](float v) { return 12.5f > v ? 12.5f : v; });
}

}  // namespace
