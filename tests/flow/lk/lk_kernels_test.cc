// The trackers' window kernels on every dispatch target against plain scalar forms, over the
// widths that reach every vector body, row end and narrow fallback: rectangles of widths 1 to
// 70 at every start column inside a window, derivative and interpolation rows of 1 to 70.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "flow/lk/lk.h"
#include "flow/lk/lk_kernels.h"
#include "flow/lk/lk_reference.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedImage;

// Comparing bit patterns is stricter than comparing doubles with ==, which takes -0.0 and 0.0 as
// equal and never accepts a NaN.
uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof(b));
  return b;
}

// Sample and gradient planes are kW2 apart from row to row, so a kernel that mixes up this stride
// with the kWin of the transposed planes reads the wrong pixels.
constexpr int kWin = 70, kW2 = kWin + 2;

// Rectangles inside a kWin window: every width 1..70 at a start column that moves with it,
// heights 1..9 and the full height, rows starting near the top and the bottom.
std::vector<rym::LkRect> Rects() {
  std::vector<rym::LkRect> r;
  for (int wd = 1; wd <= kWin; ++wd) {
    // The modulus keeps x0 within 0..kWin - wd, so the inclusive right end never passes column
    // kWin - 1. Width 10 gives 70 % 61 = 9, columns 9..18; width 70 leaves only column 0.
    const int x0 = (wd * 7) % (kWin - wd + 1);
    for (const int ht : {1, 2, 3, 4, 5, 9, kWin}) {
      // Odd widths start at the top row and even widths end at the bottom one; at full height both
      // give row 0.
      const int y0 = wd % 2 ? 0 : kWin - ht;
      r.push_back({x0, x0 + wd - 1, y0, y0 + ht - 1});
    }
  }
  return r;
}

// The stated order: each row's pixels left to right, the row sums added row by row.
TEST(WindowSums, FloatRowsInOrderOnEveryTarget) {
  rymtest::Rng rng(5);
  // Magnitudes spread over several decades, so that another order of the additions shows.
  auto value = [&] { return float(rng.Real(-1.0, 1.0) * std::pow(10.0, rng.Int(-3, 3))); };
  std::vector<float> I(size_t(kW2) * kW2), J(I.size()), ix(I.size()), iy(I.size());
  for (size_t i = 0; i < I.size(); ++i) {
    I[i] = value();
    J[i] = value();
    ix[i] = value();
    iy[i] = value();
  }
  const rym::LkRect whole{0, kWin - 1, 0, kWin - 1};
  for (const rym::LkRect& r : Rects()) {
    // Order of the five sums: gx*gx, gx*gy, gy*gy, then gx and gy times the image difference. The
    // first three form the matrix part.
    double want[5] = {0, 0, 0, 0, 0}, wantErr = 0.0;
    for (int y = r.y0; y <= r.y1; ++y) {
      double row[6] = {0, 0, 0, 0, 0, 0};
      for (int x = r.x0; x <= r.x1; ++x) {
        const size_t at = size_t(y) * kW2 + x;
        const float gx = ix[at], gy = iy[at];
        // The difference is taken in float and only then widened; subtracting in double would
        // change the low bits compared below.
        const double d = double(I[at] - J[at]);
        // Gradient products are rounded to float before widening, while the products with d are
        // formed in double. Moving a cast breaks the bitwise match.
        row[0] += double(gx * gx);
        row[1] += double(gx * gy);
        row[2] += double(gy * gy);
        row[3] += double(gx) * d;
        row[4] += double(gy) * d;
        row[5] += d * d;
      }
      // Floating-point addition is not associative, so adding pixels straight into the totals
      // would give other bits than adding finished row sums.
      for (int k = 0; k < 5; ++k) want[k] += row[k];
      wantErr += row[5];
    }
    rymtest::ForEachTarget([&](const std::string& t) {
      std::vector<double> gxT(size_t(kWin) * kWin, -1.0), gyT(gxT);
      // The whole window is transposed, whatever the rectangle: the gradient of pixel (x, y) lands
      // at x * kWin + y, so a column of the window lies contiguous in memory.
      rym::TransposeGradients_32f(ix.data(), iy.data(), kW2, whole, gxT.data(), gyT.data(), kWin);
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
          ASSERT_EQ(gxT[size_t(x) * kWin + y], double(ix[size_t(y) * kW2 + x])) << t;
      const std::string what = t + " rect " + std::to_string(r.x0) + ".." + std::to_string(r.x1) + " x " +
                               std::to_string(r.y0) + ".." + std::to_string(r.y1);
      for (const bool matrix : {true, false}) {
        // The nonzero start values expose a kernel that adds to the output array instead of
        // overwriting it.
        double got[5] = {7, 7, 7, 7, 7};
        rym::WindowSums_32f(I.data(), J.data(), gxT.data(), gyT.data(), kWin, kW2, r, matrix, got);
        // Without the matrix part only sums 3 and 4 are compared; what happens to the first three
        // is left open.
        for (int k = matrix ? 0 : 3; k < 5; ++k) EXPECT_EQ(Bits(got[k]), Bits(want[k])) << what << " sum " << k;
      }
      EXPECT_EQ(Bits(rym::WindowErrorSum_32f(I.data(), J.data(), kW2, r)), Bits(wantErr)) << what;
    });
  }
}

// Exact integer totals, at the extremes of the sample and gradient ranges.
TEST(WindowSums, Exact8uOnEveryTarget) {
  rymtest::Rng rng(6);
  std::vector<int16_t> I(size_t(kW2) * kW2), J(I.size()), ix(I.size()), iy(I.size());
  for (size_t i = 0; i < I.size(); ++i) {
    // One flag drives all four planes, so the extremes meet in the same pixel. There d is 32640
    // and d * d is 1065369600: two such pixels still fit a signed 32-bit sum, a third overflows
    // it.
    const bool extreme = rng.Int(0, 3) == 0;
    I[i] = int16_t(extreme ? 32640 : rng.Int(0, 32640));
    J[i] = int16_t(extreme ? 0 : rng.Int(0, 32640));
    ix[i] = int16_t(extreme ? -16320 : rng.Int(-16320, 16320));
    iy[i] = int16_t(extreme ? 16320 : rng.Int(-16320, 16320));
  }
  for (const rym::LkRect& r : Rects()) {
    int64_t want[5] = {0, 0, 0, 0, 0}, wantErr = 0;
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x) {
        const size_t at = size_t(y) * kW2 + x;
        const int64_t gx = ix[at], gy = iy[at], d = int64_t(I[at]) - J[at];
        want[0] += gx * gx;
        want[1] += gx * gy;
        want[2] += gy * gy;
        want[3] += d * gx;
        want[4] += d * gy;
        wantErr += d * d;
      }
    rymtest::ForEachTarget([&](const std::string& t) {
      const std::string what = t + " rect " + std::to_string(r.x0) + ".." + std::to_string(r.x1) + " x " +
                               std::to_string(r.y0) + ".." + std::to_string(r.y1);
      for (const bool matrix : {true, false}) {
        int64_t got[5] = {7, 7, 7, 7, 7};
        rym::WindowSums_8u(I.data(), J.data(), ix.data(), iy.data(), kW2, r, matrix, got);
        for (int k = matrix ? 0 : 3; k < 5; ++k) EXPECT_EQ(got[k], want[k]) << what << " sum " << k;
      }
      EXPECT_EQ(rym::WindowErrorSum_8u(I.data(), J.data(), kW2, r), wantErr) << what;
    });
  }
}

TEST(BilinearWindow, RowsOfEveryWidthOnEveryTarget) {
  rymtest::Rng rng(8);
  const float fx = 0.3717f, fy = 0.861f, a = 1.0f - fy;
  alignas(16) float wts[16];
  // Bilinear weights, the first three each with a single rounding: (1-fx)(1-fy), fx(1-fy),
  // (1-fx)fy and fx*fy, here about 0.087, 0.052, 0.541 and 0.320, which add up to 1.
  const float w[4] = {std::fma(-a, fx, a), std::fma(-fy, fx, fx), std::fma(-fx, fy, fy), fx * fy};
  // Each weight fills four consecutive floats, a full 16-byte vector.
  for (int k = 0; k < 16; ++k) wts[k] = w[k / 4];
  for (int wd = 1; wd <= 70; ++wd) {
    const int ht = 1 + wd % 4;
    // Every output reads its right and lower neighbours, hence one more source column and row than
    // the output has.
    GuardedImage<int16_t> src(wd + 1, ht + 1);
    for (int y = 0; y <= ht; ++y)
      for (int x = 0; x <= wd; ++x) src.at(x, y) = int16_t(rng.Int(-16320, 16320));
    std::vector<int16_t> want(size_t(wd) * ht);
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < wd; ++x) {
        // The upper and lower pairs are summed separately and then added; another grouping could
        // round differently near a tie.
        const float top = w[0] * float(src.at(x, y)) + w[1] * float(src.at(x + 1, y));
        const float bot = w[2] * float(src.at(x, y + 1)) + w[3] * float(src.at(x + 1, y + 1));
        want[size_t(y) * wd + x] = int16_t(std::nearbyint(top + bot));
      }
    rymtest::ForEachTarget([&](const std::string& t) {
      GuardedImage<int16_t> dst(wd, ht);
      // The two arguments after the weights are the bytes left over at each row's end, at 2 bytes
      // per sample; the full steps follow at the end.
      rym::BilinearWindow_16s_C1R(src.data(), dst.data(), wts, src.step() - 2 * wd, dst.step() - 2 * wd, ht, wd,
                                  src.step(), dst.step());
      // A failed ASSERT leaves only this lambda, so the guard check is skipped for that target
      // while the width loop goes on.
      for (int y = 0; y < ht; ++y)
        for (int x = 0; x < wd; ++x) ASSERT_EQ(dst.at(x, y), want[size_t(y) * wd + x]) << t << " width " << wd;
      EXPECT_TRUE(dst.GuardsIntact()) << t << " width " << wd;
    });
  }
}

template <typename T>
void ScharrRowsOfEveryWidth() {
  rymtest::Rng rng(9);
  for (int n = 1; n <= 70; ++n) {
    // The 3x3 derivative loses a pixel on each side, so n outputs need n + 2 columns; m cycles
    // through 1 to 4 output rows.
    const int cols = n + 2, rows = 3 + n % 4, m = rows - 2;
    std::vector<T> src(size_t(cols) * rows);
    for (T& v : src) v = std::is_same_v<T, float> ? T(rng.Real(-300.0, 300.0)) : T(rng.Int(0, 32640));
    std::vector<T> wx(size_t(n) * m), wy(wx.size());
    lkref::ScharrWindow(src.data(), cols, rows, cols, wx.data(), wy.data(), n);
    rymtest::ForEachTarget([&](const std::string& t) {
      GuardedImage<T> dx(n, m), dy(n, m);
      // Scratch is float for both sample types, with n entries for each source row, not just for
      // each output row.
      std::vector<float> s0(size_t(rows) * n), s1(s0.size());
      if constexpr (std::is_same_v<T, float>)
        rym::ScharrWindow_32f_C1R(src.data(), 4 * cols, rows, cols, dx.data(), dx.step(), dy.data(), dy.step(),
                                  s0.data(), s1.data());
      else
        rym::ScharrWindow_16s_C1R(src.data(), 2 * cols, rows, cols, dx.data(), dx.step(), dy.data(), dy.step(),
                                  s0.data(), s1.data());
      for (int y = 0; y < m; ++y)
        for (int x = 0; x < n; ++x) {
          // Equality is exact for float too, so the kernels must round just as the reference does.
          ASSERT_EQ(dx.at(x, y), wx[size_t(y) * n + x]) << t << " width " << n;
          ASSERT_EQ(dy.at(x, y), wy[size_t(y) * n + x]) << t << " width " << n;
        }
      EXPECT_TRUE(dx.GuardsIntact() && dy.GuardsIntact()) << t << " width " << n;
    });
  }
}

TEST(ScharrWindow, RowsOfEveryWidthOnEveryTarget16s) { ScharrRowsOfEveryWidth<int16_t>(); }
TEST(ScharrWindow, RowsOfEveryWidthOnEveryTarget32f) { ScharrRowsOfEveryWidth<float>(); }

}  // namespace
