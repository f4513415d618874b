// Fixed-kernel border filters, 32f: checks in their order, the buffer-size table, a plain
// convolution reference over every border rule and side-flag set (integer data, so every sum
// is exact), one-pixel regions, and the same output whatever the cache answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "filter/fixed/fixed_reference.h"
#include "rymcv.h"
#include "support/cache_control.h"
#include "support/guarded.h"

namespace {

using fixedtest::AxisIndex;
using fixedtest::kConstantPixel;
using Framed = fixedtest::Framed<float>;

using FilterFn = RymResult (*)(const float*, int, float*, int, RymSize32, int, int, float, uint8_t*);
using SizeFn = RymResult (*)(RymSize32, int, int*);

// Ties a filter to its size query and to a plain description of its kernel, from which Reference
// can compute any output pixel.
struct Filter {
  const char* name;
  FilterFn fn;
  SizeFn size;
  // Weight of the kernel at (row j, column i) for side k, and the final scaling.
  std::function<int(int k, int j, int i)> weight;
  // When set, the sum is multiplied by 1/9 or 1/25.
  bool mean;
};

// The weights of each Laplacian add up to 0, so a flat area gives 0.
const int kLap5[5][5] = {{2, 4, 4, 4, 2}, {4, 0, -8, 0, 4}, {4, -8, -24, -8, 4}, {4, 0, -8, 0, 4}, {2, 4, 4, 4, 2}};
const int kLap3[3][3] = {{2, 0, 2}, {0, -8, 0}, {2, 0, 2}};
// The 5x5 cross kernel is the negated product of this row with itself, one factor by row and one
// by column.
const int kRow5[5] = {1, 2, 0, -2, -1};

// OnePixel picks filters by position, so the order of these entries matters.
const Filter kFilters[] = {
    {"Laplacian", rymiFilterLaplacianBorder_32f_C1R, rymiFilterLaplacianGetBufferSize_32f_C1R,
     [](int k, int j, int i) { return k == 3 ? kLap3[j][i] : kLap5[j][i]; }, false},
    {"Lowpass", rymiFilterLowpassBorder_32f_C1R, rymiFilterLowpassGetBufferSize_32f_C1R,
     [](int, int, int) { return 1; }, true},
    {"SobelCross", rymiFilterSobelCrossBorder_32f_C1R, rymiFilterSobelCrossGetBufferSize_32f_C1R,
     [](int k, int j, int i) { return k == 3 ? (j == 1 || i == 1 ? 0 : (j == i ? -1 : 1)) : -kRow5[j] * kRow5[i]; },
     false},
};

// Computes one output pixel directly from the weights. The low four bits of border select the rule
// and the next four flag single sides. Integer data keeps the double sum exact, so only the final
// scaling can round.
float Reference(const Filter& f, Framed& img, int k, int border, float v, int x, int y) {
  const int a = k / 2, rule = border & 0xF;
  double sum = 0;
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) {
      // Flags 0x10 and 0x20 act on rows, 0x40 and 0x80 on columns; each axis is resolved by
      // itself.
      const int sy = AxisIndex(rule, y + j - a, img.H, a, border & 0x10, border & 0x20);
      const int sx = AxisIndex(rule, x + i - a, img.W, a, border & 0x40, border & 0x80);
      // One axis outside is enough for the constant v to replace the pixel, which covers the
      // corners too.
      sum += f.weight(k, j, i) * double(sx == kConstantPixel || sy == kConstantPixel ? v : *img.at(sx, sy));
    }
  // Multiplying by the rounded reciprocal can differ in the last bit from a division, and the
  // results are compared by bits.
  return f.mean ? float(sum) * (k == 3 ? 1.0f / 9.0f : 1.0f / 25.0f) : float(sum);
}

// Queries the buffer size, runs the filter with exactly that many bytes between guards, checks the
// guards of buffer and destination, and returns the pixels row by row without padding. Pixel (x,
// y) is at y * W + x.
std::vector<float> RunFilter(const Filter& f, Framed& img, int k, int border, float v, size_t bufferOffset = 0) {
  const RymSize32 roi{img.W, img.H};
  int bytes = 0;
  EXPECT_EQ(f.size(roi, k == 3 ? rymMask3x3 : rymMask5x5, &bytes), rymOk);
  rymtest::GuardedBuffer buffer(size_t(bytes), bufferOffset);
  rymtest::GuardedImage<float> dst(img.W, img.H, 1, 8);
  EXPECT_EQ(f.fn(img.at(0, 0), img.stepBytes(), dst.data(), dst.step(), roi, k == 3 ? rymMask3x3 : rymMask5x5,
                 border, v, buffer.data()),
            rymOk);
  EXPECT_TRUE(buffer.GuardsIntact()) << f.name << " " << img.W << "x" << img.H << " border " << border;
  EXPECT_TRUE(dst.GuardsIntact()) << f.name << " " << img.W << "x" << img.H << " border " << border;
  std::vector<float> out;
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) out.push_back(dst.at(x, y));
  return out;
}

// The seed comes from the size, border and kernel, so a failing combination can be repeated alone.
// The buffer offset varies with the width between 0 and 16 bytes, in multiples of 4.
void Compare(const Filter& f, int k, int W, int H, int border) {
  Framed img(W, H, uint64_t(W * 7919 + H * 31 + border + k));
  const float v = 11.0f;
  const std::vector<float> out = RunFilter(f, img, k, border, v, size_t(W % 5) * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_EQ(fixedtest::Bits(out[size_t(y) * W + x]), fixedtest::Bits(Reference(f, img, k, border, v, x, y)))
          << f.name << " k " << k << " " << W << "x" << H << " border " << border << " at " << x << "," << y;
}

TEST(FixedFilters32f, EveryRuleAndSideAgainstTheConvolution) {
  for (const Filter& f : kFilters)
    for (int k : {3, 5}) {
      // Widths and heights of 1 and 2 are smaller than the kernels, so opposite borders meet in
      // one window. Borders 1, 3 and 6 carry no side flag and 0xF0 carries all four.
      for (int W : {1, 2, 16, 17, 18, 33, 257, 300})
        for (int H : {1, 2, 17, 33})
          for (int border : {1, 3, 6, 0xF0}) Compare(f, k, W, H, border);
      // Smaller sizes go through the fourteen flag sets from 0x10 to 0xE0, each combined with
      // every rule.
      for (int W : {1, 2, 5, 17, 33})
        for (int H : {1, 2, 3, 6, 18})
          for (int rule : {1, 3, 6})
            for (int flags = 0x10; flags < 0xF0; flags += 0x10) Compare(f, k, W, H, rule | flags);
    }
}

// The store kind follows the cache answer; the values do not.
TEST(FixedFilters32f, SameOutputWhateverTheCacheAnswer) {
  for (const Filter& f : kFilters)
    for (int k : {3, 5}) {
      Framed img(300, 40, 5);
      std::vector<std::vector<float>> outs;
      for (const auto& c : rymtest::kCacheCases) {
        // The answer object is made before the filter runs and stays in scope until the output is
        // stored.
        rymtest::CacheAnswer answer(c.mode == rymcoreTestForce ? rymtest::CacheAnswer::Value(c.value)
                                    : c.mode == rymcoreTestFail ? rymtest::CacheAnswer::Fail()
                                                                : rymtest::CacheAnswer::Measured());
        outs.push_back(RunFilter(f, img, k, 3, 0));
      }
      // Each output is compared with the first one; correctness against the kernel is tested
      // separately.
      for (const auto& o : outs) EXPECT_EQ(o, outs[0]) << f.name << " " << k;
    }
}

TEST(FixedFilters32f, OnePixel) {
  Framed img(1, 1, 1);
  *img.at(0, 0) = 5.0f;
  // Replicate: the Laplacian and the cross derivative of one pixel are 0, its mean itself.
  EXPECT_EQ(RunFilter(kFilters[0], img, 3, 1, 0)[0], 0.0f);
  EXPECT_EQ(RunFilter(kFilters[2], img, 3, 1, 0)[0], 0.0f);
  // Nine copies of 5 add up to 45, and the expected value uses the same float multiplication as
  // the reference.
  EXPECT_EQ(RunFilter(kFilters[1], img, 3, 1, 0)[0], 45.0f * (1.0f / 9.0f));
  // Constant v: 8v - 8p.
  EXPECT_EQ(RunFilter(kFilters[0], img, 3, 6, 2.0f)[0], 8 * 2.0f - 8 * 5.0f);
}

TEST(FixedFilters32f, BufferSizes) {
  const struct {
    SizeFn fn;
    int w, h, mask, bytes;
  } kSizes[] = {
      {rymiFilterLaplacianGetBufferSize_32f_C1R, 100, 50, rymMask3x3, 2528},
      {rymiFilterLaplacianGetBufferSize_32f_C1R, 100, 50, rymMask5x5, 7520},
      {rymiFilterLowpassGetBufferSize_32f_C1R, 100, 50, rymMask3x3, 10296},
      {rymiFilterLowpassGetBufferSize_32f_C1R, 100, 50, rymMask5x5, 12392},
      {rymiFilterSobelCrossGetBufferSize_32f_C1R, 100, 50, rymMask3x3, 10360},
      {rymiFilterSobelCrossGetBufferSize_32f_C1R, 100, 50, rymMask5x5, 12456},
      {rymiFilterLaplacianGetBufferSize_32f_C1R, 3, 3, rymMask3x3, 256},
  };
  for (auto s : kSizes) {
    // Starts at -1 so that a query that writes nothing cannot match the table.
    int bytes = -1;
    EXPECT_EQ(s.fn(RymSize32{s.w, s.h}, s.mask, &bytes), rymOk);
    EXPECT_EQ(bytes, s.bytes) << s.w << "x" << s.h << " " << s.mask;
  }
  for (const Filter& f : kFilters) {
    int bytes = 7;
    EXPECT_EQ(f.size(RymSize32{10, 10}, rymMask3x3, nullptr), rymErrNullPointer);
    // Width and mask are both invalid, and the size error must win.
    EXPECT_EQ(f.size(RymSize32{0, 10}, 35, &bytes), rymErrBadSize);
    EXPECT_EQ(f.size(RymSize32{10, 10}, 35, &bytes), rymErrBadMaskSize);
    EXPECT_EQ(f.size(RymSize32{2000000000, 1000}, rymMask5x5, &bytes), rymErrSizeOverLimit);
    // None of the failing queries may have touched the output.
    EXPECT_EQ(bytes, 7);
  }
}

TEST(FixedFilters32f, ChecksInOrder) {
  struct Args {
    const float* src;
    int srcStep;
    float* dst;
    int dstStep;
    RymSize32 roi;
    int mask, border;
    uint8_t* buffer;
  };
  std::vector<float> src(40 * 12, 1.0f), dst(40 * 12, -3.0f);
  std::vector<uint8_t> buffer(1 << 16);
  // The region starts one row and one column into the source, so pixels that a 3x3 filter reads
  // beyond a flagged side are still inside the array. A step of 160 bytes is 40 floats.
  const Args good{src.data() + 41, 160, dst.data(), 160, {8, 8}, rymMask3x3, 1, buffer.data()};
  struct Case {
    const char* what;
    RymResult expected;
    std::function<void(Args&)> spoil;
  };
  // Many cases spoil a later argument as well, so the status shows which check comes first:
  // pointers, size, short steps, step multiples, border, mask, overlap. A row of 8 floats takes 32
  // bytes, so 30 is too short while 34 is only misaligned. Border 0x10 leaves three sides without
  // a rule and is refused; 0xF0 needs no rule and passes.
  const Case kCases[] = {
      {"null source", rymErrNullPointer, [](Args& a) { a.src = nullptr; a.roi.width = 0; }},
      {"null destination", rymErrNullPointer, [](Args& a) { a.dst = nullptr; a.border = 0x10; }},
      {"null buffer", rymErrNullPointer, [](Args& a) { a.buffer = nullptr; a.roi.height = 0; }},
      {"zero width", rymErrBadSize, [](Args& a) { a.roi.width = 0; a.srcStep = 2; }},
      {"negative height", rymErrBadSize, [](Args& a) { a.roi.height = -1; a.border = 0x15; }},
      {"short source step, not a multiple", rymErrBadStep, [](Args& a) { a.srcStep = 30; }},
      {"short destination step", rymErrBadStep, [](Args& a) { a.dstStep = 28; a.mask = 35; }},
      {"source step 4W + 2", rymErrStepNotMultiple, [](Args& a) { a.srcStep = 34; a.border = 0x1F1; }},
      {"destination step not a multiple", rymErrStepNotMultiple, [](Args& a) { a.dstStep = 162; }},
      {"border 0x10", rymErrBadBorder, [](Args& a) { a.border = 0x10; a.mask = 35; }},
      {"border 0x15", rymErrBadBorder, [](Args& a) { a.border = 0x15; }},
      {"border 0x1F1", rymErrBadBorder, [](Args& a) { a.border = 0x1F1; }},
      {"negative border", rymErrBadBorder, [](Args& a) { a.border = -1; }},
      {"mask 35", rymErrBadMaskSize, [](Args& a) { a.mask = 35; }},
      {"in place", rymErrInPlace, [](Args& a) { a.dst = const_cast<float*>(a.src); }},
      {"destination one row below the source", rymErrInPlace, [](Args& a) { a.dst = const_cast<float*>(a.src) + 40 * 8; }},
      {"border 0x16 accepted", rymOk, [](Args& a) { a.border = 0x16; }},
      {"border 0xF0 accepted", rymOk, [](Args& a) { a.border = 0xF0; }},
  };
  for (const Filter& f : kFilters) {
    for (const Case& c : kCases) {
      // Each case starts from a copy, so no spoiled argument carries over to the next.
      Args a = good;
      c.spoil(a);
      // The accepted cases write to the destination, so it is refilled before every call.
      std::fill(dst.begin(), dst.end(), -3.0f);
      EXPECT_EQ(f.fn(a.src, a.srcStep, a.dst, a.dstStep, a.roi, a.mask, a.border, 0.0f, a.buffer), c.expected)
          << f.name << ": " << c.what;
      if (c.expected == rymOk) continue;
      // A refused call must leave the whole destination untouched.
      for (float d : dst) ASSERT_EQ(d, -3.0f) << f.name << ": " << c.what;
    }
  }
}

}  // namespace
