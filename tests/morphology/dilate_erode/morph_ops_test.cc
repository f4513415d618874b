// Bordered and 64-bit-size dilation and erosion of every byte, 16-bit and float layout
// against the plain padded reference: masks full, with holes, one row or column, even sizes,
// random; every border rule with side flags; regions that take the band path, the whole-region
// path and a single pixel; sources whose unreadable bytes are poisoned, guarded destinations,
// misaligned work buffers and specs, every dispatch target. Also the worked examples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morph_harness.h"
#include "rymcv.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using morphtest::Api;
using morphtest::Canvas;
using morphtest::Reach;
using morphtest::Target;

using morphtest::MaskCase;

// Targets and LargeRegion pick masks from this list by position, so insert new ones at the end.
// Nonzero bytes such as 9, 200 and the random ones check that a set cell needs no particular
// value.
std::vector<MaskCase> Masks() {
  rymtest::Rng rng(7);
  std::vector<uint8_t> random73(21);
  for (auto& b : random73) b = rng.Int(0, 2) ? uint8_t(rng.Int(1, 255)) : 0;
  // Index 10 is row 1, column 3 of the 7 x 3 mask, its centre and anchor, so the random mask can't
  // come out empty.
  random73[10] = 1;
  return {
      {"full3x3", 3, 3, std::vector<uint8_t>(9, 1)},
      {"hole3x3", 3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1}},
      {"cross3x3", 3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}},
      {"row1x5", 1, 5, std::vector<uint8_t>(5, 9)},
      {"col5x1", 5, 1, std::vector<uint8_t>(5, 200)},
      {"even2x2", 2, 2, {1, 1, 1, 1}},
      {"even4x2", 4, 2, {1, 0, 2, 3, 0, 5, 0, 7}},
      {"random7x3", 7, 3, random73},
      {"full5x5", 5, 5, std::vector<uint8_t>(25, 1)},
      {"full5x3", 5, 3, std::vector<uint8_t>(15, 1)},
      {"one1x1", 1, 1, {1}},
      {"zero3x3", 3, 3, std::vector<uint8_t>(9, 0)},
      {"col1x3", 1, 3, std::vector<uint8_t>(3, 1)},
  };
}

// The low four bits hold the rule (1, 3, 5 or 6) and bits 4 to 7 the side flags. 0xF0 has all four
// flags and no rule, which is accepted; 0x1F1 adds bit 8, which must change nothing.
const int kWords[] = {0x01, 0x03, 0x05, 0x06, 0xF0, 0x11, 0x23, 0x45, 0x86, 0x53, 0xA1, 0xF6, 0x1F1};

// T and C select the entry points through Api, so a single body drives both the 32-bit and the
// 64-bit calls of a layout.
template <typename T, int C>
struct Runner {
  // Runs one case and compares with the reference; returns the destination bytes.
  static std::vector<uint8_t> Run(bool dilate, bool large, RymSize32 roi, const MaskCase& m, int word,
                                  uint64_t seed) {
    // Source pixels and border values come from this one generator, source first, so a seed fixes
    // the whole case and the 32-bit and 64-bit runs with equal seeds see the same data.
    rymtest::Rng rng(seed);
    // How far the call may read outside the region follows from the side flags and the mask size;
    // Canvas needs it before it lays out the source.
    const Reach reach = morphtest::ReachOf(word, m.w, m.h);
    Canvas<T> src(roi.width, roi.height, C, 8, reach, rng);
    Target<T> dst(roi.width, roi.height, C);
    T value[4];
    for (int k = 0; k < 4; ++k) value[k] = rng.Value<T>();
    const std::string what = std::string(m.name) + " word " + std::to_string(word) + " roi " +
                             std::to_string(roi.width) + "x" + std::to_string(roi.height) +
                             (dilate ? " dilate" : " erode") + (large ? " _L" : "") + " C" + std::to_string(C);
    RymResult r;
    if (!large) {
      int specSize = 0, bufSize = 0;
      EXPECT_EQ((Api<T, C>::GetSize(roi, RymSize32{m.w, m.h}, &specSize, &bufSize)), rymOk);
      // The spec starts 3 bytes in and ends exactly at the end of its vector, so set-up has to
      // cope with an odd address and has no spare byte behind it.
      std::vector<uint8_t> spec(size_t(specSize) + 3), buf(size_t(bufSize) + 1);
      auto* sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data() + 3);
      EXPECT_EQ((Api<T, C>::Init(roi, m.bytes.data(), RymSize32{m.w, m.h}, sp, buf.data())), rymOk);
      // A new work buffer instead of the one given to Init: nothing that set-up left in its buffer
      // may be needed by the filter call.
      std::vector<uint8_t> work(size_t(bufSize) + 1);
      r = Api<T, C>::Border(dilate, src.roi(), int(src.step()), dst.roi(), int(dst.step()), roi, word, value, sp,
                            work.data() + 1);
    } else {
      const RymSize64 roi64{roi.width, roi.height}, m64{m.w, m.h};
      int64_t specSize = 0, bufSize = 0;
      // The spec size comes from the Dilate family, the buffer size and set-up from the Erode
      // family, whichever operation runs. That holds because both families give equal sizes and
      // identical spec bytes, which morph_spec_test.cc checks.
      EXPECT_EQ(rymiDilateGetSpecSize_L(&roi64, &m64, &specSize), rymOk);
      EXPECT_EQ(rymiErodeGetBufferSize_L(&roi64, &m64, static_cast<RymElemType>(morphtest::ElemTypeOf<T>()), C, &bufSize), rymOk);
      std::vector<uint8_t> spec(size_t(specSize) + 5), work(size_t(bufSize) + 7);
      auto* sp = reinterpret_cast<RymDilateErodeSpec*>(spec.data() + 5);
      EXPECT_EQ(rymiErodeInit_L(&roi64, m.bytes.data(), &m64, sp), rymOk);
      r = Api<T, C>::Large(dilate, src.roi(), src.step(), dst.roi(), dst.step(), &roi64, word, value, sp,
                           work.data() + 7);
    }
    EXPECT_EQ(r, rymOk) << what;
    const std::vector<T> ref = morphtest::Reference(src, roi.width, roi.height, C, m.bytes, m.w, m.h, word, value, dilate);
    // Stops after a few mismatches to keep the log short. The limit is tested per pixel, not per
    // channel, so a four-channel case can report up to 6: 2 before the last pixel and 4 in it.
    int bad = 0;
    for (int y = 0; y < roi.height && bad < 3; ++y)
      for (int x = 0; x < roi.width && bad < 3; ++x)
        for (int k = 0; k < C; ++k) {
          // The reference is packed without row padding, while dst goes through its own step. With
          // width 23 and C = 3, pixel (2, 1) channel 1 is element (23 + 2) * 3 + 1 = 76.
          const T want = ref[(size_t(y) * roi.width + x) * C + k];
          if (dst.at(x, y, k) != want) {
            ADD_FAILURE() << what << " at " << x << "," << y << "," << k << ": " << double(dst.at(x, y, k)) << " want "
                          << double(want);
            ++bad;
          }
        }
    EXPECT_TRUE(dst.Untouched()) << what;
    return dst.Bytes();
  }

  // 13 masks, 13 words, 4 regions and 2 operations make 1352 cases, with seeds 2 to 1353. The
  // multiples of 3 among them, 451, also run the 64-bit form; as 3 shares no factor with the 8
  // cases per word, they rotate through every region and operation.
  static void Sweep() {
    // The 1 x 1 region is smaller than nearly all the masks, so its neighbourhoods lie mostly in
    // the border.
    const RymSize32 rois[] = {{1, 1}, {5, 40}, {40, 5}, {23, 17}};
    uint64_t seed = 1;
    for (const MaskCase& m : Masks())
      for (int word : kWords)
        for (RymSize32 roi : rois)
          for (int op = 0; op < 2; ++op) {
            // The 64-bit forms share the engine: every layout, a third of the cases.
            Run(op == 0, false, roi, m, word, ++seed);
            if (seed % 3 == 0) Run(op == 0, true, roi, m, word, seed);
          }
  }

  // Wide rows through the vector kernels on every target.
  static void Targets() {
    // picks points into this vector, so it has to live until ForEachTarget returns.
    const std::vector<MaskCase> masks = Masks();
    const MaskCase* picks[] = {&masks[0], &masks[1], &masks[3], &masks[7], &masks[8], &masks[9], &masks[12]};
    // 75 rows cross the kernels' bands; 9 columns are fewer than a vector of 8u on every
    // target but the scalar one.
    const RymSize32 rois[] = {{100, 9}, {67, 12}, {70, 75}, {9, 20}};
    rymtest::ForEachTarget([&](const std::string& name) {
      SCOPED_TRACE(name);
      // Set inside the lambda so that each target runs the same 56 cases, seeds 101 to 156.
      uint64_t seed = 100;
      for (const MaskCase* m : picks)
        for (RymSize32 roi : rois)
          for (int op = 0; op < 2; ++op) {
            ++seed;
            // The seed bits choose form and word. Dilation gets the odd seeds and so the 64-bit
            // form, erosion the even ones and the 32-bit form; seed 101 is a 64-bit dilation with
            // 0x03, seed 102 a 32-bit erosion with 0x51.
            Run(op == 0, (seed & 1) != 0, roi, *m, (seed & 2) ? 0x51 : 0x03, seed);
          }
    });
  }
};

TEST(MorphOps, Reference8uC1) { Runner<uint8_t, 1>::Sweep(); }
TEST(MorphOps, Reference8uC3) { Runner<uint8_t, 3>::Sweep(); }
TEST(MorphOps, Reference8uC4) { Runner<uint8_t, 4>::Sweep(); }
TEST(MorphOps, Reference16u) { Runner<uint16_t, 1>::Sweep(); }
TEST(MorphOps, Reference16s) { Runner<int16_t, 1>::Sweep(); }
TEST(MorphOps, Reference32fC1) { Runner<float, 1>::Sweep(); }
TEST(MorphOps, Reference32fC3) { Runner<float, 3>::Sweep(); }
TEST(MorphOps, Reference32fC4) { Runner<float, 4>::Sweep(); }

TEST(MorphOps, EveryTarget) {
  Runner<uint8_t, 1>::Targets();
  Runner<uint8_t, 3>::Targets();
  Runner<uint8_t, 4>::Targets();
  Runner<uint16_t, 1>::Targets();
  Runner<int16_t, 1>::Targets();
  Runner<float, 1>::Targets();
  Runner<float, 3>::Targets();
  Runner<float, 4>::Targets();
}

// 100 x 100 pixels, more than any region in Sweep or Targets. The masks are full 5 x 5, random 7 x
// 3 and full 3 x 3, by their position in Masks().
TEST(MorphOps, LargeRegion) {
  const std::vector<MaskCase> masks = Masks();
  Runner<uint8_t, 1>::Run(true, false, RymSize32{100, 100}, masks[8], 0x01, 5);
  Runner<float, 3>::Run(false, true, RymSize32{100, 100}, masks[7], 0x53, 6);
  Runner<int16_t, 1>::Run(true, false, RymSize32{100, 100}, masks[0], 0x03, 7);
}

// ---- Worked examples ----

struct Spec8u {
  std::vector<uint8_t> spec, buf;
  // Points into spec, and the block itself stores addresses inside itself, so a copied Spec8u
  // would still refer to the first one's memory.
  RymMorphBorderSpec* p;
  Spec8u(RymSize32 roi, const std::vector<uint8_t>& mask, RymSize32 ms) {
    int s = 0, b = 0;
    EXPECT_EQ(rymiMorphologyBorderGetSize_8u_C1R(roi, ms, &s, &b), rymOk);
    // Both vectors get their final size before p is taken, since a later resize could move the
    // block.
    spec.resize(size_t(s));
    buf.resize(size_t(b));
    p = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
    EXPECT_EQ(rymiMorphologyBorderInit_8u_C1R(roi, mask.data(), ms, p, buf.data()), rymOk);
  }
};

TEST(MorphOps, WorkedNineValues) {
  const uint8_t src[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const RymSize32 roi{3, 3};
  uint8_t dst[9];
  Spec8u full(roi, std::vector<uint8_t>(9, 1), RymSize32{3, 3});
  ASSERT_EQ(rymiDilateBorder_8u_C1R(src, 3, dst, 3, roi, rymBorderReplicate, 0, full.p, full.buf.data()), rymOk);
  // Top left is the maximum of 1, 2, 4, 5; the replicated border only repeats values already in
  // reach.
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 9), (std::vector<uint8_t>{5, 6, 6, 8, 9, 9, 8, 9, 9}));
  ASSERT_EQ(rymiErodeBorder_8u_C1R(src, 3, dst, 3, roi, rymBorderNeutral, 0, full.p, full.buf.data()), rymOk);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 9), (std::vector<uint8_t>{1, 1, 2, 1, 1, 2, 4, 4, 5}));
  // The anchor of a 2 x 2 mask is its top left cell, so it looks right and down. Values grow in
  // those directions, hence the same result as the full 3 x 3 mask.
  Spec8u two(roi, std::vector<uint8_t>(4, 1), RymSize32{2, 2});
  ASSERT_EQ(rymiDilateBorder_8u_C1R(src, 3, dst, 3, roi, rymBorderReplicate, 0, two.p, two.buf.data()), rymOk);
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 9), (std::vector<uint8_t>{5, 6, 6, 8, 9, 9, 8, 9, 9}));
  // Neutral erosion fills with 255: the same as a constant 255.
  uint8_t dst2[9];
  ASSERT_EQ(rymiErodeBorder_8u_C1R(src, 3, dst2, 3, roi, rymBorderConstant, 255, full.p, full.buf.data()), rymOk);
  ASSERT_EQ(rymiErodeBorder_8u_C1R(src, 3, dst, 3, roi, rymBorderNeutral, 0, full.p, full.buf.data()), rymOk);
  EXPECT_EQ(0, std::memcmp(dst, dst2, 9));
}

TEST(MorphOps, FourthChannelAndSignedValues) {
  // A fourth channel that is 0 but 255 at one pixel dilates into a 3x3 square; the others
  // keep their own neighbourhoods.
  const RymSize32 roi{6, 5};
  std::vector<uint8_t> src(6 * 5 * 4, 10), dst(src.size());
  // Pixel (3, 2), channel 3, which is byte 63.
  src[(2 * 6 + 3) * 4 + 3] = 255;
  int s = 0, b = 0;
  ASSERT_EQ(rymiMorphologyBorderGetSize_8u_C4R(roi, RymSize32{3, 3}, &s, &b), rymOk);
  std::vector<uint8_t> spec(static_cast<size_t>(s)), buf(static_cast<size_t>(b)), mask(9, 1);
  auto* sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
  ASSERT_EQ(rymiMorphologyBorderInit_8u_C4R(roi, mask.data(), RymSize32{3, 3}, sp, buf.data()), rymOk);
  // A border of 0 lies below the background of 10, so it can't win a maximum at the edges.
  const uint8_t zero[4] = {0, 0, 0, 0};
  ASSERT_EQ(rymiDilateBorder_8u_C4R(src.data(), 24, dst.data(), 24, roi, rymBorderConstant, zero, sp, buf.data()),
            rymOk);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // The square reached from (3, 2) by a 3 x 3 mask: columns 2 to 4, rows 1 to 3.
      const bool near = x >= 2 && x <= 4 && y >= 1 && y <= 3;
      EXPECT_EQ(dst[(y * 6 + x) * 4 + 3], near ? 255 : (x == 0 || x == 5 || y == 0 || y == 4) ? 10 : 10);
      EXPECT_EQ(dst[(y * 6 + x) * 4 + 0], 10);
    }
  // 16s: dilation compares signed; the neutral border is -32768.
  const int16_t s16[4] = {-5, -7, -3, -9};
  int16_t d16[4];
  ASSERT_EQ(rymiMorphologyBorderGetSize_16s_C1R(RymSize32{4, 1}, RymSize32{3, 1}, &s, &b), rymOk);
  std::vector<uint8_t> spec16(static_cast<size_t>(s)), buf16(static_cast<size_t>(b)), m3(3, 1);
  auto* sp16 = reinterpret_cast<RymMorphBorderSpec*>(spec16.data());
  ASSERT_EQ(rymiMorphologyBorderInit_16s_C1R(RymSize32{4, 1}, m3.data(), RymSize32{3, 1}, sp16, buf16.data()), rymOk);
  ASSERT_EQ(rymiDilateBorder_16s_C1R(s16, 8, d16, 8, RymSize32{4, 1}, rymBorderNeutral, 0, sp16, buf16.data()), rymOk);
  // The first value is max(-5, -7) = -5 and the last max(-3, -9) = -3. A border of 0, the value
  // passed, would win at both ends; the neutral rule ignores that argument.
  EXPECT_EQ(std::vector<int16_t>(d16, d16 + 4), (std::vector<int16_t>{-5, -3, -3, -3}));
}

}  // namespace
