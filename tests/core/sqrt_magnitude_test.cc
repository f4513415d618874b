// Array square roots, single-precision magnitude and the 16-bit magnitude with scale factor:
// checks, special values, the negative warning, exact results against integer references,
// and identical bytes on every dispatch target.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/arith.h"
#include "support/fp_compare.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::Bits;
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Sqrt32f, ChecksInOrder) {
  float v[3] = {4, 9, 16};
  // A null source together with length 0 gives the pointer error, so pointers are tested before
  // the length.
  EXPECT_EQ(rym::Sqrt_32f(nullptr, v, 0), rymErrNullPointer);
  EXPECT_EQ(rym::Sqrt_32f(v, nullptr, 3), rymErrNullPointer);
  EXPECT_EQ(rym::Sqrt_32f_I(v, -1), rymErrBadSize);
  EXPECT_EQ(rym::Sqrt_32f_I(nullptr, 3), rymErrNullPointer);
  EXPECT_EQ(rym::Magnitude_32f(v, v, nullptr, 3), rymErrNullPointer);
  EXPECT_EQ(rym::Magnitude_32f(v, v, v, 0), rymErrBadSize);
  // v served as source and destination of the failing calls and still holds 4, so a rejected call
  // leaves its array untouched.
  EXPECT_EQ(v[0], 4.0f);
}

TEST(Sqrt32f, SpecialValuesAndWarning) {
  rymtest::ForEachTarget([&](const std::string& t) {
    const float a[] = {4, -1, 9};
    float d[3];
    // The warning does not stop the run: the 9 that follows the -1 still becomes 3, and the -1
    // itself becomes NaN.
    EXPECT_EQ(rym::Sqrt_32f(a, d, 3), rymWarnSqrtNegative) << t;
    EXPECT_EQ(d[0], 2.0f);
    EXPECT_TRUE(std::isnan(d[1]));
    EXPECT_EQ(d[2], 3.0f);
    // Negative zero and NaN do not count as negative, so this row returns rymOk. 1e-40f is a
    // denormal and would give 0 if inputs were flushed to zero.
    const float b[] = {-0.0f, kNaN, kInf, 1e-40f, 0.0f};
    float e[5];
    EXPECT_EQ(rym::Sqrt_32f(b, e, 5), rymOk) << t;
    // Compared as bits, because -0.0f == 0.0f would let a lost sign pass.
    EXPECT_EQ(Bits(e[0]), Bits(-0.0f));
    EXPECT_TRUE(std::isnan(e[1]));
    EXPECT_EQ(e[2], kInf);
    EXPECT_EQ(e[3], std::sqrt(1e-40f));
    EXPECT_EQ(Bits(e[4]), Bits(0.0f));
    float c[] = {-kInf};
    EXPECT_EQ(rym::Sqrt_32f_I(c, 1), rymWarnSqrtNegative);
    EXPECT_TRUE(std::isnan(c[0]));
  });
}

// Every element correctly rounded at every position and length, in place or not.
TEST(Sqrt32f, CorrectlyRoundedAtEveryPosition) {
  rymtest::Rng rng(4);
  // The lengths sit on and beside multiples of 8, 16 and 32, so block loops and their leftovers
  // both run.
  for (size_t n : {1, 7, 8, 15, 16, 31, 32, 33, 47, 100}) {
    std::vector<float> v(n);
    // The exponents reach from the denormals up to the top of the float range. No value is
    // negative, which is why plain rymOk is expected below.
    for (auto& x : v) x = std::ldexp(float(rng.Real(0.5, 1.0)), int(rng.Int(-149, 127)));
    v[rng.Int(0, n - 1)] = 0.0f;
    // This may hit the index just zeroed; at n = 1 it must, and the single element is then 1e-40f.
    v[rng.Int(0, n - 1)] = 1e-40f;
    rymtest::ForEachTarget([&](const std::string& t) {
      rymtest::GuardedArray<float> s(n, 4), d(n, 12);
      s.Assign(v);
      ASSERT_EQ(rym::Sqrt_32f(s.data(), d.data(), int32_t(n)), rymOk);
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(Bits(d[i]), Bits(std::sqrt(v[i]))) << t << " " << v[i];
      // The in-place call overwrites s, so it comes after the two-buffer call and is compared with
      // d, which was just checked.
      ASSERT_EQ(rym::Sqrt_32f_I(s.data(), int32_t(n)), rymOk);
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(Bits(s[i]), Bits(d[i]));
      ASSERT_TRUE(s.GuardsIntact() && d.GuardsIntact());
    });
  }
}

// No exception traps inside; the invalid flag of a negative element is not left to the
// caller, the caller's masks come back, and the magnitude clears denormal and underflow.
TEST(Sqrt32f, FloatingPointEnvironment) {
  // The control register holds sticky exception flags in bits 0 to 5 and the exception masks in
  // bits 7 to 12. It is saved first, because the steps below change both groups.
  const uint32_t saved = _mm_getcsr();
  const float a[] = {-1.0f, 4.0f};
  float d[2];
  // Flags are sticky, so they are cleared here; otherwise an older invalid flag would be taken for
  // one raised by the call.
  _mm_setcsr(saved & ~0x3Fu);
  EXPECT_EQ(rym::Sqrt_32f(a, d, 2), rymWarnSqrtNegative);
  const uint32_t afterMasked = _mm_getcsr();
  _mm_setcsr((saved & ~0x3Fu) & ~0x80u);  // invalid-operation unmasked
  // The result goes into a variable, so the test framework's own code does not run while the
  // invalid exception can trap. The square root of -1 would trap here if the call computed it
  // under the caller's masks.
  const RymResult r = rym::Sqrt_32f(a, d, 2);
  const uint32_t afterUnmasked = _mm_getcsr();
  _mm_setcsr(saved & ~0x3Fu);
  // 1e-30 squared is about 1e-60, far below the smallest float denormal of about 1.4e-45, so the
  // squaring underflows and the magnitude is 0.
  const float x[] = {1e-30f}, y[] = {0.0f};
  rym::Magnitude_32f(x, y, d, 1);
  const uint32_t afterMagnitude = _mm_getcsr();
  // The saved state returns before the expectations, so a failing one cannot leave altered masks
  // behind for later tests.
  _mm_setcsr(saved);
  EXPECT_EQ(afterMasked & 0x1u, 0u);
  EXPECT_EQ(r, rymWarnSqrtNegative);
  // 0xFFC0 selects everything above the flags: the masks, the rounding mode and the two denormal
  // modes. The caller's cleared 0x80 bit must still be clear.
  EXPECT_EQ(afterUnmasked & 0xFFC0u, (saved & 0xFFC0u) & ~0x80u);
  EXPECT_EQ(afterUnmasked & 0x1u, 0u);
  // 0x12 is the denormal flag (0x02) together with the underflow flag (0x10).
  EXPECT_EQ(afterMagnitude & 0x12u, 0u);
  EXPECT_EQ(d[0], 0.0f);
}

TEST(Magnitude32f, FusedSumAndSpecials) {
  rymtest::ForEachTarget([&](const std::string& t) {
    // 3e38 squared overflows to infinity and 1e-30 squared vanishes, so neither input is rescaled
    // before squaring. The last pair shows that the sum of the squares of 0 and -0 is +0.
    const float x[] = {3, 3e38f, 1e-30f, kNaN, -5, 0};
    const float y[] = {4, 3e38f, 0, 1, 12, -0.0f};
    float d[6];
    EXPECT_EQ(rym::Magnitude_32f(x, y, d, 6), rymOk);
    EXPECT_EQ(d[0], 5.0f) << t;
    EXPECT_EQ(d[1], kInf);
    EXPECT_EQ(d[2], 0.0f);
    EXPECT_TRUE(std::isnan(d[3]));
    EXPECT_EQ(d[4], 13.0f);
    EXPECT_EQ(Bits(d[5]), Bits(0.0f));
  });
  rymtest::Rng rng(6);
  const size_t n = 1000;
  std::vector<float> x(n), y(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = float(rng.Real(-1e4, 1e4));
    y[i] = float(rng.Real(-1e4, 1e4));
  }
  rymtest::ForEachTarget([&](const std::string& t) {
    rymtest::GuardedArray<float> d(n, 4);
    ASSERT_EQ(rym::Magnitude_32f(x.data(), y.data(), d.data(), int32_t(n)), rymOk);
    // Only y * y is rounded before the sum, while x * x enters the fma exactly. Exchanging x and y
    // can therefore change the last bit.
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(Bits(d[i]), Bits(std::sqrt(std::fma(x[i], x[i], y[i] * y[i])))) << t;
    ASSERT_TRUE(d.GuardsIntact());
  });
}

// ---- 16-bit magnitude ----
// floor(sqrt(v)) for v < 2^62.
uint64_t ISqrt(uint64_t v) {
  // The double estimate can miss by one, since v above 2^53 may round on conversion. For v = 2^54
  // - 1 it gives 2^27, whose square exceeds v, and the first loop steps down to 134217727.
  uint64_t r = uint64_t(std::sqrt(double(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// min(32767, round-half-even(sqrt(s) * 2^-sf)) in integers only.
int16_t MagnitudeReference(int16_t x, int16_t y, int sf) {
  // Two squares of -32768 add up to 2^31, which no longer fits a 32-bit int.
  const uint64_t s = uint64_t(int64_t(x) * x) + uint64_t(int64_t(y) * y);
  if (sf <= 0) {
    // Any nonzero s has a root of at least 1, which scales to 2^17 or more and saturates. Leaving
    // here also keeps the shift below at 32 bits or less.
    if (sf < -16) return s ? 32767 : 0;
    const uint64_t S = s << (2 * -sf);  // sqrt(S) = sqrt(s) * 2^-sf; S < 2^63
    // For (1, 1) at factor -1, s = 2 gives S = 8 and r = 2; 8 > 6, so the result is 3.
    const uint64_t r = ISqrt(S);
    // S is an integer: no tie, round up when S > r^2 + r.
    const uint64_t q = S > r * r + r ? r + 1 : r;
    return int16_t(q > 32767 ? 32767 : q);
  }
  // The root is at most about 46341, so the result is 0 long before this limit, which also bounds
  // the shift of the 128-bit value below.
  if (sf > 40) return 0;
  // sqrt(s) / 2^k compared with r + 1/2: 4s against (2r + 1)^2 * 4^k.
  const uint64_t r = ISqrt(s) >> sf;  // floor(sqrt(s) / 2^k)
  const unsigned __int128 lhs = (unsigned __int128)s * 4;
  const unsigned __int128 mid = (unsigned __int128)(2 * r + 1) * (2 * r + 1) << (2 * sf);
  uint64_t q = r;
  // A tie goes to the even neighbour. For (3, 4) at factor 1, both sides are 100 and r = 2 stays;
  // for (0, 3) both are 36 and r = 1 becomes 2.
  if (lhs > mid || (lhs == mid && (r & 1))) q = r + 1;
  return int16_t(q > 32767 ? 32767 : q);
}

TEST(Magnitude16s, ChecksInOrder) {
  int16_t a[1] = {3}, d[1] = {-7};
  EXPECT_EQ(rym::Magnitude_16s_Sfs(a, a, nullptr, 0, 0), rymErrNullPointer);
  EXPECT_EQ(rym::Magnitude_16s_Sfs(nullptr, a, d, 1, 0), rymErrNullPointer);
  EXPECT_EQ(rym::Magnitude_16s_Sfs(a, a, d, 0, 0), rymErrBadSize);
  EXPECT_EQ(d[0], -7);
}

TEST(Magnitude16s, StatedValues) {
  struct Case { int16_t x, y; int sf; int16_t want; };
  // Several rows sit right at one half: 16384 / 2^15 is a tie and goes to 0, while 16385 is just
  // above and gives 1. (23170, 23170) has a root of about 32767.3 and reaches 32767 by rounding.
  const Case cases[] = {
      {1, 1, 0, 1}, {2, 3, 0, 4}, {0, 0, 0, 0}, {32767, 0, 0, 32767}, {23170, 23170, 0, 32767},
      {-32768, -32768, 0, 32767}, {3, 4, 1, 2}, {0, 3, 1, 2}, {5, 12, 1, 6}, {1, 1, -1, 3},
      {1, 0, -14, 16384}, {2, 0, -14, 32767}, {0, 1, -15, 32767}, {0, 0, -15, 0}, {16384, 0, 15, 0},
      {16385, 0, 15, 1}, {-32768, -32768, 15, 1}, {-32768, 0, 16, 0}, {-32768, 1, 16, 1}, {32767, 0, 16, 0},
      {-32768, -32768, 16, 1}, {-32768, -32768, 17, 0}, {32767, 32767, 40, 0}, {1, 0, -100, 32767},
  };
  rymtest::ForEachTarget([&](const std::string& t) {
    for (const Case& c : cases) {
      // No expected value is negative, so -1 exposes an element that was not written.
      int16_t d = -1, e = -1;
      ASSERT_EQ(rym::Magnitude_16s_Sfs(&c.x, &c.y, &d, 1, c.sf), rymOk);
      EXPECT_EQ(d, c.want) << t << " (" << c.x << ", " << c.y << ") sf " << c.sf;
      ASSERT_EQ(rym::Magnitude_16s_Sfs(&c.y, &c.x, &e, 1, c.sf), rymOk);
      EXPECT_EQ(e, c.want) << "swapped";
      // The integer reference must meet the same table, as the two tests below rely on it.
      EXPECT_EQ(MagnitudeReference(c.x, c.y, c.sf), c.want) << "reference";
    }
  });
}

// Ten million random pairs against the integer reference, at scale factors of every class.
TEST(Magnitude16s, ExactOnTenMillionPairs) {
  rymtest::Rng rng(21);
  const size_t n = 10'000'000;
  std::vector<int16_t> x(n), y(n), d(n);
  for (size_t i = 0; i < n; ++i) {
    // One draw supplies everything: bits 0 to 15 are x, 16 to 31 are y, 32 and 33 pick one pair in
    // four, and 40 to 43 give that pair's shift of y.
    const uint64_t b = rng.Bits();
    x[i] = int16_t(b);
    y[i] = int16_t(b >> 16);
    if ((b >> 32) % 4 == 0) y[i] = int16_t(y[i] >> ((b >> 40) % 16));  // small partners too
  }
  const int factors[] = {0, 1, 2, 7, 15, -1, -7, -14};
  for (size_t chunk = 0; chunk < 8; ++chunk) {
    // Each eighth of the arrays, 1,250,000 pairs, runs with its own factor.
    const size_t lo = chunk * n / 8, hi = (chunk + 1) * n / 8;
    const int sf = factors[chunk];
    ASSERT_EQ(rym::Magnitude_16s_Sfs(x.data() + lo, y.data() + lo, d.data() + lo, int32_t(hi - lo), sf), rymOk);
    for (size_t i = lo; i < hi; ++i)
      ASSERT_EQ(d[i], MagnitudeReference(x[i], y[i], sf)) << x[i] << ", " << y[i] << " sf " << sf;
  }
}

// Extremes and every factor from -20 to 20 on every target; tails and guards.
TEST(Magnitude16s, ExtremesEveryFactorEveryTarget) {
  // 181 is the largest integer whose square fits 16 signed bits. A pair of 23170 gives about
  // 32767.3 and a pair of 23171 about 32768.7, either side of saturation.
  std::vector<int16_t> vals = {0, 1, -1, 2, 3, 181, 16383, 16384, 16385, 23170, 23171, 32766, 32767, -32767, -32768};
  std::vector<int16_t> x, y;
  for (int16_t a : vals)
    for (int16_t b : vals) {
      x.push_back(a);
      y.push_back(b);
    }
  for (int sf = -20; sf <= 20; ++sf) {
    const auto per = rymtest::ResultsPerTarget([&] {
      rymtest::GuardedArray<int16_t> d(x.size(), 2);
      EXPECT_EQ(rym::Magnitude_16s_Sfs(x.data(), y.data(), d.data(), int32_t(x.size()), sf), rymOk);
      EXPECT_TRUE(d.GuardsIntact());
      return d.Values();
    });
    // Each target is held to the same reference, so agreement between targets follows.
    for (const auto& d : per)
      for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(d[i], MagnitudeReference(x[i], y[i], sf)) << x[i] << ", " << y[i] << " sf " << sf;
  }
}

}  // namespace
