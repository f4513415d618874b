// How far 8u pyramid levels lie from correct rounding, on the bundled photos: the figures the
// manual gives for rymiPyramidLayerDown_8u_*, printed and checked. Each level is made from the
// library's own 8u level below it, rate 2, kernel 1 4 6 4 1. Two references:
//   step:  the 1 4 6 4 1 level of the same 8u input, exact and rounded half up once;
//   exact: the exact (unrounded) pyramid of the 8u photo down to that level, rounded half up
//          once (what the chained levels drift from).
// Routes: one channel takes the fused pass; three channels (the colour photo, and the grey
// photo with its value in all three) take the work image and the resampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pnm.h"
#include "rymcv.h"
#include "support/targets.h"

namespace {

struct Plane {
  int w = 0, h = 0, c = 0;
  std::vector<double> v;  // exact values, interleaved channels
  double at(int x, int y, int k) const { return v[(size_t(y) * w + x) * c + k]; }
};

// The mirror rule without repeating the edge pixel.
int Mirror(int i, int n) { return n == 1 ? 0 : i < 0 ? -i : i >= n ? 2 * n - 2 - i : i; }

// The 1 4 6 4 1 level of p, exact: filtered in both directions, every second pixel of every
// second row, the sides halved and rounded up.
Plane ExactDown(const Plane& p) {
  static const double k[5] = {1, 4, 6, 4, 1};
  Plane o{(p.w + 1) / 2, (p.h + 1) / 2, p.c, {}};
  o.v.resize(size_t(o.w) * o.h * o.c);
  for (int y = 0; y < o.h; ++y)
    for (int x = 0; x < o.w; ++x)
      for (int ch = 0; ch < p.c; ++ch) {
        double s = 0;
        for (int i = 0; i < 5; ++i)
          for (int j = 0; j < 5; ++j) s += k[i] * k[j] * p.at(Mirror(2 * x + j - 2, p.w), Mirror(2 * y + i - 2, p.h), ch);
        o.v[(size_t(y) * o.w + x) * o.c + ch] = s / 256.0;  // exact: every value is a multiple of 2^-24
      }
  return o;
}

Plane FromBytes(const std::vector<uint8_t>& b, int w, int h, int c) {
  Plane p{w, h, c, std::vector<double>(b.begin(), b.end())};
  return p;
}

// One level down by the library.
template <int C>
std::vector<uint8_t> LibraryDown(const std::vector<uint8_t>& src, RymSize32 s, RymSize32 d) {
  static const int16_t taps[5] = {1, 4, 6, 4, 1};
  int specBytes = 0, bufBytes = 0;
  auto getSize = C == 1 ? rymiPyramidLayerDownGetSize_8u_C1R : rymiPyramidLayerDownGetSize_8u_C3R;
  auto init = C == 1 ? rymiPyramidLayerDownInit_8u_C1R : rymiPyramidLayerDownInit_8u_C3R;
  auto run = C == 1 ? rymiPyramidLayerDown_8u_C1R : rymiPyramidLayerDown_8u_C3R;
  EXPECT_EQ(getSize(s, 2.0f, 5, &specBytes, &bufBytes), rymOk);
  std::vector<uint8_t> mem(static_cast<size_t>(specBytes)), buf(static_cast<size_t>(bufBytes));
  RymPyramidLayerDownSpec* spec = nullptr;
  EXPECT_EQ(init(&spec, s, 2.0f, taps, 5, rymPyramidGaussian, mem.data(), buf.data()), rymOk);
  std::vector<uint8_t> out(size_t(d.width) * d.height * C);
  EXPECT_EQ(run(src.data(), s.width * C, s, out.data(), d.width * C, d, spec), rymOk);
  return out;
}

struct Count {
  long up = 0, down = 0, far = 0, n = 0;
  double upLow = 1, upHigh = 0;  // the fractions of the exact values that came out one more
  double Percent() const { return 100.0 * double(up + down + far) / double(n); }
};
Count Compare(const std::vector<uint8_t>& got, const Plane& ref) {
  Count c;
  for (size_t i = 0; i < got.size(); ++i) {
    const int d = int(got[i]) - int(std::floor(ref.v[i] + 0.5));
    if (d == 1) {
      const double f = ref.v[i] - std::floor(ref.v[i]);
      c.upLow = std::min(c.upLow, f);
      c.upHigh = std::max(c.upHigh, f);
    }
    c.up += d == 1;
    c.down += d == -1;
    c.far += d > 1 || d < -1;
  }
  c.n = long(got.size());
  return c;
}

struct Figure {
  int level;
  Count step, exact;
};

// Levels 1 to 3 of an image, with their figures.
template <int C>
std::vector<Figure> Figures(const std::vector<uint8_t>& base, int w, int h) {
  std::vector<Figure> out;
  std::vector<uint8_t> cur = base;
  RymSize32 s{w, h};
  Plane exact = FromBytes(base, w, h, C);
  for (int level = 1; level <= 3; ++level) {
    const RymSize32 d{(s.width + 1) / 2, (s.height + 1) / 2};
    const std::vector<uint8_t> next = LibraryDown<C>(cur, s, d);
    exact = ExactDown(exact);
    out.push_back({level, Compare(next, ExactDown(FromBytes(cur, s.width, s.height, C))), Compare(next, exact)});
    cur = next;
    s = d;
  }
  return out;
}

void Print(const char* what, int w, int h, const std::vector<Figure>& f) {
  for (const Figure& g : f)
    std::printf("[figures] %s %dx%d level %d: step %.1f%% (+1 %ld at fractions %.4f-%.4f, -1 %ld, more %ld "
                "of %ld), exact %.1f%% (+1 %ld, -1 %ld, more %ld)\n",
                what, w, h, g.level, g.step.Percent(), g.step.up, g.step.upLow, g.step.upHigh, g.step.down,
                g.step.far, g.step.n, g.exact.Percent(), g.exact.up, g.exact.down, g.exact.far);
}

// Tenths of a percent, as the manual rounds them.
int Tenths(double percent) { return int(std::lround(percent * 10.0)); }

TEST(PyramidLayerDown8u, RoundingFiguresOfTheManual) {
  PnmImage grey, colour;
  ASSERT_TRUE(ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/camera.pgm", &grey));
  ASSERT_TRUE(ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/coffee.ppm", &colour));
  ASSERT_EQ(grey.channels, 1);
  ASSERT_EQ(colour.channels, 3);
  std::vector<uint8_t> grey3(grey.pixels.size() * 3);
  for (size_t i = 0; i < grey.pixels.size(); ++i) grey3[3 * i] = grey3[3 * i + 1] = grey3[3 * i + 2] = grey.pixels[i];

  // Every target gives the same levels, so the figures of one are those of all.
  std::vector<std::vector<Figure>> fused, twoStage, twoStageColour;
  rymtest::ForEachTarget([&](const std::string&) {
    fused.push_back(Figures<1>(grey.pixels, grey.width, grey.height));
    twoStage.push_back(Figures<3>(grey3, grey.width, grey.height));
    twoStageColour.push_back(Figures<3>(colour.pixels, colour.width, colour.height));
  });
  Print("fused (one channel), camera.pgm", grey.width, grey.height, fused[0]);
  Print("two-stage (three channels), camera.pgm in each", grey.width, grey.height, twoStage[0]);
  Print("two-stage (three channels), coffee.ppm", colour.width, colour.height, twoStageColour[0]);
  for (size_t t = 1; t < fused.size(); ++t)
    for (int l = 0; l < 3; ++l) {
      EXPECT_EQ(fused[t][l].exact.Percent(), fused[0][l].exact.Percent());
      EXPECT_EQ(twoStageColour[t][l].exact.Percent(), twoStageColour[0][l].exact.Percent());
    }

  // The manual's figures, in tenths of a percent, levels 1 to 3: against the rounded level of
  // the same 8u input (step), and against the rounded exact pyramid (exact).
  const struct {
    const std::vector<Figure>* f;
    int step[3], exact[3];
  } manual[] = {{&fused[0], {82, 80, 82}, {82, 112, 124}},
                {&twoStage[0], {61, 56, 60}, {61, 126, 178}},
                {&twoStageColour[0], {62, 61, 63}, {62, 131, 201}}};
  for (const auto& m : manual)
    for (int l = 0; l < 3; ++l) {
      EXPECT_EQ(Tenths((*m.f)[l].step.Percent()), m.step[l]) << "level " << l + 1;
      EXPECT_EQ(Tenths((*m.f)[l].exact.Percent()), m.exact[l]) << "level " << l + 1;
      EXPECT_EQ((*m.f)[l].step.far, 0);  // never off by more than one
    }
  // A step of the two-stage route only ever gives one more, at fractions from 7/16 to just
  // below one half; the fused route gives one more or one less.
  for (const auto* f : {&twoStage[0], &twoStageColour[0]})
    for (const Figure& g : *f) {
      EXPECT_EQ(g.step.down, 0);
      EXPECT_GE(g.step.upLow, 0.4375);
      EXPECT_LT(g.step.upHigh, 0.5);
    }
  EXPECT_GT(fused[0][0].step.down, 0);
}

}  // namespace
