// Conversions from 32f: checks, the three rounding rules with saturation and special values,
// scale factors, independence from the caller's rounding mode, and the rounding-control
// routine.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/machine.h"
#include "core/arith.h"
#include "support/fp_compare.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// clamp(rule(x * 2^-sf)) with the rule in exact long double arithmetic; NaN gives 255
// for the rounding modes 2 and up at the 8u limit, else 0.
long double Reference(float x, int mode, int sf, long double limit) {
  // The product is formed in float and widened afterwards, so it overflows as a float would. For x
  // = 0 and sf = -200 it is 0 times infinity, which is NaN.
  const long double v = static_cast<long double>(x * rym::Pow2Scale_32f(sf));
  if (std::isnan(v)) return (mode >= 2 && limit == 255) ? 255 : 0;
  // Adding 0.5 in long double keeps 0.49999997 below 1, so floor gives 0, where a float sum would
  // round to 1. nearbyint follows the mode in force, by default ties to even: 2.5 gives 2.
  long double r = mode == 0 ? std::trunc(v) : mode == 1 ? std::nearbyint(v) : std::floor(v + 0.5L);
  return std::min(limit, std::max(0.0L, r));
}

TEST(Convert32f, ChecksInOrder) {
  float s[1] = {1};
  uint16_t d[1] = {7};
  uint8_t e[1] = {7};
  // A null source with length 0 must still report the pointer, so pointers are tested before the
  // length.
  EXPECT_EQ(rym::Convert_32f16u(nullptr, d, 0, 1, 0), rymErrNullPointer);
  EXPECT_EQ(rym::Convert_32f8u(s, nullptr, 1, 1, 0), rymErrNullPointer);
  EXPECT_EQ(rym::Convert_32f16u(s, d, 0, 1, 0), rymErrBadSize);
  EXPECT_EQ(rym::Convert_32f8u(s, e, -4, 2, 0), rymErrBadSize);
  rym::ConvertNearZero_32f16u(s, d, 1, 2, 0);  // other modes: nothing written
  EXPECT_EQ(d[0], 7);
  EXPECT_EQ(e[0], 7);
}

struct Case { float x; int mode, sf; int want16, want8; };
// Some rows traced: 5 with sf 1 is 2.5, a tie that goes to 2; 255.5 ties to 256, which fits 16
// bits but clamps to 255; 3e38 over 2^127 is about 1.76, hence 2; 1 with sf -128 is scaled by
// infinity and saturates.
const Case kCases[] = {
    {2.5f, 1, 0, 2, 2}, {3.5f, 1, 0, 4, 4}, {-0.4f, 1, 0, 0, 0}, {65535.4f, 1, 0, 65535, 255},
    {70000.0f, 1, 0, 65535, 255}, {255.5f, 1, 0, 256, 255}, {300.0f, 1, 0, 300, 255}, {kInf, 1, 0, 65535, 255},
    {-kInf, 1, 0, 0, 0}, {kNaN, 1, 0, 0, 0}, {2.9f, 0, 0, 2, 2}, {-2.9f, 0, 0, 0, 0}, {2.5f, 2, 0, 3, 3},
    {0.49999997f, 2, 0, 0, 0}, {0.49999997f, 1, 0, 0, 0}, {0.5f, 2, 0, 1, 1}, {8388609.0f, 2, 0, 65535, 255},
    {kNaN, 2, 0, 0, 255}, {kNaN, 7, 0, 0, 255}, {-0.5f, 2, 0, 0, 0}, {5.0f, 1, 1, 2, 2}, {5.0f, 0, -1, 10, 10},
    {3e38f, 1, 127, 2, 2}, {3e38f, 2, 127, 2, 2}, {1.0f, 1, -128, 65535, 255}, {0.0f, 1, -200, 0, 0},
    {kInf, 2, 0, 65535, 255}, {-kInf, 2, 0, 0, 0}, {3e9f, 0, 0, 65535, 255},
};

TEST(Convert32f, StatedValues) {
  rymtest::ForEachTarget([&](const std::string& t) {
    for (const Case& c : kCases) {
      // Starting at 1 makes a call that stores nothing fail every row but the one for 0.5 in mode
      // 2, whose answer is 1.
      uint16_t d = 1;
      uint8_t e = 1;
      ASSERT_EQ(rym::Convert_32f16u(&c.x, &d, 1, c.mode, c.sf), rymOk);
      ASSERT_EQ(rym::Convert_32f8u(&c.x, &e, 1, c.mode, c.sf), rymOk);
      EXPECT_EQ(d, c.want16) << t << " x " << c.x << " mode " << c.mode << " sf " << c.sf;
      EXPECT_EQ(e, c.want8) << t << " x " << c.x << " mode " << c.mode << " sf " << c.sf;
    }
  });
}

// Random values in every mode, at lengths crossing the vector widths, under every caller
// rounding mode: the same results, and the caller's mode is left as it was.
TEST(Convert32f, MatchesReferenceUnderEveryCallerMode) {
  rymtest::Rng rng(14);
  const int lengths[] = {1, 3, 4, 7, 8, 9, 31, 32, 33, 100};
  for (int n : lengths) {
    std::vector<float> v(n);
    for (auto& x : v) {
      const int k = int(rng.Int(0, 3));
      // k == 0 yields halves, where the rules part: 2.5 gives 2, 2 and 3 in modes 0, 1 and 2. The
      // range up to 300 stops nearly all 8-bit results from saturating.
      x = k == 0 ? float(rng.Int(-3, 70000)) + 0.5f : float(rng.Real(-10, k == 1 ? 300 : 70000));
    }
    for (int sf : {0, 1, -2}) {
      for (int mode : {0, 1, 2}) {
        std::vector<uint16_t> want16(n);
        std::vector<uint8_t> want8(n);
        for (int i = 0; i < n; ++i) {
          want16[i] = uint16_t(Reference(v[i], mode, sf, 65535));
          want8[i] = uint8_t(Reference(v[i], mode, sf, 255));
        }
        // The four values of the MXCSR rounding-control field: nearest, down, up and toward zero.
        for (uint32_t rc : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
          rymtest::ForEachTarget([&](const std::string& t) {
            rymtest::GuardedArray<uint16_t> d(n, 2);
            rymtest::GuardedArray<uint8_t> e(n, 1);
            // No assertion may stand between here and the restore: a failing ASSERT returns from
            // the lambda and would leave the changed rounding mode to the rest of the program.
            const uint32_t saved = _mm_getcsr();
            _mm_setcsr((saved & ~0x6000u) | rc);
            const RymResult r1 = rym::Convert_32f16u(v.data(), d.data(), n, mode, sf);
            const RymResult r2 = rym::Convert_32f8u(v.data(), e.data(), n, mode, sf);
            const uint32_t after = _mm_getcsr();
            _mm_setcsr(saved);
            ASSERT_EQ(r1, rymOk);
            ASSERT_EQ(r2, rymOk);
            // Only the control field is compared, because the conversions may raise sticky
            // exception flags in the same register.
            ASSERT_EQ(after & 0x6000u, rc);
            for (int i = 0; i < n; ++i) {
              ASSERT_EQ(d[i], want16[i]) << t << " x " << v[i] << " mode " << mode << " sf " << sf << " rc " << rc;
              ASSERT_EQ(e[i], want8[i]) << t << " x " << v[i] << " mode " << mode << " sf " << sf;
            }
            ASSERT_TRUE(d.GuardsIntact() && e.GuardsIntact());
          });
        }
      }
    }
  }
}

TEST(Convert32f, Pow2ScaleAndRoundingControl) {
  EXPECT_EQ(rym::Pow2Scale_32f(0), 1.0f);
  EXPECT_EQ(rym::Pow2Scale_32f(3), 0.125f);
  EXPECT_EQ(rym::Pow2Scale_32f(-3), 8.0f);
  EXPECT_EQ(rym::Pow2Scale_32f(149), 0x1p-149f);
  // 2^-149 is the smallest subnormal float, so one step further gives 0.
  EXPECT_EQ(rym::Pow2Scale_32f(150), 0.0f);
  EXPECT_EQ(rym::Pow2Scale_32f(-128), kInf);
  // The negation of this sf does not fit in 32 bits, so computing 2^-sf must not rely on it.
  EXPECT_EQ(rym::Pow2Scale_32f(std::numeric_limits<int32_t>::min()), kInf);
  const uint32_t entry = _mm_getcsr();
  const uint32_t saved = rym::SetRoundingTowardZero(0x6000);
  EXPECT_EQ(saved, entry);
  EXPECT_EQ(_mm_getcsr() & 0x6000u, 0x6000u);
  EXPECT_EQ(rym::SetRoundingTowardZero(0x6000), _mm_getcsr());  // already set: nothing written
  // The argument is the wanted control bits, so passing back the saved ones restores the entry
  // mode for the tests that follow.
  rym::SetRoundingTowardZero(saved & 0x6000);
  EXPECT_EQ(_mm_getcsr() & 0x6000u, entry & 0x6000u);
}

}  // namespace
