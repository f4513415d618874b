// Element-wise maximum and minimum: checks, the float rule (second source wins NaNs and
// zeros), unsigned compares, in-place forms, tails, guards and identical bytes per target.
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

// Pairs the two routines of one element type so that CompareWithReference can run a single body
// for all four. The arguments are first source, second source, destination and element count; the
// order of the sources matters for NaNs and zeros.
template <typename T>
struct Ops {
  RymResult (*max)(const T*, const T*, T*, uint32_t);
  RymResult (*min)(const T*, const T*, T*, uint32_t);
};
const Ops<uint8_t> k8u{rym::MaxEvery_8u, rym::MinEvery_8u};
const Ops<uint16_t> k16u{rym::MaxEvery_16u, rym::MinEvery_16u};
const Ops<float> k32f{rym::MaxEvery_32f, rym::MinEvery_32f};
const Ops<double> k64f{rym::MaxEvery_64f, rym::MinEvery_64f};

TEST(MaxMinEvery, ChecksPointersThenLength) {
  float a[2] = {1, 2}, b[2] = {3, 4}, d[2] = {7, 7};
  EXPECT_EQ(rym::MaxEvery_32f(nullptr, b, d, 2), rymErrNullPointer);
  EXPECT_EQ(rym::MaxEvery_32f(a, nullptr, d, 2), rymErrNullPointer);
  EXPECT_EQ(rym::MinEvery_32f(a, b, nullptr, 2), rymErrNullPointer);
  EXPECT_EQ(rym::MinEvery_64f(nullptr, nullptr, nullptr, 0), rymErrNullPointer);
  // The float arrays only supply non-null pointers here; length 0 has to be rejected before any
  // element is touched.
  EXPECT_EQ(rym::MaxEvery_8u(reinterpret_cast<uint8_t*>(a), reinterpret_cast<uint8_t*>(b),
                             reinterpret_cast<uint8_t*>(d), 0),
            rymErrBadSize);
  EXPECT_EQ(d[0], 7.0f);
  EXPECT_EQ(rym::MaxEvery_32f(a, b, d, 1), rymOk);
  EXPECT_EQ(d[0], 3.0f);
  // With length 1 the second element must keep its 7, although a vector store would cover it.
  EXPECT_EQ(d[1], 7.0f);
}

// The rule is a > b ? a : b, and a < b ? a : b for the minimum. A comparison with NaN is false and
// the two zeros compare equal, so in both cases the second source is taken: (NaN, 1) gives 1 and
// (1, NaN) gives NaN.
TEST(MaxMinEvery, FloatRuleSecondSourceWins) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float s1[] = {nan, 1.0f, +0.0f, -0.0f, 2.0f, -3.0f};
  const float s2[] = {1.0f, nan, -0.0f, +0.0f, 2.0f, 5.0f};
  rymtest::ForEachTarget([&](const std::string& t) {
    float mx[6], mn[6];
    ASSERT_EQ(rym::MaxEvery_32f(s1, s2, mx, 6), rymOk);
    ASSERT_EQ(rym::MinEvery_32f(s1, s2, mn, 6), rymOk);
    EXPECT_EQ(mx[0], 1.0f) << t;
    EXPECT_TRUE(std::isnan(mx[1])) << t;
    // Compared by bits, since -0.0f == +0.0f would accept either sign.
    EXPECT_EQ(Bits(mx[2]), Bits(-0.0f)) << t;
    EXPECT_EQ(Bits(mx[3]), Bits(+0.0f)) << t;
    EXPECT_EQ(mn[0], 1.0f) << t;
    EXPECT_TRUE(std::isnan(mn[1])) << t;
    EXPECT_EQ(Bits(mn[2]), Bits(-0.0f)) << t;
    EXPECT_EQ(Bits(mn[3]), Bits(+0.0f)) << t;
    EXPECT_EQ(mx[5], 5.0f);
    EXPECT_EQ(mn[5], -3.0f);
    const double d1[] = {std::nan(""), 1.0}, d2[] = {1.0, std::nan("")};
    double dm[2];
    ASSERT_EQ(rym::MinEvery_64f(d1, d2, dm, 2), rymOk);
    EXPECT_EQ(dm[0], 1.0) << t;
    EXPECT_TRUE(std::isnan(dm[1])) << t;
  });
}

TEST(MaxMinEvery, IntegersCompareUnsigned) {
  const uint16_t a[] = {65535, 0}, b[] = {0, 65535};
  uint16_t d[2];
  ASSERT_EQ(rym::MaxEvery_16u(a, b, d, 2), rymOk);
  EXPECT_EQ(d[0], 65535);
  EXPECT_EQ(d[1], 65535);
  ASSERT_EQ(rym::MinEvery_16u(a, b, d, 2), rymOk);
  EXPECT_EQ(d[0], 0);
  // The second pair is the telling one: read as signed, 200 would be -56 and lose to 1. 255 beats
  // 128 under either reading.
  const uint8_t c[] = {255, 1}, e[] = {128, 200};
  uint8_t f[2];
  ASSERT_EQ(rym::MaxEvery_8u(c, e, f, 2), rymOk);
  EXPECT_EQ(f[0], 255);
  EXPECT_EQ(f[1], 200);
}

template <typename T>
T Special(rymtest::Rng& rng) {
  // Integer types drop this branch at compile time and take plain random values; floating types
  // mix in signed zeros, NaN and infinities so that the second-source rule is met at many
  // positions.
  if constexpr (std::is_floating_point_v<T>) {
    const T v[] = {T(0), -T(0), std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                   -std::numeric_limits<T>::infinity(), T(1)};
    if (rng.Int(0, 3) == 0) return v[rng.Int(0, 5)];
  }
  return rng.Value<T>();
}

template <typename T>
void CompareWithReference(const Ops<T>& ops) {
  rymtest::Rng rng(7);
  // Lengths one below, at and one above 16, 32 and 64 leave tails of differing size after whole
  // vectors.
  const size_t lengths[] = {1, 2, 3, 7, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 129, 1000};
  for (size_t n : lengths) {
    // The offset goes to s1 and dst but not to s2, so the arrays are not all placed alike.
    for (size_t off : {size_t(0), sizeof(T)}) {
      std::vector<T> a(n), b(n);
      for (size_t i = 0; i < n; ++i) {
        a[i] = Special<T>(rng);
        b[i] = Special<T>(rng);
      }
      std::vector<T> refMax(n), refMin(n);
      for (size_t i = 0; i < n; ++i) {
        // Written out instead of std::max, which returns its first argument for equal or unordered
        // values and so has the opposite NaN and zero rule.
        refMax[i] = a[i] > b[i] ? a[i] : b[i];
        refMin[i] = a[i] < b[i] ? a[i] : b[i];
      }
      rymtest::ForEachTarget([&](const std::string& t) {
        rymtest::GuardedArray<T> s1(n, off), s2(n), dst(n, off);
        s1.Assign(a);
        s2.Assign(b);
        ASSERT_EQ(ops.max(s1.data(), s2.data(), dst.data(), uint32_t(n)), rymOk);
        // Bits are compared because a NaN result never equals itself.
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(Bits(dst[i]), Bits(refMax[i])) << t << " n=" << n << " i=" << i;
        ASSERT_TRUE(dst.GuardsIntact()) << t << " n=" << n;
        // In place over either source.
        ASSERT_EQ(ops.min(s1.data(), s2.data(), s2.data(), uint32_t(n)), rymOk);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(Bits(s2[i]), Bits(refMin[i])) << t << " n=" << n;
        // The minimum has just overwritten s2, so it is reloaded before the maximum is written
        // over s1, which still holds a.
        s2.Assign(b);
        ASSERT_EQ(ops.max(s1.data(), s2.data(), s1.data(), uint32_t(n)), rymOk);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(Bits(s1[i]), Bits(refMax[i])) << t << " n=" << n;
        ASSERT_TRUE(s1.GuardsIntact() && s2.GuardsIntact());
      });
    }
  }
}

TEST(MaxMinEvery, MatchesScalarLoop8u) { CompareWithReference(k8u); }
TEST(MaxMinEvery, MatchesScalarLoop16u) { CompareWithReference(k16u); }
TEST(MaxMinEvery, MatchesScalarLoop32f) { CompareWithReference(k32f); }
TEST(MaxMinEvery, MatchesScalarLoop64f) { CompareWithReference(k64f); }

}  // namespace
