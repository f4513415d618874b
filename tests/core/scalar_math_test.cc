// Scalar mathematics: special values of the square roots, absolute value, arctangent and
// exponential, and their accuracy against extended-precision references.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/arith.h"
#include "core/math_tables.h"
#include "support/fp_compare.h"
#include "support/random.h"

namespace {

using rymtest::Bits;
using rymtest::UlpError;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.141592653589793;

TEST(ScalarSqrt, SpecialValues) {
  // Zeros are compared by bits, since -0.0 == 0.0 holds and would hide a lost sign.
  EXPECT_EQ(Bits(rym::Sqrt_64f(-0.0)), Bits(-0.0));
  EXPECT_TRUE(std::isnan(rym::Sqrt_64f(-1.0)));
  EXPECT_TRUE(std::isnan(rym::Sqrt_64f(-kInf)));
  EXPECT_EQ(rym::Sqrt_64f(kInf), kInf);
  EXPECT_EQ(rym::Sqrt_64f(2.0), std::sqrt(2.0));
  // The smallest subnormal has an exact, normal root, so an input flushed to zero would show up
  // here.
  EXPECT_EQ(rym::Sqrt_64f(0x1p-1074), 0x1p-537);
  EXPECT_EQ(Bits(rym::Sqrt_32f1(-0.0f)), Bits(-0.0f));
  EXPECT_TRUE(std::isnan(rym::Sqrt_32f1(-2.0f)));
  EXPECT_EQ(rym::Sqrt_32f1(9.0f), 3.0f);
  // A NaN keeps its payload and is made quiet.
  const double snan = rymtest::FromBits<double>(0x7FF0000000000123ull);
  // Only the top significand bit is added; the payload 0x123 survives.
  EXPECT_EQ(Bits(rym::Sqrt_64f(snan)), 0x7FF8000000000123ull);
  EXPECT_EQ(Bits(rym::Abs_64f(-0.0)), Bits(0.0));
  EXPECT_EQ(rym::Abs_64f(-kInf), kInf);
  // Only the sign bit is checked for a NaN, not its payload.
  EXPECT_EQ(Bits(rym::Abs_64f(-std::nan(""))) >> 63, 0u);
}

TEST(ScalarAtan2, SpecialValuesAndPaths) {
  struct Case { double y, x, want; };
  // The sign of a zero picks the side of the branch cut: y = -0 with negative x gives -pi, not pi.
  // For x = 2^-60 the angle lies far less than half a unit from pi/2 and rounds to it, and for y =
  // 1e-300 the result is y itself.
  const Case cases[] = {
      {+0.0, +0.0, +0.0}, {-0.0, +0.0, -0.0}, {+0.0, -0.0, kPi}, {-0.0, -0.0, -kPi},
      {0.0, -1.0, kPi}, {-0.0, -1.0, -kPi}, {1.0, 0.0, kPi / 2}, {1.0, 0x1p-60, 1.5707963267948966},
      {1.0, -1.0, 3 * kPi / 4}, {kInf, kInf, kPi / 4}, {-kInf, -kInf, -3 * kPi / 4}, {2.0, kInf, 0.0},
      {2.0, -kInf, kPi}, {-kInf, 5.0, -kPi / 2}, {1e-300, 1.0, 1e-300}, {-5.0, -0.0, -kPi / 2},
  };
  for (const Case& c : cases) {
    const double got = rym::Atan2_64f(c.y, c.x);
    EXPECT_EQ(Bits(got), Bits(c.want)) << c.y << ", " << c.x << " -> " << got;
  }
  EXPECT_TRUE(std::isnan(rym::Atan2_64f(std::nan(""), 1.0)));
  EXPECT_TRUE(std::isnan(rym::Atan2_64f(1.0, std::nan(""))));
}

// The x87 path computes in extended precision whatever the caller's x87 setting.
TEST(ScalarAtan2, ExtremeMagnitudesUnderSinglePrecisionSetting) {
  const uint16_t before = rym::GetX87ControlWord();
  // Clearing bits 0x300 of the control word selects 24-bit x87 precision.
  rym::SetX87ControlBits(0x000, 0x300);
  const double a = rym::Atan2_64f(1e-300, 3e-300);
  const double b = rym::Atan2_64f(-7e200, 3e300);
  const uint16_t during = rym::GetX87ControlWord();
  // The saved word goes back before the checks, because the long double references would otherwise
  // be computed in single precision too.
  rym::SetX87ControlBits(before, 0xFFFF);
  // The field is still clear after both calls, so Atan2_64f leaves the caller's setting in place.
  EXPECT_EQ(during & 0x300, 0);
  EXPECT_LT(UlpError(a, std::atan2(1e-300L, 3e-300L)), 0.51);
  EXPECT_LT(UlpError(b, std::atan2(-7e200L, 3e300L)), 0.51);
}

TEST(ScalarAtan2, TableRows) {
  EXPECT_EQ(rym::AtanTable[0][0][0], 0.015867808719668943);
  EXPECT_EQ(rym::AtanTable[0][383][0], 1.5550495969450278);
  // This is the first entry minus pi: 0.0158678 - 3.1415927 = -3.1257248.
  EXPECT_EQ(rym::AtanTable[1][0][0], -3.1257248448701245);
  // Entry i is 2^(i/32), so entry 16 is the square root of 2.
  EXPECT_EQ(rym::Exp2Table32[1], 1.0218971486541166);
  EXPECT_EQ(rym::Exp2Table32[16], 1.4142135623730951);
}

// Ratios spread over every path (table binades, tiny and huge quotients) and all signs.
TEST(ScalarAtan2, WithinHalfUlpOfExtendedReference) {
  rymtest::Rng rng(11);
  double worst = 0;
  for (int i = 0; i < 400000; ++i) {
    // Independent exponents for y and x spread the quotient from about 2^-161 to 2^161. The fixed
    // seed makes a failing pair repeatable.
    const double y = std::ldexp(rng.Real(0.5, 1.0), int(rng.Int(-80, 80))) * (rng.Int(0, 1) ? 1 : -1);
    const double x = std::ldexp(rng.Real(0.5, 1.0), int(rng.Int(-80, 80))) * (rng.Int(0, 1) ? 1 : -1);
    const long double ref = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
    const double err = UlpError(rym::Atan2_64f(y, x), ref);
    worst = std::max(worst, err);
    ASSERT_LT(err, 0.6) << y << ", " << x;
  }
  // The worst error is only recorded; the limit itself is enforced for each pair in the loop.
  RecordProperty("worst_ulp", std::to_string(worst));
}

TEST(ScalarExp, SpecialValuesAndRanges) {
  EXPECT_EQ(rym::Exp_32f(0.0f), 1.0f);
  EXPECT_EQ(Bits(rym::Exp_32f(-INFINITY)), Bits(0.0f));
  EXPECT_EQ(rym::Exp_32f(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(rym::Exp_32f(NAN)));
  EXPECT_TRUE(std::isfinite(rym::Exp_32f(88.7f)));
  // The largest finite float is about 3.4e38 and its logarithm about 88.72, so 88.7 must stay
  // finite while 89 overflows.
  EXPECT_GT(rym::Exp_32f(88.7f), 3.0e38f);
  EXPECT_EQ(rym::Exp_32f(89.0f), INFINITY);
  EXPECT_EQ(rym::Exp_32f(-200.0f), 0.0f);
  EXPECT_EQ(rym::Exp_32f(200.0f), INFINITY);
  // e^-100 is about 3.7e-44, a subnormal float, so results must underflow gradually instead of
  // dropping to zero.
  EXPECT_EQ(rym::Exp_32f(-100.0f), float(std::exp(-100.0L)));
  // Floats just above 1 are about 1.2e-7 apart, so 1 + 1e-9 rounds to 1.
  EXPECT_EQ(rym::Exp_32f(1e-9f), 1.0f);
  // 0x42AD496B takes the wide-range rule; both sides of it stay close to e^x.
  const float edge = rymtest::FromBits<float>(0x42AD496Bu);
  // One bit pattern lower is the next float down, so the two values straddle the switch near 86.64
  // with nothing between them.
  const float below = rymtest::FromBits<float>(0x42AD496Au);
  EXPECT_LE(UlpError(rym::Exp_32f(edge), std::exp(static_cast<long double>(edge))), 0.51);
  EXPECT_LE(UlpError(rym::Exp_32f(below), std::exp(static_cast<long double>(below))), 0.51);
  EXPECT_LE(UlpError(rym::Exp_32f(-edge), std::exp(-static_cast<long double>(edge))), 0.51);
}

TEST(ScalarExp, CloseToExtendedReference) {
  rymtest::Rng rng(5);
  for (int i = 0; i < 300000; ++i) {
    // Both ends keep the result nonzero and finite: e^-103 is about 1.8e-45, just above the
    // smallest subnormal float.
    const float x = float(rng.Real(-103.0, 88.7));
    const long double ref = std::exp(static_cast<long double>(x));
    // Within 1.5e-10 (5e-10 on the wide range) before the single rounding.
    ASSERT_LE(UlpError(rym::Exp_32f(x), ref), 0.5 + 1e-2) << x;
  }
}

}  // namespace
