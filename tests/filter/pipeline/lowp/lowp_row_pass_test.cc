// Low-precision 16s row pass with border: argument checks, buffer sizes, the wrap-around
// examples, the fused five-tap pass, and bit-exact comparison with a scalar reference on
// every dispatch target.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "filter/pipeline/lowp/lowp_row.h"
#include "filter/pipeline/lowp/lowp_row_reference.h"
#include "filter/pipeline/row_names.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/pipeline_reference.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::GuardedImage;
using rymtest::Rng;

using lowpref::ReferenceRow;

// ---- Harness ---------------------------------------------------------------------------

struct Source {
  // Rows hold w pixels plus pad on both sides, C interleaved elements to a pixel, stored back to
  // back in px. With w 16, pad 2 and C 1 a row takes 20 elements.
  int w, h, C, pad;
  std::vector<int16_t> px;
  // In bytes, as the exported passes expect; the 2 is the size of an int16_t. Calls into the rym
  // stages halve it, since they take the distance in elements.
  int step() const { return (w + 2 * pad) * C * 2; }
  // Points at the first pixel after the left pad, so indices from -pad * C up to (w + pad) * C - 1
  // stay inside the row's own storage. Border codes that read a side from memory depend on that.
  const int16_t* row(int y) const { return px.data() + size_t(y) * (w + 2 * pad) * C + size_t(pad) * C; }
  int16_t* row(int y) { return px.data() + size_t(y) * (w + 2 * pad) * C + size_t(pad) * C; }
  Source(int w_, int h_, int C_, int pad_, Rng& rng, int16_t lo = -32768, int16_t hi = 32767)
      : w(w_), h(h_), C(C_), pad(pad_) {
    px.resize(size_t(w + 2 * pad) * C * h);
    // The pad gets random values too, so reading it where the border rule should supply a pixel is
    // likely to change an output.
    for (auto& v : px) v = int16_t(rng.Int(lo, hi));
  }
};

// out holds the rows packed without gaps, w * C values per row, so it compares directly with
// ReferenceImage. guards is true when neither the image's nor the work buffer's guards were
// touched.
struct PassRun {
  RymResult status;
  std::vector<int16_t> out;
  bool guards;
};

// Runs the exported pass for the source's channel count with a work buffer of exactly the size the
// library reports, so any write past that size lands in the guards. value needs three entries for
// C3, while C1 reads the first one. The status is handed back rather than checked, so callers must
// test it before trusting out.
PassRun RunPass(const Source& src, const int16_t* k, int K, int a, int code, const int16_t* value,
                int divisor, size_t bufferOffset = 0) {
  GuardedImage<int16_t> dst(src.w, src.h, src.C);
  std::vector<int16_t*> rows(src.h);
  // The pass takes its output as a table with one pointer per row, not as a base and a step.
  for (int y = 0; y < src.h; ++y) rows[y] = dst.row(y);
  int size = 0;
  const RymSize32 roi{src.w, src.h};
  EXPECT_EQ(src.C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R(roi, K, &size)
                       : rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R(roi, K, &size),
            rymOk);
  GuardedBuffer buf(size_t(size), bufferOffset);
  const RymResult st =
      src.C == 1
          ? rymiFilterRowBorderPipeline_Low_16s_C1R(src.row(0), src.step(), rows.data(), roi, k, K,
                                                    a, code, value[0], divisor, buf.data())
          : rymiFilterRowBorderPipeline_Low_16s_C3R(src.row(0), src.step(), rows.data(), roi, k, K,
                                                    a, code, value, divisor, buf.data());
  std::vector<int16_t> out;
  for (int y = 0; y < src.h; ++y) out.insert(out.end(), dst.row(y), dst.row(y) + src.w * src.C);
  return {st, out, dst.GuardsIntact() && buf.GuardsIntact()};
}

std::vector<int16_t> ReferenceImage(const Source& src, const int16_t* k, int K, int a, int code,
                                    const int16_t* value, int divisor) {
  std::vector<int16_t> out;
  for (int y = 0; y < src.h; ++y) {
    const std::vector<int16_t> r = ReferenceRow(src.row(y), src.w, src.C, k, K, a, code, value, divisor);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// ---- Argument checks ---------------------------------------------------------------------

struct Args {
  // The defaults form a valid call for both channel counts, so a case spoils just what it wants to
  // test. Both vectors hold 4 rows of 64 three-channel pixels, which matches the 384-byte srcStep,
  // and the 4096-byte buffer exceeds the 1136 bytes that C3 needs for 5 taps.
  std::vector<int16_t> src = std::vector<int16_t>(64 * 3 * 4, 7);
  std::vector<int16_t> store = std::vector<int16_t>(64 * 3 * 4, 0x5A5A);
  std::vector<int16_t*> rows;
  const int16_t* pSrc;
  int srcStep = 64 * 3 * 2;
  int16_t** ppDst;
  RymSize32 roi{8, 4};
  int16_t taps[5] = {1, 2, 3, 2, 1};
  const int16_t* pKernel = taps;
  int K = 5, anchor = 2, border = 1, divisor = 9;
  int16_t value[3] = {1, 2, 3};
  const int16_t* pValue = value;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(4096);
  uint8_t* pBuffer;
  // The pointers refer to this object's own vectors and arrays, so a copy would still point into
  // the original. The tests build a new Args where they need one and pass it by reference.
  Args() {
    for (int y = 0; y < 4; ++y) rows.push_back(store.data() + y * 64 * 3);
    pSrc = src.data() + 16;  // codes with side flags read a few pixels beyond the rows
    ppDst = rows.data();
    pBuffer = buffer.data();
  }
  // Looks at the whole store, including the elements to the right of the 8-pixel region, so a
  // stray write outside the region counts as well.
  bool Untouched() const {
    for (int16_t v : store)
      if (v != 0x5A5A) return false;
    return true;
  }
  RymResult Call(int C) const {
    return C == 1 ? rymiFilterRowBorderPipeline_Low_16s_C1R(pSrc, srcStep, ppDst, roi, pKernel, K,
                                                            anchor, border, value[0], divisor,
                                                            pBuffer)
                  : rymiFilterRowBorderPipeline_Low_16s_C3R(pSrc, srcStep, ppDst, roi, pKernel, K,
                                                            anchor, border, pValue, divisor,
                                                            pBuffer);
  }
};

// Several cases spoil two arguments to pin which check comes first. A null source wins over width
// 0, a null row entry over kernel size 0, a bad anchor over a bad step, an odd step over divisor
// 0, and divisor 0 over a bad border. A step of 15 is both odd and below the 16 bytes that 8 C1
// pixels need, and the size error wins.
TEST(LowpRowPass, ArgumentChecksInOrder) {
  struct CheckCase {
    const char* what;
    RymResult expected;
    bool c3only;
    std::function<void(Args&)> spoil;
  } cases[] = {
      {"null source", rymErrNullPointer, false, [](Args& a) { a.pSrc = nullptr; a.roi.width = 0; }},
      {"null rows", rymErrNullPointer, false, [](Args& a) { a.ppDst = nullptr; }},
      {"null kernel", rymErrNullPointer, false, [](Args& a) { a.pKernel = nullptr; }},
      {"null buffer", rymErrNullPointer, false, [](Args& a) { a.pBuffer = nullptr; }},
      {"zero height", rymErrBadSize, false, [](Args& a) { a.roi.height = 0; a.K = 0; }},
      {"zero width", rymErrBadSize, false, [](Args& a) { a.roi.width = 0; }},
      {"null row entry, kernel size 0", rymErrNullPointer, false,
       [](Args& a) { a.rows[3] = nullptr; a.K = 0; }},
      {"null border value", rymErrNullPointer, true, [](Args& a) { a.pValue = nullptr; a.K = 0; }},
      {"kernel size 0", rymErrBadSize, false, [](Args& a) { a.K = 0; }},
      {"anchor -1", rymErrBadAnchor, false, [](Args& a) { a.anchor = -1; a.srcStep = 1; }},
      {"anchor = kernel size", rymErrBadAnchor, false, [](Args& a) { a.anchor = 5; }},
      {"odd and too small step", rymErrBadStep, false, [](Args& a) { a.srcStep = 15; }},
      {"odd step", rymErrStepNotMultiple, false, [](Args& a) { a.srcStep = 64 * 3 * 2 + 1; a.divisor = 0; }},
      {"zero divisor, bad border", rymErrBadArgument, false,
       [](Args& a) { a.divisor = 0; a.border = 0x100; }},
      {"border 0x100", rymErrBadBorder, false, [](Args& a) { a.border = 0x100; }},
      {"border 0x70", rymErrBadBorder, false, [](Args& a) { a.border = 0x70; }},
      {"border 2", rymErrBadBorder, false, [](Args& a) { a.border = 2; }},
      {"border -1", rymErrBadBorder, false, [](Args& a) { a.border = -1; }},
      {"border 0xF0", rymOk, false, [](Args& a) { a.border = 0xF0; }},
      {"border 0x41", rymOk, false, [](Args& a) { a.border = 0x41; }},
  };
  for (const auto& cc : cases) {
    for (int C : {1, 3}) {
      // The C1 call takes the border value itself, so it has no pointer that could be null.
      if (cc.c3only && C == 1) continue;
      Args a;
      cc.spoil(a);
      EXPECT_EQ(a.Call(C), cc.expected) << cc.what << " C" << C;
      // A rejected call must leave the output as it was; the accepted border codes do write, so
      // they are exempt.
      if (cc.expected != rymOk) {
        EXPECT_TRUE(a.Untouched()) << cc.what << " C" << C;
      }
    }
  }
  // The exact row step is accepted, one byte less is not.
  for (int C : {1, 3}) {
    Args a;
    a.srcStep = 2 * C * a.roi.width;
    EXPECT_EQ(a.Call(C), rymOk);
    // Taking off two bytes keeps the step even, 14 against 16 for C1 and 46 against 48 for C3, so
    // the error can only come from the length and not from the multiple-of-two check.
    a.srcStep -= 2;
    EXPECT_EQ(a.Call(C), rymErrBadStep);
  }
}

TEST(LowpRowPass, BufferSizes) {
  int size = -1;
  for (int k : {1, 3, 5, 40}) {
    EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R({3, 3}, k, &size), rymOk);
    // For 5 taps this gives 216 bytes, and the C3 formula below gives 1136.
    EXPECT_EQ(size, 24 * k + 96);
    EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R({3, 3}, k, &size), rymOk);
    EXPECT_EQ(size, 208 * k + 96);
  }
  // Set to a value no successful query returns, so the last check can show that none of the
  // failing calls wrote a size.
  size = -1;
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R({3, 3}, 3, nullptr),
            rymErrNullPointer);
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R({0, 3}, 3, &size), rymErrBadSize);
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R({3, 0}, 3, &size), rymErrBadSize);
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R({3, 3}, 0, &size), rymErrBadSize);
  // INT_MAX / 100 is 21474836, and 208 times that is about 4.47e9, beyond what the int result can
  // hold.
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R({3, 3}, INT_MAX / 100, &size),
            rymErrSizeOverLimit);
  EXPECT_EQ(size, -1);
}

// ---- Worked examples -----------------------------------------------------------------------

TEST(LowpRowPass, WrapAroundExamples) {
  Rng rng(1);
  // Division is a multiplication by r = 16384 / divisor, truncated, then a shift by 14. For
  // divisor 3, r is 5461 and a sum of 3 gives 16383 >> 14 = 0, not 1. Above 16384 r is 0, and so
  // is every output. With divisor 2 the edge keeps 60000 and gives 30000, while the interior first
  // cuts it to -5536 and gives -2768. With divisor -1 and sum -32768 the result 32768 wraps at the
  // edge and saturates in the interior.
  struct Example {
    const char* what;
    std::vector<int16_t> taps;
    int anchor, divisor, width;
    int16_t pixel;
    int16_t edge, interior;  // outputs at x = 0 and x = width / 2
  } examples[] = {
      {"M = 5461", {1, 1, 1}, 1, 3, 20, 1, 0, 0},
      {"divisor 4, row of 4", {1, 1, 1}, 1, 4, 20, 4, 3, 3},
      {"divisor 1, 60000 wraps", {1, 1, 1}, 1, 1, 20, 20000, -5536, -5536},
      {"divisor 2: edges keep 32 bits", {1, 1, 1}, 1, 2, 20, 20000, 30000, -2768},
      {"divisor above 16384", {1, 1, 1}, 1, 20000, 20, 3000, 0, 0},
      {"divisor -1, sum -32768", {1, 0, 0}, 1, -1, 20, -32768, -32768, 32767},
      {"divisor -4, sum 5", {5, 0, 0}, 0, -4, 20, 1, -2, -2},
      {"divisor 2, sum -1", {-1, 0, 0}, 0, 2, 20, 1, -1, -1},
      {"divisor 2, sum 1", {1, 0, 0}, 0, 2, 20, 1, 0, 0},
  };
  for (const auto& ex : examples) {
    for (int C : {1, 3}) {
      Source src(ex.width, 1, C, 4, rng);
      // Pad, row and border value are all equal, so every position has the same tap sum, and an
      // edge and an interior output can differ only through the arithmetic used there.
      std::fill(src.px.begin(), src.px.end(), ex.pixel);
      const int16_t v[3] = {ex.pixel, ex.pixel, ex.pixel};
      const PassRun run = RunPass(src, ex.taps.data(), 3, ex.anchor, 1, v, ex.divisor);
      ASSERT_EQ(run.status, rymOk);
      // Interior outputs are those whose whole window lies in the row. For 3 taps and width 20
      // that is x = 1 .. 18 with anchor 1, but x = 0 .. 17 with anchor 0, where the first column
      // is no edge and the last one is used instead.
      const int x0 = ex.anchor == 0 ? ex.width - 1 : 0;  // an edge output
      EXPECT_EQ(run.out[size_t(x0) * C], ex.edge) << ex.what << " C" << C;
      // The edge check reads the first channel and this one the last, so a C3 run covers both ends
      // of a pixel.
      EXPECT_EQ(run.out[size_t(ex.width / 2) * C + C - 1], ex.interior) << ex.what << " C" << C;
    }
  }
}

TEST(LowpRowPass, FusedFiveTapPass) {
  Rng rng(2);
  // The taps add up to 16, the divisor, so a constant row comes back unchanged unless the sum
  // wraps.
  const int16_t taps[5] = {1, 4, 6, 4, 1};
  const int16_t v[1] = {0};
  // Constant 100: 100 everywhere; constant 3000 at width 11: S = 48000 wraps in the block
  // (x = 0 .. 7) and not in the single output (x = 8) and the last two.
  for (int16_t pixel : {int16_t(100), int16_t(3000)}) {
    Source src(11, 2, 1, 2, rng);
    std::fill(src.px.begin(), src.px.end(), pixel);
    const PassRun run = RunPass(src, taps, 5, 2, 1, v, 16);
    for (int x = 0; x < 11; ++x) {
      // In the block 48000 becomes -17536 as int16, and a shift by 4 gives -1096. The tail shifts
      // before it cuts to 16 bits and keeps 3000.
      const int16_t want = pixel == 100 ? 100 : x < 8 ? -1096 : 3000;
      EXPECT_EQ(run.out[x], want) << pixel << " x " << x;
    }
  }
  // Without wrap the fused pass, the general stage (width 10) and code 0x81 all give v >> 4.
  for (int w : {10, 11, 12, 19, 40}) {
    for (int code : {1, 0x81}) {
      // Pixels within 1000 keep the sum within 16000, so no form wraps, and r = 1024 with a shift
      // by 14 equals a plain shift by 4. The pad of 3 covers the two pixels that code 0x81 reads
      // past the right end.
      Source src(w, 1, 1, 3, rng, -1000, 1000);
      const PassRun run = RunPass(src, taps, 5, 2, code, v, 16);
      for (int x = 0; x < w; ++x) {
        int64_t S = 0;
        for (int j = 0; j < 5; ++j) {
          const int p = x - 2 + j;
          const int q = code == 1 ? (p < 0 ? 0 : p >= w ? w - 1 : p) : (p < 0 ? 0 : p);
          S += taps[j] * int64_t(src.row(0)[q]);
        }
        // Rounds down like an arithmetic shift: -16 gives -1 and -17 gives -2, where plain integer
        // division would give -1 for both.
        ASSERT_EQ(run.out[x], int16_t(S >= 0 ? S / 16 : -((-S + 15) / 16))) << w << " " << code;
      }
    }
  }
  // A sum of -1 gives -1.
  Source src(16, 1, 1, 2, rng);
  std::fill(src.px.begin(), src.px.end(), 0);
  // The centre tap alone makes the sum -1 at x = 6, inside the first block of 8. Rounding toward
  // zero would give 0 here.
  src.row(0)[6] = -1;
  const int16_t centre[5] = {0, 0, 1, 0, 0};
  EXPECT_EQ(RunPass(src, centre, 5, 2, 1, v, 16).out[6], -1);
}

TEST(LowpRowPass, NullRowStopsTheStagesAndTheFusedPass) {
  Rng rng(3);
  Source src(16, 3, 1, 2, rng);
  GuardedImage<int16_t> dst(16, 3);
  std::vector<int16_t*> rows = {dst.row(0), nullptr, dst.row(2)};
  std::vector<uint8_t> buf(1024);
  const int16_t taps[5] = {1, 4, 6, 4, 1};
  EXPECT_EQ(rym::RowStageK5_Low_16s_C1R(src.row(0), src.step() / 2, rows.data(), buf.data(),
                                        {16, 3}, taps, 1, 1, 0, 3),
            rymErrNullPointer);
  // Anchor 2, divisor 16 and symmetric taps select the fused case. This call writes row 0 again,
  // so the comparison below judges its result and not that of the stage above.
  EXPECT_EQ(rym::RowPipeK5_Low_16s_C1R(src.row(0), src.step() / 2, rows.data(), buf.data(),
                                       {16, 3}, taps, 2, 1, 0, 16),
            rymErrNullPointer);
  EXPECT_EQ(std::vector<int16_t>(dst.row(0), dst.row(0) + 16),
            ReferenceRow(src.row(0), 16, 1, taps, 5, 2, 1, taps, 16));
  // Still the fill pattern, so neither call went on to the row after the null entry.
  EXPECT_EQ(dst.row(2)[0], int16_t(0xA5A5));
}

// The fused pass under its second name: the 64-byte tap block, a gap between source rows,
// the reference's values, and 1 at a null row.
TEST(LowpRowPass, FusedPassUnderItsSecondName) {
  Rng rng(4);
  const int w = 21;
  Source src(w, 3, 1, 3, rng);
  const int16_t taps[5] = {-3, 700, 1234, 700, -3};
  alignas(32) int16_t block[32] = {};
  for (int i = 0; i < 5; ++i) block[i] = taps[i];
  // Elements 0 .. 4 hold the plain taps, and from 8, 16 and 24 on come eight copies each of taps
  // 0, 1 and 2. Taps 3 and 4 need no copies because the kernel is symmetric.
  for (int i = 0; i < 8; ++i) block[8 + i] = taps[0], block[16 + i] = taps[1], block[24 + i] = taps[2];
  GuardedImage<int16_t> dst(w, 3);
  std::vector<int16_t*> rows = {dst.row(0), dst.row(1), dst.row(2)};
  const int16_t zero[1] = {0};
  for (int64_t streaming : {0, 1}) {
    // The width goes in less 2, and the source distance is the byte gap from the end of one row to
    // the start of the next: 54 - 42 = 12 here, the two pads of 3 pixels. A result of 1 is kept
    // for a null row, so success is tested as anything else.
    EXPECT_NE(rym::RowKernelSym5Div16_Low_16s(src.row(0), rows.data(), w - 2, 3,
                                              int64_t(src.step()) - 2 * w, block, streaming),
              1);
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(std::vector<int16_t>(dst.row(y), dst.row(y) + w),
                ReferenceRow(src.row(y), w, 1, taps, 5, 2, 1, zero, 16))
          << y;
    EXPECT_TRUE(dst.GuardsIntact());
  }
  rows[1] = nullptr;
  EXPECT_EQ(rym::RowKernelSym5Div16_Low_16s(src.row(0), rows.data(), w - 2, 3,
                                            int64_t(src.step()) - 2 * w, block, 0),
            1);
}

// Every per-size driver and named stage, the general ones at every size (they once took the
// fixed-size kernels at sizes 3 and 5 over the general table), against the reference.
TEST(LowpRowPass, NamedStagesAndDriversMatchTheReference) {
  using Run = std::function<RymResult(const Source&, int16_t**, uint8_t*, const int16_t*, int,
                                      const int16_t*)>;
  // anchor 1, replicate, divisor 3: no call takes the fused pass.
  // NAME's call: KSIZE is GENERAL for the general forms, VALUE the one value or the three.
#define GENERAL K,
// KSIZE is left empty for the fixed-size forms, whose signatures have no kernel size. GENERAL
// brings its own comma, so one body fits both signatures; K goes unused in the fixed forms.
#define NAMED(NAME, KSIZE, VALUE)                                                        \
  [](const Source& s, int16_t** d, uint8_t* b, const int16_t* k, [[maybe_unused]] int K, \
     const int16_t* v) {                                                                 \
    return rym::NAME(s.row(0), s.step() / 2, d, b, {s.w, s.h}, k, KSIZE 1, 1, VALUE, 3); \
  }
  const struct {
    const char* name;
    int C;
    std::vector<int> sizes;
    Run run;
  } cases[] = {
      {"RowStageK3 C1", 1, {3}, NAMED(RowStageK3_Low_16s_C1R, , v[0])},
      {"RowStageK5 C1", 1, {5}, NAMED(RowStageK5_Low_16s_C1R, , v[0])},
      {"RowStageKN C1", 1, {3, 5, 7}, NAMED(RowStageKN_Low_16s_C1R, GENERAL, v[0])},
      {"RowPipeK3 C1", 1, {3}, NAMED(RowPipeK3_Low_16s_C1R, , v[0])},
      {"RowPipeK5 C1", 1, {5}, NAMED(RowPipeK5_Low_16s_C1R, , v[0])},
      {"RowPipeKN C1", 1, {3, 5, 7}, NAMED(RowPipeKN_Low_16s_C1R, GENERAL, v[0])},
      {"RowStageK3 C3", 3, {3}, NAMED(RowStageK3_Low_16s_C3R, , v)},
      {"RowStageK5 C3", 3, {5}, NAMED(RowStageK5_Low_16s_C3R, , v)},
      {"RowStageKN C3", 3, {3, 5, 7}, NAMED(RowStageKN_Low_16s_C3R, GENERAL, v)},
      {"RowPipeK3 C3", 3, {3}, NAMED(RowPipeK3_Low_16s_C3R, , v)},
      {"RowPipeK5 C3", 3, {5}, NAMED(RowPipeK5_Low_16s_C3R, , v)},
      {"RowPipeKN C3", 3, {3, 5, 7}, NAMED(RowPipeKN_Low_16s_C3R, GENERAL, v)},
  };
#undef NAMED
#undef GENERAL
  rymtest::ForEachTarget([&](const std::string& target) {
    // Seeded inside the callback, so every dispatch target gets the same taps and pixels.
    Rng rng(11);
    for (const auto& c : cases) {
      for (int K : c.sizes) {
        // At width 2 no window fits in the row and all outputs take the edge form. Width 9 leaves
        // 3 interior outputs for 7 taps, and width 40 leaves 34.
        for (int w : {2, 9, 40}) {
          std::vector<int16_t> taps(K);
          for (auto& t : taps) t = int16_t(rng.Int(-40, 40));
          taps[0] = taps[K - 1];  // the symmetric kernels of size 3
          Source src(w, 2, c.C, K + 1, rng);
          const int16_t v[3] = {9, -5, 7};
          GuardedImage<int16_t> dst(w, 2, c.C);
          std::vector<int16_t*> rows = {dst.row(0), dst.row(1)};
          int size = 0;
          const RymSize32 roi{w, 2};
          ASSERT_EQ(c.C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R(roi, K, &size)
                             : rymiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R(roi, K, &size),
                    rymOk);
          GuardedBuffer buf(size_t(size), 1);
          ASSERT_EQ(c.run(src, rows.data(), buf.data(), taps.data(), K, v), rymOk);
          for (int y = 0; y < 2; ++y)
            ASSERT_EQ(std::vector<int16_t>(dst.row(y), dst.row(y) + w * c.C),
                      ReferenceRow(src.row(y), w, c.C, taps.data(), K, 1, 1, v, 3))
                << target << " " << c.name << " K " << K << " w " << w << " y " << y;
          ASSERT_TRUE(dst.GuardsIntact() && buf.GuardsIntact()) << c.name;
        }
      }
    }
  });
}

// ---- Reference comparison ------------------------------------------------------------------

TEST(LowpRowPass, MatchesReferenceOnEveryTarget) {
  // Widths 10 and 11 lie on either side of the fused pass's minimum, and 17 and 18 where its
  // blocks grow from 8 to 16 pixels. Widths below the kernel size have edge outputs only.
  const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 24, 25, 33,
                        40, 255, 256, 257, 512, 513, 600};
  const int kernels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 17, 33};
  const int codes[] = {1, 3, 6, 0x41, 0x83, 0xF0, 0x86, 0x43, 0x11, 0xC3};
  const int divisors[] = {1, 16, 3, -1, 2, -4, 20000, 7, 16};
  rymtest::ForEachTarget([&](const std::string& target) {
    Rng rng(9);
    int iteration = 0;
    for (int C : {1, 3}) {
      for (int w : widths) {
        for (int K : kernels) {
          for (int a : {0, K / 2, K - 1}) {
            if (a == K / 2 && (a == 0 || a == K - 1)) continue;
            int code = codes[iteration % 10];
            // Ten codes and nine divisors step together, so a pairing comes round again only after
            // 90 iterations.
            const int divisor = divisors[iteration % 9];
            ++iteration;
            std::vector<int16_t> taps(K);
            // Full-range taps on every third iteration push the sums past 32 bits as well; the
            // small ones mostly test the 16-bit cut.
            const int range = iteration % 3 == 0 ? 32767 : 40;
            for (auto& t : taps) t = int16_t(rng.Int(-range, range));
            // Overrides the anchor and code drawn above but keeps the divisor, so the fused
            // arithmetic applies only when that is 16, C is 1 and w is at least 11. The other
            // combinations run the same kernel through the general form.
            if (K == 5 && iteration % 2 == 0) {  // the fused pass's own case
              taps[4] = taps[0], taps[3] = taps[1];
              a = 2;
              code = 1;
            }
            // A window reaches at most K - 1 pixels past either end, so a pad of K + 1 covers
            // every code that reads a side from memory.
            Source src(w, 2, C, K + 1, rng);
            const int16_t v[3] = {int16_t(rng.Int(-32768, 32767)), 5, -7};
            const PassRun run = RunPass(src, taps.data(), K, a, code, v, divisor, iteration % 5);
            ASSERT_EQ(run.status, rymOk);
            ASSERT_TRUE(run.guards);
            ASSERT_EQ(run.out, ReferenceImage(src, taps.data(), K, a, code, v, divisor))
                << target << " C" << C << " w " << w << " K " << K << " a " << a << " code "
                << code << " divisor " << divisor;
          }
        }
      }
    }
  });
}

}  // namespace
