// Specs, sizes, mask analysis, tables and the argument checks of the flat-mask dilation and
// erosion: the worked values, the spec layouts, and every documented check order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "morphology/dilate_erode/morph.h"
#include "morphology/dilate_erode/morph_kernels.h"
#include "rymcv.h"

namespace {

// One row of the 32-bit size table: the inputs, then the expected spec and buffer sizes in bytes.
struct SizeCase {
  RymSize32 roi, mask;
  int type, channels, spec, buffer;
};

// Picks the entry point for an element type and channel count. The 16-bit and 1u types ignore
// channels, an 8u count other than 1 or 3 goes to C4, and a type not tested for is taken as 32f.
RymResult GetSize32(int type, int channels, RymSize32 roi, RymSize32 mask, int* s, int* b) {
  if (type == rymElem8u) {
    if (channels == 1) return rymiMorphologyBorderGetSize_8u_C1R(roi, mask, s, b);
    if (channels == 3) return rymiMorphologyBorderGetSize_8u_C3R(roi, mask, s, b);
    return rymiMorphologyBorderGetSize_8u_C4R(roi, mask, s, b);
  }
  if (type == rymElem16u) return rymiMorphologyBorderGetSize_16u_C1R(roi, mask, s, b);
  if (type == rymElem16s) return rymiMorphologyBorderGetSize_16s_C1R(roi, mask, s, b);
  if (type == rymElem1u) return rymiMorphologyBorderGetSize_1u_C1R(roi, mask, s, b);
  if (channels == 1) return rymiMorphologyBorderGetSize_32f_C1R(roi, mask, s, b);
  if (channels == 3) return rymiMorphologyBorderGetSize_32f_C3R(roi, mask, s, b);
  return rymiMorphologyBorderGetSize_32f_C4R(roi, mask, s, b);
}

// Apart from 1u, the spec sizes equal 104 + (3w + 2) * h, with even mask sides raised to the next
// odd number: a header, w mask bytes per row and a list of w + 1 16-bit entries per row. A 3 x 3
// mask gives 104 + 33 = 137; 4 x 2 counts as 5 x 3 and gives 104 + 51 = 155. Buffer sizes needn't
// grow with the region: under the 9 x 9 mask, 100 x 9 needs 3120 bytes but 100 x 10 only 2576, so
// a buffer sized for one region can't be assumed to serve a smaller one.
TEST(MorphSizes, WorkedValues32) {
  const SizeCase cases[] = {
      {{64, 48}, {3, 3}, rymElem8u, 1, 137, 528},     {{10, 10}, {4, 2}, rymElem32f, 3, 155, 1440},
      {{100, 1}, {5, 5}, rymElem16s, 1, 189, 2304},   {{20, 20}, {1, 1}, rymElem8u, 1, 109, 144},
      {{3, 3}, {5, 5}, rymElem8u, 4, 189, 496},       {{10, 10}, {3, 3}, rymElem8u, 1, 137, 272},
      {{20, 10}, {1, 5}, rymElem16u, 1, 129, 704},    {{3, 3}, {5, 5}, rymElem8u, 1, 189, 336},
      {{10, 10}, {1, 1}, rymElem8u, 1, 109, 144},     {{100, 10}, {9, 9}, rymElem8u, 1, 9 * 29 + 104, 2576},
      {{100, 9}, {9, 9}, rymElem8u, 1, 9 * 29 + 104, 3120},
      {{100, 50}, {3, 3}, rymElem1u, 1, 160, 2512},   {{1, 1}, {1, 1}, rymElem1u, 1, 160, 274},
      {{20, 20}, {40, 3}, rymElem1u, 1, 496, 1456},
  };
  for (const SizeCase& c : cases) {
    // Start values that no expected size equals, so an output left unwritten fails the comparison.
    int s = -1, b = -1;
    ASSERT_EQ(GetSize32(c.type, c.channels, c.roi, c.mask, &s, &b), rymOk);
    EXPECT_EQ(s, c.spec) << c.roi.width << "x" << c.roi.height << " mask " << c.mask.width << "x" << c.mask.height;
    EXPECT_EQ(b, c.buffer) << c.roi.width << "x" << c.roi.height << " mask " << c.mask.width << "x" << c.mask.height;
  }
}

// The 64-bit spec holds 16 bytes of pointers, a 128-byte record, the same (3w + 2) * h tables as
// the 32-bit spec, and a bit-mask part that depends on the region width. For 1 x 1 with a 1 x 1
// mask that is 16 + 128 + 5 + 274 = 423. In these cases the buffer is never smaller than the
// bit-mask part: 274 there, 1648 for 64 x 48.
TEST(MorphSizes, WorkedValues64) {
  struct Case {
    RymSize64 roi, mask;
    int type, channels;
    int64_t spec, buffer;
  };
  const Case cases[] = {
      {{64, 48}, {3, 3}, rymElem8u, 1, 1825, 1648},      {{10, 10}, {4, 2}, rymElem32f, 3, 685, 1440},
      {{100, 1}, {5, 5}, rymElem16s, 1, 4565, 4336},     {{100, 50}, {3, 3}, rymElem1u, 1, 2689, 2512},
      {{640, 480}, {5, 5}, rymElem32f, 4, 26165, 113248}, {{1, 1}, {1, 1}, rymElem8u, 1, 423, 274},
  };
  for (const Case& c : cases) {
    int64_t s = -1, b = -1, s2 = -1, b2 = -1;
    ASSERT_EQ(rymiErodeGetSpecSize_L(&c.roi, &c.mask, &s), rymOk);
    ASSERT_EQ(rymiDilateGetSpecSize_L(&c.roi, &c.mask, &s2), rymOk);
    ASSERT_EQ(rymiErodeGetBufferSize_L(&c.roi, &c.mask, static_cast<RymElemType>(c.type), c.channels, &b), rymOk);
    ASSERT_EQ(rymiDilateGetBufferSize_L(&c.roi, &c.mask, static_cast<RymElemType>(c.type), c.channels, &b2), rymOk);
    EXPECT_EQ(s, c.spec);
    EXPECT_EQ(b, c.buffer);
    // Callers may size with one family and run the other; the Runner in morph_ops_test.cc does so.
    EXPECT_EQ(s2, s);
    EXPECT_EQ(b2, b);
  }
  // The spec size does not depend on the region height.
  const RymSize64 a{100, 7}, b{100, 70}, m{5, 3};
  int64_t sa = 0, sb = 0;
  ASSERT_EQ(rymiErodeGetSpecSize_L(&a, &m, &sa), rymOk);
  ASSERT_EQ(rymiErodeGetSpecSize_L(&b, &m, &sb), rymOk);
  EXPECT_EQ(sa, sb);
}

// Pins the internal size helpers by value, so a change in rounding or padding shows here before it
// surfaces as an overrun in a filter call.
TEST(MorphSizes, Routines) {
  EXPECT_EQ(rym::MorphSeparableBufferSize({100, 50}, {3, 3}, rymElem8u, 1), 432);
  EXPECT_EQ(rym::MorphSeparableBufferSize({10, 1}, {5, 5}, rymElem32f, 3), 768);
  EXPECT_EQ(rym::MorphSeparableBufferSize({640, 1}, {7, 7}, rymElem16u, 1), 9024);
  EXPECT_EQ(rym::MorphSeparableBufferSize({640, 1}, {7, 7}, rymElem16s, 1), 9024);
  // The separable size doesn't reject an unknown element type: 99 gives 432, the figure for 8u.
  EXPECT_EQ(rym::MorphSeparableBufferSize({100, 1}, {3, 3}, 99, 1), 432);
  const RymSize64 r64{640, 1}, m64{7, 7};
  // The 64-bit form takes its sizes by pointer and has to agree with the 32-bit result for 16u
  // above.
  EXPECT_EQ(rym::MorphSeparableBufferSize_L(&r64, &m64, rymElem16u, 1), 9024);
  int32_t v = 0;
  EXPECT_EQ(rym::MorphBitBufferSizeCore({10, 10}, {3, 3}, 1, 1, &v), rymOk);
  EXPECT_EQ(v, 224);
  EXPECT_EQ(rym::MorphBitBufferSizeCore({10, 10}, {3, 3}, 7, 1, &v), rymOk);
  EXPECT_EQ(v, 256);
  EXPECT_EQ(rym::MorphBitBufferSize({10, 10}, {3, 3}, 13, 4, &v), rymOk);
  EXPECT_EQ(v, 1216);
  EXPECT_EQ(rym::MorphBitBufferSizeCore({12, 9}, {4, 6}, 5, 3, &v), rymOk);
  EXPECT_EQ(v, 1376);
  // Each of these calls spoils one argument of a valid call, and each fault has its own status. A
  // zero mask side is rymErrBadMaskSize here, whereas the public size functions answer
  // rymErrBadSize.
  EXPECT_EQ(rym::MorphBitBufferSizeCore({10, 10}, {0, 3}, 1, 1, &v), rymErrBadMaskSize);
  EXPECT_EQ(rym::MorphBitBufferSizeCore({10, 10}, {3, 3}, 1, 2, &v), rymErrChannelCount);
  EXPECT_EQ(rym::MorphBitBufferSizeCore({10, 10}, {3, 3}, 0, 1, &v), rymErrBadElemType);
  EXPECT_EQ(rym::MorphBitBufferSizeCore({0, 10}, {3, 3}, 1, 1, &v), rymErrBadSize);
  EXPECT_EQ(rym::MorphBitBufferSizeCore({10, 10}, {3, 3}, 1, 1, nullptr), rymErrNullPointer);
  EXPECT_EQ(rym::MorphBitRowsSize(10, {3, 3}, 3, 1, 1, &v), rymOk);
  EXPECT_EQ(v, 580);
  EXPECT_EQ(rym::MorphBitRowsSize(10, {3, 3}, 3, 13, 3, &v), rymOk);
  EXPECT_EQ(v, 1680);
  // Region width, mask width and mask height, then the size from MorphBitTablesSize and the one
  // MorphBitSizes_L writes to both outputs. The two routines agree for the small cases but not for
  // width 100 with the 5 x 4 mask, 2700 against 3472, so one can't replace the other.
  struct T {
    int64_t rw, mw, mh;
    int32_t tables;
    int64_t sizes;
  };
  for (const T& t : {T{10, 3, 3, 788, 788}, T{100, 5, 4, 2700, 3472}, T{1, 1, 1, 274, 274}}) {
    const RymSize64 r{t.rw, 5}, m{t.mw, t.mh};
    EXPECT_EQ(rym::MorphBitTablesSize(&r, &m), t.tables);
    int64_t a = 0, b = 0;
    EXPECT_EQ(rym::MorphBitSizes_L(&r, &m, &a, &b), rymOk);
    EXPECT_EQ(a, t.sizes);
    EXPECT_EQ(b, t.sizes);
  }
  // MorphGetSizes_L: spec part 161, buffer 272 for the 10 x 10 region and 3 x 3 mask.
  const RymSize64 r10{10, 10}, m3{3, 3};
  int64_t sp = 0, bu = 0;
  EXPECT_EQ(rym::MorphGetSizes_L(&r10, &m3, rymElem8u, 1, &sp, &bu), rymOk);
  // 128 bytes of record plus 33 of tables; the 16 leading bytes and the bit-mask part of the full
  // 64-bit spec aren't included.
  EXPECT_EQ(sp, 161);
  // The same as the 32-bit buffer size for this region and mask in WorkedValues32.
  EXPECT_EQ(bu, 272);
}

// Expected flags: 2 when every cell is set, 8 when the set cells fill a rectangle smaller than the
// mask, 12 when no cell is set, and 0 for a shape such as the cross. Cells of 5 and 7 count as set
// like 1.
TEST(MorphSizes, AnalyzeMask) {
  struct Case {
    int w, h;
    std::vector<uint8_t> m;
    int32_t flags;
  };
  // A 5 x 5 mask whose nine set cells form the middle 3 x 3 block.
  std::vector<uint8_t> inner(25, 0);
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 4; ++x) inner[size_t(y * 5 + x)] = 1;
  const Case cases[] = {
      {3, 3, std::vector<uint8_t>(9, 7), 2}, {3, 3, std::vector<uint8_t>(9, 0), 12}, {1, 1, {5}, 2}, {1, 1, {0}, 12},
      {5, 5, inner, 8}, {3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}, 0}, {3, 3, {1, 1, 0, 1, 1, 0, 1, 1, 0}, 8},
  };
  for (const Case& c : cases) {
    int32_t f = -1;
    rym::AnalyzeMorphMask(c.m.data(), RymSize32{c.w, c.h}, &f);
    EXPECT_EQ(f, c.flags);
  }
}

// Fixes the byte offsets inside the 32-bit spec. Fields are read by offset through LoadField
// because the block may start at any address, here one byte into the vector.
TEST(MorphSpec, BorderSpecLayout) {
  std::vector<uint8_t> block(137 + 1);
  uint8_t* a = block.data() + 1;  // any address
  const uint8_t cross[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
  // A single byte, so set-up mustn't write more than that into its buffer.
  uint8_t buf[1];
  ASSERT_EQ(rymiMorphologyBorderInit_8u_C3R({5, 5}, cross, {3, 3}, reinterpret_cast<RymMorphBorderSpec*>(a), buf),
            rymOk);
  // The spec stores absolute addresses into its own block: offset 0 leads to the mask bytes at
  // 104, offset 96 to the row lists at 104 + 9 = 113. That ties a spec to the place where it was
  // set up.
  EXPECT_EQ(rym::LoadField<const uint8_t*>(a, 0), a + 104);
  // Mask width and height at 40 and 44, anchor column and row at 48 and 52.
  EXPECT_EQ(rym::LoadField<int32_t>(a, 40), 3);
  EXPECT_EQ(rym::LoadField<int32_t>(a, 44), 3);
  EXPECT_EQ(rym::LoadField<int32_t>(a, 48), 1);
  EXPECT_EQ(rym::LoadField<int32_t>(a, 52), 1);
  EXPECT_EQ(rym::LoadField<const uint8_t*>(a, 96), a + 113);
  // Set cells are stored as 255 whatever nonzero value the caller gave.
  EXPECT_EQ(std::vector<uint8_t>(a + 104, a + 113), (std::vector<uint8_t>{0, 255, 0, 255, 255, 255, 0, 255, 0}));
  auto entry = [&](int off) { return rym::LoadField<uint16_t>(a, size_t(off)); };
  // Each row has a list of 16-bit entries, first the number of set cells, then their columns. With
  // width 3 a list takes 2 * (3 + 1) = 8 bytes, so the rows start at 113, 121 and 129. The top row
  // of the cross has one set cell, column 1; its remaining entries mean nothing and aren't
  // compared.
  EXPECT_EQ(entry(113), 1);
  EXPECT_EQ(entry(115), 1);
  EXPECT_EQ(entry(121), 3);
  EXPECT_EQ(entry(123), 0);
  EXPECT_EQ(entry(125), 1);
  EXPECT_EQ(entry(127), 2);
  EXPECT_EQ(entry(129), 1);
  EXPECT_EQ(entry(131), 1);
  // 4 x 2 mask, placement start and end.
  const uint8_t m42[8] = {1, 0, 2, 3, 0, 5, 0, 7};
  // 4 x 2 is stored as 5 x 3: three rows of 5 mask bytes and 12 list bytes each.
  std::vector<uint8_t> b2(3 * 17 + 104);
  // Returns one row's list with the count in front, hence the loop up to and including n. The
  // lists begin at an odd offset, so entries are copied out with memcpy and not read through a
  // 16-bit pointer.
  auto lists = [&](int row) {
    std::vector<uint16_t> out;
    const uint8_t* l = b2.data() + 104 + 15 + row * 12;
    uint16_t n;
    std::memcpy(&n, l, 2);
    for (int i = 0; i <= n; ++i) {
      uint16_t v;
      std::memcpy(&v, l + 2 * i, 2);
      out.push_back(v);
    }
    return out;
  };
  // With a last argument of 0 the 4 x 2 mask sits at the bottom right of the 5 x 3 grid, leaving
  // row 0 and column 0 empty. Its own anchor (1, 0) thereby lands on the grid centre (2, 1), the
  // anchor stored in the spec.
  rym::InitMorphBorderSpec(m42, {4, 2}, b2.data(), 0);
  EXPECT_EQ(std::vector<uint8_t>(b2.begin() + 104, b2.begin() + 119),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255}));
  EXPECT_EQ(rym::LoadField<int32_t>(b2.data(), 48), 2);
  EXPECT_EQ(rym::LoadField<int32_t>(b2.data(), 52), 1);
  // A row without set cells keeps a list, with a count of 0.
  EXPECT_EQ(lists(0), (std::vector<uint16_t>{0}));
  EXPECT_EQ(lists(1), (std::vector<uint16_t>{3, 1, 3, 4}));
  EXPECT_EQ(lists(2), (std::vector<uint16_t>{2, 2, 4}));
  // With 1 the mask sits at the top left, and the last row and column are empty. The centre (2, 1)
  // now falls on mask cell (2, 1), the mirror image of the usual anchor.
  rym::InitMorphBorderSpec(m42, {4, 2}, b2.data(), 1);
  EXPECT_EQ(std::vector<uint8_t>(b2.begin() + 104, b2.begin() + 119),
            (std::vector<uint8_t>{255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(lists(0), (std::vector<uint16_t>{3, 0, 2, 3}));
  EXPECT_EQ(lists(1), (std::vector<uint16_t>{2, 1, 3}));
  EXPECT_EQ(lists(2), (std::vector<uint16_t>{0}));
}

// The 64-bit spec starts with two pointers, one to a record at offset 16 and one to the bit-mask
// part behind the record's tables. The odd start address again rules out aligned access to fields.
TEST(MorphSpec, LargeSpecLayout) {
  const RymSize64 roi{30, 9}, mask{4, 2};
  int64_t size = 0;
  ASSERT_EQ(rymiDilateGetSpecSize_L(&roi, &mask, &size), rymOk);
  std::vector<uint8_t> block(size_t(size) + 3), copy;
  uint8_t* a = block.data() + 3;
  const uint8_t m42[8] = {1, 0, 2, 3, 0, 5, 0, 7};
  ASSERT_EQ(rymiDilateInit_L(&roi, m42, &mask, reinterpret_cast<RymDilateErodeSpec*>(a)), rymOk);
  copy.assign(a, a + size);
  // Set up again at the same address, since the stored pointers would differ between two blocks
  // and the byte comparison would fail.
  ASSERT_EQ(rymiErodeInit_L(&roi, m42, &mask, reinterpret_cast<RymDilateErodeSpec*>(a)), rymOk);
  EXPECT_EQ(copy, std::vector<uint8_t>(a, a + size));  // Dilate and Erode set-ups agree byte for byte
  const uint8_t* rec = a + 16;
  EXPECT_EQ(rym::LoadField<const uint8_t*>(a, 0), rec);
  EXPECT_EQ(rym::LoadField<const uint8_t*>(rec, 0), rec + 128);
  // The record keeps the mask raised to odd sides, 5 x 3, as 64-bit sizes at 40 and 48 and again
  // at 96 and 104, with the centre (2, 1) as 32-bit anchor at 56 and 60.
  EXPECT_EQ(rym::LoadField<int64_t>(rec, 40), 5);
  EXPECT_EQ(rym::LoadField<int64_t>(rec, 48), 3);
  EXPECT_EQ(rym::LoadField<int32_t>(rec, 56), 2);
  EXPECT_EQ(rym::LoadField<int32_t>(rec, 60), 1);
  EXPECT_EQ(rym::LoadField<int64_t>(rec, 96), 5);
  EXPECT_EQ(rym::LoadField<int64_t>(rec, 104), 3);
  // The row lists follow the 128-byte record and its 5 * 3 = 15 mask bytes.
  EXPECT_EQ(rym::LoadField<const uint8_t*>(rec, 120), rec + 128 + 15);
  // 128 bytes of record plus (3 * 5 + 2) * 3 = 51 of mask bytes and lists put the bit-mask part at
  // rec + 179.
  const uint8_t* bits = rec + (3 * 5 + 2) * 3 + 128;
  EXPECT_EQ(rym::LoadField<const uint8_t*>(a, 8), bits);
  rym::MorphBitView v{};
  ASSERT_TRUE(rym::ReadMorphBitSpec64(bits, &v));
  // Unlike the record, the bit-mask part keeps the caller's 4 x 2 mask and its anchor (1, 0), so
  // the two halves of the spec describe the same mask in different coordinates.
  EXPECT_EQ(v.maskWidth, 4);
  EXPECT_EQ(v.maskHeight, 2);
  EXPECT_EQ(v.anchorX, 1);
  EXPECT_EQ(v.anchorY, 0);
  EXPECT_EQ(v.bandStride, 32);
  EXPECT_EQ(v.roiWidth, 30);
  EXPECT_EQ(v.maskData, bits + 128);
}

// The table is ordered by operation, then type (8u, 16s, 16u, 32f), then four channel slots in the
// order C1, C4, C3, C3. The 16-bit types have one kernel, repeated in all four slots.
TEST(MorphSpec, Tables) {
  const rym::MorphKernelFn expect[32] = {
      rym::DilateKernel_8u_C1R,  rym::DilateKernel_8u_C4R,  rym::DilateKernel_8u_C3R,  rym::DilateKernel_8u_C3R,
      rym::DilateKernel_16s_C1R, rym::DilateKernel_16s_C1R, rym::DilateKernel_16s_C1R, rym::DilateKernel_16s_C1R,
      rym::DilateKernel_16u_C1R, rym::DilateKernel_16u_C1R, rym::DilateKernel_16u_C1R, rym::DilateKernel_16u_C1R,
      rym::DilateKernel_32f_C1R, rym::DilateKernel_32f_C4R, rym::DilateKernel_32f_C3R, rym::DilateKernel_32f_C3R,
      rym::ErodeKernel_8u_C1R,   rym::ErodeKernel_8u_C4R,   rym::ErodeKernel_8u_C3R,   rym::ErodeKernel_8u_C3R,
      rym::ErodeKernel_16s_C1R,  rym::ErodeKernel_16s_C1R,  rym::ErodeKernel_16s_C1R,  rym::ErodeKernel_16s_C1R,
      rym::ErodeKernel_16u_C1R,  rym::ErodeKernel_16u_C1R,  rym::ErodeKernel_16u_C1R,  rym::ErodeKernel_16u_C1R,
      rym::ErodeKernel_32f_C1R,  rym::ErodeKernel_32f_C4R,  rym::ErodeKernel_32f_C3R,  rym::ErodeKernel_32f_C3R,
  };
  for (int i = 0; i < 32; ++i) EXPECT_EQ(rym::MorphKernelTable[i], expect[i]) << i;
  // The index is 16 * operation + 4 * type group + channel slot: a three-channel float erosion
  // gives 16 + 12 + 2 = 30. Four channels come before three here, the reverse of
  // MorphCopyLayoutIndex below, so the two indexes must not be swapped.
  EXPECT_EQ(rym::MorphKernelIndex(0, rymElem8u, 3), 2);
  EXPECT_EQ(rym::MorphKernelIndex(0, rymElem8u, 4), 1);
  EXPECT_EQ(rym::MorphKernelIndex(1, rymElem32f, 3), 30);
  EXPECT_EQ(rym::MorphKernelIndex(1, rymElem16u, 1), 24);
  // Border copies: three channels before four.
  EXPECT_EQ(rym::MorphCopyLayoutIndex(rymElem8u, 3), 1);
  EXPECT_EQ(rym::MorphCopyLayoutIndex(rymElem8u, 4), 2);
  EXPECT_EQ(rym::MorphCopyLayoutIndex(rymElem16s, 1), 3);
  EXPECT_EQ(rym::MorphCopyLayoutIndex(rymElem32f, 4), 8);
}

// Pixels hold y * 10 + x, so a value tells where it was copied from. A strip has mask height rows
// and region width + 2 columns. In the top strip, row r and column c stand for region row r - 1
// and column c - 1; in the bottom strip the rows stand for region rows 6, 7 and 8.
TEST(MorphSpec, TopAndBottomStrips) {
  // Region 10 x 8, 3 x 3 mask, replicate, mirror, constant 200.
  uint8_t img[8][10];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) img[y][x] = uint8_t(y * 10 + x);
  uint8_t strip[3][12];
  const uint8_t v = 200;
  ASSERT_EQ(rym::MorphTopBorderRows(img, 10, strip, {10, 8}, {3, 3}, &v, 0, 1, 0, 1), rymOk);
  EXPECT_EQ(strip[0][0], 0);
  // Strip row 2, column 5 is region row 1, column 4, an ordinary pixel.
  EXPECT_EQ(strip[2][5], 14);
  // Column 11 lies one past the right edge and repeats column 9 of row 0.
  EXPECT_EQ(strip[1][11], 9);
  // Mirroring doesn't repeat the edge pixel: position -1 takes its value from 1, not from 0.
  ASSERT_EQ(rym::MorphTopBorderRows(img, 10, strip, {10, 8}, {3, 3}, &v, 0, 3, 0, 1), rymOk);
  EXPECT_EQ(strip[0][3], 12);  // row 0 is region row 1
  EXPECT_EQ(strip[1][0], 1);   // column 0 is region column 1
  ASSERT_EQ(rym::MorphBottomBorderRows(img, 10, strip, {10, 8}, {3, 3}, &v, 0, 3, 0, 1), rymOk);
  EXPECT_EQ(strip[0][1], 60);
  EXPECT_EQ(strip[2][1], 60);  // row 2 is region row 6
  ASSERT_EQ(rym::MorphTopBorderRows(img, 10, strip, {10, 8}, {3, 3}, &v, 0, 6, 0, 1), rymOk);
  EXPECT_EQ(strip[0][4], 200);
  EXPECT_EQ(strip[1][0], 200);
  // The constant fills the side columns as well as the row above, while the region's own pixels
  // are kept, as the next check shows.
  EXPECT_EQ(strip[1][11], 200);
  EXPECT_EQ(strip[1][1], 0);
  // The neutral rule isn't accepted at this level; it has to be turned into the constant rule
  // first, as NeutralRewrite describes.
  EXPECT_EQ(rym::MorphTopBorderRows(img, 10, strip, {10, 8}, {3, 3}, &v, 0, 5, 0, 1), rymErrBadMode);
  EXPECT_EQ(rym::MorphTopBorderRows(img, 10, strip, {10, 8}, {3, 3}, &v, 0, 1, 9, 1), rymErrBadMode);
}

// ---- Argument checks ----

struct Call {
  // The arguments of a border call, gathered so that a test case can spoil one or two of them and
  // leave the rest valid.
  const uint8_t* src;
  int srcStep;
  uint8_t* dst;
  int dstStep;
  RymSize32 roi;
  int word;
  // Passed as a pointer to the three-channel call; the one-channel call takes the value itself, so
  // BorderOrder hands it value[0], or 0 for null.
  const uint8_t* value;
  const RymMorphBorderSpec* spec;
  uint8_t* buf;
};

// Valid buffers and a spec for an 8 x 8 region. dst is filled with 0xEE so that a write by a
// rejected call shows. The spec is set up through the C3 entry point but serves the C1 calls too,
// since nothing in it depends on the channel count.
struct Fixture8u {
  std::vector<uint8_t> src, dst, buf, spec, mask;
  RymMorphBorderSpec* sp;
  Fixture8u() : src(64 * 10, 1), dst(64 * 10, 0xEE), buf(8192), mask(9, 1) {
    int s = 0, b = 0;
    EXPECT_EQ(rymiMorphologyBorderGetSize_8u_C3R({8, 8}, {3, 3}, &s, &b), rymOk);
    spec.resize(static_cast<size_t>(s));
    sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
    EXPECT_EQ(rymiMorphologyBorderInit_8u_C3R({8, 8}, mask.data(), {3, 3}, sp, buf.data()), rymOk);
  }
};

TEST(MorphChecks, BorderOrder) {
  Fixture8u f;
  const uint8_t value[3] = {1, 2, 3};
  // Offset 68 is row 1, byte 4, which leaves a row above and at least one three-byte pixel to the
  // left. With 8 region rows, the tenth row of the source is the one below.
  const Call good{f.src.data() + 68, 64, f.dst.data(), 64, {8, 8}, 1, value, f.sp, f.buf.data()};  // a pixel around in memory
  struct Case {
    // Every case carries two results, one for the three-channel dilation and one for the
    // one-channel erosion, because the two check their arguments in different ways.
    const char* what;
    RymResult c3, c1;
    std::function<void(Call&)> spoil;
  };
  // Cases with two faults fix the order of the checks. With word 6, a null value and zero width,
  // the three-channel form reports the null pointer before it looks at the size; the one-channel
  // form has no pointer to test and reports the size. Word 0x1006 shows that this early test looks
  // at the rule bits alone, before the word as a whole is refused. A source step of 23 is too
  // short for 8 * 3 = 24 bytes but enough for 8. Word 0x1F1 passes though 0x1F0 doesn't: without a
  // rule, the word is accepted only with exactly the four side flags.
  const Case cases[] = {
      {"null source", rymErrNullPointer, rymErrNullPointer, [](Call& c) { c.src = nullptr; }},
      {"null spec", rymErrNullPointer, rymErrNullPointer, [](Call& c) { c.spec = nullptr; }},
      {"null buffer", rymErrNullPointer, rymErrNullPointer, [](Call& c) { c.buf = nullptr; }},
      {"null value, zero width", rymErrNullPointer, rymErrBadSize,
       [](Call& c) { c.value = nullptr; c.word = 6; c.roi.width = 0; }},
      {"null value, word 0x1006", rymErrNullPointer, rymErrBadBorder, [](Call& c) { c.value = nullptr; c.word = 0x1006; }},
      {"zero height", rymErrBadSize, rymErrBadSize, [](Call& c) { c.roi.height = 0; }},
      {"source step 23", rymErrBadStep, rymOk, [](Call& c) { c.srcStep = 23; }},
      {"destination step 7", rymErrBadStep, rymErrBadStep, [](Call& c) { c.dstStep = 7; }},
      {"step before border", rymErrBadStep, rymErrBadStep, [](Call& c) { c.dstStep = 7; c.word = 2; }},
      {"word 0x1F0", rymErrBadBorder, rymErrBadBorder, [](Call& c) { c.word = 0x1F0; }},
      {"word 0x1000", rymErrBadBorder, rymErrBadBorder, [](Call& c) { c.word = 0x1000; }},
      {"word 2", rymErrBadBorder, rymErrBadBorder, [](Call& c) { c.word = 2; }},
      {"word 0", rymErrBadBorder, rymErrBadBorder, [](Call& c) { c.word = 0; }},
      {"word 7", rymErrBadBorder, rymErrBadBorder, [](Call& c) { c.word = 7; }},
      {"word -1", rymErrBadBorder, rymErrBadBorder, [](Call& c) { c.word = -1; }},
      {"word 0x1F1", rymOk, rymOk, [](Call& c) { c.word = 0x1F1; }},
      {"word 0xF6, null value", rymErrNullPointer, rymOk, [](Call& c) { c.word = 0xF6; c.value = nullptr; }},
      {"odd 8u step", rymOk, rymOk, [](Call& c) { c.srcStep = 33; }},
      {"spec moved", rymErrBadSpec, rymErrBadSpec, [](Call& c) { c.spec = reinterpret_cast<const RymMorphBorderSpec*>(reinterpret_cast<const uint8_t*>(c.spec) + 0); }},
  };
  for (const Case& k : cases) {
    for (int channels : {3, 1}) {
      Call c = good;
      k.spoil(c);
      // Declared outside the if, because the call further down still reads the copied spec.
      std::vector<uint8_t> moved;
      // The lambda sees only the Call and has no copy to point at, so the case is recognised by
      // its text and the spec replaced here. Renaming the case would turn it into a valid call.
      if (std::string(k.what) == "spec moved") {
        moved = f.spec;  // a byte copy keeps pointers into the original block
        c.spec = reinterpret_cast<const RymMorphBorderSpec*>(moved.data());
      }
      // Refilled before every call, since the successful cases write to dst.
      std::fill(f.dst.begin(), f.dst.end(), 0xEE);
      const RymResult r = channels == 3
          ? rymiDilateBorder_8u_C3R(c.src, c.srcStep, c.dst, c.dstStep, c.roi, c.word, c.value, c.spec, c.buf)
          : rymiErodeBorder_8u_C1R(c.src, c.srcStep, c.dst, c.dstStep, c.roi, c.word, c.value ? c.value[0] : 0, c.spec,
                                   c.buf);
      EXPECT_EQ(r, channels == 3 ? k.c3 : k.c1) << k.what << " C" << channels;
      // Errors are negative. A rejected call must leave every destination byte as it was, so
      // checks have to finish before the first write.
      if (r < 0) {
        EXPECT_EQ(std::count(f.dst.begin(), f.dst.end(), 0xEE), int64_t(f.dst.size())) << k.what;
      }
    }
  }
}

// Checks that come up with samples wider than a byte: steps that aren't a multiple of the sample
// size, and source equal to destination.
TEST(MorphChecks, WideTypes) {
  std::vector<uint16_t> a(16 * 8, 5), d(16 * 8, 0);
  std::vector<uint8_t> buf(8192), mask(9, 1);
  int s = 0, b = 0;
  ASSERT_EQ(rymiMorphologyBorderGetSize_16u_C1R({8, 8}, {3, 3}, &s, &b), rymOk);
  std::vector<uint8_t> spec(static_cast<size_t>(s));
  auto* sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
  ASSERT_EQ(rymiMorphologyBorderInit_16u_C1R({8, 8}, mask.data(), {3, 3}, sp, buf.data()), rymOk);
  // 33 bytes is more than the 16 a row needs, so oddness is the sole fault.
  EXPECT_EQ(rymiDilateBorder_16u_C1R(a.data(), 33, d.data(), 32, {8, 8}, 1, 0, sp, buf.data()), rymErrStepNotMultiple);
  EXPECT_EQ(rymiErodeBorder_16u_C1R(a.data(), 32, a.data(), 32, {8, 8}, 1, 0, sp, buf.data()), rymErrInPlace);
  // Same pointers as the call above plus a bad word: the border word is checked before the
  // in-place test.
  EXPECT_EQ(rymiErodeBorder_16u_C1R(a.data(), 32, a.data(), 32, {8, 8}, 2, 0, sp, buf.data()), rymErrBadBorder);
  auto* s16 = reinterpret_cast<int16_t*>(a.data());
  EXPECT_EQ(rymiDilateBorder_16s_C1R(s16, 32, s16, 32, {8, 8}, 1, 0, sp, buf.data()), rymErrInPlace);
  // The in-place test applies even when all four sides are flagged and no border rule is in use.
  EXPECT_EQ(rymiErodeBorder_16s_C1R(s16, 32, s16, 32, {8, 8}, 0xF0, 0, sp, buf.data()), rymErrInPlace);
  std::vector<float> fa(16 * 8, 1.f), fd(16 * 8);
  // 62 covers the 32 bytes of a row but isn't a multiple of 4. The next call's 28 is a multiple of
  // 4 but too short, which is a different status.
  EXPECT_EQ(rymiDilateBorder_32f_C1R(fa.data(), 64, fd.data(), 62, {8, 8}, 1, 0.f, sp, buf.data()), rymErrStepNotMultiple);
  EXPECT_EQ(rymiDilateBorder_32f_C1R(fa.data(), 64, fd.data(), 28, {8, 8}, 1, 0.f, sp, buf.data()), rymErrBadStep);
}

// The size and set-up functions of both forms. Failed calls must leave the outputs and the spec
// memory as they were, which the fill of 0x5A and the start value 9 make visible.
TEST(MorphChecks, SizesAndInit) {
  int s = 7, b = 7;
  EXPECT_EQ(rymiMorphologyBorderGetSize_8u_C1R({4, 4}, {3, 3}, nullptr, &b), rymErrNullPointer);
  EXPECT_EQ(rymiMorphologyBorderGetSize_8u_C1R({4, 0}, {3, 3}, &s, &b), rymErrBadSize);
  EXPECT_EQ(rymiMorphologyBorderGetSize_32f_C3R({4, 4}, {3, 0}, &s, &b), rymErrBadSize);
  // Row lists store counts and columns in 16 bits, so 65535 is the widest mask that fits; the next
  // line accepts exactly that.
  EXPECT_EQ(rymiMorphologyBorderGetSize_8u_C1R({4, 4}, {65536, 1}, &s, &b), rymErrBadMaskSize);
  EXPECT_EQ(rymiMorphologyBorderGetSize_8u_C1R({4, 4}, {65535, 1}, &s, &b), rymOk);
  // The byte count for a million pixels a side doesn't fit the int output, so the call reports it
  // and doesn't wrap.
  EXPECT_EQ(rymiMorphologyBorderGetSize_32f_C4R({1000000, 1000000}, {1001, 3}, &s, &b), rymErrSizeOverLimit);
  EXPECT_EQ(rymiMorphologyBorderGetSize_1u_C1R({4, 4}, {0, 3}, &s, &b), rymErrBadSize);
  EXPECT_EQ(rymiMorphologyBorderGetSize_1u_C1R({4, 4}, {3, 3}, &s, nullptr), rymErrNullPointer);
  uint8_t mask[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1}, buf[4];
  std::vector<uint8_t> spec(512, 0x5A);
  auto* sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
  EXPECT_EQ(rymiMorphologyBorderInit_8u_C1R({4, 4}, mask, {3, 3}, sp, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiMorphologyBorderInit_8u_C1R({4, 4}, nullptr, {3, 3}, sp, buf), rymErrNullPointer);
  EXPECT_EQ(rymiMorphologyBorderInit_16s_C1R({0, 4}, mask, {3, 3}, sp, buf), rymErrBadSize);
  EXPECT_EQ(rymiMorphologyBorderInit_8u_C1R({4, 4}, mask, {70000, 1}, sp, buf), rymErrBadMaskSize);
  EXPECT_EQ(rymiMorphologyBorderInit_1u_C1R({4, 4}, mask, {3, 3}, nullptr, buf), rymErrNullPointer);
  EXPECT_EQ(std::count(spec.begin(), spec.end(), 0x5A), 512);
  // 64-bit forms.
  const RymSize64 r{10, 10}, m{3, 3}, wide{int64_t(1) << 31, 10}, zero{0, 3};
  int64_t v = 9;
  EXPECT_EQ(rymiErodeGetSpecSize_L(&r, &m, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiErodeGetSpecSize_L(nullptr, &m, &v), rymErrNullPointer);
  EXPECT_EQ(rymiDilateGetSpecSize_L(&r, &zero, &v), rymErrBadSize);
  EXPECT_EQ(rymiDilateGetSpecSize_L(&wide, &m, &v), rymErrBadSize);  // low 32 bits negative
  EXPECT_EQ(rymiErodeGetBufferSize_L(&wide, &m, rymElem8u, 1, &v), rymErrBadSize);
  EXPECT_EQ(rymiErodeGetBufferSize_L(&r, &m, static_cast<RymElemType>(2), 1, &v), rymErrBadElemType);
  EXPECT_EQ(rymiErodeGetBufferSize_L(&r, &m, rymElem8u, 2, &v), rymErrChannelLayout);
  // Type and channel count are wrong as well, but the zero mask width is reported: sizes are
  // checked first.
  EXPECT_EQ(rymiErodeGetBufferSize_L(&r, &zero, static_cast<RymElemType>(2), 2, &v), rymErrBadSize);
  // Holds for all the failed calls above that were given v, spec and buffer sizes alike.
  EXPECT_EQ(v, 9);
  EXPECT_EQ(rymiErodeGetBufferSize_L(&r, &m, rymElem1u, 1, &v), rymOk);
  EXPECT_EQ(rymiErodeInit_L(&r, nullptr, &m, reinterpret_cast<RymDilateErodeSpec*>(spec.data())), rymErrNullPointer);
  EXPECT_EQ(rymiDilateInit_L(&r, mask, &zero, reinterpret_cast<RymDilateErodeSpec*>(spec.data())), rymErrBadSize);
}

// The 64-bit forms: sizes and steps of 2^31 - 1 or more give the status of each member.
TEST(MorphChecks, LargeLimits) {
  // Eight bytes of work buffer are enough because every filter call in this test is meant to fail
  // before it touches pixels or buffer. The same goes for px, far smaller than the sizes passed.
  std::vector<uint8_t> buf(8), spec(4096);
  const RymSize64 roi{20, 20}, m{3, 3};
  auto* sp = reinterpret_cast<RymDilateErodeSpec*>(spec.data());
  const uint8_t mask[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(rymiErodeInit_L(&roi, mask, &m, sp), rymOk);
  const int64_t big = int64_t(1) << 40;
  // The widths sit on either side of a limit: 2^31 - 1 is refused as a size, while 2^31 - 2 passes
  // the size check, so the step of 2^40 is what gets reported.
  const RymSize64 w1{0x7FFFFFFF, 4}, w2{0x7FFFFFFE, 4};
  alignas(16) uint8_t px[64] = {};
  auto* u8 = px;
  auto* u16 = reinterpret_cast<uint16_t*>(px);
  auto* s16 = reinterpret_cast<int16_t*>(px);
  auto* f32 = reinterpret_cast<float*>(px);
  // Destinations start 32 bytes into px so that they differ from the sources and the in-place
  // check stays out of the way.
  uint8_t* d8 = px + 32;
  auto* d16 = reinterpret_cast<uint16_t*>(px + 32);
  auto* ds16 = reinterpret_cast<int16_t*>(px + 32);
  auto* df = reinterpret_cast<float*>(px + 32);
  struct Member {
    const char* name;
    std::function<RymResult(const RymSize64*, int64_t)> call;
    // True for members that answer rymErrSizeOverLimit to both widths. It follows neither type nor
    // channel count: 16s dilation is false and 16s erosion true, so each member is listed on its
    // own.
    bool overLimit;
  };
  const Member members[] = {
      {"Dilate 8u C1", [&](const RymSize64* r, int64_t st) { return rymiDilate_8u_C1R_L(u8, st, d8, st, r, 1, nullptr, sp, buf.data()); }, false},
      {"Dilate 8u C3", [&](const RymSize64* r, int64_t st) { return rymiDilate_8u_C3R_L(u8, st, d8, st, r, 1, nullptr, sp, buf.data()); }, true},
      {"Dilate 8u C4", [&](const RymSize64* r, int64_t st) { return rymiDilate_8u_C4R_L(u8, st, d8, st, r, 1, nullptr, sp, buf.data()); }, true},
      {"Dilate 16s", [&](const RymSize64* r, int64_t st) { return rymiDilate_16s_C1R_L(s16, st, ds16, st, r, 1, nullptr, sp, buf.data()); }, false},
      {"Dilate 16u", [&](const RymSize64* r, int64_t st) { return rymiDilate_16u_C1R_L(u16, st, d16, st, r, 1, nullptr, sp, buf.data()); }, false},
      {"Dilate 32f C1", [&](const RymSize64* r, int64_t st) { return rymiDilate_32f_C1R_L(f32, st, df, st, r, 1, nullptr, sp, buf.data()); }, false},
      {"Dilate 32f C3", [&](const RymSize64* r, int64_t st) { return rymiDilate_32f_C3R_L(f32, st, df, st, r, 1, nullptr, sp, buf.data()); }, true},
      {"Dilate 32f C4", [&](const RymSize64* r, int64_t st) { return rymiDilate_32f_C4R_L(f32, st, df, st, r, 1, nullptr, sp, buf.data()); }, true},
      {"Erode 8u C1", [&](const RymSize64* r, int64_t st) { return rymiErode_8u_C1R_L(u8, st, d8, st, r, 1, nullptr, sp, buf.data()); }, false},
      {"Erode 8u C3", [&](const RymSize64* r, int64_t st) { return rymiErode_8u_C3R_L(u8, st, d8, st, r, 1, nullptr, sp, buf.data()); }, false},
      {"Erode 8u C4", [&](const RymSize64* r, int64_t st) { return rymiErode_8u_C4R_L(u8, st, d8, st, r, 1, nullptr, sp, buf.data()); }, true},
      {"Erode 16s", [&](const RymSize64* r, int64_t st) { return rymiErode_16s_C1R_L(s16, st, ds16, st, r, 1, nullptr, sp, buf.data()); }, true},
      {"Erode 16u", [&](const RymSize64* r, int64_t st) { return rymiErode_16u_C1R_L(u16, st, d16, st, r, 1, nullptr, sp, buf.data()); }, true},
      {"Erode 32f C1", [&](const RymSize64* r, int64_t st) { return rymiErode_32f_C1R_L(f32, st, df, st, r, 1, nullptr, sp, buf.data()); }, true},
      {"Erode 32f C3", [&](const RymSize64* r, int64_t st) { return rymiErode_32f_C3R_L(f32, st, df, st, r, 1, nullptr, sp, buf.data()); }, true},
      {"Erode 32f C4", [&](const RymSize64* r, int64_t st) { return rymiErode_32f_C4R_L(f32, st, df, st, r, 1, nullptr, sp, buf.data()); }, true},
  };
  for (const Member& mb : members) {
    // Members without the limit status tell the two faults apart: rymErrBadSize for the first
    // width, rymErrBadStep for the second.
    EXPECT_EQ(mb.call(&w1, big), mb.overLimit ? rymErrSizeOverLimit : rymErrBadSize) << mb.name;
    EXPECT_EQ(mb.call(&w2, big), mb.overLimit ? rymErrSizeOverLimit : rymErrBadStep) << mb.name;
  }
  // The early value test of the three-channel form against the one-channel order.
  const RymSize64 z{0, 4};
  EXPECT_EQ(rymiDilate_8u_C3R_L(u8, 64, d8, 64, &z, 6, nullptr, sp, buf.data()), rymErrNullPointer);
  EXPECT_EQ(rymiDilate_8u_C1R_L(u8, 64, d8, 64, &z, 6, nullptr, sp, buf.data()), rymErrBadSize);
  const RymSize64 four{4, 4};
  // With a valid region the same null value is now reported. The one-channel form does test the
  // pointer, but only after the size.
  EXPECT_EQ(rymiDilate_8u_C1R_L(u8, 4, d8, 4, &four, 6, nullptr, sp, buf.data()), rymErrNullPointer);
  EXPECT_EQ(rymiDilate_8u_C1R_L(u8, 4, d8, 4, nullptr, 1, nullptr, sp, buf.data()), rymErrNullPointer);
  EXPECT_EQ(rymiDilate_8u_C1R_L(u8, 3, d8, 4, &four, 1, nullptr, sp, buf.data()), rymErrBadStep);
  EXPECT_EQ(rymiDilate_8u_C1R_L(u8, -4, d8, 4, &four, 1, nullptr, sp, buf.data()), rymErrBadStep);
  // 9 bytes hold the 8 of a row, so the odd step is the fault reported and not its length.
  EXPECT_EQ(rymiDilate_16u_C1R_L(u16, 9, d16, 8, &four, 1, nullptr, sp, buf.data()), rymErrStepNotMultiple);
  EXPECT_EQ(rymiDilate_8u_C1R_L(u8, 4, d8, 4, &four, 0x1F0, nullptr, sp, buf.data()), rymErrBadBorder);
  EXPECT_EQ(rymiErode_16u_C1R_L(u16, 8, u16, 8, &four, 0xF0, nullptr, sp, buf.data()), rymErrInPlace);
  EXPECT_EQ(rymiDilate_16s_C1R_L(s16, 8, s16, 8, &four, 0xF0, nullptr, sp, buf.data()), rymErrInPlace);
  // Copies the spec to another address. Its stored pointers still lead into the first block, and
  // the call has to notice that and not follow them.
  std::vector<uint8_t> moved(spec);
  EXPECT_EQ(rymiDilate_8u_C1R_L(u8, 4, d8, 4, &four, 1, nullptr, reinterpret_cast<RymDilateErodeSpec*>(moved.data()),
                                buf.data()),
            rymErrBadSpec);
}

// The neutral rule reaches the engine as the constant rule with the neutral value, side
// flags kept (0x35 as 0x36); bits 8 to 11 change nothing.
TEST(MorphChecks, NeutralRewrite) {
  const RymSize64 roi{9, 7}, m{3, 3};
  std::vector<uint8_t> spec(4096), work(8192);
  const uint8_t mask[9] = {1, 0, 1, 1, 1, 1, 0, 1, 1};
  auto* sp = reinterpret_cast<RymDilateErodeSpec*>(spec.data());
  ASSERT_EQ(rymiDilateInit_L(&roi, mask, &m, sp), rymOk);
  // The 9 x 7 region with one pixel around it on every side, so the flagged sides have real source
  // pixels to read.
  std::vector<float> src(11 * 9);
  // Scatters values from -50 to 50, both signs, so neighbouring pixels differ and a wrong border
  // pixel is likely to change a minimum.
  for (size_t i = 0; i < src.size(); ++i) src[i] = float((i * 37) % 101) - 50.f;
  std::vector<float> a(9 * 7), b(9 * 7), c(9 * 7);
  // Skips one row of 11 and one column to reach the region's first pixel.
  const float* s = src.data() + 11 + 1;
  // The largest finite float, which can't win a minimum against the source values.
  const float neutral = 3.4028235e38f;
  // Steps are in bytes: 11 * 4 = 44 and 9 * 4 = 36. The neutral rule needs no value, so null is
  // accepted here, unlike with rule 6.
  ASSERT_EQ(rymiErode_32f_C1R_L(s, 44, a.data(), 36, &roi, 0x35, nullptr, sp, work.data()), rymOk);
  ASSERT_EQ(rymiErode_32f_C1R_L(s, 44, b.data(), 36, &roi, 0x36, &neutral, sp, work.data()), rymOk);
  ASSERT_EQ(rymiErode_32f_C1R_L(s, 44, c.data(), 36, &roi, 0x936, &neutral, sp, work.data()), rymOk);
  // Had the side flags been lost in the rewrite, the flagged sides would be filled with the
  // neutral value and no longer read from the source, and the results could differ.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
}

}  // namespace
