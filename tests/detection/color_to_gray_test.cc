// Colour gradient to gray: the check order, the worked values, every 8u L1 sum, and a
// bit-exact comparison with a plain reference on every dispatch target, with guard bytes.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "detection/color_to_gray_reference.h"
#include "rymcv.h"
#include "support/fp_compare.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedImage;

using graytest::Call;
using graytest::RefPixel;

// The arguments of one export call, kept together so that a check case can change them. The
// pointers are byte pointers and are cast to float just before the call.
struct Args {
  const uint8_t* src;
  int srcStep;
  uint8_t* dst;
  int dstStep;
  RymSize32 roi;
  int norm;
};

// One rejected call: what names it in the failure output, and spoil alters an otherwise valid
// argument set.
struct CheckCase {
  const char* what;
  RymResult expected;
  std::function<void(Args&)> spoil;
};

// Each case spoils one argument, and also every argument checked after it, so the order shows.
const CheckCase kChecks[] = {
    {"null source", rymErrNullPointer,
     [](Args& a) { a.src = nullptr; a.roi.width = 0; a.srcStep = 1; a.norm = 3; }},
    {"null destination", rymErrNullPointer, [](Args& a) { a.dst = nullptr; a.roi.height = 0; a.norm = -1; }},
    {"zero width", rymErrBadSize, [](Args& a) { a.roi.width = 0; a.srcStep = 0; a.norm = 3; }},
    {"negative height", rymErrBadSize, [](Args& a) { a.roi.height = -1; a.dstStep = 1; }},
    {"source step short by one", rymErrBadStep, [](Args& a) { a.srcStep = 3 * 4 * a.roi.width - 1; a.norm = 7; }},
    {"destination step short", rymErrBadStep, [](Args& a) { a.dstStep = 4 * a.roi.width - 4; a.norm = 7; }},
    {"odd source step", rymErrStepNotMultiple, [](Args& a) { a.srcStep += 2; a.norm = 3; }},
    {"odd destination step", rymErrStepNotMultiple, [](Args& a) { a.dstStep += 1; }},
    {"norm 3", rymErrBadArgument, [](Args& a) { a.norm = 3; }},
    {"norm -1", rymErrBadArgument, [](Args& a) { a.norm = -1; }},
};

TEST(GradientColorToGray, ChecksInOrderAndNothingWritten) {
  for (const CheckCase& c : kChecks) {
    SCOPED_TRACE(c.what);
    // A row takes 5 * 3 * 4 = 60 bytes in the source and 20 in the destination, so the step one
    // short is 59 and the short destination step is 16.
    GuardedImage<float> src(5, 3, 3), dst(5, 3, 1);
    std::vector<uint8_t> before = dst.PixelBytes();
    Args a{reinterpret_cast<const uint8_t*>(src.data()), src.step(), reinterpret_cast<uint8_t*>(dst.data()),
           dst.step(), RymSize32{5, 3}, rymNormL2};
    // Spoiling comes after the valid values are filled in, because some cases derive the bad step
    // from the width or from the current step.
    c.spoil(a);
    const float* s = reinterpret_cast<const float*>(a.src);
    float* d = reinterpret_cast<float*>(a.dst);
    EXPECT_EQ(rymiGradientColorToGray_32f_C3C1R(s, a.srcStep, d, a.dstStep, a.roi, static_cast<RymNormCode>(a.norm)), c.expected);
    // Holds for every case: a rejected call must leave each destination pixel as it was before.
    EXPECT_EQ(dst.PixelBytes(), before);
    EXPECT_TRUE(dst.GuardsIntact());
  }
  // The 8u form has no multiple check: an odd step that covers the row passes.
  GuardedImage<uint8_t> s8(2, 1, 3), d8(2, 1, 1);
  // The row needs 6 source bytes and 2 destination bytes, so the steps 7 and 3 are long enough.
  EXPECT_EQ(rymiGradientColorToGray_8u_C3C1R(s8.data(), 7, d8.data(), 3, RymSize32{2, 1}, rymNormInf), rymOk);
  // 16u: 2 bytes a pixel short of the row is a step error, an odd step that covers it is not.
  GuardedImage<uint16_t> s16(2, 2, 3, 4), d16(2, 2, 1, 4);
  // The row needs 2 * 3 * 2 = 12 bytes. 11 is both short and odd and yields the length error, so
  // length is tested first; 13 is long enough and fails as a non-multiple.
  EXPECT_EQ(rymiGradientColorToGray_16u_C3C1R(s16.data(), 11, d16.data(), 4, RymSize32{2, 2}, rymNormInf), rymErrBadStep);
  EXPECT_EQ(rymiGradientColorToGray_16u_C3C1R(s16.data(), 13, d16.data(), 4, RymSize32{2, 2}, rymNormInf),
            rymErrStepNotMultiple);
}

// Sends one pixel through the Call overload chosen by T, with steps that are exactly one row long.
template <typename T>
T One(T s0, T s1, T s2, int norm) {
  T src[3] = {s0, s1, s2};
  T dst[1] = {T(0)};
  EXPECT_EQ(Call(src, int(sizeof src), dst, int(sizeof dst), RymSize32{1, 1}, norm), rymOk);
  return dst[0];
}

TEST(GradientColorToGray, WorkedValues) {
  // A sum of 1 gives (1365 + 2048) >> 12 = 0, and a sum of 2 gives (2730 + 2048) >> 12 = 1.
  EXPECT_EQ(One<uint8_t>(1, 0, 0, rymNormL1), 0);
  EXPECT_EQ(One<uint8_t>(1, 1, 0, rymNormL1), 1);
  EXPECT_EQ(One<uint8_t>(255, 255, 255, rymNormL1), 255);
  EXPECT_EQ(One<uint8_t>(255, 255, 255, rymNormL2), 255);
  EXPECT_EQ(One<uint8_t>(7, 200, 13, rymNormInf), 200);
  // 5461 / 16384 is slightly less than one third, so full white ends at 65531 and not at 65535.
  EXPECT_EQ(One<uint16_t>(65535, 65535, 65535, rymNormL1), 65531);
  // The sum 8195 divided by 3 is 2731.67, yet (8195 * 5461 + 8192) is one short of 2732 * 16384,
  // so the fixed-point result is 2731.
  EXPECT_EQ(One<uint16_t>(8000, 195, 0, rymNormL1), 2731);
  EXPECT_EQ(One<uint16_t>(65535, 65535, 65535, rymNormL2), 65535);
  EXPECT_EQ(One<float>(-3, 2, 1, rymNormL1), 6.0f);
  EXPECT_EQ(One<float>(-3, 2, 1, rymNormInf), 3.0f);
  EXPECT_EQ(rymtest::Bits(One<float>(3, 0, 0, rymNormL2)), rymtest::Bits(std::sqrt(3.0f)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The maximum replaces its running value only when the next one compares greater. A NaN in the
  // first channel therefore stays, while one in the second or third channel is skipped, as the
  // next two lines show.
  EXPECT_TRUE(std::isnan(One<float>(nan, 2, 1, rymNormInf)));
  EXPECT_EQ(One<float>(-3, nan, 1, rymNormInf), 3.0f);
  EXPECT_EQ(One<float>(-3, 2, nan, rymNormInf), 3.0f);
}

// Every 8u L1 sum 0 .. 765, in one row long enough for the vector path: the sum / 3 rounded
// half up.
TEST(GradientColorToGray, Every8uL1Sum) {
  rymtest::ForEachTarget([](const std::string& target) {
    SCOPED_TRACE(target);
    constexpr int kSums = 766;
    GuardedImage<uint8_t> src(kSums, 1, 3), dst(kSums, 1, 1);
    for (int s = 0; s < kSums; ++s) {
      // Fills the channels in turn up to 255 each; sum 600 becomes 255, 255 and 90.
      const int a = s < 255 ? s : 255, b = s - a < 255 ? s - a : 255;
      src.at(s, 0, 0) = uint8_t(a);
      src.at(s, 0, 1) = uint8_t(b);
      src.at(s, 0, 2) = uint8_t(s - a - b);
    }
    ASSERT_EQ(rymiGradientColorToGray_8u_C3C1R(src.data(), src.step(), dst.data(), dst.step(),
                                               RymSize32{kSums, 1}, rymNormL1), rymOk);
    // (2s + 3) / 6 in integers is the floor of s / 3 + 1 / 2: sum 1 gives 5 / 6 = 0 and sum 2
    // gives 7 / 6 = 1.
    for (int s = 0; s < kSums; ++s) EXPECT_EQ(dst.at(s, 0), (2 * s + 3) / 6) << "sum " << s;
    EXPECT_TRUE(dst.GuardsIntact());
  });
}

// Compares an export with RefPixel bit for bit, for each norm and target, at widths that include
// both sides of 256.
template <typename T>
void CompareWithReference() {
  rymtest::Rng rng(77);
  for (int width : {1, 7, 255, 256, 257, 513}) {
    const int height = 3;
    GuardedImage<T> src(width, height, 3, 12);
    rymtest::FillRandom(src, rng);
    // Extremes reach the saturating and exact-sum limits.
    for (int c = 0; c < 3; ++c) src.at(0, 0, c) = std::numeric_limits<T>::max();
    for (int norm : {rymNormInf, rymNormL1, rymNormL2}) {
      // Computed once per norm outside the target loop and stored row by row, so pixel (x, y) is
      // at y * width + x.
      std::vector<T> want;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) want.push_back(RefPixel(src.at(x, y, 0), src.at(x, y, 1), src.at(x, y, 2), norm));
      rymtest::ForEachTarget([&](const std::string& target) {
        SCOPED_TRACE(target + " width " + std::to_string(width) + " norm " + std::to_string(norm));
        GuardedImage<T> dst(width, height, 1, 8);
        ASSERT_EQ(Call(src.data(), src.step(), dst.data(), dst.step(), RymSize32{width, height}, norm), rymOk);
        // Counts mismatches so that at most three pixels per run are reported; each of them
        // already fails the test.
        int bad = 0;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            if (rymtest::Bits(dst.at(x, y)) != rymtest::Bits(want[size_t(y) * width + x]) && ++bad < 4)
              ADD_FAILURE() << "pixel " << x << "," << y << ": " << double(dst.at(x, y)) << " want "
                            << double(want[size_t(y) * width + x]);
        EXPECT_TRUE(dst.GuardsIntact());
        EXPECT_TRUE(src.GuardsIntact());
      });
    }
  }
}

TEST(GradientColorToGray, BitExactWithReference8u) { CompareWithReference<uint8_t>(); }
TEST(GradientColorToGray, BitExactWithReference16u) { CompareWithReference<uint16_t>(); }
TEST(GradientColorToGray, BitExactWithReference32f) { CompareWithReference<float>(); }

// 8u L2 at every reachable sum of three squares, in each rounding mode: the quotient and the
// root round in the caller's mode, the result to nearest with ties to even.
TEST(GradientColorToGray, Every8uL2SumInEveryRoundingMode) {
  // Indexed by the sum of squares, whose maximum is 3 * 255 * 255 = 195075; -1 marks sums that no
  // triple reaches.
  std::vector<int32_t> firstTriple(3 * 255 * 255 + 1, -1);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b <= a; ++b)
      for (int c = 0; c <= b; ++c) {
        int32_t& t = firstTriple[size_t(a * a + b * b + c * c)];
        // The first triple found is kept, packed as three bytes. The loops take c <= b <= a,
        // because the order of the channels does not change the sum.
        if (t < 0) t = a << 16 | b << 8 | c;
      }
  std::vector<int32_t> sums;
  for (size_t s = 0; s < firstTriple.size(); ++s)
    if (firstTriple[s] >= 0) sums.push_back(int32_t(s));
  const int width = int(sums.size());
  GuardedImage<uint8_t> src(width, 1, 3);
  // The shifts 16, 8 and 0 unpack a, b and c, so pixel x has exactly the sum sums[x].
  for (int x = 0; x < width; ++x)
    for (int c = 0; c < 3; ++c) src.at(x, 0, c) = uint8_t(firstTriple[size_t(sums[size_t(x)])] >> (16 - 8 * c));
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    // Set before the expected values are computed, so the reference and the library divide and
    // take roots in the same mode.
    ASSERT_EQ(std::fesetround(mode), 0);
    std::vector<uint8_t> want(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
      // The volatile variable makes the division happen at run time; a constant-folded one could
      // ignore the mode just set. The conversion is exact, as the sums are below 2^24.
      volatile float q = float(sums[size_t(x)]);
      q = q / 3.0f;
      const float root = std::sqrt(float(q));
      const float low = std::floor(root), frac = root - low;
      // Ties to even are decided by hand, because nearbyint would follow the current mode. Sum 1
      // in nearest mode has a root of about 0.577 and gives 1.
      const bool up = frac > 0.5f || (frac == 0.5f && std::fmod(low, 2.0f) != 0.0f);
      want[size_t(x)] = uint8_t(low + (up ? 1.0f : 0.0f));
    }
    rymtest::ForEachTarget([&](const std::string& target) {
      SCOPED_TRACE(target + " mode " + std::to_string(mode));
      GuardedImage<uint8_t> dst(width, 1, 1);
      ASSERT_EQ(rymiGradientColorToGray_8u_C3C1R(src.data(), src.step(), dst.data(), dst.step(),
                                                 RymSize32{width, 1}, rymNormL2), rymOk);
      int bad = 0;
      for (int x = 0; x < width; ++x)
        if (dst.at(x, 0) != want[size_t(x)] && ++bad < 4)
          ADD_FAILURE() << "sum " << sums[size_t(x)] << ": " << int(dst.at(x, 0)) << " want " << int(want[size_t(x)]);
      EXPECT_TRUE(dst.GuardsIntact());
    });
  }
  // The rounding mode belongs to the thread, so it is put back for the tests that run afterwards.
  std::fesetround(FE_TONEAREST);
}

// The last pixel of a row ends at an inaccessible page: the vector rows read no further.
TEST(GradientColorToGray, ReadsNothingPastTheRow) {
  rymtest::ForEachTarget([](const std::string& target) {
    SCOPED_TRACE(target);
    for (int width : {1, 17, 100}) {
      // The buffer is exactly one row long. Reading past it faults and ends the test, which is why
      // only the return code is examined below.
      rymtest::GuardPage src(size_t(width) * 3 * sizeof(float), 0);
      std::memset(src.data(), 0, size_t(width) * 3 * sizeof(float));
      std::vector<float> dst(static_cast<size_t>(width));
      for (int norm : {0, 1, 2})
        EXPECT_EQ(rymiGradientColorToGray_32f_C3C1R(reinterpret_cast<const float*>(src.data()), width * 12,
                                                    dst.data(), width * 4, RymSize32{width, 1}, static_cast<RymNormCode>(norm)), rymOk);
      // Repeated with bytes, where the same widths make rows of 3, 51 and 300 bytes instead of 12,
      // 204 and 1200.
      rymtest::GuardPage src8(size_t(width) * 3, 0);
      std::memset(src8.data(), 1, size_t(width) * 3);
      std::vector<uint8_t> d8(static_cast<size_t>(width));
      for (int norm : {0, 1, 2})
        EXPECT_EQ(rymiGradientColorToGray_8u_C3C1R(src8.data(), width * 3, d8.data(), width, RymSize32{width, 1},
                                                   static_cast<RymNormCode>(norm)), rymOk);
    }
  });
}

}  // namespace
