// 16s-to-8u column kernels with a power-of-two divisor of either sign (2^0 .. 2^14) and
// sources bounded so that sum |t_i| x max |S| + 2^(m-1) sits exactly at 32767 on every row
// but one, which is one past it: ties of both signs, repeated row pointers, widths across
// the body and leftover columns, against the scalar statement on every target.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter/pipeline/columns/column_harness.h"
#include "filter/pipeline/columns/column_reference.h"
#include "rymcv.h"
#include "support/random.h"

namespace {

using coltest::Rows;

const std::vector<int16_t> kTaps[] = {
    {1, 4, 6, 4, 1},            // symmetric
    {-128, 128, -128, 64, 64},  // absolute sum 512, asymmetric
    {1, 0, 0, 0, 0},            // S = S_0: ties at every odd multiple of 2^(m-1)
    {1, 2, 1},
    {200, -256, 56},
    {0, 1, 0},
};
const int kWidths[] = {15, 16, 17, 31, 33, 64, 100, 257, 300};
constexpr int kHeight = 40;  // crosses a block of 32 rows and its groups
constexpr int kHotRow = 21;  // its max |S| is one past the bound

TEST(ColumnPowerOfTwoDivisors, BoundsTiesAndDivisors) {
  rymtest::Rng rng(0x16B17);
  for (const auto& taps : kTaps) {
    const int k = int(taps.size());
    int32_t sumAbs = 0;
    for (int16_t t : taps) sumAbs += std::abs(int32_t(t));
    for (int m = 0; m <= 14; ++m) {
      for (int sign : {1, -1}) {
        const int32_t divisor = sign * (int32_t(1) << m);
        const int32_t half = m ? 1 << (m - 1) : 0;
        const int32_t B = (32767 - half) / sumAbs;  // sumAbs x B + half <= 32767
        for (int width : kWidths) {
          Rows<int16_t> rows(kHeight + k - 1, size_t(width),
                             [&]() -> int16_t { return int16_t(rng.Int(-B, B)); });
          for (int j = 0; j < kHeight + k - 1; ++j) {
            std::vector<int16_t>& r = rows.data[size_t(j)];
            // Ties where half is reachable; the row's max |S| exactly B (B + 1 on the hot row).
            for (int x = 1; x < width; x += 4) {
              const int32_t odd = 2 * rng.Int(0, 3) + 1;
              if (half && odd * half <= B) r[size_t(x)] = int16_t((x & 4 ? -1 : 1) * odd * half);
            }
            r[size_t(j % width)] = int16_t((j & 1 ? -1 : 1) * (j == kHotRow ? B + 1 : B));
          }
          // Repeated pointers at both ends, as the border rows give them.
          rows.ptrs[1] = rows.ptrs[0];
          rows.ptrs[2] = rows.ptrs[0];
          rows.ptrs[size_t(kHeight + k - 2)] = rows.ptrs[size_t(kHeight + k - 3)];
          int32_t bufSize = 0;
          ASSERT_EQ(rymiFilterColumnPipelineGetBufferSize_16s8u_C1R(RymSize32{width, kHeight}, k, &bufSize),
                    rymOk);
          const auto kern = coltest::Kernel8For(true, k, width);
          const std::string what = "taps " + std::to_string(taps[0]) + ".. k" + std::to_string(k) +
                                   " divisor " + std::to_string(divisor) + " w" + std::to_string(width);
          coltest::ExpectMatchesReference<uint8_t>(
              what, rows, width, kHeight, 1, bufSize,
              [&](const int16_t* const* pp, uint8_t* dst, int32_t step, RymSize32 roi, uint8_t* buf) {
                return rymiFilterColumnPipeline_16s8u_C1R(pp, dst, step, roi, taps.data(), k, divisor, buf);
              },
              [&](int x, int y) {
                int16_t col[coltest::kMaxTaps] = {};
                for (int i = 0; i < k; ++i) col[i] = rows.ptrs[size_t(y + i)][x];
                return uint8_t(coltest::Ref8(kern, true, col, taps.data(), k, divisor, y,
                                             coltest::Tail8(kern, taps.data(), width, x, y)));
              });
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

}  // namespace
