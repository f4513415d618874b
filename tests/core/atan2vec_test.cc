// Vector arctangent: checks, zero and infinity lanes, the stated bit patterns, the scalar
// special routine, the ulp bound against a double reference, and identical bytes per target.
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
using rymtest::FromBits;
constexpr float kInf = std::numeric_limits<float>::infinity();
// The f32 nearest pi lies slightly above pi, so an angle correctly rounded next to pi still passes
// the `<= kPi` check in the ulp test.
const float kPi = FromBits<float>(0x40490FDBu);
const float kHalfPi = FromBits<float>(0x3FC90FDBu);

// The length comes from y alone, so x must hold at least as many elements. An empty y fails the
// status check, because length 0 is rejected.
std::vector<float> Atan2Of(const std::vector<float>& y, const std::vector<float>& x) {
  std::vector<float> d(y.size());
  EXPECT_EQ(rym::Atan2Vec_32f(y.data(), x.data(), d.data(), int32_t(y.size())), rymOk);
  return d;
}

// Null pointers together with a length of 0 or -3 must report the size, which fixes the order of
// the checks. The untouched 9 in d shows that the rejected calls did not write there.
TEST(Atan2Vec, ChecksLengthFirst) {
  float y[5] = {}, x[5] = {}, d[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(rym::Atan2Vec_32f(nullptr, nullptr, nullptr, 0), rymErrBadSize);
  EXPECT_EQ(rym::Atan2Vec_32f(nullptr, nullptr, nullptr, -3), rymErrBadSize);
  EXPECT_EQ(rym::Atan2Vec_32f(y, x, nullptr, 5), rymErrNullPointer);
  EXPECT_EQ(rym::Atan2Vec_32f(nullptr, x, d, 5), rymErrNullPointer);
  EXPECT_EQ(rym::Atan2Vec_32f(y, nullptr, d, 5), rymErrNullPointer);
  EXPECT_EQ(d[0], 9.0f);
}

// `want` holds bits rather than a float because 0.0f == -0.0f would hide a wrong sign of zero.
struct Pair { float y, x; uint32_t want; };

// Zero, infinity, fast-path and scalar-path values, each placed at every position of a
// 33-element row (a block of 32 and a single element) among ordinary neighbours.
TEST(Atan2Vec, StatedValuesAtEveryPosition) {
  // The bits pin the path as well as the angle. (1, 1) on the fast path ends in DA while (inf,
  // inf) ends in DB, and the ratio 1/2 gives ...39 for (1, 2) but ...38 for the subnormal pair,
  // which takes the scalar path.
  const Pair cases[] = {
      {+0.0f, +0.0f, Bits(0.0f)}, {-0.0f, +0.0f, Bits(-0.0f)}, {+0.0f, -0.0f, Bits(kPi)}, {-0.0f, -0.0f, Bits(-kPi)},
      {+0.0f, -5.0f, Bits(kPi)}, {-0.0f, -5.0f, Bits(-kPi)}, {0.0f, 7.0f, Bits(0.0f)}, {-0.0f, 7.0f, Bits(-0.0f)},
      {3.0f, -0.0f, Bits(kHalfPi)}, {-3.0f, +0.0f, Bits(-kHalfPi)}, {kInf, kInf, 0x3F490FDBu}, {kInf, -kInf, 0x4016CBE4u},
      {-kInf, -kInf, 0xC016CBE4u}, {1.0f, -kInf, Bits(kPi)}, {-1.0f, kInf, Bits(-0.0f)}, {kInf, 1.0f, Bits(kHalfPi)},
      {1.0f, 1.0f, 0x3F490FDAu}, {1.0f, -1.0f, 0x4016CBE4u}, {1.0f, 2.0f, 0x3EED6339u},
      {0x1p-130f, 0x1p-129f, 0x3EED6338u}, {3e37f, -3e37f, 0x4016CBE4u}, {0.0f, -kInf, Bits(kPi)},
      {kInf, 0.0f, Bits(kHalfPi)},
  };
  rymtest::ForEachTarget([&](const std::string& t) {
    for (const Pair& c : cases) {
      for (int pos = 0; pos < 33; ++pos) {
        std::vector<float> y(33, 2.0f), x(33, 3.0f);
        y[pos] = c.y;
        x[pos] = c.x;
        const std::vector<float> d = Atan2Of(y, x);
        ASSERT_EQ(Bits(d[pos]), c.want) << t << " atan2(" << c.y << ", " << c.x << ") at " << pos;
        // The next lane, wrapping from 32 to 0, must equal a one-element call on (2, 3), so a
        // special lane may not disturb an ordinary one.
        ASSERT_EQ(Bits(d[(pos + 1) % 33]), Bits(Atan2Of({2.0f}, {3.0f})[0])) << t;
      }
    }
  });
}

TEST(Atan2Vec, NaNGivesNaNAndLeavesNeighbours) {
  std::vector<float> y(32), x(32);
  rymtest::Rng rng(2);
  for (int i = 0; i < 32; ++i) {
    y[i] = float(rng.Real(-5, 5));
    x[i] = float(rng.Real(-5, 5));
  }
  // This run without NaNs is the baseline: replacing one lane's input may change that lane's
  // output and no other.
  const std::vector<float> clean = Atan2Of(y, x);
  std::vector<float> yn = y;
  yn[13] = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> d = Atan2Of(yn, x);
  EXPECT_TRUE(std::isnan(d[13]));
  for (int i = 0; i < 32; ++i) {
    if (i != 13) {
      EXPECT_EQ(Bits(d[i]), Bits(clean[i]));
    }
  }
  std::vector<float> xn = x;
  xn[0] = -std::numeric_limits<float>::quiet_NaN();
  d = Atan2Of(y, xn);
  EXPECT_TRUE(std::isnan(d[0]));
  EXPECT_FALSE(std::isinf(d[0]));
}

double UlpOfFloat(float got, double ref) { return rymtest::UlpError<float>(got, ref); }

// A million random pairs over ordinary and extreme magnitudes plus all special pairs: within
// 4 ulp of the double-precision angle, never beyond pi, and the same bytes on every target.
TEST(Atan2Vec, WithinFourUlpOfDoubleReference) {
  const size_t n = 1 << 20;
  std::vector<float> y(n), x(n);
  rymtest::Rng rng(17);
  for (size_t i = 0; i < n; ++i) {
    const int range = int(rng.Int(0, 9));
    // Draw 0 makes y tiny, down to subnormals, and draw 1 makes it huge; the rest stay moderate.
    // The mantissa is at most 1, so exponent 127 cannot overflow.
    const int lo = range == 0 ? -149 : (range == 1 ? 100 : -30);
    const int hi = range == 0 ? -100 : (range == 1 ? 127 : 30);
    y[i] = std::ldexp(float(rng.Real(0.5, 1.0)), int(rng.Int(lo, hi))) * (rng.Int(0, 1) ? 1.0f : -1.0f);
    x[i] = std::ldexp(float(rng.Real(0.5, 1.0)), int(rng.Int(-30, 30))) * (rng.Int(0, 1) ? 1.0f : -1.0f);
    // Only y is drawn from the extreme ranges above, so the swap is what brings tiny and huge
    // values into x.
    if (rng.Int(0, 1)) std::swap(y[i], x[i]);
  }
  // 0x1p-125f is the smallest ordinary magnitude and 0x1.fffffep122f the largest; 0x1p123f already
  // leaves the ordinary range. The 169 pairs follow the random ones in the same call.
  const float specials[] = {0.0f, -0.0f, kInf, -kInf, std::numeric_limits<float>::quiet_NaN(), 1.0f, -1.0f,
                            0x1p-149f, -0x1p-126f, 0x1p-125f, 0x1p123f, 0x1.fffffep122f, 3.4e38f};
  for (float a : specials)
    for (float b : specials) {
      y.push_back(a);
      x.push_back(b);
    }
  std::vector<std::vector<float>> perTarget = rymtest::ResultsPerTarget([&] { return Atan2Of(y, x); });
  // Accuracy is measured on the first target only. The bitwise comparison at the end carries the
  // result over to the others, NaN lanes included.
  const std::vector<float>& d = perTarget[0];
  double worst = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    const double ref = std::atan2(double(y[i]), double(x[i]));
    if (std::isnan(ref)) {
      ASSERT_TRUE(std::isnan(d[i])) << i;
      continue;
    }
    ASSERT_LE(std::fabs(d[i]), kPi);
    // The sign of the angle is the sign of y even for zeros: atan2(-0, 1) is -0, which a numeric
    // comparison would not tell from +0.
    ASSERT_EQ(std::signbit(d[i]), std::signbit(y[i])) << y[i] << ", " << x[i];
    const double e = UlpOfFloat(d[i], ref);
    worst = std::max(worst, e);
    ASSERT_LE(e, 4.0) << "atan2(" << y[i] << ", " << x[i] << ") = " << d[i] << " ref " << ref;
  }
  for (size_t t = 1; t < perTarget.size(); ++t) {
    for (size_t i = 0; i < d.size(); ++i) ASSERT_EQ(Bits(perTarget[t][i]), Bits(d[i])) << "target " << t << " i " << i;
  }
  RecordProperty("worst_ulp", std::to_string(worst));
}

TEST(Atan2Vec, FloatingPointEnvironment) {
  const uint32_t saved = _mm_getcsr();
  // A plain y / x would raise invalid for the first two lanes, underflow for the third and
  // overflow for the fourth.
  const float y[] = {kInf, std::numeric_limits<float>::signaling_NaN(), 1e-40f, 3e38f};
  const float x[] = {kInf, 1.0f, 1e38f, 1e-38f};
  float d[4];
  // Clears the six sticky exception flags, so any flag found afterwards was raised by the call.
  _mm_setcsr(saved & ~0x3Fu);
  ASSERT_EQ(rym::Atan2Vec_32f(y, x, d, 4), rymOk);
  const uint32_t afterMasked = _mm_getcsr();
  _mm_setcsr((saved & ~0x3Fu) & ~0x1F80u);  // every exception unmasked: nothing traps
  ASSERT_EQ(rym::Atan2Vec_32f(y, x, d, 4), rymOk);
  const uint32_t afterUnmasked = _mm_getcsr();
  // The caller's register comes back before the expectations run, so they do not execute with
  // exceptions unmasked.
  _mm_setcsr(saved);
  // 0x1F leaves out the inexact flag (0x20), which this masked run may set. The unmasked run is
  // stricter: the whole register must come back unchanged.
  EXPECT_EQ(afterMasked & 0x1Fu, 0u);
  EXPECT_EQ(afterUnmasked, (saved & ~0x3Fu) & ~0x1F80u);
  EXPECT_TRUE(std::isnan(d[1]));
}

TEST(Atan2Vec, TailsAndGuards) {
  rymtest::Rng rng(8);
  for (size_t n : {1, 5, 31, 32, 33, 63, 65, 100}) {
    rymtest::GuardedArray<float> y(n, 4), x(n), d(n, 8);
    for (size_t i = 0; i < n; ++i) {
      y[i] = float(rng.Real(-10, 10));
      x[i] = float(rng.Real(-10, 10));
    }
    ASSERT_EQ(rym::Atan2Vec_32f(y.data(), x.data(), d.data(), int32_t(n)), rymOk);
    // Each element must match a one-element call bit for bit, so a value may not depend on whether
    // it falls in a full block or in the tail.
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(Bits(d[i]), Bits(Atan2Of({y[i]}, {x[i]})[0])) << n << " " << i;
    ASSERT_TRUE(d.GuardsIntact());
  }
}

// The function lane by lane: the ordinary lanes by the reduction, the quotient and the fused
// polynomial with the constants' bit patterns; zero lanes by quadrant; the rest by the scalar
// special routine.
float LanewiseAtan2(float y, float x) {
  // With the sign bit removed, the patterns order like the magnitudes, so the range tests below
  // can use integer comparisons.
  const uint32_t by = Bits(y), bx = Bits(x), ay = by & 0x7FFFFFFFu, ax = bx & 0x7FFFFFFFu;
  const uint32_t ySign = by & 0x80000000u;
  const bool xNeg = (bx >> 31) != 0;
  // The bounds are 2^-125 and 2^123. Zeros and subnormals fall below the first, infinities and
  // NaNs above the second, so the division below sees only ordinary values.
  const bool extreme = ay < 0x01000000u || ay >= 0x7D000000u || ax < 0x01000000u || ax >= 0x7D000000u;
  if (extreme) {
    const bool nan = ay > 0x7F800000u || ax > 0x7F800000u;
    // y is tested first, so two zeros give 0 or pi by the sign of x, not pi/2. For (-0, -5) this
    // yields pi with the sign of y, which is -pi.
    if (!nan && (ay == 0 || ax == 0)) return FromBits<float>(Bits(ay == 0 ? (xNeg ? kPi : 0.0f) : kHalfPi) | ySign);
    return rym::Atan2Vec_32f_Special(y, x);
  }
  const float a = FromBits<float>(ay), b = FromBits<float>(ax);
  const bool below = a < b;
  // Keeps |t| at most 1. For a >= b it uses atan(a/b) = pi/2 - atan(b/a), with the minus carried
  // by t: a = 3, b = 1 gives t = -1/3 and about 1.5708 - 0.3217 = 1.2490.
  const float t = (below ? a : -b) / (below ? b : a);
  const float s = t * t, s2 = s * s;
  auto c = [](uint32_t bits) { return FromBits<float>(bits); };
  // The polynomial in s is split: e collects the even powers up to s^8, od the odd ones up to s^7
  // with one s factored out. Regrouping the steps would change the roundings and so the expected
  // bits.
  float e = std::fma(c(0x3B322CC0u), s2, c(0x3D2BC384u));
  e = std::fma(e, s2, c(0x3DD96474u));
  e = std::fma(e, s2, c(0x3E4CB79Fu));
  e = std::fma(e, s2, c(0x3F800000u));
  float od = std::fma(c(0xBC7F2631u), s2, c(0xBD987629u));
  od = std::fma(od, s2, c(0xBE1161F8u));
  od = std::fma(od, s2, c(0xBEAAAA49u));
  float v = std::fma(std::fma(od, s, e), t, below ? 0.0f : kHalfPi);
  // v is still the angle of the magnitudes, so the reflection for negative x must precede the sign
  // of y. For (-1, -1), v near pi/4 becomes 3pi/4 and then -3pi/4.
  if (xNeg) v = kPi - v;
  return FromBits<float>(Bits(v) | ySign);
}

// Random bit patterns (every class of value), moderate values, equal magnitudes, pairs near
// the quadrant edges and the bounds of the ordinary range, and all pairs of special values,
// each at many positions within a vector: every target gives the lane-wise bits.
TEST(Atan2Vec, EveryTargetGivesTheLanewiseBits) {
  rymtest::Rng rng(41);
  std::vector<float> y, x;
  auto add = [&](float a, float b) {
    y.push_back(a);
    x.push_back(b);
  };
  for (int i = 0; i < 1 << 17; ++i) add(FromBits<float>(uint32_t(rng.Bits())), FromBits<float>(uint32_t(rng.Bits())));
  for (int i = 0; i < 1 << 17; ++i) add(float(rng.Real(-300, 300)), float(rng.Real(-300, 300)));
  for (int i = 0; i < 1 << 14; ++i) {
    const float v = std::ldexp(float(rng.Real(0.5, 1.0)), int(rng.Int(-140, 127)));
    const float sy = rng.Int(0, 1) ? 1.0f : -1.0f, sx = rng.Int(0, 1) ? 1.0f : -1.0f;
    add(sy * v, sx * v);                                           // equal magnitudes
    add(sy * v, sx * std::nextafter(v, 0.0f));                     // either side of the diagonal
    add(sy * std::nextafter(v, 0.0f), sx * v);
    add(sy * v, sx * std::ldexp(v, -int(rng.Int(1, 40))));          // near the y axis
    add(sy * std::ldexp(v, -int(rng.Int(1, 40))), sx * v);          // near the x axis
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float specials[] = {0.0f, -0.0f, kInf, -kInf, nan, -nan, std::numeric_limits<float>::signaling_NaN(),
                            0x1p-149f, -0x1p-149f, 0x1.fffffcp-127f, -0x1p-126f, 0x1.fffffep-126f, 0x1p-125f,
                            -0x1.000002p-125f, 0x1.fffffep122f, -0x1p123f, 0x1.000002p123f, 3.4028235e38f, 1.0f,
                            -1.0f, 3.0f, -7.5f};
  for (int pos = 0; pos < 17; ++pos) {
    for (float a : specials)
      for (float b : specials) add(a, b);
    // The 22 specials make 484 pairs, and this one makes each round 485 long. As 485 is odd,
    // successive rounds start at a different offset in a vector of up to 16 lanes, and 17 rounds
    // reach them all.
    add(1.0f, 1.0f);  // shifts the pairs against the vector boundaries
  }
  std::vector<uint32_t> want(y.size());
  // The expected bits are computed once, outside the target loop, so all targets are held to the
  // same values.
  for (size_t i = 0; i < y.size(); ++i) want[i] = Bits(LanewiseAtan2(y[i], x[i]));
  rymtest::ForEachTarget([&](const std::string& t) {
    const std::vector<float> d = Atan2Of(y, x);
    for (size_t i = 0; i < d.size(); ++i)
      ASSERT_EQ(Bits(d[i]), want[i]) << t << " atan2(" << y[i] << ", " << x[i] << ") bits " << std::hex << Bits(y[i])
                                     << " " << Bits(x[i]);
  });
}

}  // namespace
