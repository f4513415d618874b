// Fused 3x3 cross-derivative driver: out[i] = D(i + 1) - D(i - 1) on both paths (narrow up to
// width 32, the fused pass from 33), the ring handed back with three distinct buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_reference.h"

namespace {

using namespace fixedtest;

std::vector<float> DifferenceRow(const float* s, int w, float v, int border) {
  return ReferenceRow(s, w, v, border, kDiffNeg3);
}

void CheckCross(int w, int rows, int border) {
  // Source rows -1 .. rows: the row above the first centre row and the row below the last.
  PaddedRows src(w, rows + 2, 2, uint64_t(w * 7 + rows + border));
  const int64_t step = src.stepFloats();
  const float v = 0.375f;
  GuardedRows ringRows(3, w);
  float* ring[3] = {ringRows.ptrs[0], ringRows.ptrs[1], ringRows.ptrs[2]};
  const std::vector<float> above = DifferenceRow(src.row(0), w, v, border);
  std::copy(above.begin(), above.end(), ring[0]);
  // The output rows as one image with five guard floats after each row.
  std::vector<float> out(size_t(rows > 0 ? rows : 1) * (w + 5) + 5, GuardedRows::kFill);
  alignas(16) float scratch[8];
  EXPECT_EQ(rym::SobelCrossRowDriver_32f(src.row(1), int(step), out.data(), w + 5, ring, scratch, 1,
                                         RymSize32{w, rows}, border, v, 1),
            0);
  for (int i = 0; i < rows; ++i) {
    const std::vector<float> up = DifferenceRow(src.row(i), w, v, border);
    const std::vector<float> down = DifferenceRow(src.row(i + 2), w, v, border);
    for (int x = 0; x < w + 5; ++x) {
      const float got = out[size_t(i) * (w + 5) + x];
      if (x >= w)
        ASSERT_EQ(Bits(got), Bits(GuardedRows::kFill));
      else
        ASSERT_EQ(Bits(got), Bits(down[x] - up[x])) << "w " << w << " rows " << rows << " border "
                                                    << border << " x " << x << " y " << i;
    }
  }
  // On return ring[0] and ring[1] hold D of the last centre row and of the row below it.
  const std::vector<float> last = DifferenceRow(src.row(rows), w, v, border);
  const std::vector<float> below = DifferenceRow(src.row(rows + 1), w, v, border);
  for (int x = 0; x < w; ++x) {
    ASSERT_EQ(Bits(ring[1][x]), Bits(below[x])) << w << " " << rows;
    if (rows > 0) {
      ASSERT_EQ(Bits(ring[0][x]), Bits(last[x])) << w << " " << rows;
    }
  }
  EXPECT_TRUE(ring[0] != ring[1] && ring[1] != ring[2] && ring[0] != ring[2]) << w << " " << rows;
  EXPECT_TRUE(ringRows.GuardsIntact());
}

TEST(SobelCrossDriver, BothPathsMatchTheKernel) {
  for (int w : {1, 2, 3, 4, 9, 17, 31, 32, 33, 34, 40, 64}) {
    for (int rows : {0, 1, 2, 3, 4, 5}) {
      for (int border : {1, 3, 6, 0xF0, 0x41, 0x83}) CheckCross(w, rows, border);
    }
  }
}

// One output row (R = 2 source rows on the fused path): ring[0] is D(0) afterwards, ring[1]
// D(1), and ring[2] the buffer that held the row above, not a second name for D(1).
TEST(SobelCrossDriver, RingAfterOneRow) {
  for (int w : {8, 40}) {
    PaddedRows src(w, 3, 2, 5);
    GuardedRows ringRows(3, w);
    float* ring[3] = {ringRows.ptrs[0], ringRows.ptrs[1], ringRows.ptrs[2]};
    float* const entry[3] = {ring[0], ring[1], ring[2]};
    std::vector<float> out(size_t(w), 0.0f);
    alignas(16) float scratch[8];
    rym::SobelCrossRowDriver_32f(src.row(1), int(src.stepFloats()), out.data(), w, ring, scratch, 1,
                                 RymSize32{w, 1}, 1, 0, 0);
    EXPECT_EQ(ring[0], entry[1]) << w;
    EXPECT_EQ(ring[1], entry[2]) << w;
    EXPECT_EQ(ring[2], entry[0]) << w;
  }
}

}  // namespace
