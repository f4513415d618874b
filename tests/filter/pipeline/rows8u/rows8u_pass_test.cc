// 8u to 16s row pass with border: argument checks, buffer sizes, edge builders, worked
// examples, and bit-exact comparison with a scalar reference on every dispatch target.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "filter/pipeline/row_names.h"
#include "filter/pipeline/rows8u/rows8u.h"
#include "filter/pipeline/rows8u/rows8u_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/pipeline_reference.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::GuardedImage;
using rymtest::Rng;

using rows8uref::ExactForm;
using rows8uref::ReferenceRow;
using rows8uref::SplitK5Form;
using rows8uref::WideBlockForm;
using rows8uref::WideSingleForm;

// ---- Harness ---------------------------------------------------------------------------

// A source image with `pad` readable pixels on both sides of every row.
struct Source {
  int w, h, C, pad;
  std::vector<uint8_t> bytes;
  int step() const { return (w + 2 * pad) * C; }
  const uint8_t* row(int y) const { return bytes.data() + size_t(y) * step() + size_t(pad) * C; }
  Source(int w_, int h_, int C_, int pad_, Rng& rng) : w(w_), h(h_), C(C_), pad(pad_) {
    bytes.resize(size_t(step()) * h);
    rng.FillBytes(bytes.data(), bytes.size());
  }
};

struct PassRun {
  RymResult status;
  std::vector<uint8_t> pixels;
  bool guards;
};

PassRun RunPass(const Source& src, const int16_t* k, int K, int a, int code, const uint8_t* value,
            int divisor, size_t bufferOffset = 0) {
  GuardedImage<int16_t> dst(src.w, src.h, src.C);
  std::vector<int16_t*> rows(src.h);
  for (int y = 0; y < src.h; ++y) rows[y] = dst.row(y);
  int size = 0;
  const RymSize32 roi{src.w, src.h};
  EXPECT_EQ(src.C == 1 ? rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R(roi, K, &size)
                       : rymiFilterRowBorderPipelineGetBufferSize_8u16s_C3R(roi, K, &size),
            rymOk);
  GuardedBuffer buf(size_t(size), bufferOffset);
  const RymResult st =
      src.C == 1 ? rymiFilterRowBorderPipeline_8u16s_C1R(src.row(0), src.step(), rows.data(), roi,
                                                          k, K, a, code, value[0], divisor,
                                                          buf.data())
                 : rymiFilterRowBorderPipeline_8u16s_C3R(src.row(0), src.step(), rows.data(), roi,
                                                          k, K, a, code, value, divisor,
                                                          buf.data());
  return {st, dst.PixelBytes(), dst.GuardsIntact() && buf.GuardsIntact()};
}

std::vector<uint8_t> ReferenceImage(const Source& src, const int16_t* k, int K, int a, int code,
                                    const uint8_t* value, int divisor) {
  std::vector<uint8_t> out;
  for (int y = 0; y < src.h; ++y) {
    const std::vector<int16_t> r =
        ReferenceRow(src.row(y), src.w, src.C, k, K, a, code, value, divisor);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(r.data());
    out.insert(out.end(), p, p + r.size() * 2);
  }
  return out;
}

std::vector<int16_t> AsS16(const std::vector<uint8_t>& b) {
  std::vector<int16_t> v(b.size() / 2);
  std::memcpy(v.data(), b.data(), v.size() * 2);
  return v;
}

// ---- Argument checks ---------------------------------------------------------------------

struct Args {
  std::vector<uint8_t> src = std::vector<uint8_t>(64 * 3 * 4, 7);
  std::vector<int16_t> rowsStore = std::vector<int16_t>(64 * 3 * 4, 0x5A5A);
  std::vector<int16_t*> rows;
  const uint8_t* pSrc;
  int srcStep = 64 * 3;
  int16_t** ppDst;
  RymSize32 roi{8, 4};
  int16_t taps[5] = {1, 2, 3, 2, 1};
  const int16_t* pKernel = taps;
  int K = 5, anchor = 2, border = 1, divisor = 9;
  uint8_t value[3] = {1, 2, 3};
  const uint8_t* pValue = value;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(4096);
  uint8_t* pBuffer;
  Args() {
    for (int y = 0; y < 4; ++y) rows.push_back(rowsStore.data() + y * 64 * 3);
    pSrc = src.data();
    ppDst = rows.data();
    pBuffer = buffer.data();
  }
  bool Untouched() const {
    for (int16_t v : rowsStore)
      if (v != 0x5A5A) return false;
    return true;
  }
};

struct CheckCase {
  const char* what;
  RymResult c1, c3;  // expected status of each form
  std::function<void(Args&)> spoil;
};

TEST(Rows8uPass, ArgumentChecksInOrder) {
  const CheckCase cases[] = {
      {"null source", rymErrNullPointer, rymErrNullPointer, [](Args& a) { a.pSrc = nullptr; }},
      {"null rows", rymErrNullPointer, rymErrNullPointer, [](Args& a) { a.ppDst = nullptr; }},
      {"null kernel", rymErrNullPointer, rymErrNullPointer, [](Args& a) { a.pKernel = nullptr; }},
      {"null buffer", rymErrNullPointer, rymErrNullPointer, [](Args& a) { a.pBuffer = nullptr; }},
      {"null buffer before size", rymErrNullPointer, rymErrNullPointer,
       [](Args& a) { a.pBuffer = nullptr; a.roi.width = 0; }},
      {"zero width", rymErrBadSize, rymErrBadSize, [](Args& a) { a.roi.width = 0; }},
      {"negative height", rymErrBadSize, rymErrBadSize, [](Args& a) { a.roi.height = -1; }},
      {"null last row, before the kernel size", rymErrNullPointer, rymErrNullPointer,
       [](Args& a) { a.rows[3] = nullptr; a.K = 0; }},
      {"null border value (C3 only)", rymOk, rymErrNullPointer,
       [](Args& a) { a.pValue = nullptr; a.K = 0; }},
      {"kernel size 0", rymErrBadSize, rymErrBadSize, [](Args& a) { a.K = 0; a.anchor = -1; }},
      {"negative anchor", rymErrBadAnchor, rymErrBadAnchor, [](Args& a) { a.anchor = -1; }},
      {"anchor = kernel size", rymErrBadAnchor, rymErrBadAnchor,
       [](Args& a) { a.anchor = 5; a.srcStep = 1; }},
      {"step one byte short", rymErrBadStep, rymErrBadStep,
       [](Args& a) { a.srcStep = a.roi.width * 3 - 1; a.border = 2; }},
      {"negative step", rymErrBadStep, rymErrBadStep, [](Args& a) { a.srcStep = -64; }},
      {"bad border, zero divisor", rymErrBadBorder, rymErrBadArgument,
       [](Args& a) { a.border = 2; a.divisor = 0; }},
      {"zero divisor", rymErrBadArgument, rymErrBadArgument, [](Args& a) { a.divisor = 0; }},
      {"border 0x100", rymErrBadBorder, rymErrBadBorder, [](Args& a) { a.border = 0x100; }},
      {"border -1", rymErrBadBorder, rymErrBadBorder, [](Args& a) { a.border = -1; }},
      {"border 0xF2", rymErrBadBorder, rymErrBadBorder, [](Args& a) { a.border = 0xF2; }},
      {"border 4", rymErrBadBorder, rymErrBadBorder, [](Args& a) { a.border = 4; }},
  };
  for (const CheckCase& cc : cases) {
    for (int C : {1, 3}) {
      Args a;
      if (C == 1) a.srcStep = 64;  // exact step tests use width * C
      cc.spoil(a);
      if (C == 1 && a.srcStep == a.roi.width * 3 - 1) a.srcStep = a.roi.width - 1;
      const RymResult st =
          C == 1 ? rymiFilterRowBorderPipeline_8u16s_C1R(a.pSrc, a.srcStep, a.ppDst, a.roi,
                                                          a.pKernel, a.K, a.anchor, a.border,
                                                          a.value[0], a.divisor, a.pBuffer)
                 : rymiFilterRowBorderPipeline_8u16s_C3R(a.pSrc, a.srcStep, a.ppDst, a.roi,
                                                          a.pKernel, a.K, a.anchor, a.border,
                                                          a.pValue, a.divisor, a.pBuffer);
      const RymResult want = C == 1 ? cc.c1 : cc.c3;
      if (want == rymOk) continue;  // the case does not apply to this form
      EXPECT_EQ(st, want) << cc.what << " C" << C;
      EXPECT_TRUE(a.Untouched()) << cc.what << " C" << C;
    }
  }
}

TEST(Rows8uPass, StepOfExactlyOneRowIsAccepted) {
  Args a;
  a.srcStep = a.roi.width;
  EXPECT_EQ(rymiFilterRowBorderPipeline_8u16s_C1R(a.pSrc, a.srcStep, a.ppDst, a.roi, a.pKernel,
                                                  a.K, a.anchor, a.border, 0, a.divisor,
                                                  a.pBuffer),
            rymOk);
  a.srcStep = 3 * a.roi.width;
  EXPECT_EQ(rymiFilterRowBorderPipeline_8u16s_C3R(a.pSrc, a.srcStep, a.ppDst, a.roi, a.pKernel,
                                                  a.K, a.anchor, a.border, a.value, a.divisor,
                                                  a.pBuffer),
            rymOk);
}

TEST(Rows8uPass, BufferSizes) {
  int size = -1;
  const RymSize32 roi{10, 10};
  struct {
    int k;
    int c1, c3;
  } table[] = {{1, 100, 204}, {3, 168, 324}, {5, 268, 444}, {54, 2318, 3384}, {55, 2353, 3444},
               {101, 4347, 6204}};
  for (const auto& t : table) {
    EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R(roi, t.k, &size), rymOk);
    EXPECT_EQ(size, t.c1) << t.k;
    EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_8u16s_C3R(roi, t.k, &size), rymOk);
    EXPECT_EQ(size, t.c3) << t.k;
  }
  size = -1;
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R(roi, 3, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R({0, 1}, 3, &size), rymErrBadSize);
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_8u16s_C3R({1, 0}, 3, &size), rymErrBadSize);
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_8u16s_C3R(roi, 0, &size), rymErrBadSize);
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_8u16s_C1R(roi, INT_MAX, &size),
            rymErrSizeOverLimit);
  EXPECT_EQ(rymiFilterRowBorderPipelineGetBufferSize_8u16s_C3R(roi, INT_MAX / 8, &size),
            rymErrSizeOverLimit);
  EXPECT_EQ(size, -1);
}

// ---- Builders --------------------------------------------------------------------------

TEST(Rows8uBuilders, WorkedLayouts) {
  uint8_t row[16];
  for (int i = 0; i < 16; ++i) row[i] = uint8_t(i);
  uint8_t work[64];
  // k = 5, a = 2, w = 10, replicate.
  EXPECT_EQ(rym::BorderRowFilterKN_8u_C1R(row, work, 10, 5, 2, 1, 0), 6);
  EXPECT_EQ(std::vector<uint8_t>(work, work + 12),
            (std::vector<uint8_t>{0, 0, 0, 1, 2, 3, 6, 7, 8, 9, 9, 9}));
  // k = 5, a = 2, w = 4, mirror.
  EXPECT_EQ(rym::BorderRowFilterKN_8u_C1R(row, work, 4, 5, 2, 3, 0), 2);
  EXPECT_EQ(std::vector<uint8_t>(work, work + 8), (std::vector<uint8_t>{2, 1, 0, 1, 2, 3, 2, 1}));
  // k = 1: nothing written.
  work[0] = 0xEE;
  EXPECT_EQ(rym::BorderRowFilterKN_8u_C1R(row, work, 10, 1, 0, 1, 0), 0);
  EXPECT_EQ(work[0], 0xEE);
  // Kernel size 3, anchor 1: output 0 uses bytes 0..2, output w - 1 bytes R .. R + 2.
  for (int w = 2; w <= 6; ++w) {
    const int R = rym::BorderRowFilterK3_8u_C1R(row + 4, work, w, 3, 1, 6, 200);
    EXPECT_EQ(work[0], 200);
    EXPECT_EQ(work[1], 4);
    EXPECT_EQ(work[R + 1], 4 + w - 1);
    EXPECT_EQ(work[R + 2], 200);
  }
  // Constant with the left flag: e(-1) is the byte before the row.
  EXPECT_EQ(rym::BorderRowFilterK3_8u_C1R(row + 4, work, 10, 3, 1, 0x46, 200), 3);
  EXPECT_EQ(work[0], 3);
  EXPECT_EQ(work[5], 200);
  // Mirror with the left flag only, w = 1, a = 0: e(1), e(2) are the bytes at -1 and -2.
  EXPECT_EQ(rym::BorderRowFilterK3_8u_C1R(row + 4, work, 1, 3, 0, 0x43, 0), 0);
  EXPECT_EQ(std::vector<uint8_t>(work, work + 3), (std::vector<uint8_t>{4, 3, 2}));
  // Three channels, w = 3, K = 7, a = 5, mirror: e(-5 .. -1) = pixels 1, 0, 1, 2, 1.
  uint8_t rgb[9] = {10, 11, 12, 20, 21, 22, 30, 31, 32};
  const uint8_t v[3] = {0, 0, 0};
  EXPECT_EQ(rym::BorderRowFilterKN_8u_C3R(rgb, work, 3, 7, 5, 3, v), 15);
  const int px[5] = {1, 0, 1, 2, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(work[3 * i + 2], rgb[3 * px[i] + 2]) << i;
}

// ---- Worked examples -----------------------------------------------------------------------

TEST(Rows8uPass, WorkedExamples) {
  Rng rng(1);
  struct Example {
    const char* what;
    std::vector<int16_t> taps;
    int anchor, divisor, C;
    std::vector<int> widths;
    uint8_t pixel;
    int16_t expect;
  } examples[] = {
      {"taps 1 2 1 on 255", {1, 2, 1}, 1, 1, 1, {1, 2, 3, 16, 17, 40}, 255, 1020},
      {"five 32767 on 255", {32767, 32767, 32767, 32767, 32767}, 2, 1, 1, {3, 255, 256, 300},
       255, 32767},
      {"five -32767 on 255", {-32767, -32767, -32767, -32767, -32767}, 2, 1, 1, {3, 256}, 255,
       -32768},
      {"partial sums beyond 2^24 cancel",
       {32767, 32767, 32767, -32767, -32767, -32767}, 2, 1, 1, {1, 5, 6, 7, 100, 255, 256, 301},
       255, 0},
      {"C3 seven -32768 taps", {-32768, -32768, -32768, -32768, -32768, -32768, -32768}, 3, 1, 3,
       {7, 600}, 255, -32768},
      {"C3 taps 32767", {32767, 32767, 32767}, 1, 1, 3, {4, 513}, 255, 32767},
  };
  for (const Example& ex : examples) {
    for (int w : ex.widths) {
      Source src(w, 2, ex.C, 8, rng);
      std::fill(src.bytes.begin(), src.bytes.end(), ex.pixel);
      const uint8_t v[3] = {ex.pixel, ex.pixel, ex.pixel};
      const PassRun run = RunPass(src, ex.taps.data(), int(ex.taps.size()), ex.anchor, 1, v,
                              ex.divisor);
      ASSERT_EQ(run.status, rymOk);
      for (int16_t o : AsS16(run.pixels)) ASSERT_EQ(o, ex.expect) << ex.what << " w " << w;
    }
  }
}

TEST(Rows8uPass, TiesGoToEvenAtEveryPosition) {
  // Taps (0, 0, 1, 0, 0), anchor 2, divisor +-2: 5 -> 2, 7 -> 4 (ends included).
  Rng rng(2);
  for (int C : {1, 3}) {
    for (int w : {1, 4, 5, 20, 255, 256, 512, 513}) {
      for (int divisor : {2, -2}) {
        Source src(w, 1, C, 4, rng);
        for (int x = 0; x < w * C; ++x) const_cast<uint8_t*>(src.row(0))[x] = (x / C) % 2 ? 7 : 5;
        const int16_t taps[5] = {0, 0, 1, 0, 0};
        const uint8_t v[3] = {5, 5, 5};
        const PassRun run = RunPass(src, taps, 5, 2, 6, v, divisor);
        const std::vector<int16_t> out = AsS16(run.pixels);
        for (int x = 0; x < w * C; ++x) {
          const int want = ((x / C) % 2 ? 4 : 2) * (divisor < 0 ? -1 : 1);
          ASSERT_EQ(out[x], want) << "C" << C << " w " << w << " x " << x;
        }
      }
    }
  }
  // Three channels, taps (1, 2, 1), divisor 4: a window (6, 0, 0) gives 1.5 -> 2, (10, 0, 0)
  // gives 2.5 -> 2, (1, 2, 2) gives 1.75 -> 2; divisor -4 with (6, 0, 0) gives -2.
  const int16_t taps[3] = {1, 2, 1};
  for (int w : {3, 513}) {
    struct {
      uint8_t b0, b1, b2;
      int divisor;
      int16_t want;
    } cases[] = {{2, 0, 0, 4, 0}, {6, 0, 0, 4, 2}, {10, 0, 0, 4, 2}, {1, 2, 2, 4, 2},
                 {6, 0, 0, -4, -2}};
    for (const auto& c : cases) {
      Source src(w, 1, 3, 4, rng);
      std::fill(src.bytes.begin(), src.bytes.end(), 0);
      uint8_t* r = const_cast<uint8_t*>(src.row(0));
      // Window of output 0 (anchor 0): pixels 0, 1, 2, channel 0.
      r[0] = c.b0, r[3] = c.b1, r[6] = c.b2;
      const uint8_t v[3] = {0, 0, 0};
      const PassRun run = RunPass(src, taps, 3, 0, 6, v, c.divisor);
      EXPECT_EQ(AsS16(run.pixels)[0], c.want) << int(c.b0) << " w " << w;
    }
  }
}

// ---- Reference comparison ------------------------------------------------------------------

TEST(Rows8uPass, MatchesReferenceOnEveryTarget) {
  const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 20, 21, 33, 34,
                        255, 256, 257, 271, 511, 512, 513, 522, 600};
  const int kernels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 16, 17, 33};
  const int codes[] = {1, 3, 6, 0x41, 0x83, 0xF0, 0x86, 0x43, 0x13, 0xC6};
  const int divisors[] = {1, 4, 3, -7, 16, 1000, -2};
  Rng rng(3);
  int iteration = 0;
  rymtest::ForEachTarget([&](const std::string& target) {
    Rng local(7);
    iteration = 0;
    for (int C : {1, 3}) {
      for (int w : widths) {
        for (int K : kernels) {
          if (C == 1 && w > 300 && w != 511 && w != 600) continue;
          for (int a : {0, K / 2, K - 1}) {
            if (a == K / 2 && (a == 0 || a == K - 1)) continue;
            const int code = codes[iteration % 10];
            const int divisor = divisors[iteration % 7];
            ++iteration;
            Source src(w, 2, C, K + 1, local);
            std::vector<int16_t> taps(K);
            const int16_t range = iteration % 5 == 0 ? 32767 : iteration % 5 == 1 ? 3 : 300;
            for (auto& t : taps) t = int16_t(local.Int(-range, range));
            const uint8_t v[3] = {uint8_t(local.Int(0, 255)), uint8_t(local.Int(0, 255)),
                                  uint8_t(local.Int(0, 255))};
            const PassRun run = RunPass(src, taps.data(), K, a, code, v, divisor, size_t(iteration % 7));
            ASSERT_EQ(run.status, rymOk);
            ASSERT_TRUE(run.guards) << target;
            const std::vector<uint8_t> want = ReferenceImage(src, taps.data(), K, a, code, v, divisor);
            ASSERT_EQ(AsS16(run.pixels), AsS16(want))
                << target << " C" << C << " w " << w << " K " << K << " a " << a << " code "
                << code << " divisor " << divisor;
          }
        }
      }
    }
  });
}

// Kernels whose sums leave the int32 range: exact sums, scaled and saturated, never wrapped.
TEST(Rows8uPass, SumsBeyondInt32SaturateWithoutWrapping) {
  Rng rng(6);
  const int K = 300;
  for (int C : {1, 3}) {
    for (int w : {200, 600}) {
      for (int divisor : {1, 100000, -100000}) {
        Source src(w, 1, C, K, rng);
        std::fill(src.bytes.begin(), src.bytes.end(), uint8_t(255));
        std::vector<int16_t> taps(K, 32767);
        const uint8_t v[3] = {255, 255, 255};
        const PassRun run = RunPass(src, taps.data(), K, 150, 0xF0, v, divisor);
        ASSERT_EQ(run.status, rymOk);
        const std::vector<int16_t> out = AsS16(run.pixels);
        ASSERT_EQ(out, AsS16(ReferenceImage(src, taps.data(), K, 150, 0xF0, v, divisor)));
        // 300 * 32767 * 255 is above 2^31: divisor 1 saturates, 100000 gives about 25067.
        const int16_t want = divisor == 1 ? 32767 : divisor > 0 ? 25067 : -25067;
        EXPECT_NEAR(out[size_t(w / 2) * C], want, 1) << "C" << C << " w " << w;
      }
    }
  }
}

// Narrow and wide stages agree where every step is exact.
TEST(Rows8uPass, NarrowAndWideAgreeOnExactSums) {
  Rng rng(4);
  for (int C : {1, 3}) {
    const int narrow = C == 1 ? 255 : 512;
    for (int K : {3, 5, 7}) {
      std::vector<int16_t> taps = K == 3   ? std::vector<int16_t>{1, 2, 1}
                                  : K == 5 ? std::vector<int16_t>{1, 4, 6, 4, 1}
                                           : std::vector<int16_t>{1, 2, 2, 2, 1, 0, 0};
      Source wide(narrow + 1, 1, C, 8, rng);
      Source thin(narrow, 1, C, 8, rng);
      std::memcpy(thin.bytes.data(), wide.bytes.data(), thin.bytes.size());
      // The first row positions of both share contents: compare the leading outputs.
      const uint8_t v[3] = {0, 0, 0};
      const int divisor = K == 5 ? 16 : 8;
      const std::vector<int16_t> a = AsS16(RunPass(wide, taps.data(), K, K / 2, 6, v, divisor).pixels);
      const std::vector<int16_t> b = AsS16(RunPass(thin, taps.data(), K, K / 2, 6, v, divisor).pixels);
      for (int i = 0; i < (narrow - K) * C; ++i) ASSERT_EQ(a[i], b[i]) << "C" << C << " K " << K;
    }
  }
}

// Kernels of the shapes the interior takes its fast forms for, over widths around the 16- and
// 32-output steps, against the reference on every target (the anchor at the centre).
struct ShapeCase {
  const char* what;
  std::vector<int16_t> taps;
  int divisor;
};
void ExpectShapesMatchReference(const std::vector<ShapeCase>& cases, const std::vector<int>& widths) {
  rymtest::ForEachTarget([&](const std::string& target) {
    Rng local(13);
    for (const ShapeCase& c : cases) {
      const int K = int(c.taps.size());
      for (int C : {1, 3}) {
        for (int w : widths) {
          const int w3 = C == 3 && w == 300 ? 600 : w;  // the wide three-channel stage
          Source src(w3, 2, C, K + 1, local);
          const uint8_t v[3] = {9, 200, 255};
          for (int code : {3, 0xF0}) {
            const PassRun run = RunPass(src, c.taps.data(), K, K / 2, code, v, c.divisor);
            ASSERT_EQ(run.status, rymOk);
            ASSERT_TRUE(run.guards) << target << " " << c.what;
            ASSERT_EQ(AsS16(run.pixels),
                      AsS16(ReferenceImage(src, c.taps.data(), K, K / 2, code, v, c.divisor)))
                << target << " " << c.what << " C" << C << " w " << w3 << " code " << code;
          }
        }
      }
    }
  });
}

// Five taps: symmetric, power-of-two divisors, sums in 16 bits or in 32 bits without
// saturation.
TEST(Rows8uPass, FiveTapShapesMatchReference) {
  ExpectShapesMatchReference(
      {
          {"binomial over 16", {1, 4, 6, 4, 1}, 16},
          {"binomial over -16", {1, 4, 6, 4, 1}, -16},
          {"binomial over 1", {1, 4, 6, 4, 1}, 1},
          {"symmetric signed over 8", {-3, 5, 20, 5, -3}, 8},
          {"gaussian weights over 4096", {221, 998, 1650, 998, 221}, 4096},
          {"gaussian weights over -4096", {221, 998, 1650, 998, 221}, -4096},
          {"gaussian weights over 3000", {221, 998, 1650, 998, 221}, 3000},
          {"symmetric int32 over 1000", {-900, 3000, 120, 3000, -900}, 1000},
          {"asymmetric int32 over 4096", {300, -2000, 4000, 1000, 50}, 4096},
          {"equal outer taps int32 over 4096", {300, -700, 2500, 1900, 300}, 4096},
          {"equal outer taps int32 over -1000", {-45, 2100, 30, -600, -45}, -1000},
      },
      {5, 20, 21, 35, 36, 37, 52, 67, 256, 291, 300});
}

// Three taps with equal outer taps take the added-ends forms in int32 (one and three
// channels); the others and the 16-bit sums take theirs. Widths around the vector steps.
TEST(Rows8uPass, ThreeTapShapesMatchReference) {
  ExpectShapesMatchReference(
      {
          {"gaussian weights over 4096", {1123, 1851, 1123}, 4096},
          {"gaussian weights over -4096", {1123, 1851, 1123}, -4096},
          {"gaussian weights over 3000", {1123, 1851, 1123}, 3000},
          {"equal outer signed int32 over 1000", {-9000, 32767, -9000}, 1000},
          {"equal outer full scale over 1", {32767, -32768, 32767}, 1},
          {"unequal outer taps over 4096", {1123, 1851, 1122}, 4096},
          {"binomial over 4", {1, 2, 1}, 4},
      },
      {3, 4, 17, 18, 19, 33, 34, 35, 256, 257, 300});
}

// Five-tap int16 sums with power-of-two divisors round in integers: every divisor 2^0 ..
// 2^14 of either sign (+-1 with no rounding at all), taps at the int16 limit (255 * sum |tap|
// = 32640) and just past it (int32 sums), negative taps, full-scale and tie-making pixels,
// one and three channels.
TEST(Rows8uPass, PowerOfTwoRoundingAtTheInt16SumLimit) {
  const std::vector<int16_t> tapSets[] = {
      {-20, 44, 0, 44, -20},  // symmetric, sum |tap| = 128
      {50, -10, 30, 0, 38},   // asymmetric, 128
      {0, 0, 128, 0, 0},      // one tap: every value a multiple of 128
      {-26, -26, -25, -26, -26},
      {50, -10, 30, 0, 39},   // 129: past the limit
      {127, 1, 0, 0, 0},      // byte-sized taps at their limit
      {-128, 0, 0, 0, 0},     // -128: negated for a negative divisor, no longer a byte
  };
  const int widths[] = {40, 67, 300, 600};
  rymtest::ForEachTarget([&](const std::string& target) {
    Rng local(21);
    for (const auto& taps : tapSets) {
      for (int k = 0; k <= 14; ++k) {
        for (int sign : {1, -1}) {
          const int divisor = sign * (1 << k);
          for (int C : {1, 3}) {
            const int w = widths[(k + C) % 4];
            Source src(w, 2, C, 6, local);
            // Mostly 0 and 255, so sums sit at the extremes and on ties.
            for (auto& b : src.bytes) b = b < 100 ? 0 : b < 200 ? 255 : b;
            const uint8_t v[3] = {255, 0, 128};
            const PassRun run = RunPass(src, taps.data(), 5, 2, 1, v, divisor);
            ASSERT_EQ(run.status, rymOk);
            ASSERT_TRUE(run.guards) << target;
            ASSERT_EQ(AsS16(run.pixels),
                      AsS16(ReferenceImage(src, taps.data(), 5, 2, 1, v, divisor)))
                << target << " taps " << taps[0] << " divisor " << divisor << " C" << C;
          }
        }
      }
    }
  });
}

// Int32 sums that need no saturation go through pairwise multiply-adds for every kernel
// size up to 32 taps (one channel: odd sizes from shared even/odd loads; otherwise pairs of
// elements C apart): Gaussian-like taps summing to about 4096 with signed and non-power-of-
// two divisors, kernel sizes around the pairing and the 32-tap limit, on every target.
TEST(Rows8uPass, PairwiseInt32SumsMatchReference) {
  const int kernels[] = {1, 2, 3, 4, 7, 13, 31, 32, 33};
  const int divisors[] = {4096, -4096, 3000, -2048};
  rymtest::ForEachTarget([&](const std::string& target) {
    Rng local(31);
    int iteration = 0;
    for (int K : kernels) {
      for (int C : {1, 3}) {
        for (int w : {K + 20, 300, 600}) {
          const int divisor = divisors[iteration++ % 4];
          std::vector<int16_t> taps(K);
          int64_t left = 4096;
          for (int j = 0; j < K; ++j) {
            taps[j] = int16_t(j + 1 < K ? local.Int(-left / 3, left / 2) : left);
            left -= taps[j];
          }
          Source src(w, 2, C, K, local);
          const uint8_t v[3] = {255, 1, 77};
          const int a = K / 2;
          const PassRun run = RunPass(src, taps.data(), K, a, 3, v, divisor);
          ASSERT_EQ(run.status, rymOk);
          ASSERT_TRUE(run.guards) << target;
          ASSERT_EQ(AsS16(run.pixels), AsS16(ReferenceImage(src, taps.data(), K, a, 3, v, divisor)))
              << target << " K " << K << " C" << C << " w " << w << " divisor " << divisor;
        }
      }
    }
  });
}

// Taps mirrored about the centre (odd sizes, the Gaussian shape, some negative) take the
// folded pairs form on three channels: the same int32 sums at every width across the vector
// seams and tails, for fixed and run-time kernel sizes and every kind of scale.
TEST(Rows8uPass, MirroredTapsMatchReference) {
  const int divisors[] = {4096, -4096, 3000, -2048, 8192};
  rymtest::ForEachTarget([&](const std::string& target) {
    Rng local(57);
    int iteration = 0;
    for (int K : {3, 7, 9, 11, 13, 15, 17, 31}) {
      for (int C : {1, 3}) {
        for (int w : {K, K + 1, K + 6, K + 11, K + 22, 301}) {
          const int divisor = divisors[iteration++ % 5];
          std::vector<int16_t> taps(K);
          for (int j = 0; j <= K / 2; ++j)
            taps[j] = taps[K - 1 - j] = int16_t(local.Int(-300, 4096 / K + 200));
          Source src(w, 2, C, K, local);
          const uint8_t v[3] = {255, 0, 128};
          const int a = int(local.Int(0, K - 1)), code = iteration % 2 ? 6 : 3;
          const PassRun run = RunPass(src, taps.data(), K, a, code, v, divisor);
          ASSERT_EQ(run.status, rymOk);
          ASSERT_TRUE(run.guards) << target;
          const auto want = ReferenceImage(src, taps.data(), K, a, code, v, divisor);
          ASSERT_EQ(AsS16(run.pixels), AsS16(want))
              << target << " K " << K << " C" << C << " w " << w << " divisor " << divisor;
        }
      }
    }
  });
}

// The narrow stages stop at a null row pointer, with the rows before it written.
TEST(Rows8uStages, NarrowStageStopsAtNullRow) {
  Rng rng(5);
  for (int C : {1, 3}) {
    Source src(20, 4, C, 6, rng);
    GuardedImage<int16_t> dst(20, 4, C);
    std::vector<int16_t*> rows = {dst.row(0), dst.row(1), nullptr, dst.row(3)};
    std::vector<uint8_t> buf(4096);
    const int16_t taps[5] = {1, 4, 6, 4, 1};
    const uint8_t v[3] = {0, 0, 0};
    const RymResult st =
        C == 1 ? rym::RowStageK5_8u16s_C1R_Narrow(src.row(0), src.step(), rows.data(), buf.data(),
                                                  {20, 4}, taps, 2, 1, 0, 16)
               : rym::RowStageK5_8u16s_C3R_Narrow(src.row(0), src.step(), rows.data(), buf.data(),
                                                  {20, 4}, taps, 2, 1, v, 16);
    EXPECT_EQ(st, rymErrNullPointer);
    const std::vector<int16_t> want = ReferenceRow(src.row(1), 20, C, taps, 5, 2, 1, v, 16);
    EXPECT_EQ(std::vector<int16_t>(dst.row(1), dst.row(1) + 20 * C), want);
    EXPECT_EQ(dst.row(3)[0], int16_t(0xA5A5));
  }
  // The per-type driver refuses a zero divisor before anything is written.
  Source src(8, 1, 1, 2, rng);
  std::vector<int16_t> out(8, 77);
  int16_t* rows[1] = {out.data()};
  std::vector<uint8_t> buf(512);
  const int16_t taps[3] = {1, 2, 1};
  EXPECT_EQ(rym::RowPipe_8u16s_C1R(src.row(0), src.step(), rows, {8, 1}, taps, 3, 1, 1, 0, 0,
                                   buf.data()),
            rymErrBadArgument);
  EXPECT_EQ(out[0], 77);
}

}  // namespace

namespace {

// Rows built from one window where the block form and the single form of a stage differ:
// the positions of a row where each form applies must match the reference exactly.
TEST(Rows8uPass, PositionDependentFormsLandWhereExpected) {
  Rng rng(11);
  struct Case {
    int C, K, w;
  } cases[] = {{1, 5, 300}, {3, 3, 600}, {3, 5, 600}, {3, 7, 600}};
  for (const Case& cs : cases) {
    // Search a window and taps for which the two forms disagree.
    std::vector<int16_t> taps(cs.K);
    std::vector<uint8_t> win(size_t(cs.K) * cs.C);
    int divisor = 0;
    bool found = false;
    if (cs.C == 1) {
      // 4-tap partial sum 2^25-ish and odd: it rounds to the even neighbour, and the exact
      // quotient 24576.50195 (24577) turns into the tie 24576.5 (24576).
      taps = {32767, 32767, 32767, 16597, 1};
      win = {255, 255, 255, 6, 1};
      divisor = 1024;
      const float s = 1.0f / 1024;
      EXPECT_EQ(ExactForm(win.data(), 1, taps.data(), 5, s), 24577);
      EXPECT_EQ(SplitK5Form(win.data(), taps.data(), s), 24576);
      found = true;
    }
    for (int attempt = 0; attempt < 2000000 && !found; ++attempt) {
      for (auto& t : taps) t = int16_t(rng.Int(-32767, 32767));
      for (auto& b : win) b = uint8_t(rng.Int(0, 255));
      divisor = int(rng.Int(2, 5000));
      const float s = 1.0f / float(divisor);
      if (cs.C == 1) {
        found = SplitK5Form(win.data(), taps.data(), s) != ExactForm(win.data(), 1, taps.data(), 5, s);
      } else {
        found = WideBlockForm(win.data(), taps.data(), cs.K, s) !=
                WideSingleForm(win.data(), taps.data(), cs.K, s);
      }
    }
    ASSERT_TRUE(found) << "C" << cs.C << " K " << cs.K;
    // A row that repeats the window pixels with period K gives that window at every K-th
    // position, in blocks, tails and ends alike.
    Source src(cs.w, 1, cs.C, cs.K, rng);
    uint8_t* r = const_cast<uint8_t*>(src.row(0)) - size_t(cs.K) * cs.C;
    for (int p = 0; p < cs.w + 2 * cs.K; ++p)
      for (int c = 0; c < cs.C; ++c) r[p * cs.C + c] = win[size_t(p % cs.K) * cs.C];
    const uint8_t v[3] = {0, 0, 0};
    rymtest::ForEachTarget([&](const std::string& target) {
      const PassRun run = RunPass(src, taps.data(), cs.K, cs.K / 2, 0xF0, v, divisor);
      ASSERT_EQ(AsS16(run.pixels),
                AsS16(ReferenceImage(src, taps.data(), cs.K, cs.K / 2, 0xF0, v, divisor)))
          << target << " C" << cs.C << " K " << cs.K;
    });
  }
}

}  // namespace
