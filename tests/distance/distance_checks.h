// Test support of the exact and fast-marching distances: their shared argument checks as one
// table (each case gives its status and leaves the destination and the work buffer
// untouched), and the read-back of a guarded result.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"

namespace distancetest {

struct CallCase {
  const char* what;
  bool nullSrc, nullDst, nullBuf;
  RymSize32 roi;
  int srcStep, dstStep;
  float radius;  // fast marching only: -1 shows that a case comes before the radius check
  RymResult expected;
};

inline std::vector<CallCase> SharedCases(int W, int H) {
  return {
      {"null source", true, false, false, {W, H}, W, 4 * W, -1, rymErrNullPointer},
      {"null destination", false, true, false, {W, H}, W, 4 * W, -1, rymErrNullPointer},
      {"null buffer before a zero width", false, false, true, {0, H}, W, 4 * W, -1, rymErrNullPointer},
      {"zero width", false, false, false, {0, H}, W, 4 * W, -1, rymErrBadSize},
      {"zero height before the steps", false, false, false, {W, 0}, 0, 0, -1, rymErrBadSize},
      {"source step below the width", false, false, false, {W, H}, W - 1, 4 * W, -1, rymErrBadStep},
      {"destination step 4W - 4", false, false, false, {W, H}, W, 4 * W - 4, -1, rymErrBadStep},
      {"destination step 4W + 2", false, false, false, {W, H}, W, 4 * W + 2, -1, rymErrStepNotMultiple},
      {"negative destination step", false, false, false, {W, H}, W, -4, -1, rymErrBadStep},
  };
}

// fn(src, srcStep, dst, dstStep, roi, radius, buffer) runs the function under test.
template <typename Fn>
void ExpectChecks(const std::vector<CallCase>& cases, size_t bufferBytes, Fn fn) {
  std::vector<uint8_t> src(256, 1), buf(bufferBytes, 0x5A);
  std::vector<float> dst(256, 5.0f);
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fn(c.nullSrc ? nullptr : src.data(), c.srcStep, c.nullDst ? nullptr : dst.data(), c.dstStep, c.roi,
                 c.radius, c.nullBuf ? nullptr : buf.data()),
              c.expected);
    for (float v : dst) ASSERT_EQ(v, 5.0f);
    for (uint8_t b : buf) ASSERT_EQ(b, 0x5A);
  }
}

// The destination's pixels, after checking its guards and those of the work buffer.
inline std::vector<float> CheckedPixels(const rymtest::GuardedImage<float>& dst, const rymtest::GuardedBuffer& buf) {
  EXPECT_TRUE(dst.GuardsIntact());
  EXPECT_TRUE(buf.GuardsIntact());
  std::vector<float> out(size_t(dst.width()) * dst.height());
  for (int y = 0; y < dst.height(); ++y)
    for (int x = 0; x < dst.width(); ++x) out[size_t(y) * dst.width() + x] = dst.at(x, y);
  return out;
}

}  // namespace distancetest
