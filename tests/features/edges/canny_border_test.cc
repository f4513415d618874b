// Canny on 8u images with border handling: checks in order, the buffer sizes, worked cases,
// and agreement with a plain reference (bordered gradient per pixel, suppression along the
// code, flood from the strong pixels) over both roads, every border form and both masks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "features/edges/canny_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// A region with a frame of two pixels, so that every side may be in memory.
struct Framed {
  // Rows and columns from -2 up to h + 1 and w + 1 are addressable, two being the reach of a 5x5
  // window, so At(-2, -2) is the first element of px. The buffer starts zeroed.
  int w, h;
  int step;
  std::vector<uint8_t> px;
  Framed(int width, int height) : w(width), h(height), step(width + 4), px(size_t(width + 4) * (height + 4)) {}
  uint8_t* At(int r, int c) { return px.data() + (r + 2) * step + c + 2; }
  uint8_t Get(int r, int c) const { return px[size_t(r + 2) * step + c + 2]; }
};

// One call's settings. In border the low four bits pick the rule, 1 for replicate and otherwise
// the constant in value; 0x10, 0x20, 0x40 and 0x80 say that the top, bottom, left and right sides
// are in memory. Kind 2 takes the Sobel weights and any other kind the Scharr ones.
struct Params {
  int kind, mask, border, value, norm;
  float low, high;
};

// blockBound: the rows whose window lies in memory (the top and bottom rows a made-up side
// feeds excepted) take the 67.5-degree bound as one product in their eight-column blocks.
std::vector<uint8_t> Reference(const Framed& img, const Params& p, bool blockBound = false) {
  const int w = img.w, h = img.h, k = p.mask == rymMask5x5 ? 5 : 3, half = k / 2;
  // The readable range grows by half a window on each in-memory side. With border 0x96, a 3x3 mask
  // and h = 9, rows run from -1 to 8 and columns from 0 to w.
  const int rowLo = (p.border & 0x10) ? -half : 0, rowHi = (p.border & 0x20) ? h - 1 + half : h - 1;
  const int colLo = (p.border & 0x40) ? -half : 0, colHi = (p.border & 0x80) ? w - 1 + half : w - 1;
  const bool replicate = (p.border & 0xF) == 1;
  // Clamping goes to the edge of the readable range, not of the image. With only the left side in
  // memory, P(-1, -1) under replicate is therefore the frame pixel at row 0, column -1. Under the
  // constant rule one coordinate out of range is enough to give the constant.
  auto P = [&](int r, int c) -> int32_t {
    if (r >= rowLo && r <= rowHi && c >= colLo && c <= colHi) return img.Get(r, c);
    if (!replicate) return p.value;
    r = r < rowLo ? rowLo : r > rowHi ? rowHi : r;
    c = c < colLo ? colLo : c > colHi ? colHi : c;
    return img.Get(r, c);
  };
  // The magnitudes have a ring of zeros one pixel wide, so suppression at the image edge compares
  // against 0 without a range test. In-memory sides get no magnitudes out there either.
  const int s = w + 2;
  std::vector<float> mag(size_t(s) * (h + 2), 0.0f);
  std::vector<uint8_t> code(size_t(w) * h, 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The sums stay exact: the largest is 12240 for the 5x5 mask (48 * 255), 4080 for Scharr and
      // 1020 for Sobel 3x3, all of which a float also holds exactly.
      int32_t dx = 0, dy = 0;
      if (k == 3) {
        const int32_t wt[3] = {p.kind == 2 ? 1 : 3, p.kind == 2 ? 2 : 10, p.kind == 2 ? 1 : 3};
        for (int i = -1; i <= 1; ++i) {
          dx += wt[i + 1] * (P(y + i, x + 1) - P(y + i, x - 1));
          dy += wt[i + 1] * (P(y + 1, x + i) - P(y - 1, x + i));
        }
      } else {
        const int32_t sm[5] = {1, 4, 6, 4, 1}, d[5] = {-1, -2, 0, 2, 1};
        for (int i = -2; i <= 2; ++i)
          for (int j = -2; j <= 2; ++j) {
            dx += sm[i + 2] * d[j + 2] * P(y + i, x + j);
            dy += d[i + 2] * sm[j + 2] * P(y + i, x + j);
          }
      }
      const float ax = std::fabs(float(dx)), ay = std::fabs(float(dy));
      // Results are compared bit for bit, so the rounding steps matter: ay * ay is rounded once,
      // the fused sum once, and the root is taken in double and then narrowed. Squares from the
      // 5x5 mask can pass 2^24, where a float no longer holds every integer.
      const float m = p.norm == rymMagnitudeL1 ? ax + ay : float(std::sqrt(double(std::fma(ax, ax, ay * ay))));
      // A magnitude equal to the low threshold is dropped too. Such a pixel keeps magnitude 0 and
      // code 4, and can be neither a candidate nor a link in the flood.
      if (!(m > p.low)) continue;
      mag[size_t(y + 1) * s + x + 1] = m;
      // The constant is the tangent of 22.5 degrees. The tangent of 67.5 degrees is 2 plus that,
      // which is why the other bound can be formed as 2 * ax + t.
      const float t = ax * 0.41421357f;
      // Only full groups of eight columns take the product form: at w = 67 columns 0 to 63 do, and
      // 64 to 66 take the fused one. The two can round differently, which changes the code of a
      // gradient lying right at the bound.
      const bool wideRow = w >= 8 && y >= ((p.border & 0x10) ? 0 : half) && y < ((p.border & 0x20) ? h : h - half);
      const float bound = blockBound && wideRow && x < w / 8 * 8 ? ax * 2.4142137f : std::fma(2.0f, ax, t);
      // For dx = 70, t is about 28.99 and the upper bound about 169, so dy = 28 gives 1 and dy =
      // 30 a diagonal. Opposite signs then give 2 and equal signs 4. A zero dx or dy never reaches
      // the sign test, as one of the first two comparisons has already decided.
      code[size_t(y) * w + x] = ay > bound ? 3 : t > ay ? 1 : ((dx < 0) != (dy < 0) ? 2 : 4);
    }
  auto M = [&](int y, int x) { return mag[size_t(y + 1) * s + x + 1]; };
  std::vector<uint8_t> cand(size_t(w) * h, 0), strong(size_t(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float m = M(y, x);
      if (m == 0.0f) continue;
      bool c;
      switch (code[size_t(y) * w + x]) {
        // The mixed > and >= break ties: of two equal neighbours in a row the left one stays, and
        // in a column the upper one. The diagonal cases are strict on both sides, so a tie there
        // removes both pixels.
        case 1: c = m > M(y, x - 1) && m >= M(y, x + 1); break;
        case 3: c = m > M(y - 1, x) && m >= M(y + 1, x); break;
        case 2: c = m > M(y - 1, x + 1) && m > M(y + 1, x - 1); break;
        default: c = m > M(y - 1, x - 1) && m > M(y + 1, x + 1); break;
      }
      cand[size_t(y) * w + x] = c;
      // A strong pixel is also a candidate, so each seed of the flood lies inside the set it
      // spreads through.
      strong[size_t(y) * w + x] = c && m > p.high;
    }
  return cannytest::Hysteresis(cand, strong, w, h);
}

int BufferSize(RymSize32 roi, int mask) {
  // The check is non-fatal: if the size call fails without writing n, the caller goes on with a
  // size of 0.
  int n = 0;
  EXPECT_EQ(rymiCannyBorderGetSize(roi, rymGradFilterSobel, static_cast<RymMaskCode>(mask), rymElem8u, &n), rymOk);
  return n;
}

std::vector<uint8_t> Detect(Framed& img, const Params& p, RymResult* status = nullptr) {
  rymtest::GuardedImage<uint8_t> dst(img.w, img.h, 1, 5);
  rymtest::GuardedBuffer buffer(size_t(BufferSize({img.w, img.h}, p.mask)), 3);
  const RymResult st = rymiCannyBorder_8u_C1R(img.At(0, 0), img.step, dst.data(), dst.step(), {img.w, img.h}, static_cast<RymGradFilterKind>(p.kind),
                                              static_cast<RymMaskCode>(p.mask), p.border, uint8_t(p.value), p.low, p.high, static_cast<RymMagnitudeNorm>(p.norm), buffer.data());
  if (status) *status = st;
  // A non-fatal check, so the guards around the destination and the work buffer are still examined
  // after a failing status.
  EXPECT_EQ(st, rymOk);
  EXPECT_TRUE(dst.GuardsIntact());
  EXPECT_TRUE(buffer.GuardsIntact());
  return dst.PixelBytes();
}

TEST(CannyBorderTest, BufferSizes) {
  EXPECT_EQ(BufferSize({1, 1}, rymMask3x3), 256);
  EXPECT_EQ(BufferSize({1, 1}, rymMask5x5), 352);
  EXPECT_EQ(BufferSize({640, 480}, rymMask3x3), 1557600);
  EXPECT_EQ(BufferSize({640, 480}, rymMask5x5), 1568864);
  // The short-image road needs more than the stated formula at larger widths.
  EXPECT_GE(BufferSize({100, 3}, rymMask3x3), 5940);
  // A sentinel: the final check of this test shows that none of the refused calls wrote to the
  // output.
  int n = 7;
  EXPECT_EQ(rymiCannyBorderGetSize({1, 1}, rymGradFilterSobel, rymMask3x3, rymElem8u, nullptr), rymErrNullPointer);
  // Two faults at once fix the order: the zero width is reported ahead of the unknown mask.
  EXPECT_EQ(rymiCannyBorderGetSize({0, 1}, rymGradFilterSobel, static_cast<RymMaskCode>(44), rymElem8u, &n), rymErrBadSize);
  EXPECT_EQ(rymiCannyBorderGetSize({1, 1}, rymGradFilterSobel, static_cast<RymMaskCode>(44), rymElem8u, &n), rymErrBadMaskSize);
  // The 640 x 480 sizes above come to about 5 bytes per pixel; at that rate 1.6e9 pixels need some
  // 8e9 bytes, more than an int can hold.
  EXPECT_EQ(rymiCannyBorderGetSize({40000, 40000}, rymGradFilterSobel, rymMask3x3, rymElem8u, &n), rymErrSizeOverLimit);
  EXPECT_EQ(n, 7);
}

// Random images (edges of several strengths over a textured ground) on both roads, both masks,
// both filters and norms, and the border forms.
TEST(CannyBorderTest, MatchesReference) {
  rymtest::Rng rng(21);
  // 0xF0 and 0xF1 must behave alike, because with all four sides in memory no window position is
  // left for the border rule to fill.
  const int borders[] = {0x01, 0x06, 0xF0, 0x41, 0x96, 0x31, 0xF1, 0x26, 0x16, 0xC1};
  int edges = 0, pixels = 0;
  for (int h : {1, 2, 3, 4, 5, 6, 9})
    for (int w : {1, 2, 4, 5, 7, 8, 9, 17}) {
      Framed img(w, h);
      for (auto& v : img.px) v = uint8_t(rng.Int(0, 3) == 0 ? rng.Int(0, 255) : rng.Int(90, 110));
      for (int border : borders) {
        // Forms 0 and 1 are Sobel 3x3, 2 is Sobel 5x5 and 3 is Scharr 3x3. Scharr with the 5x5
        // mask is not drawn, since the function refuses that pair.
        const int form = int(rng.Int(0, 3));
        Params p{form == 3 ? 5 : 2, form == 2 ? rymMask5x5 : rymMask3x3, border, int(rng.Int(0, 255)),
                 rng.Int(0, 1) ? rymMagnitudeL1 : rymMagnitudeL2, float(rng.Int(10, 200)), 0.0f};
        // Adding a non-negative amount keeps low <= high; the reverse order is refused as a bad
        // argument.
        p.high = p.low + float(rng.Int(0, 300));
        const auto want = Reference(img, p);
        const auto got = rymtest::ResultsPerTarget([&] { return Detect(img, p); });
        for (const auto& g : got) ASSERT_EQ(g, want) << w << "x" << h << " border " << border << " form " << form;
        for (uint8_t v : want) edges += v != 0;
        pixels += w * h;
      }
    }
  // Keeps the comparison meaningful: empty or nearly full edge maps could agree without exercising
  // suppression and the trace.
  EXPECT_GT(edges, pixels / 20);
  EXPECT_LT(edges, pixels / 2);
}

// Wide images on every target: vector groups and their tails in the gradient and
// suppression rows, long edges across the trace's 64-column words, both kernels and norms.
TEST(CannyBorderTest, WideImagesOnEveryTarget) {
  rymtest::Rng rng(8);
  // The last form's thresholds are the roots of 5000 and 72000. A pixel whose squared magnitude is
  // exactly one of these sits on the threshold and must not pass it.
  const Params forms[] = {
      {2, rymMask3x3, 0x01, 0, rymMagnitudeL2, 50.0f, 150.0f},
      {5, rymMask3x3, 0xF0, 0, rymMagnitudeL1, 200.0f, 900.0f},
      {5, rymMask3x3, 0x06, 7, rymMagnitudeL2, 300.0f, 1200.0f},
      {2, rymMask5x5, 0x01, 0, rymMagnitudeL2, 400.0f, 1500.0f},
      {2, rymMask5x5, 0x06, 7, rymMagnitudeL1, 500.0f, 2000.0f},
      {2, rymMask5x5, 0x96, 40, rymMagnitudeL1, 600.0f, 2400.0f},
      {2, rymMask3x3, 0x96, 40, rymMagnitudeL1, 60.0f, 200.0f},
      // Thresholds that are roots of squares the images hold.
      {2, rymMask3x3, 0x06, 9, rymMagnitudeL2, 70.710678f, 268.328156f},
  };
  for (const auto& [w, h] : {std::pair{1100, 12}, std::pair{67, 30}, std::pair{40, 9}}) {
    Framed img(w, h);
    // A textured ground with rectangles of several contrasts.
    for (auto& v : img.px) v = uint8_t(rng.Int(96, 104));
    for (int n = 0; n < w * h / 120; ++n) {
      // The corners stay between -2 and w + 1 or h + 1, so rectangles may spill into the frame but
      // not past it. Since x0 <= w and y0 <= h, the ranges for x1 and y1 are never empty.
      const int x0 = int(rng.Int(-2, w)), y0 = int(rng.Int(-2, h)), x1 = int(rng.Int(x0, w + 1)),
                y1 = int(rng.Int(y0, h + 1));
      const uint8_t v = uint8_t(rng.Int(0, 255));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) *img.At(y, x) = v;
    }
    for (const Params& p : forms) {
      // These widths all hold groups of eight columns, so the reference has to use the product
      // bound there to match exactly.
      const auto want = Reference(img, p, true);
      const auto got = rymtest::ResultsPerTarget([&] { return Detect(img, p); });
      for (const auto& g : got) ASSERT_EQ(g, want) << w << "x" << h << " border " << p.border << " kind " << p.kind;
      int edges = 0;
      for (uint8_t v : want) edges += v != 0;
      EXPECT_GT(edges, w * h / 30) << w << "x" << h;
    }
  }
}

// A 640 x 6 image with the 3x3 mask: the fourth ring slot's right guard sits just before the
// trace stack, and zeroing it must not touch a stacked point.
TEST(CannyBorderTest, EvenWidthRingAndStack) {
  rymtest::Rng rng(3);
  Framed img(640, 6);
  for (auto& v : img.px) v = uint8_t(rng.Int(0, 255));
  for (int border : {0x01, 0x06, 0xF0}) {
    const Params p{2, rymMask3x3, border, 0, rymMagnitudeL1, 50.0f, 150.0f};
    EXPECT_EQ(Detect(img, p), Reference(img, p)) << border;
  }
}

TEST(CannyBorderTest, WorkedCases) {
  // A flat image: nothing; a 1 x 1 image under the replicate rule: no gradient.
  Framed flat(12, 7), one(1, 1);
  for (auto& v : flat.px) v = 77;
  for (auto& v : one.px) v = 200;
  // With both thresholds at 0 any nonzero gradient would pass the low test, so an empty result
  // here means the gradients are exactly 0.
  const Params p{2, rymMask3x3, 0x01, 0, rymMagnitudeL1, 0.0f, 0.0f};
  EXPECT_EQ(Detect(flat, p), std::vector<uint8_t>(12 * 7, 0));
  EXPECT_EQ(Detect(one, p), std::vector<uint8_t>(1, 0));
  // A vertical step: one edge column (the left of the two equal magnitudes).
  Framed step(16, 8);
  for (int r = -2; r < 10; ++r)
    for (int c = -2; c < 18; ++c) *step.At(r, c) = c < 8 ? 10 : 200;
  // Columns 7 and 8 both get 16 * 190 = 3040 under Scharr, with dy = 0 and code 1. Column 7
  // exceeds its left neighbour and ties on the right, so it stays; column 8 fails against 7. The
  // frame continues the step, so rows 0 and 7 behave like the inner ones.
  const auto out = Detect(step, Params{5, rymMask3x3, 0xF0, 0, rymMagnitudeL2, 100.0f, 200.0f});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(out[size_t(y) * 16 + x], x == 7 ? 255 : 0) << x << "," << y;
  // Destination equal to the source.
  Framed same(9, 6);
  rymtest::Rng rng(8);
  for (auto& v : same.px) v = uint8_t(rng.Int(0, 255));
  const Params q{2, rymMask5x5, 0x01, 0, rymMagnitudeL1, 100.0f, 400.0f};
  // Has to be computed before the call, which overwrites the source pixels that the reference
  // reads.
  const auto want = Reference(same, q);
  int size = BufferSize({9, 6}, rymMask5x5);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  ASSERT_EQ(rymiCannyBorder_8u_C1R(same.At(0, 0), same.step, same.At(0, 0), same.step, {9, 6}, rymGradFilterSobel, rymMask5x5, 0x01, 0,
                                   100.0f, 400.0f, rymMagnitudeL1, buffer.data()),
            rymOk);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(*same.At(y, x), want[size_t(y) * 9 + x]);
}

// Kind, mask and norm are plain ints so that a case can pass values outside the enums.
struct BorderArgs {
  const uint8_t* src;
  uint8_t* dst;
  RymSize32 roi;
  int kind, mask, border, norm;
  float low, high;
  uint8_t* buffer;
  int srcStep;
};

TEST(CannyBorderTest, ArgumentChecksInOrder) {
  Framed img(8, 8);
  std::vector<uint8_t> dst(64, 0x5A), buffer(size_t(BufferSize({8, 8}, rymMask5x5)));
  struct Case {
    const char* what;
    RymResult expected;
    std::function<void(BorderArgs&)> spoil;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Most cases carry a second fault that belongs to a later check, and the expected code shows
  // which is found first. The order is mask, pointers, size, then kind, norm and thresholds, then
  // border, buffer size and last the step. A new case should keep that pairing.
  const Case cases[] = {
      {"Scharr 5x5", rymErrBadMaskSize, [](BorderArgs& a) { a.kind = 5; a.mask = 55; a.src = nullptr; }},
      {"mask 44", rymErrBadMaskSize, [](BorderArgs& a) { a.mask = 44; a.src = nullptr; }},
      {"null source", rymErrNullPointer, [](BorderArgs& a) { a.src = nullptr; a.roi.width = 0; }},
      {"null destination", rymErrNullPointer, [](BorderArgs& a) { a.dst = nullptr; a.roi.width = 0; }},
      {"null buffer", rymErrNullPointer, [](BorderArgs& a) { a.buffer = nullptr; a.roi.width = 0; }},
      {"zero width", rymErrBadSize, [](BorderArgs& a) { a.roi.width = 0; a.kind = 7; }},
      {"zero height", rymErrBadSize, [](BorderArgs& a) { a.roi.height = 0; a.kind = 7; }},
      {"kind 7", rymErrBadArgument, [](BorderArgs& a) { a.kind = 7; a.border = 3; }},
      {"norm 3", rymErrBadArgument, [](BorderArgs& a) { a.norm = 3; a.border = 3; }},
      {"low negative", rymErrBadArgument, [](BorderArgs& a) { a.low = -1.0f; a.border = 3; }},
      {"low NaN", rymErrBadArgument, [nan](BorderArgs& a) { a.low = nan; }},
      {"low above high", rymErrBadArgument, [](BorderArgs& a) { a.low = 3.0f; a.high = 2.0f; a.border = 3; }},
      {"mirror", rymErrBadBorder, [](BorderArgs& a) { a.border = 3; }},
      {"0x13", rymErrBadBorder, [](BorderArgs& a) { a.border = 0x13; }},
      {"0x100", rymErrBadBorder, [](BorderArgs& a) { a.border = 0x100; }},
      {"buffer past an int", rymErrSizeOverLimit, [](BorderArgs& a) { a.roi = {40000, 40000}; a.srcStep = 0; }},
      {"small image, step 0", rymErrBadStep, [](BorderArgs& a) { a.roi = {2, 8}; a.srcStep = 0; }},
  };
  for (const Case& k : cases) {
    // Arguments are rebuilt for each case, so one case's changes don't leak into the next. The
    // destination is shared and must still hold its fill after every refused call.
    BorderArgs a{img.At(0, 0), dst.data(), {8, 8}, 2, 33, 0x01, rymMagnitudeL1, 1.0f, 2.0f, buffer.data(), img.step};
    k.spoil(a);
    EXPECT_EQ(rymiCannyBorder_8u_C1R(a.src, a.srcStep, a.dst, 8, a.roi, static_cast<RymGradFilterKind>(a.kind), static_cast<RymMaskCode>(a.mask), a.border, 0, a.low, a.high,
                                     static_cast<RymMagnitudeNorm>(a.norm), a.buffer),
              k.expected)
        << k.what;
    EXPECT_EQ(dst, std::vector<uint8_t>(64, 0x5A)) << k.what;
  }
  // Accepted values, the counterpart of the refused 3, 0x13 and 0x100: side flags may be joined to
  // rule 1 or 6. The sides marked as in memory are read from the frame of img.
  for (int border : {0xF0, 0xF1, 0x16, 0x46})
    EXPECT_EQ(rymiCannyBorder_8u_C1R(img.At(0, 0), img.step, dst.data(), 8, {8, 8}, rymGradFilterSobel, rymMask3x3, border, 0, 1.0f, 2.0f,
                                     rymMagnitudeL1, buffer.data()),
              rymOk)
        << border;
}

}  // namespace
