// 32f row drivers (row modes 0 to 6): both paths against the formulas across the narrow/wide
// seams, every accepted border rule with and without side flags, and the stated small rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_reference.h"

namespace {

using namespace fixedtest;

// One driver with the grouping expected on each side of its width seam: `narrow` applies up to and
// including `narrowLimit`, `wide` beyond it. Only modes 2 and 4 name two different formulas; the
// other entries point both fields at the same one.
struct Mode {
  rym::FixedRowDriverFn driver;
  int anchor, narrowLimit;
  const Formula* narrow;
  const Formula* wide;
};
const Mode kModes[6] = {
    {rym::FixedRowDriver_32f_Mode0, 1, 20, &kDiffNeg3, &kDiffNeg3},
    {rym::FixedRowDriver_32f_Mode1, 2, 10, &kDiffNeg5, &kDiffNeg5},
    {rym::FixedRowDriver_32f_Mode2, 2, 10, &kNarrowSecond5, &kSecond5},
    {rym::FixedRowDriver_32f_Mode3, 2, 10, &kSmooth5, &kSmooth5},
    {rym::FixedRowDriver_32f_Mode4, 1, 10, &kNarrowBox3, &kBox3},
    {rym::FixedRowDriver_32f_Mode5, 2, 10, &kBox5, &kBox5},
};
// The low four bits pick the rule, 0x40 and 0x80 make the left and right neighbours come from
// memory. So 0x86 uses v on the left only, and 0xC6 never uses v. ExtendedPixel ignores 0x10, so
// 0x13 must give the same result as plain 3.
const int kBorders[] = {1, 3, 6, 0xF0, 0x41, 0x83, 0xC6, 0x13, 0x86};

// Widths 1 to 40 step across both narrow limits (10 and 20) and all remainders modulo 4.
std::vector<int> Widths(int extra) {
  std::vector<int> w;
  for (int i = 1; i <= 40; ++i) w.push_back(i);
  w.push_back(extra);
  w.push_back(extra + 1);
  return w;
}

TEST(FixedRowDrivers, ModesZeroToFiveMatchTheFormulas) {
  alignas(16) uint8_t scratch[64];
  for (int m = 0; m < 6; ++m) {
    const Mode& mode = kModes[m];
    for (int w : Widths(255)) {
      for (int border : kBorders) {
        // Padding of 2 covers the reach of a five-tap kernel, so flagged sides read known values
        // at s[-2] and s[w + 1].
        PaddedRows src(w, 3, 2, uint64_t(w * 131 + border + m));
        GuardedRows dst(3, w);
        const float v = 7.75f;
        // The scratch pointer is deliberately misaligned by one byte. The source step counts
        // floats, w + 4 here, not bytes.
        mode.driver(src.row(0), dst.ptrs.data(), scratch + 1, int(src.stepFloats()), mode.anchor,
                    RymSize32{w, 3}, border, v);
        // The groupings can round differently and the comparison is by bits, so the seam must be
        // exact: mode 2 at width 10 expects (a - 2b) + c, at width 11 (a + c) - 2b.
        const Formula& f = w <= mode.narrowLimit ? *mode.narrow : *mode.wide;
        for (int i = 0; i < 3; ++i) {
          const std::vector<float> ref = ReferenceRow(src.row(i), w, v, border, f);
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(Bits(dst.ptrs[i][x]), Bits(ref[x]))
                << "mode " << m << " width " << w << " border " << border << " x " << x;
        }
        ASSERT_TRUE(dst.GuardsIntact()) << m << " " << w;
      }
    }
  }
}

TEST(FixedRowDrivers, ModeSixWritesNeighbourSumsAndEightTimesTheCentre) {
  alignas(16) uint8_t scratch[64];
  const Formula sum = [](const float* p) { return p[-1] + p[1]; };
  for (int w : Widths(255)) {
    for (int border : kBorders) {
      PaddedRows src(w, 3, 2, uint64_t(w + border));
      // The second output row starts at the width rounded up to a multiple of 4: w = 5 gives S =
      // 8, w = 8 stays 8.
      const int S = (w + 3) & ~3;
      GuardedRows dst(3, 2 * S);
      const float v = -1.5f;
      rym::kFixedStages32f[6].row(src.row(0), dst.ptrs.data(), scratch, int(src.stepFloats()), 1,
                                  RymSize32{w, 3}, border, v);
      for (int i = 0; i < 3; ++i) {
        const std::vector<float> a = ReferenceRow(src.row(i), w, v, border, sum);
        for (int x = 0; x < w; ++x) {
          ASSERT_EQ(Bits(dst.ptrs[i][x]), Bits(a[x])) << w << " " << border << " " << x;
          ASSERT_EQ(dst.ptrs[i][S + x], 8.0f * src.row(i)[x]);
        }
        // GuardsIntact skips this gap because it lies inside the 2 * S counted floats, so it is
        // checked here.
        for (int x = w; x < S; ++x) ASSERT_EQ(Bits(dst.ptrs[i][x]), Bits(GuardedRows::kFill));
      }
      ASSERT_TRUE(dst.GuardsIntact());
    }
  }
}

TEST(FixedRowDrivers, SmallRowsAndNoRows) {
  alignas(16) uint8_t scratch[64];
  const float p = 1.0f / 3.0f;
  // The zeros beside the single pixel differ from p, so reading them instead of replicating would
  // change the mode 4 sum.
  float row[3] = {0, p, 0};
  float out[4] = {9, 9, 9, 9};
  float* dst[1] = {out};
  rym::FixedRowDriver_32f_Mode0(row + 1, dst, scratch, 3, 1, RymSize32{1, 1}, 1, 0);
  EXPECT_EQ(out[0], 0.0f);
  rym::FixedRowDriver_32f_Mode4(row + 1, dst, scratch, 3, 1, RymSize32{1, 1}, 1, 0);
  EXPECT_EQ(out[0], (p + p) + p);
  // Mode 6, width 1: replicate gives p + p; constant v gives v + v; B = 8p either way.
  float pair[8];
  float* pairs[1] = {pair};
  rym::FixedRowDriver_32f_Mode6(row + 1, pairs, scratch, 3, 1, RymSize32{1, 1}, 1, 0);
  EXPECT_EQ(pair[0], p + p);
  EXPECT_EQ(pair[4], 8 * p);
  rym::FixedRowDriver_32f_Mode6(row + 1, pairs, scratch, 3, 1, RymSize32{1, 1}, 6, 2.5f);
  EXPECT_EQ(pair[0], 5.0f);
  // Height 0 writes nothing on either path.
  for (int w : {5, 300}) {
    std::vector<float> src(size_t(w) + 8, 1.0f);
    // With a null destination row, any attempted write would fault.
    float* none[1] = {nullptr};
    for (const Mode& m : kModes) m.driver(src.data() + 4, none, scratch, w, m.anchor, RymSize32{w, 0}, 3, 0);
  }
}

}  // namespace
