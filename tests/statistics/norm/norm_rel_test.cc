// Relative norms: a norm of the difference of two images over the same norm of the second,
// under one mask, 8u, 16u and 32f, one channel or one channel of interest.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

using Got = RelOutcome;

template <typename T>
Got Rel(NormKind n, StatTestImage<T>& a, StatTestImage<T>& b, bool three, int coi) {
  Got g{rymOk, -1};
  g.status = CallRel(n, three, a.data(), a.step(), b.data(), b.step(), a.mask(), a.maskStep(),
                     {a.width(), a.height()}, coi, &g.v);
  return g;
}

// ---- Argument checks ----------------------------------------------------------------------

const PairCheckCase kChecks[] = {
    {"null result and zero width", false, rymErrNullPointer, rymErrNullPointer,
     [](int&, int&, int&, RymSize32& r, int&, int& nl, int, int) { nl = kNullOut, r.width = 0; }},
    {"null second source", false, rymErrNullPointer, rymErrNullPointer,
     [](int&, int&, int&, RymSize32&, int&, int& nl, int, int) { nl = kNullSrc2; }},
    {"zero width", false, rymErrBadSize, rymErrBadSize,
     [](int&, int&, int&, RymSize32& r, int&, int&, int, int) { r.width = 0; }},
    {"short second step", false, rymErrBadStep, rymErrBadStep,
     [](int&, int& s2, int&, RymSize32&, int&, int&, int e, int c) { s2 = 4 * c * e - e; }},
    {"odd first step and short mask step", false, rymErrBadStep, rymErrBadStep,
     [](int& s1, int&, int& ms, RymSize32&, int&, int&, int e, int c) { s1 = 4 * c * e + 1, ms = 3; }},
    {"odd second step", false, rymWarnDivByZero, rymErrStepNotMultiple,
     [](int&, int& s2, int&, RymSize32&, int&, int&, int e, int c) { s2 = 4 * c * e + 1; }},
    {"channel 4 and a short first step", true, rymErrBadStep, rymErrBadStep,
     [](int& s1, int&, int&, RymSize32&, int& coi, int&, int e, int c) { coi = 4, s1 = 4 * c * e - 1; }},
    {"channel 0", true, rymErrChannelOfInterest, rymErrChannelOfInterest,
     [](int&, int&, int&, RymSize32&, int& coi, int&, int, int) { coi = 0; }},
};

TEST(NormRelChecks, DocumentedOrderPerTypeAndLayout) {
  // A valid call on zeros gives the relative norm's warning, not a refusal.
  ForEachNormType([](auto t) {
    RunPairChecks<decltype(t)>(kChecks, [](auto... a) { return CallRel(a...); });
  });
}

// ---- Worked examples ----------------------------------------------------------------------

template <typename T>
void EmptyMaskAndWorkedValues() {
  for (bool three : {false, true}) {
    const int c = three ? 3 : 1, coi = three ? 2 : 1, ch = three ? 1 : 0;
    StatTestImage<T> a(19, 2, c), b(19, 2, c);
    a.Fill(T(7));
    b.Fill(T(3));
    a.FillMask(0);
    for (NormKind n : kNorms) {
      const Got g = Rel(n, a, b, three, coi);
      EXPECT_EQ(g.status, rymWarnDivByZero);
      EXPECT_EQ(Bits(g.v), kZeroByZero);
    }
    // One pixel 10 against 4: 1.5 for every norm.
    a.maskRow(1)[5] = 200;
    a.at(5, 1, ch) = T(10), b.at(5, 1, ch) = T(4);
    for (NormKind n : kNorms) {
      const Got g = Rel(n, a, b, three, coi);
      EXPECT_EQ(g.status, rymOk);
      EXPECT_EQ(g.v, 1.5) << int(n);
    }
    // (3, 0) against (0, 4): 1.0, 1.75, 1.25.
    a.maskRow(0)[18] = 1;
    a.at(5, 1, ch) = T(3), b.at(5, 1, ch) = T(0);
    a.at(18, 0, ch) = T(0), b.at(18, 0, ch) = T(4);
    const double want[] = {1.0, 1.75, 1.25};
    for (NormKind n : kNorms) EXPECT_EQ(Rel(n, a, b, three, coi).v, want[int(n)]) << int(n);
  }
}

TEST(NormRel, EmptyMaskAndWorkedValues) {
  ForEachTarget([](const std::string&) {
    EmptyMaskAndWorkedValues<uint8_t>();
    EmptyMaskAndWorkedValues<uint16_t>();
    EmptyMaskAndWorkedValues<float>();
  });
}

TEST(NormRel, ZeroReferenceAndSwappedRoles) {
  StatTestImage<uint8_t> full(45, 3, 3), zero(45, 3, 3);
  full.Fill(255);
  zero.Fill(0);
  full.FillMask(1);
  zero.FillMask(1);
  for (NormKind n : kNorms) {
    const Got g = Rel(n, full, zero, true, 3);
    EXPECT_EQ(g.status, rymWarnDivByZero);
    EXPECT_EQ(g.v, std::numeric_limits<double>::infinity());
    const Got s = Rel(n, zero, full, true, 3);
    EXPECT_EQ(s.status, rymOk);
    EXPECT_EQ(s.v, 1.0);
    const Got z = Rel(n, zero, zero, true, 3);  // zero over zero
    EXPECT_EQ(z.status, rymWarnDivByZero);
    EXPECT_EQ(Bits(z.v), kZeroByZero);
    const Got self = Rel(n, full, full, true, 1);
    EXPECT_EQ(self.status, rymOk);
    EXPECT_EQ(Bits(self.v), Bits(0.0));
  }
}

// Rows long enough to wrap 32-bit lanes: the exact ratio all the same.
TEST(NormRel, LongIntegerRowsAreExact) {
  StatTestImage<uint16_t> a(300000, 1, 1), b(300000, 1, 1);
  a.Fill(65535);
  b.Fill(65535);
  b.at(0, 0) = 0;  // Nd 65535, Nr 65535 x 299,999
  EXPECT_EQ(Rel(NormKind::kL1, a, b, false, 1).v, 65535.0 / (65535.0 * 299999.0));
  StatTestImage<uint8_t> c(600000, 1, 1), d(600000, 1, 1);
  c.Fill(255);
  d.Fill(0);
  d.at(7, 0) = 1;  // Nr 1, Nd 65025 x 599999 + 254^2
  EXPECT_EQ(Rel(NormKind::kL2, c, d, false, 1).v, std::sqrt(65025.0 * 599999.0 + 254.0 * 254.0));
}

TEST(NormRel32f, NaNTinyAndHugeReferences) {
  ForEachTarget([](const std::string& target) {
    for (bool three : {false, true})
      for (int w : {3, 13, 40}) {
        const int c = three ? 3 : 1, coi = three ? 3 : 1, ch = three ? 2 : 0;
        StatTestImage<float> a(w, 2, c), b(w, 2, c);
        a.Fill(1.0f);
        b.Fill(0.0f);
        a.at(w - 1, 1, ch) = kNaN;
        for (NormKind n : {NormKind::kL1, NormKind::kL2}) {
          const Got g = Rel(n, a, b, three, coi);
          EXPECT_EQ(g.status, rymWarnDivByZero) << target;
          EXPECT_EQ(g.v, -std::numeric_limits<double>::infinity()) << target << " w " << w;
        }
        b.at(0, 0, ch) = 2.0f;
        for (NormKind n : {NormKind::kL1, NormKind::kL2}) {
          const Got g = Rel(n, a, b, three, coi);
          EXPECT_EQ(g.status, rymOk);
          EXPECT_TRUE(std::isnan(g.v)) << target << " w " << w;
        }
        a.Fill(1.0f);
        b.Fill(std::ldexp(1.0f, -75));  // squares to zero in single precision
        const Got tiny = Rel(NormKind::kL2, a, b, three, coi);
        EXPECT_EQ(tiny.status, rymWarnDivByZero);
        EXPECT_EQ(tiny.v, std::numeric_limits<double>::infinity());
        b.at(1, 0, ch) = a.at(1, 0, ch) = std::ldexp(1.0f, 64);  // Nr +inf: finite Nd gives +0.0
        Got huge = Rel(NormKind::kL2, a, b, three, coi);
        EXPECT_EQ(huge.status, rymOk);
        EXPECT_EQ(Bits(huge.v), Bits(0.0));
        a.at(1, 0, ch) = -std::ldexp(1.0f, 64);  // and an infinite Nd NaN
        huge = Rel(NormKind::kL2, a, b, three, coi);
        EXPECT_EQ(huge.status, rymOk);
        EXPECT_TRUE(std::isnan(huge.v));
      }
  });
}

// ---- Every width, layout, channel and target against the references ----------------------

template <typename T>
void Compare(Rng& rng, int w, int h, bool three, int coi, bool special, const std::string& target) {
  const int c = three ? 3 : 1;
  StatTestImage<T> a(w, h, c), b(w, h, c);
  FillPair(rng, a, b, true);
  const std::string where = Where(target, w, h, three, coi, special);
  for (NormKind n : kNorms) {
    double nd, nr;
    if constexpr (std::is_same_v<T, float>) {
      StatTestImage<float> d(w, h, c);
      DifferenceImage(a, b, d, c, [&](float& u, float& v) {
        if (n == NormKind::kInf) {  // fresh values once per call set
          u = MixedMagnitude(rng, -20, 20);
          v = MixedMagnitude(rng, -20, 20);
          MaybeSpecial(rng, special, u, v);
        }
      });
      const StatImage<float> dv = d.View(true, coi);
      const StatImage<float> bv{b.data(), b.step(), a.mask(), a.maskStep(), w, h, c, coi};
      if (n == NormKind::kInf) {
        nd = three ? GroupedInf32f(dv) : ModelInf1(dv);
        nr = three ? GroupedInf32f(bv) : ModelInf1(bv);
      } else {
        nd = ModelRelSum(dv, n == NormKind::kL2);
        nr = ModelRelSum(bv, n == NormKind::kL2);
      }
    } else {
      const StatImage<T> av = a.View(true, coi), bv = b.View(true, coi);
      uint64_t d[3] = {}, r[3] = {};
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (!av.selected(x, y)) continue;
          const uint64_t dd = uint64_t(std::llabs(int64_t(av.at(x, y)) - int64_t(bv.at(x, y)))), rr = bv.at(x, y);
          d[0] = std::max(d[0], dd), r[0] = std::max(r[0], rr);
          d[1] += dd, r[1] += rr;
          d[2] += dd * dd, r[2] += rr * rr;
        }
      nd = double(d[int(n)]), nr = double(r[int(n)]);
    }
    const Got want = RelQuotient(nd, nr, n == NormKind::kL2);
    const Got got = Rel(n, a, b, three, coi);
    EXPECT_EQ(got.status, want.status) << where << " norm " << int(n);
    EXPECT_EQ(Bits(got.v), Bits(want.v)) << where << " norm " << int(n) << " got " << got.v << " want " << want.v;
  }
}

TEST(NormRelReference, EveryWidthLayoutChannelAndTarget) {
  Rng rng(23);
  SweepNormLayouts(NormWidths(true), [&](auto t, int w, int h, bool three, int coi, bool special,
                                         const std::string& target) {
    Compare<decltype(t)>(rng, w, h, three, coi, special, target);
  });
}

// Each ordered pair of classes (f, s) of a 17-column row, under a full mask: 2^53 in class f of
// row 0, then 1 in class f and 2 in class s of row 1, and 4 in the tail of the second image.
// A double total that takes f before s rounds 2^53 + 1 away and holds 2^53 + 2; one that takes
// s first holds 2^53 + 4; classes in totals of their own sum exactly. So any pairing or order
// other than the layout's shows.
TEST(NormRelReference, FoldOrderOfClassPairs) {
  ForEachTarget([&](const std::string& target) {
    for (bool three : {false, true}) {
      const int c = three ? 3 : 1, coi = three ? 2 : 1, ch = coi - 1, w = 17;
      for (int f = 0; f < 8; ++f)
        for (int s = 0; s < 8; ++s) {
          if (f == s) continue;
          StatTestImage<float> a(w, 2, c), b(w, 2, c), d(w, 2, c);
          a.Fill(0.0f), b.Fill(0.0f);
          a.FillMask(1), d.FillMask(1);
          a.at(f, 0, ch) = std::ldexp(1.0f, 53);
          a.at(f, 1, ch) = 1.0f, a.at(s, 1, ch) = 2.0f;
          b.at(16, 0, ch) = 4.0f;
          for (int y = 0; y < 2; ++y)
            for (int i = 0; i < w * c; ++i) d.row(y)[i] = a.row(y)[i] - b.row(y)[i];
          const StatImage<float> bv{b.data(), b.step(), a.mask(), a.maskStep(), w, 2, c, coi};
          const Got want = RelQuotient(ModelRelSum(d.View(true, coi), false), ModelRelSum(bv, false), false);
          const Got got = Rel(NormKind::kL1, a, b, three, coi);
          EXPECT_EQ(got.status, rymOk) << target;
          EXPECT_EQ(Bits(got.v), Bits(want.v)) << target << (three ? " C3CMR" : " C1MR") << " classes " << f << ", "
                                               << s << " got " << got.v << " want " << want.v;
        }
    }
  });
}

// Class sums spread from 2^-20 to 2^60 (squares from 2^-40 to 2^80), a scale drawn for each
// class of each row, make the double totals round, so the order in which each total takes
// its two class sums per row, and the final sum of the totals, show in the result.
TEST(NormRelReference, FoldOrderOfWideRangeSums) {
  Rng rng(41);
  ForEachTarget([&](const std::string& target) {
    for (bool three : {false, true})
      for (int w : {16, 24, 37, 64}) {
        const int c = three ? 3 : 1, coi = three ? 3 : 1, h = 9;
        StatTestImage<float> a(w, h, c), b(w, h, c), d(w, h, c);
        a.RandomMask(rng, 0.8);
        for (NormKind n : {NormKind::kL1, NormKind::kL2}) {
          const int top = n == NormKind::kL1 ? 60 : 40;
          for (int y = 0; y < h; ++y) {
            std::memcpy(d.maskRow(y), a.maskRow(y), size_t(w));
            // One scale for each class of columns (x mod 8) in a row, so whole class sums differ.
            int scaleA[8], scaleB[8];
            for (int k = 0; k < 8; ++k) scaleA[k] = int(rng.Int(-20, top)), scaleB[k] = int(rng.Int(-20, top));
            for (int i = 0; i < w * c; ++i) {
              const int k = i / c % 8;
              a.row(y)[i] = float(std::ldexp(rng.Real(1.0, 2.0), scaleA[k] + int(rng.Int(-3, 0))));
              b.row(y)[i] = float(std::ldexp(rng.Real(1.0, 2.0), scaleB[k] + int(rng.Int(-3, 0))));
              d.row(y)[i] = a.row(y)[i] - b.row(y)[i];
            }
          }
          const StatImage<float> bv{b.data(), b.step(), a.mask(), a.maskStep(), w, h, c, coi};
          const bool l2 = n == NormKind::kL2;
          const Got want = RelQuotient(ModelRelSum(d.View(true, coi), l2), ModelRelSum(bv, l2), l2);
          const Got got = Rel(n, a, b, three, coi);
          EXPECT_EQ(got.status, want.status) << target;
          EXPECT_EQ(Bits(got.v), Bits(want.v)) << target << (three ? " C3CMR" : " C1MR") << " w " << w << " norm "
                                               << int(n) << " got " << got.v << " want " << want.v;
        }
      }
  });
}

}  // namespace
}  // namespace rymtest
