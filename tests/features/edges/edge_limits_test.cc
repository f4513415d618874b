// Hostile arguments for the edge and line detectors: steps that are negative or shorter than a
// row, regions whose buffers the size queries cannot report, and line counts below zero. Each
// call must fail with its status before it reads or writes anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::kGuardByte;

bool Untouched(const GuardedBuffer& b) {
  if (!b.GuardsIntact()) return false;
  for (size_t i = 0; i < b.size(); ++i)
    if (b.data()[i] != kGuardByte) return false;
  return true;
}

const int32_t kBadSteps[] = {-1, -16, 0, 1, 15, INT32_MIN, -999999};
const float kDegree = float(3.14159265358979323846 / 180.0);

TEST(CannyBorderLimits, StepsShorterThanARowOrNegativeAreRefused) {
  constexpr int W = 16, H = 10;
  int bytes = 0;
  ASSERT_EQ(rymiCannyBorderGetSize({W, H}, rymGradFilterSobel, rymMask3x3, rymElem8u, &bytes), rymOk);
  std::vector<uint8_t> src(size_t(W) * H, 0);
  for (int x = 4; x < W; ++x)
    for (int y = 0; y < H; ++y) src[size_t(y) * W + x] = 200;
  for (const int32_t bad : kBadSteps) {
    for (const bool badDst : {false, true}) {
      // The destination sits between guards; as a source the image is read only.
      GuardedBuffer dst{size_t(W) * H}, buffer{size_t(bytes)};
      std::memset(dst.data(), kGuardByte, dst.size());
      std::memset(buffer.data(), kGuardByte, buffer.size());
      const int srcStep = badDst ? W : bad, dstStep = badDst ? bad : W;
      EXPECT_EQ(rymiCannyBorder_8u_C1R(src.data(), srcStep, dst.data(), dstStep, {W, H}, rymGradFilterSobel, rymMask3x3,
                                       rymBorderReplicate, 0, 10.0f, 40.0f, rymMagnitudeL1, buffer.data()),
                rymErrBadStep)
          << (badDst ? "dstStep " : "srcStep ") << bad;
      EXPECT_TRUE(Untouched(dst) && Untouched(buffer)) << bad;
    }
  }
  // The check sits last in the order: a bad border code still wins over a bad step.
  GuardedBuffer dst{size_t(W) * H}, buffer{size_t(bytes)};
  EXPECT_EQ(rymiCannyBorder_8u_C1R(src.data(), -1, dst.data(), W, {W, H}, rymGradFilterSobel, rymMask3x3, 0x02, 0, 10.0f, 40.0f,
                                   rymMagnitudeL1, buffer.data()),
            rymErrBadBorder);
  // A step of exactly a row still runs.
  EXPECT_EQ(rymiCannyBorder_8u_C1R(src.data(), W, dst.data(), W, {W, H}, rymGradFilterSobel, rymMask3x3, rymBorderReplicate, 0,
                                   10.0f, 40.0f, rymMagnitudeL1, buffer.data()),
            rymOk);
  EXPECT_TRUE(dst.GuardsIntact());
}

// Derivative Canny on regions whose buffer the query cannot report: refused before any read.
TEST(CannyLimits, RegionsTheQueryRefusesAreRefused) {
  const RymSize32 tall{1, INT32_MAX};
  int size = 0;
  ASSERT_EQ(rymiCannyGetSize(tall, &size), rymErrSizeOverLimit);
  GuardedBuffer dx(64), dy(64), dst(64), buffer(64);
  std::memset(dst.data(), kGuardByte, dst.size());
  std::memset(buffer.data(), kGuardByte, buffer.size());
  EXPECT_EQ(rymiCanny_16s8u_C1R(reinterpret_cast<int16_t*>(dx.data()), 2, reinterpret_cast<int16_t*>(dy.data()), 2,
                                dst.data(), 1, tall, 1.0f, 2.0f, buffer.data()),
            rymErrSizeOverLimit);
  EXPECT_EQ(rymiCanny_32f8u_C1R(reinterpret_cast<float*>(dx.data()), 4, reinterpret_cast<float*>(dy.data()), 4,
                                dst.data(), 1, tall, 1.0f, 2.0f, buffer.data()),
            rymErrSizeOverLimit);
  // Threshold checks come first.
  EXPECT_EQ(rymiCanny_16s8u_C1R(reinterpret_cast<int16_t*>(dx.data()), 2, reinterpret_cast<int16_t*>(dy.data()), 2,
                                dst.data(), 1, tall, 3.0f, 2.0f, buffer.data()),
            rymErrBadArgument);
  EXPECT_TRUE(Untouched(dst) && Untouched(buffer));

  // The 64-bit query: a size beyond int64 is refused, the largest sides too.
  int64_t size64 = 7;
  for (const RymSize64 roi : {RymSize64{INT64_MAX, INT64_MAX}, RymSize64{INT64_MAX, 1}, RymSize64{1, INT64_MAX},
                              RymSize64{int64_t(1) << 32, int64_t(1) << 31}}) {
    EXPECT_EQ(rymiCannyGetSize_L(&roi, &size64), rymErrSizeOverLimit) << roi.width << " x " << roi.height;
    EXPECT_EQ(size64, 7);
  }
  // Sides and steps below 2^31 whose buffer still leaves int64.
  const RymSize64 big{(int64_t(1) << 30) - 1, INT32_MAX - 1};
  EXPECT_EQ(rymiCannyGetSize_L(&big, &size64), rymErrSizeOverLimit);
  EXPECT_EQ(rymiCanny_16s8u_C1R_L(reinterpret_cast<int16_t*>(dx.data()), 2 * big.width,
                                  reinterpret_cast<int16_t*>(dy.data()), 2 * big.width, dst.data(), big.width, &big,
                                  1.0f, 2.0f, rymMagnitudeL1, buffer.data()),
            rymErrSizeOverLimit);
  EXPECT_TRUE(Untouched(dst) && Untouched(buffer));
  // Where it fits, the stated formula: 5P + 16W + 160.
  const RymSize64 small{16, 10};
  EXPECT_EQ(rymiCannyGetSize_L(&small, &size64), rymOk);
  EXPECT_EQ(size64, 5 * 18 * 12 + 16 * 16 + 160);
}

TEST(HoughLineLimits, WrappedQueryKeptAndTheOperationsRefuse) {
  const RymSize32 roi{46341, 46341};
  const RymPointPolar delta{1.0f, 3.14159265f / 90.0f};
  int size = 0;
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R(roi, delta, 16, &size), rymWarnSizeOverflow);
  EXPECT_EQ(size, 5951460);  // the true size wrapped to 32 bits
  GuardedBuffer src(64), buffer(64), lines(4 * sizeof(RymPointPolar));
  std::memset(buffer.data(), kGuardByte, buffer.size());
  std::memset(lines.data(), kGuardByte, lines.size());
  int count = -5;
  auto* out = reinterpret_cast<RymPointPolar*>(lines.data());
  EXPECT_EQ(rymiHoughLine_8u32f_C1R(src.data(), roi.width, roi, delta, 10, out, 4, &count, buffer.data()),
            rymErrSizeOverLimit);
  RymPointPolar region[2] = {{-10.0f, 0.0f}, {10.0f, 1.0f}};
  EXPECT_EQ(rymiHoughLine_Region_8u32f_C1R(src.data(), roi.width, roi, out, region, 4, &count, delta, 10,
                                           buffer.data()),
            rymErrSizeOverLimit);
  EXPECT_EQ(count, -5);
  EXPECT_EQ(region[1].theta, 1.0f);
  EXPECT_TRUE(Untouched(buffer) && Untouched(lines));
  // A region that fits keeps the stated value and runs.
  EXPECT_EQ(rymiHoughLineGetSize_8u_C1R({8, 8}, delta, 4, &size), rymOk);
  EXPECT_EQ(size, 8 * (4 * 8 + 64) + 16 * 4 + 8 * 89 + 16 * 33 + 296);
}

// One probabilistic call with a valid spec for its region, spoiled one argument at a time.
struct ProbCall {
  std::vector<uint8_t> src;
  int srcStep;
  RymSize32 roi;
  int maxLineCount = 4;
  std::vector<uint8_t> spec;
  GuardedBuffer buffer{256};
  GuardedBuffer lines{4 * 2 * sizeof(RymPoint32)};
  int count = -5;

  ProbCall(RymSize32 r, int bufferBytes) : srcStep(r.width), roi(r), buffer(size_t(bufferBytes)) {
    int specSize = 0, bufSize = 0;
    const RymPointPolar d{1.0f, kDegree};
    rymiHoughProbLineGetSize_8u_C1R({16, 16}, d, &specSize, &bufSize);
    spec.assign(size_t(specSize), 0);
    EXPECT_EQ(rymiHoughProbLineInit_8u32f_C1R({16, 16}, d, 0, reinterpret_cast<RymHoughProbSpec*>(spec.data())),
              rymOk);
    src.assign(r.width <= 64 && r.height <= 64 ? size_t(r.width) * r.height : 64, 0);
    std::memset(buffer.data(), kGuardByte, buffer.size());
    std::memset(lines.data(), kGuardByte, lines.size());
  }
  RymResult Run() {
    return rymiHoughProbLine_8u32f_C1R(src.data(), srcStep, roi, 5, 3, 1, reinterpret_cast<RymPoint32*>(lines.data()),
                                       maxLineCount, &count, buffer.data(),
                                       reinterpret_cast<const RymHoughProbSpec*>(spec.data()));
  }
  bool Untouched() const { return count == -5 && ::Untouched(buffer) && ::Untouched(lines); }
};

TEST(HoughProbLimits, StepsCountsAndRegionsAreRefusedBeforeAnyRead) {
  int specSize = 0, bufSize = 0;
  ASSERT_EQ(rymiHoughProbLineGetSize_8u_C1R({16, 16}, {1.0f, kDegree}, &specSize, &bufSize), rymOk);
  for (const int32_t step : {0, 1, 15, -1, -16, INT32_MIN}) {
    ProbCall c({16, 16}, bufSize);
    c.srcStep = step;
    EXPECT_EQ(c.Run(), rymErrBadStep) << step;
    EXPECT_TRUE(c.Untouched()) << step;
  }
  for (const int32_t n : {-1, INT32_MIN}) {
    ProbCall c({16, 16}, bufSize);
    c.maxLineCount = n;
    EXPECT_EQ(c.Run(), rymErrBadSize) << n;
    EXPECT_TRUE(c.Untouched()) << n;
  }
  {
    // A count of zero still runs: the first kept segment finds the array full.
    ProbCall c({16, 16}, bufSize);
    for (int x = 0; x < 16; ++x) c.src[size_t(8) * 16 + x] = 255;
    c.maxLineCount = 0;
    EXPECT_EQ(c.Run(), rymWarnTooManyLines);
    EXPECT_EQ(c.count, 0);
  }
  {
    // Order: the size checks come before the step, the step before the threshold and spec.
    ProbCall c({16, 16}, bufSize);
    c.srcStep = -1;
    c.maxLineCount = -1;
    EXPECT_EQ(c.Run(), rymErrBadSize);
    c.maxLineCount = 1;
    c.spec.assign(c.spec.size(), 0);
    EXPECT_EQ(c.Run(), rymErrBadStep);
  }
  for (const RymSize32 roi : {RymSize32{46341, 46341}, RymSize32{65536, 65536}}) {
    EXPECT_EQ(rymiHoughProbLineGetSize_8u_C1R(roi, {1.0f, kDegree}, &specSize, &bufSize), rymErrSizeOverLimit);
    ProbCall c(roi, 256);
    EXPECT_EQ(c.Run(), rymErrSizeOverLimit) << roi.width;
    EXPECT_TRUE(c.Untouched()) << roi.width;
  }
}

}  // namespace
