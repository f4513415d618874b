// Image subtraction dst = src2 - src1: checks in their order, the worked values of every
// factor range, a scalar reference over all factors and types, multi-channel forms, steps,
// in-place use, guards, and identical bytes on every target.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/arith.h"
#include "support/fp_compare.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedImage;

// saturate(round-half-even(d * 2^-sf)) by exact rational arithmetic.
template <typename T>
T Reference(int64_t d, int sf) {
  // Scaling by a power of two is exact for these small differences, so the comparison of the
  // fraction with one half below is exact too.
  long double v = std::ldexp(static_cast<long double>(d), -sf);
  long double f = std::floor(v), frac = v - f;
  // Floor keeps the fraction in [0, 1) for negative values as well. For d = -3 and sf = 1, v =
  // -1.5 gives f = -2 and a fraction of 0.5; -2 is even, so it stays.
  long double r = frac > 0.5L ? f + 1 : (frac < 0.5L ? f : (std::fmod(f, 2.0L) == 0 ? f : f + 1));
  // The clamp must precede the cast, because converting an out-of-range floating value to an
  // integer type is undefined.
  if (r < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (r > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return T(r);
}

// Runs one pixel through an export. The exports take the subtrahend first, so s1 goes into the
// first source and s2 into the second; steps of 0 are accepted.
template <typename T>
T One(RymResult (*fn)(const T*, int32_t, const T*, int32_t, T*, int32_t, RymSize32, int32_t), int64_t s2, int64_t s1,
      int sf) {
  const T a = T(s1), b = T(s2);
  // Starts at 77, so an expected 0 has to be written by the call.
  T d = T(77);
  EXPECT_EQ(fn(&a, 0, &b, 0, &d, 0, RymSize32{1, 1}, sf), rymOk);
  return d;
}

// Pairs (src2, src1) for a wanted difference within the type.
template <typename T>
std::pair<int64_t, int64_t> PairFor(int64_t d) {
  // One operand sits at the type's minimum, which lets a signed type reach its full span: for
  // int16_t, d = 65535 becomes (32767, -32768). A negative d swaps the roles.
  const int64_t lo = std::numeric_limits<T>::min();
  return d >= 0 ? std::make_pair(lo + d, lo) : std::make_pair(lo, lo - d);
}

TEST(SubScaled, WorkedValues) {
  auto u8 = [](int64_t d, int sf) {
    auto p = PairFor<uint8_t>(d);
    return int(One<uint8_t>(rym::SubScaled_8u_C1R, p.first, p.second, sf));
  };
  EXPECT_EQ(One<uint8_t>(rym::SubScaled_8u_C1R, 10, 20, 0), 0);
  EXPECT_EQ(One<uint8_t>(rym::SubScaled_8u_C1R, 255, 0, 0), 255);
  // At factor 1 every odd difference is a tie: 3 gives 1.5 and goes to 2, 5 gives 2.5 and also
  // goes to 2, and 255 gives 127.5 and goes to 128.
  const int f1[][2] = {{3, 2}, {5, 2}, {7, 4}, {1, 0}, {255, 128}};
  for (auto& c : f1) EXPECT_EQ(u8(c[0], 1), c[1]) << c[0];
  // 128 / 256 is a tie that falls to the even 0, 129 is just above it, and at factor 9 even 255
  // stays below one half.
  EXPECT_EQ(u8(128, 8), 0);
  EXPECT_EQ(u8(129, 8), 1);
  EXPECT_EQ(u8(255, 9), 0);
  EXPECT_EQ(u8(200, -1), 255);
  EXPECT_EQ(u8(100, -1), 200);
  EXPECT_EQ(u8(1, -8), 255);

  auto s16 = [](int64_t d, int sf) {
    auto p = PairFor<int16_t>(d);
    return int(One<int16_t>(rym::SubScaled_16s_C1R, p.first, p.second, sf));
  };
  // The true difference is 65535, so the subtraction must saturate and not wrap to -1.
  EXPECT_EQ(One<int16_t>(rym::SubScaled_16s_C1R, 32767, -32768, 0), 32767);
  EXPECT_EQ(One<int16_t>(rym::SubScaled_16s_C1R, -32768, 1, 0), -32768);
  EXPECT_EQ(s16(-3, 1), -2);
  EXPECT_EQ(s16(-1, 1), 0);
  // 65535 / 65536 rounds to 1 although the difference itself does not fit the type: scaling comes
  // before saturation.
  EXPECT_EQ(s16(65535, 16), 1);
  EXPECT_EQ(s16(-65535, 16), -1);
  EXPECT_EQ(s16(32768, 16), 0);
  EXPECT_EQ(s16(-1, -20), -32768);

  auto u16 = [](int64_t d, int sf) {
    auto p = PairFor<uint16_t>(d);
    return int(One<uint16_t>(rym::SubScaled_16u_C1R, p.first, p.second, sf));
  };
  // -7 / 4 rounds to -2, which an unsigned destination clamps to 0. The next three are ties: 1.5,
  // 2.5 and 3.5 go to 2, 2 and 4.
  EXPECT_EQ(u16(-7, 2), 0);
  EXPECT_EQ(u16(6, 2), 2);
  EXPECT_EQ(u16(10, 2), 2);
  EXPECT_EQ(u16(14, 2), 4);
}

TEST(SubScaled, ChecksInOrder) {
  uint8_t a[4] = {}, d[4] = {9, 9, 9, 9};
  const RymSize32 one{1, 1};
  EXPECT_EQ(rym::SubScaled_8u_C1R(nullptr, 1, a, 1, d, 1, one, 0), rymErrNullPointer);
  EXPECT_EQ(rym::SubScaled_8u_C1R(a, 1, nullptr, 1, d, 1, one, 0), rymErrNullPointer);
  EXPECT_EQ(rym::SubScaled_8u_C1R(a, 1, a, 1, nullptr, 1, one, 0), rymErrNullPointer);
  EXPECT_EQ(rym::SubScaled_8u_C1R(a, 1, a, 1, d, 1, RymSize32{1, 0}, 0), rymErrBadSize);
  // The four-channel form reports the size before the null source, whereas the one-channel form in
  // the next line reports the pointer first.
  EXPECT_EQ(rym::SubScaled_8u_C4R(nullptr, 1, a, 1, d, 1, RymSize32{0, 1}, 0), rymErrBadSize);
  EXPECT_EQ(rym::SubScaled_8u_C1R(nullptr, 1, a, 1, d, 1, RymSize32{0, 1}, 0), rymErrNullPointer);
  // Three channels of 0x40000000 pixels make 0xC0000000 elements a row, more than a signed 32-bit
  // count can hold.
  EXPECT_EQ(rym::SubScaled_8u_C3R(a, 1, a, 1, d, 1, RymSize32{0x40000000, 1}, 0), rymErrBadSize);
  // The float forms differ in the same way: three channels test the size first, one channel the
  // pointers.
  EXPECT_EQ(rym::Sub_32f_C3R(nullptr, 4, nullptr, 4, nullptr, 4, RymSize32{-1, 1}), rymErrBadSize);
  EXPECT_EQ(rym::Sub_32f_C1R(nullptr, 4, nullptr, 4, nullptr, 4, RymSize32{-1, 1}), rymErrNullPointer);
  // Factors past the zero limit fill the destination without reading the sources; the
  // 16u form tests its sources, then the fill tests the destination and the size.
  uint16_t w[2] = {5, 5};
  EXPECT_EQ(rym::SubScaled_16u_C1R(nullptr, 2, w, 2, w, 2, RymSize32{0, 1}, 17), rymErrNullPointer);
  EXPECT_EQ(rym::SubScaled_16u_C1R(w, 2, w, 2, nullptr, 2, RymSize32{1, 1}, 17), rymErrNullPointer);
  EXPECT_EQ(rym::SubScaled_16u_C1R(w, 2, w, 2, w, 4, RymSize32{0, 1}, 17), rymErrBadSize);
  EXPECT_EQ(d[0], 9);
  EXPECT_EQ(w[0], 5);
}

template <typename T>
using SubFn = RymResult (*)(const T*, int32_t, const T*, int32_t, T*, int32_t, RymSize32, int32_t);

// Runs fn over widths on both sides of 8 and 16 and over factors lo to hi, then holds the output
// of each target to Reference. The sources are drawn once per width and shared by all its factors.
template <typename T>
void CompareAllFactors(SubFn<T> fn, int channels, int lo, int hi) {
  rymtest::Rng rng(31);
  const int widths[] = {1, 3, 7, 8, 15, 16, 17, 33, 70};
  for (int w : widths) {
    const int h = 3;
    // Every row of every image ends at an inaccessible page.
    const auto paged = rymtest::Guard::kPageAfterEachRow;
    GuardedImage<T> s1(w, h, channels, paged), s2(w, h, channels, paged);
    rymtest::FillRandom(s1, rng);
    rymtest::FillRandom(s2, rng);
    for (int sf = lo; sf <= hi; ++sf) {
      const auto per = rymtest::ResultsPerTarget([&] {
        GuardedImage<T> d(w, h, channels, paged);
        EXPECT_EQ(fn(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), RymSize32{w, h}, sf), rymOk);
        EXPECT_TRUE(d.GuardsIntact()) << "w " << w << " sf " << sf;
        return d.PixelBytes();
      });
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * channels; ++x) {
          // Widened to 64 bits before subtracting, and taken as src2 - src1 to match the export's
          // argument order.
          const T want = Reference<T>(int64_t(s2.row(y)[x]) - s1.row(y)[x], sf);
          for (const auto& bytes : per) {
            T got;
            // The bytes are indexed as packed rows without padding, and memcpy reads a T from them
            // without needing alignment.
            std::memcpy(&got, bytes.data() + (size_t(y) * w * channels + x) * sizeof(T), sizeof(T));
            ASSERT_EQ(got, want) << "w " << w << " sf " << sf << " at " << x << "," << y;
          }
        }
    }
  }
}

TEST(SubScaled, MatchesReference8u) {
  // For 8 bits, factor 8 is the last that can give a nonzero result and -8 the first where a
  // difference of 1 saturates; the range runs past both. The wider forms repeat only the factors
  // near 0.
  CompareAllFactors<uint8_t>(rym::SubScaled_8u_C1R, 1, -10, 10);
  CompareAllFactors<uint8_t>(rym::SubScaled_8u_C3R, 3, -2, 2);
  CompareAllFactors<uint8_t>(rym::SubScaled_8u_C4R, 4, -2, 2);
}
// For 16 bits the same limits lie at 16 and -16, so -18 to 18 passes them.
TEST(SubScaled, MatchesReference16s) { CompareAllFactors<int16_t>(rym::SubScaled_16s_C1R, 1, -18, 18); }
TEST(SubScaled, MatchesReference16u) { CompareAllFactors<uint16_t>(rym::SubScaled_16u_C1R, 1, -18, 18); }

TEST(SubScaled, InPlaceAndZeroStep) {
  rymtest::Rng rng(2);
  GuardedImage<int16_t> a(19, 4), b(19, 4);
  rymtest::FillRandom(a, rng);
  rymtest::FillRandom(b, rng);
  GuardedImage<int16_t> ref(19, 4);
  // The reference must be computed before the in-place calls, since the last of them overwrites a.
  ASSERT_EQ(rym::SubScaled_16s_C1R(a.data(), a.step(), b.data(), b.step(), ref.data(), ref.step(), {19, 4}, 1), rymOk);
  // The first in-place call writes over its second source, so it works on a copy; b itself is
  // needed again below.
  GuardedImage<int16_t> b2 = GuardedImage<int16_t>(19, 4);
  for (int y = 0; y < 4; ++y) std::memcpy(b2.row(y), b.row(y), 19 * 2);
  ASSERT_EQ(rym::SubScaled_16s_C1R(a.data(), a.step(), b2.data(), b2.step(), b2.data(), b2.step(), {19, 4}, 1), rymOk);
  EXPECT_EQ(b2.PixelBytes(), ref.PixelBytes());
  // Here the destination is the first source, the subtrahend. Its old values are lost, so nothing
  // after this reads a as input.
  ASSERT_EQ(rym::SubScaled_16s_C1R(a.data(), a.step(), b.data(), b.step(), a.data(), a.step(), {19, 4}, 1), rymOk);
  EXPECT_EQ(a.PixelBytes(), ref.PixelBytes());
  // A step of 0 processes the first row height times.
  GuardedImage<int16_t> d(19, 4);
  // Both sources are the same row, so each difference is 0, while the destination keeps its real
  // step and all four rows are filled.
  ASSERT_EQ(rym::SubScaled_16s_C1R(b.data(), 0, b.data(), 0, d.data(), d.step(), {19, 4}, 0), rymOk);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 19; ++x) EXPECT_EQ(d.at(x, y), 0);
}

TEST(Sub32f, IeeeRulesEveryChannelForm) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // One four-channel pixel, 16 bytes a row. 1 - NaN and inf - inf are both NaN; the other two, 4 -
  // 1.5 and -0.25 - 0.25, fix the direction of the subtraction.
  const float s1[] = {nan, inf, 1.5f, 0.25f};
  const float s2[] = {1.0f, inf, 4.0f, -0.25f};
  float d[4];
  ASSERT_EQ(rym::Sub_32f_C4R(s1, 16, s2, 16, d, 16, RymSize32{1, 1}), rymOk);
  EXPECT_TRUE(std::isnan(d[0]));
  EXPECT_TRUE(std::isnan(d[1]));
  EXPECT_EQ(d[2], 2.5f);
  EXPECT_EQ(d[3], -0.5f);
  rymtest::Rng rng(3);
  for (int ch : {1, 3, 4}) {
    GuardedImage<float> a(21, 3, ch), b(21, 3, ch);
    rymtest::FillRandom(a, rng);
    rymtest::FillRandom(b, rng);
    rymtest::ForEachTarget([&](const std::string& t) {
      GuardedImage<float> o(21, 3, ch);
      // The three exports share one signature, so a single call serves the three channel counts.
      auto fn = ch == 1 ? rym::Sub_32f_C1R : ch == 3 ? rym::Sub_32f_C3R : rym::Sub_32f_C4R;
      ASSERT_EQ(fn(a.data(), a.step(), b.data(), b.step(), o.data(), o.step(), RymSize32{21, 3}), rymOk);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 21 * ch; ++x) ASSERT_EQ(o.row(y)[x], b.row(y)[x] - a.row(y)[x]) << t;
      ASSERT_TRUE(o.GuardsIntact());
    });
  }
}

}  // namespace
