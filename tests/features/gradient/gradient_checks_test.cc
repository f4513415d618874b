// Work-buffer sizes and argument checks of the derivative and gradient-vector filters, in
// their documented order, with every output untouched on failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "features/gradient/gradient.h"

namespace {

using SizeFn = decltype(&rym::DerivBorderGetBufferSize);

// On failure `size` is -1, the value the test stores before the call, so one comparison covers
// both a computed size and an output left untouched.
struct DerivSizeCase {
  const char* what;
  SizeFn fn;
  int w, mask, src, dst, channels;
  bool nullOut;
  RymResult status;
  int32_t size;
};
// The 32f sizes fit rows x 4 x (width rounded up to 16) + 32 bytes, with 3 or 5 rows by mask:
// width 17 gives 3 x 128 + 32 = 416 and 5 x 128 + 32 = 672. The 8u to 16s size is 32 even at width
// 5000. Width 178956960 gives 2147483552, which still fits in int32; one pixel more rounds up by
// 16, adds 192 bytes and passes the limit. Entries named "before" carry two faults and show which
// check wins.
const DerivSizeCase kDerivSizes[] = {
    {"W 1, 33", rym::DerivBorderGetBufferSize, 1, 33, 13, 13, 1, false, rymOk, 224},
    {"W 16, 33", rym::DerivBorderGetBufferSize, 16, 33, 13, 13, 1, false, rymOk, 224},
    {"W 1, 55", rym::DerivBorderGetBufferSize, 1, 55, 7, 7, 1, false, rymOk, 352},
    {"W 17, 33", rym::DerivBorderGetBufferSize, 17, 33, 13, 13, 1, false, rymOk, 416},
    {"W 17, 55", rym::DerivBorderGetBufferSize, 17, 55, 13, 13, 1, false, rymOk, 672},
    {"W 100, 33", rym::DerivBorderGetBufferSize, 100, 33, 13, 13, 1, false, rymOk, 1376},
    {"W 100, 55", rym::DerivBorderGetBufferSize, 100, 55, 7, 7, 1, false, rymOk, 2272},
    {"8u to 16s", rym::DerivBorderGetBufferSize, 5000, 55, 1, 7, 1, false, rymOk, 32},
    {"8u to 16s, 3 channels", rym::DerivBorderGetBufferSize, 10, 33, 1, 7, 3, false, rymErrChannelCount, -1},
    {"32f to 16s", rym::DerivBorderGetBufferSize, 10, 33, 13, 7, 3, false, rymErrBadElemType, -1},
    {"16s to 32f", rym::DerivBorderGetBufferSize, 10, 33, 7, 13, 1, false, rymErrBadElemType, -1},
    {"8u to 32f", rym::DerivBorderGetBufferSize, 10, 33, 1, 13, 1, false, rymErrBadElemType, -1},
    {"16u to 16u", rym::DerivBorderGetBufferSize, 10, 33, 5, 5, 1, false, rymErrBadElemType, -1},
    {"32f, 3 channels", rym::DerivBorderGetBufferSize, 10, 33, 13, 13, 3, false, rymErrChannelCount, -1},
    {"mask 35 before types", rym::DerivBorderGetBufferSize, 10, 35, 5, 5, 1, false, rymErrBadMaskSize, -1},
    {"null before width 0", rym::DerivBorderGetBufferSize, 0, 33, 13, 13, 1, true, rymErrNullPointer, -1},
    {"width 0", rym::DerivBorderGetBufferSize, 0, 33, 13, 13, 1, false, rymErrBadSize, -1},
    {"over int32", rym::DerivBorderGetBufferSize, 178956961, 33, 13, 13, 1, false, rymErrSizeOverLimit, -1},
    {"last width in int32", rym::DerivBorderGetBufferSize, 178956960, 33, 13, 13, 1, false, rymOk, 2147483552},
    {"Scharr 55 before null", rym::ScharrBorderGetBufferSize, 10, 55, 13, 13, 1, true, rymErrBadMaskSize, -1},
    {"Scharr 33", rym::ScharrBorderGetBufferSize, 100, 33, 13, 13, 1, false, rymOk, 1376},
    {"No16s 16s before null", rym::DerivBorderGetBufferSizeNo16s, 10, 33, 7, 7, 1, true, rymErrBadElemType, -1},
    {"No16s 8u", rym::DerivBorderGetBufferSizeNo16s, 10, 33, 1, 7, 1, false, rymOk, 32},
    {"Plain", rym::DerivBorderGetBufferSizePlain, 17, 55, 13, 13, 1, false, rymOk, 672},
};

TEST(GradientSizes, DerivativeBuffers) {
  for (const DerivSizeCase& c : kDerivSizes) {
    // Reset for every case, because a value left from an earlier success would hide a write on
    // failure.
    int32_t size = -1;
    EXPECT_EQ(c.fn({c.w, 7}, c.mask, c.src, c.dst, c.channels, c.nullOut ? nullptr : &size), c.status) << c.what;
    EXPECT_EQ(size, c.size) << c.what;
  }
}

// As in the derivative table, a failing case expects -1, the value the output holds before the
// call.
struct GradSizeCase {
  int w, h, mask, type, channels;
  RymResult status;
  int32_t size;
};
TEST(GradientSizes, GradientBuffers) {
  // With r = 1 or 2 by mask, the sizes fit some source rows of W + 2r pixels plus two rows of W
  // results, 4 bytes each for 32f and 2 for 8u. The tall regions count 3r source rows: 3 x 408 +
  // 800 = 2024 for 100x50. The low ones count H + 2r: 5 x 408 + 800 = 2840 for 100x3, so the lower
  // image needs the larger buffer. Channels multiply the source rows only: 3 x 642 x 12 + 5120 =
  // 28232.
  const GradSizeCase cases[] = {
      {100, 50, 33, 13, 1, rymOk, 2024}, {100, 50, 33, 1, 1, rymOk, 706},   {100, 50, 55, 13, 1, rymOk, 3296},
      {100, 3, 33, 13, 1, rymOk, 2840},  {1, 1, 33, 13, 1, rymOk, 44},      {1, 1, 55, 1, 1, rymOk, 29},
      {640, 480, 55, 1, 1, rymOk, 6424}, {640, 480, 33, 13, 3, rymOk, 28232},
      {10, 10, 33, 13, 4, rymErrChannelCount, -1}, {10, 10, 33, 11, 1, rymErrBadElemType, -1},
      {10, 10, 34, 11, 4, rymErrBadMaskSize, -1},  {0, 10, 34, 11, 4, rymErrBadSize, -1},
      {1 << 30, 3, 33, 13, 3, rymErrSizeOverLimit, -1},
  };
  for (const GradSizeCase& c : cases) {
    int32_t size = -1;
    EXPECT_EQ(rym::GradientBorderGetBufferSize({c.w, c.h}, c.mask, c.type, c.channels, &size), c.status) << c.w;
    EXPECT_EQ(size, c.size) << c.w << "x" << c.h;
  }
  // The empty size is a second fault here; the null output is reported first.
  EXPECT_EQ(rym::GradientBorderGetBufferSize({0, 0}, 33, 13, 1, nullptr), rymErrNullPointer);
}

// One derivative-filter call; each case spoils it.
struct DerivArgs {
  // Eight rows of 64 floats, matching the 256-byte steps, so the 40x6 region fits with room to
  // spare. The vectors must stay declared before the pointers below: members are initialised in
  // declaration order, and the pointers take their data() addresses.
  std::vector<float> src = std::vector<float>(64 * 8, 1.0f), dst = std::vector<float>(64 * 8, -7.0f);
  std::vector<uint8_t> buf = std::vector<uint8_t>(4096);
  const float* pSrc = src.data();
  int srcStep = 256;
  float* pDst = dst.data();
  int dstStep = 256;
  // A row takes 160 bytes, so the step of 156 used in a case below is a multiple of 4 yet one
  // float short.
  RymSize32 roi{40, 6};
  int mask = 33, border = 1;
  uint8_t* pBuf = buf.data();
};
// A spoiler edits a valid call in place and often plants a second fault that belongs to a later
// check, so the expected status proves the order of the checks and not just their presence.
struct DerivCheck {
  const char* what;
  RymResult status;
  std::function<void(DerivArgs&)> spoil;
  bool scharrOnly = false;
};
// Read together, the entries give the order null pointers, region size, steps, mask, border code.
// Within the steps, 6 is reported as not a multiple although it is also shorter than a row. Code
// 0x70 flags three sides and names no rule in its low four bits, while 0xF0, with all four sides
// in memory, needs none. In the last entry the destination starts at row 6, just past the region;
// it overlaps only because flag 0x20 makes the filter read the row below the region.
const DerivCheck kDerivChecks[] = {
    {"null source", rymErrNullPointer, [](DerivArgs& a) { a.pSrc = nullptr; a.roi.width = 0; }},
    {"null destination", rymErrNullPointer, [](DerivArgs& a) { a.pDst = nullptr; }},
    {"null buffer", rymErrNullPointer, [](DerivArgs& a) { a.pBuf = nullptr; a.border = 0xF0; a.mask = 34; }},
    {"width 0", rymErrBadSize, [](DerivArgs& a) { a.roi.width = 0; a.srcStep = 6; }},
    {"height 0", rymErrBadSize, [](DerivArgs& a) { a.roi.height = 0; }},
    {"step 6", rymErrStepNotMultiple, [](DerivArgs& a) { a.dstStep = 6; a.mask = 34; }},
    {"step below the row", rymErrBadStep, [](DerivArgs& a) { a.srcStep = 156; a.mask = 34; }},
    {"negative step", rymErrBadStep, [](DerivArgs& a) { a.dstStep = -256; }},
    {"mask 34 before border", rymErrBadMaskSize, [](DerivArgs& a) { a.mask = 34; a.border = 0x14; }},
    {"Scharr mask 55", rymErrBadMaskSize, [](DerivArgs& a) { a.mask = 55; a.border = 0x14; }, true},
    {"code 0x14", rymErrBadBorder, [](DerivArgs& a) { a.border = 0x14; }},
    {"code 0x24", rymErrBadBorder, [](DerivArgs& a) { a.border = 0x24; }},
    {"code 0x100", rymErrBadBorder, [](DerivArgs& a) { a.border = 0x100; }},
    {"code 0x70", rymErrBadBorder, [](DerivArgs& a) { a.border = 0x70; }},
    {"partly overlapping", rymErrInPlace, [](DerivArgs& a) { a.pDst = a.src.data() + 64; }},
    {"same start, other step", rymErrInPlace, [](DerivArgs& a) { a.pDst = a.src.data(); a.dstStep = 512; }},
    {"destination over the frame read below", rymErrInPlace,
     [](DerivArgs& a) { a.pDst = a.src.data() + 6 * 64; a.roi.height = 6; a.border = 0x21; }},
};

TEST(GradientChecks, DerivativeFilterOrder) {
  // The order matters: the loop treats indices 0 to 2 as the Sobel filters and 3 and 4 as the
  // Scharr ones.
  const decltype(&rym::SobelXBorder_32f_C1R) filters[] = {rym::SobelXNegBorder_32f_C1R, rym::SobelXBorder_32f_C1R,
                                                          rym::SobelYBorder_32f_C1R, rym::ScharrXBorder_32f_C1R,
                                                          rym::ScharrYBorder_32f_C1R};
  for (int f = 0; f < 5; ++f)
    for (const DerivCheck& c : kDerivChecks) {
      // The Sobel filters accept mask 55, so with them this case would go on to the border code
      // and return another status.
      if (c.scharrOnly && f < 3) continue;
      DerivArgs a;
      a.src[0] = 3.0f;
      c.spoil(a);
      // The copies are taken after the spoiler has run and cover both images, because the overlap
      // cases aim the destination into the source.
      const std::vector<float> before = a.src, dstBefore = a.dst;
      EXPECT_EQ(filters[f](a.pSrc, a.srcStep, a.pDst, a.dstStep, a.roi, a.mask, a.border, 0.0f, a.pBuf), c.status)
          << c.what << " filter " << f;
      EXPECT_EQ(a.src, before) << c.what;
      EXPECT_EQ(a.dst, dstBefore) << c.what;
    }
  // Valid calls: every side in memory (the frame read around the region), and in place.
  std::vector<float> image(64 * 12, 1.0f);
  std::vector<uint8_t> buf(4096);
  // Two rows and two columns in, which is the frame a 5x5 mask reads: the region covers rows 2 to
  // 7 and the filter reads rows 0 to 9 of the 12.
  float* region = image.data() + 2 * 64 + 2;
  std::vector<float> out(64 * 6);
  // Code 0xF3 is accepted although its rule 3 has nothing to do once all four sides are in memory.
  EXPECT_EQ(rym::SobelXBorder_32f_C1R(region, 256, out.data(), 256, {40, 6}, 55, 0xF3, 0, buf.data()), rymOk);
  // Equal pointers with equal steps are the permitted overlap, in contrast to the "same start,
  // other step" case.
  EXPECT_EQ(rym::ScharrYBorder_32f_C1R(region, 256, region, 256, {40, 6}, 33, 0x13, 0, buf.data()), rymOk);
}

// One gradient-vector call; each case spoils it.
struct GradArgs {
  // The four results share one vector as planes of 512 floats, so a single comparison shows
  // whether any of them was written. As in DerivArgs, the vectors must come before the pointers
  // taken from them.
  std::vector<float> src = std::vector<float>(64 * 8, 1.0f), out = std::vector<float>(4 * 64 * 8, -5.0f);
  std::vector<uint8_t> buf = std::vector<uint8_t>(8192);
  const float* pSrc = src.data();
  int srcStep = 256;
  float* pDx = out.data();
  int dxStep = 256;
  float* pDy = out.data() + 512;
  int dyStep = 256;
  float* pMag = out.data() + 1024;
  int magStep = 256;
  float* pAngle = out.data() + 1536;
  int angleStep = 256;
  RymSize32 roi{40, 6};
  int mask = 33, norm = 4, border = 1;
  uint8_t* pBuf = buf.data();
};
struct GradCheck {
  const char* what;
  RymResult status;
  std::function<void(GradArgs&)> spoil;
  // Marks a case that is an error for Scharr only; the test then expects rymOk from Sobel.
  bool sobelOk = false;  // the Sobel filter takes it
};
// The order differs from the derivative filters: the border code comes first, even before null
// pointers, and the region size comes after the steps. In between, the source and its step precede
// the work buffer, then come the result steps, with the norm judged before the angle step. A step
// of 0 is a multiple of 4 and so is reported as rymErrBadStep, whereas 6 and 2 fail as
// rymErrStepNotMultiple.
const GradCheck kGradChecks[] = {
    {"code 256 before null source", rymErrBadBorder, [](GradArgs& a) { a.border = 256; a.pSrc = nullptr; }},
    {"negative code", rymErrBadBorder, [](GradArgs& a) { a.border = -1; }},
    {"code 0x70", rymErrBadBorder, [](GradArgs& a) { a.border = 0x70; }},
    {"null source", rymErrNullPointer, [](GradArgs& a) { a.pSrc = nullptr; a.srcStep = 0; }},
    {"source step 0", rymErrBadStep, [](GradArgs& a) { a.srcStep = 0; a.pBuf = nullptr; }},
    {"source step 6", rymErrStepNotMultiple, [](GradArgs& a) { a.srcStep = 6; a.pBuf = nullptr; }},
    {"source step below the row", rymErrBadStep, [](GradArgs& a) { a.srcStep = 156; }},
    {"null buffer", rymErrNullPointer, [](GradArgs& a) { a.pBuf = nullptr; a.dxStep = 0; }},
    {"dx step 0", rymErrBadStep, [](GradArgs& a) { a.dxStep = 0; }},
    {"dy step 2", rymErrStepNotMultiple, [](GradArgs& a) { a.dyStep = 2; }},
    {"magnitude step -4", rymErrBadStep, [](GradArgs& a) { a.magStep = -4; }},
    {"norm 3 with magnitude", rymErrBadArgument, [](GradArgs& a) { a.norm = 3; a.angleStep = 6; }},
    {"angle step 6", rymErrStepNotMultiple, [](GradArgs& a) { a.angleStep = 6; a.roi.width = 0; }},
    {"width 0", rymErrBadSize, [](GradArgs& a) { a.roi.width = 0; a.mask = 55; }},
    {"mask 55", rymErrBadMaskSize, [](GradArgs& a) { a.mask = 55; }, true},
    {"mask 34", rymErrBadMaskSize, [](GradArgs& a) { a.mask = 34; }},
    {"dy over dx", rymErrInPlace, [](GradArgs& a) { a.pDy = a.pDx + 100; }},
    {"angle over the source", rymErrInPlace, [](GradArgs& a) { a.pAngle = a.src.data() + 64; }},
};

TEST(GradientChecks, GradientVectorOrder) {
  for (bool sobel : {false, true})
    for (const GradCheck& c : kGradChecks) {
      GradArgs a;
      c.spoil(a);
      const std::vector<float> before = a.out;
      const auto fn = sobel ? rym::SobelGradientBorder_32f_C1R : rym::ScharrGradientBorder_32f_C1R;
      // Only the mask 55 case takes the first branch, and only for Sobel.
      const RymResult want = sobel && c.sobelOk ? rymOk : c.status;
      EXPECT_EQ(fn(a.pSrc, a.srcStep, a.pDx, a.dxStep, a.pDy, a.dyStep, a.pMag, a.magStep, a.pAngle, a.angleStep, a.roi,
                   a.mask, a.norm, a.border, 0.0f, a.pBuf),
                want)
          << c.what << (sobel ? " Sobel" : " Scharr");
      // A successful call fills the planes, so the untouched check applies to failures alone.
      if (want != rymOk) {
        EXPECT_EQ(a.out, before) << c.what;
      }
    }
}

// The 8u filters: any positive source step, even result steps, angle steps of 4; the mask
// after every other check.
TEST(GradientChecks, GradientVector8u) {
  // The angle is float and gets its own vector, while the three int16 planes lie 512 elements
  // apart in `out`. Source step 65 still fits, as six rows end at byte 5 x 65 + 40 = 365 of 512.
  std::vector<uint8_t> src(64 * 8, 9), buf(4096);
  std::vector<int16_t> out(4 * 64 * 8, -5);
  std::vector<float> angle(64 * 8, -5.0f);
  // Holds one expected status per filter, since mask 55 suits Sobel but not Scharr.
  struct Case8u {
    const char* what;
    int srcStep, dxStep, angleStep, width, mask, norm, border;
    RymResult scharr, sobel;
  };
  // The last entry breaks the source step, dx step, angle step, width and norm together with the
  // border code, and the border code is still the one reported. Mask 55 with width 0 gives the
  // size error for both filters, so the size is checked before the mask.
  const Case8u cases[] = {
      {"odd source step", 65, 128, 256, 40, 33, 4, 1, rymOk, rymOk},
      {"odd dx step", 64, 129, 256, 40, 33, 4, 1, rymErrStepNotMultiple, rymErrStepNotMultiple},
      {"angle step 6", 64, 128, 6, 40, 33, 4, 1, rymErrStepNotMultiple, rymErrStepNotMultiple},
      {"norm 7 with magnitude", 64, 128, 256, 40, 33, 7, 1, rymErrBadArgument, rymErrBadArgument},
      {"mask 55", 64, 128, 256, 40, 55, 4, 1, rymErrBadMaskSize, rymOk},
      {"mask 55, width 0", 64, 128, 256, 0, 55, 4, 1, rymErrBadSize, rymErrBadSize},
      {"border 0x14 first", 0, 129, 6, 0, 55, 7, 0x14, rymErrBadBorder, rymErrBadBorder},
  };
  for (const Case8u& c : cases)
    for (bool sobel : {false, true}) {
      const auto fn = sobel ? rym::SobelGradientBorder_8u16s_C1R : rym::ScharrGradientBorder_8u16s_C1R;
      EXPECT_EQ(fn(src.data(), c.srcStep, out.data(), c.dxStep, out.data() + 512, 128, out.data() + 1024, 128,
                   angle.data(), c.angleStep, {c.width, 6}, c.mask, c.norm, c.border, 0, buf.data()),
                sobel ? c.sobel : c.scharr)
          << c.what;
    }
}

// The shared check for 8u sources: any positive source step, even result steps.
TEST(GradientChecks, SharedCheckFor8uSources) {
  uint8_t src[64] = {}, buf[64] = {};
  int16_t dx[64] = {};
  float angle[64] = {};
  const RymSize32 roi{8, 2};
  // Null results are skipped along with their zero steps, and norm 7 passes because there is no
  // magnitude to compute. The steps are tight: 16 bytes hold eight int16 and 32 hold eight floats.
  EXPECT_EQ(rym::CheckGradientArgs(1, 7, src, 9, dx, 16, nullptr, 0, nullptr, 0, angle, 32, roi, 7, 0xF3, buf), rymOk);
  EXPECT_EQ(rym::CheckGradientArgs(1, 7, src, 9, dx, 17, nullptr, 0, nullptr, 0, nullptr, 0, roi, 7, 1, buf),
            rymErrStepNotMultiple);
  // An angle step of 6 is also shorter than the 32-byte row, but the multiple-of-4 test answers
  // first.
  EXPECT_EQ(rym::CheckGradientArgs(1, 7, src, 9, dx, 16, nullptr, 0, nullptr, 0, angle, 6, roi, 7, 1, buf),
            rymErrStepNotMultiple);
  // The same array serves as dx and as magnitude and the call still succeeds, so this shared check
  // does not report two results in one place; the filters themselves return rymErrInPlace when
  // results overlap partly.
  EXPECT_EQ(rym::CheckGradientArgs(1, 7, src, 9, dx, 16, nullptr, 0, dx, 16, nullptr, 0, roi, 2, 240, buf), rymOk);
}

}  // namespace

namespace {

// The box filter's buffer: the worked parts and sizes, and the checks in order.
TEST(GradientSizes, BoxFilterBuffers) {
  // The parts come back as 64-bit values, wider than the int32 size that the public query returns.
  int64_t p[4];
  rym::BoxFilterBandSizes({100, 100}, {3, 3}, rymElem32f, 1, &p[0], &p[1], &p[2], &p[3]);
  EXPECT_EQ(p[0], 4896);
  EXPECT_EQ(p[1], 424);
  EXPECT_EQ(p[2], 1312);
  EXPECT_EQ(p[3], 0);
  EXPECT_EQ(rym::BoxFilterTileSize({100, 100}, {3, 3}, 1), 1344);
  // The mask is larger than the region here, and the fourth part, 0 in the call above, becomes 24.
  rym::BoxFilterBandSizes({3, 3}, {5, 5}, rymElem32f, 1, &p[0], &p[1], &p[2], &p[3]);
  EXPECT_EQ(p[0], 672);
  EXPECT_EQ(p[1], 44);
  EXPECT_EQ(p[2], 196);
  EXPECT_EQ(p[3], 24);
  EXPECT_EQ(rym::BoxFilterTileSize({3, 3}, {5, 5}, 1), 320);
  // A tile size too large to represent comes back as -1 instead of a status; the size query below
  // turns the same region and mask into rymErrSizeOverLimit.
  EXPECT_EQ(rym::BoxFilterTileSize({1 << 30, 1 << 30}, {5, 5}, 1), -1);
  struct BoxCase {
    RymSize32 roi, mask;
    int type, channels;
    bool nullOut;
    RymResult status;
    int32_t size;
  };
  // The failing entries peel off one fault at a time: null output, then region size, then mask
  // size, then element type or channel count. A 1x1 mask still asks for 512 bytes, so callers
  // cannot skip the buffer on that ground.
  const BoxCase cases[] = {
      {{100, 100}, {3, 3}, 13, 1, false, rymOk, 8192},
      {{100, 100}, {5, 5}, 13, 1, false, rymOk, 15168},
      {{3, 3}, {5, 5}, 13, 1, false, rymOk, 2048},
      {{10, 10}, {1, 1}, 13, 1, false, rymOk, 512},
      {{10, 10}, {3, 3}, 11, 1, false, rymErrBadElemType, -1},
      {{10, 10}, {3, 3}, 13, 2, false, rymErrChannelCount, -1},
      {{10, 10}, {0, 3}, 11, 2, false, rymErrBadMaskSize, -1},
      {{0, 10}, {0, 3}, 11, 2, false, rymErrBadSize, -1},
      {{0, 10}, {0, 3}, 11, 2, true, rymErrNullPointer, -1},
      {{1 << 30, 1 << 30}, {5, 5}, 13, 1, false, rymErrSizeOverLimit, -1},
      {{40000, 40000}, {40000, 3}, 13, 4, false, rymErrSizeOverLimit, -1},
  };
  for (const BoxCase& c : cases) {
    // As in the other size tests, -1 must survive every failing call, including the one that is
    // given no output pointer.
    int32_t size = -1;
    EXPECT_EQ(rym::BoxFilterBorderGetBufferSize(c.roi, c.mask, c.type, c.channels, c.nullOut ? nullptr : &size),
              c.status)
        << c.roi.width << "x" << c.roi.height << " mask " << c.mask.width;
    EXPECT_EQ(size, c.size) << c.roi.width << "x" << c.roi.height << " mask " << c.mask.width;
  }
}

}  // namespace
