// Worked examples of the bordered Gaussian filters: flat images, saturation, taps that are not
// renormalised, channels kept apart, the 32f tap sum, the 16-bit centre weight of 1.0, specs
// of the other integer types, and specs at addresses that are not 4-byte aligned.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gaussian_harness.h"
#include "gaussian_reference.h"
#include "rymcv.h"
#include "support/random.h"

namespace {

using gaussref::Source;
using gausstest::RunFilter;
using gausstest::Spec;

template <typename T>
std::vector<T> Flat(int W, int H, int c, int k, int border, const std::vector<T>& perChannel,
                    const T* bv, float sigma = 1.0f, int specType = gausstest::kElemType<T>) {
  Source<T> src(W, H, c, k / 2, border, 0);
  for (size_t i = 0; i < src.mem.size(); ++i) src.mem[i] = perChannel[((i % size_t(src.stepElems)) % c) % perChannel.size()];
  Spec spec(specType, k, sigma, border);
  const auto o = RunFilter(src, bv, spec, 3);
  EXPECT_EQ(o.status, rymOk);
  EXPECT_TRUE(o.guardsIntact);
  return gausstest::FromBytes<T>(o.bytes);
}

TEST(GaussianBorder8u, FlatImagesComeBackUnchanged) {
  for (int v : {0, 1, 77, 128, 254, 255})
    for (int k : {3, 5, 7})
      for (int border : {0x01, 0x03, 0x06})
        for (int c : {1, 3}) {
          const uint8_t bv[3] = {uint8_t(v), uint8_t(v), uint8_t(v)};
          const auto out = Flat<uint8_t>(23, 17, c, k, border, {uint8_t(v)}, bv);
          for (uint8_t p : out) ASSERT_EQ(p, v) << "k " << k << " border " << border << " c " << c;
        }
}

TEST(GaussianBorder16bit, TapsThatAreNotRenormalisedAndSaturation) {
  struct FlatCase {
    int type, k, border, value, borderValue, expected;
  };
  const FlatCase cases[] = {
      {rymElem16u, 3, 0x06, 65535, 65535, 65535},  // 32769/32768 saturates
      {rymElem16s, 3, 0x06, -32768, -32768, -32768},
      {rymElem16u, 3, 0x01, 1000, 0, 1000},
      {rymElem16s, 3, 0x01, 1000, 0, 1000},
      {rymElem16u, 3, 0x01, 20000, 0, 20002},  // 20000.6 -> 20001, then 20001.6 -> 20002
      {rymElem16s, 3, 0x01, 20000, 0, 20002},
      {rymElem16u, 5, 0x01, 65535, 0, 65531},  // taps sum to 32767: 65533 after the row pass
  };
  for (const auto& fc : cases) {
    for (int c : {1, 3}) {
      if (fc.type == rymElem16u) {
        const uint16_t bv[3] = {uint16_t(fc.borderValue), uint16_t(fc.borderValue), uint16_t(fc.borderValue)};
        for (uint16_t p : Flat<uint16_t>(19, 13, c, fc.k, fc.border, {uint16_t(fc.value)}, bv))
          ASSERT_EQ(p, fc.expected) << fc.value << " k " << fc.k;
      } else {
        const int16_t bv[3] = {int16_t(fc.borderValue), int16_t(fc.borderValue), int16_t(fc.borderValue)};
        for (int16_t p : Flat<int16_t>(19, 13, c, fc.k, fc.border, {int16_t(fc.value)}, bv))
          ASSERT_EQ(p, fc.expected) << fc.value << " k " << fc.k;
      }
    }
  }
}

// The constant rule's value reaches only its own channel.
TEST(GaussianBorder16u, ConstantRuleKeepsChannelsApart) {
  const uint16_t bv[3] = {100, 0, 0};
  const int W = 20, H = 15;
  const auto out = Flat<uint16_t>(W, H, 3, 5, 0x06, {0, 0, 0}, bv);
  int64_t edge = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint16_t* p = &out[(size_t(y) * W + x) * 3];
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[2], 0);
      if (x == 0 || y == 0) edge += p[0];
      if (x >= 2 && x < W - 2 && y >= 2 && y < H - 2) {
        EXPECT_EQ(p[0], 0);
      }
    }
  EXPECT_GT(edge, 0);
}

TEST(GaussianBorder32f, FlatImagesAndTheTapSum) {
  for (int k : {3, 5, 7, 11}) {
    const float bv[3] = {3.5f, 3.5f, 3.5f};
    for (int c : {1, 3})
      for (float p : Flat<float>(17, 12, c, k, 0x06, {3.5f}, bv, 1.7f)) ASSERT_NEAR(p, 3.5f, 2e-6f);
  }
  // 1x1 under the replicate rule: the input times the square of the tap sum.
  Spec spec(rymElem32f, 5, 1.0f, 0x01);
  float tapSum = 0;
  for (int j = 0; j < 5; ++j) tapSum += spec.taps<float>()[8 * j];
  Source<float> one(1, 1, 1, 2, 0x01, 0);
  one.mem[0] = 7.25f;
  const auto o = RunFilter(one, static_cast<const float*>(nullptr), spec, 0);
  ASSERT_EQ(o.status, rymOk);
  EXPECT_NEAR(gausstest::FromBytes<float>(o.bytes)[0], 7.25f * tapSum * tapSum, 1e-5f);
}

TEST(GaussianBorder32f, ConstantValuesKeepTheirRatio) {
  const float bv[3] = {1.0f, 2.0f, 3.0f};
  const int W = 16, H = 11;
  const auto out = Flat<float>(W, H, 3, 5, 0x06, {0.0f, 0.0f, 0.0f}, bv);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const float* p = &out[(size_t(y) * W + x) * 3];
      EXPECT_NEAR(p[1], 2 * p[0], 1e-6f);
      EXPECT_NEAR(p[2], 3 * p[0], 1e-6f);
      if (x >= 2 && x < W - 2 && y >= 2 && y < H - 2) {
        EXPECT_EQ(p[0], 0.0f);
      }
    }
}

// Specs of the other integer types, as they stand: an 8u spec (taps x 4096, shift 12) makes
// a 16-bit member divide by 4096 with the coarser taps; 16u and 16s specs differ only in
// their element type and give the same bytes; an 8u member given a 16-bit spec divides by
// 32768.
TEST(GaussianBorder16bit, SpecsOfTheOtherIntegerTypes) {
  struct FlatCase {
    int k, value, expected;
  };
  const FlatCase cases[] = {
      {3, 20000, 20010},  // 1123, 1851, 1123: 20004.88 -> 20005, then 20009.88 -> 20010
      {3, 1000, 1000},
      {5, 65535, 65503},  // 223, 1000, 1649, 1000, 223: 65519.0002 -> 65519, 65503.004 -> 65503
  };
  for (const auto& fc : cases)
    for (int c : {1, 3}) {
      const uint16_t bu[3] = {};
      for (uint16_t p : Flat<uint16_t>(19, 13, c, fc.k, 0x01, {uint16_t(fc.value)}, bu, 1.0f, rymElem8u))
        ASSERT_EQ(p, fc.expected) << "16u k " << fc.k << " " << fc.value;
      if (fc.value <= 32767) {
        const int16_t bs[3] = {};
        for (int16_t p : Flat<int16_t>(19, 13, c, fc.k, 0x01, {int16_t(fc.value)}, bs, 1.0f, rymElem8u))
          ASSERT_EQ(p, fc.expected) << "16s k " << fc.k << " " << fc.value;
      }
    }
  // 16u and 16s specs: the same bytes, also with a centre tap of 0x8000 (sigma 0.1).
  rymtest::Rng rng(41);
  for (float sigma : {1.3f, 0.1f})
    for (int c : {1, 3}) {
      Source<uint16_t> su(29, 17, c, 3, 0x03, 0);
      Source<int16_t> ss(29, 17, c, 3, 0x03, 0);
      for (auto& v : su.mem) v = rng.Value<uint16_t>();
      for (auto& v : ss.mem) v = rng.Value<int16_t>();
      Spec specU(rymElem16u, 7, sigma, 0x03), specS(rymElem16s, 7, sigma, 0x03);
      const uint16_t* noU = nullptr;
      const int16_t* noS = nullptr;
      EXPECT_EQ(RunFilter(su, noU, specS, 0).bytes, RunFilter(su, noU, specU, 0).bytes) << sigma;
      EXPECT_EQ(RunFilter(ss, noS, specU, 0).bytes, RunFilter(ss, noS, specS, 0).bytes) << sigma;
    }
}

TEST(GaussianBorder8u, FlatImagesStayWithSixteenBitSpecs) {
  for (int specType : {rymElem16u, rymElem16s})
    for (int v : {0, 1, 128, 255})
      for (int k : {3, 5, 7})
        for (int c : {1, 3}) {
          const uint8_t bv[3] = {uint8_t(v), uint8_t(v), uint8_t(v)};
          for (uint8_t p : Flat<uint8_t>(23, 17, c, k, 0x06, {uint8_t(v)}, bv, 1.0f, specType))
            ASSERT_EQ(p, v) << "k " << k << " spec " << specType;
        }
}

// A sigma small enough that the centre weight rounds to 1.0 (0x8000 with shift 15): the
// 16-bit filters leave the image as it is, the signed ones included, and so do the 8u
// filters given such a spec.
template <typename T>
void CentreWeightOfOne(int specType = gausstest::kElemType<T>) {
  rymtest::Rng rng(77);
  for (int k : {3, 7})
    for (int c : {1, 3})
      for (int border : {0x01, 0x03, 0x06, 0xF0}) {
        for (int H : {3, 20}) {
          Source<T> src(21, H, c, k / 2, border, 1);
          for (auto& v : src.mem) v = rng.Value<T>();
          Spec spec(specType, k, 0.1f, border);
          ASSERT_EQ(spec.taps<uint16_t>()[k / 2], 0x8000);
          const T bv[3] = {T(5), T(6), T(7)};
          const auto o = RunFilter(src, bv, spec, 5);
          ASSERT_EQ(o.status, rymOk);
          EXPECT_TRUE(o.guardsIntact);
          const auto out = gausstest::FromBytes<T>(o.bytes);
          for (int y = 0; y < H; ++y)
            for (int e = 0; e < 21 * c; ++e)
              ASSERT_EQ(out[size_t(y) * 21 * c + e], src.at(e / c, y, e % c))
                  << "k " << k << " c " << c << " border " << border;
        }
      }
}

TEST(GaussianBorder16s, CentreWeightOfOneIsPlusOne) { CentreWeightOfOne<int16_t>(); }
TEST(GaussianBorder16u, CentreWeightOfOneIsPlusOne) { CentreWeightOfOne<uint16_t>(); }
TEST(GaussianBorder8u, CentreWeightOfOneIsPlusOne) {
  CentreWeightOfOne<uint8_t>(rymElem16u);
  CentreWeightOfOne<uint8_t>(rymElem16s);
}

// A 32f spec may start anywhere: at every offset the results are those of an aligned spec.
TEST(GaussianBorder32f, SpecAtAnyAddress) {
  rymtest::Rng rng(3);
  Source<float> src(33, 14, 3, 3, 0x03, 0);
  for (auto& v : src.mem) v = float(rng.Real(-10, 10));
  Spec aligned(rymElem32f, 7, 1.2f, 0x03, 0);
  const auto want = RunFilter(src, static_cast<const float*>(nullptr), aligned, 0).bytes;
  for (size_t offset = 1; offset < 16; ++offset) {
    Spec spec(rymElem32f, 7, 1.2f, 0x03, offset);
    ASSERT_EQ(spec.status, rymOk);
    const auto o = RunFilter(src, static_cast<const float*>(nullptr), spec, offset);
    ASSERT_EQ(o.status, rymOk) << offset;
    EXPECT_TRUE(o.guardsIntact) << offset;
    EXPECT_TRUE(o.bytes == want) << offset;
  }
}

}  // namespace
