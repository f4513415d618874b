// Absolute differences: exact integer results, 32f sign-cleared differences, clamped
// constants, the check order, guard bytes, every target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "rymcv.h"
#include "statistics/byte_image.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::ByteImage;

// Expected result, computed apart from the library. Integers subtract the smaller from the larger,
// so 0 and 65535 give 65535 either way round. Floats subtract and then drop the sign bit, which
// also fixes the sign of zeros and NaNs.
template <typename T>
T Reference(T a, T b) {
  if constexpr (std::is_same_v<T, float>) {
    const float d = a - b;
    uint32_t bits;
    std::memcpy(&bits, &d, 4);
    // Clearing bit 31 keeps exponent and mantissa: -2.5 is 0xC0200000 and becomes 0x40200000,
    // which is 2.5. A NaN keeps its payload and ends up positive.
    bits &= 0x7FFFFFFFu;
    float out;
    std::memcpy(&out, &bits, 4);
    return out;
  } else {
    return T(a > b ? a - b : b - a);
  }
}

// Mixes ordinary values with extremes, so that small images also meet the edge cases. The bounds
// of Int are taken as inclusive: 0 to 5 indexes the six specials.
template <typename T>
T RandomValue(rymtest::Rng& rng) {
  if constexpr (std::is_same_v<T, float>) {
    // Infinity minus infinity gives NaN, and 3.4e38 minus -3.4e38 overflows to infinity, so both
    // results are reachable from non-NaN inputs.
    static const float kSpecials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::quiet_NaN(), -0.0f, 3.4e38f, -3.4e38f};
    if (rng.Int(0, 9) == 0) return kSpecials[rng.Int(0, 5)];
    return float(rng.Real(-1e4, 1e4));
  } else {
    // 0 against the type's maximum is the widest difference, one that a signed subtraction of the
    // same width could not hold.
    if (rng.Int(0, 7) == 0) return rng.Int(0, 1) ? std::numeric_limits<T>::max() : T(0);
    return T(rng.Int(0, std::numeric_limits<T>::max()));
  }
}

// Results are compared as bits because == would reject a correct NaN and would let -0 pass for +0.
// Integers just widen.
template <typename T>
uint32_t ResultBits(T v) {
  if constexpr (std::is_same_v<T, float>) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
  } else {
    return v;
  }
}

// Runs one image-image form (channels C) and its constant twin at widths across the vector
// boundaries, sources and destination at odd offsets, on every target.
template <typename T, int C, typename Fn, typename FnC, typename V>
void ExpectReference(Fn fn, FnC fnC, V value, T clamped) {
  // The fixed seed repeats the same pixels on every run, so a reported target, width and position
  // can be reproduced.
  rymtest::Rng rng(11);
  for (int w : {1, 2, 3, 7, 15, 16, 17, 31, 33, 63, 64, 65, 130, 257}) {
    // n counts elements, not pixels: three channels at width 257 make 771 a row. The images are
    // sized and compared by n, while the calls take w.
    const int h = 3, n = w * C;
    // The first source's rows each end at an inaccessible page; the second stays at an odd
    // offset for the unaligned loads.
    ByteImage<T> a(n, h, rymtest::Guard::kPageAfterEachRow), b(n, h, 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < n; ++x) {
        a.Set(x, y, RandomValue<T>(rng));
        b.Set(x, y, RandomValue<T>(rng));
      }
    rymtest::ForEachTarget([&](const std::string& target) {
      // New destinations for each target, so that results left by an earlier target cannot hide a
      // missing write.
      ByteImage<T> dst(n, h, 3), dstC(n, h, 6);
      ASSERT_EQ(fn(a.data(), a.step(), b.data(), b.step(), dst.data(), dst.step(), RymSize32{w, h}), rymOk);
      // The three-channel instantiation skips the constant call, so its fnC and value are
      // placeholders and dstC stays as constructed.
      if (C == 1) {
        ASSERT_EQ(fnC(a.data(), a.step(), dstC.data(), dstC.step(), RymSize32{w, h}, value), rymOk);
      }
      ASSERT_TRUE(dst.GuardsIntact() && dstC.GuardsIntact()) << target << " w " << w;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < n; ++x) {
          ASSERT_EQ(ResultBits(dst.Get(x, y)), ResultBits(Reference(a.Get(x, y), b.Get(x, y))))
              << target << " w " << w << " at " << x << "," << y;
          if (C == 1) {
            // The expectation uses the clamped constant, not the value passed: for 300 on 8u, a
            // pixel of 10 must give 255 - 10 = 245.
            ASSERT_EQ(ResultBits(dstC.Get(x, y)), ResultBits(Reference(clamped, a.Get(x, y))))
                << "constant " << target << " w " << w << " at " << x << "," << y;
          }
        }
    });
  }
}

TEST(AbsDiff, MatchesReferenceOnEveryTarget) {
  ExpectReference<uint8_t, 1>(rymiAbsDiff_8u_C1R, rymiAbsDiffC_8u_C1R, 100, uint8_t(100));
  ExpectReference<uint8_t, 3>(rymiAbsDiff_8u_C3R, rymiAbsDiffC_8u_C1R, 0, uint8_t(0));
  // 40000 is above 32767, so handling the elements or the constant as signed 16-bit numbers would
  // show up here.
  ExpectReference<uint16_t, 1>(rymiAbsDiff_16u_C1R, rymiAbsDiffC_16u_C1R, 40000, uint16_t(40000));
  ExpectReference<float, 1>(rymiAbsDiff_32f_C1R, rymiAbsDiffC_32f_C1R, -2.5f, -2.5f);
  // With this constant, finite pixels give +infinity and a pixel of +infinity gives NaN.
  ExpectReference<float, 1>(rymiAbsDiff_32f_C1R, rymiAbsDiffC_32f_C1R, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::infinity());
}

TEST(AbsDiff, ConstantsClampToTheElementRange) {
  ExpectReference<uint8_t, 1>(rymiAbsDiff_8u_C1R, rymiAbsDiffC_8u_C1R, 300, uint8_t(255));
  ExpectReference<uint8_t, 1>(rymiAbsDiff_8u_C1R, rymiAbsDiffC_8u_C1R, -5, uint8_t(0));
  // Plain narrowing would turn 70000 into 4464; clamping gives 65535.
  ExpectReference<uint16_t, 1>(rymiAbsDiff_16u_C1R, rymiAbsDiffC_16u_C1R, 70000, uint16_t(65535));
  ExpectReference<uint16_t, 1>(rymiAbsDiff_16u_C1R, rymiAbsDiffC_16u_C1R, INT32_MIN, uint16_t(0));
}

TEST(AbsDiff, WorkedValues) {
  const uint16_t a[] = {0, 65535}, b[] = {65535, 0};
  uint16_t d[2] = {1, 1};
  ASSERT_EQ(rymiAbsDiff_16u_C1R(a, 4, b, 4, d, 4, {2, 1}), rymOk);
  EXPECT_EQ(d[0], 65535);
  EXPECT_EQ(d[1], 65535);
  // The negation sets the NaN's sign bit. isnan ignores that bit, so a separate signbit check
  // shows that the difference cleared it.
  const float nan = -std::numeric_limits<float>::quiet_NaN();
  const float s[] = {nan, 1.0f}, t[] = {0.0f, 1.0f};
  float o[2];
  ASSERT_EQ(rymiAbsDiff_32f_C1R(s, 8, t, 8, o, 8, {2, 1}), rymOk);
  EXPECT_TRUE(std::isnan(o[0]));
  EXPECT_FALSE(std::signbit(o[0]));
  EXPECT_FALSE(std::signbit(o[1]));  // 1 - 1 = +0
}

// The three-channel form checks 3 W bytes and writes exactly 3 W bytes a row.
TEST(AbsDiff, ThreeChannelRowIsThreeWidthBytes) {
  // Six elements hold two pixels of three channels. Against 25, the ramp 0, 10 to 50 gives 25, 15,
  // 5, 5, 15, 25, so both signs of the raw difference occur.
  ByteImage<uint8_t> a(6, 2), b(6, 2), d(6, 2);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 2; ++y) {
      a.Set(x, y, uint8_t(10 * x));
      b.Set(x, y, 25);
    }
  EXPECT_EQ(rymiAbsDiff_8u_C3R(a.data(), 5, b.data(), 6, d.data(), 6, {2, 2}), rymErrBadStep);
  EXPECT_EQ(rymiAbsDiff_8u_C3R(a.data(), 6, b.data(), 6, d.data(), 5, {2, 2}), rymErrBadStep);
  ASSERT_EQ(rymiAbsDiff_8u_C3R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), {2, 2}), rymOk);
  EXPECT_TRUE(d.GuardsIntact());
  for (int x = 0; x < 6; ++x) EXPECT_EQ(d.Get(x, 1), x * 10 > 25 ? x * 10 - 25 : 25 - x * 10);
}

// One set of arguments and its expected code, with steps in bytes. The destination pointer is not
// a field: the loop supplies a valid one, and a null destination is tried after it.
struct CheckCase {
  const char* what;
  RymResult expected;
  const void* src1;
  int step1;
  const void* src2;
  int step2;
  int dstStep;
  RymSize32 roi;
};

TEST(AbsDiff, ChecksInOrderWriteNothing) {
  static uint8_t in[4096];
  const int w = 20;
  // Each form: (element bytes, call).
  using Call = RymResult (*)(const void*, int, const void*, int, void*, int, RymSize32);
  struct FormCase {
    const char* name;
    int elem;
    // The lambdas below capture nothing, so they convert to this plain pointer and forms of
    // different element types share one table.
    Call call;
  };
  const FormCase forms[] = {
      {"16u", 2,
       [](const void* a, int sa, const void* b, int sb, void* d, int sd, RymSize32 r) {
         return rymiAbsDiff_16u_C1R(static_cast<const uint16_t*>(a), sa, static_cast<const uint16_t*>(b), sb,
                                    static_cast<uint16_t*>(d), sd, r);
       }},
      {"32f", 4,
       [](const void* a, int sa, const void* b, int sb, void* d, int sd, RymSize32 r) {
         return rymiAbsDiff_32f_C1R(static_cast<const float*>(a), sa, static_cast<const float*>(b), sb,
                                    static_cast<float*>(d), sd, r);
       }},
      {"C 16u (second source unused)", 2,
       [](const void* a, int sa, const void*, int, void* d, int sd, RymSize32 r) {
         return rymiAbsDiffC_16u_C1R(static_cast<const uint16_t*>(a), sa, static_cast<uint16_t*>(d), sd, r, 7);
       }},
      {"C 32f (second source unused)", 4,
       [](const void* a, int sa, const void*, int, void* d, int sd, RymSize32 r) {
         return rymiAbsDiffC_32f_C1R(static_cast<const float*>(a), sa, static_cast<float*>(d), sd, r, 7.0f);
       }},
  };
  for (const FormCase& f : forms) {
    // A constant form receives no second source. Cases that spoil that source therefore expect
    // another code or spoil the destination step instead.
    const bool constant = f.name[0] == 'C';
    const int row = f.elem * w;
    // row is 40 bytes for 16u and 80 for 32f. Cases with two bad arguments show which check wins:
    // a null pointer beats a zero width, and a step of row - 1, both short and off the element
    // grid, reports as short.
    const CheckCase cases[] = {
        {"null first source", rymErrNullPointer, nullptr, row, in, row, row, {0, 1}},
        {"null second source before a bad size", constant ? rymErrBadSize : rymErrNullPointer, in, row, nullptr,
         row, row, {0, 1}},
        {"zero height", rymErrBadSize, in, row, in, row, row, {w, 0}},
        {"short source before short destination", rymErrBadStep, in, row - f.elem, in, row, 1, {w, 2}},
        {"short second source", rymErrBadStep, in, row, in, constant ? row : row - 1,
         constant ? row - 1 : row, {w, 2}},
        {"odd step after the length checks", rymErrStepNotMultiple, in, row + 1, in, row, row, {w, 2}},
        {"destination step not a multiple", rymErrStepNotMultiple, in, row, in, row, row + f.elem / 2, {w, 2}},
    };
    for (const CheckCase& c : cases) {
      ByteImage<uint8_t> dst(row, 2);
      EXPECT_EQ(f.call(c.src1, c.step1, c.src2, c.step2, dst.data(), c.dstStep, c.roi), c.expected)
          << f.name << ": " << c.what;
      // This relies on a new ByteImage holding the guard byte in its pixels, so a changed value
      // means the rejected call wrote something.
      for (int x = 0; x < row; ++x) ASSERT_EQ(dst.Get(x, 0), rymtest::kGuardByte) << f.name << ": " << c.what;
    }
  }
  uint8_t d8[4];
  EXPECT_EQ(rymiAbsDiff_8u_C1R(in, 4, nullptr, 4, d8, 4, {0, 0}), rymErrNullPointer);
  EXPECT_EQ(rymiAbsDiff_8u_C1R(in, 4, in, 4, nullptr, 4, {4, 1}), rymErrNullPointer);
  EXPECT_EQ(rymiAbsDiffC_8u_C1R(nullptr, 4, d8, 4, {4, 1}, 1), rymErrNullPointer);
}

// 3 W in 64 bits: a width of 715827883 would wrap 3 W to a negative int32.
TEST(AbsDiff, RowLengthDoesNotWrap) {
  // 64 bytes are enough because the calls must return before they touch a pixel.
  static uint8_t in[64];
  EXPECT_EQ(rymiAbsDiff_8u_C3R(in, 16, in, 16, in, 16, {715827883, 1}), rymErrBadStep);
  // 4 x 536870912 is 2^31, which as an int32 would be negative and let a step of 16 pass.
  EXPECT_EQ(rymiAbsDiff_32f_C1R(reinterpret_cast<const float*>(in), 16, reinterpret_cast<const float*>(in), 16,
                                reinterpret_cast<float*>(in), 16, {536870912, 1}),
            rymErrBadStep);
}

}  // namespace
