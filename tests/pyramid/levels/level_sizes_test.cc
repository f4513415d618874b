// Level-size rules: worked values, the tiling of up ranges, argument checks and the sides
// whose product with the rate reaches 2^31.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"

namespace {

// The result starts at -7, so a call that reports success without writing fails the caller's size
// comparison.
RymSize32 Down(RymSize32 s, float rate) {
  RymSize32 d{-7, -7};
  EXPECT_EQ(rymiGetPyramidDownROI(s, &d, rate), rymOk);
  return d;
}

// A square source puts width and height through the same rule. The ASSERT leaves only this helper,
// so the later ExpectUp calls of a test still run.
void ExpectUp(int n, float rate, int lo, int hi) {
  RymSize32 mn{}, mx{};
  ASSERT_EQ(rymiGetPyramidUpROI({n, n}, &mn, &mx, rate), rymOk) << n << " at " << rate;
  EXPECT_EQ(mn.width, lo) << n << " at " << rate;
  EXPECT_EQ(mx.width, hi) << n << " at " << rate;
  EXPECT_EQ(mn.height, lo);
  EXPECT_EQ(mx.height, hi);
}

TEST(PyramidLevelSizes, Rate2ChainFrom640x480) {
  const RymSize32 expected[] = {{320, 240}, {160, 120}, {80, 60}, {40, 30}, {20, 15},
                                {10, 8},    {5, 4},     {3, 2},   {2, 1},   {1, 1}};
  RymSize32 s{640, 480};
  for (const RymSize32& e : expected) {
    // Each result is the next source. Odd sides round up (15 to 8, 5 to 3) and a side of 1 stays 1
    // while the other still shrinks.
    s = Down(s, 2.0f);
    EXPECT_EQ(s.width, e.width);
    EXPECT_EQ(s.height, e.height);
  }
}

TEST(PyramidLevelSizes, WorkedSides) {
  struct Case {
    int side;
    float rate;
    int down;
  };
  // Mostly the quotient rounded up: 11 / 10 gives 2 and 4 / 3 gives 2. At 1.0001 that would leave
  // 100 unchanged, yet the result is 99, because the up range of 100 starts at 101 and 100 belongs
  // to the range of 99.
  const Case cases[] = {{15, 2.0f, 8}, {5, 2.0f, 3},  {4, 2.0f, 2},       {3, 2.0f, 2},
                        {2, 2.0f, 1},  {11, 10.0f, 2}, {4, 3.0f, 2},      {100, 1.0001f, 99},
                        {1, 2.0f, 1},  {1, 10.0f, 1},  {1, 1.0001f, 1}};
  for (const Case& c : cases) {
    const RymSize32 d = Down({c.side, 1}, c.rate);
    EXPECT_EQ(d.width, c.down) << c.side << " at " << c.rate;
    EXPECT_EQ(d.height, 1);
  }
  const RymSize32 d = Down({100, 37}, 10.0f);
  EXPECT_EQ(d.width, 10);
  EXPECT_EQ(d.height, 4);
  const RymSize32 top = Down(d, 10.0f);
  EXPECT_EQ(top.width, 1);
  EXPECT_EQ(top.height, 1);
  // A width that loses one column a step goes from 100 to 1 in 99 steps.
  EXPECT_EQ(rym::PyramidStepsTo1x1({100, 1}, 1.0001f, INT64_MAX), 99);
}

TEST(PyramidLevelSizes, WorkedUpRanges) {
  ExpectUp(1, 2.0f, 1, 2);
  ExpectUp(1, 3.0f, 1, 3);
  ExpectUp(1, 10.0f, 1, 10);
  ExpectUp(2, 2.0f, 3, 4);
  ExpectUp(10, 2.0f, 19, 20);
  // The largest size is the product rounded down, 10 * 1.5 = 15. The smallest is one more than the
  // largest for side 9: 13.5 gives 13, so the range starts at 14.
  ExpectUp(10, 1.5f, 14, 15);
  ExpectUp(10, 10.0f, 91, 100);
  // The product 100.01 rounds down to 100, which already belongs to side 99. The range moves on to
  // the single size 101, so growing by a level always adds at least one pixel here.
  ExpectUp(100, 1.0001f, 101, 101);
}

// Down and up agree: the down size of s is the one size whose up range holds s, and the up
// ranges of 1, 2, 3, ... follow each other without gap.
TEST(PyramidLevelSizes, DownIsInverseOfUp) {
  for (float rate : {1.0001f, 1.3f, 1.5f, 2.0f, 1.9999999f, 2.0000198f, 3.0f, 7.7f, 10.0f}) {
    int64_t next = 1;
    for (int n = 1; n <= 400; ++n) {
      const rym::SideRange r = rym::PyramidUpSide(n, rate);
      // Equality with next rules out both a gap and an overlap between neighbouring ranges.
      ASSERT_EQ(r.smallest, next) << n << " at " << rate;
      ASSERT_LE(r.smallest, r.largest);
      next = r.largest + 1;
    }
    for (int s = 1; s <= 1000; ++s) {
      const int d = Down({s, s}, rate).width;
      const rym::SideRange r = rym::PyramidUpSide(d, rate);
      ASSERT_TRUE(r.smallest <= s && s <= r.largest) << s << " -> " << d << " at " << rate;
    }
  }
}

// A product of 2^31 or more would convert to 0x80000000 and make the walk crawl; held at
// INT32_MAX the walk settles after 33 passes.
TEST(PyramidLevelSizes, SidesNearInt32Limit) {
  RymSize32 d = Down({INT32_MAX, 1}, 2.0f);
  // This is 2^30 - 32, the smallest integer that rounds to 2^30 in single precision, and so the
  // first side whose float product with 2 is 2^31. A plain halving rounded up would give 2^30.
  EXPECT_EQ(d.width, 1073741792);
  EXPECT_EQ(d.height, 1);
  // This rate is one float step above 1, about 1 + 2^-23, so the side shrinks by a few hundred at
  // most. The test bounds the result instead of fixing it.
  d = Down({INT32_MAX, INT32_MAX}, 1.0000001f);
  EXPECT_LT(d.width, INT32_MAX);
  EXPECT_GT(d.width, 2147483000);

  RymSize32 mn{9, 9}, mx{9, 9};
  EXPECT_EQ(rymiGetPyramidUpROI({1 << 30, 1}, &mn, &mx, 2.0f), rymErrSizeOverLimit);
  EXPECT_EQ(mn.width, 9);
  EXPECT_EQ(mx.width, 9);
  EXPECT_EQ(rymiGetPyramidUpROI({1, INT32_MAX}, &mn, &mx, 1.5f), rymErrSizeOverLimit);
}

// Up ranges are refused beyond 2^23, where consecutive sides can share one single-precision
// product and a range would come out empty (rate 2: side 2^24 + 1 would give [2^25 + 1, 2^25]).
TEST(PyramidLevelSizes, UpRangeDomain) {
  constexpr int kLimit = 1 << 23;
  for (float rate : {1.0000001f, 1.5f, 1.99999f, 2.0f, 3.0f, 7.3f, 10.0f}) {
    for (RymSize32 src : {RymSize32{kLimit + 1, 1}, RymSize32{1, kLimit + 1}, RymSize32{(1 << 24) + 1, 5}}) {
      RymSize32 mn{9, 9}, mx{9, 9};
      EXPECT_EQ(rymiGetPyramidUpROI(src, &mn, &mx, rate), rymErrSizeOverLimit) << src.width << " at " << rate;
      EXPECT_EQ(mn.width, 9);
      EXPECT_EQ(mx.width, 9);
    }
    // Inside the domain every range holds a size and follows the one before it.
    for (int n = kLimit - 4096; n <= kLimit; ++n) {
      // Near 2^23 the products are coarsest: at rate 10 they lie above 2^26, where floats are 8
      // apart. The pair {n, n - 1} and {n - 1, 1} compares neighbouring ranges and also shows that
      // height follows the same rule as width.
      RymSize32 lo{}, hi{}, prevLo{}, prevHi{};
      ASSERT_EQ(rymiGetPyramidUpROI({n, n - 1}, &lo, &hi, rate), rymOk) << n << " at " << rate;
      ASSERT_EQ(rymiGetPyramidUpROI({n - 1, 1}, &prevLo, &prevHi, rate), rymOk);
      ASSERT_LE(lo.width, hi.width) << n << " at " << rate;
      ASSERT_EQ(lo.width, prevHi.width + 1) << n << " at " << rate;
      ASSERT_EQ(lo.height, prevLo.width) << n << " at " << rate;
    }
  }
}

TEST(PyramidLevelSizes, ArgumentChecksInOrder) {
  // NaN makes every ordered comparison false, so a range test that only looks for rates too low or
  // too high would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    bool nullMin, nullMax;
    RymSize32 src;
    float rate;
    RymResult expected;
  };
  const Case cases[] = {
      {"null output before bad size", true, false, {0, 0}, 1.0f, rymErrNullPointer},
      {"null largest", false, true, {0, 0}, 1.0f, rymErrNullPointer},
      {"height 0 before bad rate", false, false, {5, 0}, 1.0f, rymErrBadSize},
      {"width 0", false, false, {0, 5}, 2.0f, rymErrBadSize},
      {"rate 1.0", false, false, {5, 5}, 1.0f, rymErrBadArgument},
      {"rate 10.5", false, false, {5, 5}, 10.5f, rymErrBadArgument},
      {"rate NaN", false, false, {5, 5}, nan, rymErrBadArgument},
      {"rate 10.0", false, false, {5, 5}, 10.0f, rymOk},
  };
  for (const Case& c : cases) {
    RymSize32 mn{-3, -3}, mx{-3, -3}, d{-3, -3};
    const RymResult up = rymiGetPyramidUpROI(c.src, c.nullMin ? nullptr : &mn, c.nullMax ? nullptr : &mx, c.rate);
    EXPECT_EQ(up, c.expected) << c.what;
    // Down has a single output, so a null in either of the two up outputs becomes a null here, and
    // one table of expected codes serves both functions.
    const RymResult down = rymiGetPyramidDownROI(c.src, c.nullMin || c.nullMax ? nullptr : &d, c.rate);
    EXPECT_EQ(down, c.expected) << c.what;
    if (c.expected != rymOk) {
      EXPECT_EQ(mn.width, -3) << c.what;
      EXPECT_EQ(mx.width, -3) << c.what;
      EXPECT_EQ(d.width, -3) << c.what;
    }
  }
}

}  // namespace
