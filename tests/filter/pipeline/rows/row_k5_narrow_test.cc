// Narrow 16s five-tap rows with large taps take the float kernels: four outputs per step
// while at least eight remain, then single outputs with their own order of additions. Rows
// of random values hit rounding ties often enough that a wrong order shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "rymcv.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

int16_t ClampRound(float v) {
  v = v < 32767.0f ? v : 32767.0f;
  v = v > -32768.0f ? v : -32768.0f;
  return int16_t(std::nearbyint(v));
}

// Interior output m (of M) from the window e and pre-scaled taps u.
int16_t Interior(const float* e, const float* u, int64_t m, int64_t M, bool sym) {
  const int64_t nVector = M >= 8 ? 4 * ((M - 8) / 4 + 1) : 0;
  float v;
  if (m >= nVector) {
    v = (e[3] * u[3] + e[2] * u[2]) + ((e[0] * u[0] + e[1] * u[1]) + e[4] * u[4]);
  } else if (sym) {
    v = (e[0] + e[4]) * u[4] + ((e[1] + e[3]) * u[3] + e[2] * u[2]);
  } else {
    v = ((e[0] * u[0] + e[3] * u[3]) + e[4] * u[4]) + (e[1] * u[1] + e[2] * u[2]);
  }
  return ClampRound(v);
}

TEST(RowPassNarrowFiveTap16s, FloatKernelsFollowTheirStepAndSingleOrders) {
  const int16_t kTaps[][5] = {{20000, -13001, 30000, 7, 9999}, {16001, 12345, 16001, 12345, 16001}};
  const int divisor = 10;  // an inexact reciprocal; sums ending in 5 make ties
  rymtest::Rng rng(77);
  for (const auto& taps : kTaps) {
    const bool sym = taps[0] == taps[4] && taps[1] == taps[3];
    const float r = 1.0f / float(divisor);
    float u[5];
    for (int j = 0; j < 5; ++j) u[j] = float(taps[j]) * r;
    for (int width : {5, 9, 12, 13, 15, 16, 21, 40, 255}) {
      const int height = 400;
      std::vector<int16_t> src(size_t(width) * height);
      for (auto& v : src) v = int16_t(rng.Int(-3, 3));
      std::vector<int16_t> dst(size_t(width) * height);
      std::vector<int16_t*> rows(height);
      for (int y = 0; y < height; ++y) rows[y] = dst.data() + size_t(y) * width;
      int bufSize = 0;
      ASSERT_EQ(rymiFilterRowBorderPipelineGetBufferSize_16s_C1R(RymSize32{width, height}, 5, &bufSize), rymOk);
      std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
      rymtest::ForEachTarget([&](const std::string& target) {
        ASSERT_EQ(rymiFilterRowBorderPipeline_16s_C1R(src.data(), width * 2, rows.data(), RymSize32{width, height},
                                                      taps, 5, 2, rymBorderReplicate, 0, divisor, buf.data()),
                  rymOk);
        const int64_t M = width - 4;
        for (int y = 0; y < height; ++y) {
          for (int64_t m = 0; m < M; ++m) {
            float e[5];
            for (int j = 0; j < 5; ++j) e[j] = float(src[size_t(y) * width + m + j]);
            ASSERT_EQ(dst[size_t(y) * width + m + 2], Interior(e, u, m, M, sym))
                << target << " width " << width << " row " << y << " output " << m;
          }
        }
      });
    }
  }
}

}  // namespace
