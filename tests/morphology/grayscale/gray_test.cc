// Grayscale dilation and erosion: the worked examples, the checks in their order, and both
// types against the plain clamped-coordinate reference over masks and anchors that cross the
// engine's column chunks, extreme 8u values, NaN and infinite 32f values, sources whose bytes
// outside the region are poisoned and guarded destinations.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "morphology/dilate_erode/morph_harness.h"
#include "morphology/grayscale/gray_reference.h"
#include "rymcv.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using morphtest::Canvas;
using morphtest::Reach;
using morphtest::Target;

using graymorphtest::ValueOf;

// Checks the grayscale morphology exports against a slow reference and hand-computed results, and
// pins the status that bad arguments get. GrayApi gives the 8u and 32f exports one set of names,
// so GraySpec and Sweep are written once for both pixel types. A spec is sized, then initialised,
// then run, and stays at the address where Init wrote it. Sweep draws random masks and anchors and
// compares the output bytes with Reference; the other tests fix single values and the order of the
// argument checks.
template <typename P>
struct GrayApi;
template <>
struct GrayApi<uint8_t> {
  static RymResult Size(RymSize32 r, const int32_t* m, RymSize32 ms, int* s) {
    return rymiMorphGrayGetSize_8u_C1R(r, m, ms, s);
  }
  static RymResult Init(RymMorphGraySpec* sp, RymSize32 r, const int32_t* m, RymSize32 ms, RymPoint32 a) {
    return rymiMorphGrayInit_8u_C1R(sp, r, m, ms, a);
  }
  static RymResult Run(bool dilate, const uint8_t* s, int ss, uint8_t* d, int ds, RymSize32 r, int b,
                       const RymMorphGraySpec* sp) {
    return dilate ? rymiGrayDilateBorder_8u_C1R(s, ss, d, ds, r, static_cast<RymBorderKind>(b), sp) : rymiGrayErodeBorder_8u_C1R(s, ss, d, ds, r, static_cast<RymBorderKind>(b), sp);
  }
};
template <>
struct GrayApi<float> {
  static RymResult Size(RymSize32 r, const float* m, RymSize32 ms, int* s) {
    return rymiMorphGrayGetSize_32f_C1R(r, m, ms, s);
  }
  static RymResult Init(RymMorphGraySpec* sp, RymSize32 r, const float* m, RymSize32 ms, RymPoint32 a) {
    return rymiMorphGrayInit_32f_C1R(sp, r, m, ms, a);
  }
  static RymResult Run(bool dilate, const float* s, int ss, float* d, int ds, RymSize32 r, int b,
                       const RymMorphGraySpec* sp) {
    return dilate ? rymiGrayDilateBorder_32f_C1R(s, ss, d, ds, r, static_cast<RymBorderKind>(b), sp)
                  : rymiGrayErodeBorder_32f_C1R(s, ss, d, ds, r, static_cast<RymBorderKind>(b), sp);
  }
};

// A spec block of the reported size at an odd address.
template <typename P>
struct GraySpec {
  // One byte longer than the reported size, because the spec starts at offset 1. A copy of this
  // object would hold its spec at a new address, and the operations refuse such a spec.
  std::vector<uint8_t> block;
  RymMorphGraySpec* sp() { return reinterpret_cast<RymMorphGraySpec*>(block.data() + 1); }
  // The block is resized before Init and never after it: a later resize could reallocate it and
  // leave the spec at an address Init did not see.
  GraySpec(RymSize32 roi, const std::vector<ValueOf<P>>& values, RymSize32 mask, RymPoint32 anchor) {
    int size = 0;
    EXPECT_EQ(GrayApi<P>::Size(roi, values.data(), mask, &size), rymOk);
    block.resize(size_t(size) + 1);
    EXPECT_EQ(GrayApi<P>::Init(sp(), roi, values.data(), mask, anchor), rymOk);
  }
};

template <typename P>
std::vector<P> Reference(const Canvas<P>& src, int w, int h, const std::vector<ValueOf<P>>& v, int mw, int mh, int ax,
                         int ay, bool dilate) {
  return graymorphtest::Reference<P>([&](int c, int r) { return src.at(c, r, 0); }, w, h, v, mw, mh, ax, ay, dilate);
}

// Mixes ordinary values with extremes: for 32f about 3 in 16 are NaN or infinite, for 8u about 2
// in 10 lie within 300 of an int32 limit.
template <typename P>
ValueOf<P> RandomValue(rymtest::Rng& rng) {
  if constexpr (std::is_same_v<P, float>) {
    switch (rng.Int(0, 15)) {
      // A NaN mask value makes a NaN sum, which fails both the > and the < test in the reference
      // and so is left out of the selection.
      case 0: return std::numeric_limits<float>::quiet_NaN();
      case 1: return INFINITY;
      case 2: return -INFINITY;
      default: return float(rng.Real(-300.0, 300.0));
    }
  } else {
    switch (rng.Int(0, 9)) {
      // With pixel 255, INT32_MAX - 10 sums to INT32_MAX + 245, which overflows int32; the
      // reference adds in int64 and clamps the result to 255.
      case 0: return INT32_MAX - int32_t(rng.Int(0, 300));
      // A value near INT32_MIN cannot win a dilation, where the reference starts from 0, and it
      // forces an erosion to 0.
      case 1: return INT32_MIN + int32_t(rng.Int(0, 300));
      default: return int32_t(rng.Int(-300, 300));
    }
  }
}

template <typename P>
void Sweep() {
  struct Case {
    int w, h, mw, mh;
  };
  // Mask widths 15, 16, 17 and 31, 32, 33 sit on either side of 16 and 32. Three masks are wider
  // than their image (17 over 9, 5 over 1, 31 over 3), so part of each window lies outside it.
  const Case cases[] = {{530, 3, 3, 3}, {17, 5, 1, 1}, {33, 4, 15, 2}, {40, 6, 16, 3}, {9, 3, 17, 1},
                        {1, 1, 5, 5},   {3, 2, 31, 4}, {64, 2, 32, 1}, {20, 7, 33, 3}};
  uint64_t seed = 1;
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const Case& c : cases)
      for (bool dilate : {true, false}) {
        rymtest::Rng rng(seed++);
        Canvas<P> src(c.w, c.h, 1, 2, Reach{}, rng);
        // One pixel is made NaN. In the 1x1 case it is the whole image: all 25 sums are NaN, none
        // is selected, and the expected result is the reference's starting value, -FLT_MAX for
        // dilation and FLT_MAX for erosion.
        if constexpr (std::is_same_v<P, float>) {
          src.set(int(rng.Int(0, c.w - 1)), int(rng.Int(0, c.h - 1)), 0, std::numeric_limits<float>::quiet_NaN());
        }
        std::vector<ValueOf<P>> values(size_t(c.mw) * c.mh);
        for (auto& v : values) v = RandomValue<P>(rng);
        const RymPoint32 anchor{int(rng.Int(0, c.mw - 1)), int(rng.Int(0, c.mh - 1))};
        const RymSize32 roi{c.w, c.h};
        // The spec is built for a region three columns wider than the one processed, since Init's
        // region is an upper bound and not an exact size.
        GraySpec<P> spec(RymSize32{c.w + 3, c.h}, values, RymSize32{c.mw, c.mh}, anchor);
        Target<P> dst(c.w, c.h, 1);
        ASSERT_EQ(GrayApi<P>::Run(dilate, src.roi(), int(src.step()), dst.roi(), int(dst.step()), roi, 1, spec.sp()),
                  rymOk);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " mask " + std::to_string(c.mw) +
                                 "x" + std::to_string(c.mh) + (dilate ? " dilate " : " erode ") + target;
        EXPECT_TRUE(dst.Untouched()) << what;
        const std::vector<P> want = Reference(src, c.w, c.h, values, c.mw, c.mh, anchor.x, anchor.y, dilate);
        // Comparing bytes instead of floats also tells -0 from +0.
        std::vector<uint8_t> bytes(want.size() * sizeof(P));
        std::memcpy(bytes.data(), want.data(), bytes.size());
        EXPECT_EQ(dst.Bytes(), bytes) << what;
      }
  });
}

TEST(MorphGray, Reference8u) { Sweep<uint8_t>(); }
TEST(MorphGray, Reference32f) { Sweep<float>(); }

TEST(MorphGray, WorkedExamples) {
  // A 3x1 mask of ones on a constant 10: 11 from both operations.
  const RymSize32 roi{7, 3};
  std::vector<uint8_t> src(21, 10), dst(21, 0);
  // Erosion adds the mask value just as dilation does and then takes the minimum, which is why
  // both give 10 + 1 = 11.
  GraySpec<uint8_t> ones(roi, {1, 1, 1}, RymSize32{3, 1}, RymPoint32{1, 0});
  for (bool dilate : {true, false}) {
    ASSERT_EQ(GrayApi<uint8_t>::Run(dilate, src.data(), 7, dst.data(), 7, roi, 1, ones.sp()), rymOk);
    EXPECT_EQ(dst, std::vector<uint8_t>(21, 11));
  }
  // A zero 3x3 mask is the flat 3x3 maximum and minimum with replicated edges.
  rymtest::Rng rng(8);
  const RymSize32 r2{23, 9};
  std::vector<uint8_t> img(size_t(23 * 9)), gray(img.size()), flat(img.size());
  rng.FillBytes(img.data(), img.size());
  GraySpec<uint8_t> zero(r2, std::vector<int32_t>(9, 0), RymSize32{3, 3}, RymPoint32{1, 1});
  int s = 0, b = 0;
  // The flat operations need a border spec and a work buffer, both sized by this query; the
  // grayscale ones need only their spec.
  ASSERT_EQ(rymiMorphologyBorderGetSize_8u_C1R(r2, RymSize32{3, 3}, &s, &b), rymOk);
  std::vector<uint8_t> fs(static_cast<size_t>(s)), fb(static_cast<size_t>(b)), full(9, 1);
  auto* fsp = reinterpret_cast<RymMorphBorderSpec*>(fs.data());
  ASSERT_EQ(rymiMorphologyBorderInit_8u_C1R(r2, full.data(), RymSize32{3, 3}, fsp, fb.data()), rymOk);
  ASSERT_EQ(rymiGrayDilateBorder_8u_C1R(img.data(), 23, gray.data(), 23, r2, rymBorderReplicate, zero.sp()), rymOk);
  ASSERT_EQ(rymiDilateBorder_8u_C1R(img.data(), 23, flat.data(), 23, r2, 1, 0, fsp, fb.data()), rymOk);
  EXPECT_EQ(gray, flat);
  ASSERT_EQ(rymiGrayErodeBorder_8u_C1R(img.data(), 23, gray.data(), 23, r2, rymBorderReplicate, zero.sp()), rymOk);
  ASSERT_EQ(rymiErodeBorder_8u_C1R(img.data(), 23, flat.data(), 23, r2, 1, 0, fsp, fb.data()), rymOk);
  EXPECT_EQ(gray, flat);
  // A 1x1 region under a 5x5 mask: the pixel plus the largest (smallest) value.
  std::vector<float> v(25);
  // Values run from -12 to 12, and clamping makes all 25 cells read the same pixel, so the results
  // are 3 + 12 = 15 and 3 - 12 = -9.
  for (int i = 0; i < 25; ++i) v[size_t(i)] = float(i - 12);
  GraySpec<float> big(RymSize32{1, 1}, v, RymSize32{5, 5}, RymPoint32{2, 2});
  const float p = 3.0f;
  float out = 0;
  ASSERT_EQ(rymiGrayDilateBorder_32f_C1R(&p, 4, &out, 4, RymSize32{1, 1}, rymBorderReplicate, big.sp()), rymOk);
  EXPECT_EQ(out, 15.0f);
  ASSERT_EQ(rymiGrayErodeBorder_32f_C1R(&p, 4, &out, 4, RymSize32{1, 1}, rymBorderReplicate, big.sp()), rymOk);
  EXPECT_EQ(out, -9.0f);
}

// The size query takes no anchor, so a bad anchor passes it and is first refused by Init.
TEST(MorphGray, SizeAndInitChecks) {
  const std::vector<int32_t> mask(15, 0);
  int size = -1;
  EXPECT_EQ(rymiMorphGrayGetSize_8u_C1R(RymSize32{1, 1}, mask.data(), RymSize32{3, 5}, &size), rymOk);
  // The 15 four-byte values take 60 of the 92 bytes. The 32f query below gives the same size for a
  // 900x2 region, so the region does not add to it.
  EXPECT_EQ(size, 92);
  EXPECT_EQ(rymiMorphGrayGetSize_32f_C1R(RymSize32{900, 2}, reinterpret_cast<const float*>(mask.data()),
                                         RymSize32{3, 5}, &size),
            rymOk);
  EXPECT_EQ(size, 92);
  struct Case {
    const char* what;
    RymSize32 roi, mask;
    RymPoint32 anchor;
    bool nullMask, nullOut;
    RymResult size, init;
  };
  // Some rows break two rules at once to pin the order: null pointers before sizes, and mask size
  // before anchor. In the last row 65536 * 8192 values of four bytes are 2^31 bytes, one more than
  // an int can report.
  const Case cases[] = {
      {"anchor (2, 4)", {4, 4}, {3, 5}, {2, 4}, false, false, rymOk, rymOk},
      {"anchor (3, 0)", {4, 4}, {3, 5}, {3, 0}, false, false, rymOk, rymErrBadAnchor},
      {"anchor (0, -1)", {4, 4}, {3, 5}, {0, -1}, false, false, rymOk, rymErrBadAnchor},
      {"null mask before a bad size", {0, 4}, {3, 5}, {0, 0}, true, false, rymErrNullPointer, rymErrNullPointer},
      {"null output", {4, 4}, {3, 5}, {0, 0}, false, true, rymErrNullPointer, rymErrNullPointer},
      {"zero mask height before the anchor", {4, 4}, {3, 0}, {9, 9}, false, false, rymErrBadSize, rymErrBadSize},
      {"values beyond an int32 size", {4, 4}, {65536, 8192}, {0, 0}, false, false, rymErrSizeOverLimit,
       rymErrSizeOverLimit},
  };
  for (const Case& c : cases) {
    int out = -7;
    EXPECT_EQ(rymiMorphGrayGetSize_8u_C1R(c.roi, c.nullMask ? nullptr : mask.data(), c.mask, c.nullOut ? nullptr : &out),
              c.size)
        << c.what;
    if (c.size != rymOk) {
      EXPECT_EQ(out, -7) << c.what;
    }
    std::vector<uint8_t> block(128, 0xEE);
    // mask holds 15 values. A larger claimed mask gets a null pointer instead, so Init has nothing
    // to read out of bounds, and the expected status becomes rymErrNullPointer.
    const bool fits = int64_t(c.mask.width) * c.mask.height <= 15;
    auto* sp = c.nullOut ? nullptr : reinterpret_cast<RymMorphGraySpec*>(block.data());
    EXPECT_EQ(rymiMorphGrayInit_8u_C1R(sp, c.roi, c.nullMask ? nullptr : (fits ? mask.data() : nullptr), c.mask,
                                       c.anchor),
              fits || c.nullMask || c.nullOut ? c.init : rymErrNullPointer)
        << c.what;
    if (c.init != rymOk) {
      EXPECT_EQ(block, std::vector<uint8_t>(128, 0xEE)) << c.what;
    }
  }
}

TEST(MorphGray, OperationChecksInOrder) {
  const RymSize32 initRoi{6, 4};
  GraySpec<float> spec(initRoi, std::vector<float>(9, 0.0f), RymSize32{3, 3}, RymPoint32{1, 1});
  struct Args {
    const float* src;
    int srcStep;
    float* dst;
    int dstStep;
    RymSize32 roi;
    int border;
    const RymMorphGraySpec* spec;
  };
  struct Case {
    const char* what;
    RymResult want;
    std::function<void(Args&)> spoil;
  };
  // The order these rows pin is null pointers, size, steps, border, and last the region against
  // Init's. For example, width 7 with border 0x11 must give rymErrBadArgument, while width 7 alone
  // gives rymErrBadSize.
  const Case cases[] = {
      {"null source", rymErrNullPointer, [](Args& a) { a.src = nullptr; a.roi.width = 0; }},
      {"null spec", rymErrNullPointer, [](Args& a) { a.spec = nullptr; }},
      {"zero width", rymErrBadSize, [](Args& a) { a.roi.width = 0; a.srcStep = 1; }},
      {"source step 4 * width - 4", rymErrBadStep, [](Args& a) { a.srcStep = 20; a.border = 3; }},
      {"destination step 4 * width + 2", rymErrStepNotMultiple, [](Args& a) { a.dstStep = 26; a.border = 3; }},
      {"mirror", rymErrBadArgument, [](Args& a) { a.border = 3; }},
      {"constant", rymErrBadArgument, [](Args& a) { a.border = 6; }},
      {"replicate with the top in memory", rymErrBadArgument, [](Args& a) { a.border = 0x11; a.roi.width = 7; a.srcStep = a.dstStep = 28; }},
      {"one column wider than Init's region", rymErrBadSize, [](Args& a) { a.roi.width = 7; a.srcStep = a.dstStep = 28; }},
      {"one row taller", rymErrBadSize, [](Args& a) { a.roi.height = 5; }},
      {"Init's region itself", rymOk, [](Args&) {}},
  };
  for (const Case& c : cases) {
    // 40 floats cover the larger regions too, 7x4 = 28 and 6x5 = 30, and leave 16 beyond the valid
    // 6x4 to show a write past its end.
    std::vector<float> src(40, 1.5f), dst(40, 0.0f);
    Args a{src.data(), 24, dst.data(), 24, initRoi, 1, spec.sp()};
    c.spoil(a);
    EXPECT_EQ(rymiGrayDilateBorder_32f_C1R(a.src, a.srcStep, a.dst, a.dstStep, a.roi, static_cast<RymBorderKind>(a.border), a.spec), c.want)
        << c.what;
    if (c.want != rymOk) {
      EXPECT_EQ(dst, std::vector<float>(40, 0.0f)) << c.what;
    } else {
      EXPECT_EQ(std::vector<float>(dst.begin(), dst.begin() + 24), std::vector<float>(24, 1.5f));
      EXPECT_EQ(std::vector<float>(dst.begin() + 24, dst.end()), std::vector<float>(16, 0.0f));
    }
  }
  // 8u steps: the width itself is a step, one byte less is not.
  GraySpec<uint8_t> s8(initRoi, std::vector<int32_t>(1, 0), RymSize32{1, 1}, RymPoint32{0, 0});
  std::vector<uint8_t> a(24, 3), b(24, 0);
  EXPECT_EQ(rymiGrayErodeBorder_8u_C1R(a.data(), 6, b.data(), 6, initRoi, rymBorderReplicate, s8.sp()), rymOk);
  EXPECT_EQ(rymiGrayErodeBorder_8u_C1R(a.data(), 5, b.data(), 6, initRoi, rymBorderReplicate, s8.sp()), rymErrBadStep);
}

}  // namespace
