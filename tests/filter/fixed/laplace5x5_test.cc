// Five-by-five Laplace kernels: row taps and combine against the formulas for every layout,
// the impulse response of the whole filter (8u saturated, 32f the kernel itself), flat
// sources, and the kept fourth channel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_reference.h"

namespace {

using fixedtest::Bits;

// Rows 0 and 4 are equal, as are rows 1 and 3, so three tap rows per source line suffice. The row
// sums are -12, 0, 24, 0 and -12, which cancel to 0 on a flat image.
const int kKernel[5][5] = {{-1, -3, -4, -3, -1}, {-3, 0, 6, 0, -3}, {-4, 6, 20, 6, -4},
                           {-3, 0, 6, 0, -3}, {-1, -3, -4, -3, -1}};

// Runs the filter over an image through the row-tap and combine kernels (k = channels):
// output (x, y) for x in [2, W - 2), y in [2, H - 2).
template <typename T, typename A, typename D>
std::vector<D> Filter(const std::vector<T>& img, int W, int H, int ch,
                      void (*taps)(const T*, A*, A*, A*, int),
                      void (*combine)(const A*, const A*, const A*, const A*, const A*, D*, int)) {
  // Lengths count elements, not pixels. Each tap row gets a slot rounded up to a multiple of 8, so
  // W = 9 with one channel gives len 5 and room 8.
  const int len = (W - 4) * ch, room = (len + 7) & ~7;
  std::vector<A> a(size_t(H) * room), b(a.size()), c(a.size());
  // Every source row is tapped, the outer two on each side included, because the combine at row y
  // reads tap rows from y - 2 to y + 2.
  for (int y = 0; y < H; ++y)
    taps(img.data() + size_t(y) * W * ch, &a[size_t(y) * room], &b[size_t(y) * room], &c[size_t(y) * room], len);
  std::vector<D> out(size_t(H) * len);
  // The outer kernel rows take a, the next ones b and the centre c. Output rows 0, 1, H - 2 and H
  // - 1 are never written and stay zero; column 0 of an output row is image column 2.
  for (int y = 2; y < H - 2; ++y)
    combine(&a[size_t(y - 2) * room], &b[size_t(y - 1) * room], &c[size_t(y) * room], &b[size_t(y + 1) * room],
            &a[size_t(y + 2) * room], &out[size_t(y) * len], len);
  return out;
}

TEST(Laplace5x5, ImpulseResponse) {
  const int W = 9, H = 9;
  std::vector<float> f(W * H, 0.0f);
  // With the impulse at the centre of a 9 x 9 image, outputs 2 to 6 on both axes hold the complete
  // 5 x 5 response and nothing is cut off.
  f[4 * W + 4] = 1.0f;
  const auto out = Filter(f, W, H, 1, rym::Laplace5x5RowTaps_32f_C1, rym::Laplace5x5Combine_32f);
  for (int y = 2; y < 7; ++y)
    for (int x = 2; x < 7; ++x)
      EXPECT_EQ(out[size_t(y) * 5 + (x - 2)], float(kKernel[4 - y + 2][4 - x + 2])) << x << "," << y;
  std::vector<uint8_t> b(W * H, 0);
  // At 255 any positive weight saturates (6 x 255 = 1530 becomes 255), while negative and zero
  // weights both end at 0, so only the sign of the weight is left to compare.
  b[4 * W + 4] = 255;
  const auto out8 = Filter(b, W, H, 1, rym::Laplace5x5RowTaps_8u16s_C1, rym::Laplace5x5Combine_16s8u);
  for (int y = 2; y < 7; ++y)
    for (int x = 2; x < 7; ++x)
      EXPECT_EQ(out8[size_t(y) * 5 + (x - 2)], kKernel[4 - y + 2][4 - x + 2] > 0 ? 255 : 0) << x << "," << y;
  std::vector<int16_t> s(W * H, 0);
  s[4 * W + 4] = 32767;
  const auto out16 = Filter(s, W, H, 1, rym::Laplace5x5RowTaps_16s32s_C1, rym::Laplace5x5Combine_32s16s);
  EXPECT_EQ(out16[4 * 5 + 2], 32767);
  EXPECT_EQ(out16[2 * 5 + 0], -32767);  // corner weight -1
  EXPECT_EQ(out16[2 * 5 + 2], -32768);  // -4 x 32767 saturated
}

template <typename T>
T Value(uint64_t& seed) {
  // The seed is taken by reference and advances on each call, wrapping modulo 2^64, so one
  // starting seed fixes the whole sequence.
  seed = seed * 6364136223846793005ull + 1442695040888963407ull;
  if constexpr (std::is_floating_point_v<T>) return T(double(seed >> 11) * 0x1p-53 * 100.0 - 50.0);
  // The shift leaves 24 bits and the cast keeps the low ones that fit T, so a uint32_t result
  // stays below 2^24.
  return T(seed >> 40);
}

// Row taps against the formulas over the layouts and lengths that cross blocks.
template <typename T, typename A>
void CheckTaps(void (*const fns[3])(const T*, A*, A*, A*, int)) {
  const int ks[3] = {1, 3, 4};
  for (int l = 0; l < 3; ++l) {
    const int k = ks[l];
    for (int len : {0, 1, 4, 7, 8, 12, 13, 20}) {
      // Four-channel rows are only tried with whole pixels.
      if (k == 4 && len % 4) continue;
      uint64_t seed = uint64_t(len * 10 + k);
      // Element i reads up to i + 4k, hence the 4k extra elements: len 13 with k = 3 needs 25, the
      // last index being 12 + 12.
      std::vector<T> s(size_t(len + 4 * k));
      for (auto& e : s) e = Value<T>(seed);
      std::vector<A> a(size_t(len) + 8, A(77)), b = a, c = a;
      fns[l](s.data(), a.data(), b.data(), c.data(), len);
      for (int i = 0; i < len; ++i) {
        if constexpr (std::is_floating_point_v<T>) {
          // Results are compared bit by bit, so the grouping counts. Taking 0.0f - o gives +0 for
          // o = +0, where a plain negation would give -0. The weight 20 on cc below is built as 8
          // + 12.
          const float o = s[i] + s[i + 4 * k], m = s[i + k] + s[i + 3 * k], cc = s[i + 2 * k], n = 0.0f - o;
          ASSERT_EQ(Bits(a[i]), Bits((n - m * 3.0f) - cc * 4.0f)) << k << " " << i;
          ASSERT_EQ(Bits(b[i]), Bits(n * 3.0f + (cc * 3.0f + cc * 3.0f)));
          ASSERT_EQ(Bits(c[i]), Bits((n * 4.0f + (m * 3.0f + m * 3.0f)) +
                                     ((cc * 4.0f + cc * 4.0f) + ((cc * 3.0f + cc * 3.0f) + (cc * 3.0f + cc * 3.0f)))));
        } else {
          // Widening to 64 bits keeps the expected value from wrapping; the 16s form can reach 12
          // x 32768 = 393216 in magnitude.
          const int64_t o = int64_t(s[i]) + s[i + 4 * k], m = int64_t(s[i + k]) + s[i + 3 * k], cc = s[i + 2 * k];
          ASSERT_EQ(a[i], -o - 3 * m - 4 * cc) << k << " " << i;
          ASSERT_EQ(b[i], 6 * cc - 3 * o);
          ASSERT_EQ(c[i], 20 * cc + 6 * m - 4 * o);
        }
      }
      if (len == 0) {
        ASSERT_EQ(a[0], A(77));
      }
    }
  }
}

TEST(Laplace5x5, RowTapsMatchTheFormulas) {
  void (*const t8[3])(const uint8_t*, int16_t*, int16_t*, int16_t*, int) = {
      rym::Laplace5x5RowTaps_8u16s_C1, rym::Laplace5x5RowTaps_8u16s_C3, rym::Laplace5x5RowTaps_8u16s_C4};
  void (*const t16[3])(const int16_t*, int32_t*, int32_t*, int32_t*, int) = {
      rym::Laplace5x5RowTaps_16s32s_C1, rym::Laplace5x5RowTaps_16s32s_C3, rym::Laplace5x5RowTaps_16s32s_C4};
  void (*const t32[3])(const float*, float*, float*, float*, int) = {
      rym::Laplace5x5RowTaps_32f_C1, rym::Laplace5x5RowTaps_32f_C3, rym::Laplace5x5RowTaps_32f_C4};
  CheckTaps<uint8_t, int16_t>(t8);
  CheckTaps<int16_t, int32_t>(t16);
  CheckTaps<float, float>(t32);
  // A flat source: A = -12 v, B = 0, C = 24 v.
  const std::vector<float> flat(24, 9.0f);
  float a[8], b[8], c[8];
  rym::Laplace5x5RowTaps_32f_C3(flat.data(), a, b, c, 8);
  EXPECT_EQ(a[7], -108.0f);
  EXPECT_EQ(b[7], 0.0f);
  EXPECT_EQ(c[7], 216.0f);
}

TEST(Laplace5x5, CombineSaturatesAndKeepsAlpha) {
  const int len = 16;
  std::vector<int16_t> r16[5];
  std::vector<int32_t> r32[5];
  std::vector<float> rf[5];
  uint64_t seed = 3;
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < len; ++i) {
      // Values from -2000 to 1999 keep a sum of five within 16 bits, yet it can fall on both sides
      // of 0..255. The 32-bit rows below can likewise sum past the 16s range.
      r16[j].push_back(int16_t(int(Value<uint16_t>(seed) % 4000) - 2000));
      r32[j].push_back(int32_t(Value<uint32_t>(seed) % 40000) - 20000);
      rf[j].push_back(Value<float>(seed));
    }
  }
  for (bool keep : {false, true}) {
    std::vector<uint8_t> d8(len + 2, 0xEE);
    std::vector<int16_t> d16(len + 2, 0x7EEE);
    // A sum of these finite inputs is never NaN, so a NaN found afterwards shows that the element
    // was not written.
    std::vector<float> df(len + 2, std::numeric_limits<float>::quiet_NaN());
    (keep ? rym::Laplace5x5Combine_16s8u_C4KeepAlpha : rym::Laplace5x5Combine_16s8u)(
        r16[0].data(), r16[1].data(), r16[2].data(), r16[3].data(), r16[4].data(), d8.data(), len);
    (keep ? rym::Laplace5x5Combine_32s16s_C4KeepAlpha : rym::Laplace5x5Combine_32s16s)(
        r32[0].data(), r32[1].data(), r32[2].data(), r32[3].data(), r32[4].data(), d16.data(), len);
    (keep ? rym::Laplace5x5Combine_32f_C4KeepAlpha : rym::Laplace5x5Combine_32f)(
        rf[0].data(), rf[1].data(), rf[2].data(), rf[3].data(), rf[4].data(), df.data(), len);
    for (int i = 0; i < len + 2; ++i) {
      // Two kinds of element must keep their fill: the two past len, and with keep set the fourth
      // channel at 3, 7, 11 and 15.
      if (i >= len || (keep && i % 4 == 3)) {
        ASSERT_EQ(d8[i], 0xEE);
        ASSERT_EQ(d16[i], 0x7EEE);
        ASSERT_TRUE(std::isnan(df[i]));
        continue;
      }
      int64_t s16 = 0, s32 = 0;
      for (int j = 0; j < 5; ++j) {
        s16 += r16[j][i];
        s32 += r32[j][i];
      }
      ASSERT_EQ(d8[i], s16 < 0 ? 0 : s16 > 255 ? 255 : s16) << i;
      ASSERT_EQ(d16[i], s32 < -32768 ? -32768 : s32 > 32767 ? 32767 : s32) << i;
      ASSERT_EQ(Bits(df[i]), Bits((((rf[0][i] + rf[1][i]) + rf[2][i]) + rf[3][i]) + rf[4][i])) << i;
    }
  }
}

}  // namespace
