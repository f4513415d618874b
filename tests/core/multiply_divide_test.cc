// 16s rows times a constant (every kernel against the one rule) and the float division by a
// constant through its single-precision reciprocal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/arith.h"
#include "support/fp_compare.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::Bits;

// saturate(round-half-even(s * c * 2^-sf)) in exact integer arithmetic.
int16_t MulRule(int16_t s, int16_t c, int sf) {
  // The product of two 16-bit values is at most 2^30 in size, so 64 bits leave room for the
  // scaling below.
  const int64_t p = int64_t(s) * c;
  int64_t q;
  // A negative sf scales up. Down to -20 the product stays within 2^50. Below that only its sign
  // matters, because the clamp at the end decides the value, and zero stays zero.
  if (sf <= 0) {
    q = sf < -20 ? (p > 0 ? INT32_MAX : p < 0 ? INT32_MIN : 0) : p * (int64_t(1) << -sf);
  } else {
    // The magnitude is rounded up before negating, so the result does not depend on how a negative
    // number shifts. With p = -3 and sf = 1 this gives -((3 + 2 - 1) >> 1) = -2.
    const int64_t fl = p >= 0 ? p >> sf : -((-p + (int64_t(1) << sf) - 1) >> sf);  // floor
    const int64_t rem = p - (fl << sf);                                            // in [0, 2^sf)
    const int64_t half = int64_t(1) << (sf - 1);
    // A tie moves up only from an odd floor. p = 9, sf = 1 has floor 4 and stays 4; p = 15 has
    // floor 7 and becomes 8.
    q = rem > half || (rem == half && (fl & 1)) ? fl + 1 : fl;
  }
  return int16_t(std::min<int64_t>(32767, std::max<int64_t>(-32768, q)));
}

// The kernel the region operation picks for a factor, as its table says.
void MulKernel(const int16_t* s, int16_t c, int16_t* d, int32_t n, int sf) {
  // NegScaled takes the shift as a positive count. From sf = -15 down, any nonzero product reaches
  // a limit of the 16-bit range (1 * 32768 clamps to 32767, -1 * 32768 is -32768), so the signs
  // alone give the answer.
  if (sf == 0) rym::MulC_16s_Sat(s, c, d, n);
  else if (sf == 1) rym::MulC_16s_Scale1(s, c, d, n);
  else if (sf >= 2) rym::MulC_16s_PosScaled(s, c, d, n, sf);
  else if (sf >= -14) rym::MulC_16s_NegScaled(s, c, d, n, -sf);
  else rym::SignC_16s(s, c, d, n);
}

TEST(MulC16s, WorkedValues) {
  auto one = [](int16_t s, int16_t c, int sf) {
    int16_t d = 0;
    MulKernel(&s, c, &d, 1, sf);
    return int(d);
  };
  EXPECT_EQ(one(-32768, -32768, 0), 32767);
  EXPECT_EQ(one(1, -32768, 0), -32768);
  // Products 3, -3, 9 and 15 halve to exact ties, and each goes to the even neighbour.
  EXPECT_EQ(one(1, 3, 1), 2);
  EXPECT_EQ(one(-1, 3, 1), -2);
  EXPECT_EQ(one(3, 3, 1), 4);
  EXPECT_EQ(one(5, 3, 1), 8);
  // Doubling and halving must return s even at the extremes, so the intermediate 65534 may not be
  // clamped to 16 bits before the shift.
  for (int16_t s : {int16_t(-32768), int16_t(-7), int16_t(0), int16_t(9), int16_t(32767)}) EXPECT_EQ(one(s, 2, 1), s);
  EXPECT_EQ(one(2, 1, 2), 0);
  EXPECT_EQ(one(6, 1, 2), 2);
  EXPECT_EQ(one(-2, 1, 2), 0);
  EXPECT_EQ(one(-6, 1, 2), -2);
  // The largest product, 2^30, at the largest shift gives exactly 1.
  EXPECT_EQ(one(-32768, -32768, 30), 1);
  EXPECT_EQ(one(1, 1, -14), 16384);
  // 2 * 16384 is 32768 and clamps, while -2 * 16384 is -32768 and just fits.
  EXPECT_EQ(one(2, 1, -14), 32767);
  EXPECT_EQ(one(-2, 1, -14), -32768);
  EXPECT_EQ(one(-1, 1, -14), -16384);
  EXPECT_EQ(one(7, -5, -15), -32768);
  EXPECT_EQ(one(-7, -5, -15), 32767);
  EXPECT_EQ(one(0, -5, -15), 0);
  // With n = 0 the kernel may neither read the null source nor write the destination.
  int16_t untouched = 5;
  rym::SignC_16s(nullptr, 1, &untouched, 0);
  EXPECT_EQ(untouched, 5);
}

TEST(MulC16s, EveryKernelMatchesRuleWithGuards) {
  rymtest::Rng rng(40);
  const int16_t consts[] = {1, -1, 2, 3, -3, 127, -32768, 32767, 1000, -999};
  // This range of sf passes through every branch of MulKernel.
  for (int sf = -16; sf <= 30; ++sf) {
    for (int16_t c : consts) {
      for (int32_t n : {1, 2, 7, 16, 17, 33}) {
        for (size_t off : {size_t(0), size_t(2), size_t(6)}) {
          std::vector<int16_t> v(n);
          for (auto& x : v) x = int16_t(rng.Bits());
          rymtest::ForEachTarget([&](const std::string& t) {
            // Both arrays are built anew for each target, because the in-place run below
            // overwrites the source.
            rymtest::GuardedArray<int16_t> s(n, off), d(n, off);
            s.Assign(v);
            MulKernel(s.data(), c, d.data(), n, sf);
            for (int32_t i = 0; i < n; ++i)
              ASSERT_EQ(d[i], MulRule(v[i], c, sf)) << t << " s " << v[i] << " c " << c << " sf " << sf;
            ASSERT_TRUE(d.GuardsIntact());
            // d has already been checked against the rule, so it serves as the reference for the
            // in-place result.
            MulKernel(s.data(), c, s.data(), n, sf);  // in place
            for (int32_t i = 0; i < n; ++i) ASSERT_EQ(s[i], d[i]);
          });
        }
      }
    }
  }
}

TEST(DivC32f, ChecksInOrder) {
  float v[2] = {5, 6};
  // Pointer and length are both bad here, and the pointer error wins.
  EXPECT_EQ(rym::DivC_32f_I(2.0f, nullptr, 0), rymErrNullPointer);
  EXPECT_EQ(rym::DivC_32f_I(2.0f, v, 0), rymErrBadSize);
  EXPECT_EQ(rym::DivC_32f_I(0.0f, v, 2), rymErrDivByZero);
  EXPECT_EQ(rym::DivC_32f_I(-0.0f, v, 2), rymErrDivByZero);
  EXPECT_EQ(rym::DivC_32f(v, 2.0f, nullptr, 2), rymErrNullPointer);
  EXPECT_EQ(rym::MulC_32f(v, 2.0f, v, -1), rymErrBadSize);
  // The rejected calls must leave the data as it was.
  EXPECT_EQ(v[0], 5.0f);
  EXPECT_EQ(v[1], 6.0f);
}

TEST(DivC32f, ReciprocalProducts) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  rymtest::ForEachTarget([&](const std::string& t) {
    float a[] = {5.0f};
    ASSERT_EQ(rym::DivC_32f_I(3.0f, a, 1), rymOk);
    // This is 5 times the rounded 1/3. A directly rounded 5/3 would be the next float down, near
    // 1.66666663, so a true division fails here, as it does for 9/10 below.
    EXPECT_EQ(double(a[0]), 1.6666667461395264) << t;
    float b[] = {9.0f};
    ASSERT_EQ(rym::DivC_32f_I(10.0f, b, 1), rymOk);
    EXPECT_EQ(double(b[0]), 0.9000000357627869);
    // The second value is a signaling NaN. Multiplying by 1 would make it quiet, so a divisor of 1
    // has to pass the bits through unchanged.
    const float keep[] = {-0.0f, rymtest::FromBits<float>(0x7FA00001u), 1.5f, -inf};
    float c[4];
    std::memcpy(c, keep, sizeof c);
    ASSERT_EQ(rym::DivC_32f_I(1.0f, c, 4), rymOk);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(c[i]), Bits(keep[i]));
    // The reciprocal is 0, but inf * 0 and NaN * 0 are NaN and -3 * 0 is -0. Positive zero
    // everywhere means a zero factor fills the output instead of multiplying.
    float e[] = {inf, nan, -3.0f};
    ASSERT_EQ(rym::DivC_32f_I(inf, e, 3), rymOk);
    for (float v : e) EXPECT_EQ(Bits(v), Bits(0.0f));
    float f[] = {1.0f, 0.0f};
    ASSERT_EQ(rym::DivC_32f_I(nan, f, 2), rymOk);
    EXPECT_TRUE(std::isnan(f[0]) && std::isnan(f[1]));
    // Divisors whose reciprocal is subnormal, and one whose reciprocal overflows.
    for (float div : {3e38f, -2.5e38f, 1.5e38f}) {
      float g[] = {4.0f, -7.0f};
      ASSERT_EQ(rym::DivC_32f_I(div, g, 2), rymOk);
      const float r = 1.0f / div;
      EXPECT_EQ(Bits(g[0]), Bits(4.0f * r)) << div;
      EXPECT_EQ(Bits(g[1]), Bits(-7.0f * r)) << div;
      // A subnormal reciprocal can be off by half of the smallest unit, and the factor 4 turns
      // that into as much as 2 units.
      EXPECT_LE(rymtest::UlpError<float>(g[0], 4.0L / div), 2.5) << div;  // subnormal reciprocal
    }
    float h[] = {0.0f, 1.0f};
    // 1e-45f is the smallest subnormal, and its reciprocal overflows to infinity: 0 * inf is NaN
    // and 1 * inf is inf.
    ASSERT_EQ(rym::DivC_32f_I(1e-45f, h, 2), rymOk);
    EXPECT_TRUE(std::isnan(h[0]));
    EXPECT_EQ(h[1], inf);
  });
}

TEST(DivC32f, LengthsAndGuards) {
  rymtest::Rng rng(9);
  for (int32_t n : {1, 16, 31, 32, 33, 216, 217, 1000}) {
    std::vector<float> v(n);
    for (auto& x : v) x = float(rng.Real(-100, 100));
    rymtest::ForEachTarget([&](const std::string& t) {
      rymtest::GuardedArray<float> a(n, 4);
      a.Assign(v);
      ASSERT_EQ(rym::DivC_32f_I(7.0f, a.data(), n), rymOk);
      const float r = 1.0f / 7.0f;
      for (int32_t i = 0; i < n; ++i) ASSERT_EQ(Bits(a[i]), Bits(v[i] * r)) << t << " " << n;
      ASSERT_TRUE(a.GuardsIntact());
      rymtest::GuardedArray<float> d(n, 8);
      ASSERT_EQ(rym::MulC_32f(v.data(), 0.0f, d.data(), n), rymOk);
      // The inputs include negative values, whose ordinary product with 0 would be -0, so the
      // comparison is on bits.
      for (int32_t i = 0; i < n; ++i) ASSERT_EQ(Bits(d[i]), 0u);
      ASSERT_EQ(rym::MulC_32f(v.data(), 1.0f, d.data(), n), rymOk);
      for (int32_t i = 0; i < n; ++i) ASSERT_EQ(Bits(d[i]), Bits(v[i]));
      ASSERT_TRUE(d.GuardsIntact());
    });
  }
}

}  // namespace
