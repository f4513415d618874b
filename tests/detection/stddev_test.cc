// Window standard deviations: check order (with windows far to the right), the worked
// values, the scale factors of the Sfs forms, and every form against the stated arithmetic
// applied to brute-force window sums, upright and tilted, with guard bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/machine.h"
#include "detection/integral_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"

namespace {

using rymtest::GuardedImage;

// The finishing arithmetic of each form, on exact window sums S and Q over n pixels.
const auto& Model32f = rymtest::StdDevModel32f;
// This model takes the means in single precision, where Model32f takes them in double. It then
// scales the root by 2^-sf, adds 0.5 and truncates, and returns INT32_MAX once the result reaches
// 2^31.
const auto& Model32s = rymtest::StdDevModel32s;

// Plain integral images of a W x H source in all three element types.
struct PlainImages {
  // One call fills f and q and another fills i and i2, all with a constant of 0, so any form can
  // pair its sum plane with its squares plane. The checks are EXPECT because ASSERT cannot be used
  // in a constructor.
  GuardedImage<float> f;
  GuardedImage<int32_t> i, i2;
  GuardedImage<double> q;
  PlainImages(const std::vector<uint8_t>& s, int W, int H)
      : f(W + 1, H + 1), i(W + 1, H + 1), i2(W + 1, H + 1), q(W + 1, H + 1) {
    EXPECT_EQ(rymiSqrIntegral_8u32f64f_C1R(s.data(), W, f.data(), f.step(), q.data(), q.step(), {W, H}, 0, 0), rymOk);
    EXPECT_EQ(rymiSqrIntegral_8u32s_C1R(s.data(), W, i.data(), i.step(), i2.data(), i2.step(), {W, H}, 0, 0), rymOk);
  }
};

TEST(RectStdDev, ChecksInOrder) {
  const std::vector<uint8_t> s(8 * 4, 1);
  PlainImages im(s, 8, 4);
  GuardedImage<float> d(4, 2);
  GuardedImage<int32_t> di(4, 2);
  const RymSize32 r{4, 2};
  // This window over a 4-wide result reaches x + width + W = 1 + 2 + 4 = 7 plane columns. That is
  // the 7 in the step bounds below: 28 bytes for the sums and 56 for the squares.
  const RymRect32 win{1, 1, 2, 2};
  const int fs = im.f.step(), qs = im.q.step(), ds = d.step();
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), fs, nullptr, qs, d.data(), ds, r, win), rymErrNullPointer);
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), fs, im.q.data(), qs, d.data(), ds, {4, 0}, win), rymErrBadSize);
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), 4 * 7 - 4, im.q.data(), qs, d.data(), ds, r, win), rymErrBadStep);
  // 15 bytes is short of the 16 that four results need and is no multiple of 4 either; the short
  // step is reported first.
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), fs, im.q.data(), qs, d.data(), 4 * 4 - 1, r, win), rymErrBadStep);
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), fs, im.q.data(), 8 * 7 + 4, d.data(), ds, r, win),
            rymErrStepNotMultiple);
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), fs, im.q.data(), qs, d.data(), 4 * 4 + 2, r, win),
            rymErrStepNotMultiple);
  // The window is checked last: a zero width after the steps, a short step before it.
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), fs, im.q.data(), qs, d.data(), ds, r, {1, 1, 0, 2}), rymErrBadSize);
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), fs, im.q.data(), qs, d.data(), ds, r, {-1, 0, 2, 2}),
            rymErrBadSize);
  // Both the step and the window are bad here, and the step error is expected, which fixes the
  // window test as the later one.
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), 8, im.q.data(), qs, d.data(), ds, r, {-1, 0, 2, 2}), rymErrBadStep);
  // Columns reached far to the right are counted in 64 bits: no wrapped bound passes.
  const RymRect32 far{2147482000, 0, 1000, 1};
  // x + width + W = 2147482000 + 1000 + 1000 = 2147484000, just above INT32_MAX. In 32 bits that
  // would turn negative, and any step would pass.
  EXPECT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), 4004, im.q.data(), 8008, d.data(), 4000, {1000, 1}, far),
            rymErrBadStep);
  EXPECT_EQ(rymiTiltedRectStdDev_32s_C1RSfs(im.i.data(), 4004, im.i2.data(), 4004, di.data(), 4000, {1000, 1},
                                            {2147482000, 0, 1000, 1}, 0),
            rymErrBadStep);
  // Tilted: N = x + y + width + height + W - 1 = 9 columns.
  EXPECT_EQ(rymiTiltedRectStdDev_32s32f_C1R(im.i.data(), 4 * 9 - 4, im.q.data(), 8 * 9, d.data(), ds, r,
                                            {1, 1, 2, 2}),
            rymErrBadStep);
  // The sums step is now exactly 9 columns and the squares step is one double short, so each
  // plane's bound is tested on its own.
  EXPECT_EQ(rymiTiltedRectStdDev_32s32f_C1R(im.i.data(), 4 * 9, im.q.data(), 8 * 9 - 8, d.data(), ds, r,
                                            {1, 1, 2, 2}),
            rymErrBadStep);
  // The first byte of every result still holds the guard pattern, so none of the refused calls
  // wrote to the destination.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rymtest::kGuardByte, reinterpret_cast<uint8_t*>(d.row(y))[4 * x]);
  EXPECT_TRUE(d.GuardsIntact());
}

TEST(RectStdDev, WorkedValues) {
  struct Case { std::vector<uint8_t> px; int sf; int32_t want32s; float want32f; };
  // For {1, 3}, S = 4, Q = 10 and n = 2, so the variance is 5 - 2 * 2 = 1. For {0, 6} it is 18 - 9
  // = 9, giving a deviation of 3. Scale factor -2 turns 1 into 4, and -29 turns 3 into 3 * 2^29 =
  // 1610612736, which still fits; -30 doubles that and saturates.
  const Case cases[] = {
      {{1, 3}, 0, 1, 1.0f},
      {{0, 6}, 1, 2, 3.0f},         // 1.5 + 0.5
      {{1, 3}, 2, 0, 1.0f},         // 0.25 + 0.5
      {{1, 3}, -2, 4, 1.0f},
      {{3, 3, 3, 3, 3, 3, 3}, 0, 0, 0.0f},  // the f32 variance is slightly negative: clamped
      // Scale factors beyond 30 keep k = 2^-sf; from 2^31 on the result saturates.
      {{0, 6}, 31, 0, 3.0f},
      {{0, 6}, 32, 0, 3.0f},
      {{0, 6}, -29, 1610612736, 3.0f},
      {{0, 6}, -30, INT32_MAX, 3.0f},
      {{0, 6}, -31, INT32_MAX, 3.0f},
      {{0, 6}, -200, INT32_MAX, 3.0f},
      {{0, 6}, 200, 0, 3.0f},
  };
  for (const Case& c : cases) {
    const int W = int(c.px.size());
    // The source is a single row and the window covers all of it, so there is one result and n
    // equals W.
    PlainImages im(c.px, W, 1);
    GuardedImage<int32_t> di(1, 1);
    GuardedImage<float> df(1, 1);
    ASSERT_EQ(rymiRectStdDev_32s_C1RSfs(im.i.data(), im.i.step(), im.i2.data(), im.i2.step(), di.data(), di.step(),
                                        {1, 1}, {0, 0, W, 1}, c.sf),
              rymOk);
    EXPECT_EQ(di.at(0, 0), c.want32s) << W << " sf " << c.sf;
    // The 32f form takes no scale factor, so its expected value is the same in every row that has
    // the same pixels.
    ASSERT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), im.f.step(), im.q.data(), im.q.step(), df.data(), df.step(),
                                     {1, 1}, {0, 0, W, 1}),
              rymOk);
    EXPECT_EQ(df.at(0, 0), c.want32f) << W;
    EXPECT_TRUE(di.GuardsIntact() && df.GuardsIntact());
  }
}

struct Window { int x, y, w, h; };

// Every form over a random image and several windows, against the model on exact sums.
TEST(RectStdDev, EveryFormMatchesTheModel) {
  rymtest::Rng rng(3);
  const int W0 = 29, H0 = 23;
  std::vector<uint8_t> s(W0 * H0);
  rng.FillBytes(s.data(), s.size());
  PlainImages im(s, W0, H0);
  const Window wins[] = {{0, 0, 1, 1}, {0, 0, 2, 1}, {1, 2, 3, 4}, {3, 0, 7, 1}, {2, 5, 9, 6}};
  for (const Window win : wins) {
    // The largest result whose windows stay inside the image: the last one ends at plane column W0
    // and row H0. For {2, 5, 9, 6} that gives 29 - 2 - 9 + 1 = 19 by 23 - 5 - 6 + 1 = 13.
    const int W = W0 - win.x - win.w + 1, H = H0 - win.y - win.h + 1;
    GuardedImage<float> a(W, H), b(W, H);
    GuardedImage<int32_t> c(W, H);
    const RymRect32 r{win.x, win.y, win.w, win.h};
    // The windows of width 3 and 7 run the 32s form with a negative and a positive scale factor;
    // the others use none.
    const int sf = win.w == 3 ? -3 : win.w == 7 ? 2 : 0;
    ASSERT_EQ(rymiRectStdDev_32f_C1R(im.f.data(), im.f.step(), im.q.data(), im.q.step(), a.data(), a.step(), {W, H}, r),
              rymOk);
    // This form reads 32s sums where the previous one reads 32f sums. The whole image adds up to
    // at most 29 * 23 * 255 = 170085, exact in a float, so both must give the same bits.
    ASSERT_EQ(rymiRectStdDev_32s32f_C1R(im.i.data(), im.i.step(), im.q.data(), im.q.step(), b.data(), b.step(),
                                        {W, H}, r),
              rymOk);
    ASSERT_EQ(rymiRectStdDev_32s_C1RSfs(im.i.data(), im.i.step(), im.i2.data(), im.i2.step(), c.data(), c.step(),
                                        {W, H}, r, sf),
              rymOk);
    const int64_t n = int64_t(win.w) * win.h;
    for (int i = 0; i < H; ++i)
      for (int j = 0; j < W; ++j) {
        const int64_t S = rymtest::RectSum(s, W0, j + win.x, i + win.y, win.w, win.h, false);
        const int64_t Q = rymtest::RectSum(s, W0, j + win.x, i + win.y, win.w, win.h, true);
        ASSERT_EQ(rym::BitCast<uint32_t>(a.at(j, i)), rym::BitCast<uint32_t>(Model32f(S, Q, n))) << i << " " << j;
        ASSERT_EQ(rym::BitCast<uint32_t>(b.at(j, i)), rym::BitCast<uint32_t>(Model32f(S, Q, n)));
        ASSERT_EQ(c.at(j, i), Model32s(S, Q, n, sf));
        // With one pixel, the mean of the squares equals the square of the mean, so the deviation
        // must be exactly 0 whatever the pixel is.
        if (win.w == 1 && win.h == 1) {
          ASSERT_EQ(a.at(j, i), 0.0f);
        }
      }
    EXPECT_TRUE(a.GuardsIntact() && b.GuardsIntact() && c.GuardsIntact());
  }
}

TEST(TiltedRectStdDev, EveryFormMatchesTheModel) {
  rymtest::Rng rng(5);
  const int W0 = 24, H0 = 26;
  std::vector<uint8_t> s(W0 * H0);
  rng.FillBytes(s.data(), s.size());
  const int pad = 64;  // columns past the plane so that every N passes the step test
  GuardedImage<float> f(W0 + 2, H0 + 2, 1, 4 * pad);
  GuardedImage<double> q(W0 + 2, H0 + 2, 1, 8 * pad);
  GuardedImage<int32_t> t(W0 + 2, H0 + 2, 1, 4 * pad), t2(W0 + 2, H0 + 2, 1, 4 * pad);
  ASSERT_EQ(rymiTiltedSqrIntegral_8u32f64f_C1R(s.data(), W0, f.data(), f.step(), q.data(), q.step(), {W0, H0}, 0, 0),
            rymOk);
  ASSERT_EQ(rymiTiltedSqrIntegral_8u32s_C1R(s.data(), W0, t.data(), t.step(), t2.data(), t2.step(), {W0, H0}, 0, 0),
            rymOk);
  const Window wins[] = {{0, 0, 1, 1}, {1, 0, 2, 3}, {0, 2, 3, 2}, {2, 1, 4, 5}};
  for (const Window win : wins) {
    // The pointer sits at plane column c0 so that the left corner of pixel (0, 0) is column 0.
    const int c0 = win.h + win.y - win.x > 0 ? win.h + win.y - win.x : 0;
    // The last result's right corner falls on plane column W0 + 1 and its bottom corner on row H0
    // + 1. For {2, 1, 4, 5}, c0 is 4, so W = 26 - 9 = 17 and H = 28 - 12 = 16. The step test then
    // counts 12 + 17 - 1 = 28 columns, more than the plane's 26, which is why the rows are padded.
    const int W = W0 + 2 - (c0 + win.x - win.y + win.w), H = H0 + 2 - (win.x + win.y + win.w + win.h);
    ASSERT_GT(W, 0);
    ASSERT_GT(H, 0);
    GuardedImage<float> a(W, H), b(W, H);
    GuardedImage<int32_t> c(W, H);
    const RymRect32 r{win.x, win.y, win.w, win.h};
    const int sf = win.w == 2 ? -1 : 0;
    // Both planes must be shifted by the same c0, since the four corners are read at the same
    // columns in each.
    ASSERT_EQ(rymiTiltedRectStdDev_32f_C1R(f.data() + c0, f.step(), q.data() + c0, q.step(), a.data(), a.step(),
                                           {W, H}, r),
              rymOk);
    ASSERT_EQ(rymiTiltedRectStdDev_32s32f_C1R(t.data() + c0, t.step(), q.data() + c0, q.step(), b.data(), b.step(),
                                              {W, H}, r),
              rymOk);
    ASSERT_EQ(rymiTiltedRectStdDev_32s_C1RSfs(t.data() + c0, t.step(), t2.data() + c0, t2.step(), c.data(),
                                              c.step(), {W, H}, r, sf),
              rymOk);
    // A rotated window of w by h steps covers 2wh pixels, twice as many as an upright one.
    const int64_t n = 2 * int64_t(win.w) * win.h;
    for (int i = 0; i < H; ++i)
      for (int j = 0; j < W; ++j) {
        // The window offset is rotated too: x moves down-right and y down-left. The top corner is
        // therefore x + y rows below the result's row and x - y columns from its column, with c0
        // added because the brute-force sum counts from the plane's own column 0.
        const int64_t r0 = i + win.x + win.y, col = c0 + j + win.x - win.y;
        const int64_t S = rymtest::RotatedWindowSum(s, W0, H0, r0, col, win.w, win.h, false);
        const int64_t Q = rymtest::RotatedWindowSum(s, W0, H0, r0, col, win.w, win.h, true);
        ASSERT_EQ(rym::BitCast<uint32_t>(a.at(j, i)), rym::BitCast<uint32_t>(Model32f(S, Q, n))) << i << " " << j;
        ASSERT_EQ(rym::BitCast<uint32_t>(b.at(j, i)), rym::BitCast<uint32_t>(Model32f(S, Q, n)));
        ASSERT_EQ(c.at(j, i), Model32s(S, Q, n, sf));
      }
    EXPECT_TRUE(a.GuardsIntact() && b.GuardsIntact() && c.GuardsIntact());
  }
}

}  // namespace
