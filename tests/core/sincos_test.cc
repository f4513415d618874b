// Sine and cosine: special values, the path switches, the reduction table, and accuracy
// against a long-double reference on the main path and the large-argument paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/arith.h"
#include "support/fp_compare.h"
#include "support/random.h"

namespace {

using rymtest::Bits;
using rymtest::UlpError;

TEST(SinCos, SpecialValues) {
  // The next term of the series, x^3/6, is far below half a unit of x, so the sine must return its
  // argument exactly.
  EXPECT_EQ(rym::Sin_64f(0x1p-40), 0x1p-40);
  EXPECT_EQ(rym::Cos_64f(0x1p-40), 1.0);
  EXPECT_EQ(Bits(rym::Sin_64f(-0.0)), Bits(-0.0));
  EXPECT_EQ(Bits(rym::Sin_64f(0.0)), Bits(0.0));
  for (double v : {double(INFINITY), -double(INFINITY), double(NAN)}) {
    EXPECT_TRUE(std::isnan(rym::Sin_64f(v)));
    EXPECT_TRUE(std::isnan(rym::Cos_64f(v)));
  }
  const double s = rym::Sin_64f(1e300);
  // Only the range is checked at this point; accuracy at 1e300 is measured in the large-argument
  // tests.
  EXPECT_TRUE(s >= -1.0 && s <= 1.0);
}

TEST(SinCos, FourOverPiTable) {
  const long double e1 = rym::FourOverPiTable(1);
  unsigned char raw[16] = {};
  // An x87 extended value occupies 10 bytes, a 64-bit significand followed by sign and exponent.
  // Any further bytes of a long double are padding and are not compared.
  std::memcpy(raw, &e1, 10);
  uint64_t sig;
  uint16_t se;
  std::memcpy(&sig, raw, 8);
  std::memcpy(&se, raw + 8, 2);
  // These are the leading 32 bits of 4/pi, with the lower half of the significand clear.
  EXPECT_EQ(sig, 0xA2F9836E00000000ull);
  EXPECT_EQ(int(se) - 16383, 217);
  EXPECT_EQ(rym::FourOverPiTable(0), 0.0L);
}

// The cast selects the long double overload; without it the reference would have only double
// precision.
long double RefSin(double x) { return std::sin(static_cast<long double>(x)); }
long double RefCos(double x) { return std::cos(static_cast<long double>(x)); }

// Absolute error bound of the large path between 90112 and 2^30: pi/4 held to 64 bits.
double LargeBound(double x, long double ref) {
  // The error allowed in the reduced angle grows with the size of x.
  const double absErr = std::fabs(x) * 0x1p-62;
  int e;
  std::frexp(double(std::fabs(ref)), &e);
  // frexp puts |ref| in [2^(e-1), 2^e), so a double there has unit 2^(e-53), and the clamp stops
  // at the smallest unit, 2^-1074. For x = 2^20 and ref = 0.75, e is 0 and the bound is 1 + 2^-42
  // / 2^-53 = 2049 units.
  return 1.0 + absErr / std::ldexp(1.0, std::max(e, -1021) - 53);
}

// Under a caller's single-precision x87 setting the large path still works in extended
// precision, and it puts the caller's setting back.
TEST(SinCos, LargePathSetsAndRestoresX87Precision) {
  const uint16_t before = rym::GetX87ControlWord();
  const uint16_t old = rym::SetX87ControlBits(0x000, 0x300);
  EXPECT_EQ(old, before);
  double s[3], c[3];
  // The first two arguments lie beyond 2^30 and are held to 0.51 units. The third lies between
  // 90112 and 2^30, so it gets the looser LargeBound.
  const double xs[3] = {0x1.234567p40, 1e300, 123456.789};
  for (int i = 0; i < 3; ++i) {
    s[i] = rym::Sin_64f(xs[i]);
    c[i] = rym::Cos_64f(xs[i]);
  }
  const uint16_t during = rym::GetX87ControlWord();
  // The word is read first and then restored in full, since RefSin and RefCos need extended
  // precision themselves.
  rym::SetX87ControlBits(before, 0xFFFF);
  EXPECT_EQ(during & 0x300, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_LT(UlpError(s[i], RefSin(xs[i])), 0.51) << xs[i];
    EXPECT_LT(UlpError(c[i], RefCos(xs[i])), 0.51) << xs[i];
  }
  EXPECT_LT(UlpError(s[2], RefSin(xs[2])), LargeBound(xs[2], RefSin(xs[2])));
  EXPECT_EQ(rym::GetX87ControlWord(), before);
}

TEST(SinCos, MainPathWithinHalfUlp) {
  rymtest::Rng rng(3);
  double worst = 0;
  for (int i = 0; i < 300000; ++i) {
    // Half of the draws cover the main path up to its switch at 90112, and half concentrate on
    // small arguments.
    const double x = rng.Int(0, 1) ? rng.Real(-90111.0, 90111.0) : rng.Real(-8.0, 8.0);
    worst = std::max(worst, UlpError(rym::Sin_64f(x), RefSin(x)));
    worst = std::max(worst, UlpError(rym::Cos_64f(x), RefCos(x)));
  }
  EXPECT_LT(worst, 0.52);
  // Next to the zeros of both functions.
  for (int k = 1; k < 2000; ++k) {
    // Even k lands next to a zero of the sine and odd k next to one of the cosine. The result
    // there is tiny, so a small error in the reduced angle becomes a large relative one.
    const double z = k * 1.5707963267948966;
    for (double x : {z, std::nextafter(z, 0.0), std::nextafter(z, 1e9)}) {
      ASSERT_LT(UlpError(rym::Sin_64f(x), RefSin(x)), 0.52) << x;
      ASSERT_LT(UlpError(rym::Cos_64f(x), RefCos(x)), 0.52) << x;
    }
  }
}

TEST(SinCos, PathSwitches) {
  const double below = std::nextafter(90112.0, 0.0);
  // Each switch point is paired with the double just below it, so both sides of the change are
  // measured.
  for (double x : {below, 90112.0, std::nextafter(0x1p21, 0.0), 0x1p21, std::nextafter(0x1p30, 0.0), 0x1p30}) {
    for (double s : {1.0, -1.0}) {
      const double v = x * s;
      EXPECT_LT(UlpError(rym::Sin_64f(v), RefSin(v)), LargeBound(v, RefSin(v))) << v;
      EXPECT_LT(UlpError(rym::Cos_64f(v), RefCos(v)), LargeBound(v, RefCos(v))) << v;
    }
  }
}

TEST(SinCos, LargeArgumentsWithinBound) {
  rymtest::Rng rng(9);
  for (int i = 0; i < 100000; ++i) {
    const double x = std::ldexp(rng.Real(1.0, 2.0), int(rng.Int(17, 29))) * (rng.Int(0, 1) ? 1 : -1);
    if (std::fabs(x) < 90112.0) continue;
    ASSERT_LT(UlpError(rym::Sin_64f(x), RefSin(x)), LargeBound(x, RefSin(x))) << x;
    ASSERT_LT(UlpError(rym::Cos_64f(x), RefCos(x)), LargeBound(x, RefCos(x))) << x;
  }
  // From 2^30 on the reduction is exact: the result is the extended-precision one, rounded.
  double worst = 0;
  for (int i = 0; i < 100000; ++i) {
    // Exponents up to 1023 reach the top binade of double.
    const double x = std::ldexp(rng.Real(1.0, 2.0), int(rng.Int(30, 1023))) * (rng.Int(0, 1) ? 1 : -1);
    worst = std::max(worst, UlpError(rym::Sin_64f(x), RefSin(x)));
    worst = std::max(worst, UlpError(rym::Cos_64f(x), RefCos(x)));
  }
  // The list includes the largest finite double, and its errors join the same maximum as the
  // random draws.
  for (double x : {1e300, -1e300, 1e308, 0x1.fffffffffffffp1023, 1e22, 1e100}) {
    worst = std::max(worst, UlpError(rym::Sin_64f(x), RefSin(x)));
    worst = std::max(worst, UlpError(rym::Cos_64f(x), RefCos(x)));
  }
  EXPECT_LT(worst, 0.51);
}

}  // namespace
