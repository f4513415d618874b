// Inf, L1 and L2 norms of an image under a mask, 8u, 16u and 32f, one channel or one channel
// of interest.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "rymcv.h"
#include "statistics/norm/norm_test_common.h"
#include "statistics/stat_images.h"
#include "statistics/stat_reference.h"
#include "support/targets.h"

namespace rymtest {
namespace {

// Expands to one CallNorm overload per element type, so the type of the source pointer picks the
// export family and the templates below need no type switch of their own. Both layouts share one
// signature: the C1MR branch drops coi, and only C3CMR receives it. The return after the switch is
// reached only by a value outside the enumerators.
#define RYMTEST_NORM_CALL(sfx, T)                                                                   \
  RymResult CallNorm(NormKind n, bool three, const T* s, int ss, const uint8_t* m, int ms,         \
                     RymSize32 roi, int coi, double* out) {                                         \
    switch (n) {                                                                                    \
      case NormKind::kInf:                                                                          \
        return three ? rymiNorm_Inf_##sfx##_C3CMR(s, ss, m, ms, roi, coi, out)                      \
                     : rymiNorm_Inf_##sfx##_C1MR(s, ss, m, ms, roi, out);                           \
      case NormKind::kL1:                                                                           \
        return three ? rymiNorm_L1_##sfx##_C3CMR(s, ss, m, ms, roi, coi, out)                       \
                     : rymiNorm_L1_##sfx##_C1MR(s, ss, m, ms, roi, out);                            \
      case NormKind::kL2:                                                                           \
        return three ? rymiNorm_L2_##sfx##_C3CMR(s, ss, m, ms, roi, coi, out)                       \
                     : rymiNorm_L2_##sfx##_C1MR(s, ss, m, ms, roi, out);                            \
    }                                                                                               \
    return rymOk;                                                                                   \
  }
RYMTEST_NORM_CALL(8u, uint8_t)
RYMTEST_NORM_CALL(16u, uint16_t)
RYMTEST_NORM_CALL(32f, float)
#undef RYMTEST_NORM_CALL

template <typename T>
double Norm(NormKind n, StatTestImage<T>& img, bool three, int coi) {
  // No norm is negative, so a call that reports success without writing its result still fails the
  // caller's comparison.
  double out = -1;
  // EXPECT rather than ASSERT, because the ASSERT macros need a function returning void. After a
  // bad status the caller still gets a value to compare.
  EXPECT_EQ(CallNorm(n, three, img.data(), img.step(), img.mask(), img.maskStep(),
                     {img.width(), img.height()}, coi, &out), rymOk);
  return out;
}

// ---- Argument checks ----------------------------------------------------------------------

struct CheckCase {
  const char* what;
  // Set for cases that spoil the channel of interest, which the one-channel exports do not take.
  bool threeOnly;
  // Split by element size because every byte step is a multiple of one byte: the step-multiple
  // error can arise only for 16u and 32f.
  RymResult want8u, wantWide;
  // Edits the arguments of a valid 4x3 call in place. e is the element size in bytes and c the
  // channel count, so a step can be set relative to the row's 4 * c * e bytes.
  std::function<void(int& srcStep, int& maskStep, RymSize32& roi, int& coi, bool& nullMask, bool& nullOut, int e, int c)> spoil;
};
// Cases with two faults fix which one is reported first: null before size, source step multiple
// before mask step, mask step before channel. For 16u with one channel the short step is 4 * 1 * 2
// - 1 = 7, both too short and odd, and shortness wins. The uneven step is 9 for 16u and 18 for
// 32f; the latter is even yet no multiple of 4.
const CheckCase kChecks[] = {
    {"null mask and zero width", false, rymErrNullPointer, rymErrNullPointer,
     [](int&, int&, RymSize32& r, int&, bool& nm, bool&, int, int) { nm = true, r.width = 0; }},
    {"null result", false, rymErrNullPointer, rymErrNullPointer,
     [](int&, int&, RymSize32&, int&, bool&, bool& no, int, int) { no = true; }},
    {"zero height", false, rymErrBadSize, rymErrBadSize,
     [](int&, int&, RymSize32& r, int&, bool&, bool&, int, int) { r.height = 0; }},
    {"short source step", false, rymErrBadStep, rymErrBadStep,
     [](int& ss, int&, RymSize32&, int&, bool&, bool&, int e, int c) { ss = 4 * c * e - 1; }},
    {"odd step and short mask step", false, rymErrBadStep, rymErrStepNotMultiple,
     [](int& ss, int& ms, RymSize32&, int&, bool&, bool&, int e, int c) { ss = 4 * c * e + 1 + (e == 4), ms = 3; }},
    {"odd step alone", false, rymOk, rymErrStepNotMultiple,
     [](int& ss, int&, RymSize32&, int&, bool&, bool&, int e, int c) { ss = 4 * c * e + 1 + (e == 4); }},
    {"channel 0", true, rymErrChannelOfInterest, rymErrChannelOfInterest,
     [](int&, int&, RymSize32&, int& coi, bool&, bool&, int, int) { coi = 0; }},
    {"channel 4 and a short mask step", true, rymErrBadStep, rymErrBadStep,
     [](int&, int& ms, RymSize32&, int& coi, bool&, bool&, int, int) { coi = 4, ms = 2; }},
};

template <typename T>
void RunChecks() {
  const int e = int(sizeof(T));
  // Ample for the largest accepted geometry: three rows of at most 50 source bytes (three-channel
  // 32f with the uneven step) and of 8 mask bytes.
  std::vector<uint8_t> storage(4096, 0), mask(64, 1);
  for (bool three : {false, true}) {
    const int c = three ? 3 : 1;
    for (const CheckCase& k : kChecks) {
      if (k.threeOnly && !three) continue;
      for (NormKind n : kNorms) {
        // Rebuilt for every norm, so one case's edits never reach the next call. The source step
        // is exactly one row of four pixels, which makes one byte less the nearest failing value.
        int ss = 4 * c * e, ms = 8, coi = 2;
        RymSize32 roi{4, 3};
        bool nullMask = false, nullOut = false;
        k.spoil(ss, ms, roi, coi, nullMask, nullOut, e, c);
        // ExpectCheck looks for this value after a refused call, to show that the result was not
        // touched.
        double out = -5;
        const RymResult got = CallNorm(n, three, reinterpret_cast<const T*>(storage.data()), ss,
                                       nullMask ? nullptr : mask.data(), ms, roi, coi, nullOut ? nullptr : &out);
        ExpectCheck(got, e == 1 ? k.want8u : k.wantWide, out,
                    std::string(k.what) + " three " + std::to_string(three) + " elem " + std::to_string(e));
      }
    }
  }
}

TEST(NormChecks, DocumentedOrderPerTypeAndLayout) {
  ForEachNormType([](auto t) { RunChecks<decltype(t)>(); });
}

// ---- Worked examples ----------------------------------------------------------------------

TEST(Norm, FullMaskOfExtremesAndEmptyMask) {
  // Any nonzero mask byte selects a pixel and its value is no weight, so 1 and 255 must give the
  // same norms.
  for (uint8_t maskByte : {uint8_t(1), uint8_t(255)}) {
    StatTestImage<uint8_t> img(37, 6, 3);
    img.Fill(255);
    img.FillMask(maskByte);
    // 222 pixels, so L1 is 255 * 222 = 56610 and L2 the root of 65025 * 222 = 14435550. Both sums
    // are exact in a double, which allows plain equality.
    const double px = 37.0 * 6.0;
    EXPECT_EQ(Norm(NormKind::kInf, img, true, 2), 255.0);
    EXPECT_EQ(Norm(NormKind::kL1, img, true, 2), 255.0 * px);
    EXPECT_EQ(Norm(NormKind::kL2, img, true, 2), std::sqrt(65025.0 * px));
  }
  StatTestImage<float> f(9, 2, 1);
  // NaN under a zero mask: an unselected value that reached a sum would show in the result.
  f.Fill(kNaN);
  f.FillMask(0);
  // Compared as bits because 0.0 == -0.0 would let a negative zero pass.
  for (NormKind n : kNorms) EXPECT_EQ(Bits(Norm(n, f, false, 1)), Bits(0.0));
}

TEST(Norm, LongIntegerRowsAreExact) {
  ForEachTarget([](const std::string& target) {
    const int w = 600000;
    std::vector<uint16_t> v16(w, 65535);
    std::vector<uint8_t> v8(w, 255), mask(w, 1);
    double out = 0;
    // The sum is 17180065785, beyond 2^32, so a total kept in 32 bits would wrap. The step still
    // describes the whole 600000-element row while the region covers only part of it.
    ASSERT_EQ(rymiNorm_L1_16u_C1MR(v16.data(), 2 * w, mask.data(), w, {262151, 1}, &out), rymOk);
    EXPECT_EQ(out, 65535.0 * 262151) << target;
    ASSERT_EQ(rymiNorm_L1_16u_C1MR(v16.data(), 2 * w, mask.data(), w, {300000, 1}, &out), rymOk);
    EXPECT_EQ(out, 65535.0 * 300000) << target;
    // 65025 * 600000 = 39015000000 also passes 2^32, here for the sum of squares of bytes.
    ASSERT_EQ(rymiNorm_L2_8u_C1MR(v8.data(), w, mask.data(), w, {w, 1}, &out), rymOk);
    EXPECT_EQ(out, std::sqrt(65025.0 * w)) << target;
  });
}

TEST(Norm32f, SignsInfinitiesAndNaN) {
  ForEachTarget([](const std::string& target) {
    StatTestImage<float> img(21, 2, 1);
    img.Fill(kNaN);
    img.FillMask(0);
    // The only selected pixel. Its sign must be cleared before it is added or compared, or the
    // bitwise check against +0.0 could fail.
    img.at(13, 1) = -0.0f;
    img.maskRow(1)[13] = 1;
    for (NormKind n : kNorms) EXPECT_EQ(Bits(Norm(n, img, false, 1)), Bits(0.0)) << target;
    for (float v : {kInf, -kInf}) {
      img.at(13, 1) = v;
      for (NormKind n : kNorms) EXPECT_EQ(Norm(n, img, false, 1), double(kInf)) << target;
    }
    // The square, 2^128, overflows a float but not a double. Infinity for L2 therefore pins
    // squaring in single precision, while L1 still returns 2^64 exactly.
    img.at(13, 1) = 0x1p64f;
    EXPECT_EQ(Norm(NormKind::kL2, img, false, 1), double(kInf)) << target;
    EXPECT_EQ(Norm(NormKind::kL1, img, false, 1), 0x1p64) << target;
    img.at(13, 1) = kNaN;
    EXPECT_TRUE(std::isnan(Norm(NormKind::kL1, img, false, 1))) << target;
    EXPECT_TRUE(std::isnan(Norm(NormKind::kL2, img, false, 1))) << target;
    // Width 1, two rows: the rule keeps the later term after a NaN and a NaN after 2.0.
    StatTestImage<float> col(1, 2, 1);
    // The maximum is p > q ? p : q, and a comparison with NaN is false, so the later operand is
    // taken: 0 then NaN gives NaN, then 2.0 replaces it.
    col.at(0, 0) = kNaN;
    col.at(0, 1) = 2.0f;
    EXPECT_EQ(Norm(NormKind::kInf, col, false, 1), 2.0) << target;
    col.at(0, 0) = 2.0f;
    // In this order 2.0 > NaN is false and NaN is kept, as no later term follows to replace it.
    col.at(0, 1) = kNaN;
    EXPECT_TRUE(std::isnan(Norm(NormKind::kInf, col, false, 1))) << target;
  });
}

TEST(Norm, ChannelOfInterestReadsOnlyItsElement) {
  StatTestImage<uint16_t> img(5, 2, 3);
  // The neighbours are far larger than the chosen channel, so one stray read changes every norm.
  // Ten pixels of 3 give L1 = 30 and L2 = sqrt(10 * 9). Here at() counts channels from 0, while
  // coi counts from 1.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) img.at(x, y, 0) = 1000, img.at(x, y, 1) = 3, img.at(x, y, 2) = 2000;
  EXPECT_EQ(Norm(NormKind::kInf, img, true, 2), 3.0);
  EXPECT_EQ(Norm(NormKind::kL1, img, true, 2), 30.0);
  EXPECT_EQ(Norm(NormKind::kL2, img, true, 2), std::sqrt(90.0));
}

// ---- Every width, layout, channel and target against the references ----------------------

// Floats are +-2^minExp .. 2^30 (below 2^-75 their squares and sums are subnormal).
template <typename T>
void Compare(Rng& rng, int w, int h, bool three, int coi, bool special, const std::string& target,
             int minExp = -30) {
  StatTestImage<T> img(w, h, three ? 3 : 1);
  img.FillRandom(rng);
  img.RandomMask(rng, 0.7);
  if constexpr (std::is_same_v<T, float>) {
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w * (three ? 3 : 1); ++i) {
        float& v = img.row(y)[i];
        v = MixedMagnitude(rng, minExp, 30);
        // The infinity is negative so that special values need their sign cleared too.
        if (special && rng.Int(0, 30) == 0) v = rng.Int(0, 2) ? kNaN : -kInf;
      }
  }
  // Points at the same pixels and mask as the call under test, without a copy, so img must outlive
  // it.
  const StatImage<T> view = img.View(true, coi);
  const std::string where = Where(target, w, h, three, coi, special);
  for (NormKind n : kNorms) {
    const double got = Norm(n, img, three, coi);
    double want;
    if constexpr (std::is_same_v<T, float>) {
      // Float addition depends on order, so the reference repeats the grouping lane by lane; that
      // is what makes a bitwise comparison possible. It returns the sum of squares for L2, and the
      // root is taken below.
      want = n == NormKind::kInf ? GroupedInf32f(view) : GroupedNorm32f(view, n == NormKind::kL2);
      if (n == NormKind::kL2) want = std::sqrt(want);
    } else {
      const ExactSums s = ExactIntSums(view);
      // Stays 0 when the mask selects nothing, the norm expected of an empty selection.
      uint64_t top = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (view.selected(x, y) && uint64_t(view.at(x, y)) > top) top = view.at(x, y);
      want = n == NormKind::kInf ? double(top) : n == NormKind::kL1 ? double(s.sum) : std::sqrt(double(s.sumsq));
    }
    // Bits also let an expected NaN match, which == never would.
    EXPECT_EQ(Bits(got), Bits(want)) << where << " norm " << int(n);
  }
  if constexpr (std::is_same_v<T, float>) {
    // A second reference, independent of the grouping. It is skipped for NaN and infinity, and for
    // tiny inputs whose single-precision squares lose relative accuracy.
    if (!special && minExp >= -30) {
      double l1 = 0, l2 = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (view.selected(x, y)) l1 += std::fabs(double(view.at(x, y))), l2 += double(view.at(x, y)) * view.at(x, y);
      // With an empty selection the tolerance is 0 too, so the norm must be exactly 0.
      EXPECT_NEAR(Norm(NormKind::kL1, img, three, coi), l1, 1e-5 * l1) << where;
      EXPECT_NEAR(Norm(NormKind::kL2, img, three, coi), std::sqrt(l2), 1e-5 * std::sqrt(l2)) << where;
    }
  }
}

TEST(NormReference, EveryWidthLayoutChannelAndTarget) {
  // One generator runs through the whole sweep, so a case's data depends on all draws before it;
  // changing the order or the widths changes every later image.
  Rng rng(11);
  SweepNormLayouts(NormWidths(false), [&](auto t, int w, int h, bool three, int coi, bool special,
                                          const std::string& target) {
    Compare<decltype(t)>(rng, w, h, three, coi, special, target);
  });
}

// Squares and partial sums down to the subnormal range, where the f64 form of the fused step
// on targets without FMA hands lanes to its careful form.
TEST(NormReference, SubnormalSquaresOnEveryTarget) {
  Rng rng(12);
  ForEachTarget([&](const std::string& target) {
    // The widths leave different remainders after blocks of 32, 16, 8 and 4: 31 is 16 + 8 + 4 + 3,
    // and 70 is two blocks of 32 and 6 more. At minExp -90 only the bitwise comparison in Compare
    // applies.
    for (int w : {1, 4, 9, 17, 31, 40, 70})
      for (bool three : {false, true}) Compare<float>(rng, w, 3, three, three ? 2 : 1, false, target, -90);
  });
}

}  // namespace
}  // namespace rymtest
