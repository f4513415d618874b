// The 8u-to-16s derivative filters with border: check order, the worked values, a plain 2-D
// correlation over a bordered-pixel reference written from the rule for every filter, mask,
// rule and side-flag set at widths 1 to 48 and every destination alignment, a guard page after
// the source's and the destination's last rows, and the pixel and side-column helpers, on every dispatch target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "features/gradient/gradient.h"
#include "gradient_harness.h"
#include "support/guarded.h"
#include "support/targets.h"

namespace {

using gradtest::Canvas;
using Fn = decltype(&rym::SobelXBorder_8u16s_C1R);

// One row per filter and mask size. A 3x3 filter fills only the first three entries of smooth and
// diff, and the taps are read at index offset + radius, so the unused zeros at the end are not
// reached.
struct FilterCase {
  const char* name;
  Fn fn;
  int mask;
  bool vertical;          // derivative along y
  int sign;               // +1 right (bottom) minus left (top)
  int smooth[5], diff[5];  // taps across and along the derivative
};
// Tests pick filters from this table by position, for example 0 and 1 for the negated Sobel x pair
// and 7 for Scharr y, and the routine table below binds to the same indices. Add new entries at
// the end, or update those indices too.
const FilterCase kFilters[] = {
    {"SobelXNeg33", rym::SobelXNegBorder_8u16s_C1R, 33, false, -1, {1, 2, 1}, {-1, 0, 1}},
    {"SobelXNeg55", rym::SobelXNegBorder_8u16s_C1R, 55, false, -1, {1, 4, 6, 4, 1}, {-1, -2, 0, 2, 1}},
    {"SobelX33", rym::SobelXBorder_8u16s_C1R, 33, false, 1, {1, 2, 1}, {-1, 0, 1}},
    {"SobelX55", rym::SobelXBorder_8u16s_C1R, 55, false, 1, {1, 4, 6, 4, 1}, {-1, -2, 0, 2, 1}},
    {"SobelY33", rym::SobelYBorder_8u16s_C1R, 33, true, 1, {1, 2, 1}, {-1, 0, 1}},
    {"SobelY55", rym::SobelYBorder_8u16s_C1R, 55, true, 1, {1, 4, 6, 4, 1}, {-1, -2, 0, 2, 1}},
    {"ScharrX33", rym::ScharrXBorder_8u16s_C1R, 33, false, 1, {3, 10, 3}, {-1, 0, 1}},
    {"ScharrY33", rym::ScharrYBorder_8u16s_C1R, 33, true, 1, {3, 10, 3}, {-1, 0, 1}},
};

// The bordered pixel as the rule states it: a row beyond an unflagged side is the value
// (constant), the edge row (replicate) or the reflection without repeating the edge, lowered
// into the region unless the opposite side is in memory; then the column the same way.
int RefIndex(int i, int n, int rule, bool lowIn, bool highIn, bool* constant) {
  // The result may lie outside 0 to n - 1 when a side is flagged as in memory. The caller must
  // then own real pixels there, which is why the canvases carry a frame.
  if (i >= 0 && i < n) return i;
  if ((i < 0 && lowIn) || (i >= n && highIn)) return i;
  // The returned 0 is only a placeholder: RefPixel tests the flag before it uses the index.
  if (rule == 6) {
    *constant = true;
    return 0;
  }
  if (rule == 1) return i < 0 ? 0 : n - 1;
  // Mirror on the low side: -2 with n = 5 gives 2. With n = 2 the reflection 2 is past the end, so
  // it is lowered to 1, unless the high side is in memory and pixel 2 can be read.
  if (i < 0) return highIn ? -i : std::min(-i, n - 1);
  // Mirror on the high side, with d the distance past the last index. For n = 2 and i = 3, d is 2,
  // lowered to 1, and the result is 0. With the low side in memory the distance is not lowered,
  // and the same input gives -1.
  const int d = highIn ? i - (n - 1) : std::min(i - (n - 1), n - 1);
  return lowIn ? (n - 1) - (i - (n - 1)) : (n - 1) - d;
}
// The high bits of code mark sides whose neighbours are in memory: 0x10 top, 0x20 bottom, 0x40
// left, 0x80 right. The low three bits hold the rule: 1 replicate, 3 mirror, 6 constant. With all
// four sides flagged no rule applies, so the pixel is read directly.
int RefPixel(Canvas<uint8_t>& src, int x, int y, int code, uint8_t value) {
  if ((code & 0xF0) == 0xF0) return src.at(x, y);
  const int rule = code & 7;
  bool constant = false;
  // The row is settled first, and a constant row ends the lookup. A corner above an unflagged top
  // is therefore the fill value even when the left side is in memory.
  const int row = RefIndex(y, src.height, rule, code & 0x10, code & 0x20, &constant);
  if (constant) return value;
  const int col = RefIndex(x, src.width, rule, code & 0x40, code & 0x80, &constant);
  return constant ? value : src.at(col, row);
}

// Returns the outputs row by row without padding, the same layout RunDeriv returns, so the two
// vectors compare directly.
std::vector<int16_t> Reference(const FilterCase& fc, Canvas<uint8_t>& src, int code, uint8_t value) {
  const int r = fc.mask == 33 ? 1 : 2;
  std::vector<int16_t> out;
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      int sum = 0;
      for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) {
          // The two tap sets swap axes for a y derivative: diff then runs over rows and smooth
          // over columns.
          const int along = fc.vertical ? j : i, across = fc.vertical ? i : j;
          sum += fc.sign * fc.diff[along + r] * fc.smooth[across + r] * RefPixel(src, x + i, y + j, code, value);
        }
      // The cast loses nothing. The largest magnitude is that of a 5x5 Sobel, 255 * 3 * 16 =
      // 12240, where 3 is the sum of the positive diff taps and 16 the sum of the smoothing taps.
      out.push_back(int16_t(sum));
    }
  return out;
}

// Runs one filter into a guarded destination and returns the outputs packed. It reports with
// EXPECT because the ASSERT macros need a function that returns void.
std::vector<int16_t> RunDeriv(const FilterCase& fc, Canvas<uint8_t>& src, int code, uint8_t value, size_t offset = 0) {
  const int w = src.width, h = src.height;
  rymtest::GuardedImage<int16_t> dst(w, h, 1, 6, offset);
  // The work buffer is a single marked byte. The filters insist on a non-null pointer, as the
  // check-order test shows, but must leave what it points to unchanged.
  uint8_t buffer = 0x5A;
  EXPECT_EQ(fc.fn(src.region(), src.step(), dst.data(), dst.step(), {w, h}, fc.mask, code, value, &buffer), rymOk);
  EXPECT_TRUE(dst.GuardsIntact());
  EXPECT_EQ(buffer, 0x5A);
  std::vector<int16_t> out;
  for (int y = 0; y < h; ++y) out.insert(out.end(), dst.row(y), dst.row(y) + w);
  return out;
}

// Each refused call also carries faults that belong to later checks, so the result shows which
// check runs first. The first row has a null source, an odd step, an empty region, a bad mask and
// a bad code, and must report the null pointer.
TEST(Deriv8uFilter, ChecksInDocumentedOrder) {
  std::vector<uint8_t> src(64 * 8);
  std::vector<int16_t> dst(64 * 8, 77);
  uint8_t buf = 0;
  struct Case {
    Fn fn;
    const uint8_t* src;
    int16_t* dst;
    int dstStep;
    RymSize32 roi;
    int mask, code;
    uint8_t* buf;
    RymResult want;
  };
  // The region starts three rows down and eight pixels in, so the accepted 4x4 calls with
  // in-memory sides read rows 2 to 7 of the 8-row source and stay inside it.
  const uint8_t* s = src.data() + 64 * 3 + 8;
  int16_t* d = dst.data();
  const Case cases[] = {
      {rym::SobelXNegBorder_8u16s_C1R, nullptr, d, 3, {0, 0}, 35, 2, &buf, rymErrNullPointer},
      {rym::SobelYBorder_8u16s_C1R, s, nullptr, 3, {0, 0}, 35, 2, &buf, rymErrNullPointer},
      {rym::SobelXBorder_8u16s_C1R, s, d, 3, {0, 0}, 35, 2, nullptr, rymErrNullPointer},
      {rym::ScharrXBorder_8u16s_C1R, s, d, 3, {0, 4}, 35, 2, &buf, rymErrBadSize},
      {rym::ScharrYBorder_8u16s_C1R, s, d, 3, {4, 0}, 35, 2, &buf, rymErrBadSize},
      {rym::SobelXNegBorder_8u16s_C1R, s, d, 3, {4, 4}, 35, 2, &buf, rymErrStepNotMultiple},
      {rym::SobelYBorder_8u16s_C1R, s, d, 128, {4, 4}, 35, 2, &buf, rymErrBadMaskSize},
      {rym::ScharrXBorder_8u16s_C1R, s, d, 128, {4, 4}, 55, 2, &buf, rymErrBadMaskSize},
      {rym::ScharrYBorder_8u16s_C1R, s, d, 128, {40, 40}, 55, 0x100, &buf, rymErrBadMaskSize},
      {rym::SobelXBorder_8u16s_C1R, s, d, 128, {4, 4}, 55, 0x100, &buf, rymErrBadBorder},
      {rym::SobelXBorder_8u16s_C1R, s, d, 128, {4, 4}, 33, -1, &buf, rymErrBadBorder},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.fn(c.src, 64, c.dst, c.dstStep, c.roi, c.mask, c.code, 0, c.buf), c.want);
    // A refused call must not write, so the whole destination still holds its fill of 77.
    for (int16_t v : dst) ASSERT_EQ(v, 77);
  }
  // Codes: refused 0, 2, 4, 5, 0x10, 0x20, 0xF2; accepted 0x11, 0xC6, 0xF0, 0xF3.
  for (int code : {0, 2, 4, 5, 0x10, 0x20, 0xF2})
    EXPECT_EQ(rym::SobelYBorder_8u16s_C1R(s, 64, d, 128, {4, 4}, 33, code, 0, &buf), rymErrBadBorder) << code;
  for (int code : {0x11, 0xC6, 0xF0, 0xF3})
    EXPECT_EQ(rym::SobelYBorder_8u16s_C1R(s, 64, d, 128, {4, 4}, 33, code, 0, &buf), rymOk) << code;
}

TEST(Deriv8uFilter, MatchesCorrelationForEveryRuleFlagsWidthAndAlignment) {
  uint64_t seed = 0;
  for (const FilterCase& fc : kFilters)
    for (int w = 1; w <= 48; ++w)
      for (int h : {1, 2, 3, 5, 6, 9}) {
        // The full set of border codes runs only at widths one past a multiple of 8 and at height
        // 5. The other sizes take the shorter list to keep the number of runs down.
        const std::vector<int> codes = (w % 8 == 1 || h == 5) ? gradtest::AllBorderCodes() : gradtest::SomeBorderCodes();
        for (int code : codes) {
          Canvas<uint8_t> src(w, h, ++seed, false, 3);
          // The seed grows with each case, so the destination offset cycles through the even
          // values 0 to 14 while the image changes too.
          const std::vector<int16_t> got = RunDeriv(fc, src, code, 200, size_t(seed % 8) * 2);
          ASSERT_EQ(got, Reference(fc, src, code, 200)) << fc.name << " " << w << "x" << h << " code " << code;
        }
      }
}

// The vector blocks of every target, at widths around their lane counts and on wide rows.
TEST(Deriv8uFilter, EveryTargetAndDestinationOffset) {
  uint64_t seed = 7;
  for (const FilterCase& fc : kFilters)
    for (int w : {17, 18, 21, 31, 33, 40, 47, 48, 75, 515, 1100})
      for (int h : {2, 5, 6})
        for (int code : gradtest::SomeBorderCodes()) {
          Canvas<uint8_t> src(w, h, ++seed, false, 3);
          // The reference does not depend on the dispatch target, so it is computed once and
          // shared by all targets and offsets.
          const std::vector<int16_t> want = Reference(fc, src, code, 13);
          rymtest::ForEachTarget([&](const std::string& target) {
            for (size_t offset : {0, 2, 6})
              ASSERT_EQ(RunDeriv(fc, src, code, 13, offset), want)
                  << target << " " << fc.name << " " << w << "x" << h << " code " << code;
          });
        }
}

TEST(Deriv8uFilter, WorkedValues) {
  // Constant 0 around an all-255 region.
  Canvas<uint8_t> ones(30, 8, 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 30; ++x) ones.at(x, y) = 255;
  // The row length 30 is fixed here, so this accessor fits only results from the 30-pixel-wide
  // canvases. The 25-wide noise results further down are indexed by hand.
  const auto at = [](const std::vector<int16_t>& v, int x, int y) { return v[size_t(y) * 30 + x]; };
  const std::vector<int16_t> neg3 = RunDeriv(kFilters[0], ones, 6, 0), neg5 = RunDeriv(kFilters[1], ones, 6, 0);
  const std::vector<int16_t> sx3 = RunDeriv(kFilters[2], ones, 6, 0), scx = RunDeriv(kFilters[6], ones, 6, 0);
  const std::vector<int16_t> scy = RunDeriv(kFilters[7], ones, 6, 0);
  // Left of column 0 is 0 and right of it is 255, so right minus left is 255 * (1 + 2 + 1) = 1020,
  // and the negated filter turns the sign.
  EXPECT_EQ(at(neg3, 0, 3), -1020);
  EXPECT_EQ(at(neg3, 29, 3), 1020);
  EXPECT_EQ(at(neg5, 29, 3), 12240);
  EXPECT_EQ(at(sx3, 0, 3), 1020);
  // In the corner the row above is 0 on both sides and drops out, leaving smoothing weights 2 + 1
  // and 255 * 3 = 765. Scharr keeps 10 + 3 in the same place, which gives 3315.
  EXPECT_EQ(at(sx3, 0, 0), 765);
  EXPECT_EQ(at(sx3, 29, 3), -1020);
  EXPECT_EQ(at(scx, 0, 3), 4080);
  EXPECT_EQ(at(scx, 0, 0), 3315);
  EXPECT_EQ(at(scx, 29, 7), -3315);
  EXPECT_EQ(at(scy, 5, 0), 4080);
  EXPECT_EQ(at(scy, 0, 0), 3315);
  EXPECT_EQ(at(scy, 0, 7), -3315);
  const std::vector<int16_t> sx5 = RunDeriv(kFilters[3], ones, 6, 0);
  EXPECT_EQ(at(sx5, 0, 3), 12240);
  // One column in, only the outer left tap falls outside: (1 + 2 - 2) * 255 * 16 = 4080. At column
  // 0 both left taps do, giving 3 * 255 * 16 = 12240.
  EXPECT_EQ(at(sx5, 1, 3), 4080);
  // A vertical edge (columns 0 .. k are 255) under replicate: 1020 at k and k + 1 (3x3); 4080
  // at k - 1 and k + 2, 12240 at k and k + 1 (5x5); 0 elsewhere.
  Canvas<uint8_t> edge(30, 8, 5);
  const int k = 11;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 30; ++x) edge.at(x, y) = x <= k ? 255 : 0;
  const std::vector<int16_t> e3 = RunDeriv(kFilters[0], edge, 1, 0), e5 = RunDeriv(kFilters[1], edge, 1, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(at(e3, x, y), (x == k || x == k + 1) ? 1020 : 0) << x << "," << y;
      // At k and k + 1 the inner and outer taps both straddle the edge, weight 1 + 2. One column
      // further out only the outer tap does, weight 1.
      ASSERT_EQ(at(e5, x, y), (x == k || x == k + 1) ? 12240 : (x == k - 1 || x == k + 2) ? 4080 : 0) << x << "," << y;
    }
  // Constant 255 around an all-zero region: 1020 / -1020 at the ends of inner rows, 765 / -765
  // at the ends of the first row, 0 between.
  Canvas<uint8_t> zeros(30, 8, 6);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 30; ++x) zeros.at(x, y) = 0;
  const std::vector<int16_t> z = RunDeriv(kFilters[0], zeros, 6, 255);
  EXPECT_EQ(at(z, 0, 3), 1020);
  EXPECT_EQ(at(z, 29, 3), -1020);
  // The constant row above is 255 on both sides and cancels, so only the weights 2 and 1 of the
  // two lower rows remain.
  EXPECT_EQ(at(z, 0, 0), 765);
  EXPECT_EQ(at(z, 29, 0), -765);
  for (int y = 0; y < 8; ++y)
    for (int x = 1; x < 29; ++x) ASSERT_EQ(at(z, x, y), 0);
  // Ramps: 8, 128, 32 inside; replicate gives 4 at the ends of a 3x3 Sobel row.
  Canvas<uint8_t> ramp(30, 8, 2), vramp(30, 8, 3);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 30; ++x) ramp.at(x, y) = uint8_t(x), vramp.at(x, y) = uint8_t(y);
  // On a ramp of slope 1 the 3x3 taps see a difference of 2, times the smoothing sum 4. The 5x5
  // taps give (2 * 2 + 1 * 4) * 16 = 128, and Scharr gives 2 * 16 = 32. Replicate at an end halves
  // the difference to 1.
  EXPECT_EQ(at(RunDeriv(kFilters[2], ramp, 1, 0), 10, 4), 8);
  EXPECT_EQ(at(RunDeriv(kFilters[2], ramp, 1, 0), 0, 4), 4);
  EXPECT_EQ(at(RunDeriv(kFilters[2], ramp, 1, 0), 29, 4), 4);
  EXPECT_EQ(at(RunDeriv(kFilters[1], ramp, 1, 0), 10, 4), -128);
  EXPECT_EQ(at(RunDeriv(kFilters[3], ramp, 1, 0), 10, 4), 128);
  EXPECT_EQ(at(RunDeriv(kFilters[6], ramp, 1, 0), 10, 4), 32);
  EXPECT_EQ(at(RunDeriv(kFilters[7], vramp, 1, 0), 10, 4), 32);
  EXPECT_EQ(at(RunDeriv(kFilters[7], vramp, 1, 0), 10, 0), 16);
  EXPECT_EQ(at(RunDeriv(kFilters[7], vramp, 1, 0), 10, 7), 16);
  // Mirror: the first and last columns of x derivatives and rows of y derivatives are 0.
  Canvas<uint8_t> noise(25, 9, 4);
  for (int f : {0, 1, 2, 3, 6}) {
    const std::vector<int16_t> m = RunDeriv(kFilters[f], noise, 3, 0);
    // Reflection about an end column puts equal pixels under opposite taps, so they cancel
    // whatever the noise is. The OR is 0 only when both end values are 0.
    for (int y = 0; y < 9; ++y) EXPECT_EQ(m[size_t(y) * 25] | m[size_t(y) * 25 + 24], 0) << kFilters[f].name;
  }
  for (int f : {4, 5, 7}) {
    const std::vector<int16_t> m = RunDeriv(kFilters[f], noise, 3, 0);
    for (int x = 0; x < 25; ++x) EXPECT_EQ(m[size_t(x)] | m[size_t(8 * 25 + x)], 0) << kFilters[f].name;
  }
}

// Every side-column builder of the table against the bordered pixel, for each side-flag pair.
TEST(Deriv8uFilter, SideColumnTableMatchesBorderPixel) {
  Canvas<uint8_t> src(17, 5, 9, false, 3);
  for (int slot : {1, 3, 6, 9, 11, 14})
    for (int sides : {0x00, 0x40, 0x80, 0xC0}) {
      // Slots below 8 hold the radius 2 builders and slots from 8 on the radius 1 ones, with the
      // border rule in the low three bits: 3 is 5x5 mirror and 11 is 3x3 mirror.
      const int r = slot < 8 ? 2 : 1, rule = slot & 7, n = 5;
      uint8_t left[12], right[12];
      std::fill(left, left + 12, 0xEE);
      std::fill(right, right + 12, 0xEE);
      rym::DerivSideColsTable_8u[slot](src.region(), src.step(), 17, left, right, 77, sides, n);
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < r; ++k) {
          // Each row holds r bytes in left-to-right order, so for radius 2 left[0] is column -2
          // and left[1] is column -1, while right[0] is column 17.
          EXPECT_EQ(left[r * i + k], RefPixel(src, k - r, i, rule | sides, 77)) << slot << " " << sides;
          EXPECT_EQ(right[r * i + k], RefPixel(src, 17 + k, i, rule | sides, 77)) << slot << " " << sides;
        }
      // The buffers hold 12 bytes and at most 2 * 5 = 10 are filled, so this marker byte is still
      // inside them.
      EXPECT_EQ(left[r * n], 0xEE);  // nothing past the n rows
      EXPECT_EQ(right[r * n], 0xEE);
    }
}

TEST(Deriv8uFilter, GuardPageAfterLastRows) {
  for (const FilterCase& fc : kFilters)
    for (int code : {0x01, 0x03, 0x06, 0xF0, 0x23, 0x86})
      for (auto [w, h] : {std::pair{40, 7}, std::pair{23, 6}, std::pair{9, 3}}) {
        const int r = fc.mask == 33 ? 1 : 2;
        const int frame = r, stride = w + 2 * frame;
        // Only flagged sides may be read beyond the region. Rows below it exist only with 0x20,
        // and pixels right of its last row only with 0x80.
        const int below = (code & 0x20) ? r : 0, right = (code & 0x80) ? r : 0;
        // Whole rows up to the last one, which is cut after its last readable pixel. For a 5x5
        // filter, 23x6 and code 0x23 that is 27 * 9 + 25 = 268 bytes, so reading one byte more
        // touches the guard page.
        const size_t bytes = size_t(stride) * (h + frame + below - 1) + size_t(frame + w + right);
        gradtest::GuardPage srcPage(bytes), dstPage(size_t(w) * h * 2);
        uint8_t* all = srcPage.data();
        for (size_t i = 0; i < bytes; ++i) all[i] = uint8_t(i * 37);
        Canvas<uint8_t> ref(w, h, 1, false, frame);
        uint8_t* region = all + size_t(frame) * stride + frame;
        // Copies just the bytes the page holds: the last row stops at w + right, and the rows
        // above it run to the full frame.
        for (int y = -frame; y < h + below; ++y)
          for (int x = -frame; x < w + ((y < h + below - 1) ? frame : right); ++x)
            ref.at(x, y) = region[int64_t(y) * stride + x];
        uint8_t buf = 0;
        int16_t* dst = reinterpret_cast<int16_t*>(dstPage.data());
        // The destination step is exactly w * 2 with no padding, so a store that runs past the
        // last output lands on the guard page.
        ASSERT_EQ(fc.fn(region, stride, dst, w * 2, {w, h}, fc.mask, code, 7, &buf), rymOk);
        if (code == 0xF0) continue;  // the page ends before the frame's last row
        const std::vector<int16_t> want = Reference(fc, ref, code, 7);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), dst)) << fc.name << " " << w << "x" << h << " " << code;
      }
}

TEST(Deriv8uFilter, BorderPixelAndMirrorSideColumns) {
  Canvas<uint8_t> src(3, 3, 4, false, 3);
  // Each pixel encodes its position as 40 + 10 * y + x, so an expected value names the pixel read:
  // 41 is (1, 0) and 18 is (-2, -2).
  for (int y = -3; y < 6; ++y)
    for (int x = -3; x < 6; ++x) src.at(x, y) = uint8_t(40 + 10 * y + x);
  struct PixelCase {
    int w, h, x, y, rule, sides, expected;
  };
  // In a region two rows high, row -2 reflects to 2 and is lowered to 1, value 50. With the bottom
  // in memory (0x20) row 2 itself is read, value 60. The fill value is 9.
  const PixelCase cases[] = {
      {3, 1, 1, -2, 3, 0, 41}, {3, 1, 1, 2, 3, 0, 41},   {1, 3, -2, 1, 3, 0, 50},  {1, 3, 3, 1, 3, 0, 50},
      {3, 2, 0, -2, 3, 0, 50}, {3, 2, 0, -1, 3, 0, 50},  {3, 2, 0, 2, 3, 0, 40},   {3, 2, 0, 3, 3, 0, 40},
      {3, 2, 0, -2, 3, 0x20, 60}, {3, 3, -1, -1, 1, 0, 40}, {3, 3, 3, 3, 1, 0, 62}, {3, 3, -1, -1, 6, 0x40, 9},
      {3, 3, -1, 0, 6, 0x40, 39}, {3, 3, -2, -2, 0xF0, 0xF0, 18},
  };
  for (const PixelCase& c : cases)
    EXPECT_EQ(rym::GetBorderPixel_8u(src.region(), src.step(), {c.w, c.h}, c.x, c.y, c.rule, c.sides, 9), c.expected)
        << c.w << "x" << c.h << " (" << c.x << "," << c.y << ") rule " << c.rule << " sides " << c.sides;
  uint8_t left[3], right[3];
  // With both sides in memory the mirror builder copies the real columns -1 and 3. With no flags,
  // below, a width of 3 makes both sides reflect to column 1.
  rym::DerivSideCols3x3Mirror_8u(src.region(), src.step(), 3, left, right, 0, 0xC0, 3);
  EXPECT_EQ(std::vector<int>(left, left + 3), (std::vector<int>{39, 49, 59}));
  EXPECT_EQ(std::vector<int>(right, right + 3), (std::vector<int>{43, 53, 63}));
  rym::DerivSideCols3x3Mirror_8u(src.region(), src.step(), 3, left, right, 0, 0, 2);
  EXPECT_EQ(std::vector<int>(left, left + 2), (std::vector<int>{41, 51}));
  EXPECT_EQ(std::vector<int>(right, right + 2), (std::vector<int>{41, 51}));
}

}  // namespace

namespace {

// The gradient-vector filters' dx and dy are the derivative filters' outputs: Sobel dx left
// minus right, Scharr dx right minus left, dy bottom minus top. (On a side shorter than the
// mask radius plus one the mirror rule differs by design: the gradient-vector filters reflect
// back and forth in their bordered copy, the derivative filters lower the index into the region.)
TEST(Deriv8uFilter, GradientVectorEqualsDerivativeFilters) {
  struct Pair {
    decltype(&rym::SobelGradientBorder_8u16s_C1R) gradient;
    // References into kFilters, which outlives the test, so the pairs copy no filter data.
    const FilterCase &x, &y;
  };
  const Pair pairs[] = {{rym::SobelGradientBorder_8u16s_C1R, kFilters[0], kFilters[4]},
                        {rym::SobelGradientBorder_8u16s_C1R, kFilters[1], kFilters[5]},
                        {rym::ScharrGradientBorder_8u16s_C1R, kFilters[6], kFilters[7]}};
  uint64_t seed = 50;
  for (const Pair& pr : pairs)
    for (auto [w, h] : {std::pair{5, 3}, std::pair{9, 9}, std::pair{40, 12}})
      for (int code : gradtest::SomeBorderCodes()) {
        Canvas<uint8_t> src(w, h, ++seed, false, 3);
        int32_t size = 0;
        ASSERT_EQ(rym::GradientBorderGetBufferSize({w, h}, pr.x.mask, rymElem8u, 1, &size), rymOk);
        std::vector<uint8_t> buf(static_cast<size_t>(size), 0);
        std::vector<int16_t> dx(size_t(w) * h), dy(dx.size());
        ASSERT_EQ(pr.gradient(src.region(), src.step(), dx.data(), w * 2, dy.data(), w * 2, nullptr, 0, nullptr, 0,
                              {w, h}, pr.x.mask, rymMagnitudeL1, code, 21, buf.data()),
                  rymOk);
        EXPECT_EQ(dx, RunDeriv(pr.x, src, code, 21)) << pr.x.name << " " << w << "x" << h << " code " << code;
        EXPECT_EQ(dy, RunDeriv(pr.y, src, code, 21)) << pr.y.name << " " << w << "x" << h << " code " << code;
      }
}

}  // namespace

namespace {

// The row routines by role, fed the side columns and virtual rows the rule gives, write the
// rows of the filter's definition.
struct Routines {
  const FilterCase& fc;
  decltype(&rym::SobelX3x3Small_8u16s) small;
  decltype(&rym::SobelX3x3InMemory_8u16s) inMemory;
  decltype(&rym::SobelX3x3InMemoryBlock_8u16s) block;
  decltype(&rym::SobelX3x3MidRow_8u16s) mid;
  decltype(&rym::SobelX3x3TopRow_8u16s) top3;
  decltype(&rym::SobelX3x3BottomRow_8u16s) bottom3;
  decltype(&rym::SobelX5x5TopRows_8u16s) top5;
  decltype(&rym::SobelX5x5BottomRows_8u16s) bottom5;
};
// The initializers are positional and must follow the field order of Routines. The index has to
// name the kFilters entry with the same filter and mask, since the expected rows come from it.
#define RYM_ROUTINES_3(name, i) \
  {kFilters[i], rym::name##3x3Small_8u16s, rym::name##3x3InMemory_8u16s, rym::name##3x3InMemoryBlock_8u16s, \
   rym::name##3x3MidRow_8u16s, rym::name##3x3TopRow_8u16s, rym::name##3x3BottomRow_8u16s, nullptr, nullptr}
#define RYM_ROUTINES_5(name, i) \
  {kFilters[i], rym::name##5x5Small_8u16s, rym::name##5x5InMemory_8u16s, rym::name##5x5InMemoryBlock_8u16s, \
   rym::name##5x5MidRow_8u16s, nullptr, nullptr, rym::name##5x5TopRows_8u16s, rym::name##5x5BottomRows_8u16s}
const Routines kRoutines[] = {RYM_ROUTINES_3(SobelXNeg, 0), RYM_ROUTINES_5(SobelXNeg, 1), RYM_ROUTINES_3(SobelX, 2),
                              RYM_ROUTINES_5(SobelX, 3),    RYM_ROUTINES_3(SobelY, 4),    RYM_ROUTINES_5(SobelY, 5),
                              RYM_ROUTINES_3(ScharrX, 6),   RYM_ROUTINES_3(ScharrY, 7)};
#undef RYM_ROUTINES_3
#undef RYM_ROUTINES_5

TEST(Deriv8uFilter, RowRoutinesByRole) {
  const int w = 30, h = 9;
  uint64_t seed = 900;
  // None of these codes flags the top or bottom, so the rows beyond them always come from the
  // rule. Only the left and right flags vary.
  for (const Routines& rt : kRoutines)
    for (int code : {0x01, 0x03, 0x06, 0x41, 0x83, 0xC6}) {
      const int r = rt.fc.mask == 33 ? 1 : 2, rule = code & 7;
      const uint8_t value = 201;
      Canvas<uint8_t> src(w, h, ++seed, false, 3);
      // `want` follows the border code, while `all` treats the whole frame as real pixels and
      // serves the block and in-memory routines, which take no border rule.
      const std::vector<int16_t> want = Reference(rt.fc, src, code, value), all = Reference(rt.fc, src, 0xF0, 0);
      const auto row = [&](const std::vector<int16_t>& v, int y) {
        return std::vector<int16_t>(v.begin() + y * w, v.begin() + (y + 1) * w);
      };
      // Side columns of the window rows from `first` on, and the virtual row standing for row j.
      uint8_t left[12], right[12];
      const auto sides = [&](int first, int rows) {
        for (int k = 0; k < rows; ++k)
          for (int m = 0; m < r; ++m) {
            left[r * k + m] = uint8_t(RefPixel(src, m - r, first + k, code, value));
            right[r * k + m] = uint8_t(RefPixel(src, w + m, first + k, code, value));
          }
      };
      uint8_t constantRow[32];
      std::fill(constantRow, constantRow + 32, value);
      // The constant row is one short buffer with the same value throughout, so the pointer need
      // not move along it. A real image row is passed with a step of 16.
      const int advance = rule == 6 ? 0 : 16;
      const auto virtualRow = [&](int j) -> const uint8_t* {
        if (rule == 6) return constantRow;
        if (rule == 1) return &src.at(0, j < 0 ? 0 : h - 1);
        // Mirror without repeating the edge: row -1 is row 1, and with h = 9 rows 9 and 10 are
        // rows 7 and 6.
        return &src.at(0, j < 0 ? -j : 2 * (h - 1) - j);
      };
      std::vector<int16_t> out(size_t(w) * 2, -1);
      const std::string what = std::string(rt.fc.name) + " code " + std::to_string(code);
      // Top rows.
      sides(-r, 3 * r);
      if (r == 1)
        rt.top3(&src.at(0, 0), src.step(), virtualRow(-1), advance, out.data(), w, left, right);
      else
        rt.top5(&src.at(0, 0), src.step(), virtualRow(-2), virtualRow(-1), advance, out.data(), w * 2, w, left, right);
      for (int i = 0; i < r; ++i) EXPECT_EQ(row(out, i), row(want, i)) << what << " top " << i;
      // Middle rows.
      for (int y = r; y < h - r; ++y) {
        sides(y - r, 2 * r + 1);
        rt.mid(&src.at(0, y - r), src.step(), out.data(), w, left, right);
        EXPECT_EQ(row(out, 0), row(want, y)) << what << " mid " << y;
      }
      // Bottom rows.
      sides(h - 2 * r, 3 * r);
      if (r == 1)
        rt.bottom3(&src.at(0, h - 2), src.step(), virtualRow(h), advance, out.data(), w, left, right);
      else
        rt.bottom5(&src.at(0, h - 4), src.step(), virtualRow(h), virtualRow(h + 1), advance, out.data(), w * 2, w,
                   left, right);
      for (int i = 0; i < r; ++i) EXPECT_EQ(row(out, i), row(want, h - r + i)) << what << " bottom " << i;
      // Partial blocks of 1 to 15 outputs, and the whole-region routines.
      for (int x0 : {0, 5})
        for (int count = 1; count <= 15; ++count) {
          std::fill(out.begin(), out.end(), int16_t(-1));
          // The block routine takes the top-left pixel of its first window, so starting at (x0 -
          // r, 4 - r) makes output 0 the result for (x0, 4). At x0 = 0 it reads the frame.
          rt.block(&src.at(x0 - r, 4 - r), src.step(), out.data(), count);
          EXPECT_TRUE(std::equal(out.begin(), out.begin() + count, all.begin() + 4 * w + x0)) << what << " block";
          EXPECT_EQ(out[size_t(count)], -1) << what << " block writes past its count";
        }
      std::vector<int16_t> region(size_t(w) * h);
      // The whole-region routine takes the rule and the side flags as separate arguments, so the
      // code is split here.
      rt.small(src.region(), src.step(), region.data(), w * 2, {w, h}, (code & 0xF0) == 0xF0 ? 0xF0 : rule, code & 0xF0,
               value);
      EXPECT_EQ(region, want) << what << " small";
      rt.inMemory(src.region(), src.step(), region.data(), w * 2, {w, h});
      EXPECT_EQ(region, all) << what << " in memory";
    }
}

}  // namespace
