// Mean under a mask, and mean with standard deviation, for 8u, 16u and 32f in every layout.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "rymcv.h"
#include "statistics/stat_calls.h"
#include "statistics/stat_images.h"
#include "statistics/stat_reference.h"
#include "support/targets.h"

namespace rymtest {
namespace {

// Checks the masked mean and the mean with standard deviation from argument errors up to regions
// of 2^31 pixels. Typed calls go through CallMean and CallMeanStdDev, which take a layout and a
// StatArgs record, so one template body covers the layouts and element types. Small hand-worked
// images fix the rules, then random images are compared bit for bit with reference sums, exact
// integers for 8u and 16u and a grouped single-precision model for 32f. The comparisons run inside
// ForEachTarget, so the same expected bits must hold on all targets it visits.
constexpr StatLayout kAllLayouts[] = {StatLayout::kC1R, StatLayout::kC1MR, StatLayout::kC3CR,
                                      StatLayout::kC3CMR};

// For exact comparison: unlike ==, it tells 0.0 from -0.0.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// ---- Argument checks ----------------------------------------------------------------------

// Valid arguments for a 4 x 3 image; each case spoils some and names the status per type.
struct CheckCase {
  const char* what;
  // Filters for cases that make sense only with a mask or with a channel index; RunChecks skips
  // the other layouts.
  bool maskedOnly, threeChannelOnly;
  RymResult want8u, want16u, want32f;
  // Works on a uint8_t record whatever type is under test, so the table needs no template; the
  // element size and channel count come in as numbers for computing steps.
  std::function<void(StatArgs<uint8_t>&, int /*elem bytes*/, int /*channels*/)> spoil;
};

// Cases with two faults pin down which test comes first: null before size, short step before
// channel. The odd step 4 * c * e + e / 2 + (e == 4) is 4c for 8u, which is just the tight row and
// valid, 8c + 1 for 16u and 16c + 3 for 32f. Together with a short mask step, 16u reports the
// multiple and 32f the mask step, so their orders differ.
const CheckCase kChecks[] = {
    {"null source", false, false, rymErrNullPointer, rymErrNullPointer, rymErrNullPointer,
     [](auto& a, int, int) { a.src = nullptr; }},
    {"null source and zero width", false, false, rymErrNullPointer, rymErrNullPointer, rymErrNullPointer,
     [](auto& a, int, int) { a.src = nullptr, a.roi.width = 0; }},
    {"null mask", true, false, rymErrNullPointer, rymErrNullPointer, rymErrNullPointer,
     [](auto& a, int, int) { a.mask = nullptr; }},
    {"zero width", false, false, rymErrBadSize, rymErrBadSize, rymErrBadSize,
     [](auto& a, int, int) { a.roi.width = 0; }},
    {"negative height", false, false, rymErrBadSize, rymErrBadSize, rymErrBadSize,
     [](auto& a, int, int) { a.roi.height = -1; }},
    {"source step one below the row", false, false, rymErrBadStep, rymErrBadStep, rymErrBadStep,
     [](auto& a, int e, int c) { a.srcStep = 4 * c * e - 1; }},
    {"negative source step", false, false, rymErrBadStep, rymErrBadStep, rymErrBadStep,
     [](auto& a, int, int) { a.srcStep = -64; }},
    {"step not a multiple of the element", false, false, rymOk, rymErrStepNotMultiple,
     rymErrStepNotMultiple, [](auto& a, int e, int c) { a.srcStep = 4 * c * e + e / 2 + (e == 4); }},
    {"mask step below the width", true, false, rymErrBadStep, rymErrBadStep, rymErrBadStep,
     [](auto& a, int, int) { a.maskStep = 3; }},
    {"odd step and short mask step", true, false, rymErrBadStep, rymErrStepNotMultiple, rymErrBadStep,
     [](auto& a, int e, int c) { a.srcStep = 4 * c * e + e / 2 + (e == 4), a.maskStep = 3; }},
    {"channel 0", false, true, rymErrChannelOfInterest, rymErrChannelOfInterest,
     rymErrChannelOfInterest, [](auto& a, int, int) { a.coi = 0; }},
    {"channel 4", false, true, rymErrChannelOfInterest, rymErrChannelOfInterest,
     rymErrChannelOfInterest, [](auto& a, int, int) { a.coi = 4; }},
    {"channel 4 and a short step", false, true, rymErrBadStep, rymErrBadStep, rymErrBadStep,
     [](auto& a, int e, int c) { a.coi = 4, a.srcStep = 4 * c * e - e; }},
};

template <typename T>
void RunChecks(bool meanOnly) {
  const int e = int(sizeof(T));
  // Cases that expect rymOk really read pixels. The largest is 3 rows of 16 * 3 + 3 = 51 bytes,
  // far below 4096.
  std::vector<uint8_t> storage(4096, 0);
  std::vector<uint8_t> mask(64, 1);
  for (StatLayout l : kAllLayouts) {
    // The mean without deviation is exercised only for the masked layouts.
    if (meanOnly && !IsMasked(l)) continue;
    const int c = ChannelsOf(l);
    for (const CheckCase& k : kChecks) {
      if ((k.maskedOnly && !IsMasked(l)) || (k.threeChannelOnly && c != 3)) continue;
      // Marker values that no result over zero pixels would produce, so a write on an error path
      // shows.
      double mean = -7.0, sd = -9.0;
      // Valid to begin with: tight rows, a mask step of 8 for width 4, and channel 2, which is in
      // range for three-channel layouts.
      StatArgs<uint8_t> a{storage.data(), 4 * c * e, mask.data(), 8, {4, 3}, 2, &mean, &sd,
                          nullptr, nullptr, nullptr, nullptr};
      // Must run before the typed copy below, which takes over whatever pointers, steps and sizes
      // the case has spoiled.
      k.spoil(a, e, c);
      StatArgs<T> t{reinterpret_cast<const T*>(a.src), a.srcStep, a.mask, a.maskStep, a.roi, a.coi,
                    a.mean, a.sd, nullptr, nullptr, nullptr, nullptr};
      const RymResult want = e == 1 ? k.want8u : e == 2 ? k.want16u : k.want32f;
      const RymResult got = meanOnly ? CallMean(l, t) : CallMeanStdDev(l, t);
      EXPECT_EQ(got, want) << k.what << " " << LayoutName(l) << " elem " << e;
      // A rejected call must leave both results untouched; successful cases are not held to this.
      if (want != rymOk) {
        EXPECT_TRUE(mean == -7.0 && sd == -9.0) << k.what << ": written on error";
      }
    }
  }
}

TEST(MeanChecks, DocumentedOrderPerTypeAndLayout) {
  RunChecks<uint8_t>(true);
  RunChecks<uint16_t>(true);
  RunChecks<float>(true);
  RunChecks<uint8_t>(false);
  RunChecks<uint16_t>(false);
  RunChecks<float>(false);
}

// The first call also has zero width and the second is otherwise well formed, so a null mean must
// win over the size test.
TEST(MeanChecks, NullMeanIsRequiredAndTestedFirst) {
  const uint8_t px[4] = {1, 2, 3, 4}, m[4] = {1, 1, 1, 1};
  EXPECT_EQ(rymiMean_8u_C1MR(px, 4, m, 4, {0, 1}, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiMean_32f_C3CMR(reinterpret_cast<const float*>(px), 12, m, 4, {1, 1}, 1, nullptr),
            rymErrNullPointer);
}

TEST(MeanChecks, MinimumStepFormedIn64Bits) {
  // 12 x 178,956,971 leaves int32 (a 32-bit product wraps below 12); no pixel is read.
  const float px[3] = {0, 0, 0};
  double mean = -1, sd = -1;
  // The row needs 2,147,483,652 bytes. In 32 bits that becomes -2,147,483,644, the step of 12
  // would pass as long enough, and the call would read far beyond the three floats.
  EXPECT_EQ(rymiMean_StdDev_32f_C3CR(px, 12, {178956971, 1}, 1, &mean, &sd), rymErrBadStep);
  EXPECT_EQ(mean, -1);
}

// ---- Worked examples ----------------------------------------------------------------------

TEST(Mean32f, ColumnsEightApartShareOnePartialSum) {
  ForEachTarget([](const std::string& target) {
    StatTestImage<float> img(16, 1, 1);
    img.Fill(0.0f);
    // At 2^24 a float can no longer hold an added 1: the sum ties and rounds back to 2^24. If
    // columns 0 and 8 share a float partial sum, the 1 is lost and the mean is 2^24 / 16 = 2^20.
    img.at(0, 0) = 0x1p24f;
    img.at(8, 0) = 1.0f;
    double mean = 0;
    ASSERT_EQ(rymiMean_32f_C1MR(img.data(), img.step(), img.mask(), img.maskStep(), {16, 1}, &mean), rymOk);
    EXPECT_EQ(mean, 0x1p20) << target;
    img.at(8, 0) = 0.0f;
    // Column 1 belongs to another partial sum, so the 1 survives until the sums are joined in
    // higher precision, giving (2^24 + 1) / 16 = 2^20 + 0.0625.
    img.at(1, 0) = 1.0f;
    ASSERT_EQ(rymiMean_32f_C1MR(img.data(), img.step(), img.mask(), img.maskStep(), {16, 1}, &mean), rymOk);
    EXPECT_EQ(mean, 0x1p20 + 0.0625) << target;
  });
}

TEST(Mean, ExtremeIntegerValuesAndMaskBytes) {
  // Both bytes must select a pixel with weight one. A kernel that multiplied by the mask byte
  // would go wrong for 255.
  for (uint8_t maskByte : {uint8_t(1), uint8_t(255)}) {
    StatTestImage<uint8_t> a(37, 5, 3);
    a.Fill(255);
    a.FillMask(maskByte);
    StatTestImage<uint16_t> b(37, 5, 1);
    b.Fill(65535);
    b.FillMask(maskByte);
    double m8 = 0, m16 = 0;
    ASSERT_EQ(rymiMean_8u_C3CMR(a.data(), a.step(), a.mask(), a.maskStep(), {37, 5}, 2, &m8), rymOk);
    ASSERT_EQ(rymiMean_16u_C1MR(b.data(), b.step(), b.mask(), b.maskStep(), {37, 5}, &m16), rymOk);
    EXPECT_EQ(m8, 255.0);
    EXPECT_EQ(m16, 65535.0);
  }
}

TEST(Mean, EmptyMaskGivesZeroAndNonFiniteUnderZeroMaskIsIgnored) {
  StatTestImage<float> img(20, 2, 1);
  img.Fill(2.0f);
  img.FillMask(1);
  // The pixels set here as (x, y) are switched off below through maskRow(y)[x]. Adding them and
  // multiplying by zero afterwards would turn the sums into NaN.
  img.at(3, 1) = std::numeric_limits<float>::quiet_NaN();
  img.at(17, 0) = std::numeric_limits<float>::infinity();
  img.maskRow(1)[3] = 0;
  img.maskRow(0)[17] = 0;
  double mean = -1, sd = -1;
  ASSERT_EQ(rymiMean_StdDev_32f_C1MR(img.data(), img.step(), img.mask(), img.maskStep(), {20, 2}, &mean, &sd), rymOk);
  EXPECT_EQ(mean, 2.0);
  EXPECT_EQ(sd, 0.0);
  img.FillMask(0);
  // Reset so that the zeros expected for an empty selection prove a write, not a leftover.
  mean = sd = -1;
  ASSERT_EQ(rymiMean_32f_C1MR(img.data(), img.step(), img.mask(), img.maskStep(), {20, 2}, &mean), rymOk);
  // Compared as bits, so neither -0.0 nor the NaN of a 0 / 0 division is accepted.
  EXPECT_EQ(Bits(mean), Bits(0.0));
  ASSERT_EQ(rymiMean_StdDev_32f_C1MR(img.data(), img.step(), img.mask(), img.maskStep(), {20, 2}, &mean, &sd), rymOk);
  EXPECT_EQ(Bits(mean), Bits(0.0));
  EXPECT_EQ(Bits(sd), Bits(0.0));
}

TEST(MeanStdDev, TwoPixelsAndConstants) {
  const uint8_t two[2] = {0, 255};
  double mean = 0, sd = 0;
  ASSERT_EQ(rymiMean_StdDev_8u_C1R(two, 2, {2, 1}, &mean, &sd), rymOk);
  EXPECT_EQ(mean, 127.5);
  // The deviation divides by n, not n - 1: 65025 / 2 - 127.5 * 127.5 = 16256.25, whose root is
  // 127.5.
  EXPECT_EQ(sd, 127.5);
  // The mask keeps 0 and 255 and drops 9 and 7, so the results must equal those of the two-pixel
  // image.
  const uint8_t px[4] = {0, 9, 255, 7}, mask[4] = {1, 0, 255, 0};
  ASSERT_EQ(rymiMean_StdDev_8u_C1MR(px, 4, mask, 4, {4, 1}, &mean, &sd), rymOk);
  EXPECT_EQ(mean, 127.5);
  EXPECT_EQ(sd, 127.5);

  StatTestImage<uint16_t> c16(33, 3, 3);
  c16.Fill(40000);
  ASSERT_EQ(rymiMean_StdDev_16u_C3CR(c16.data(), c16.step(), {33, 3}, 3, &mean, &sd), rymOk);
  EXPECT_EQ(mean, 40000.0);
  EXPECT_EQ(Bits(sd), Bits(0.0));
  StatTestImage<float> c32(41, 2, 1);
  c32.Fill(0.3f);
  ASSERT_EQ(rymiMean_StdDev_32f_C1R(c32.data(), c32.step(), {41, 2}, &mean, &sd), rymOk);
  // 0.3f has no short binary form and its sums round, so the mean is compared after narrowing to
  // float.
  EXPECT_EQ(float(mean), 0.3f);
  EXPECT_EQ(Bits(sd), Bits(0.0));  // the second pass: every deviation is 0
}

TEST(MeanStdDev, OptionalAndSharedResultPointers) {
  const uint8_t px[3] = {1, 2, 6};
  // Both results are optional here, unlike the mean of the mean-only functions.
  EXPECT_EQ(rymiMean_StdDev_8u_C1R(px, 3, {3, 1}, nullptr, nullptr), rymOk);
  double mean = -1, sd = -1;
  ASSERT_EQ(rymiMean_StdDev_8u_C1R(px, 3, {3, 1}, &mean, nullptr), rymOk);
  EXPECT_EQ(mean, 3.0);
  EXPECT_EQ(sd, -1);
  double both = 0;
  ASSERT_EQ(rymiMean_StdDev_8u_C1R(px, 3, {3, 1}, &both, &both), rymOk);
  // With one variable for both results the deviation must be what remains, so it is stored last.
  // The mean is 3 and the squares sum to 41, giving sqrt(41 / 3 - 9), about 2.16.
  EXPECT_EQ(both, std::sqrt(std::fabs(std::fma(-3.0, 3.0, 41.0 / 3.0))));
}

TEST(MeanStdDev32f, SecondPassOnlyForSmallSpread) {
  Rng rng(7);
  ForEachTarget([&](const std::string& target) {
    // Values within 0.1 of 1000 give a variance near 0.003 against a squared mean of 10^6.
    // Subtracting two such large numbers loses most digits, which is the case the second pass is
    // for.
    StatTestImage<float> near(45, 4, 1);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 45; ++x) near.at(x, y) = float(1000.0 + rng.Real(-0.1, 0.1));
    // A checkerboard of 5.5 and -5.5 with 90 pixels of each sign, so the mean is 0 and the
    // variance 30.25. The limit of 0.05 times the squared mean is then 0, and the first pass
    // stands.
    StatTestImage<float> sym(45, 4, 1);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 45; ++x) sym.at(x, y) = float((x + y) % 2 ? 5.5 : -5.5);
    for (auto* img : {&near, &sym}) {
      double mean = 0, sd = 0;
      ASSERT_EQ(rymiMean_StdDev_32f_C1R(img->data(), img->step(), {45, 4}, &mean, &sd), rymOk);
      const MeanSd want = ModelMeanStdDev32f(img->View(false, 1), true);
      EXPECT_EQ(Bits(mean), Bits(want.mean)) << target;
      EXPECT_EQ(Bits(sd), Bits(want.sd)) << target;
      // Which pass gave the deviation: the first-pass value itself or a fresh sum.
      const Grouped32f g = GroupedSums32f(img->View(false, 1), true, 0, 0.0f);
      // Rebuilds the first-pass deviation from the grouped sums, to compare with what the call
      // returned.
      const double sd1 = std::sqrt(std::fabs(std::fma(-want.mean, want.mean, g.sumsq / g.n)));
      if (img == &near) {
        // Confirms that the image really lies on the second-pass side of the limit; otherwise the
        // accuracy check below would prove nothing about that pass.
        EXPECT_GT((want.mean * 0.05) * want.mean, sd1 * sd1);
        EXPECT_NEAR(sd, DoubleMeanStdDev(img->View(false, 1)).sd, 1e-6);
      } else {
        EXPECT_EQ(Bits(sd), Bits(sd1));
      }
    }
  });
}

// ---- Every layout, type and target against the references ---------------------------------

template <typename T>
void CompareWithReference(Rng& rng, int w, int h, StatLayout l, int coi, const std::string& target,
                          bool wide = false) {
  const bool masked = IsMasked(l);
  StatTestImage<T> img(w, h, ChannelsOf(l));
  img.FillRandom(rng);
  if constexpr (std::is_same_v<T, float>) {
    // Magnitudes from 2^-30 to 2^30 make every single-precision and double addition inexact,
    // so any change of grouping or order shows in the bits.
    if (wide)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * ChannelsOf(l); ++x)
          img.row(y)[x] = float(std::ldexp(rng.Real(-1.0, 1.0), int(rng.Int(-30, 30))));
  }
  if (masked) img.RandomMask(rng, 0.6);
  const StatImage<T> view = img.View(masked, coi);
  // The mask is passed in all layouts; the result pointers are filled in below.
  StatArgs<T> a{img.data(), img.step(), img.mask(), img.maskStep(), {w, h}, coi, nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr};
  double mean = -1, sd = -1, maskedMean = -1;
  a.mean = &mean;
  a.sd = &sd;
  ASSERT_EQ(CallMeanStdDev(l, a), rymOk);
  if (masked) {
    // The mean-only call writes to its own variable, so both entry points can be checked against
    // the reference.
    a.mean = &maskedMean;
    ASSERT_EQ(CallMean(l, a), rymOk);
  }
  const std::string where = target + " " + LayoutName(l) + " w " + std::to_string(w) + " h " +
                            std::to_string(h) + " coi " + std::to_string(coi);
  if constexpr (std::is_same_v<T, float>) {
    // The flag is set for the unmasked one-channel layout alone; the model takes a different path
    // there, so passing the wrong value would compare against the wrong bits.
    const MeanSd want = ModelMeanStdDev32f(view, l == StatLayout::kC1R);
    EXPECT_EQ(Bits(mean), Bits(want.mean)) << where;
    EXPECT_EQ(Bits(sd), Bits(want.sd)) << where;
    // Closeness to a double-precision result is asked only of ordinary values. The tolerance is
    // relative above 1 and absolute below it. Wide magnitudes are held to the model's bits alone.
    if (!wide) {
      const MeanSd exact = DoubleMeanStdDev(view);
      EXPECT_NEAR(mean, exact.mean, 1e-5 * std::max(1.0, std::fabs(exact.mean))) << where;
      EXPECT_NEAR(sd, exact.sd, 1e-5 * std::max(1.0, exact.sd)) << where;
    }
    if (masked) {
      const Grouped32f g = GroupedSums32f(view, false, 0, 0.0f);
      // An empty random selection is possible at small widths, and its mean must be 0 without
      // dividing.
      EXPECT_EQ(Bits(maskedMean), Bits(g.n ? g.sum / double(g.n) : 0.0)) << where;
    }
  } else {
    const ExactSums s = ExactIntSums(view);
    const double n = double(s.n);
    const double wantMean = s.n ? double(s.sum) / n : 0.0;
    // Has to be evaluated with the same fused step as the library for the bits to agree. fabs
    // keeps a tiny negative rounding remainder from turning the root into NaN.
    const double wantSd = s.n ? std::sqrt(std::fabs(std::fma(-wantMean, wantMean, double(s.sumsq) / n))) : 0.0;
    EXPECT_EQ(Bits(mean), Bits(wantMean)) << where;
    EXPECT_EQ(Bits(sd), Bits(wantSd)) << where;
    if (masked) {
      EXPECT_EQ(Bits(maskedMean), Bits(wantMean)) << where;
    }
  }
}

TEST(MeanReference, EveryWidthLayoutChannelAndTarget) {
  Rng rng(42);
  ForEachTarget([&](const std::string& target) {
    for (int w = 1; w <= 70; ++w) {
      const int h = 1 + w % 3;
      for (StatLayout l : kAllLayouts) {
        // Width drives both height and channel, so all three channels and heights 1 to 3 come up
        // without further loops: w = 5 gives h = 3 and channel 3.
        const int coi = ChannelsOf(l) == 3 ? 1 + w % 3 : 1;
        CompareWithReference<uint8_t>(rng, w, h, l, coi, target);
        CompareWithReference<uint16_t>(rng, w, h, l, coi, target);
        CompareWithReference<float>(rng, w, h, l, coi, target);
        CompareWithReference<float>(rng, w, h + 2, l, coi, target, true);
      }
    }
    // Longer rows cross the byte-wide kernel's vectors and flushes.
    for (int w : {255, 1000, 4133})
      for (StatLayout l : kAllLayouts) {
        CompareWithReference<uint8_t>(rng, w, 2, l, 2, target);
        CompareWithReference<float>(rng, w, 2, l, 3, target);
      }
  });
}

// ---- Sums that a 32-bit lane or an int32 count would wrap ---------------------------------

TEST(MeanLongRows, IntegerSumsNeverWrap) {
  ForEachTarget([](const std::string& target) {
    // 600,000 * 65,535 is about 3.9 * 10^10, nine times the range of 32 bits. The 8u sum still
    // fits at 1.53 * 10^8, but its sum of squares, 600,000 * 65,025, does not.
    const int w = 600000;
    std::vector<uint16_t> v16(w, 65535);
    std::vector<uint8_t> v8(w, 255), mask(w, 1);
    double mean = 0, sd = -1;
    // The region covers half of each row while the step, counted in bytes, spans the whole buffer.
    ASSERT_EQ(rymiMean_16u_C1MR(v16.data(), 2 * w, mask.data(), w, {300000, 1}, &mean), rymOk);
    EXPECT_EQ(mean, 65535.0) << target;
    ASSERT_EQ(rymiMean_StdDev_16u_C1R(v16.data(), 2 * w, {w, 1}, &mean, &sd), rymOk);
    EXPECT_EQ(mean, 65535.0) << target;
    EXPECT_EQ(sd, 0.0) << target;
    ASSERT_EQ(rymiMean_StdDev_8u_C1MR(v8.data(), w, mask.data(), w, {w, 1}, &mean, &sd), rymOk);
    EXPECT_EQ(mean, 255.0) << target;
    EXPECT_EQ(sd, 0.0) << target;
  });
}

// A large sparse mapping: untouched pages read as zero and cost no memory.
class SparseMapping {
 public:
  explicit SparseMapping(size_t bytes) : bytes_(bytes) {
    // Failure is reported as MAP_FAILED, not null, so callers test ok() before using data().
    p_ = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  }
  // The pages go away with the object, so it must outlive the calls that read them.
  ~SparseMapping() {
    if (p_ != MAP_FAILED) munmap(p_, bytes_);
  }
  bool ok() const { return p_ != MAP_FAILED; }
  uint8_t* data() { return static_cast<uint8_t*>(p_); }

 private:
  size_t bytes_;
  void* p_;
};

TEST(MeanLargeRegions, RowOffsetsIn64Bits) {
  // Width 1, 40,000 rows 65,536 bytes apart: row 32,768 starts 2^31 bytes in.
  const int h = 40000, step = 65536;
  // Widened before multiplying: 40,000 * 65,536 = 2,621,440,000 exceeds int32.
  SparseMapping map(size_t(h) * step);
  ASSERT_TRUE(map.ok());
  for (int y = 32768; y < h; ++y) map.data()[size_t(y) * step] = 100;
  double mean = 0, sd = 0;
  ASSERT_EQ(rymiMean_StdDev_8u_C1R(map.data(), step, {1, h}, &mean, &sd), rymOk);
  // The 7,232 rows from 32,768 on hold 100, so the mean is 18.08. An offset that wrapped would
  // miss them or leave the mapping.
  EXPECT_EQ(mean, 100.0 * (h - 32768) / h);
  float lo = -1, hi = -1;
  RymPoint32 at{-1, -1};
  ASSERT_EQ(rymiMinMaxIndx_8u_C1R(map.data(), step, {1, h}, &lo, &hi, nullptr, &at), rymOk);
  EXPECT_EQ(hi, 100.0f);
  // The first maximum sits exactly at the row whose byte offset passes int32, which tests the
  // position search as well.
  EXPECT_EQ(at.y, 32768);
}

TEST(MeanLargeRegions, PixelCountIn64Bits) {
  // 65,536 x 32,768 = 2^31 pixels, row 0 all 255: an int32 count would be negative.
  const int w = 65536, h = 32768;
  SparseMapping map(size_t(w) * h);
  ASSERT_TRUE(map.ok());
  std::memset(map.data(), 255, size_t(w));
  double mean = 0, sd = 0;
  ASSERT_EQ(rymiMean_StdDev_8u_C1R(map.data(), w, {w, h}, &mean, &sd), rymOk);
  // 65,536 pixels of 255 over 2^31 pixels reduce to 255 / 2^15, which a double holds exactly.
  EXPECT_EQ(mean, 255.0 / 32768.0);
}

}  // namespace
}  // namespace rymtest
