// Exported row passes with border (16s, 16u, 32f; one and three channels): argument checks,
// worked examples, buffer sizes, and bit-exact agreement with the scalar reference on every
// dispatch target, with guard bytes around every output and the work buffer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "filter/pipeline/rows/row_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/reservation.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::GuardedBuffer;
using rymtest::GuardedImage;

// ---- calling the six exported forms through one interface ----

template <typename T, int C>
struct Form;

// Generates one specialization: the printed name, the buffer query and a declaration of Run. The
// Run bodies are written by hand below because the exported signatures differ: one-channel forms
// take the border by value, three-channel forms by pointer, and the float forms have no divisor.
// The common parameter list carries a border pointer and a divisor regardless, and each body
// adapts them.
#define RYM_TEST_FORM(T, C, name)                                                                \
  template <>                                                                                    \
  struct Form<T, C> {                                                                            \
    static const char* Name() { return #name; }                                                  \
    static RymResult BufferSize(RymSize32 roi, int k, int* size) {                               \
      return rymiFilterRowBorderPipelineGetBufferSize_##name(roi, k, size);                      \
    }                                                                                            \
    static RymResult Run(const T* src, int step, T** dst, RymSize32 roi, const T* taps, int k,    \
                         int a, int code, const T* border, int divisor, uint8_t* buf);           \
  };
// The primary template has no definition, so a type and channel count not listed here fails to
// compile. A further form needs a line here and a Run body.
RYM_TEST_FORM(int16_t, 1, 16s_C1R)
RYM_TEST_FORM(int16_t, 3, 16s_C3R)
RYM_TEST_FORM(uint16_t, 1, 16u_C1R)
RYM_TEST_FORM(uint16_t, 3, 16u_C3R)
RYM_TEST_FORM(float, 1, 32f_C1R)
RYM_TEST_FORM(float, 3, 32f_C3R)
#undef RYM_TEST_FORM

RymResult Form<int16_t, 1>::Run(const int16_t* s, int st, int16_t** d, RymSize32 roi,
                                const int16_t* t, int k, int a, int code, const int16_t* b,
                                int div, uint8_t* buf) {
  // A null border pointer becomes a border of 0 here, so a null-border case cannot reach a
  // one-channel form. CommonChecks therefore adds that case for C == 3 alone.
  return rymiFilterRowBorderPipeline_16s_C1R(s, st, d, roi, t, k, a, code, b ? *b : 0, div, buf);
}
RymResult Form<int16_t, 3>::Run(const int16_t* s, int st, int16_t** d, RymSize32 roi,
                                const int16_t* t, int k, int a, int code, const int16_t* b,
                                int div, uint8_t* buf) {
  // The pointer is passed on untouched, null included, so that the function's own null check can
  // be exercised.
  return rymiFilterRowBorderPipeline_16s_C3R(s, st, d, roi, t, k, a, code, b, div, buf);
}
RymResult Form<uint16_t, 1>::Run(const uint16_t* s, int st, uint16_t** d, RymSize32 roi,
                                 const uint16_t* t, int k, int a, int code, const uint16_t* b,
                                 int div, uint8_t* buf) {
  return rymiFilterRowBorderPipeline_16u_C1R(s, st, d, roi, t, k, a, code, b ? *b : 0, div, buf);
}
RymResult Form<uint16_t, 3>::Run(const uint16_t* s, int st, uint16_t** d, RymSize32 roi,
                                 const uint16_t* t, int k, int a, int code, const uint16_t* b,
                                 int div, uint8_t* buf) {
  return rymiFilterRowBorderPipeline_16u_C3R(s, st, d, roi, t, k, a, code, b, div, buf);
}
RymResult Form<float, 1>::Run(const float* s, int st, float** d, RymSize32 roi, const float* t,
                              int k, int a, int code, const float* b, int, uint8_t* buf) {
  // The divisor parameter is unnamed and dropped. Callers in this file pass 1 for float, which
  // also keeps the value handed to the reference neutral.
  return rymiFilterRowBorderPipeline_32f_C1R(s, st, d, roi, t, k, a, code, b ? *b : 0.f, buf);
}
RymResult Form<float, 3>::Run(const float* s, int st, float** d, RymSize32 roi, const float* t,
                              int k, int a, int code, const float* b, int, uint8_t* buf) {
  return rymiFilterRowBorderPipeline_32f_C3R(s, st, d, roi, t, k, a, code, b, buf);
}

// One call on guarded images. The source has `margin` readable pixels on both sides of every
// row (for the side flags); the destination rows and the work buffer carry guards.
template <typename T, int C>
struct Call {
  // Output pixel x weighs source pixels x - a to x - a + K - 1, so a must lie in 0 .. K - 1.
  int w, h, K, a, code, divisor;
  // Zero after construction: the caller fills the taps before Run, and must leave them alone until
  // Mismatches, which feeds the same vector to the reference.
  std::vector<T> taps;
  T border[3];
  // K + 2 pixels. A window reaches at most a pixels to the left and K - 1 - a to the right, both
  // below K, so reads that a side flag allows stay inside the image.
  int margin;
  GuardedImage<T> src;
  GuardedImage<T> dst;
  std::vector<T*> rows;
  int bufSize = 0;

  // Draws from rng in a fixed order, source first and border values second; callers draw the taps
  // afterwards. Changing that order changes the data behind every seed. bufOffset goes to the
  // GuardedBuffer that holds the work area.
  Call(int w_, int h_, int K_, int a_, int code_, int div_, rymtest::Rng& rng, size_t bufOffset = 3)
      : w(w_), h(h_), K(K_), a(a_), code(code_), divisor(div_), taps(K_), margin(K_ + 2),
        src(w_ + 2 * (K_ + 2), h_, C), dst(w_, h_, C) {
    rymtest::FillRandom(src, rng);
    for (int y = 0; y < h; ++y) rows.push_back(dst.row(y));
    for (int c = 0; c < 3; ++c) border[c] = rng.Value<T>();
    using Fm = Form<T, C>;
    // The size query has to come before the buffer is created. EXPECT is used because the ASSERT
    // macros return from the function and do not compile in a constructor.
    EXPECT_EQ(Fm::BufferSize({w, h}, K, &bufSize), rymOk);
    buffer = std::make_unique<GuardedBuffer>(size_t(bufSize), bufOffset);
  }
  // Address of pixel 0 of the logical first row, margin pixels into the wide row. The offset
  // counts elements, hence the factor C.
  const T* Src() const { return src.row(0) + size_t(margin) * C; }
  RymResult Run() {
    // The step is that of the wide source image, so moving down one row skips both margins. The
    // buffer size was queried for this same roi and K.
    return Form<T, C>::Run(Src(), src.step(), rows.data(), {w, h}, taps.data(), K, a, code,
                           border, divisor, buffer->data());
  }
  // Compares every row with the reference; returns the number of differing rows.
  int Mismatches() const {
    // Uses the state left by Run. The reference starts from the same pixel 0 and may read the same
    // margins, so side flags are compared on identical memory.
    int bad = 0;
    for (int y = 0; y < h; ++y) {
      const std::vector<T> want = rowref::Row<T>(src.row(y) + size_t(margin) * C, w, C,
                                                 taps.data(), K, a, code, border, divisor);
      // Bytes are compared instead of values: for float, -0 and +0 then count as different, while
      // two NaNs with the same bits count as equal, which == would get wrong both ways.
      if (std::memcmp(want.data(), dst.row(y), want.size() * sizeof(T)) != 0) {
        // Details are printed for the first differing value of the first bad row; later bad rows
        // are just counted, which keeps a broken kernel from flooding the log.
        if (bad == 0) {
          for (size_t i = 0; i < want.size(); ++i) {
            if (std::memcmp(&want[i], &dst.row(y)[i], sizeof(T)) != 0) {
              // The conversion to double is exact for all three element types, so the printed
              // numbers lose nothing before formatting.
              ADD_FAILURE() << Form<T, C>::Name() << " w=" << w << " K=" << K << " a=" << a
                            << " code=0x" << std::hex << code << std::dec << " div=" << divisor
                            << " row " << y << " value " << i << ": want " << double(want[i])
                            << " got " << double(dst.row(y)[i]);
              break;
            }
          }
        }
        ++bad;
      }
    }
    return bad;
  }
  // Held by pointer because its size is known only after the query in the constructor body.
  std::unique_ptr<GuardedBuffer> buffer;
};

// Small integer taps keep sums inside 32 bits even for the largest kernel of the sweep: 101 x 300
// x 65535 = 1985710500, below 2^31. Full-scale taps drop that limit. Float taps ignore the flag
// and lie between -2 and 2.
template <typename T>
T RandomTap(rymtest::Rng& rng, bool fullScale) {
  if constexpr (std::is_same_v<T, float>) {
    return T(rng.Real(-2.0, 2.0));
  } else if constexpr (std::is_same_v<T, int16_t>) {
    return fullScale ? rng.Value<T>() : T(rng.Int(-300, 300));
  } else {
    return fullScale ? rng.Value<T>() : T(rng.Int(0, 300));
  }
}

// The values cluster around 8, 16, 32, 64 and 256, where block loops hand over to their tails, and
// include widths smaller than most of the kernels.
const int kWidths[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  15,  16,  17,
                       18, 19, 20, 21, 23, 25, 31, 32, 33, 34, 40, 42, 43, 47, 63, 64,
                       65, 100, 255, 256, 257, 263, 300};
// Sizes 1 to 17 run without a gap, so a size with its own code path and its neighbours are both
// met; 33 and 101 exercise long general kernels.
const int kKernels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 33, 101};
// The low digit picks the rule: 1 replicate, 3 mirror, 6 constant. 0x40 takes pixels left of the
// row from memory and 0x80 those right of it. 0xF0 has no rule digit at all, and 0x13 and 0x26
// carry the bits 0x10 and 0x20.
const int kCodes[] = {1, 3, 6, 0x41, 0x43, 0x46, 0x81, 0x83, 0x86, 0xC3, 0xF0, 0xF3, 0x13, 0x26};

// Every width x kernel size, anchors and border codes rotating through their ranges, random
// data and taps (a sixth of the calls with full-scale taps, which saturate and leave 32 bits).
template <typename T, int C>
void SweepAgainstReference(uint64_t seed) {
  // The generator is local, so one seed gives one sequence of calls and a failure can be repeated.
  rymtest::Rng rng(seed);
  int calls = 0;
  for (int w : kWidths) {
    for (int K : kKernels) {
      // Skipped pairs do not advance calls: 39 widths x 19 sizes less 5 skips make 736 calls.
      if (K == 101 && w > 120) continue;
      const int a = int(rng.Int(0, K - 1));
      // There are 14 codes and 19 kernel sizes, so a given size moves on by 5 codes from one width
      // to the next. As 5 and 14 share no factor, each size meets all 14 codes within 14 widths.
      const int code = kCodes[calls % (sizeof(kCodes) / sizeof(kCodes[0]))];
      int divisor = 1;
      // Setting the low bit makes the divisor odd and therefore nonzero: 0 becomes 1, -40 becomes
      // -39 and 40 becomes 41. Negative divisors are valid for this type.
      if constexpr (std::is_same_v<T, int16_t>) divisor = int(rng.Int(-40, 40)) | 1;
      // Starts at 1 because the unsigned forms refuse zero and negative divisors.
      if constexpr (std::is_same_v<T, uint16_t>) divisor = int(rng.Int(1, 60));
      const bool full = calls % 6 == 5;
      // The work buffer offset cycles through 0 to 6, so the passes cannot rely on an aligned
      // buffer.
      Call<T, C> call(w, 3, K, a, code, divisor, rng, size_t(calls % 7));
      for (auto& t : call.taps) t = RandomTap<T>(rng, full);
      if constexpr (!std::is_same_v<T, float>) {
        // Random taps are hardly ever symmetric, so that path is forced. The condition holds on
        // calls 80, 289 and 498, at widths 5, 17 and 40. The middle tap stays as drawn, and float
        // is left out.
        if (calls % 11 == 3 && K == 5) {  // symmetric five taps
          call.taps[3] = call.taps[1];
          call.taps[4] = call.taps[0];
        }
      }
      // A failed status ends the sweep at once, since the output rows would then hold nothing
      // worth comparing.
      ASSERT_EQ(call.Run(), rymOk);
      EXPECT_EQ(call.Mismatches(), 0);
      // Guards are checked after the comparison, as a pass can give correct rows and still write
      // beyond them.
      EXPECT_TRUE(call.dst.GuardsIntact());
      EXPECT_TRUE(call.buffer->GuardsIntact());
      ++calls;
    }
  }
}

// The seed is handed on unchanged, so each target runs the same calls and a result that differs
// between targets points to the target's code, not to its data. The trace adds the target name to
// failures.
template <typename T, int C>
void SweepEveryTarget(uint64_t seed) {
  rymtest::ForEachTarget([&](const std::string& target) {
    SCOPED_TRACE(target);
    SweepAgainstReference<T, C>(seed);
  });
}

// Float taps of 0 and +-2^n (n >= 0), whose products are exact, over elements at the ends of
// the float range (a product that overflows where the fused sum does not: 2 x 1.5 x 2^127
// beside -FLT_MAX), subnormals, zeros and infinities.
template <int C>
void SweepExactProductTaps(uint64_t seed) {
  // Both signs of zero are present because the sign of a zero sum depends on how terms are
  // combined. 0x1p100f pushes ordinary elements towards overflow.
  const float kTaps[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 4.0f, 0x1p100f};
  // The case named above in numbers: 2 x 1.5 x 2^127 is 1.5 x 2^128, too large for a float, yet
  // adding -FLT_MAX before rounding gives 2^127 + 2^104, which is finite. Infinity beside a zero
  // tap yields NaN, which the byte comparison still covers.
  const float kValues[] = {0x1.8p127f, -0x1.8p127f, FLT_MAX,   -FLT_MAX, 0x1p-149f, -0x1p-140f,
                           1.0f,       -3.0f,       INFINITY, 0.0f,     -0.0f,     0x1.fffffep3f};
  rymtest::Rng rng(seed);
  for (int w : {1, 4, 7, 8, 9, 17, 33, 40, 64, 100, 263}) {
    for (int K : {3, 5, 7}) {
      Call<float, C> call(w, 4, K, K / 2, rymBorderReplicate, 1, rng);
      // Overwrites the random source, margins included. Indexing starts at the left end of the
      // wide row, not at Src(), which is why the width here is w + 2 * margin.
      for (int y = 0; y < call.h; ++y)
        for (int x = 0; x < (w + 2 * call.margin) * C; ++x)
          call.src.row(y)[x] = kValues[rng.Int(0, int(std::size(kValues)) - 1)];
      for (auto& t : call.taps) t = kTaps[rng.Int(0, int(std::size(kTaps)) - 1)];
      ASSERT_EQ(call.Run(), rymOk);
      EXPECT_EQ(call.Mismatches(), 0);
      EXPECT_TRUE(call.dst.GuardsIntact());
    }
  }
}

TEST(RowPassReference, FloatTapsWithExactProducts) {
  rymtest::ForEachTarget([&](const std::string& target) {
    SCOPED_TRACE(target);
    SweepExactProductTaps<1>(7);
    SweepExactProductTaps<3>(8);
  });
}

// A different seed for each form keeps the six sweeps from sharing one data sequence.
TEST(RowPassReference, Int16OneChannel) { SweepEveryTarget<int16_t, 1>(1); }
TEST(RowPassReference, Int16ThreeChannels) { SweepEveryTarget<int16_t, 3>(2); }
TEST(RowPassReference, Uint16OneChannel) { SweepEveryTarget<uint16_t, 1>(3); }
TEST(RowPassReference, Uint16ThreeChannels) { SweepEveryTarget<uint16_t, 3>(4); }
TEST(RowPassReference, FloatOneChannel) { SweepEveryTarget<float, 1>(5); }
TEST(RowPassReference, FloatThreeChannels) { SweepEveryTarget<float, 3>(6); }

// Every anchor and border code for the dedicated sizes, at widths around their block limits.
TEST(RowPassReference, EveryAnchorAndCodeSmallKernels) {
  // One generator serves the entire test, so the data of a case depends on all cases before it;
  // leaving out a loop value changes the later ones.
  rymtest::Rng rng(77);
  // Widths 1, 2 and 4 are narrower than some of the kernels and take the narrow-row layouts.
  const int widths[] = {1, 2, 4, 5, 10, 17, 20, 21, 43, 256};
  for (int K : {1, 2, 3, 4, 5}) {
    for (int a = 0; a < K; ++a) {
      // The sizes give 1 + 2 + 3 + 4 + 5 = 15 anchors; with 14 codes and 10 widths that makes 2100
      // rounds of three calls. Unlike the sweeps, this test does not switch targets.
      for (int code : kCodes) {
        for (int w : widths) {
          // The divisors 3 and 5 have no exact reciprocal in binary, so rounding of the scaled sum
          // matters.
          Call<int16_t, 1> s1(w, 2, K, a, code, 3, rng);
          for (auto& t : s1.taps) t = RandomTap<int16_t>(rng, false);
          ASSERT_EQ(s1.Run(), rymOk);
          EXPECT_EQ(s1.Mismatches(), 0);
          Call<uint16_t, 3> u3(w, 2, K, a, code, 5, rng);
          for (auto& t : u3.taps) t = RandomTap<uint16_t>(rng, false);
          ASSERT_EQ(u3.Run(), rymOk);
          EXPECT_EQ(u3.Mismatches(), 0);
          Call<float, 3> f3(w, 2, K, a, code, 1, rng);
          for (auto& t : f3.taps) t = RandomTap<float>(rng, false);
          ASSERT_EQ(f3.Run(), rymOk);
          EXPECT_EQ(f3.Mismatches(), 0);
        }
      }
    }
  }
}

// ---- worked examples ----

template <typename T, int C = 1>
std::vector<T> RunRow(const std::vector<T>& row, const std::vector<T>& taps, int a, int code,
                      int divisor, T border = T(0)) {
  // The row is passed without margins, so code must carry no side flag; with 0x40 or 0x80 the pass
  // would read outside the vector.
  const int w = int(row.size()) / C;
  std::vector<T> out(row.size());
  T* rows[1] = {out.data()};
  int size = 0;
  using Fm = Form<T, C>;
  EXPECT_EQ(Fm::BufferSize({w, 1}, int(taps.size()), &size), rymOk);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  // The same value is repeated for the three channels; a one-channel form reads just the first.
  const T bv[3] = {border, border, border};
  // The step is exactly the row length in bytes, the smallest value the step check accepts.
  EXPECT_EQ(Fm::Run(row.data(), int(row.size() * sizeof(T)), rows, {w, 1}, taps.data(),
                            int(taps.size()), a, code, bv, divisor, buf.data()),
            rymOk);
  return out;
}

// The halves are the point: sums 50, 80 and 110 over 4 are 12.5, 20 and 27.5, giving 12, 20 and
// 28.
TEST(RowPassExamples, SixteenBitHalvesGoToEven) {
  EXPECT_EQ(RunRow<int16_t>({10, 20, 30}, {1, 2, 1}, 1, rymBorderReplicate, 4),
            (std::vector<int16_t>{12, 20, 28}));
  // Anchor 0 shows that taps apply in storage order: 1x1 + 2x2 + 3x3 = 14, where reversed taps
  // would give 10. The next outputs repeat the last pixel: 2 + 6 + 9 = 17 and 3 + 6 + 9 = 18.
  EXPECT_EQ(RunRow<float>({1, 2, 3}, {1, 2, 3}, 0, rymBorderReplicate, 1),
            (std::vector<float>{14, 17, 18}));
  // 3.5 rounds to 4 at every position (edge zones and vector blocks alike); -3.5 to -4.
  for (int w : {16, 17, 40}) {
    EXPECT_EQ(RunRow<int16_t>(std::vector<int16_t>(w, 7), {1, 0, 0}, 1, 1, 2),
              std::vector<int16_t>(w, 4));
    EXPECT_EQ(RunRow<int16_t>(std::vector<int16_t>(w, -7), {1, 0, 0}, 1, 1, 2),
              std::vector<int16_t>(w, -4));
    EXPECT_EQ(RunRow<uint16_t>(std::vector<uint16_t>(w, 7), {1, 0, 0}, 0, 1, 2),
              std::vector<uint16_t>(w, 4));
  }
  // 2.5 gives 2; three channels, K = 3 and 5.
  EXPECT_EQ((RunRow<int16_t, 3>(std::vector<int16_t>(33, 5), {1, 0, 0}, 1, 1, 2)),
            std::vector<int16_t>(33, 2));
  // 63 values are 21 pixels. Results of 4 and -4 alone would also fit rounding away from zero; it
  // is the 2.5 case above that tells the two rules apart.
  EXPECT_EQ((RunRow<int16_t, 3>(std::vector<int16_t>(63, -7), {1, 0, 0, 0, 0}, 2, 1, 2)),
            std::vector<int16_t>(63, -4));
}

// Results clamp to the range of the type and do not wrap. In the last case nine products of 2^30
// add up to 9663676416, which would change value if cut to 32 bits.
TEST(RowPassExamples, SaturationAndDivisors) {
  EXPECT_EQ(RunRow<int16_t>(std::vector<int16_t>(20, 100), {32767, 32767, 32767}, 1, 1, 1),
            std::vector<int16_t>(20, 32767));
  EXPECT_EQ(RunRow<int16_t>(std::vector<int16_t>(20, -100), {32767, 32767, 32767}, 1, 1, 1),
            std::vector<int16_t>(20, -32768));
  EXPECT_EQ(RunRow<uint16_t>(std::vector<uint16_t>(30, 65535), {1, 1, 1, 1, 1}, 2, 1, 1),
            std::vector<uint16_t>(30, 65535));
  // A sum of 3 over 3 must come out as 1 even though 1/3 is not exact in binary.
  EXPECT_EQ(RunRow<int16_t>(std::vector<int16_t>(20, 1), {1, 1, 1}, 1, 1, 3),
            std::vector<int16_t>(20, 1));
  // Divisor -1 negates the sums.
  EXPECT_EQ(RunRow<int16_t>({10, 20, 30}, {1, 2, 1}, 1, rymBorderReplicate, -1),
            (std::vector<int16_t>{-50, -80, -110}));
  // Full-scale taps on full-scale pixels: sums far outside 32 bits still saturate.
  EXPECT_EQ(RunRow<int16_t>(std::vector<int16_t>(300, -32768),
                            std::vector<int16_t>(9, -32768), 4, 1, 1),
            std::vector<int16_t>(300, 32767));
}

// In the width 2 case the first output is 1 x pixel 1 + 100 x pixel 0 of the layout starting 0 1,
// read in reverse order of position: e(-2) = pixel 0 gives 1 and e(-1) = pixel 1 gives 1000.
TEST(RowPassExamples, BorderRules) {
  // Width 1 with mirror and no side flag acts as replicate: (sum of taps) x pixel.
  EXPECT_EQ(RunRow<float>({2}, {1, 2, 3, 4, 5}, 2, rymBorderMirror, 1), (std::vector<float>{30}));
  // Width 2, kernel 5, anchor 2, mirror: e(-2 .. 3) = 0 1 | 0 1 | 0 1 (pixels).
  EXPECT_EQ(RunRow<float>({1, 10}, {1, 100, 0, 0, 0}, 2, rymBorderMirror, 1),
            (std::vector<float>{1 + 1000, 10 + 100}));
  // Constant on three channels: each channel takes its own value.
  const std::vector<float> px = {1, 2, 3};
  std::vector<float> out(3);
  float* rows[1] = {out.data()};
  const float bv[3] = {100, 200, 300};
  // Enough for this form: 288 x 3 + 96 = 960 bytes.
  std::vector<uint8_t> buf(1024);
  ASSERT_EQ(rymiFilterRowBorderPipeline_32f_C3R(px.data(), 12, rows, {1, 1},
                                                std::vector<float>{1, 1, 0}.data(), 3, 1,
                                                rymBorderConstant, bv, buf.data()),
            rymOk);
  // Tap 0 falls on the border and tap 1 on the pixel, so channel 0 gives 100 + 1.
  EXPECT_EQ(out, (std::vector<float>{101, 202, 303}));
}

// ---- argument checks ----

template <typename T, int C>
struct Args {
  // A valid call of 8 x 3 pixels that a check case then damages. The raw pointers refer to the
  // object's own vectors, so a copied Args would still point into the original; build a fresh one
  // for each call.
  std::vector<T> src = std::vector<T>(64 * C, T(1));
  std::vector<T> out = std::vector<T>(8 * 3 * C, T(0));
  std::vector<T*> rows;
  const T* pSrc;
  // Exactly one row, so taking off a single element already makes the step too short.
  int step = 8 * C * int(sizeof(T));
  T** ppDst;
  RymSize32 roi{8, 3};
  std::vector<T> taps = std::vector<T>(5, T(1));
  const T* pKernel;
  int K = 5, a = 2, code = rymBorderReplicate, divisor = 1;
  T bv[3] = {T(0), T(0), T(0)};
  const T* pBorder = bv;
  // Larger than the 288 x 5 + 96 = 1536 bytes of the most demanding form. The fill pattern makes a
  // write by a refused call visible.
  std::vector<uint8_t> buf = std::vector<uint8_t>(4096, 0x5A);
  uint8_t* pBuffer;
  Args() {
    for (int y = 0; y < 3; ++y) rows.push_back(out.data() + y * 8 * C);
    pSrc = src.data() + 8 * C;  // pixels on both sides are readable for the side flags
    ppDst = rows.data();
    pKernel = taps.data();
    pBuffer = buf.data();
  }
  RymResult Run() {
    return Form<T, C>::Run(pSrc, step, ppDst, roi, pKernel, K, a, code, pBorder, divisor, pBuffer);
  }
};

// One way to damage a valid call and the status it must give. spoil often plants a second fault
// that a later check would report, so expected fixes the order of the checks as well.
template <typename T, int C>
struct CheckCase {
  const char* what;
  RymResult expected;
  std::function<void(Args<T, C>&)> spoil;
};

template <typename T, int C>
std::vector<CheckCase<T, C>> CommonChecks() {
  using A = Args<T, C>;
  // Read as an order: the pointer arguments come first, then the roi, the row pointers, the kernel
  // size, the anchor, the step and finally the border code. For example, a null source with width
  // 0 must report the pointer, and a kernel size of 0 with anchor -1 must report the size.
  std::vector<CheckCase<T, C>> v = {
      {"null source", rymErrNullPointer, [](A& a) { a.pSrc = nullptr; a.roi.width = 0; }},
      {"null rows", rymErrNullPointer, [](A& a) { a.ppDst = nullptr; a.K = 0; }},
      {"null kernel", rymErrNullPointer, [](A& a) { a.pKernel = nullptr; a.step = -1; }},
      {"null buffer", rymErrNullPointer, [](A& a) { a.pBuffer = nullptr; a.code = 2; }},
      {"zero height", rymErrBadSize, [](A& a) { a.roi.height = 0; a.rows[0] = nullptr; }},
      {"zero width", rymErrBadSize, [](A& a) { a.roi.width = -1; a.K = 0; }},
      {"null last row", rymErrNullPointer, [](A& a) { a.rows[2] = nullptr; a.K = 0; }},
      {"kernel size 0", rymErrBadSize, [](A& a) { a.K = 0; a.a = -1; }},
      {"anchor below 0", rymErrBadAnchor, [](A& a) { a.a = -1; a.step = 1; }},
      {"anchor at K", rymErrBadAnchor, [](A& a) { a.a = 5; a.step = 1; }},
      {"step one byte short", rymErrBadStep, [](A& a) { a.step -= int(sizeof(T)); a.code = 2; }},
      {"negative step", rymErrBadStep, [](A& a) { a.step = -a.step; }},
      {"code 2", rymErrBadBorder, [](A& a) { a.code = 2; }},
      {"code 4", rymErrBadBorder, [](A& a) { a.code = 4; }},
      {"code 5", rymErrBadBorder, [](A& a) { a.code = 5; }},
      {"code 0xF2", rymErrBadBorder, [](A& a) { a.code = 0xF2; }},
      {"code 0x100", rymErrBadBorder, [](A& a) { a.code = 0x100; }},
      {"code 0x1F0", rymErrBadBorder, [](A& a) { a.code = 0x1F0; }},
      {"code -1", rymErrBadBorder, [](A& a) { a.code = -1; }},
  };
  // One extra byte keeps the step long enough, so it is the multiple check that fires. It has to
  // win over both the bad code and the zero divisor.
  if (sizeof(T) > 1)
    v.push_back({"step not a multiple", rymErrStepNotMultiple,
                 [](A& a) { a.step += 1; a.code = 2; a.divisor = 0; }});
  // K = 0 shows that the border pointer is checked before the kernel size.
  if (C == 3)
    v.push_back({"null border values", rymErrNullPointer,
                 [](A& a) { a.pBorder = nullptr; a.K = 0; }});
  return v;
}

// A refused call must leave both the output and the work buffer as they were, so snapshots are
// taken after spoil and before Run.
template <typename T, int C>
void RunChecks(const std::vector<CheckCase<T, C>>& cases) {
  for (const auto& c : cases) {
    Args<T, C> a;
    c.spoil(a);
    const std::vector<T> before = a.out;
    const std::vector<uint8_t> bufBefore = a.buf;
    EXPECT_EQ(a.Run(), c.expected) << Form<T, C>::Name() << ": " << c.what;
    EXPECT_EQ(a.out, before) << c.what;
    EXPECT_EQ(a.buf, bufBefore) << c.what;
  }
  // The undamaged call must succeed; otherwise the refusals above could stem from the baseline and
  // prove nothing.
  Args<T, C> ok;
  EXPECT_EQ(ok.Run(), rymOk) << Form<T, C>::Name();
}

// The order of the divisor and border checks depends on the form: the three-channel int16 form
// looks at the border code first, the other integer forms at the divisor. Aligning them in the
// library would break these expectations.
TEST(RowPassChecks, DocumentedOrder) {
  using A16s1 = Args<int16_t, 1>;
  auto s1 = CommonChecks<int16_t, 1>();
  s1.push_back({"divisor 0 before border", rymErrBadArgument, [](A16s1& a) { a.divisor = 0; a.code = 2; }});
  RunChecks(s1);
  using A16s3 = Args<int16_t, 3>;
  auto s3 = CommonChecks<int16_t, 3>();
  s3.push_back({"border before divisor 0", rymErrBadBorder, [](A16s3& a) { a.divisor = 0; a.code = 2; }});
  s3.push_back({"divisor 0", rymErrBadArgument, [](A16s3& a) { a.divisor = 0; }});
  RunChecks(s3);
  using A16u1 = Args<uint16_t, 1>;
  auto u1 = CommonChecks<uint16_t, 1>();
  // -1 is an error for unsigned data, whereas the int16 forms accept it and negate the sums.
  u1.push_back({"divisor -1 before border", rymErrBadArgument, [](A16u1& a) { a.divisor = -1; a.code = 2; }});
  u1.push_back({"divisor 0", rymErrBadArgument, [](A16u1& a) { a.divisor = 0; }});
  RunChecks(u1);
  using A16u3 = Args<uint16_t, 3>;
  auto u3 = CommonChecks<uint16_t, 3>();
  u3.push_back({"divisor 0 before border", rymErrBadArgument, [](A16u3& a) { a.divisor = 0; a.code = 2; }});
  RunChecks(u3);
  RunChecks(CommonChecks<float, 1>());
  RunChecks(CommonChecks<float, 3>());
}

// A kernel size whose buffer the size query refuses is refused before the taps (an
// inaccessible reservation as long as the kernel claims) are read or anything is written.
template <typename T, int C>
void RefusesKernelsTheQueryRefuses() {
  for (const int k : {INT32_MAX, INT32_MAX - 2}) {
    int size = 7;
    using F = Form<T, C>;
    ASSERT_EQ(F::BufferSize({8, 3}, k, &size), rymErrSizeOverLimit) << F::Name() << " " << k;
    // The cast comes before the product, as k * sizeof(T) must be computed in size_t to hold
    // several gigabytes.
    const rymtest::Reservation taps(size_t(k) * sizeof(T));
    ASSERT_TRUE(taps.data());
    Args<T, C> a;
    a.pKernel = taps.as<T>();
    a.K = k;
    // Anchor 0 is valid for the huge size, so the anchor check cannot answer in place of the size
    // limit.
    a.a = 0;
    EXPECT_EQ(a.Run(), rymErrSizeOverLimit) << F::Name() << " " << k;
    EXPECT_EQ(a.out, std::vector<T>(8 * 3 * C, T(0))) << F::Name();
    EXPECT_EQ(a.buf, std::vector<uint8_t>(4096, 0x5A)) << F::Name();
  }
}

TEST(RowPassChecks, KernelsTheBufferQueryRefusesAreRefused) {
  RefusesKernelsTheQueryRefuses<int16_t, 1>();
  RefusesKernelsTheQueryRefuses<int16_t, 3>();
  RefusesKernelsTheQueryRefuses<uint16_t, 1>();
  RefusesKernelsTheQueryRefuses<uint16_t, 3>();
  RefusesKernelsTheQueryRefuses<float, 1>();
  RefusesKernelsTheQueryRefuses<float, 3>();
}

TEST(RowPassChecks, AcceptedCodesAndExactStep) {
  // Flags combined with each of the three rules, and 0xF0 without one. Args leaves readable pixels
  // around the roi for them.
  for (int code : {0x46, 0x83, 0xF1, 0x31, 0xF0, 0xF6}) {
    Args<int16_t, 1> a;
    a.code = code;
    EXPECT_EQ(a.Run(), rymOk) << code;
  }
  Args<float, 3> f;
  f.step = 8 * 3 * 4;  // exactly the row
  EXPECT_EQ(f.Run(), rymOk);
  Args<float, 1> g;
  // 34 bytes hold the row and are a multiple of 2 but not of 4, so a check against the wrong
  // element size would let this through.
  g.step = 8 * 4 + 2;
  EXPECT_EQ(g.Run(), rymErrStepNotMultiple);
}

// ---- buffer sizes ----

TEST(RowPassBufferSize, FormulasAndErrors) {
  // Expected size is perTap * K + fixed bytes; for the first entry and K = 5 that is 48 x 5 + 112
  // = 352. The row driver tests size their int16 buffers with the same numbers, so change both
  // together.
  struct Q {
    RymResult (*fn)(RymSize32, int, int*);
    int64_t perTap, fixed;
  };
  const Q qs[] = {{rymiFilterRowBorderPipelineGetBufferSize_16s_C1R, 48, 112},
                  {rymiFilterRowBorderPipelineGetBufferSize_16s_C3R, 40, 96},
                  {rymiFilterRowBorderPipelineGetBufferSize_16u_C1R, 64, 96},
                  {rymiFilterRowBorderPipelineGetBufferSize_16u_C3R, 128, 96},
                  {rymiFilterRowBorderPipelineGetBufferSize_32f_C1R, 96, 96},
                  {rymiFilterRowBorderPipelineGetBufferSize_32f_C3R, 288, 96}};
  for (const Q& q : qs) {
    for (int k : {1, 3, 5, 7, 101}) {
      // Starts at an impossible size, so a query that returns success without storing a result is
      // noticed.
      int size = -1;
      EXPECT_EQ(q.fn({640, 480}, k, &size), rymOk);
      EXPECT_EQ(size, q.perTap * k + q.fixed);
    }
    // The sentinel is checked once after all the refused queries: a failing query must not write
    // its output.
    int size = -7;
    EXPECT_EQ(q.fn({640, 480}, 5, nullptr), rymErrNullPointer);
    EXPECT_EQ(q.fn({0, 480}, 5, &size), rymErrBadSize);
    EXPECT_EQ(q.fn({640, 0}, 5, &size), rymErrBadSize);
    EXPECT_EQ(q.fn({640, 480}, 0, &size), rymErrBadSize);
    EXPECT_EQ(q.fn({640, 480}, INT32_MAX, &size), rymErrSizeOverLimit);
    EXPECT_EQ(size, -7);
  }
}

}  // namespace
