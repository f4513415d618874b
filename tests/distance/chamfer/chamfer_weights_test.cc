// Chamfer weight tables: the values of every mask and norm, the checks in their order, and
// the elements past the weights left as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "rymcv.h"

namespace {

// Turns a float into its bit pattern, so a weight one unit off in the last place fails; memcpy
// does this without breaking the aliasing rules.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

TEST(ChamferWeights, Values) {
  struct Case { int k, norm; float f[3]; int32_t s[3]; };
  // The 3x3 rows list two weights. Their third element is zero-filled and stays out of the
  // comparison, since n is 2 for them.
  const Case cases[] = {
      {3, 0, {1.0f, 1.0f}, {1, 1}},        {3, 1, {1.0f, 2.0f}, {1, 2}},
      {3, 2, {0.955f, 1.3693f}, {2, 3}},   {5, 0, {1.0f, 1.0f, 2.0f}, {1, 1, 2}},
      {5, 1, {1.0f, 2.0f, 3.0f}, {1, 2, 3}}, {5, 2, {1.0f, 1.4f, 2.1969f}, {5, 7, 11}},
  };
  for (const Case& c : cases) {
    const int n = c.k == 3 ? 2 : 3;
    // Four elements for at most three weights, so a write past the last weight replaces a -7.
    float f[4] = {-7, -7, -7, -7};
    int32_t s[4] = {-7, -7, -7, -7};
    ASSERT_EQ(rymiGetDistanceTransformMask_32f(c.k, static_cast<RymNormCode>(c.norm), f), rymOk);
    ASSERT_EQ(rymiGetDistanceTransformMask_32s(c.k, static_cast<RymNormCode>(c.norm), s), rymOk);
    float g[4] = {-7, -7, -7, -7};
    // The combined code carries the size in its tens and the norm in its units: size 5 with norm 2
    // gives 52.
    ASSERT_EQ(rymiGetDistanceTransformMask(static_cast<RymDistanceMaskCode>(c.k * 10 + c.norm), g), rymOk);
    for (int i = 0; i < 4; ++i) {
      if (i < n) {
        EXPECT_EQ(Bits(f[i]), Bits(c.f[i])) << c.k << c.norm << i;
        EXPECT_EQ(Bits(g[i]), Bits(c.f[i]));
        EXPECT_EQ(s[i], c.s[i]);
      } else {
        EXPECT_EQ(f[i], -7.0f);
        EXPECT_EQ(g[i], -7.0f);
        EXPECT_EQ(s[i], -7);
      }
    }
  }
  // The single-precision values of the decimal weights, nine digits.
  float g[3] = {0, 0, -1};
  ASSERT_EQ(rymiGetDistanceTransformMask(rymDistanceMask3x3L2, g), rymOk);
  EXPECT_EQ(Bits(g[0]), Bits(0.954999983f));
  EXPECT_EQ(Bits(g[1]), Bits(1.36930001f));
  EXPECT_EQ(g[2], -1.0f);
  ASSERT_EQ(rymiGetDistanceTransformMask(rymDistanceMask5x5L2, g), rymOk);
  EXPECT_EQ(Bits(g[1]), Bits(1.39999998f));
  EXPECT_EQ(Bits(g[2]), Bits(2.19689989f));
}

TEST(ChamferWeights, ChecksInOrder) {
  float f[3] = {9, 9, 9};
  int32_t s[3] = {9, 9, 9};
  struct Case { const char* what; int k, norm; bool null; RymResult want; };
  // The first case has all three faults at once and must report the null; the second drops the
  // null and must report the size.
  const Case cases[] = {
      {"null first", 4, 3, true, rymErrNullPointer},
      {"kernel size before norm", 4, 3, false, rymErrBadSize},
      {"kernel size 0", 0, 0, false, rymErrBadSize},
      {"norm 3", 3, 3, false, rymErrBadArgument},
      {"norm -1", 5, -1, false, rymErrBadArgument},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rymiGetDistanceTransformMask_32f(c.k, static_cast<RymNormCode>(c.norm), c.null ? nullptr : f), c.want) << c.what;
    EXPECT_EQ(rymiGetDistanceTransformMask_32s(c.k, static_cast<RymNormCode>(c.norm), c.null ? nullptr : s), c.want) << c.what;
  }
  struct CodeCase { int code; bool null; RymResult want; };
  // Code 35 with a null pointer reports the norm, so that check precedes the null check. Division
  // truncates toward zero: -30 splits into -3 and 0, a bad size, while -31 leaves remainder -1, a
  // bad norm.
  const CodeCase codes[] = {
      {35, true, rymErrBadArgument},  {30, true, rymErrNullPointer}, {40, false, rymErrBadSize},
      {0, false, rymErrBadSize},      {10, false, rymErrBadSize},    {-30, false, rymErrBadSize},
      {-31, false, rymErrBadArgument}, {53, false, rymErrBadArgument},
  };
  for (const CodeCase& c : codes)
    EXPECT_EQ(rymiGetDistanceTransformMask(static_cast<RymDistanceMaskCode>(c.code), c.null ? nullptr : f), c.want) << c.code;
  // The failing calls share these arrays, so one look at the end covers them.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f[i], 9.0f);
    EXPECT_EQ(s[i], 9);
  }
}

}  // namespace
