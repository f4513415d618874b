// 32f column passes (column modes 0 to 6) against their formulas, with guards around every
// destination row, both store kinds, odd and even row counts and the mode 3 second row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_reference.h"

namespace {

using namespace fixedtest;

const float c9 = 1.0f / 9.0f, c25 = 1.0f / 25.0f;

// r[k] is row y + k of the window; b is the second row of r[1] (mode 3); old the destination.
using ColumnFormula = std::function<float(const float* r, float b1, float old)>;
struct ColumnMode {
  int n;
  ColumnFormula f;
};
const ColumnMode kColumnModes[7] = {
    {3, [](const float* r, float, float) { return r[2] - r[0]; }},
    {5, [](const float* r, float, float) { return (r[4] - r[0]) + Twice(r[3] - r[1]); }},
    {5, [](const float* r, float, float) { return (r[0] + r[4]) - Twice(r[2]); }},
    {3, [](const float* r, float b1, float) { return std::fma(2.0f, r[0] + r[2], -b1); }},
    {5, [](const float* r, float, float old) {
       return old + (std::fma(4.0f, r[1] + r[3], r[0]) + std::fma(6.0f, r[2], r[4]));
     }},
    {3, [](const float* r, float, float) { return ((r[0] + r[1]) + r[2]) * c9; }},
    {5, nullptr},  // mode 6: by row parity, below
};

// Mode 6 pairs rows y (even) and y + 1 over the shared middle M of rows y + 1 .. y + 4.
float ColumnMode6(const std::vector<const float*>& p, int y, int x) {
  const int top = y & ~1;
  const float m = (p[top + 1][x] + p[top + 2][x]) + (p[top + 3][x] + p[top + 4][x]);
  return (m + p[y == top ? top : top + 5][x]) * c25;
}

TEST(FixedColumnPasses, EveryModeMatchesItsFormula) {
  for (int m = 0; m < 7; ++m) {
    const ColumnMode& mode = kColumnModes[m];
    for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 40}) {
      for (int h : {1, 2, 3, 4, 5}) {
        for (int inCache : {0, 1}) {
          const int S = (w + 3) & ~3;
          const int nRows = h + mode.n - 1;
          PaddedRows rows(2 * S, nRows, 0, uint64_t(m * 1000 + w * 10 + h));
          std::vector<const float*> ptrs;
          for (int i = 0; i < nRows; ++i) ptrs.push_back(rows.row(i));
          // Mode 6 with an odd count must not look at the row after its last window.
          ptrs.push_back(nullptr);
          const int dstStep = w + 3;
          std::vector<float> dst(size_t(dstStep) * h + 8, GuardedRows::kFill);
          std::vector<float> old = dst;
          if (m == 4)
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) old[size_t(y) * dstStep + x] = dst[size_t(y) * dstStep + x] = float(x - y) * 0.5f;
          rym::kFixedStages32f[7 + m].column(ptrs.data(), dst.data(), dstStep, RymSize32{w, h}, nullptr, inCache);
          for (int y = 0; y < h; ++y) {
            for (int x = 0; x < dstStep; ++x) {
              const size_t at = size_t(y) * dstStep + x;
              if (x >= w) {
                ASSERT_EQ(Bits(dst[at]), Bits(GuardedRows::kFill));
                continue;
              }
              float r[5];
              for (int k = 0; k < mode.n; ++k) r[k] = ptrs[y + k][x];
              const float b1 = ptrs[y + 1][S + x];
              const float ref = m == 6 ? ColumnMode6(ptrs, y, x) : mode.f(r, b1, old[at]);
              ASSERT_EQ(Bits(dst[at]), Bits(ref))
                  << "mode " << m << " w " << w << " h " << h << " x " << x << " y " << y;
            }
          }
          for (size_t at = size_t(dstStep) * h; at < dst.size(); ++at) ASSERT_EQ(Bits(dst[at]), Bits(GuardedRows::kFill));
        }
      }
    }
  }
}

TEST(FixedColumnPasses, NoRowsWriteNothing) {
  float dst[4] = {1, 2, 3, 4};
  for (int m = 0; m < 7; ++m)
    for (int h : {0, -3}) rym::kFixedStages32f[7 + m].column(nullptr, dst, 4, RymSize32{4, h}, nullptr, 1);
  EXPECT_EQ(dst[0], 1);
  EXPECT_EQ(dst[3], 4);
}

}  // namespace
