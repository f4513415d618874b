// FAST-N detector: check order, the worked cases, the region's placement, and bit-exact
// comparison with the plain reference for every circle, mode and (16-point path) threshold,
// with guard bytes around the outputs, on every dispatch target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "features/corners/fastn.h"
#include "features/corners/fastn_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/reservation.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using fastnref::Image;
using fastnref::Params;

// Builds a detector spec in two steps: ask for the size, then initialise a block of that size. The
// threshold is a parameter of its own and p.t is not read here, so a caller that also runs the
// reference must keep the two in agreement.
std::vector<uint8_t> MakeSpec(int W, int H, const Params& p, float threshold) {
  int size = 0;
  EXPECT_EQ(rymiFastNGetSize(RymSize32{W, H}, p.radius, p.arc, p.bins, p.mode, rymElem8u, 1, &size), rymOk);
  std::vector<uint8_t> spec(static_cast<size_t>(size));
  EXPECT_EQ(rymiFastNInit(RymSize32{W, H}, p.radius, p.arc, p.bins, p.mode, threshold, rymElem8u, 1, spec.data()),
            rymOk);
  return spec;
}

// Blocks of random levels with noise: edges, corners and flat stretches.
Image TestImage(int W, int H, uint64_t seed) {
  // A fixed seed gives the same picture on each run, so a failure can be repeated.
  rymtest::Rng rng(seed);
  Image img{W, H, std::vector<uint8_t>(size_t(W) * H)};
  std::vector<int> level(64);
  for (int& l : level) l = int(rng.Int(0, 255));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Blocks are 4 wide and 5 high, and each takes one of the 64 levels. Pixel (9, 12) lies in
      // block column 2 and row 2, so it uses level (2 * 7 + 2 * 3) % 64 = 20. The noise is drawn
      // per pixel.
      const int v = level[size_t(((y / 5) * 7 + (x / 4) * 3) % 64)] + int(rng.Int(-12, 12));
      // The clamp has to come before the narrowing: a sum of -5 cast straight to uint8_t would
      // wrap to 251 and put a false extreme into a dark block.
      img.px[size_t(y) * W + x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  return img;
}

// What one call returned and left behind. corner and score hold the output pixels without their
// guards, row after row, so pixel (x, y) is at index y * w + x. guards covers the source, both
// outputs and the work buffer.
struct Outcome {
  RymResult status;
  int count;
  std::vector<uint8_t> corner, score;
  bool guards;
};

// One detector call on guarded copies; the outputs are w x h at the cut region's origin.
Outcome Detect(const Image& img, const std::vector<uint8_t>& spec, RymPoint32 offset, RymSize32 roi, int w, int h,
           bool withScore, size_t srcOffset = 0) {
  rymtest::GuardedImage<uint8_t> src(img.W, img.H, 1, 16, srcOffset);
  for (int y = 0; y < img.H; ++y) std::memcpy(src.row(y), &img.px[size_t(y) * img.W], size_t(img.W));
  rymtest::GuardedImage<uint8_t> corner(w, h, 1, 7), score(w, h, 1, 9, 3);
  // Known fill values show which output pixels the detector wrote: 0x33 left in corner or 0x44
  // left in score means the pixel was not touched.
  for (int y = 0; y < h; ++y) std::memset(corner.row(y), 0x33, size_t(w)), std::memset(score.row(y), 0x44, size_t(w));
  int bufSize = 0;
  EXPECT_EQ(rymiFastNGetBufferSize(spec.data(), roi, &bufSize), rymOk);
  // The work buffer has exactly the size the query reported, so a detector that needs more than it
  // asked for damages the guard bytes.
  rymtest::GuardedBuffer buf(size_t(bufSize), 5);
  // The count starts at -1, which no real result can equal, so an untouched count differs from a
  // count of 0.
  Outcome run{rymOk, -1, {}, {}, false};
  // The score image exists even when a null pointer is passed for it, so its 0x44 fill can still
  // be checked afterwards. The region goes in as roi, while w and h describe the outputs, which
  // are smaller when the region gets clipped.
  run.status = rymiFastN_8u_C1R(src.data(), src.step(), corner.data(), corner.step(), withScore ? score.data() : nullptr,
                                score.step(), &run.count, offset, roi, spec.data(), buf.data());
  run.corner = corner.PixelBytes();
  run.score = score.PixelBytes();
  run.guards = src.GuardsIntact() && corner.GuardsIntact() && score.GuardsIntact() && buf.GuardsIntact();
  return run;
}

// Compares one call with the reference over the region [x0, x0 + w) x [y0, y0 + h).
int Expect(const Image& img, const Params& p, int x0, int y0, int w, int h, const std::string& what) {
  // Pixel differences are whole numbers, so exceeding 10.5 and exceeding 10 both mean at least 11.
  // The added half must therefore give the same corners as the reference finds with the integer
  // p.t.
  const std::vector<uint8_t> spec = MakeSpec(img.W, img.H, p, float(p.t) + 0.5f);
  const bool withScore = (p.mode & rymFastNScore) != 0;
  const Outcome run = Detect(img, spec, RymPoint32{x0, y0}, RymSize32{w, h}, w, h, withScore);
  const fastnref::Output ref = fastnref::Detect(img, p, x0, y0, w, h);
  EXPECT_EQ(run.status, rymOk) << what;
  EXPECT_TRUE(run.guards) << what;
  EXPECT_EQ(run.count, ref.count) << what;
  int mismatches = 0;
  // Stops after five bad pixels, so one broken mode does not flood the log.
  for (size_t k = 0; k < ref.corner.size() && mismatches < 5; ++k) {
    const uint8_t got = run.corner[k];
    // A corner byte has two parts: the top two bits hold the class, 0x80 when the run on the
    // circle is darker than the centre and 0x40 when it is brighter, and the low six bits hold the
    // orientation bin.
    bool ok = (got & 0xC0) == ref.corner[k];
    // The bin is judged against the reference's angle and not against a stored bin number, and
    // just at corners, where there is an angle to judge.
    if (ok && ref.corner[k] && (p.mode & rymFastNOrientation)) ok = fastnref::BinFits(ref.angle[k], p.bins, got & 63);
    if (ok && !(p.mode & rymFastNOrientation)) ok = (got & 63) == 0;
    if (ok && withScore) ok = run.score[k] == ref.score[k];
    // With no score requested the score image must keep its fill, since the detector was given no
    // pointer to it.
    if (ok && !withScore) ok = run.score[k] == 0x44;
    if (!ok) {
      ++mismatches;
      ADD_FAILURE() << what << " at (" << k % size_t(w) << ", " << k / size_t(w) << "): corner " << int(got)
                    << " score " << int(run.score[k]) << ", expected " << int(ref.corner[k]) << " / "
                    << int(ref.score[k]);
    }
  }
  return ref.count;
}

// The bits combine as 0x4 for the segment test, 0x20 for scores, 0x2 for suppression and 0x1 for
// orientation. Suppression appears here together with scores because 0x6 is refused, as
// ChecksInOrder shows.
constexpr uint32_t kModes[] = {0x4, 0x5, 0x24, 0x25, 0x26, 0x27};

TEST(FastNDetect, EveryCircleAndModeMatchesTheReference) {
  const Image img = TestImage(61, 43, 7);
  struct Circle {
    int radius, arc;
  };
  const Circle circles[] = {{1, 5}, {1, 8}, {2, 7}, {2, 12}, {3, 9}, {3, 12}, {3, 16},
                            {5, 15}, {5, 28}, {7, 21}, {9, 27}, {9, 52}};
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const Circle& c : circles) {
      int found = 0;
      for (uint32_t mode : kModes) {
        // The fields are radius, arc, threshold, mode and bins. Bins are non-zero just for the
        // modes with the orientation bit. Seven does not divide a turn into halves or quarters,
        // unlike the 16 and 64 used elsewhere.
        const Params p{c.radius, c.arc, 9, mode, mode & 1 ? 7 : 0};
        const std::string what = target + " r" + std::to_string(c.radius) + " N" + std::to_string(c.arc) +
                                 " mode " + std::to_string(mode);
        found += Expect(img, p, 0, 0, img.W, img.H, what + " whole");
        // A region off the edges: its neighbours outside are tested for suppression.
        Expect(img, p, 11, 10, 37, 21, what + " inner");
      }
      // Guards against an empty success: if the picture had no corner for some circle, the
      // comparisons would pass on zeros alone.
      EXPECT_GT(found, 0) << "r" << c.radius << " N" << c.arc;
    }
  });
}

TEST(FastNDetect, SixteenPointPathEveryThreshold) {
  // Thresholds run to 254, the last one that a difference of 255 can still exceed. NoCorners takes
  // over from 255.
  const Image img = TestImage(83, 21, 11);
  for (uint32_t mode : kModes)
    for (int t = 0; t <= 254; ++t) Expect(img, Params{3, 9, t, mode, 64}, 0, 0, img.W, img.H, "t " + std::to_string(t));
  // Every target once per mode, at a few thresholds, with identical bits.
  for (uint32_t mode : kModes)
    for (int t : {0, 5, 30, 254}) {
      const Params p{3, 9, t, mode, 13};
      const std::vector<uint8_t> spec = MakeSpec(img.W, img.H, p, float(t));
      // Here the targets are compared with each other on whole corner bytes, orientation bins
      // included, so two targets may not settle on different bins for the same pixel.
      const auto runs = rymtest::ResultsPerTarget([&] {
        const Outcome r = Detect(img, spec, RymPoint32{0, 0}, RymSize32{img.W, img.H}, img.W, img.H, true);
        EXPECT_TRUE(r.guards);
        return std::make_pair(r.corner, r.score);
      });
      for (const auto& r : runs) EXPECT_EQ(r, runs[0]) << mode << " " << t;
    }
}

// The 16-point path, with and without suppression, at every region width from 1 to 70 (each
// target's vector heads and tails), from the image's corner and from an offset, odd heights.
TEST(FastNDetect, SixteenPointPathEveryWidth) {
  // The widest offset region ends at column 5 + 70 = 75 of 76, so no region is clipped and the
  // rymOk that Expect demands holds throughout. Widths below 7 from column 0 hold few or no
  // testable pixels, since radius 3 rules out columns 0 to 2.
  const Image img = TestImage(76, 13, 5);
  rymtest::ForEachTarget([&](const std::string& target) {
    for (uint32_t mode : {0x24u, 0x26u})
      for (int w = 1; w <= 70; ++w) {
        const Params p{3, 9, 10, mode, 0};
        const std::string what = target + " mode " + std::to_string(mode) + " width " + std::to_string(w);
        Expect(img, p, 0, 0, w, 11, what + " from (0, 0)");
        Expect(img, p, 5, 1, w, 9, what + " from (5, 1)");
      }
  });
}

// Rows of more than 64 blocks of the widest vectors: the side test runs 64 blocks at a time.
TEST(FastNDetect, SixteenPointPathLongRows) {
  // With 64-byte vectors, 64 blocks make 4096 columns. Of the 4203 columns, 4197 remain after the
  // 3-pixel borders, so a row needs a second batch and a tail. Nine rows leave three to test.
  const Image img = TestImage(4203, 9, 3);
  rymtest::ForEachTarget([&](const std::string& target) {
    for (uint32_t mode : {0x24u, 0x26u})
      Expect(img, Params{3, 9, 10, mode, 0}, 0, 0, img.W, img.H, target + " mode " + std::to_string(mode));
  });
}

// One bright or dark pixel on a flat background: its whole circle differs alike.
TEST(FastNDetect, SinglePixel) {
  struct Case {
    uint8_t background, pixel;
    uint8_t cls;
  };
  for (const Case& c : {Case{0, 200, 0x80}, Case{200, 0, 0x40}})
    for (int arc : {9, 12})
      for (uint32_t mode : kModes) {
        Image img{20, 20, std::vector<uint8_t>(400, c.background)};
        // The pixel is at column 8, row 9. Its own circle is flat background, so all 16
        // differences are 200. Other pixels see it as at most one point of their circle, far short
        // of an arc of 9 or 12, hence the count of 1.
        img.px[size_t(9) * 20 + 8] = c.pixel;
        const std::vector<uint8_t> spec = MakeSpec(20, 20, Params{3, arc, 20, mode, 16}, 20.0f);
        const Outcome run = Detect(img, spec, RymPoint32{0, 0}, RymSize32{20, 20}, 20, 20, true);
        EXPECT_EQ(run.status, rymOk);
        EXPECT_EQ(run.count, 1);
        for (size_t k = 0; k < run.corner.size(); ++k) {
          const bool at = k == size_t(9) * 20 + 8;
          // Equal differences all round: the 16-point path's folded sums are +0 exactly, so
          // the angle is +0 and the bin 0; the general sums keep rounding residues.
          EXPECT_EQ(arc == 9 ? run.corner[k] : run.corner[k] & 0xC0, at ? c.cls : 0) << k;
          if (mode & rymFastNScore) {
            EXPECT_EQ(run.score[k], at ? 200 : 0) << k;
          }
        }
      }
}

TEST(FastNDetect, Runs) {
  // The circle of (10, 10) holds darker points (0) on the arc given, the others equal the
  // centre (100); a run may wrap from the last point to point 0.
  struct Case {
    int radius, first, length, arc;
    bool corner;
  };
  // In the fourth case the run starts at point 12 and has 9 points: 12 to 15, then 0 to 4. The
  // fifth covers 14, 15 and 0 to 5, which is 8 points and one short of its arc.
  const Case cases[] = {{3, 0, 11, 12, false}, {3, 5, 11, 12, false}, {3, 10, 12, 12, true}, {3, 12, 9, 9, true},
                        {3, 14, 8, 9, false},  {1, 6, 5, 5, true},    {9, 40, 26, 27, false}, {9, 40, 27, 27, true},
                        {5, 27, 15, 15, true}};
  for (const Case& c : cases) {
    // A 21 x 21 image leaves 10 pixels on each side of the centre, enough for the largest radius
    // here, 9.
    Image img{21, 21, std::vector<uint8_t>(441, 100)};
    const rym::FastNCircle* circle = rym::FindFastNCircle(c.radius);
    for (int k = 0; k < c.length; ++k) {
      // Offsets are stored as x, then y, while the image index needs the row first, so o[1]
      // selects the row and o[0] the column. The modulo carries a run past the last point to point
      // 0.
      const auto* o = circle->offsets[(c.first + k) % circle->points];
      img.px[size_t(10 + o[1]) * 21 + size_t(10 + o[0])] = 0;
    }
    const Params p{c.radius, c.arc, 10, 0x24, 0};
    const std::vector<uint8_t> spec = MakeSpec(21, 21, p, 10.0f);
    const Outcome run = Detect(img, spec, RymPoint32{0, 0}, RymSize32{21, 21}, 21, 21, true);
    EXPECT_EQ(run.corner[10 * 21 + 10], c.corner ? 0x80 : 0) << c.radius << " " << c.first << " " << c.length;
    if (c.corner) {
      EXPECT_EQ(run.score[10 * 21 + 10], 100);
    }
  }
  // Two runs of 4 and 5 darker points make no 16-point corner.
  Image img{21, 21, std::vector<uint8_t>(441, 100)};
  // Point 4 is left out, which gives runs 0 to 3 and 5 to 9. Together they are 9 points, as many
  // as the arc asks for, so a test that counted points without checking that they are contiguous
  // would fail here.
  for (int k : {0, 1, 2, 3, 5, 6, 7, 8, 9}) {
    const auto* o = rym::kFastNCircle16[k];
    img.px[size_t(10 + o[1]) * 21 + size_t(10 + o[0])] = 0;
  }
  const Outcome run = Detect(img, MakeSpec(21, 21, Params{3, 9, 10, 0x24, 0}, 10.0f), RymPoint32{0, 0},
                         RymSize32{21, 21}, 21, 21, true);
  EXPECT_EQ(run.corner[10 * 21 + 10], 0);
}

TEST(FastNDetect, SuppressionKeepsTheLargerOrEqualScores) {
  for (int second : {60, 61}) {
    // The two bright pixels touch, and neither lies on the other's radius 3 circle. Each therefore
    // sees a ring of zeros, and its score is its own level: 61 for the left one and 60 or 61 for
    // the right one.
    Image img{24, 20, std::vector<uint8_t>(480, 0)};
    img.px[size_t(10) * 24 + 10] = 61;
    img.px[size_t(10) * 24 + 11] = uint8_t(second);
    const std::vector<uint8_t> spec = MakeSpec(24, 20, Params{3, 9, 20, 0x26, 0}, 20.0f);
    const Outcome run = Detect(img, spec, RymPoint32{0, 0}, RymSize32{24, 20}, 24, 20, true);
    // Equal scores do not suppress each other, so 61 beside 61 keeps both. With 60 beside 61 the
    // smaller one is dropped, and its score is cleared to 0 as well.
    EXPECT_EQ(run.count, second == 61 ? 2 : 1);
    EXPECT_EQ(run.score[10 * 24 + 10], 61);
    EXPECT_EQ(run.score[10 * 24 + 11], second == 61 ? 61 : 0);
  }
}

TEST(FastNDetect, NoCorners) {
  const Image img = TestImage(40, 30, 3);
  // A difference cannot exceed 255, so these thresholds admit nothing. The last is the largest
  // float below 2^31, so it still fits a signed 32-bit integer where the next float up would not.
  for (float threshold : {255.0f, 1000.0f, 2147483520.0f}) {
    const std::vector<uint8_t> spec = MakeSpec(40, 30, Params{3, 9, 0, 0x27, 8}, threshold);
    const Outcome run = Detect(img, spec, RymPoint32{0, 0}, RymSize32{40, 30}, 40, 30, true);
    EXPECT_EQ(run.status, rymOk);
    EXPECT_EQ(run.count, 0);
    // Finding no corner still counts as a full run: each output pixel must be overwritten with 0,
    // not left at its fill.
    EXPECT_EQ(run.corner, std::vector<uint8_t>(1200, 0));
    EXPECT_EQ(run.score, std::vector<uint8_t>(1200, 0));
  }
  // 6 x 6 with radius 3: nothing can be tested.
  const Image small = TestImage(6, 6, 4);
  // Radius 3 needs a 7 x 7 neighbourhood, so a 6 x 6 image has no pixel with a complete circle.
  // The call must still succeed and clear the output.
  const Outcome run = Detect(small, MakeSpec(6, 6, Params{3, 9, 0, 0x24, 0}, 0.0f), RymPoint32{0, 0},
                         RymSize32{6, 6}, 6, 6, true);
  EXPECT_EQ(run.status, rymOk);
  EXPECT_EQ(run.count, 0);
  EXPECT_EQ(run.corner, std::vector<uint8_t>(36, 0));
}

TEST(FastNDetect, RegionCutToTheImage) {
  const Image img = TestImage(100, 100, 5);
  const Params p{3, 9, 8, 0x26, 0};
  const std::vector<uint8_t> spec = MakeSpec(100, 100, p, 8.0f);
  struct Case {
    RymPoint32 offset;
    RymSize32 roi;
    int x0, y0, w, h;  // the cut region, w 0 when nothing is left
    RymResult status;
  };
  // The first region spans columns -2 to 7, of which 0 to 7 remain, so its width is 8. The outputs
  // start at the cut region: their first pixel is then image pixel (0, 0), not the requested
  // corner at -2. The third spans columns -5 to -1 and leaves nothing.
  const Case cases[] = {
      {{-2, 0}, {10, 5}, 0, 0, 8, 5, rymWarnRoiClipped},     {{95, 97}, {10, 10}, 95, 97, 5, 3, rymWarnRoiClipped},
      {{-5, -1}, {5, 9}, 0, 0, 0, 0, rymWarnRoiClipped},     {{100, 0}, {4, 4}, 0, 0, 0, 0, rymWarnRoiClipped},
      {{0, 100}, {4, 4}, 0, 0, 0, 0, rymWarnRoiClipped},     {{1, 1}, {2, 98}, 1, 1, 2, 98, rymOk},
      {{3, 3}, {94, 94}, 3, 3, 94, 94, rymOk},
  };
  for (const Case& c : cases) {
    // An empty cut region still gets a 4 x 4 output, which gives the test pixels whose fill must
    // survive.
    const int ow = c.w ? c.w : 4, oh = c.w ? c.h : 4;
    const Outcome run = Detect(img, spec, c.offset, c.roi, ow, oh, true);
    EXPECT_EQ(run.status, c.status) << c.offset.x << "," << c.offset.y;
    EXPECT_TRUE(run.guards);
    if (!c.w) {
      EXPECT_EQ(run.count, -1) << "count untouched";
      EXPECT_EQ(run.corner, std::vector<uint8_t>(size_t(ow) * oh, 0x33));
      continue;
    }
    const fastnref::Output ref = fastnref::Detect(img, p, c.x0, c.y0, c.w, c.h);
    EXPECT_EQ(run.count, ref.count);
    // Whole bytes can be compared directly because mode 0x26 has no orientation, so the bin bits
    // are 0 on both sides.
    EXPECT_EQ(run.corner, ref.corner);
    EXPECT_EQ(run.score, ref.score);
  }
}

// Each case breaks one argument or spec field of a valid call; nothing may be written.
TEST(FastNDetect, ChecksInOrder) {
  const Image img = TestImage(32, 24, 9);
  struct Call {
    const uint8_t* src;
    int srcStep;
    uint8_t* corner;
    int cornerStep;
    uint8_t* score;
    int scoreStep;
    int* count;
    RymPoint32 offset;
    RymSize32 roi;
    std::vector<uint8_t> spec;
    uint8_t* buffer;
  };
  std::vector<uint8_t> corner(32 * 24, 0x33), score(32 * 24, 0x44), buffer(2048);
  int count = -1;
  using fastnref::SetField;
  // Many edits break two things at once, and the expected status names the check that must come
  // first. In the first case src is null and the region is empty, and the null pointer wins. The
  // score pointer is tested later than the other pointers, after mode and bins, because the mode
  // decides whether it is needed.
  const fastnref::EditCase<Call> cases[] = {
      {"src", [](Call& c) { c.src = nullptr, c.roi.width = 0; }, rymErrNullPointer},
      {"corner", [](Call& c) { c.corner = nullptr; }, rymErrNullPointer},
      {"spec", [](Call& c) { c.spec.clear(); }, rymErrNullPointer},
      {"buffer", [](Call& c) { c.buffer = nullptr; }, rymErrNullPointer},
      {"count", [](Call& c) { c.count = nullptr; }, rymErrNullPointer},
      {"roi", [](Call& c) { c.roi.height = 0, SetField(c.spec, 0, 0); }, rymErrBadSize},
      {"lead 0", [](Call& c) { c.spec[0] = 0; }, rymErrBadSpec},
      {"lead 9", [](Call& c) { c.spec[0] = 9; }, rymErrBadSpec},
      {"tag", [](Call& c) { SetField(c.spec, 0, 0x4B617391), SetField(c.spec, 4, 5); }, rymErrBadSpec},
      {"thresholdInt", [](Call& c) { SetField(c.spec, 44, -1); }, rymErrBadSpec},
      {"elemType", [](Call& c) { SetField(c.spec, 4, rymElem16u), SetField(c.spec, 8, 3); }, rymErrBadElemType},
      {"channels", [](Call& c) { SetField(c.spec, 8, 3), SetField(c.spec, 12, 0); }, rymErrChannelCount},
      {"spec width", [](Call& c) { SetField(c.spec, 12, 0), SetField(c.spec, 32, 6); }, rymErrBadSize},
      {"spec height", [](Call& c) { SetField(c.spec, 16, -3); }, rymErrBadSize},
      {"mode 0x6", [](Call& c) { SetField(c.spec, 32, 0x6), SetField(c.spec, 28, 0); }, rymErrBadArgument},
      {"mode 0x45", [](Call& c) { SetField(c.spec, 32, 0x45); }, rymErrBadArgument},
      {"bins 65", [](Call& c) { SetField(c.spec, 28, 65), c.score = nullptr; }, rymErrOutOfRange},
      {"score null", [](Call& c) { c.score = nullptr, SetField(c.spec, 20, 4); }, rymErrNullPointer},
      {"radius 4", [](Call& c) { SetField(c.spec, 20, 4), SetField(c.spec, 24, 1); }, rymErrBadArgument},
      {"arc 8", [](Call& c) { SetField(c.spec, 24, 8), c.srcStep = 1; }, rymErrOutOfRange},
      {"src step", [](Call& c) { c.srcStep = 31, c.corner = const_cast<uint8_t*>(c.src); }, rymErrBadStep},
      {"corner step", [](Call& c) { c.cornerStep = 7; }, rymErrBadStep},
      {"score step", [](Call& c) { c.scoreStep = -8; }, rymErrBadStep},
      {"in place", [](Call& c) { c.corner = const_cast<uint8_t*>(c.src); }, rymErrInPlace},
  };
  const Params p{3, 9, 10, 0x27, 8};
  for (const auto& k : cases) {
    Call c{img.px.data(), 32, corner.data(), 32, score.data(), 32, &count, {4, 4}, {8, 8},
           MakeSpec(32, 24, p, 10.0f), buffer.data()};
    std::vector<uint8_t> srcCopy = img.px;
    // Each case gets a fresh copy of the source, since some edits use it as the output too. The
    // pointer must be replaced before the edit runs, because those edits copy c.src into c.corner.
    c.src = srcCopy.data();
    k.edit(c);
    EXPECT_EQ(rymiFastN_8u_C1R(c.src, c.srcStep, c.corner, c.cornerStep, c.score, c.scoreStep, c.count, c.offset,
                               c.roi, c.spec.empty() ? nullptr : c.spec.data(), c.buffer),
              k.status)
        << k.what;
    EXPECT_EQ(count, -1) << k.what;
    EXPECT_EQ(corner, std::vector<uint8_t>(32 * 24, 0x33)) << k.what;
    EXPECT_EQ(score, std::vector<uint8_t>(32 * 24, 0x44)) << k.what;
    EXPECT_EQ(srcCopy, img.px) << k.what;
  }
  // Without rymFastNScore the score pointer and step are not looked at.
  const std::vector<uint8_t> spec = MakeSpec(32, 24, Params{3, 9, 10, 0x5, 8}, 10.0f);
  // The corner step of 8 is the smallest allowed, being the region's width and not the image's 32.
  EXPECT_EQ(rymiFastN_8u_C1R(img.px.data(), 32, corner.data(), 8, nullptr, 0, &count, {4, 4}, {8, 8}, spec.data(),
                             buffer.data()),
            rymOk);
}

// A region whose work buffer rymiFastNGetBufferSize cannot report is refused before the
// detector reads the image or writes its outputs (inaccessible reservations of the claimed
// size), however much of it lies inside the image.
TEST(FastNDetect, RegionsTheBufferQueryRefusesAreRefused) {
  struct Case {
    const char* what;
    RymSize32 image, roi;
    RymPoint32 offset;
  };
  // The second region is cut to 400000000 columns, which is still wider than the 357913836 the
  // query refuses, so clipping does not rescue it.
  const Case cases[] = {
      {"the whole image", {1073741825, 2}, {1073741825, 2}, {0, 0}},
      {"cut to the image", {400000000, 3}, {1073741825, 2}, {-5, 0}},
      {"the narrowest the query refuses", {357913836, 2}, {357913836, 2}, {0, 0}},
  };
  // The query accepts this zeroed block for the narrower region at the end of the test, so the
  // refusals in the loop come from the region's size.
  uint8_t probe[8] = {};
  for (const Case& c : cases) {
    int size = 7;
    ASSERT_EQ(rymiFastNGetBufferSize(probe, c.roi, &size), rymErrSizeOverLimit) << c.what;
    const std::vector<uint8_t> spec = MakeSpec(c.image.width, c.image.height, Params{3, 9, 10, 0x27, 8}, 10.0f);
    const size_t bytes = rymtest::ImageBytes(c.image.width, c.image.height);
    const rymtest::Reservation src(bytes), corner(bytes), score(bytes);
    // A failed reservation would hand the detector a null pointer, and the call would then stop at
    // the null check instead of the size check under test.
    ASSERT_TRUE(src.data() && corner.data() && score.data());
    rymtest::GuardedBuffer buffer(4096);
    // Filling the inside with the guard byte too lets the test notice a write anywhere in the work
    // buffer, not just past its ends.
    std::memset(buffer.data(), rymtest::kGuardByte, buffer.size());
    int count = -1;
    EXPECT_EQ(rymiFastN_8u_C1R(src.data(), c.image.width, corner.data(), c.image.width, score.data(), c.image.width,
                               &count, c.offset, c.roi, spec.data(), buffer.data()),
              rymErrSizeOverLimit)
        << c.what;
    EXPECT_EQ(count, -1) << c.what;
    EXPECT_TRUE(buffer.GuardsIntact() && std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size()) ==
                                             std::vector<uint8_t>(buffer.size(), rymtest::kGuardByte))
        << c.what;
  }
  // One pixel narrower fits the query.
  int size = 0;
  // The reported size is one below the largest 32-bit signed integer.
  EXPECT_EQ(rymiFastNGetBufferSize(probe, RymSize32{357913835, 2}, &size), rymOk);
  EXPECT_EQ(size, 2147483646);
}

// Bins cover [0, 2 pi) from 0. An angle of 2 pi itself, which a turned angle just below zero
// becomes, reaches the bin count for most counts (8 among them); that bin folds to 0, and no
// bin reaches the count.
TEST(FastNDetect, BinOfTheFullTurn) {
  int folded = 0;
  for (int bins = 1; bins <= 64; ++bins) {
    const float scale = rym::FastNBinScale(bins);
    // The second value is 2 pi - 1e-8, computed in double. Floats near 6.28 are about 4.8e-7
    // apart, so it rounds to 6.2831855f, a little above 2 pi. That is how a tiny negative angle
    // ends up at a full turn.
    for (float turn : {6.2831855f, float(double(-1e-8f) + 6.283185307179586)}) {
      const int raw = int(turn * scale);
      EXPECT_EQ(rym::FastNBin(turn, scale, bins), raw >= bins ? 0 : raw) << bins;
      folded += raw == bins;
    }
    EXPECT_EQ(rym::FastNBin(0.0f, scale, bins), 0);
    // The middle of the last bin must not be folded. With 4 bins the angle is 3.5 quarters of a
    // turn, which gives bin 3.
    EXPECT_EQ(rym::FastNBin(6.2831855f * (float(bins) - 0.5f) / float(bins), scale, bins), bins - 1) << bins;
  }
  EXPECT_EQ(rym::FastNBin(6.2831855f, rym::FastNBinScale(8), 8), 0);
  // The loop makes 128 full-turn checks, two for each bin count. This makes sure that a good share
  // of them really reach the fold.
  EXPECT_GT(folded, 32);
}

// The eight-lane arctangent: special lanes and accuracy against the double arctangent.
TEST(FastNDetect, Atan2Lanes) {
  const float pi = 3.1415927f;
  // The special values share one vector, so each must be handled in its own lane without
  // disturbing the others. Signed zeros matter: y = +0 with x = -0 gives pi, and y = -0 with x =
  // -2 gives -pi.
  const float y[8] = {+0.0f, +0.0f, 1.0f, NAN, -0.0f, 1e-40f, INFINITY, -3.0f};
  const float x[8] = {-0.0f, +0.0f, 0.0f, 1.0f, -2.0f, 1.0f, -INFINITY, 1e30f};
  float out[8];
  rym::Atan2Lanes8_32f(y, x, out);
  EXPECT_EQ(out[0], pi);
  EXPECT_EQ(out[1], 0.0f);
  // The comparison above cannot tell -0 from +0, so the sign bit is checked separately.
  EXPECT_FALSE(std::signbit(out[1]));
  EXPECT_EQ(out[2], 1.5707964f);
  EXPECT_TRUE(std::isnan(out[3]));
  EXPECT_EQ(out[4], -pi);
  EXPECT_EQ(out[5], float(std::atan2(1e-40, 1.0)));
  EXPECT_EQ(out[6], float(3 * M_PI / 4));
  EXPECT_EQ(out[7], float(std::atan2(-3.0, 1e30)));
  rymtest::Rng rng(21);
  for (int k = 0; k < 4000; ++k) {
    float yy[8], xx[8], o[8];
    for (int l = 0; l < 8; ++l) yy[l] = float(rng.Real(-500, 500)), xx[l] = float(rng.Real(-500, 500));
    rym::Atan2Lanes8_32f(yy, xx, o);
    for (int l = 0; l < 8; ++l) {
      const float ref = float(std::atan2(double(yy[l]), double(xx[l])));
      // One ulp is the gap from the reference's magnitude to the next float above it, so the
      // tolerance shrinks along with small angles.
      const float ulp = std::nextafter(std::fabs(ref), INFINITY) - std::fabs(ref);
      EXPECT_LE(std::fabs(o[l] - ref), 3.0f * ulp)
          << yy[l] << " " << xx[l];
    }
  }
}

// A block copied to another remainder modulo 8 is read through byte 0 and memcpy, so it works
// exactly as where Init wrote it: same corners, scores and orientation bins.
TEST(FastNMovedSpec, CopyToAnyAddressGivesTheSameResult) {
  const Image img = TestImage(40, 30, 77);
  Params p{};
  p.radius = 3, p.arc = 9, p.bins = 16, p.mode = rymFastNSegmentTest | rymFastNScore | rymFastNOrientation;
  const std::vector<uint8_t> inPlace = MakeSpec(img.W, img.H, p, 12.0f);
  const Outcome want = Detect(img, inPlace, RymPoint32{0, 0}, RymSize32{img.W, img.H}, img.W, img.H, true);
  ASSERT_EQ(want.status, rymOk);
  ASSERT_GT(want.count, 0);
  for (size_t shift = 1; shift < 8; ++shift) {
    // The 8 extra bytes leave room for the largest shift, 7. Init writes at the shifted address,
    // and the copy then starts at the front of its own vector, so the block's contents were laid
    // out for a different alignment from the one they are read at.
    std::vector<uint8_t> original(inPlace.size() + 8);
    ASSERT_EQ(rymiFastNInit(RymSize32{img.W, img.H}, p.radius, p.arc, p.bins, p.mode, 12.0f, rymElem8u, 1,
                            original.data() + shift),
              rymOk);
    const std::vector<uint8_t> moved(original.begin() + std::ptrdiff_t(shift),
                                     original.begin() + std::ptrdiff_t(shift + inPlace.size()));
    const Outcome got = Detect(img, moved, RymPoint32{0, 0}, RymSize32{img.W, img.H}, img.W, img.H, true);
    EXPECT_EQ(got.status, rymOk) << shift;
    EXPECT_EQ(got.count, want.count) << shift;
    EXPECT_EQ(got.corner, want.corner) << shift;
    EXPECT_EQ(got.score, want.score) << shift;
    EXPECT_TRUE(got.guards) << shift;
  }
}

}  // namespace
