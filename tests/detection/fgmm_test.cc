// Gaussian-mixture background model: sizes and check orders, the first frame, the learning
// rate, the mended faults (region, moved blocks, a count of 0, sizes, the rate's divisor), a
// bit-exact comparison with a plain model over a synthetic sequence, and a sample image.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "detection/fgmm/fgmm.h"
#include "detection/fgmm_reference.h"
#include "pnm.h"
#include "rymcv.h"
#include "support/fp_compare.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

static_assert(sizeof(RymFGMMParams) == 44 && offsetof(RymFGMMParams, shadowValue) == 36 &&
                  offsetof(RymFGMMParams, shadowRatio) == 40,
              "the parameter record's layout");

RymFGMMParams Params() {
  RymFGMMParams p{};
  p.historyLength = 20;
  p.gaussianCount = 5;
  p.initialVariance = 100.0f;
  p.minVariance = 16.0f;
  p.maxVariance = 500.0f;
  p.backgroundFactor = 16.0f;
  p.backgroundWeight = 0.9f;
  p.matchFactor = 9.0f;
  p.pruneFactor = 0.05f;
  p.shadowValue = 127;
  p.shadowDetection = 0;
  p.shadowRatio = 0.5f;
  return p;
}

// A spec block with guard bytes around it, placed `offset` bytes past a 64-byte boundary,
// and readers of its documented layout.
class Model {
 public:
  Model(int w, int h, int maxG, const RymFGMMParams& p, size_t offset = 5) : w_(w), h_(h), buf_(Size(w, h, maxG), offset) {
    EXPECT_EQ(rymiFGMMInit_8u_C3R(RymSize32{w, h}, maxG, &p, buf_.data()), rymOk);
  }
  static size_t Size(int w, int h, int g) {
    int size = 0;
    EXPECT_EQ(rymiFGMMGetBufferSize_8u_C3R(RymSize32{w, h}, g, &size), rymOk);
    return size_t(size);
  }
  RymFGMMSpec* spec() { return reinterpret_cast<RymFGMMSpec*>(buf_.data()); }
  uint8_t* block() { return buf_.data(); }
  size_t bytes() const { return buf_.size(); }
  bool GuardsIntact() const { return buf_.GuardsIntact(); }
  uint8_t* header() {
    const uintptr_t a = reinterpret_cast<uintptr_t>(buf_.data());
    return reinterpret_cast<uint8_t*>((a + 31) & ~uintptr_t(31));
  }
  template <typename T>
  T Field(size_t off) {
    T v;
    std::memcpy(&v, header() + off, sizeof v);
    return v;
  }
  uint32_t frameCount() { return Field<uint32_t>(0); }
  int32_t gaussianCount() { return Field<int32_t>(48); }
  int count(int p) { return Field<uint8_t*>(8)[p]; }
  float& weight(int s, int p) { return Field<float**>(64)[s][p]; }
  // The record of slot s of pixel p: mean 0, 1, 2, variance.
  const float* record(int s, int p) {
    const int m = Field<int32_t**>(80)[s][p];
    return Field<float**>(72)[m] + 4 * p;
  }
  RymResult Feed(const std::vector<uint8_t>& frame, std::vector<uint8_t>& mask, const RymFGMMParams* p, double rate) {
    return rymiFGMMForeground_8u_C3R(frame.data(), 3 * w_, mask.data(), w_, RymSize32{w_, h_}, spec(), p, rate);
  }

 private:
  int w_, h_;
  rymtest::GuardedBuffer buf_;
};

TEST(FgmmSize, WorkedSizesAndLimits) {
  struct Case {
    int w, h, g;
    RymResult status;
    int size;
  };
  const Case cases[] = {
      {1, 1, 1, rymOk, 640},
      {4, 1, 3, rymOk, 864},
      {640, 480, 5, rymOk, 37171808},
      {1920, 1080, 50, rymErrSizeOverLimit, -1},  // 2,490,395,264 bytes
      {1, 1, 255, rymOk, 416 + 32 + 3 * 2048 + 2 * 1024 + 4096},
      {1, 1, 256, rymErrBadArgument, -1},  // counts are bytes
      {1, 1, 0, rymErrBadArgument, -1},
      {0, 1, 1, rymErrBadSize, -1},
      {1, -1, 0, rymErrBadSize, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " G " + std::to_string(c.g));
    int size = -1;
    EXPECT_EQ(rymiFGMMGetBufferSize_8u_C3R(RymSize32{c.w, c.h}, c.g, &size), c.status);
    EXPECT_EQ(size, c.size);
  }
  EXPECT_EQ(rymiFGMMGetBufferSize_8u_C3R(RymSize32{0, 0}, 0, nullptr), rymErrNullPointer);

  // Init: the same order after its two pointers; nothing written on error.
  const RymFGMMParams p = Params();
  std::vector<uint8_t> block(1024, 0xEE);
  EXPECT_EQ(rymiFGMMInit_8u_C3R(RymSize32{0, 0}, 0, nullptr, block.data()), rymErrNullPointer);
  EXPECT_EQ(rymiFGMMInit_8u_C3R(RymSize32{0, 0}, 0, &p, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiFGMMInit_8u_C3R(RymSize32{1, 0}, 0, &p, block.data()), rymErrBadSize);
  EXPECT_EQ(rymiFGMMInit_8u_C3R(RymSize32{1, 1}, 256, &p, block.data()), rymErrBadArgument);
  EXPECT_EQ(rymiFGMMInit_8u_C3R(RymSize32{1920, 1080}, 50, &p, block.data()), rymErrSizeOverLimit);
  EXPECT_EQ(block, std::vector<uint8_t>(1024, 0xEE));
}

TEST(FgmmForeground, FirstFrame) {
  for (int shadows : {0, 1}) {
    SCOPED_TRACE(shadows ? "shadow detection" : "no shadow detection");
    RymFGMMParams p = Params();
    p.shadowDetection = uint8_t(shadows);
    const int w = 6, h = 2;
    Model m(w, h, 3, p);
    std::vector<uint8_t> frame(size_t(w) * h * 3), mask(size_t(w) * h, 0x11);
    rymtest::Rng rng(3);
    rng.FillBytes(frame.data(), frame.size());
    std::memset(frame.data() + 9, 0, 3);  // pixel 3 black
    ASSERT_EQ(m.Feed(frame, mask, nullptr, 0.3), rymOk);  // a given rate is not used on the first frame
    EXPECT_EQ(m.frameCount(), 1u);
    for (int i = 0; i < w * h; ++i) {
      EXPECT_EQ(m.count(i), 1);
      EXPECT_EQ(m.weight(0, i), 1.0f);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(m.record(0, i)[c], float(frame[3 * i + c]));
      EXPECT_EQ(m.record(0, i)[3], p.initialVariance);
      EXPECT_EQ(mask[i], (shadows && i != 3) ? p.shadowValue : 255) << "pixel " << i;
    }
    EXPECT_TRUE(m.GuardsIntact());
  }
}

TEST(FgmmForeground, LearningRates) {
  struct Case {
    uint32_t frame;
    int32_t history;
    double given;
    double rate;
  };
  const Case cases[] = {
      {0, 20, 0.3, 0.5},            // first frame: automatic, 1 / min(2, 20)
      {1, 20, -1.0, 0.25},          // 1 / min(4, 20)
      {1, 3, -1.0, 1.0 / 3},        // 1 / min(4, 3)
      {1, 20, 0.3, 0.3},            // given from the second frame on
      {5, -1, -1.0, 1.0 / 12},      // a negative history never caps
      {0, 0, -1.0, 1.0},            // a divisor of 0 counts as 1
      {0x7FFFFFFF, -1, -1.0, 1.0 / 4294967295.0},  // 2n + 2 formed in 64 bits, not wrapped to 0
      {0xFFFFFFFF, 2, 0.3, 0.5},                    // n + 1 wraps to 0: automatic
      {3, 20, std::nan(""), 0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.frame) + " history " + std::to_string(c.history));
    const rym::FgmmRates r = rym::FgmmFrameRates(c.frame, c.history, 0.05f, c.given);
    EXPECT_EQ(r.a, float(c.rate));
    EXPECT_EQ(r.keep, 1.0f - float(c.rate));
    EXPECT_EQ(r.prune, float(0.05f * c.rate));
  }
}

TEST(FgmmForeground, ChecksInOrderAndNothingChanged) {
  const RymFGMMParams p = Params();
  const int w = 4, h = 3;
  Model m(w, h, 5, p);
  std::vector<uint8_t> frame(size_t(w) * h * 3, 9), mask(size_t(w) * h, 0x33);
  ASSERT_EQ(m.Feed(frame, mask, nullptr, -1), rymOk);
  const std::vector<uint8_t> blockBefore(m.block(), m.block() + m.bytes());
  const std::vector<uint8_t> maskBefore = mask;
  const RymSize32 roi{w, h};
  RymFGMMParams over = p, under = p;
  over.gaussianCount = 6;
  under.gaussianCount = -1;
  struct Case {
    const char* what;
    RymResult status;
    RymResult got;
  };
  const Case cases[] = {
      {"null source", rymErrNullPointer,
       rymiFGMMForeground_8u_C3R(nullptr, 0, mask.data(), 0, RymSize32{0, 0}, m.spec(), &over, -1)},
      {"null mask", rymErrNullPointer, rymiFGMMForeground_8u_C3R(frame.data(), 12, nullptr, 4, roi, m.spec(), &p, -1)},
      {"null spec", rymErrNullPointer, rymiFGMMForeground_8u_C3R(frame.data(), 12, mask.data(), 4, roi, nullptr, &p, -1)},
      {"step 0 before size 0", rymErrBadStep,
       rymiFGMMForeground_8u_C3R(frame.data(), 0, mask.data(), 4, RymSize32{0, 0}, m.spec(), &over, -1)},
      {"negative mask step", rymErrBadStep,
       rymiFGMMForeground_8u_C3R(frame.data(), 12, mask.data(), -4, roi, m.spec(), &p, -1)},
      {"zero height", rymErrBadSize,
       rymiFGMMForeground_8u_C3R(frame.data(), 12, mask.data(), 4, RymSize32{w, 0}, m.spec(), &over, -1)},
      {"gaussianCount max + 1", rymErrBadArgument,
       rymiFGMMForeground_8u_C3R(frame.data(), 12, mask.data(), 4, roi, m.spec(), &over, -1)},
      {"gaussianCount -1", rymErrBadArgument,
       rymiFGMMForeground_8u_C3R(frame.data(), 12, mask.data(), 4, roi, m.spec(), &under, -1)},
      {"another region", rymErrBadSize,
       rymiFGMMForeground_8u_C3R(frame.data(), 12, mask.data(), 4, RymSize32{w, h - 1}, m.spec(), &p, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.status);
  }
  EXPECT_EQ(std::vector<uint8_t>(m.block(), m.block() + m.bytes()), blockBefore);
  EXPECT_EQ(mask, maskBefore);
  EXPECT_EQ(m.frameCount(), 1u);
  // A source step shorter than a row passes (the source is only read, its rows may overlap);
  // a mask step shorter than a row would write rows over each other, and is refused.
  EXPECT_EQ(rymiFGMMForeground_8u_C3R(frame.data(), 12, mask.data(), w - 1, roi, m.spec(), nullptr, -1),
            rymErrBadStep);
  EXPECT_EQ(m.frameCount(), 1u);
  EXPECT_EQ(rymiFGMMForeground_8u_C3R(frame.data(), 1, mask.data(), w, roi, m.spec(), nullptr, -1), rymOk);
  EXPECT_TRUE(m.GuardsIntact());
}

// Init at 64 x 64 and a frame of 64 x 65 once wrote row 64's counts over the plane-pointer
// arrays; the recorded region refuses it.
TEST(FgmmForeground, RefusesAnotherRegion) {
  const RymFGMMParams p = Params();
  Model m(64, 64, 3, p);
  std::vector<uint8_t> frame(64 * 65 * 3, 200), mask(64 * 65, 1), bg(64 * 65 * 3, 1);
  const std::vector<uint8_t> before(m.block(), m.block() + m.bytes());
  EXPECT_EQ(rymiFGMMForeground_8u_C3R(frame.data(), 192, mask.data(), 64, RymSize32{64, 65}, m.spec(), nullptr, -1),
            rymErrBadSize);
  EXPECT_EQ(rymiFGMMForeground_8u_C3R(frame.data(), 195, mask.data(), 65, RymSize32{65, 64}, m.spec(), nullptr, -1),
            rymErrBadSize);
  EXPECT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), 192, RymSize32{64, 65}, m.spec()), rymErrBadSize);
  EXPECT_EQ(std::vector<uint8_t>(m.block(), m.block() + m.bytes()), before);
  EXPECT_EQ(mask, std::vector<uint8_t>(64 * 65, 1));
  EXPECT_EQ(bg, std::vector<uint8_t>(64 * 65 * 3, 1));
}

TEST(FgmmSpec, RefusesUnbuiltAndMovedBlocks) {
  const RymFGMMParams p = Params();
  const int w = 4, h = 2;
  Model m(w, h, 2, p, 0);
  std::vector<uint8_t> frame(size_t(w) * h * 3, 50), mask(size_t(w) * h, 7), bg(size_t(w) * h * 3, 7);
  ASSERT_EQ(m.Feed(frame, mask, nullptr, -1), rymOk);
  // A copy at another address, one at the same offset from a 32-byte boundary, and a zeroed block.
  rymtest::GuardedBuffer moved(m.bytes(), 32), zeroed(m.bytes(), 0);
  std::memcpy(moved.data(), m.block(), m.bytes());
  std::memset(zeroed.data(), 0, m.bytes());
  for (uint8_t* block : {moved.data(), zeroed.data()}) {
    RymFGMMSpec* s = reinterpret_cast<RymFGMMSpec*>(block);
    EXPECT_EQ(rymiFGMMForeground_8u_C3R(frame.data(), 12, mask.data(), 4, RymSize32{w, h}, s, nullptr, -1),
              rymErrBadSpec);
    EXPECT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), 12, RymSize32{w, h}, s), rymErrBadSpec);
  }
  EXPECT_EQ(bg, std::vector<uint8_t>(size_t(w) * h * 3, 7));
  // Init again at the new place makes it usable.
  ASSERT_EQ(rymiFGMMInit_8u_C3R(RymSize32{w, h}, 2, &p, moved.data()), rymOk);
  EXPECT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), 12, RymSize32{w, h}, reinterpret_cast<RymFGMMSpec*>(moved.data())),
            rymOk);
}

TEST(FgmmBackground, FreshSpecIsBlackAndChecksRunInOrder) {
  const RymFGMMParams p = Params();
  const int w = 5, h = 3;
  Model m(w, h, 4, p);
  rymtest::GuardedImage<uint8_t> bg(w, h, 3);
  EXPECT_EQ(rymiFGMMBackground_8u_C3R(nullptr, 0, RymSize32{0, 0}, m.spec()), rymErrNullPointer);
  EXPECT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), 15, RymSize32{w, h}, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), 0, RymSize32{0, h}, m.spec()), rymErrBadStep);
  EXPECT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), 15, RymSize32{0, h}, m.spec()), rymErrBadSize);
  // A step shorter than a row (three bytes a pixel) would write rows over each other.
  EXPECT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), 3 * w - 1, RymSize32{w, h}, m.spec()), rymErrBadStep);
  EXPECT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), w, RymSize32{w, h}, m.spec()), rymErrBadStep);
  EXPECT_EQ(bg.PixelBytes(), std::vector<uint8_t>(size_t(w) * h * 3, rymtest::kGuardByte));
  ASSERT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), bg.step(), RymSize32{w, h}, m.spec()), rymOk);
  EXPECT_EQ(bg.PixelBytes(), std::vector<uint8_t>(size_t(w) * h * 3, 0));
  EXPECT_TRUE(bg.GuardsIntact());
}

// Each channel's quotient acc / wsum rounds to nearest (ties to even) and saturates to
// 0 .. 255: 2^31 and more, +inf and the band from 255.5 up to 256 give 255; below -0.5, -inf
// and NaN give 0. Most pixels hold one slot of weight 1 (a second of weight 0), so the
// quotient is the mean itself; weights 1 and -(1 - 2^-24) sum to 2^-24 and make a record pair
// {255, 0} divide to 255 x 2^24. Pixel i takes row (i + width) mod 8, so over widths 4 to 16
// every row meets full vectors and the last pixels of a row.
TEST(FgmmBackground, QuotientsRoundAndSaturate) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    float w1;
    float rec0[3], rec1[3];
    uint8_t want[3];
  };
  const Row rows[] = {
      {0.0f, {2147483648.0f, 200.0f, -0.5f}, {0, 0, 0}, {255, 200, 0}},
      {0.0f, {inf, -inf, nan}, {0, 0, 0}, {255, 0, 0}},
      {0.0f, {255.5f, 255.99998f, 255.49998f}, {0, 0, 0}, {255, 255, 255}},
      {0.0f, {255.75f, 256.0f, 256.5f}, {0, 0, 0}, {255, 255, 255}},
      {0.0f, {254.5f, -0.50000006f, 3.0e9f}, {0, 0, 0}, {254, 0, 255}},
      {0.0f, {2147483520.0f, 1.0e38f, -1.0e10f}, {0, 0, 0}, {255, 255, 0}},
      {0.0f, {-nan, 0.5f, 1.5f}, {0, 0, 0}, {0, 0, 2}},
      {-0.99999994f, {255.0f, 200.0f, 0.0f}, {0.0f, 200.0f, 255.0f}, {255, 200, 0}},
  };
  constexpr int kRows = int(sizeof rows / sizeof rows[0]);
  RymFGMMParams p = Params();
  p.backgroundWeight = 1.2f;  // both slots count
  p.pruneFactor = 0.0f;
  rymtest::ForEachTarget([&](const std::string& target) {
    for (int w = 4; w <= 16; ++w) {
      SCOPED_TRACE(target + " width " + std::to_string(w));
      Model m(w, 1, 2, p);
      std::vector<uint8_t> mask(static_cast<size_t>(w));
      for (int v : {0, 100}) ASSERT_EQ(m.Feed(std::vector<uint8_t>(size_t(w) * 3, uint8_t(v)), mask, nullptr, 0.5), rymOk);
      std::vector<uint8_t> want;
      for (int i = 0; i < w; ++i) {
        ASSERT_EQ(m.count(i), 2);
        const Row& r = rows[(i + w) % kRows];
        std::memcpy(const_cast<float*>(m.record(0, i)), r.rec0, sizeof r.rec0);
        std::memcpy(const_cast<float*>(m.record(1, i)), r.rec1, sizeof r.rec1);
        m.weight(0, i) = 1.0f;
        m.weight(1, i) = r.w1;
        want.insert(want.end(), r.want, r.want + 3);
      }
      rymtest::GuardedImage<uint8_t> bg(w, 1, 3);
      ASSERT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), bg.step(), RymSize32{w, 1}, m.spec()), rymOk);
      EXPECT_EQ(bg.PixelBytes(), want);
      EXPECT_TRUE(bg.GuardsIntact());
    }
  });
}

// A count of 0 once put an unmatched pixel's Gaussian in slot -1, before the planes.
TEST(FgmmForeground, GaussianCountZeroWritesNoSlot) {
  RymFGMMParams p = Params();
  for (int w : {4, 3}) {  // grouped and single pixels
    SCOPED_TRACE("width " + std::to_string(w));
    Model m(w, 1, 2, p);
    std::vector<uint8_t> frame(size_t(w) * 3, 80), mask(size_t(w), 0);
    p.gaussianCount = 0;
    const std::vector<uint8_t> before(m.block(), m.block() + m.bytes());
    ASSERT_EQ(m.Feed(frame, mask, &p, -1), rymOk);
    EXPECT_EQ(m.gaussianCount(), 0);
    for (int i = 0; i < w; ++i) {
      EXPECT_EQ(m.count(i), 0);
      EXPECT_EQ(mask[i], 255);
    }
    // Only the header changed (frame count and parameters).
    EXPECT_EQ(std::vector<uint8_t>(m.block() + 256, m.block() + m.bytes()),
              std::vector<uint8_t>(before.begin() + 256, before.end()));
    EXPECT_TRUE(m.GuardsIntact());
    p.gaussianCount = 5;
  }
}

// Every visited weight cut (total 0): the weights are divided by 1 and stay as stored. Here
// the matched slot's cut weight -1.5 + 0.5 stays -1, where a division by 0 gave -inf.
TEST(FgmmForeground, TotalOfZeroLeavesWeights) {
  RymFGMMParams p = Params();
  p.pruneFactor = 4.0f;  // with rate 0.5: prune 2
  for (int w : {4, 1}) {
    SCOPED_TRACE("width " + std::to_string(w));
    Model m(w, 1, 2, p);
    std::vector<uint8_t> frame(size_t(w) * 3, 60), mask(static_cast<size_t>(w));
    ASSERT_EQ(m.Feed(frame, mask, nullptr, 0.5), rymOk);
    ASSERT_EQ(m.Feed(frame, mask, nullptr, 0.5), rymOk);
    for (int i = 0; i < w; ++i) {
      EXPECT_EQ(m.count(i), 1);
      EXPECT_EQ(m.weight(0, i), -1.0f);
      EXPECT_EQ(mask[i], 0);  // background: matched while the total was 0
    }
  }
}

// Counts that reached gaussianCount replace the last slot on every unmatched frame.
TEST(FgmmForeground, FullCountReplacesLastSlot) {
  RymFGMMParams p = Params();
  p.pruneFactor = 0.0f;
  for (int w : {4, 1}) {
    SCOPED_TRACE("width " + std::to_string(w));
    Model m(w, 1, 2, p);
    std::vector<uint8_t> mask(static_cast<size_t>(w));
    for (int v : {0, 100, 200, 40}) {
      std::vector<uint8_t> frame(size_t(w) * 3, uint8_t(v));
      ASSERT_EQ(m.Feed(frame, mask, nullptr, 0.1), rymOk);
    }
    for (int i = 0; i < w; ++i) {
      EXPECT_EQ(m.count(i), 2);
      // The newest colour took the lighter slot: slot 1 at weight 0.1 below the first's.
      EXPECT_EQ(m.record(1, i)[0], 40.0f);
      EXPECT_EQ(m.weight(1, i), 0.1f);
      EXPECT_EQ(mask[i], 255);
    }
  }
}

// A synthetic sequence: noise over a fixed pattern, a moving block, and a darkened block,
// fed to the library and to the plain model; masks, background images and the whole state
// must match bit for bit.
struct SequenceCase {
  bool shadows;
  double rate;  // negative: automatic
};

// The weight planes bit for bit: a weight one unit in the last place off changes no mask and
// no background image for many frames.
void ExpectWeightPlanes(Model& m, const rymtest::FgmmReference& ref, int pixels, int maxG, int frame) {
  for (int i = 0; i < pixels; ++i) {
    const rymtest::FgmmRefPixel& rp = ref.pixel(i % ref.width(), i / ref.width());
    for (int s = 0; s < maxG; ++s)
      ASSERT_EQ(rymtest::Bits(m.weight(s, i)), rymtest::Bits(rp.w[s]))
          << "frame " << frame << " pixel " << i << " slot " << s << ": " << m.weight(s, i) << " vs " << rp.w[s];
  }
}

void RunSequence(int w, int h, const SequenceCase& sc) {
  RymFGMMParams p = Params();
  p.shadowDetection = sc.shadows;
  p.historyLength = 12;
  const int maxG = 5;
  Model m(w, h, maxG, p);
  rymtest::FgmmReference ref(w, h, maxG, p);
  rymtest::Rng rng(uint64_t(w) * 131 + h);
  std::vector<uint8_t> pattern(size_t(w) * h * 3);
  rng.FillBytes(pattern.data(), pattern.size());
  std::vector<uint8_t> frame(pattern.size()), mask(size_t(w) * h), want(mask.size());
  std::vector<uint8_t> bg(pattern.size()), wantBg(pattern.size());
  for (int f = 0; f < 50; ++f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
          const size_t i = (size_t(y) * w + x) * 3 + c;
          int v = pattern[i] + int(rng.Int(-4, 4));
          if (x >= f % (w + 2) - 1 && x <= f % (w + 2) && y <= 1) v = c == 0 ? 250 : 30;  // moving block
          if (f >= 10 && f < 30 && x >= w / 2 && y >= h / 2) v = v * 6 / 10;            // darkened block
          frame[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    RymFGMMParams given = p;
    const RymFGMMParams* pp = nullptr;
    if (f == 20) given.gaussianCount = 2, pp = &given;  // lowered: counts above it remain
    if (f == 35) given.gaussianCount = 4, given.pruneFactor = 0.2f, pp = &given;
    ASSERT_EQ(m.Feed(frame, mask, pp, sc.rate), rymOk);
    ref.Feed(frame.data(), want.data(), pp, sc.rate);
    ASSERT_EQ(mask, want) << "frame " << f;
    ASSERT_EQ(rymiFGMMBackground_8u_C3R(bg.data(), 3 * w, RymSize32{w, h}, m.spec()), rymOk);
    ref.Background(wantBg.data());
    ASSERT_EQ(bg, wantBg) << "frame " << f;
    ASSERT_NO_FATAL_FAILURE(ExpectWeightPlanes(m, ref, w * h, maxG, f));
  }
  for (int i = 0; i < w * h; ++i) {
    const rymtest::FgmmRefPixel& rp = ref.pixel(i % w, i / w);
    ASSERT_EQ(m.count(i), rp.count) << "pixel " << i;
    for (int s = 0; s < maxG; ++s) {
      ASSERT_EQ(rymtest::Bits(m.weight(s, i)), rymtest::Bits(rp.w[s])) << "pixel " << i << " slot " << s;
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(rymtest::Bits(m.record(s, i)[c]), rymtest::Bits(rp.rec[4 * rp.order[s] + c]));
    }
  }
  EXPECT_TRUE(m.GuardsIntact());
}

TEST(FgmmForeground, MatchesPlainModelOverASequence) {
  const SequenceCase cases[] = {{false, -1.0}, {true, -1.0}, {true, 0.08}, {false, 0.0}};
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const SequenceCase& sc : cases)
      for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 17}) {
        SCOPED_TRACE(target + " width " + std::to_string(w) + (sc.shadows ? " shadows" : "") + " rate " +
                     std::to_string(sc.rate));
        RunSequence(w, 3, sc);
      }
  });
}

// coffee.ppm with a patch moving over it: after the model settles, the mask covers the patch
// and little else.
TEST(FgmmForeground, SampleImageWithMovingPatch) {
  PnmImage img;
  ASSERT_TRUE(ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/coffee.ppm", &img));
  ASSERT_EQ(img.channels, 3);
  const int w = img.width, h = img.height, ps = 40;
  RymFGMMParams p = Params();
  p.historyLength = 500;
  Model m(w, h, 5, p);
  std::vector<uint8_t> mask(size_t(w) * h);
  int patchX = 0, patchY = 0;
  for (int f = 0; f < 30; ++f) {
    std::vector<uint8_t> frame = img.pixels;
    patchX = 20 + 6 * f, patchY = 100 + 3 * f;
    for (int y = patchY; y < patchY + ps; ++y)
      for (int x = patchX; x < patchX + ps; ++x) {
        uint8_t* px = &frame[(size_t(y) * w + x) * 3];
        // A texture that moves with the patch.
        const uint32_t t = uint32_t((x - patchX) * 73856093u ^ (y - patchY) * 19349663u);
        px[0] = uint8_t(t >> 8), px[1] = uint8_t(t >> 16), px[2] = uint8_t(t >> 24);
      }
    ASSERT_EQ(m.Feed(frame, mask, nullptr, -1), rymOk);
  }
  int64_t inside = 0, insideFg = 0, outsideFg = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool in = x >= patchX && x < patchX + ps && y >= patchY && y < patchY + ps;
      const bool fg = mask[size_t(y) * w + x] != 0;
      inside += in;
      insideFg += in && fg;
      outsideFg += !in && fg;
    }
  EXPECT_GE(insideFg * 100, inside * 98) << insideFg << " of " << inside << " patch pixels foreground";
  EXPECT_LT(outsideFg, int64_t(w) * h / 200) << "foreground pixels outside the patch";
}

}  // namespace
