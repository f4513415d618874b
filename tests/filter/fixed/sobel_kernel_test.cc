// Sobel kernel generator: worked kernels, the polynomial definition for every length and
// order, argument checks in order, the 16s range refusal, and nothing written past the taps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rymcv.h"

namespace {

// Coefficients of (1 + z)^(n - 1 - dx) (1 - z)^dx from the highest power down.
std::vector<int64_t> SobelReference(int n, int dx) {
  // Starts as the constant polynomial 1; each mul raises the degree by one, so the n - 1 factors
  // leave n coefficients.
  std::vector<int64_t> p{1};  // ascending powers
  // Multiplies p by (1 + sign z): each coefficient stays at its power and is also added, signed,
  // one power up. {1, 1} with sign -1 becomes {1, 0, -1}.
  auto mul = [&](int64_t sign) {
    std::vector<int64_t> q(p.size() + 1, 0);
    for (size_t i = 0; i < p.size(); ++i) {
      q[i] += p[i];
      q[i + 1] += sign * p[i];
    }
    p = q;
  };
  for (int i = 0; i < n - 1 - dx; ++i) mul(1);
  for (int i = 0; i < dx; ++i) mul(-1);
  // Reversing matters for odd dx: n = 3, dx = 1 yields {1, 0, -1} in ascending order and {-1, 0,
  // 1} as taps.
  return std::vector<int64_t>(p.rbegin(), p.rend());
}

// One expected kernel with its n taps. Signs 0 and 1 both stand for the plain kernel, -1 for the
// negated one.
struct Worked {
  int n, dx, sign;
  std::vector<int> taps;
};
const Worked kWorked[] = {
    {1, 0, 0, {1}},
    {3, 0, 1, {1, 2, 1}},
    {3, 1, 0, {-1, 0, 1}},
    {3, 2, 0, {1, -2, 1}},
    {3, 1, -1, {1, 0, -1}},
    {5, 0, 0, {1, 4, 6, 4, 1}},
    {5, 1, 0, {-1, -2, 0, 2, 1}},
    {5, 2, 0, {1, 0, -2, 0, 1}},
    {5, 3, 0, {-1, 2, 0, -2, 1}},
    {5, 4, 0, {1, -4, 6, -4, 1}},
    {7, 1, 0, {-1, -4, -5, 0, 5, 4, 1}},
};

TEST(SobelKernel, WorkedKernels) {
  for (const Worked& w : kWorked) {
    // Four marked elements follow the n taps, so a write past the end changes a mark.
    std::vector<int16_t> t16(w.n + 4, 0x5A5A);
    std::vector<float> t32(w.n + 4, 7.5f);
    ASSERT_EQ(rymiGenSobelKernel_16s(t16.data(), w.n, w.dx, w.sign), rymOk);
    ASSERT_EQ(rymiGenSobelKernel_32f(t32.data(), w.n, w.dx, w.sign), rymOk);
    for (int j = 0; j < w.n; ++j) {
      EXPECT_EQ(t16[j], w.taps[j]) << w.n << " " << w.dx << " tap " << j;
      EXPECT_EQ(t32[j], float(w.taps[j])) << w.n << " " << w.dx << " tap " << j;
    }
    for (int j = w.n; j < w.n + 4; ++j) {
      EXPECT_EQ(t16[j], 0x5A5A);
      EXPECT_EQ(t32[j], 7.5f);
    }
  }
}

TEST(SobelKernel, NegatedZeroIsMinusZeroIn32f) {
  float t[3];
  ASSERT_EQ(rymiGenSobelKernel_32f(t, 3, 1, -1), rymOk);
  // Comparing with == cannot tell -0.0 from +0.0, so the sign bit is read directly.
  EXPECT_TRUE(std::signbit(t[1]));
  EXPECT_EQ(t[0], 1.0f);
  EXPECT_EQ(t[2], -1.0f);
  ASSERT_EQ(rymiGenSobelKernel_32f(t, 3, 1, 0), rymOk);
  EXPECT_FALSE(std::signbit(t[1]));
}

// Every length and order whose taps stay exact: the definition, the tap sums, and the 16s
// form either exact or refused without a write.
TEST(SobelKernel, MatchesPolynomialEverywhere) {
  for (int n = 1; n <= 41; n += 2) {
    for (int dx = 0; dx < n; ++dx) {
      const std::vector<int64_t> ref = SobelReference(n, dx);
      int64_t sum = 0;
      bool fits = true;
      for (int64_t v : ref) {
        sum += v;
        // Both v and -v must fit, so a tap of magnitude 32768 rules the kernel out for either
        // sign.
        fits = fits && v >= INT16_MIN && v <= INT16_MAX && -v >= INT16_MIN && -v <= INT16_MAX;
      }
      // The tap sum is the polynomial at z = 1: 2^(n - 1) without a (1 - z) factor, and 0 as soon
      // as there is one.
      EXPECT_EQ(sum, dx == 0 ? int64_t(1) << (n - 1) : 0);
      for (int sign : {1, -1}) {
        std::vector<float> t32(n);
        ASSERT_EQ(rymiGenSobelKernel_32f(t32.data(), n, dx, sign), rymOk);
        // Every partial sum stays below 2^24 up to n = 25, so the 32f taps are exact there.
        for (int j = 0; j < n && n <= 25; ++j) EXPECT_EQ(t32[j], float(sign * ref[j])) << n << " " << dx;
        // The fill must survive in every element when the kernel is refused, so the range has to
        // be settled before the first tap is stored.
        std::vector<int16_t> t16(n, 0x1234);
        const RymResult r = rymiGenSobelKernel_16s(t16.data(), n, dx, sign);
        if (fits) {
          ASSERT_EQ(r, rymOk) << n << " " << dx;
          for (int j = 0; j < n; ++j) EXPECT_EQ(t16[j], sign * ref[j]) << n << " " << dx;
        } else {
          ASSERT_EQ(r, rymErrOutOfRange) << n << " " << dx;
          for (int j = 0; j < n; ++j) EXPECT_EQ(t16[j], 0x1234);
        }
      }
    }
  }
  // The first kernel that no longer fits: 48620 in the middle of n = 19.
  int16_t t[19];
  EXPECT_EQ(rymiGenSobelKernel_16s(t, 19, 0, 1), rymErrOutOfRange);
  EXPECT_EQ(rymiGenSobelKernel_16s(t, 19, 1, 1), rymOk);
  std::vector<int16_t> big(1001);
  // This kernel is (1 - z^2)^500, whose middle coefficient is far beyond 64-bit integers as well;
  // the refusal must hold there too.
  EXPECT_EQ(rymiGenSobelKernel_16s(big.data(), 1001, 500, 1), rymErrOutOfRange);
}

// The 32f taps are the stated single-precision steps, rounded where a partial sum passes
// 2^24: exact up to n = 27, then rounded sums (also in taps far below 2^24).
TEST(SobelKernel, SinglePrecisionStepsBeyondExactRange) {
  // Builds the taps in place from a single 1 in the last slot. Going upwards, t[j + 1] still holds
  // the previous pass's value when t[j] reads it. For n = 3, dx = 0: {0, 0, 1}, {0, 1, 1}, {1, 2,
  // 1}.
  auto steps = [](int n, int dx) {
    std::vector<float> t(size_t(n), 0.0f);
    t[size_t(n - 1)] = 1.0f;
    for (int i = 0; i < n - 1 - dx; ++i)
      for (int j = n - 2 - i; j <= n - 2; ++j) t[size_t(j)] = t[size_t(j)] + t[size_t(j + 1)];
    for (int s = 0; s < dx; ++s)
      for (int j = dx - 1 - s; j <= n - 2; ++j) t[size_t(j)] = t[size_t(j)] - t[size_t(j + 1)];
    return t;
  };
  for (int n = 1; n <= 63; n += 2)
    for (int dx = 0; dx < n; ++dx) {
      std::vector<float> got(static_cast<size_t>(n));
      ASSERT_EQ(rymiGenSobelKernel_32f(got.data(), n, dx, 1), rymOk);
      const std::vector<float> want = steps(n, dx);
      // A bytewise comparison also catches a differing zero sign or a last-bit difference from
      // another order of additions.
      ASSERT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(float)), 0) << n << " " << dx;
      if (n <= 27) {
        const std::vector<int64_t> ref = SobelReference(n, dx);
        for (int j = 0; j < n; ++j) ASSERT_EQ(double(got[size_t(j)]), double(ref[size_t(j)])) << n << " " << dx;
      }
    }
  struct Rounded {
    int n, dx, tap;
    float value;
    int64_t exact;
  };
  // Between 2^24 and 2^25 floats are 2 apart, so the odd 30421755 has no float. 596505 does have
  // one; its error is carried in from earlier rounded sums.
  const Rounded kRounded[] = {{29, 0, 12, 30421756.0f, 30421755}, {29, 0, 16, 30421756.0f, 30421755},
                              {31, 2, 12, 596506.0f, 596505}};
  for (const Rounded& r : kRounded) {
    std::vector<float> t(static_cast<size_t>(r.n));
    ASSERT_EQ(rymiGenSobelKernel_32f(t.data(), r.n, r.dx, 1), rymOk);
    EXPECT_EQ(t[size_t(r.tap)], r.value) << r.n << " " << r.dx;
    EXPECT_EQ(SobelReference(r.n, r.dx)[size_t(r.tap)], r.exact);
  }
}

TEST(SobelKernel, ChecksInOrder) {
  struct Case {
    const char* what;
    bool null;
    int n, dx;
    RymResult expected;
  };
  // The first case also has an even length and a negative order, so its result shows that the
  // pointer is checked before the sizes.
  const Case kCases[] = {
      {"null before sizes", true, 4, -1, rymErrNullPointer},
      {"zero length", false, 0, 0, rymErrBadSize},
      {"negative length", false, -3, 0, rymErrBadSize},
      {"even length", false, 4, 0, rymErrBadSize},
      {"negative order", false, 3, -1, rymErrBadSize},
      {"order equal to length", false, 3, 3, rymErrBadSize},
      {"order past length, 16s range not reached", false, 19, 19, rymErrBadSize},
  };
  for (const Case& c : kCases) {
    int16_t t16[32];
    float t32[32];
    // The fill makes every int16_t 0x7777, so a tap stored before the arguments are refused shows
    // up below.
    std::memset(t16, 0x77, sizeof t16);
    std::memset(t32, 0x77, sizeof t32);
    EXPECT_EQ(rymiGenSobelKernel_16s(c.null ? nullptr : t16, c.n, c.dx, 1), c.expected) << c.what;
    EXPECT_EQ(rymiGenSobelKernel_32f(c.null ? nullptr : t32, c.n, c.dx, 1), c.expected) << c.what;
    for (int j = 0; j < 32; ++j) {
      EXPECT_EQ(uint16_t(t16[j]), 0x7777);
    }
  }
}

}  // namespace
