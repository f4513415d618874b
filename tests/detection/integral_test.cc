// Plain and tilted integral images: check order, the worked examples, wrap-around, and every
// member against a scalar model of its arithmetic (and brute-force window sums), with guard
// bytes around every plane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "detection/integral_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedImage;
using rymtest::Rng;
using rymtest::RotatedWindowSum;

// ---- Plain integral images ----

TEST(Integral, ChecksInOrder) {
  // Everything is zero here, source and constant alike, so even the accepted calls can only write
  // zeros. That lets the two loops at the end test the whole of f and d for a stray nonzero value.
  uint8_t src[64] = {};
  float f[64] = {};
  double d[64] = {};
  const RymSize32 r{4, 2};
  // A null pointer wins over a zero width; a zero width over a short step.
  EXPECT_EQ(rymiIntegral_8u32f_C1R(nullptr, 4, f, 20, {0, 2}, 0), rymErrNullPointer);
  // A step of 1 is both too short and no multiple of 4, yet the size error is the one expected, so
  // the size test has to run before both step tests.
  EXPECT_EQ(rymiIntegral_8u32f_C1R(src, 4, f, 1, {0, 2}, 0), rymErrBadSize);
  EXPECT_EQ(rymiIntegral_8u32f_C1R(src, 4, f, 20, {4, 0}, 0), rymErrBadSize);
  // The plane has one column more than the source, so a row of W = 4 needs (4 + 1) * 4 = 20 bytes.
  // This is the smallest step accepted.
  EXPECT_EQ(rymiIntegral_8u32f_C1R(src, 4, f, 4 * 4 + 4, r, 0), rymOk);
  // 19 bytes is short of 20 and is also no multiple of 4. The short-step error must win, while 22
  // on the next line is long enough and fails only as a non-multiple.
  EXPECT_EQ(rymiIntegral_8u32f_C1R(src, 4, f, 4 * 4 + 3, r, 0), rymErrBadStep);
  EXPECT_EQ(rymiIntegral_8u32f_C1R(src, 4, f, 4 * 4 + 6, r, 0), rymErrStepNotMultiple);
  EXPECT_EQ(rymiIntegral_8u32f_C1R(src, 3, f, 20, r, 0), rymErrBadStep);
  EXPECT_EQ(rymiIntegral_8u32f_C1R(src, 5, f, 20, r, 0), rymOk);  // odd 8u step
  // 32f source: every step test runs before any multiple test.
  EXPECT_EQ(rymiIntegral_32f_C1R(f, 4 * 4 - 2, f + 32, 20, r), rymErrBadStep);
  // A 32f source row has no extra column, so it needs 16 bytes. 18 clears that bound and fails
  // only the multiple test.
  EXPECT_EQ(rymiIntegral_32f_C1R(f, 4 * 4 + 2, f + 32, 20, r), rymErrStepNotMultiple);
  // The squares plane holds doubles: 5 columns need 40 bytes. 44 is long enough but no multiple of
  // 8, although it is a multiple of 4; the next line's 36 is already too short.
  EXPECT_EQ(rymiSqrIntegral_8u32f64f_C1R(src, 4, f, 20, d, 8 * 4 + 12, r, 0, 0), rymErrStepNotMultiple);
  EXPECT_EQ(rymiSqrIntegral_8u32f64f_C1R(src, 4, f, 20, d, 8 * 4 + 4, r, 0, 0), rymErrBadStep);
  EXPECT_EQ(rymiSqrIntegral_8u32f64f_C1R(src, 4, f, 20, nullptr, 40, r, 0, 0), rymErrNullPointer);
  // A row of 8W + 8 bytes that leaves int32 fails the step test instead of wrapping.
  const RymSize32 wide{268435455, 1};
  // W + 1 is 2^28 here, so the 32s row takes 2^30 bytes and its step is exactly enough. The
  // squares row takes 2^31 bytes, one more than int32 can hold; a bound wrapped to a negative
  // number would let the step of 8 through.
  EXPECT_EQ(rymiSqrIntegral_8u32s64f_C1R(src, 268435455, reinterpret_cast<int32_t*>(f), 1073741824, d, 8,
                                         wide, 0, 0),
            rymErrBadStep);
  // 2147483640 is the largest multiple of 8 an int32 step can hold, and it is still 8 bytes short
  // of the row. No step can therefore satisfy this width.
  EXPECT_EQ(rymiSqrIntegral_8u32f64f_C1R(src, 268435455, f, 1073741824, d, 2147483640, wide, 0, 0), rymErrBadStep);
  for (float v : f) EXPECT_EQ(v, 0.0f);
  for (double v : d) EXPECT_EQ(v, 0.0);
}

// The stated order of a 32f row: groups of eight with a carry, not one addition after another.
TEST(Integral, Float32RowInGroupsOfEight) {
  // 2^24 + 1 is not a float and rounds back to 2^24. Adding one by one would give 2^24 at the
  // third element and 0 at the fourth. In groups, the third is (1 + 1) + 2^24 = 16777218 and the
  // fourth is (1 - 2^24) + (2^24 + 1), which rounds to 1.
  const float row[8] = {16777216.0f, 1, 1, -16777216.0f, 0, 0, 0, 0};
  GuardedImage<float> dst(9, 2);
  ASSERT_EQ(rymiIntegral_32f_C1R(row, 32, dst.data(), dst.step(), {8, 1}), rymOk);
  const float want[8] = {16777216.0f, 16777216.0f, 16777218.0f, 1, 1, 1, 1, 1};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x + 1, 1), want[x]) << x;
  // The sign bit is read because -0.0 compares equal to 0.0, so an ordinary comparison would not
  // tell them apart.
  for (int x = 0; x < 9; ++x) EXPECT_EQ(std::signbit(dst.at(x, 0)), false);
  EXPECT_EQ(dst.at(0, 1), 0.0f);
  EXPECT_TRUE(dst.GuardsIntact());
}

// Scalar models of each plain member, from the stated arithmetic.
template <typename T>
struct Plane {
  // Elements are stored row after row with no padding. Note the argument order: at() takes the row
  // first here, while GuardedImage::at takes the column first.
  std::vector<T> v;
  int w;
  T& at(int r, int c) { return v[size_t(r) * w + c]; }
};

// Row 0 and column 0 keep val, and every other element is its row's running sum plus the element
// above. val thus enters each column once, through row 0, and is never part of the running sum.
Plane<float> ModelSum8u32f(const std::vector<uint8_t>& s, int W, int H, float val) {
  Plane<float> p{std::vector<float>(size_t(W + 1) * (H + 1), val), W + 1};
  for (int y = 0; y < H; ++y) {
    float c = 0, r = 0;
    for (int x = 0; x < W; ++x) {
      if (x < W / 8 * 8) {
        int part = 0;
        // A group's partial sum is at most 8 * 255 = 2040, so it is exact as an int and as a
        // float. Rounding can occur only when it is added to the carry and again when the row
        // above is added.
        for (int k = x / 8 * 8; k <= x; ++k) part += s[size_t(y) * W + k];
        r = c + float(part);
        if (x % 8 == 7) c = r;
      } else {
        // Columns past the last full group add one pixel at a time. r still holds the last group's
        // final sum, or 0 when W is below 8. With W = 9, column 8 is the only one to come here.
        r = r + float(s[size_t(y) * W + x]);
      }
      p.at(y + 1, x + 1) = r + p.at(y, x + 1);
    }
  }
  return p;
}

// Models the members whose result does not depend on the order of addition. The int32 case adds as
// uint32, so it wraps modulo 2^32 without signed overflow. The double case works on integers far
// below 2^53, with constants that keep the sums exact.
template <typename T, bool kSquare>
Plane<T> ModelExact(const std::vector<uint8_t>& s, int W, int H, T val) {
  Plane<T> p{std::vector<T>(size_t(W + 1) * (H + 1), val), W + 1};
  for (int y = 0; y < H; ++y) {
    uint64_t r = 0;
    for (int x = 0; x < W; ++x) {
      const uint64_t v = s[size_t(y) * W + x];
      r += kSquare ? v * v : v;
      if constexpr (std::is_same_v<T, int32_t>)
        p.at(y + 1, x + 1) = int32_t(uint32_t(r) + uint32_t(p.at(y, x + 1)));
      else
        p.at(y + 1, x + 1) = T(double(r) + double(p.at(y, x + 1)));
    }
  }
  return p;
}

// Compares bytes rather than values, so a zero of the wrong sign or a last-bit difference fails.
// An ASSERT here leaves only this helper: the calling test goes on to its next check. want is not
// const because Plane::at is not.
template <typename T>
void ExpectPlane(const GuardedImage<T>& got, Plane<T>& want, const std::string& what) {
  ASSERT_TRUE(got.GuardsIntact()) << what;
  const int rows = int(want.v.size() / want.w);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < want.w; ++c)
      ASSERT_EQ(std::memcmp(&got.row(r)[c], &want.at(r, c), sizeof(T)), 0)
          << what << " at (" << r << ", " << c << "): " << got.at(c, r) << " vs " << want.at(r, c);
}

struct Shape { int w, h; };
// Widths across the groups of eight and sixteen, with and without a remainder; rows near 255
// at 300 (float sums past 2^24 down the columns) and 70,001 (past 2^24 within the row, after
// the 65,793 columns whose running sums are exact integers in single precision).
const Shape kShapes[] = {{1, 1}, {7, 3}, {8, 2}, {9, 4}, {16, 3}, {17, 5}, {33, 2}, {300, 300}, {70001, 2}};

// Every dispatch target: the 32s rows run a vector kernel.
void CheckEveryPlainMember(const std::string& target) {
  SCOPED_TRACE(target);
  // The generator is seeded inside the function, so every target is given the same images and a
  // failure on one target can be compared with the others.
  Rng rng(7);
  for (const Shape sh : kShapes) {
    const int W = sh.w, H = sh.h;
    std::vector<uint8_t> s(size_t(W) * H);
    rng.FillBytes(s.data(), s.size());
    if (W == 300) std::fill(s.begin(), s.end(), 255);  // beyond 2^24: float sums round
    // Odd group sums past 2^24, so the carry itself rounds.
    if (W > 300)
      for (size_t k = 0; k < s.size(); ++k) s[k] = uint8_t(k % 5 == 0 ? 254 : 255);
    const std::string what = std::to_string(W) + "x" + std::to_string(H);
    // In the shapes below 300 columns, each sum plus 0.5 is exact in single precision, so a
    // mismatch there is a wrong sum. Only the two large shapes depend on where the rounding falls.
    const float fval = W >= 300 ? 3.0f : 0.5f;
    // The source's rows each end at an inaccessible page.
    const auto src = rymtest::PageGuardedCopy(s.data(), W, W, H);
    GuardedImage<float> f(W + 1, H + 1, 1, 12);
    GuardedImage<int32_t> i(W + 1, H + 1, 1, 4), i2(W + 1, H + 1, 1, 8);
    GuardedImage<double> q(W + 1, H + 1, 1, 8);

    // Each expected plane is built once and then compared with every member that should produce
    // it. The sum plane of a squared member must therefore equal the plain member's plane bit for
    // bit.
    auto wantF = ModelSum8u32f(s, W, H, fval);
    auto wantI = ModelExact<int32_t, false>(s, W, H, -7);
    auto wantQ = ModelExact<double, true>(s, W, H, 2.0);
    // The squares leave int32 in the two large shapes: 300 * 300 * 65025 is about 5.9e9, more than
    // 2^32. The model wraps there, and the member has to wrap in the same way.
    auto wantI2 = ModelExact<int32_t, true>(s, W, H, 11);

    ASSERT_EQ(rymiIntegral_8u32f_C1R(src.data(), src.step(), f.data(), f.step(), {W, H}, fval), rymOk);
    ExpectPlane(f, wantF, "8u32f " + what);
    ASSERT_EQ(rymiIntegral_8u32s_C1R(src.data(), src.step(), i.data(), i.step(), {W, H}, -7), rymOk);
    ExpectPlane(i, wantI, "8u32s " + what);
    ASSERT_EQ(rymiSqrIntegral_8u32f64f_C1R(src.data(), src.step(), f.data(), f.step(), q.data(), q.step(), {W, H}, fval, 2.0),
              rymOk);
    ExpectPlane(f, wantF, "sqr 8u32f64f sums " + what);
    ExpectPlane(q, wantQ, "sqr 8u32f64f squares " + what);
    ASSERT_EQ(rymiSqrIntegral_8u32s64f_C1R(src.data(), src.step(), i.data(), i.step(), q.data(), q.step(), {W, H}, -7, 2.0),
              rymOk);
    ExpectPlane(i, wantI, "sqr 8u32s64f sums " + what);
    ExpectPlane(q, wantQ, "sqr 8u32s64f squares " + what);
    ASSERT_EQ(rymiSqrIntegral_8u32s_C1R(src.data(), src.step(), i.data(), i.step(), i2.data(), i2.step(), {W, H}, -7, 11),
              rymOk);
    ExpectPlane(i, wantI, "sqr 8u32s sums " + what);
    ExpectPlane(i2, wantI2, "sqr 8u32s squares " + what);
  }
}

TEST(Integral, EveryMemberMatchesItsModel) { rymtest::ForEachTarget(CheckEveryPlainMember); }

// 32f source: a model of the stated partial-sum order within each group of eight.
TEST(Integral, Float32SourceMatchesItsModel) {
  Rng rng(9);
  for (const Shape sh : kShapes) {
    const int W = sh.w, H = sh.h;
    std::vector<float> s(size_t(W) * H);
    // Fractional values of both signs in the millions make most float additions round, so adding
    // in another order is likely to change some bits.
    for (float& v : s) v = float(rng.Real(-3e6, 3e6));
    Plane<float> want{std::vector<float>(size_t(W + 1) * (H + 1), 0.0f), W + 1};
    for (int y = 0; y < H; ++y) {
      const float* a = &s[size_t(y) * W];
      float c = 0;
      for (int x = 0; x < W; ++x) {
        float r;
        if (x < W / 8 * 8) {
          const float* g = a + x / 8 * 8;
          const int k = x % 8;
          // Each half of a group is a four-element prefix sum made by adding neighbours first and
          // then pairs two apart. This is why the third entry is (g[1] + g[2]) + g[0] and not a
          // left-to-right sum. The 8u model needs no such detail, since its partial sums are exact
          // integers.
          const float lo[4] = {g[0], g[0] + g[1], (g[1] + g[2]) + g[0], (g[2] + g[3]) + (g[0] + g[1])};
          const float hi[4] = {g[4], g[4] + g[5], (g[5] + g[6]) + g[4], (g[6] + g[7]) + (g[4] + g[5])};
          // The upper half takes the lower half's total before the carry from earlier groups is
          // added. Adding the carry first could round differently. The eighth element becomes the
          // next group's carry.
          r = (k < 4 ? lo[k] : hi[k - 4] + lo[3]) + c;
          if (k == 7) c = r;
        } else {
          // Past the last full group the carry itself is the running sum, so it is updated with
          // each pixel.
          r = c = c + a[x];
        }
        // The row sum is finished before the value above is added, so the rounding inside a row
        // does not depend on the rows before it.
        want.at(y + 1, x + 1) = r + want.at(y, x + 1);
      }
    }
    GuardedImage<float> d(W + 1, H + 1, 1, 4);
    const auto src = rymtest::PageGuardedCopy(s.data(), 4 * W, W, H);
    ASSERT_EQ(rymiIntegral_32f_C1R(src.data(), src.step(), d.data(), d.step(), {W, H}), rymOk);
    ExpectPlane(d, want, "32f " + std::to_string(W));
  }
}

TEST(Integral, OnePixel) {
  // Only the element at row 1, column 1 covers the pixel; the other three are border and keep the
  // constant. The expected values are 5 + 9 = 14, 6 + 81 = 87, 1.5 + 9 = 10.5 and -2 + 81 = 79.
  const uint8_t s = 9;
  GuardedImage<int32_t> i(2, 2), i2(2, 2);
  GuardedImage<double> q(2, 2);
  GuardedImage<float> f(2, 2);
  ASSERT_EQ(rymiSqrIntegral_8u32s_C1R(&s, 1, i.data(), i.step(), i2.data(), i2.step(), {1, 1}, 5, 6), rymOk);
  ASSERT_EQ(rymiSqrIntegral_8u32f64f_C1R(&s, 1, f.data(), f.step(), q.data(), q.step(), {1, 1}, 1.5f, -2.0), rymOk);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const bool corner = r == 1 && c == 1;
      EXPECT_EQ(i.at(c, r), corner ? 14 : 5);
      EXPECT_EQ(i2.at(c, r), corner ? 87 : 6);
      EXPECT_EQ(f.at(c, r), corner ? 10.5f : 1.5f);
      EXPECT_EQ(q.at(c, r), corner ? 79.0 : -2.0);
    }
}

// A 32s plane wraps; the four-corner sum by wrapping subtraction is still the rectangle's.
TEST(Integral, Wrapping32sPlaneKeepsRectangleSums) {
  const int W = 6, H = 5;
  std::vector<uint8_t> s(W * H, 255);
  GuardedImage<int32_t> d(W + 1, H + 1);
  // The whole image sums to 30 * 255 = 7650, well over the 1000 left below INT32_MAX, so the last
  // element wraps to a negative number.
  const int32_t val = INT32_MAX - 1000;
  ASSERT_EQ(rymiIntegral_8u32s_C1R(s.data(), W, d.data(), d.step(), {W, H}, val), rymOk);
  EXPECT_LT(d.at(W, H), 0);
  // The corners enclose columns 2 to 4 and rows 1 to 3. val appears twice with each sign and
  // cancels. Three of the four corners have wrapped and the one at (2, 1) has not, yet modulo 2^32
  // the result is still 9 * 255 = 2295.
  const uint32_t sum = uint32_t(d.at(5, 4)) - uint32_t(d.at(5, 1)) - uint32_t(d.at(2, 4)) + uint32_t(d.at(2, 1));
  EXPECT_EQ(int32_t(sum), 3 * 3 * 255);
}

// ---- Tilted integral images ----

TEST(TiltedIntegral, ChecksInOrder) {
  uint8_t src[64] = {};
  int32_t t[128] = {};
  double q[128] = {};
  // A tilted plane has W + 2 columns and H + 2 rows, so a width of 4 needs 24 bytes per 32-bit row
  // and 48 per row of doubles.
  const RymSize32 r{4, 2};
  EXPECT_EQ(rymiTiltedIntegral_8u32s_C1R(src, 4, nullptr, 24, r, 0), rymErrNullPointer);
  EXPECT_EQ(rymiTiltedIntegral_8u32s_C1R(src, 4, t, 24, {4, 0}, 0), rymErrBadSize);
  EXPECT_EQ(rymiTiltedIntegral_8u32s_C1R(src, 3, t, 24, r, 0), rymErrBadStep);
  EXPECT_EQ(rymiTiltedIntegral_8u32s_C1R(src, 4, t, 4 * 4 + 7, r, 0), rymErrBadStep);
  EXPECT_EQ(rymiTiltedIntegral_8u32s_C1R(src, 4, t, 4 * 4 + 10, r, 0), rymErrStepNotMultiple);
  EXPECT_EQ(rymiTiltedSqrIntegral_8u32s64f_C1R(src, 4, t, 28, q, 8 * 4 + 20, r, 0, 0), rymErrStepNotMultiple);
  // 40 bytes would hold the 5 columns of a plain integral image but not the 6 of a tilted one. The
  // 20-byte step below tests the same for a 32s squares plane.
  EXPECT_EQ(rymiTiltedSqrIntegral_8u32s64f_C1R(src, 4, t, 28, q, 8 * 4 + 8, r, 0, 0), rymErrBadStep);
  EXPECT_EQ(rymiTiltedSqrIntegral_8u32s_C1R(src, 4, t, 28, t + 64, 4 * 4 + 4, r, 0, 0), rymErrBadStep);
  // Checked before the one accepted call, so it shows that none of the refused calls left a
  // nonzero value in t.
  for (int32_t v : t) EXPECT_EQ(v, 0);
  EXPECT_EQ(rymiTiltedSqrIntegral_8u32f64f_C1R(src, 5, reinterpret_cast<float*>(t), 4 * 4 + 8, q, 8 * 4 + 16, r,
                                               0, 0),
            rymOk);
}

TEST(TiltedIntegral, WorkedExamples) {
  const uint8_t one = 9;
  GuardedImage<int32_t> t1(3, 3);
  ASSERT_EQ(rymiTiltedIntegral_8u32s_C1R(&one, 1, t1.data(), t1.step(), {1, 1}, 4), rymOk);
  // Rows 0 and 1 hold the constant, and row 2 copies its two outer columns from row 1. The middle
  // element is left - up + right + pixel = 4 - 4 + 4 + 9 = 13.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t1.at(c, r), r == 2 && c == 1 ? 13 : 4) << r << c;

  const uint8_t s[4] = {1, 2, 4, 8};
  GuardedImage<int32_t> t(4, 4);
  ASSERT_EQ(rymiTiltedIntegral_8u32s_C1R(s, 2, t.data(), t.step(), {2, 2}, 0), rymOk);
  // These are plane rows 2 and 3. Row 2 starts with 1 + 2 = 3, then 2 alone. In row 3, column 1 is
  // 0 - 0 + 2 + 4 + 8 = 14 and column 2 is 3 - 0 + 0 + 8 = 11, while the outer columns repeat 3
  // and 2 from the row above.
  const int32_t want[2][4] = {{0, 3, 2, 0}, {3, 14, 11, 2}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.at(c, r + 2), want[r][c]);
  // The window with top corner (1, 1), w = h = 1: the two pixels of source row 1.
  EXPECT_EQ(t.at(1, 1) - t.at(0, 2) - t.at(2, 2) + t.at(1, 3), 12);
  EXPECT_TRUE(t.GuardsIntact());
}

// A member's plane arithmetic in the stated order (columns 1 .. W - 1 and column W).
using TiltOp = std::function<double(double l, double u, double r, double s0, double s1, bool last)>;

template <typename T>
Plane<T> ModelTilted(const std::vector<uint8_t>& s, int W, int H, T val, bool square, const TiltOp& op) {
  Plane<T> p{std::vector<T>(size_t(W + 2) * (H + 2), val), W + 2};
  // Each element needs the two rows above it, so rows 0 and 1 stay at val and the recurrence
  // starts at row 2, which reads source row 0.
  for (int r = 2; r < H + 2; ++r) {
    const uint8_t* row = &s[size_t(r - 2) * W];
    // The outer columns have no neighbour on one side, so they copy the nearest inner element of
    // the previous row. When W is 1, both copy column 1.
    p.at(r, 0) = p.at(r - 1, 1);
    p.at(r, W + 1) = p.at(r - 1, W);
    for (int c = 1; c <= W; ++c) {
      // Column W has no source pixel to its right, so its second term is 0 rather than a read past
      // the row's end.
      const uint32_t a = row[c - 1], b = c < W ? row[c] : 0;
      const uint32_t s0 = square ? a * a : a, s1 = square ? b * b : b;
      const T l = p.at(r - 1, c - 1), u = p.at(r - 2, c), rr = p.at(r - 1, c + 1);
      // Wrapping addition gives the same result in any order, so this branch never calls op, and
      // int32 callers may pass nullptr. In the other branch op works in double, and the conversion
      // to T rounds a float plane once per element.
      if constexpr (std::is_same_v<T, int32_t>)
        p.at(r, c) = int32_t(uint32_t(l) - uint32_t(u) + uint32_t(rr) + s0 + s1);
      else
        p.at(r, c) = T(op(l, u, rr, s0, s1, c == W));
    }
  }
  return p;
}

TEST(TiltedIntegral, EveryMemberMatchesItsModelAndWindowSums) {
  const TiltOp plain32f = [](double l, double u, double r, double s0, double s1, bool) {
    return ((l - u) + r) + (s0 + s1);
  };
  // In column W, s1 is 0, so the last-column form leaves it out and starts from the pixel instead
  // of the left neighbour.
  const TiltOp sqr32f = [](double l, double u, double r, double s0, double s1, bool last) {
    return last ? ((s0 + l) + r) - u : (((l - u) + r) + s0) + s1;
  };
  const TiltOp q8u32f64f = [](double l, double u, double r, double s0, double s1, bool last) {
    return last ? ((s0 + l) + r) - u : ((s0 + s1 + l) - u) + r;
  };
  const TiltOp q8u32s64f = [](double l, double u, double r, double s0, double s1, bool) {
    return ((s0 + s1 + l) - u) + r;
  };
  Rng rng(11);
  const Shape shapes[] = {{1, 1}, {1, 4}, {2, 2}, {3, 5}, {5, 3}, {17, 9}, {40, 31}};
  for (const Shape sh : shapes) {
    for (const bool big : {false, true}) {
      const int W = sh.w, H = sh.h;
      std::vector<uint8_t> s(size_t(W) * H);
      rng.FillBytes(s.data(), s.size());
      const std::string what = std::to_string(W) + "x" + std::to_string(H) + (big ? " big" : "");
      // A constant near 2^24 (and a fraction for the squares) makes the orders show.
      const float fv = big ? 16777215.0f : 0.0f;
      const double qv = big ? 0.375 : 0.0;
      GuardedImage<float> f(W + 2, H + 2, 1, 4);
      GuardedImage<int32_t> t(W + 2, H + 2, 1, 8), t2(W + 2, H + 2, 1, 4);
      GuardedImage<double> q(W + 2, H + 2, 1, 8);

      auto wf = ModelTilted<float>(s, W, H, fv, false, plain32f);
      ASSERT_EQ(rymiTiltedIntegral_8u32f_C1R(s.data(), W, f.data(), f.step(), {W, H}, fv), rymOk);
      ExpectPlane(f, wf, "8u32f " + what);
      auto wsf = ModelTilted<float>(s, W, H, fv, false, sqr32f);
      auto wq = ModelTilted<double>(s, W, H, qv, true, q8u32f64f);
      ASSERT_EQ(rymiTiltedSqrIntegral_8u32f64f_C1R(s.data(), W, f.data(), f.step(), q.data(), q.step(), {W, H}, fv,
                                                   qv),
                rymOk);
      ExpectPlane(f, wsf, "sqr 8u32f64f T " + what);
      ExpectPlane(q, wq, "sqr 8u32f64f Q " + what);

      // With 5 left below INT32_MAX, the sums wrap almost at once. The squares plane starts from
      // -iv, a different constant, so mixing up the two constants would show.
      const int32_t iv = big ? INT32_MAX - 5 : 3;
      auto wt = ModelTilted<int32_t>(s, W, H, iv, false, nullptr);
      auto wt2 = ModelTilted<int32_t>(s, W, H, -iv, true, nullptr);
      auto wq2 = ModelTilted<double>(s, W, H, qv, true, q8u32s64f);
      ASSERT_EQ(rymiTiltedIntegral_8u32s_C1R(s.data(), W, t.data(), t.step(), {W, H}, iv), rymOk);
      ExpectPlane(t, wt, "8u32s " + what);
      ASSERT_EQ(rymiTiltedSqrIntegral_8u32s64f_C1R(s.data(), W, t.data(), t.step(), q.data(), q.step(), {W, H}, iv,
                                                   qv),
                rymOk);
      ExpectPlane(t, wt, "sqr 8u32s64f T " + what);
      ExpectPlane(q, wq2, "sqr 8u32s64f Q " + what);
      ASSERT_EQ(rymiTiltedSqrIntegral_8u32s_C1R(s.data(), W, t.data(), t.step(), t2.data(), t2.step(), {W, H}, iv,
                                                -iv),
                rymOk);
      ExpectPlane(t, wt, "sqr 8u32s T " + what);
      ExpectPlane(t2, wt2, "sqr 8u32s Q " + what);

      // Every rotated window inside the plane, also those touching columns 0 and W + 1.
      for (int r0 = 0; r0 < H + 2; ++r0)
        for (int c0 = 0; c0 < W + 2; ++c0)
          for (int w = 1; c0 + w < W + 2 && r0 + w < H + 2; ++w)
            for (int h = 1; c0 - h >= 0 && r0 + w + h < H + 2; ++h) {
              auto at = [&](GuardedImage<int32_t>& p, int r, int c) { return uint32_t(p.at(c, r)); };
              // The corners are top, left (h steps down-left), right (w steps down-right) and
              // bottom. The constant cancels as in the upright case, and every window's sum fits
              // int32, so the converted difference is exact even where the plane has wrapped.
              const auto sum = [&](GuardedImage<int32_t>& p) {
                return int32_t(at(p, r0, c0) - at(p, r0 + h, c0 - h) - at(p, r0 + w, c0 + w) +
                               at(p, r0 + w + h, c0 + w - h));
              };
              ASSERT_EQ(sum(t), RotatedWindowSum(s, W, H, r0, c0, w, h, false)) << what << " " << r0 << c0 << w << h;
              ASSERT_EQ(sum(t2), RotatedWindowSum(s, W, H, r0, c0, w, h, true)) << what;
            }
    }
  }
}

}  // namespace
