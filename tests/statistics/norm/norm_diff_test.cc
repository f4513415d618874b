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
#include "statistics/stat_images.h"
#include "statistics/stat_reference.h"
#include "support/targets.h"

namespace rymtest {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// The norm of a - b under a's mask (b has the same size and layout).
template <typename T>
double Diff(NormKind n, StatTestImage<T>& a, StatTestImage<T>& b, bool three, int coi) {
  double out = -1;
  EXPECT_EQ(CallDiff(n, three, a.data(), a.step(), b.data(), b.step(), a.mask(), a.maskStep(),
                     {a.width(), a.height()}, coi, &out),
            rymOk);
  return out;
}

// ---- Argument checks ----------------------------------------------------------------------

struct CheckCase {
  const char* what;
  bool threeOnly;
  RymResult want8u, wantWide;
  // Spoils the arguments: steps are set from e (element bytes) and c (channels).
  void (*spoil)(int& s1, int& s2, int& ms, RymSize32& roi, int& coi, int& nulls, int e, int c);
};
enum { kNullSrc2 = 1, kNullOut = 2, kNullMask = 4 };
const CheckCase kChecks[] = {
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

template <typename T>
void RunChecks() {
  const int e = int(sizeof(T));
  std::vector<uint8_t> storage(4096, 0), mask(64, 1);
  const T* src = reinterpret_cast<const T*>(storage.data());
  for (bool three : {false, true}) {
    const int c = three ? 3 : 1;
    for (const CheckCase& k : kChecks) {
      if (k.threeOnly && !three) continue;
      for (NormKind n : kNorms) {
        int s1 = 4 * c * e, s2 = 4 * c * e, ms = 8, coi = 2, nulls = 0;
        RymSize32 roi{4, 3};
        k.spoil(s1, s2, ms, roi, coi, nulls, e, c);
        double out = -5;
        const RymResult got = CallDiff(n, three, src, s1, (nulls & kNullSrc2) ? nullptr : src, s2,
                                       (nulls & kNullMask) ? nullptr : mask.data(), ms, roi, coi,
                                       (nulls & kNullOut) ? nullptr : &out);
        const RymResult want = e == 1 ? k.want8u : k.wantWide;
        EXPECT_EQ(got, want) << k.what << " three " << three << " elem " << e << " norm " << int(n);
        if (want != rymOk) {
          EXPECT_EQ(out, -5) << k.what;
        }
      }
    }
  }
}

TEST(NormDiffChecks, DocumentedOrderPerTypeAndLayout) {
  RunChecks<uint8_t>();
  RunChecks<uint16_t>();
  RunChecks<float>();
}

// ---- Worked examples ----------------------------------------------------------------------

TEST(NormDiff, ExtremesBothWaysEmptyMaskAndSelf) {
  for (uint8_t maskByte : {uint8_t(1), uint8_t(255)}) {
    StatTestImage<uint8_t> zero(37, 6, 3), full(37, 6, 3);
    zero.Fill(0);
    full.Fill(255);
    zero.FillMask(maskByte);
    full.FillMask(maskByte);
    const double px = 37.0 * 6.0;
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
  for (NormKind n : kNorms) EXPECT_EQ(Bits(Diff(n, f, f, false, 1)), Bits(0.0));
  f.FillMask(0);
  for (NormKind n : kNorms) EXPECT_EQ(Bits(Diff(n, f, g, false, 1)), Bits(0.0));
}

// Rows long enough to wrap 32-bit lanes: exact results all the same.
TEST(NormDiff, LongIntegerRowsAreExact) {
  ForEachTarget([](const std::string& target) {
    StatTestImage<uint16_t> a(300000, 1, 1), b(300000, 1, 1);
    a.Fill(65535);
    b.Fill(0);
    EXPECT_EQ(Diff(NormKind::kL1, b, a, false, 1), 65535.0 * 300000.0) << target;
    StatTestImage<uint8_t> c(600000, 2, 1), d(600000, 2, 1);
    c.Fill(255);
    d.Fill(0);
    EXPECT_EQ(Diff(NormKind::kL2, c, d, false, 1), std::sqrt(65025.0 * 1200000.0)) << target;
  });
}

struct Case32f {
  float a, b;
  double inf, l1, l2;
};

TEST(NormDiff32f, RoundedDifferencesInfinitiesAndNaN) {
  const double p127 = std::ldexp(1.0, 127);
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
        a.Fill(kNaN);
        b.Fill(kNaN);
        a.FillMask(0);
        for (const Case32f& k : cases) {
          const int x = w - 1, ch = three ? 2 : 0;
          a.at(x, 1, ch) = k.a;
          b.at(x, 1, ch) = k.b;
          a.maskRow(1)[x] = 9;
          const double want[] = {k.inf, k.l1, k.l2};
          for (NormKind n : kNorms) {
            if (want[int(n)] == -1.0) continue;
            const double got = Diff(n, a, b, three, three ? 3 : 1);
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
  a.FillRandom(rng);
  b.FillRandom(rng);
  a.RandomMask(rng, 0.7);
  const std::string where = target + (three ? " C3CMR" : " C1MR") + " w " + std::to_string(w) + " h " +
                            std::to_string(h) + " coi " + std::to_string(coi) + (special ? " special" : "");
  if constexpr (std::is_same_v<T, float>) {
    // Sources of mixed magnitudes, the difference image of their rounded differences.
    StatTestImage<float> d(w, h, c);
    for (int y = 0; y < h; ++y) {
      std::memcpy(d.maskRow(y), a.maskRow(y), size_t(w));
      for (int i = 0; i < w * c; ++i) {
        float& u = a.row(y)[i];
        float& v = b.row(y)[i];
        u = float(std::ldexp(rng.Real(-1.0, 1.0), int(rng.Int(-20, 20))));
        v = rng.Int(0, 3) ? float(std::ldexp(rng.Real(-1.0, 1.0), int(rng.Int(-20, 20)))) : u;
        if (special && rng.Int(0, 30) == 0) (rng.Int(0, 1) ? u : v) = rng.Int(0, 2) ? kNaN : -kInf;
        d.row(y)[i] = u - v;
      }
    }
    const StatImage<float> dv = d.View(true, coi);
    for (NormKind n : kNorms) {
      double want;
      if (n == NormKind::kInf) {
        want = three ? GroupedInf32f(dv) : ModelInf1(dv);
      } else {
        want = three ? GroupedNorm32f(dv, n == NormKind::kL2) : ModelSum1(dv, n == NormKind::kL2);
        if (n == NormKind::kL2) want = std::sqrt(want);
      }
      EXPECT_EQ(Bits(Diff(n, a, b, three, coi)), Bits(want)) << where << " norm " << int(n);
    }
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
  Rng rng(17);
  // Every width to 70, then the double blocks of 64-lane 8u vectors with their tails.
  std::vector<int> widths;
  for (int w = 1; w <= 70; ++w) widths.push_back(w);
  for (int w : {127, 128, 129, 191, 257}) widths.push_back(w);
  ForEachTarget([&](const std::string& target) {
    for (int w : widths)
      for (bool three : {false, true}) {
        const int coi = three ? 1 + w % 3 : 1;
        const int h = 1 + w % 4;
        Compare<uint8_t>(rng, w, h, three, coi, false, target);
        Compare<uint16_t>(rng, w, h, three, coi, false, target);
        Compare<float>(rng, w, h, three, coi, false, target);
        Compare<float>(rng, w, h + 1, three, coi, true, target);
      }
  });
}

}  // namespace
}  // namespace rymtest
