// The header's table of what each masked family reports for a mask that selects no pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rymcv.h"

namespace {

// Passes masks with every byte zero to the statistics, accumulation, Haar and inpainting calls and
// checks both the status and what is left in the outputs. Outputs are mostly seeded with values
// the expected result cannot equal, so a call that returns without writing is caught. The tests
// are independent, and each builds its own images.
constexpr int kW = 13, kH = 7;
const RymSize32 kRoi{kW, kH};

// No byte of a is zero after wrapping, and a differs from b at every pixel (by 2i + 2 modulo 256,
// with i at most 90). One pixel counted by mistake would therefore lift the mean, the L1 norm or
// the difference norm above zero.
struct Images {
  std::vector<uint8_t> a = std::vector<uint8_t>(size_t(kW) * kH), b = std::vector<uint8_t>(size_t(kW) * kH),
                       mask = std::vector<uint8_t>(size_t(kW) * kH, 0);
  Images() {
    for (size_t i = 0; i < a.size(); ++i) {
      a[i] = uint8_t(i * 7 + 3);
      b[i] = uint8_t(i * 5 + 1);
    }
  }
};

// Comparing bits tells +0.0 from -0.0 and lets a NaN match itself, neither of which == does.
uint64_t Bits(double v) {
  uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

TEST(EmptyMask, StatisticsReportTheirDefaults) {
  Images im;
  double mean = -1, sd = -1, norm = -1;
  EXPECT_EQ(rymiMean_8u_C1MR(im.a.data(), kW, im.mask.data(), kW, kRoi, &mean), rymOk);
  EXPECT_EQ(Bits(mean), Bits(0.0));
  // Reset so that the next call has to write the zero itself.
  mean = -1;
  EXPECT_EQ(rymiMean_StdDev_8u_C1MR(im.a.data(), kW, im.mask.data(), kW, kRoi, &mean, &sd), rymOk);
  EXPECT_EQ(Bits(mean), Bits(0.0));
  EXPECT_EQ(Bits(sd), Bits(0.0));

  float lo = -1, hi = -1;
  RymPoint32 loAt{-1, -1}, hiAt{-1, -1};
  EXPECT_EQ(rymiMinMaxIndx_8u_C1MR(im.a.data(), kW, im.mask.data(), kW, kRoi, &lo, &hi, &loAt, &hiAt),
            rymWarnNoMaskPixel);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 0.0f);
  // (0, 0) is also a real position, so only the warning status tells this result from a minimum
  // found there.
  EXPECT_TRUE(loAt.x == 0 && loAt.y == 0 && hiAt.x == 0 && hiAt.y == 0);

  EXPECT_EQ(rymiNorm_L1_8u_C1MR(im.a.data(), kW, im.mask.data(), kW, kRoi, &norm), rymOk);
  EXPECT_EQ(Bits(norm), Bits(0.0));
  norm = -1;
  EXPECT_EQ(rymiNormDiff_L2_8u_C1MR(im.a.data(), kW, im.b.data(), kW, im.mask.data(), kW, kRoi, &norm), rymOk);
  EXPECT_EQ(Bits(norm), Bits(0.0));
  EXPECT_EQ(rymiNormRel_L1_8u_C1MR(im.a.data(), kW, im.b.data(), kW, im.mask.data(), kW, kRoi, &norm),
            rymWarnDivByZero);
  // With both norms zero the quotient is 0 / 0, reported as this exact quiet NaN with its sign bit
  // set. The 0.0 left by the previous call cannot pass for it.
  EXPECT_EQ(Bits(norm), 0xFFF8000000000000ull);
}

TEST(EmptyMask, AccumulationKeepsEveryPixel) {
  Images im;
  std::vector<float> acc(size_t(kW) * kH);
  for (size_t i = 0; i < acc.size(); ++i) acc[i] = float(i) * 0.25f + 1.0f;
  const std::vector<float> before = acc;
  EXPECT_EQ(rymiAdd_8u32f_C1IMR(im.a.data(), kW, im.mask.data(), kW, acc.data(), kW * 4, kRoi), rymOk);
  EXPECT_EQ(std::memcmp(acc.data(), before.data(), acc.size() * sizeof(float)), 0);
}

TEST(EmptyMask, HaarEvaluatesNoPosition) {
  const RymRect32 features[2] = {{0, 0, 2, 2}, {2, 0, 2, 2}};
  // One classifier made of two 2x2 rectangles side by side, weighted +1 and -1.
  const float weights[2] = {1.0f, -1.0f}, thresholds[1] = {0.5f}, val1[1] = {1.0f}, val2[1] = {0.0f};
  const int32_t num[1] = {2};
  int32_t size = 0;
  ASSERT_EQ(rymiHaarClassifierGetSize(rymElem32f, kRoi, num, 1, &size), rymOk);
  std::vector<uint8_t> block(size_t(size) + 64);
  auto* spec = reinterpret_cast<RymHaarClassifierSpec*>(block.data());
  ASSERT_EQ(rymiHaarClassifierInit_32f(spec, features, weights, thresholds, val1, val2, num, 1), rymOk);
  // The 8 extra columns and rows hold the rectangles at the last position: from (12, 6) they reach
  // column 16 and row 8, inside 21 by 15.
  const int iw = kW + 8;
  std::vector<float> integral(size_t(iw) * (kH + 8), 0.0f), normImage(size_t(kW) * kH, 1.0f);
  std::vector<uint8_t> mask(size_t(kW) * kH, 0);
  // The count must be set to 0, not added to.
  int positive = -5;
  EXPECT_EQ(rymiApplyHaarClassifier_32f_C1R(integral.data(), iw * 4, normImage.data(), kW * 4, mask.data(), kW,
                                            kRoi, &positive, 0.0f, spec),
            rymOk);
  EXPECT_EQ(positive, 0);
  EXPECT_EQ(std::count(mask.begin(), mask.end(), 0), kW * kH);
}

TEST(EmptyMask, InpaintingCopiesTheSource) {
  Images im;
  int specSize = 0, bufSize = 0;
  ASSERT_EQ(rymiInpaintGetSize(im.mask.data(), kW, kRoi, 3.0f, rymInpaintFrontNormal, 1, &specSize, &bufSize), rymOk);
  std::vector<uint8_t> spec(size_t(specSize) + 16), buf(size_t(bufSize) + 16);
  std::vector<float> dist(size_t(kW) * kH, 0.0f);
  // Init sets p from the spec memory, so spec has to outlive the inpainting call.
  RymInpaintSpec* p = nullptr;
  ASSERT_EQ(rymiInpaintInit_8u_C1R(&p, dist.data(), kW * 4, im.mask.data(), kW, kRoi, 3.0f, rymInpaintFrontNormal,
                                   spec.data(), buf.data()),
            rymOk);
  std::vector<uint8_t> dst(im.a.size(), 0x5A);
  EXPECT_EQ(rymiInpaint_8u_C1R(im.a.data(), kW, dst.data(), kW, kRoi, p, buf.data()), rymOk);
  EXPECT_EQ(dst, im.a);
}

}  // namespace
