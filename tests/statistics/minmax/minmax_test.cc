// Minimum and maximum with positions, 8u, 16u and 32f in every layout.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "rymcv.h"
#include "statistics/stat_calls.h"
#include "statistics/stat_images.h"
#include "statistics/stat_reference.h"
#include "support/targets.h"

namespace rymtest {
namespace {

// Checks the search for minimum and maximum, with their positions, against hand-worked images and
// a plain scan. Search wraps an image in a StatArgs record, calls CallMinMax and returns status,
// values and points as one Found; ExpectMatchesScan sets that beside ScanMinMax on the same view.
// The rules tested are that the first pixel in row order wins a tie, that unselected pixels and
// NaN take no part, and that an empty mask gives a warning with zeroed results. Sweep then repeats
// the comparison over widths, layouts and channels for the targets ForEachTarget visits.
constexpr StatLayout kAllLayouts[] = {StatLayout::kC1R, StatLayout::kC1MR, StatLayout::kC3CR,
                                      StatLayout::kC3CMR};
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Found {
  RymResult status;
  // The -7 defaults mark results that a call left unwritten.
  float minV = -7, maxV = -7;
  RymPoint32 minP{-7, -7}, maxP{-7, -7};
};

template <typename T>
Found Search(StatLayout l, StatTestImage<T>& img, int coi, RymSize32 roi = {0, 0}) {
  // A zero width means the whole image, so an empty region cannot be tested through this helper;
  // RunChecks covers that case.
  if (roi.width == 0) roi = {img.width(), img.height()};
  Found f;
  StatArgs<T> a{img.data(), img.step(), img.mask(), img.maskStep(), roi, coi, nullptr, nullptr,
                &f.minV, &f.maxV, &f.minP, &f.maxP};
  f.status = CallMinMax(l, a);
  return f;
}

template <typename T>
void ExpectMatchesScan(StatLayout l, StatTestImage<T>& img, int coi, const std::string& where) {
  const MinMaxRef want = ScanMinMax(img.View(IsMasked(l), coi));
  const Found got = Search(l, img, coi);
  // Stops this helper on a wrong status, since values and positions would then say nothing.
  ASSERT_EQ(got.status, want.status) << where;
  // Bitwise, so the sign of a zero counts and equal NaN patterns match, which a float comparison
  // would not give.
  EXPECT_EQ(std::bit_cast<uint32_t>(got.minV), std::bit_cast<uint32_t>(want.minV)) << where;
  EXPECT_EQ(std::bit_cast<uint32_t>(got.maxV), std::bit_cast<uint32_t>(want.maxV)) << where;
  EXPECT_EQ(got.minP.x, want.minX) << where;
  EXPECT_EQ(got.minP.y, want.minY) << where;
  EXPECT_EQ(got.maxP.x, want.maxX) << where;
  EXPECT_EQ(got.maxP.y, want.maxY) << where;
}

// ---- Argument checks ----------------------------------------------------------------------

struct CheckCase {
  const char* what;
  bool maskedOnly, threeChannelOnly;
  RymResult want8u, wantWide;  // 8u; 16u and 32f
  // As a uint8_t record serves all types, the element size and channel count are passed for step
  // arithmetic.
  std::function<void(StatArgs<uint8_t>&, int, int)> spoil;
};

// The odd step is 4c + 1 for 8u, where any step is a multiple, 8c + 1 for 16u and 16c + 2 for 32f.
// Paired with a short mask step it yields rymErrBadStep for all types, so the mask step is tested
// before the multiple. The multiple in turn comes before the channel.
const CheckCase kChecks[] = {
    {"null source and zero width", false, false, rymErrNullPointer, rymErrNullPointer,
     [](auto& a, int, int) { a.src = nullptr, a.roi.width = 0; }},
    {"null mask", true, false, rymErrNullPointer, rymErrNullPointer, [](auto& a, int, int) { a.mask = nullptr; }},
    {"zero width before a bad step", false, false, rymErrBadSize, rymErrBadSize,
     [](auto& a, int, int) { a.roi.width = 0, a.srcStep = -1; }},
    {"short source step", false, false, rymErrBadStep, rymErrBadStep,
     [](auto& a, int e, int c) { a.srcStep = 4 * c * e - 1; }},
    {"short mask step", true, false, rymErrBadStep, rymErrBadStep, [](auto& a, int, int) { a.maskStep = 3; }},
    {"step not a multiple", false, false, rymOk, rymErrStepNotMultiple,
     [](auto& a, int e, int c) { a.srcStep = 4 * c * e + 1 + (e == 4); }},
    {"step not a multiple and short mask step", true, false, rymErrBadStep, rymErrBadStep,
     [](auto& a, int e, int c) { a.srcStep = 4 * c * e + 1 + (e == 4), a.maskStep = 3; }},
    {"channel 0", false, true, rymErrChannelOfInterest, rymErrChannelOfInterest, [](auto& a, int, int) { a.coi = 0; }},
    {"channel 4 after an odd step", false, true, rymOk, rymErrStepNotMultiple,
     [](auto& a, int e, int c) { a.coi = 4, a.srcStep = 4 * c * e + 1 + (e == 4); }},
};

template <typename T>
void RunChecks() {
  const int e = int(sizeof(T));
  std::vector<uint8_t> storage(4096, 0), mask(64, 1);
  for (StatLayout l : kAllLayouts) {
    const int c = ChannelsOf(l);
    for (const CheckCase& k : kChecks) {
      // A mask fault means nothing to an unmasked layout, nor a bad channel to a one-channel one.
      if ((k.maskedOnly && !IsMasked(l)) || (k.threeChannelOnly && c != 3)) continue;
      float lo = -7, hi = -7;
      RymPoint32 pl{-7, -7}, ph{-7, -7};
      StatArgs<uint8_t> a{storage.data(), 4 * c * e, mask.data(), 8, {4, 3}, 2, nullptr, nullptr,
                          &lo, &hi, &pl, &ph};
      // Spoils the byte record first; the typed copy below then carries the fault into the call.
      k.spoil(a, e, c);
      RymResult want = e == 1 ? k.want8u : k.wantWide;
      // In the last case the table lists rymOk for 8u because its step is fine, but channel 4 is
      // still wrong, so the expected status is corrected here.
      if (want == rymOk && k.threeChannelOnly) want = rymErrChannelOfInterest;  // 8u has no multiple test
      StatArgs<T> t{reinterpret_cast<const T*>(a.src), a.srcStep, a.mask, a.maskStep, a.roi, a.coi,
                    nullptr, nullptr, &lo, &hi, &pl, &ph};
      EXPECT_EQ(CallMinMax(l, t), want) << k.what << " " << LayoutName(l) << " elem " << e;
      // Results must stay untouched for negative statuses, the errors.
      if (want < 0) {
        EXPECT_TRUE(lo == -7 && hi == -7 && pl.x == -7 && ph.y == -7) << k.what << ": written on error";
      }
    }
  }
}

TEST(MinMaxChecks, DocumentedOrderPerTypeAndLayout) {
  RunChecks<uint8_t>();
  RunChecks<uint16_t>();
  RunChecks<float>();
}

// ---- Worked examples ----------------------------------------------------------------------

TEST(MinMax, SinglePixelTiesAndConstantImages) {
  StatTestImage<uint8_t> one(1, 1, 1);
  one.at(0, 0) = 42;
  Found f = Search(StatLayout::kC1R, one, 1);
  EXPECT_EQ(f.status, rymOk);
  EXPECT_TRUE(f.minV == 42 && f.maxV == 42 && f.minP.x == 0 && f.minP.y == 0 && f.maxP.x == 0 && f.maxP.y == 0);

  StatTestImage<uint16_t> ties(8, 3, 1);
  ties.Fill(500);
  // The value 3 occurs at (5, 0) and (2, 1). The earlier row wins although its column is larger,
  // so position order is row first.
  ties.at(5, 0) = 3;
  ties.at(2, 1) = 3;
  // Within one row the smaller column wins, whatever the order of assignment: 900 at (1, 2) beats
  // (6, 2).
  ties.at(6, 2) = 900;
  ties.at(1, 2) = 900;
  f = Search(StatLayout::kC1R, ties, 1);
  EXPECT_TRUE(f.minP.x == 5 && f.minP.y == 0) << f.minP.x << "," << f.minP.y;
  EXPECT_TRUE(f.maxP.x == 1 && f.maxP.y == 2) << f.maxP.x << "," << f.maxP.y;

  StatTestImage<uint8_t> all255(33, 4, 3);
  // 255 is already the largest 8u value. A search that started its minimum at 255 and moved only
  // on a smaller pixel would never record a position.
  all255.Fill(255);
  for (StatLayout l : kAllLayouts) {
    if (ChannelsOf(l) != 3) continue;
    f = Search(l, all255, 2);
    EXPECT_TRUE(f.minV == 255 && f.maxV == 255 && f.minP.x == 0 && f.minP.y == 0 && f.maxP.x == 0 && f.maxP.y == 0);
  }
  // Masked: the first selected pixel holds both extremes of a constant selection.
  all255.FillMask(0);
  // (7, 2) comes before (0, 3) in row order, and the bytes 255 and 1 select alike.
  all255.maskRow(2)[7] = 255;
  all255.maskRow(3)[0] = 1;
  f = Search(StatLayout::kC3CMR, all255, 3);
  EXPECT_EQ(f.status, rymOk);
  EXPECT_TRUE(f.minP.x == 7 && f.minP.y == 2 && f.maxP.x == 7 && f.maxP.y == 2);
}

TEST(MinMax, EmptyMaskWarnsWhateverResultsAreAsked) {
  StatTestImage<float> img(17, 2, 1);
  img.Fill(3.0f);
  img.FillMask(0);
  Found f = Search(StatLayout::kC1MR, img, 1);
  EXPECT_EQ(f.status, rymWarnNoMaskPixel);
  EXPECT_TRUE(f.minV == 0 && f.maxV == 0 && f.minP.x == 0 && f.minP.y == 0 && f.maxP.x == 0 && f.maxP.y == 0);
  float v = -1;
  // The status must come from the mask even when no result is requested, so the call may not
  // return early on four null pointers.
  EXPECT_EQ(rymiMinMaxIndx_32f_C1MR(img.data(), img.step(), img.mask(), img.maskStep(), {17, 2}, nullptr,
                                    nullptr, nullptr, nullptr), rymWarnNoMaskPixel);
  EXPECT_EQ(rymiMinMaxIndx_32f_C1MR(img.data(), img.step(), img.mask(), img.maskStep(), {17, 2}, nullptr,
                                    &v, nullptr, nullptr), rymWarnNoMaskPixel);
  EXPECT_EQ(v, 0.0f);
  // Selects the very last pixel, so a mask scan that stopped short of the row end or the last row
  // would still warn.
  img.maskRow(1)[16] = 1;
  EXPECT_EQ(rymiMinMaxIndx_32f_C1MR(img.data(), img.step(), img.mask(), img.maskStep(), {17, 2}, nullptr,
                                    nullptr, nullptr, nullptr), rymOk);
}

TEST(MinMax32f, InfinitiesNaNAndSignedZeros) {
  ForEachTarget([](const std::string& target) {
    StatTestImage<float> img(19, 3, 1);
    // Constant infinities catch a search seeded with an infinity that waits for a strictly better
    // value before noting a position.
    for (float v : {kInf, -kInf}) {
      img.Fill(v);
      const Found f = Search(StatLayout::kC1R, img, 1);
      EXPECT_TRUE(f.minV == v && f.maxV == v && f.minP.x == 0 && f.maxP.y == 0) << target;
    }
    // +inf under a zero mask byte plays no part.
    img.Fill(1.0f);
    img.FillMask(1);
    img.at(4, 1) = kInf;
    img.maskRow(1)[4] = 0;
    Found f = Search(StatLayout::kC1MR, img, 1);
    EXPECT_EQ(f.maxV, 1.0f) << target;
    // NaN takes no part; all-NaN gives the first selected pixel.
    img.Fill(kNaN);
    // The one number among NaNs must be both minimum and maximum, at its own position.
    img.at(9, 2) = -2.0f;
    f = Search(StatLayout::kC1R, img, 1);
    EXPECT_TRUE(f.minV == -2.0f && f.maxV == -2.0f && f.minP.x == 9 && f.minP.y == 2) << target;
    img.at(9, 2) = kNaN;
    // With (0, 0) deselected, the first selected pixel is (1, 0). Its NaN is reported with rymOk,
    // not as an empty selection.
    img.maskRow(0)[0] = 0;
    f = Search(StatLayout::kC1MR, img, 1);
    EXPECT_EQ(f.status, rymOk);
    EXPECT_TRUE(std::isnan(f.minV) && std::isnan(f.maxV) && f.minP.x == 1 && f.minP.y == 0 &&
                f.maxP.x == 1 && f.maxP.y == 0) << target;
    // The value reported is the element at the position: the first zero's sign.
    img.Fill(0.0f);
    // -0.0f equals 0.0f, so this is a tie that the first pixel wins for both extremes, and the
    // sign shows which element was read back.
    img.at(0, 0) = -0.0f;
    img.FillMask(1);
    f = Search(StatLayout::kC1R, img, 1);
    EXPECT_TRUE(std::signbit(f.minV) && std::signbit(f.maxV)) << target;
  });
}

// ---- Every width, layout, channel and target against a plain scan -------------------------

template <typename T>
void Sweep(Rng& rng, const std::string& target) {
  // Lengths just below, at and just above 8, 16, 32 and 64 exercise full blocks as well as
  // leftover columns.
  const int widths[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 70, 129};
  for (int w : widths)
    for (StatLayout l : kAllLayouts)
      for (int coi = 1; coi <= ChannelsOf(l); ++coi) {
        StatTestImage<T> img(w, 3, ChannelsOf(l));
        const std::string where = target + " " + LayoutName(l) + " w " + std::to_string(w) + " coi " + std::to_string(coi);
        img.FillRandom(rng);
        if (IsMasked(l)) img.RandomMask(rng, 0.5);
        ExpectMatchesScan(l, img, coi, where);
        // Extremes in the last column of a row, on every channel, with ties in later rows.
        const T lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
        for (int y = 0; y < 3; ++y)
          for (int c = 0; c < ChannelsOf(l); ++c) {
            // Row 1 gets the minimum, rows 0 and 2 the maximum, so a tie in row 2 must not
            // displace row 0.
            img.at(w - 1, y, c) = (y == 1) ? lo : hi;
            // Selects the column in masked layouts; a random zero there would hide the planted
            // extremes.
            if (IsMasked(l)) img.maskRow(y)[w - 1] = 1;
          }
        ExpectMatchesScan(l, img, coi, where + " last column");
        if constexpr (std::is_same_v<T, float>) {
          // Puts NaN in the very first pixel, where a search that starts from that value would
          // keep it. At width 1 the two NaNs replace both maxima, leaving row 1 to supply minimum
          // and maximum alike.
          img.at(0, 0, coi - 1) = kNaN;
          img.at(w / 2, 2, coi - 1) = kNaN;
          ExpectMatchesScan(l, img, coi, where + " NaN");
        }
      }
}

TEST(MinMaxReference, EveryWidthLayoutChannelAndTarget) {
  // The fixed seed makes failures repeatable. The generator runs on across targets and types, so
  // they see different images.
  Rng rng(3);
  ForEachTarget([&](const std::string& target) {
    Sweep<uint8_t>(rng, target);
    Sweep<uint16_t>(rng, target);
    Sweep<float>(rng, target);
  });
}

}  // namespace
}  // namespace rymtest
