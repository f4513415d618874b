// Fixed-kernel border filters: checks in their order, the buffer-size table, a plain
// convolution reference over every border rule and side-flag set (integer data, so every 32f
// sum is exact), one-pixel regions, the same output whatever the cache answer, and the 8u
// cross Sobel on both sides of its path threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "filter/fixed/fixed_reference.h"
#include "rymcv.h"
#include "support/cache_control.h"
#include "support/guarded.h"
#include "support/reservation.h"
#include "support/targets.h"

namespace {

using fixedtest::Filter;
using fixedtest::Kind;
using fixedtest::SizeFn;

// The filters are split into three tables because the source and destination types are template
// arguments. Other tests pick entries by index, so the order within a table matters.
const Filter<float, float> kFloatFilters[] = {
    {"Laplacian 32f", rymiFilterLaplacianBorder_32f_C1R, rymiFilterLaplacianGetBufferSize_32f_C1R, Kind::kLaplacian},
    {"Lowpass 32f", rymiFilterLowpassBorder_32f_C1R, rymiFilterLowpassGetBufferSize_32f_C1R, Kind::kLowpass},
    {"SobelCross 32f", rymiFilterSobelCrossBorder_32f_C1R, rymiFilterSobelCrossGetBufferSize_32f_C1R,
     Kind::kSobelCross},
};
// These results do not fit a byte: a single pixel of 9 among border values of 200 gives 8 * 200 -
// 8 * 9 = 1528.
const Filter<uint8_t, int16_t> kWideningFilters[] = {
    {"Laplacian 8u16s", rymiFilterLaplacianBorder_8u16s_C1R, rymiFilterLaplacianGetBufferSize_8u16s_C1R,
     Kind::kLaplacian},
    {"SobelCross 8u16s", rymiFilterSobelCrossBorder_8u16s_C1R, rymiFilterSobelCrossGetBufferSize_8u16s_C1R,
     Kind::kSobelCross},
};
const Filter<uint8_t, uint8_t> kByteFilters[] = {
    {"Lowpass 8u", rymiFilterLowpassBorder_8u_C1R, rymiFilterLowpassGetBufferSize_8u_C1R, Kind::kLowpass},
};

template <typename Src>
fixedtest::Framed<Src> MakeImage(int W, int H, uint64_t seed) {
  // 8u data over the whole range; 32f small integers.
  return std::is_same_v<Src, float> ? fixedtest::Framed<Src>(W, H, seed) : fixedtest::Framed<Src>(W, H, seed, 0, 256);
}

// Hands the shared reference a way to read pixels. The coordinates may lie outside the region, in
// the surrounding frame, when a side flag says that memory is to be read there.
template <typename Src, typename Dst>
Dst Reference(const Filter<Src, Dst>& f, fixedtest::Framed<Src>& img, int k, int border, Src v, int x, int y) {
  return fixedtest::WindowReference(f, img.W, img.H, k, border, v, x, y, [&](int sx, int sy) { return *img.at(sx, sy); });
}

// Returns a plain int, which callers cast to the enum. Any k other than 3 selects the 5x5 mask.
int MaskCode(int k) { return k == 3 ? rymMask3x3 : rymMask5x5; }

// Runs one filter on a page-guarded copy of the image, with a work buffer of exactly the size the
// query reports. It checks the status and both guards, then returns the pixels row by row without
// padding, so pixel (x, y) is at y * W + x.
template <typename Src, typename Dst>
std::vector<Dst> RunFilter(const Filter<Src, Dst>& f, fixedtest::Framed<Src>& img, int k, int border, Src v,
                           size_t bufferOffset = 0) {
  const RymSize32 roi{img.W, img.H};
  int bytes = 0;
  EXPECT_EQ(f.size(roi, static_cast<RymMaskCode>(MaskCode(k)), &bytes), rymOk);
  rymtest::GuardedBuffer buffer(size_t(bytes), bufferOffset);
  rymtest::GuardedImage<Dst> dst(img.W, img.H, 1, 8);
  // The frame's rows in page-guarded rows that end with the region unless the right side is
  // in memory: a read past a row's end faults.
  const int m = fixedtest::kMargin;
  // The copy begins m rows above and m columns left of the region. The right margin is included
  // only when flag 0x80 is set; the other three margins are present whatever the flags say, so
  // this catches overreads on the right side only.
  const auto src = rymtest::PageGuardedCopy(img.at(-m, -m), img.stepBytes(), img.W + ((border & 0x80) ? 2 * m : m),
                                            img.H + 2 * m);
  // Row m, column m of the copy is the region's first pixel.
  EXPECT_EQ(f.fn(src.row(m) + m, src.step(), dst.data(), dst.step(), roi, static_cast<RymMaskCode>(MaskCode(k)), border, v, buffer.data()),
            rymOk);
  EXPECT_TRUE(buffer.GuardsIntact()) << f.name << " " << img.W << "x" << img.H << " border " << border;
  EXPECT_TRUE(dst.GuardsIntact()) << f.name << " " << img.W << "x" << img.H << " border " << border;
  std::vector<Dst> out;
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) out.push_back(dst.at(x, y));
  return out;
}

// Compares every output pixel with the reference. The seed depends on all the parameters, so a
// failing combination can be repeated alone. A failed ASSERT leaves only this function, and the
// caller goes on with the next combination.
template <typename Src, typename Dst>
void Compare(const Filter<Src, Dst>& f, int k, int W, int H, int border) {
  auto img = MakeImage<Src>(W, H, uint64_t(W * 7919 + H * 31 + border + k));
  const Src v = Src(201);
  // Offsets run from 0 to 16 bytes in multiples of 4; odd addresses have their own test.
  const std::vector<Dst> out = RunFilter(f, img, k, border, v, size_t(W % 5) * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Dst want = Reference(f, img, k, border, v, x, y);
      // uint8_t and int16_t convert to float exactly, so one bitwise comparison serves all three
      // tables. For float results it also tells 0 from -0.
      ASSERT_EQ(fixedtest::Bits(float(out[size_t(y) * W + x])), fixedtest::Bits(float(want)))
          << f.name << " k " << k << " " << W << "x" << H << " border " << border << " at " << x << "," << y;
    }
}

// Takes the table by reference to its array type, so element type and length are both deduced and
// the same loops serve every table.
template <typename Filters>
void CompareAll(const Filters& filters) {
  for (const auto& f : filters)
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

TEST(FixedFilters, EveryRuleAndSideAgainstTheConvolution) {
  CompareAll(kFloatFilters);
  CompareAll(kWideningFilters);
  CompareAll(kByteFilters);
}

// The 8u filters run vector stages: the same reference holds on every dispatch target.
TEST(FixedFilters, EightBitFiltersOnEveryTarget) {
  // Only the 8u tables are repeated per target here; the float filters have their own comparison
  // across targets below.
  rymtest::ForEachTarget([](const std::string&) {
    CompareAll(kWideningFilters);
    CompareAll(kByteFilters);
  });
}

// The store kind follows the cache answer; the values do not.
template <typename Src, typename Dst>
void SameWhateverTheCache(const Filter<Src, Dst>& f) {
  for (int k : {3, 5}) {
    auto img = MakeImage<Src>(300, 40, 5);
    std::vector<std::vector<Dst>> outs;
    for (const auto& c : rymtest::kCacheCases) {
      // The answer object is made before the filter runs and stays in scope until the output is
      // stored.
      rymtest::CacheAnswer answer(c.mode == rymcoreTestForce  ? rymtest::CacheAnswer::Value(c.value)
                                  : c.mode == rymcoreTestFail ? rymtest::CacheAnswer::Fail()
                                                              : rymtest::CacheAnswer::Measured());
      outs.push_back(RunFilter(f, img, k, 3, Src(0)));
    }
    // The first output serves as the yardstick, so this shows agreement only; the values
    // themselves are checked by the convolution tests.
    for (const auto& o : outs) EXPECT_EQ(o, outs[0]) << f.name << " " << k;
  }
}

TEST(FixedFilters, SameOutputWhateverTheCacheAnswer) {
  for (const auto& f : kFloatFilters) SameWhateverTheCache(f);
  for (const auto& f : kWideningFilters) SameWhateverTheCache(f);
  for (const auto& f : kByteFilters) SameWhateverTheCache(f);
}

// The 8u cross Sobel 3x3 takes the engine from 1048576 pixels on, the fused path below.
TEST(FixedFilters, CrossSobel8uOnBothSidesOfItsThreshold) {
  // Entry 1 is the cross Sobel, so reordering that table would test another filter here.
  const auto& f = kWideningFilters[1];
  // 1024 * 1023 = 1047552 is just below the threshold and 1024 * 1024 = 1048576 is exactly on it.
  for (int H : {1023, 1024}) {
    auto img = MakeImage<uint8_t>(1024, H, uint64_t(H));
    // Border 0x13 is rule 3 with one side flag, 0x10, so both paths also meet a side that is read
    // from memory.
    const std::vector<int16_t> out = RunFilter(f, img, 3, 0x13, uint8_t(0));
    // Every seventh row is compared, which keeps the slow reference affordable at this size.
    for (int y = 0; y < H; y += 7)
      for (int x = 0; x < 1024; ++x)
        ASSERT_EQ(out[size_t(y) * 1024 + x], Reference(f, img, 3, 0x13, uint8_t(0), x, y)) << H << " " << x << "," << y;
    // The bottom row needs its own pass: with 1024 rows the last index is 1023, which is not a
    // multiple of 7.
    for (int x = 0; x < 1024; ++x)
      ASSERT_EQ(out[size_t(H - 1) * 1024 + x], Reference(f, img, 3, 0x13, uint8_t(0), x, H - 1));
  }
}

// The 32f filters run vector passes with scalar tails: with full-mantissa data, where a
// different grouping would round differently, every target gives the same bits, over widths
// that end in every tail of the 16-, 8- and 4-lane forms.
TEST(FixedFilters, FloatFiltersAgreeOnEveryTarget) {
  // Border 0x96 is rule 6 with flags 0x10 and 0x80, so one call mixes constant sides with sides
  // read from memory.
  for (const auto& f : kFloatFilters)
    for (int k : {3, 5})
      for (int W : {7, 16, 21, 38, 67})
        for (int border : {0x01, 0x03, 0x96, 0xF0}) {
          auto img = MakeImage<float>(W, 9, uint64_t(W * 13 + k + border));
          uint64_t seed = uint64_t(W) * 31 + uint64_t(k) + uint64_t(border);
          // Replaces the small integers from MakeImage, whose sums would be exact under any
          // grouping and so could not reveal a difference.
          for (float& v : img.data) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            v = float(double(seed >> 11) * 0x1p-53 * 200.0 - 100.0);
          }
          // Results are collected as bit patterns because comparing floats by value would accept 0
          // for -0 and would reject equal NaNs.
          const auto outs = rymtest::ResultsPerTarget([&] {
            std::vector<uint32_t> bits;
            for (float v : RunFilter(f, img, k, border, 0.625f)) bits.push_back(fixedtest::Bits(v));
            return bits;
          });
          // The targets are compared with each other, not with the reference, whose sums need not
          // round as the filters' do on this data.
          for (const auto& o : outs) ASSERT_EQ(o, outs[0]) << f.name << " k " << k << " " << W << " border " << border;
        }
}

// The work buffer may sit at any address: odd offsets give the aligned results (a misaligned
// access faults under the sanitizers).
template <typename Filters>
void AnyBufferAlignment(const Filters& filters) {
  for (const auto& f : filters)
    for (int k : {3, 5})
      for (int W : {5, 40}) {
        using Src = typename std::remove_cvref_t<decltype(f)>::Source;
        auto img = MakeImage<Src>(W, 7, uint64_t(W + k));
        const auto aligned = RunFilter(f, img, k, 6, Src(3), 0);
        // Offsets of 1 to 3 bytes cannot be multiples of a float's size, and 1 and 3 are odd for
        // 16-bit data as well.
        for (size_t offset : {1, 2, 3})
          EXPECT_EQ(RunFilter(f, img, k, 6, Src(3), offset), aligned) << f.name << " " << k;
      }
}

TEST(FixedFilters, WorkBufferAtAnyAlignment) {
  AnyBufferAlignment(kFloatFilters);
  AnyBufferAlignment(kWideningFilters);
  AnyBufferAlignment(kByteFilters);
}

TEST(FixedFilters, OnePixel) {
  fixedtest::Framed<float> img(1, 1, 1);
  *img.at(0, 0) = 5.0f;
  // Replicate: the Laplacian and the cross derivative of one pixel are 0, its mean itself.
  EXPECT_EQ(RunFilter(kFloatFilters[0], img, 3, 1, 0.0f)[0], 0.0f);
  EXPECT_EQ(RunFilter(kFloatFilters[2], img, 3, 1, 0.0f)[0], 0.0f);
  // Nine copies of 5 add up to 45. The expected value multiplies by the rounded reciprocal instead
  // of dividing by 9, as the two can differ in the last bit.
  EXPECT_EQ(RunFilter(kFloatFilters[1], img, 3, 1, 0.0f)[0], 45.0f * (1.0f / 9.0f));
  // Constant v: 8v - 8p.
  EXPECT_EQ(RunFilter(kFloatFilters[0], img, 3, 6, 2.0f)[0], 8 * 2.0f - 8 * 5.0f);
  fixedtest::Framed<uint8_t> byte(1, 1, 1);
  *byte.at(0, 0) = 9;
  EXPECT_EQ(RunFilter(kWideningFilters[0], byte, 3, 1, uint8_t(0))[0], 0);
  // The eight border pixels contribute 8 * 200 and the centre -8 * 9, which makes 1528.
  EXPECT_EQ(RunFilter(kWideningFilters[0], byte, 3, 6, uint8_t(200))[0], 8 * 200 - 8 * 9);
  // The 3x3 low-pass of zeros with border value 255: three 255s and six zeros give 85.
  fixedtest::Framed<uint8_t> zeros(6, 4, 1, 0, 1);
  // Index 2 is the third pixel of the top row, away from the corners, so only the row above comes
  // from the border. A corner pixel would see five border values instead of three.
  EXPECT_EQ(RunFilter(kByteFilters[0], zeros, 3, 6, uint8_t(255))[2], 85);
}

TEST(FixedFilters, BufferSizes) {
  const struct {
    SizeFn fn;
    int w, h, mask, bytes;
  } kSizes[] = {
      {rymiFilterLaplacianGetBufferSize_32f_C1R, 100, 50, rymMask3x3, 2528},
      {rymiFilterLaplacianGetBufferSize_32f_C1R, 100, 50, rymMask5x5, 7520},
      {rymiFilterLaplacianGetBufferSize_8u16s_C1R, 100, 50, rymMask3x3, 11560},
      {rymiFilterLaplacianGetBufferSize_8u16s_C1R, 100, 50, rymMask5x5, 13548},
      {rymiFilterLowpassGetBufferSize_32f_C1R, 100, 50, rymMask3x3, 10296},
      {rymiFilterLowpassGetBufferSize_32f_C1R, 100, 50, rymMask5x5, 12392},
      {rymiFilterLowpassGetBufferSize_8u_C1R, 100, 50, rymMask3x3, 6576},
      {rymiFilterLowpassGetBufferSize_8u_C1R, 100, 50, rymMask5x5, 7620},
      {rymiFilterSobelCrossGetBufferSize_8u16s_C1R, 100, 50, rymMask3x3, 6576},
      {rymiFilterSobelCrossGetBufferSize_8u16s_C1R, 100, 50, rymMask5x5, 7620},
      {rymiFilterSobelCrossGetBufferSize_32f_C1R, 100, 50, rymMask3x3, 10360},
      {rymiFilterSobelCrossGetBufferSize_32f_C1R, 100, 50, rymMask5x5, 12456},
      {rymiFilterLaplacianGetBufferSize_32f_C1R, 3, 3, rymMask3x3, 256},
  };
  for (auto s : kSizes) {
    // Starts at -1 so that a query that writes nothing cannot match the table.
    int bytes = -1;
    EXPECT_EQ(s.fn(RymSize32{s.w, s.h}, static_cast<RymMaskCode>(s.mask), &bytes), rymOk);
    EXPECT_EQ(bytes, s.bytes) << s.w << "x" << s.h << " " << s.mask;
  }
  // One routine under two names (read through volatile: a compiler may take two declared
  // functions to differ).
  volatile uintptr_t lowpass = reinterpret_cast<uintptr_t>(&rymiFilterLowpassGetBufferSize_8u_C1R);
  volatile uintptr_t cross = reinterpret_cast<uintptr_t>(&rymiFilterSobelCrossGetBufferSize_8u16s_C1R);
  // The addresses are compared as integers, each read back from its volatile variable.
  EXPECT_EQ(uintptr_t(lowpass), uintptr_t(cross));
  // The 8u16s cross Sobel query is left out of this list because it was just shown to be the same
  // function as the 8u low-pass one.
  for (SizeFn fn : {rymiFilterLaplacianGetBufferSize_32f_C1R, rymiFilterLaplacianGetBufferSize_8u16s_C1R,
                    rymiFilterLowpassGetBufferSize_32f_C1R, rymiFilterLowpassGetBufferSize_8u_C1R,
                    rymiFilterSobelCrossGetBufferSize_32f_C1R}) {
    int bytes = 7;
    EXPECT_EQ(fn(RymSize32{10, 10}, rymMask3x3, nullptr), rymErrNullPointer);
    // Width and mask are both invalid, and the size error must win; the next call shows the same
    // for a negative height.
    EXPECT_EQ(fn(RymSize32{0, 10}, static_cast<RymMaskCode>(35), &bytes), rymErrBadSize);
    EXPECT_EQ(fn(RymSize32{10, -1}, static_cast<RymMaskCode>(35), &bytes), rymErrBadSize);
    EXPECT_EQ(fn(RymSize32{10, 10}, static_cast<RymMaskCode>(35), &bytes), rymErrBadMaskSize);
    // The sizes are valid one by one, and it is the buffer they would need that goes over the
    // limit.
    EXPECT_EQ(fn(RymSize32{2000000000, 1000}, rymMask5x5, &bytes), rymErrSizeOverLimit);
    // None of the failing queries may have touched the output.
    EXPECT_EQ(bytes, 7);
  }
}

// The argument checks, one table for every filter: each case spoils one argument (and a
// later one, to show the order); the element sizes set the step limits.
template <typename Src, typename Dst>
void ChecksInOrder(const Filter<Src, Dst>& f) {
  struct Args {
    const Src* src;
    int srcStep;
    Dst* dst;
    int dstStep;
    RymSize32 roi;
    int mask, border;
    uint8_t* buffer;
  };
  const int es = int(sizeof(Src)), ed = int(sizeof(Dst));
  // Twenty rows are needed because one accepted case writes its output into this array. Starting
  // at element 41 + 40 * 8 = 361, eight rows of eight elements end at element 648, beyond the 480
  // that twelve rows would hold.
  std::vector<Src> src(40 * 20, Src(1));
  std::vector<Dst> dst(40 * 12, Dst(-3));
  std::vector<uint8_t> buffer(1 << 16);
  // The region starts one row and one column into the source, so pixels that a 3x3 filter reads
  // beyond a flagged side are still inside the array. Steps are in bytes, 40 elements each.
  const Args good{src.data() + 41, 40 * es, dst.data(), 40 * ed, {8, 8}, rymMask3x3, 1, buffer.data()};
  struct Case {
    const char* what;
    RymResult expected;
    std::function<void(Args&)> spoil;
    // Cleared for cases that make no sense for an element type; a byte image, for instance, has no
    // step that is not a multiple of its element size.
    bool applies = true;
  };
  // The order under test is pointers, size, short steps, step multiples, border, mask, overlap. A
  // region 8 wide needs steps of at least 8 * es and 8 * ed bytes: for float, 31 is too short and
  // 34 is long enough but not a multiple of 4. Border 0x10 leaves three sides without a rule and
  // is refused, while 0xF0 needs no rule and passes.
  const std::vector<Case> kCases = {
      {"null source", rymErrNullPointer, [](Args& a) { a.src = nullptr; a.roi.width = 0; }},
      {"null destination", rymErrNullPointer, [](Args& a) { a.dst = nullptr; a.border = 0x10; }},
      {"null buffer", rymErrNullPointer, [](Args& a) { a.buffer = nullptr; a.roi.height = 0; }},
      {"zero width", rymErrBadSize, [](Args& a) { a.roi.width = 0; a.srcStep = 0; }},
      {"negative height", rymErrBadSize, [](Args& a) { a.roi.height = -1; a.border = 0x15; }},
      {"short source step", rymErrBadStep, [=](Args& a) { a.srcStep = 8 * es - 1; a.dstStep = 8 * ed + 1; }},
      {"short destination step", rymErrBadStep, [=](Args& a) { a.dstStep = 8 * ed - 2; a.mask = 35; }},
      {"source step not a multiple", rymErrStepNotMultiple, [=](Args& a) { a.srcStep = 8 * es + 2; a.border = 0x1F1; },
       es > 1},
      {"destination step not a multiple", rymErrStepNotMultiple, [=](Args& a) { a.dstStep = 8 * ed + 1; }, ed > 1},
      {"odd steps accepted where elements are bytes", rymOk, [](Args& a) { a.srcStep = 41; }, es == 1},
      {"border 0x10", rymErrBadBorder, [](Args& a) { a.border = 0x10; a.mask = 35; }},
      {"border 0x15", rymErrBadBorder, [](Args& a) { a.border = 0x15; }},
      {"border 0x1F1", rymErrBadBorder, [](Args& a) { a.border = 0x1F1; }},
      {"negative border", rymErrBadBorder, [](Args& a) { a.border = -1; }},
      {"mask 35", rymErrBadMaskSize, [](Args& a) { a.mask = 35; }},
      {"in place", rymErrInPlace, [](Args& a) { a.dst = reinterpret_cast<Dst*>(const_cast<Src*>(a.src)); }},
      {"destination on the row below, which the bottom flag reads", rymErrInPlace,
       [](Args& a) {
         // Eight rows below the region's first row is the row right under its last one.
         a.dst = reinterpret_cast<Dst*>(const_cast<Src*>(a.src) + 40 * 8);
         // Rule 1 with flag 0x20 makes the filter read that row, so writing there would overlap
         // its input.
         a.border = 0x21;
       }},
      {"destination on the row below, which the rule makes up", rymOk,
       [](Args& a) { a.dst = reinterpret_cast<Dst*>(const_cast<Src*>(a.src) + 40 * 8); }, sizeof(Src) >= sizeof(Dst)},
      {"border 0x16 accepted", rymOk, [](Args& a) { a.border = 0x16; }},
      {"border 0xF0 accepted", rymOk, [](Args& a) { a.border = 0xF0; }},
  };
  for (const Case& c : kCases) {
    if (!c.applies) continue;
    // Each case starts from a copy, so no spoiled argument carries over to the next.
    Args a = good;
    c.spoil(a);
    // The accepted cases write to the destination, so it is refilled before every call.
    std::fill(dst.begin(), dst.end(), Dst(-3));
    // The overlap cases point the destination into the source, where the check on dst would not
    // notice a write. The copy is made anew each time because an accepted case may have changed
    // the source.
    std::vector<Src> before = src;
    EXPECT_EQ(f.fn(a.src, a.srcStep, a.dst, a.dstStep, a.roi, static_cast<RymMaskCode>(a.mask), a.border, Src(0), a.buffer), c.expected)
        << f.name << ": " << c.what;
    if (c.expected == rymOk) continue;
    for (Dst d : dst) ASSERT_EQ(d, Dst(-3)) << f.name << ": " << c.what;
    ASSERT_EQ(src, before) << f.name << ": " << c.what;
  }
}

TEST(FixedFilters, ChecksInOrder) {
  for (const auto& f : kFloatFilters) ChecksInOrder(f);
  for (const auto& f : kWideningFilters) ChecksInOrder(f);
  for (const auto& f : kByteFilters) ChecksInOrder(f);
}

// Regions whose work buffer the query cannot report: each filter refuses them with the
// query's status before it reads the source or writes the destination (inaccessible
// reservations of the claimed size) or the buffer.
template <typename Src, typename Dst>
int RefusedWhereQueryRefuses(const Filter<Src, Dst>& f, RymSize32 roi, int mask) {
  // Returns 1 when the query refused the region and the filter was tried, and 0 when there was
  // nothing to test, so the caller can count the regions that were really checked.
  int bytes = 7;
  if (f.size(roi, static_cast<RymMaskCode>(mask), &bytes) != rymErrSizeOverLimit) return 0;
  // The products must fit an int: the widest region, 536870911 floats, takes 2147483644 bytes,
  // three below the maximum.
  const int srcStep = int(sizeof(Src)) * roi.width, dstStep = int(sizeof(Dst)) * roi.width;
  // One reservation, the images apart by more than the border rows a filter may read.
  const size_t pad = 4 * size_t(srcStep > dstStep ? srcStep : dstStep) + 4096;
  const size_t srcBytes = rymtest::ImageBytes(srcStep, roi.height);
  // Padding lies before, between and after the two images, so a stray access on any side still
  // lands in the reservation.
  const rymtest::Reservation space(pad + srcBytes + pad + rymtest::ImageBytes(dstStep, roi.height) + pad);
  EXPECT_TRUE(space.data());
  if (!space.data()) return 0;
  const Src* src = reinterpret_cast<const Src*>(space.data() + pad);
  Dst* dst = reinterpret_cast<Dst*>(space.data() + pad + srcBytes + pad);
  rymtest::GuardedBuffer buffer(4096);
  // The usable part is filled with the guard byte as well, so a write anywhere in the buffer can
  // be seen afterwards.
  std::fill(buffer.data(), buffer.data() + buffer.size(), rymtest::kGuardByte);
  for (int border : {1, 3, 6, 0xF0})
    EXPECT_EQ(f.fn(src, srcStep, dst, dstStep, roi, static_cast<RymMaskCode>(mask), border, Src(0),
                   buffer.data()),
              rymErrSizeOverLimit)
        << f.name << " " << roi.width << "x" << roi.height << " mask " << mask << " border " << border;
  EXPECT_TRUE(buffer.GuardsIntact() &&
              std::all_of(buffer.data(), buffer.data() + buffer.size(), [](uint8_t b) { return b == rymtest::kGuardByte; }))
      << f.name;
  return 1;
}

TEST(FixedFilters, RegionsTheQueryRefusesAreRefused) {
  // A very wide region, a very tall one, and the widest whose row of 4-byte elements still has a
  // byte count that fits an int.
  for (const RymSize32 roi : {RymSize32{134217728, 16}, RymSize32{16, 134217728}, RymSize32{536870911, 2}}) {
    int refused = 0;
    for (int mask : {rymMask3x3, rymMask5x5}) {
      for (const auto& f : kFloatFilters) refused += RefusedWhereQueryRefuses(f, roi, mask);
      for (const auto& f : kWideningFilters) refused += RefusedWhereQueryRefuses(f, roi, mask);
      for (const auto& f : kByteFilters) refused += RefusedWhereQueryRefuses(f, roi, mask);
    }
    // Without this count the test would pass with nothing checked if no query refused the region.
    EXPECT_GT(refused, 0) << roi.width << "x" << roi.height;
  }
}

}  // namespace
