// Inf, L1 and L2 norms of the difference of two images under one mask, 8u, 16u and 32f, one
// channel or one channel of interest.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "rymcv.h"
#include "statistics/norm/norm_pair_models.h"
#include "statistics/norm/norm_test_common.h"
#include "statistics/stat_images.h"
#include "statistics/stat_reference.h"
#include "support/targets.h"

namespace rymtest {
namespace {

// The norm of a - b under a's mask (b has the same size and layout).
template <typename T>
double Diff(NormKind n, StatTestImage<T>& a, StatTestImage<T>& b, bool three, int coi) {
  // No norm is negative, so a call that returns without storing a result leaves a value that the
  // caller's comparison rejects.
  double out = -1;
  // Only a's mask is passed, so whatever b's mask holds has no effect. EXPECT is used because
  // ASSERT needs a function that returns void.
  EXPECT_EQ(CallDiff(n, three, a.data(), a.step(), b.data(), b.step(), a.mask(), a.maskStep(),
                     {a.width(), a.height()}, coi, &out),
            rymOk);
  return out;
}

// ---- Argument checks ----------------------------------------------------------------------

const PairCheckCase kChecks[] = {
    {"null second source and zero width", false, rymErrNullPointer, rymErrNullPointer,
     [](int&, int&, int&, RymSize32& r, int&, int& nl, int, int) { nl = kNullSrc2, r.width = 0; }},
    {"null mask", false, rymErrNullPointer, rymErrNullPointer,
     [](int&, int&, int&, RymSize32&, int&, int& nl, int, int) { nl = kNullMask; }},
    {"null result", false, rymErrNullPointer, rymErrNullPointer,
     [](int&, int&, int&, RymSize32&, int&, int& nl, int, int) { nl = kNullOut; }},
    {"zero height", false, rymErrBadSize, rymErrBadSize,
     [](int&, int&, int&, RymSize32& r, int&, int&, int, int) { r.height = 0; }},
    {"short first step", false, rymErrBadStep, rymErrBadStep,
     [](int& s1, int&, int&, RymSize32&, int&, int&, int e, int c) { s1 = 4 * c * e - 1; }},
    {"short second step", false, rymErrBadStep, rymErrBadStep,
     [](int&, int& s2, int&, RymSize32&, int&, int&, int e, int c) { s2 = 4 * c * e - e; }},
    {"odd first step and short mask step", false, rymErrBadStep, rymErrBadStep,
     [](int& s1, int&, int& ms, RymSize32&, int&, int&, int e, int c) { s1 = 4 * c * e + 1, ms = 3; }},
    {"odd second step", false, rymOk, rymErrStepNotMultiple,
     [](int&, int& s2, int&, RymSize32&, int&, int&, int e, int c) { s2 = 4 * c * e + 1; }},
    {"channel 0", true, rymErrChannelOfInterest, rymErrChannelOfInterest,
     [](int&, int&, int&, RymSize32&, int& coi, int&, int, int) { coi = 0; }},
    {"channel 4 and an odd second step", true, rymErrChannelOfInterest, rymErrStepNotMultiple,
     [](int&, int& s2, int&, RymSize32&, int& coi, int&, int e, int c) { coi = 4, s2 = 4 * c * e + 1; }},
};

TEST(NormDiffChecks, DocumentedOrderPerTypeAndLayout) {
  // t carries only a type, read back through decltype; its value is not used.
  ForEachNormType([](auto t) {
    // CallDiff is a set of overloads and cannot be passed by name alone, so a generic lambda picks
    // the overload from the argument types.
    RunPairChecks<decltype(t)>(kChecks, [](auto... a) { return CallDiff(a...); });
  });
}

// ---- Worked examples ----------------------------------------------------------------------

TEST(NormDiff, ExtremesBothWaysEmptyMaskAndSelf) {
  // Any nonzero mask byte selects a pixel, so 1 and 255 must give the same norms.
  for (uint8_t maskByte : {uint8_t(1), uint8_t(255)}) {
    StatTestImage<uint8_t> zero(37, 6, 3), full(37, 6, 3);
    zero.Fill(0);
    full.Fill(255);
    zero.FillMask(maskByte);
    full.FillMask(maskByte);
    const double px = 37.0 * 6.0;
    // Both orders are needed because an unsigned 8-bit 0 - 255 would wrap to 1 while 255 - 0 looks
    // right. With 37 x 6 = 222 pixels, L1 is 255 x 222 = 56610 either way.
    for (int way = 0; way < 2; ++way) {
      auto& a = way ? full : zero;
      auto& b = way ? zero : full;
      EXPECT_EQ(Diff(NormKind::kInf, a, b, true, 2), 255.0);
      EXPECT_EQ(Diff(NormKind::kL1, a, b, true, 2), 255.0 * px);
      EXPECT_EQ(Diff(NormKind::kL2, a, b, true, 2), std::sqrt(65025.0 * px));
    }
  }
  Rng rng(3);
  StatTestImage<float> f(41, 3, 1), g(41, 3, 1);
  f.FillRandom(rng);
  g.Fill(kNaN);
  // An image minus itself must give +0.0 to the bit; a result of -0.0 would fail here though it
  // compares equal to zero.
  for (NormKind n : kNorms) EXPECT_EQ(Bits(Diff(n, f, f, false, 1)), Bits(0.0));
  f.FillMask(0);
  // With nothing selected, the NaNs in g must not reach the result. Multiplying differences by a
  // zero mask would not do, as 0 x NaN is still NaN.
  for (NormKind n : kNorms) EXPECT_EQ(Bits(Diff(n, f, g, false, 1)), Bits(0.0));
}

// Rows long enough to wrap 32-bit lanes: exact results all the same.
TEST(NormDiff, LongIntegerRowsAreExact) {
  ForEachTarget([](const std::string& target) {
    // The sum is 65535 x 300000 = 19,660,500,000. Even spread over four lanes, that is about 4.9 x
    // 10^9 each, more than 2^32.
    StatTestImage<uint16_t> a(300000, 1, 1), b(300000, 1, 1);
    a.Fill(65535);
    b.Fill(0);
    EXPECT_EQ(Diff(NormKind::kL1, b, a, false, 1), 65535.0 * 300000.0) << target;
    StatTestImage<uint8_t> c(600000, 2, 1), d(600000, 2, 1);
    c.Fill(255);
    d.Fill(0);
    // The sum of squares, 78,030,000,000, is far below 2^53, so a double holds it exactly and the
    // root can be compared for equality.
    EXPECT_EQ(Diff(NormKind::kL2, c, d, false, 1), std::sqrt(65025.0 * 1200000.0)) << target;
  });
}

// The expected norms for one selected pixel holding a and b. An inf of -1 marks a result that is
// not checked, since a norm cannot be negative.
struct Case32f {
  float a, b;
  double inf, l1, l2;
};

TEST(NormDiff32f, RoundedDifferencesInfinitiesAndNaN) {
  const double p127 = std::ldexp(1.0, 127);
  // Differences are rounded to float first: 100000000 - 1 becomes 100000000, as floats just below
  // that are 8 apart. In the second case the difference 2^127 still fits, but its square 2^254
  // overflows to infinity, so only L2 is infinite.
  const Case32f cases[] = {
      {100000000.0f, 1.0f, 100000000.0, 100000000.0, std::sqrt(double(float(1e16)))},
      {std::ldexp(1.0f, 126), -std::ldexp(1.0f, 126), p127, p127, kInf},
      {kInf, kInf, -1.0, kNaN, kNaN},  // Inf: where the NaN ends depends on its lane
      {kInf, 3.0f, kInf, kInf, kInf},
      {-2.0f, kInf, kInf, kInf, kInf},
  };
  ForEachTarget([&](const std::string& target) {
    for (bool three : {false, true})
      for (int w : {1, 5, 9, 20, 37}) {  // the pixel lands in the tail, a group, a block
        StatTestImage<float> a(w, 2, three ? 3 : 1), b(w, 2, three ? 3 : 1);
        // Every other pixel and channel stays NaN and unselected, so reading the wrong column, row
        // or channel spoils the result.
        a.Fill(kNaN);
        b.Fill(kNaN);
        a.FillMask(0);
        for (const Case32f& k : cases) {
          // ch counts from 0 and the channel of interest from 1, so index 2 here goes with channel
          // 3 in the call below.
          const int x = w - 1, ch = three ? 2 : 0;
          a.at(x, 1, ch) = k.a;
          b.at(x, 1, ch) = k.b;
          a.maskRow(1)[x] = 9;
          const double want[] = {k.inf, k.l1, k.l2};
          for (NormKind n : kNorms) {
            if (want[int(n)] == -1.0) continue;
            const double got = Diff(n, a, b, three, three ? 3 : 1);
            // NaN never equals itself, so it needs its own test.
            if (std::isnan(want[int(n)])) {
              EXPECT_TRUE(std::isnan(got)) << target << " w " << w << " a " << k.a;
            } else {
              EXPECT_EQ(got, want[int(n)]) << target << " w " << w << " a " << k.a << " norm " << int(n);
            }
          }
        }
      }
  });
}

// The maxima are kept across rows: a NaN is replaced by the next term, not the other way.
TEST(NormDiff32f, InfWidthOneNaNOrder) {
  ForEachTarget([](const std::string& target) {
    StatTestImage<float> a(1, 2, 1), b(1, 2, 1);
    // With b at zero, the differences are the values of a, and one column leaves the order of the
    // rows as the only order.
    b.Fill(0.0f);
    a.at(0, 0) = kNaN, a.at(0, 1) = 2.0f;
    EXPECT_EQ(Diff(NormKind::kInf, a, b, false, 1), 2.0) << target;
    a.at(0, 0) = 2.0f, a.at(0, 1) = kNaN;
    EXPECT_TRUE(std::isnan(Diff(NormKind::kInf, a, b, false, 1))) << target;
  });
}

// ---- Every width, layout, channel and target against the references ----------------------

template <typename T>
void Compare(Rng& rng, int w, int h, bool three, int coi, bool special, const std::string& target) {
  const int c = three ? 3 : 1;
  StatTestImage<T> a(w, h, c), b(w, h, c);
  FillPair(rng, a, b, false);
  const std::string where = Where(target, w, h, three, coi, special);
  if constexpr (std::is_same_v<T, float>) {
    // Sources of mixed magnitudes, the difference image of their rounded differences.
    StatTestImage<float> d(w, h, c);
    DifferenceImage(a, b, d, c, [&](float& u, float& v) {
      u = MixedMagnitude(rng, -20, 20);
      // About one pixel in four gets v equal to u, so zero differences occur among the large and
      // small ones.
      v = rng.Int(0, 3) ? MixedMagnitude(rng, -20, 20) : u;
      MaybeSpecial(rng, special, u, v);
    });
    const StatImage<float> dv = d.View(true, coi);
    for (NormKind n : kNorms) {
      double want;
      if (n == NormKind::kInf) {
        want = three ? GroupedInf32f(dv) : ModelInf1(dv);
      } else {
        want = three ? GroupedNorm32f(dv, n == NormKind::kL2) : ModelSum1(dv, n == NormKind::kL2);
        // The models return the sum of squares, so the root is taken here, once and in double.
        if (n == NormKind::kL2) want = std::sqrt(want);
      }
      // Equality to the bit holds only if the model adds in the same lanes and order as the
      // function; a regrouping that is just as accurate would fail.
      EXPECT_EQ(Bits(Diff(n, a, b, three, coi)), Bits(want)) << where << " norm " << int(n);
    }
    // A plain double sum guards against an error shared by model and function. The tolerance is
    // relative because the lanes round in float, and special values are left out since a NaN fails
    // any EXPECT_NEAR. With nothing selected, both sides and the tolerance are zero, which passes.
    if (!special) {
      double l1 = 0, l2 = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (dv.selected(x, y)) l1 += std::fabs(double(dv.at(x, y))), l2 += double(dv.at(x, y)) * dv.at(x, y);
      EXPECT_NEAR(Diff(NormKind::kL1, a, b, three, coi), l1, 1e-5 * l1) << where;
      EXPECT_NEAR(Diff(NormKind::kL2, a, b, three, coi), std::sqrt(l2), 1e-5 * std::sqrt(l2)) << where;
    }
  } else {
    const StatImage<T> av = a.View(true, coi), bv = b.View(true, coi);
    uint64_t top = 0, sum = 0, sumsq = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (!av.selected(x, y)) continue;
        // Both values are widened before subtracting, so 2 - 255 gives -253 and then 253. A 16-bit
        // difference squared can reach 4,294,836,225, beyond a signed 32-bit int.
        const int64_t dd = std::llabs(int64_t(av.at(x, y)) - int64_t(bv.at(x, y)));
        top = std::max<uint64_t>(top, uint64_t(dd));
        sum += uint64_t(dd);
        sumsq += uint64_t(dd * dd);
      }
    EXPECT_EQ(Diff(NormKind::kInf, a, b, three, coi), double(top)) << where;
    EXPECT_EQ(Diff(NormKind::kL1, a, b, three, coi), double(sum)) << where;
    EXPECT_EQ(Diff(NormKind::kL2, a, b, three, coi), std::sqrt(double(sumsq))) << where;
  }
}

TEST(NormDiffReference, EveryWidthLayoutChannelAndTarget) {
  // One generator runs through the whole sweep, so adding or dropping a draw or a layout changes
  // the inputs of every later case.
  Rng rng(17);
  SweepNormLayouts(NormWidths(true), [&](auto t, int w, int h, bool three, int coi, bool special,
                                         const std::string& target) {
    Compare<decltype(t)>(rng, w, h, three, coi, special, target);
  });
}

}  // namespace
}  // namespace rymtest
