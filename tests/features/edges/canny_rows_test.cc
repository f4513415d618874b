// Magnitude rows of Canny from 16s derivatives against the rule written out, on every target,
// at widths across every vector seam and tail: the L1 sum saturating at 65535, the exact sum
// of squares, thresholds at and around the saturation, and no entry written past the columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "features/edges/canny.h"
#include "rymcv.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

int32_t Expected(int16_t dx, int16_t dy, bool l2, int64_t low) {
  const int64_t a = dx, b = dy;
  int64_t m;
  if (l2) {
    const int64_t p = a == -32768 ? -32767 : a, q = b == -32768 ? -32767 : b;
    m = p * p + q * q;
  } else {
    m = (a < 0 ? -a : a) + (b < 0 ? -b : b);
    m = m > 65535 ? 65535 : m;
  }
  return m > low ? int32_t(m) : 0;
}

TEST(CannyRowsTest, MagnitudeRowsMatchRule) {
  rymtest::Rng rng(31);
  const float lows[] = {0.0f, 120.5f, 65534.0f, 65535.0f, 65536.0f, 70000.0f, 2147483648.0f, 5e9f};
  for (int w : {8, 9, 15, 16, 17, 24, 31, 32, 33, 40, 47, 48, 64, 72, 136}) {
    std::vector<int16_t> dx(size_t(w), 0), dy(size_t(w), 0);
    for (int x = 0; x < w; ++x) {
      // Extremes often (both signs of the saturation), small values and zeros otherwise.
      const int64_t k = rng.Int(0, 9);
      dx[size_t(x)] = k < 3 ? int16_t(k == 0 ? -32768 : k == 1 ? 32767 : -32767) : int16_t(rng.Int(-300, 300));
      dy[size_t(x)] = k < 2 || k == 5 ? int16_t(rng.Int(0, 1) ? -32768 : 32767) : int16_t(rng.Int(-300, 300));
    }
    const int64_t lastStart = w - 8, end = lastStart / 8 * 8 + 8;
    for (float lowValue : lows) {
      const rym::IntThreshold low = rym::MakeIntThreshold(lowValue);
      for (int form : {0, int(rymMagnitudeL1), int(rymMagnitudeL2)}) {
        rymtest::ForEachTarget([&](const std::string& target) {
          std::vector<int32_t> mag(size_t(w) + 16, -5);
          if (form == 0) {
            rym::CannyMagnitudeRow_16s32s(dx.data(), dy.data(), mag.data(), low, lastStart);
          } else {
            rym::CannyMagnitudeRowNorm_16s32s(dx.data(), dy.data(), mag.data(), low, lastStart, form);
          }
          for (int64_t x = 0; x < end; ++x)
            ASSERT_EQ(mag[size_t(x)], Expected(dx[size_t(x)], dy[size_t(x)], form == rymMagnitudeL2, low.trunc))
                << "w " << w << " low " << lowValue << " form " << form << " x " << x << " " << target;
          for (size_t x = size_t(end); x < mag.size(); ++x) ASSERT_EQ(mag[x], -5) << w << " " << target;
        });
      }
    }
  }
}

}  // namespace
