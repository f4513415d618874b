// The named row, column and whole-image kernels: worked values, the +0 tail of ring rows,
// exact column writes at every alignment, reads that stop at the taps, every target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "features/gradient/deriv_kernels.h"
#include "gradient_harness.h"
#include "support/guarded.h"
#include "support/targets.h"

namespace {

using RowKernel = void (*)(const float*, float*, int32_t);
// Both variants of a row kernel run on the same input and must meet the same expectations, so one
// entry covers the pair. `radius` is how many floats the kernel may read on each side of its n
// pixels.
struct RowCase {
  const char* name;
  RowKernel exact, readAhead;
  int radius;
  float constantGain;  // output of a constant row c, over c
  float rampSlope;     // output of p[x] = x: a constant, or (slopeOfX) x
  bool rampTimesX;
};
// The gain is the sum of the taps, and the slope comes from the taps applied to x. For Diff5 on
// p[x] = x the outer pair gives 4 and the inner pair, counted twice, gives another 4, hence 8.
// Smooth5 weighs 1, 4, 6, 4, 1, which sums to 16 and, being symmetric, returns 16 x.
const RowCase kRows[] = {
    {"DiffNeg3", rym::DerivRowDiffNeg3_32f, rym::DerivRowDiffNeg3ReadAhead_32f, 1, 0, -2, false},
    {"Diff3", rym::DerivRowDiff3_32f, rym::DerivRowDiff3ReadAhead_32f, 1, 0, 2, false},
    {"Diff5", rym::DerivRowDiff5_32f, rym::DerivRowDiff5ReadAhead_32f, 2, 0, 8, false},
    {"DiffNeg5", rym::DerivRowDiffNeg5_32f, rym::DerivRowDiffNeg5ReadAhead_32f, 2, 0, -8, false},
    {"Smooth3", rym::DerivRowSmooth3_32f, rym::DerivRowSmooth3ReadAhead_32f, 1, 4, 4, true},
    {"Smooth5", rym::DerivRowSmooth5_32f, rym::DerivRowSmooth5ReadAhead_32f, 2, 16, 16, true},
    {"Scharr", rym::DerivRowScharr_32f, rym::DerivRowScharrReadAhead_32f, 1, 16, 16, true},
};

// Rows that end at an inaccessible page; outputs to a ring row of align8(n) floats whose
// tail past n must be +0.
TEST(DerivKernels, RowKernelsValuesTailAndReads) {
  for (const RowCase& rc : kRows)
    for (int n : {1, 7, 8, 17, 23, 31, 33, 64, 100}) {
      const int r = rc.radius, len = n + 2 * r;
      gradtest::GuardPage page(size_t(len) * 4);
      // p starts r floats into the page, so p[-r] is the first float and p[n + r - 1] the last one
      // before the inaccessible page. Smooth5 with n = 7 gets 11 floats and may read up to p[8];
      // the read-ahead variant is held to the same end.
      float* p = reinterpret_cast<float*>(page.data()) + r;
      // Rounds n up to a multiple of eight: 17 gives 24, a tail of seven floats, while 8 and 64
      // leave no tail to check.
      const size_t ringLen = size_t((n + 7) / 8 * 8);
      for (int pass = 0; pass < 2; ++pass) {
        for (int x = -r; x < n + r; ++x) p[x] = pass == 0 ? 5.0f : float(x);
        for (RowKernel k : {rc.exact, rc.readAhead}) {
          rymtest::ForEachTarget([&](const std::string& target) {
            rymtest::GuardedBuffer ring(ringLen * 4);
            // Bytes of 0xFF make every float a NaN, which equals nothing, so an element the kernel
            // skips fails the value check or the tail check below.
            std::memset(ring.data(), 0xFF, ringLen * 4);
            float* out = reinterpret_cast<float*>(ring.data());
            k(p, out, n);
            for (int x = 0; x < n; ++x) {
              const float want = pass == 0 ? rc.constantGain * 5.0f : rc.rampTimesX ? rc.rampSlope * x : rc.rampSlope;
              ASSERT_EQ(out[x], want) << rc.name << " n " << n << " x " << x << " " << target;
            }
            for (size_t x = size_t(n); x < ringLen; ++x) {
              uint32_t bits;
              // The tail is compared by bits because -0.0f == 0.0f would let a negative zero
              // through.
              std::memcpy(&bits, &out[x], 4);
              ASSERT_EQ(bits, 0u) << rc.name << " tail " << x;
            }
            ASSERT_TRUE(ring.GuardsIntact()) << rc.name;
          });
        }
      }
    }
}

using ColKernel = void (*)(const float* const*, float*, int32_t);
// The formula fixes the rounding order as well as the weights: results are compared bit for bit on
// random floats, so a kernel that fused its multiplies and adds differently would fail even with
// the right weights.
struct ColCase {
  const char* name;
  ColKernel fn;
  int rows;
  float (*formula)(const float*);  // c[0] .. c[rows-1]
};
// ScharrNeg has negative weights, -3, -10, -3, to go with a left-minus-right row pass: on a unit
// ramp that pass gives -2, and -2 times -16 is +32, so the two signs cancel.
const ColCase kCols[] = {
    {"Smooth3", rym::DerivColSmooth3_32f, 3, [](const float* c) { return std::fma(2.0f, c[1], c[0] + c[2]); }},
    {"Smooth5", rym::DerivColSmooth5_32f, 5,
     [](const float* c) { return std::fma(4.0f, c[1] + c[3], std::fma(6.0f, c[2], c[0] + c[4])); }},
    {"Diff3", rym::DerivColDiff3_32f, 3, [](const float* c) { return c[2] - c[0]; }},
    {"Diff5", rym::DerivColDiff5_32f, 5, [](const float* c) { return std::fma(2.0f, c[3] - c[1], c[4] - c[0]); }},
    {"ScharrNeg", rym::DerivColScharrNeg_32f, 3,
     [](const float* c) { return std::fma(-10.0f, c[1], -3.0f * (c[0] + c[2])); }},
};

// Exactly n outputs at any destination alignment, bit for bit the formula, on every target.
TEST(DerivKernels, ColumnKernelsWriteExactlyN) {
  rymtest::Rng rng(7);
  for (const ColCase& cc : kCols)
    for (int n : {1, 5, 15, 16, 17, 40, 77}) {
      // Five rows are built for every kernel, but for the three-row ones only the first three
      // enter the expected value.
      std::vector<std::vector<float>> rows(5, std::vector<float>(size_t(n)));
      for (auto& row : rows) rng.Fill(row.data(), row.size());
      const float* ring[5] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data(), rows[4].data()};
      rymtest::ForEachTarget([&](const std::string& target) {
        for (size_t offset = 0; offset < 64; offset += 4) {
          rymtest::GuardedBuffer dst(size_t(n) * 4, offset);
          float* out = reinterpret_cast<float*>(dst.data());
          cc.fn(ring, out, n);
          for (int x = 0; x < n; ++x) {
            float c[5];
            for (int i = 0; i < cc.rows; ++i) c[i] = rows[size_t(i)][size_t(x)];
            ASSERT_TRUE(gradtest::Same(out[x], cc.formula(c))) << cc.name << " n " << n << " " << target;
          }
          ASSERT_TRUE(dst.GuardsIntact()) << cc.name << " n " << n << " offset " << offset;
        }
      });
    }
  // The partial five-row smoothing: the same values for its first n outputs.
  std::vector<float> a(16, 1.0f), b(16, 2.0f), out(16, -1.0f);
  // With rows 1, 2, 1, 2, 1 the weights give 1 + 8 + 6 + 8 + 1 = 24. The count 9 is no multiple of
  // eight, so the -1 left from element 9 on shows that the store stops in mid-vector.
  rym::DerivColSmooth5Part_32f(a.data(), b.data(), a.data(), b.data(), a.data(), out.data(), 9);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(out[size_t(x)], x < 9 ? 24.0f : -1.0f);
}

// The whole-image kernels on ramps (head, body and tail alike), and the twenty-tap forms of
// the 5x5 kernels against their separable bodies on integers.
TEST(DerivKernels, WholeImageKernelsOnRamps) {
  using Direct = void (*)(const float*, int32_t, float*, int32_t, RymSize32);
  struct DirectCase {
    Direct fn;
    int radius;
    bool vertical;
    float value;
  };
  // Each value is the row slope times the sum of the column weights, or the reverse for the y
  // filters: 2 x 4 = 8, 8 x 16 = 128 and 2 x 16 = 32.
  const DirectCase cases[] = {{rym::SobelXDirect3x3_32f_C1R, 1, false, 8},  {rym::SobelXDirect5x5_32f_C1R, 2, false, 128},
                              {rym::ScharrXDirect_32f_C1R, 1, false, 32},   {rym::SobelYDirect3x3_32f_C1R, 1, true, 8},
                              {rym::SobelYDirect5x5_32f_C1R, 2, true, 128}, {rym::ScharrYDirect_32f_C1R, 1, true, 32},
                              {rym::SobelXNeg3x3InMemory_32f, 1, false, -8}, {rym::SobelXNeg5x5InMemory_32f, 2, false, -128}};
  for (const DirectCase& c : cases)
    for (int w : {17, 21, 40})
      for (bool cross : {false, true}) {
        gradtest::Canvas<float> src(w, 6, 1);
        // The ramp runs along the derivative when `cross` is false and across it when true, where
        // equal neighbours must cancel to 0. The frame is filled too, since these kernels read one
        // or two pixels beyond the region.
        for (int y = -3; y < 9; ++y)
          for (int x = -3; x < w + 3; ++x) src.at(x, y) = float(c.vertical != cross ? y : x);
        for (size_t offset : {size_t(0), size_t(4), size_t(60)}) {
          rymtest::GuardedImage<float> dst(w, 6, 1, 12, offset);
          c.fn(src.region(), src.step(), dst.data(), dst.step(), {w, 6});
          ASSERT_TRUE(dst.GuardsIntact());
          for (int y = 0; y < 6; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(dst.at(x, y), cross ? 0.0f : c.value) << w << " " << x << "," << y;
        }
      }
  gradtest::Canvas<float> src(16, 5, 9, true);
  float part[16], body[16];
  // The twenty-tap forms take the address of the upper-left tap, two rows and two columns before
  // the first output pixel, while the block kernel takes the pixel itself. Their x results differ
  // only in sign, and integer data keeps both exact whatever the order of additions.
  const float* topLeft = &src.at(-2, -2);
  rym::SobelXDirect5x5Part_32f(topLeft, src.step(), part, 12);
  rym::SobelXNeg5x5InMemoryBlock_32f(&src.at(0, 0), src.step(), body, 12);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(part[x], -body[x]) << x;
  rym::SobelYDirect5x5Part_32f(topLeft, src.step(), part, 12);
  rymtest::GuardedImage<float> dst(24, 1);
  gradtest::Canvas<float> wide(24, 1, 9, true);
  // A region one row high takes its other four rows from the canvas frame, so its first 16 outputs
  // can be compared with one 16-wide partial call at the same place.
  rym::SobelYDirect5x5_32f_C1R(wide.region(), wide.step(), dst.data(), dst.step(), {24, 1});
  rym::SobelYDirect5x5Part_32f(&wide.at(-2, -2), wide.step(), part, 16);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(part[x], dst.at(x, 0)) << x;
}

}  // namespace
