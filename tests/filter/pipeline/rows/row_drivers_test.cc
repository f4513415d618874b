// Per-type and per-size row drivers called directly (as the Gaussian filter does): the
// narrow kernel-size-5 16s path and its null-row status, unaligned work areas, the width
// limits between stages, and the row-pointer alignment test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filter/pipeline/row_names.h"
#include "filter/pipeline/rows/row_reference.h"
#include "filter/pipeline/row_stages.h"
#include "support/random.h"

namespace {

// The taps add up to 9 and so does the divisor, so a constant row of 9 stays 9. Rows are handled
// in order and the null pointer is met when row 1 is due, after row 0 is written. The exported
// form behaves differently: it checks the row pointers first and leaves the output untouched.
TEST(RowDrivers, NarrowFiveTapStopsAtNullRow) {
  const int w = 40;
  std::vector<int16_t> src(size_t(w) * 3, 9);
  std::vector<int16_t> out(size_t(w) * 3, -1);
  int16_t* rows[3] = {out.data(), nullptr, out.data() + 2 * w};
  const int16_t taps[5] = {1, 2, 3, 2, 1};
  // The size formula of the int16 one-channel form for K = 5, 352 bytes.
  std::vector<uint8_t> buf(48 * 5 + 112);
  EXPECT_EQ(rym::RowPipe_16s_C1R(src.data(), 2 * w, rows, {w, 3}, taps, 5, 2, 1, 0, 9, buf.data()),
            rymErrNullPointer);
  for (int x = 0; x < w; ++x) EXPECT_EQ(out[x], 9);       // row 0 written
  for (int x = 2 * w; x < 3 * w; ++x) EXPECT_EQ(out[x], -1);  // row 2 untouched
}

// The 16s five-tap interior forms: integer sums below |taps| 65535, the float forms above,
// symmetric or not, on both sides of the 256-pixel limit.
TEST(RowDrivers, FiveTapForms) {
  // The tap sums are 65000, 66000, 66000 and 65535, the last being the limit itself. 65535 x 32768
  // = 2147450880 still fits a signed 32-bit sum, while 66000 x 32768 = 2162688000 does not. The
  // third set is the asymmetric one.
  const int16_t forms[][5] = {{20000, 10000, 5000, 10000, 20000},
                              {20000, 10000, 6000, 10000, 20000},
                              {20000, 10000, 6000, 9000, 21000},
                              {13107, 13107, 13107, 13107, 13107}};
  rymtest::Rng rng(5);
  for (const auto& taps : forms) {
    for (int w : {3, 5, 255, 256}) {
      // Four extra pixels on each side; code 0x46 reads the two pixels left of the row from memory
      // and uses the constant on the right.
      std::vector<int16_t> src(size_t(w) + 8);
      rng.Fill(src.data(), src.size());
      std::vector<int16_t> out(static_cast<size_t>(w));
      int16_t* rows[1] = {out.data()};
      // The extra byte lets the work area start one byte further on, at an odd address.
      std::vector<uint8_t> buf(48 * 5 + 112 + 1);
      // Dividing by 100000 keeps the largest result near 21627, so saturation cannot hide a wrong
      // sum.
      ASSERT_EQ(rym::RowPipe_16s_C1R(src.data() + 4, int(src.size()) * 2, rows, {w, 1}, taps, 5, 2,
                                     0x46, 77, 100000, buf.data() + 1),
                rymOk);
      const int16_t bv = 77;
      EXPECT_EQ(out, rowref::Row<int16_t>(src.data() + 4, w, 1, taps, 5, 2, 0x46, &bv, 100000))
          << w << " " << taps[2];
    }
  }
}

// A 32f driver call with an unaligned work area and a tap block that is not 32-byte aligned.
TEST(RowDrivers, FloatDriverRoundsWorkArea) {
  const int w = 50, K = 7;
  std::vector<float> src(w, 0.0f);
  for (int x = 0; x < w; ++x) src[x] = float(x % 5);
  // The driver takes expanded taps, eight copies of each in a row, where the exported form takes K
  // plain ones. The spare float shifts the block by 4 bytes.
  std::vector<float> block(8 * K + 1);
  std::vector<float> taps(K);
  for (int j = 0; j < K; ++j) {
    // Quarter steps times small integers add up without rounding, so the result does not depend on
    // the order of summation.
    taps[j] = float(j) * 0.25f;
    for (int c = 0; c < 8; ++c) block[1 + 8 * j + c] = taps[j];
  }
  std::vector<float> out(w);
  float* rows[1] = {out.data()};
  // 3 x (K - 1) = 18 floats for the edge layout, 8 spare so that the start can move up to a
  // 32-byte boundary, and 1 for the shifted start.
  std::vector<float> work(3 * (K - 1) + 8 + 1);
  ASSERT_EQ(rym::RowPipe_32f_C1R(src.data(), 4 * w, rows, {w, 1}, block.data() + 1, K, 3, 3, 0.0f,
                                 work.data() + 1),
            rymOk);
  const float bv = 0;
  EXPECT_EQ(out, rowref::Row<float>(src.data(), w, 1, taps.data(), K, 3, 3, &bv, 1));
}

// Interior kernels called on their own: block sizes follow the count, not the hardware.
TEST(RowDrivers, InteriorKernels) {
  rymtest::Rng rng(21);
  for (int K : {1, 4, 7, 12, 13}) {
    for (int count : {1, 8, 9, 16, 17, 24, 25, 32, 33, 50}) {
      // The kernel reads count + K - 1 elements from src, with no border handling of its own.
      std::vector<float> src(size_t(count + K)), taps(K), block(size_t(8 * K));
      for (auto& v : src) v = float(rng.Real(-10, 10));
      for (int j = 0; j < K; ++j) {
        taps[j] = float(rng.Real(-1, 1));
        for (int c = 0; c < 8; ++c) block[8 * j + c] = taps[j];
      }
      // One element more than count, as a sentinel against writing past the end.
      std::vector<float> out(size_t(count) + 1, -7.0f);
      rym::RowInteriorKN_32f_C1R(src.data(), out.data(), count, block.data(), K);
      // Blocks are taken while strictly more than a block remains, so the tail is never empty: 32
      // splits into 16 + 8 and a tail of 8, and 33 into 32 and a tail of 1.
      int rem = count, n16 = 0, n8 = 0;
      while (rem > 16) n16 += 16, rem -= 16;
      while (rem > 8) n8 += 8, rem -= 8;
      for (int m = 0; m < count; ++m) {
        // Float sums depend on how the taps are grouped, so the reference must follow the block an
        // element falls in: groups of 5 in the 16-wide blocks, 6 in the 8-wide ones, and separate
        // products in the tail.
        const int G = m < n16 ? 5 : (m < n16 + n8 ? 6 : 0);
        const float want = G ? rowref::GroupsFused(taps.data(), &src[m], K, G)
                             : rowref::Groups3Separate(taps.data(), &src[m], K);
        EXPECT_EQ(out[m], want) << K << " " << count << " " << m;
      }
      EXPECT_EQ(out[count], -7.0f);

      std::vector<uint16_t> s16(size_t(count + K));
      rng.Fill(s16.data(), s16.size());
      // This kernel expects four copies of each tap, not eight.
      std::vector<float> b16(size_t(4 * K)), t16(K);
      for (int j = 0; j < K; ++j) {
        t16[j] = float(rng.Int(0, 500));
        for (int c = 0; c < 4; ++c) b16[4 * j + c] = t16[j];
      }
      std::vector<uint16_t> o16(size_t(count) + 1, 12345);
      rym::RowInteriorKN_16u_C1R(s16.data(), o16.data(), count, b16.data(), K, 7);
      // The sum is multiplied by the rounded reciprocal; dividing by 7 could differ in the last
      // bit and flip a rounding.
      const float r = 1.0f / 7.0f;
      for (int m = 0; m < count; ++m) {
        std::vector<float> e(K);
        for (int j = 0; j < K; ++j) e[j] = float(s16[m + j]);
        // Again a full last block counts as tail: count 16 gives 8 block elements, count 17 gives
        // 16.
        const float v = m < (count - 1) / 8 * 8 ? r * rowref::GroupsFused(t16.data(), e.data(), K, 6)
                                                : r * rowref::FmaChain(t16.data(), e.data(), K);
        EXPECT_EQ(o16[m], rowref::ToOut<uint16_t>(v)) << K << " " << count << " " << m;
      }
      EXPECT_EQ(o16[count], 12345);
    }
  }
}

TEST(RowDrivers, AnyRowMisaligned) {
  // Alignment of the base makes the offsets below decide the outcome. 0x20 passes and 0x10 does
  // not, so the boundary is 32 bytes.
  alignas(64) static uint8_t area[256];
  uint8_t* rows[3] = {area, area + 0x20, area + 0x40};
  EXPECT_EQ(rym::AnyRowMisaligned(rows, 0), 0);
  EXPECT_EQ(rym::AnyRowMisaligned(rows, -3), 0);
  EXPECT_EQ(rym::AnyRowMisaligned(rows, 3), 0);
  uint8_t* odd[2] = {area + 0x10, area};
  EXPECT_EQ(rym::AnyRowMisaligned(odd, 2), 1);
  // Starting at the second pointer leaves one aligned row, so a misaligned pointer outside the
  // given range must not count.
  EXPECT_EQ(rym::AnyRowMisaligned(odd + 1, 1), 0);
}

}  // namespace
