// The manual's one exception to "the same bits on every processor": a NaN result is NaN on
// every dispatch target, but its sign and payload may differ. Float families whose sums meet
// NaN and infinities of both signs run on every target; every element must agree by
// SameResult (equal bits, or NaN in both), and the NaNs whose bits differ are counted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "rymcv.h"
#include "support/fp_compare.h"
#include "support/targets.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Finite values with both infinities sprinkled in, and NaN inputs: of both signs (nanKinds 2),
// positive only (1), or none (0: every NaN result comes from infinities meeting in a sum).
std::vector<float> Specials(size_t n, uint32_t seed, int nanKinds) {
  std::mt19937 rng(seed);
  std::vector<float> v(n);
  for (float& x : v) {
    const uint32_t r = rng() % 64;
    x = r == 2 ? kInf : r == 3 ? -kInf : float(int(rng() % 2001) - 1000) * 0.37f;
    if (r < uint32_t(nanKinds)) x = r == 0 ? std::nanf("") : -std::nanf("");
  }
  return v;
}

// Runs fn on every target; each target's result must agree with the first one's. Returns how
// many NaN elements carried other bits on some target.
template <typename Fn>
long AgreeOnEveryTarget(const std::string& what, Fn&& fn) {
  const std::vector<std::vector<float>> r = rymtest::ResultsPerTarget(fn);
  long nans = 0, otherBits = 0;
  for (size_t i = 0; i < r[0].size(); ++i) {
    if (!std::isnan(r[0][i])) continue;
    ++nans;
    for (size_t t = 1; t < r.size(); ++t)
      if (rymtest::Bits(r[t][i]) != rymtest::Bits(r[0][i])) {
        ++otherBits;
        break;
      }
  }
  for (size_t t = 1; t < r.size(); ++t)
    EXPECT_EQ(rymtest::FirstDifferentResult(r[0], r[t]), -1) << what << ", target " << t;
  EXPECT_GT(nans, 0) << what;
  std::printf("[nan] %s: %ld NaN results, %ld with other bits on some target\n", what.c_str(), nans, otherBits);
  return otherBits;
}

void CheckFamilies(const std::vector<float>& src, RymSize32 roi, const std::string& inputs) {

  // Pyramid level up, rate 1.5, kernel 3.
  AgreeOnEveryTarget("layer up 32f, rate 1.5, kernel 3, " + inputs, [&] {
    int bytes = 0;
    EXPECT_EQ(rymiPyramidLayerUpGetSize_32f_C1R(roi, 1.5f, 3, &bytes), rymOk);
    std::vector<uint8_t> mem(static_cast<size_t>(bytes));
    RymPyramidLayerUpSpec* spec = nullptr;
    const float taps[3] = {1, 2, 1};
    EXPECT_EQ(rymiPyramidLayerUpInit_32f_C1R(&spec, roi, 1.5f, taps, 3, rymPyramidGaussian, mem.data()), rymOk);
    RymSize32 lo, hi;
    EXPECT_EQ(rymiGetPyramidUpROI(roi, &lo, &hi, 1.5f), rymOk);
    std::vector<float> out(size_t(hi.width) * hi.height);
    EXPECT_EQ(rymiPyramidLayerUp_32f_C1R(src.data(), 4 * roi.width, roi, out.data(), 4 * hi.width, hi, spec), rymOk);
    return out;
  });

  // Pyramid level down, rate 2, kernel 1 4 6 4 1.
  AgreeOnEveryTarget("layer down 32f, rate 2, kernel 5, " + inputs, [&] {
    int bytes = 0, buf = 0;
    EXPECT_EQ(rymiPyramidLayerDownGetSize_32f_C1R(roi, 2.0f, 5, &bytes, &buf), rymOk);
    std::vector<uint8_t> mem(static_cast<size_t>(bytes)), scratch(static_cast<size_t>(buf));
    RymPyramidLayerDownSpec* spec = nullptr;
    const float taps[5] = {1, 4, 6, 4, 1};
    EXPECT_EQ(rymiPyramidLayerDownInit_32f_C1R(&spec, roi, 2.0f, taps, 5, rymPyramidGaussian, mem.data(),
                                               scratch.data()),
              rymOk);
    const RymSize32 d{(roi.width + 1) / 2, (roi.height + 1) / 2};
    std::vector<float> out(size_t(d.width) * d.height);
    EXPECT_EQ(rymiPyramidLayerDown_32f_C1R(src.data(), 4 * roi.width, roi, out.data(), 4 * d.width, d, spec), rymOk);
    return out;
  });

  // The Gaussian filter with border, and the one with 64-bit sizes (its ring of rows).
  AgreeOnEveryTarget("Gaussian 32f with border, 5x5, " + inputs, [&] {
    int specBytes = 0, bufBytes = 0;
    EXPECT_EQ(rymiFilterGaussianGetBufferSize(roi, 5, rymElem32f, 1, &specBytes, &bufBytes), rymOk);
    std::vector<uint8_t> spec(size_t(specBytes) + 16), buf(static_cast<size_t>(bufBytes));
    auto* s = reinterpret_cast<RymFilterGaussianSpec*>(spec.data());
    EXPECT_EQ(rymiFilterGaussianInit(roi, 5, 1.2f, rymBorderReplicate, rymElem32f, 1, s, buf.data()), rymOk);
    std::vector<float> out(src.size());
    EXPECT_EQ(rymiFilterGaussianBorder_32f_C1R(src.data(), 4 * roi.width, out.data(), 4 * roi.width, roi, 0.0f, s,
                                               buf.data()),
              rymOk);
    return out;
  });
  AgreeOnEveryTarget("Gaussian 32f with 64-bit sizes, 7x7, " + inputs, [&] {
    const RymSize64 r{roi.width, roi.height};
    int64_t specBytes = 0, initBytes = 0, bufBytes = 0;
    EXPECT_EQ(rymiFilterGaussianGetSpecSize_L(7, rymElem32f, 1, &specBytes, &initBytes), rymOk);
    EXPECT_EQ(rymiFilterGaussianGetBufferSize_L(&r, 7, rymElem32f, rymBorderReplicate, 1, &bufBytes), rymOk);
    std::vector<uint8_t> spec(static_cast<size_t>(specBytes)), init(static_cast<size_t>(initBytes)), buf(static_cast<size_t>(bufBytes));
    auto* s = reinterpret_cast<RymFilterGaussianSpec_L*>(spec.data());
    EXPECT_EQ(rymiFilterGaussianInit_L(&r, 7, 1.5f, rymBorderReplicate, rymElem32f, 1, s, init.data()), rymOk);
    std::vector<float> out(src.size());
    EXPECT_EQ(rymiFilterGaussian_32f_C1R_L(src.data(), 4 * roi.width, out.data(), 4 * roi.width, &r,
                                           rymBorderReplicate, nullptr, s, buf.data()),
              rymOk);
    return out;
  });
}

TEST(NaNResults, NaNOnEveryTargetWhateverItsBits) {
  const char* names[] = {"infinities", "infinities and NaN", "infinities and NaN of both signs"};
  for (const RymSize32 roi : {RymSize32{37, 23}, RymSize32{203, 41}})
    for (int kinds = 0; kinds <= 2; ++kinds)
      CheckFamilies(Specials(size_t(roi.width) * roi.height, 5 + kinds, kinds), roi,
                    std::to_string(roi.width) + "x" + std::to_string(roi.height) + ", " + names[kinds]);
}

// The NaN a family documents by its bits has them on every target: the relative norm's zero
// by zero (an empty mask) is the negative quiet NaN.
TEST(NaNResults, DocumentedNaNBitsOnEveryTarget) {
  const RymSize32 roi{19, 3};
  const std::vector<uint8_t> a(size_t(roi.width) * roi.height, 7), b(a.size(), 3), mask(a.size(), 0);
  rymtest::ForEachTarget([&](const std::string& target) {
    double norm = 1.0;
    EXPECT_EQ(rymiNormRel_L2_8u_C1MR(a.data(), roi.width, b.data(), roi.width, mask.data(), roi.width, roi, &norm),
              rymWarnDivByZero);
    EXPECT_EQ(rymtest::Bits(norm), 0xFFF8000000000000ull) << target;
  });
}

}  // namespace
