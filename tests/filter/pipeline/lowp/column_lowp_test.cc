// Low-precision 16s column pass: the wrapped 16-bit arithmetic and its fixed-point divisor,
// every kernel the size-5 driver can pick (they must agree element for element), and the
// slot-keeping symmetric kernel on its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "filter/pipeline/columns/column_drivers.h"
#include "filter/pipeline/columns/column_harness.h"
#include "filter/pipeline/columns/column_kernels.h"
#include "filter/pipeline/columns/column_names.h"
#include "filter/pipeline/columns/column_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using coltest::Rows;

// Rows of `len` elements in tight allocations, starting `offset` elements into them
// (offset 1 puts every row at an odd 2-byte position).
struct OffsetRows {
  std::vector<std::vector<int16_t>> data;
  // These point into data's own allocations, so the rows must not be resized after construction,
  // and a copy of the struct would still point at the original's rows.
  std::vector<const int16_t*> ptrs;
  OffsetRows(int n, size_t len, int offset, rymtest::Rng& rng, int lo, int hi) : data(size_t(n)) {
    for (auto& r : data) {
      // The row ends exactly where its elements end, whatever the offset, leaving no spare
      // elements behind it.
      r.resize(len + size_t(offset));
      for (auto& v : r) v = int16_t(rng.Int(lo, hi));
      ptrs.push_back(r.data() + offset);
    }
  }
};

// Runs the public low-precision pass with every row pointer aimed at one constant row, so each
// output element should be the same function of value, the taps and the divisor, at any position
// and in any channel.
std::vector<int16_t> RunLow(const std::vector<int16_t>& taps, int32_t divisor, int16_t value,
                            int width, int height, int channels = 1) {
  const int k = int(taps.size());
  std::vector<int16_t> row(size_t(width) * channels, value);
  std::vector<const int16_t*> pp(size_t(height + k - 1), row.data());
  // The fill value is not the expected result of any worked example, so an element the pass leaves
  // unwritten shows up as a mismatch.
  std::vector<int16_t> out(size_t(width) * channels * height, 12345);
  int32_t bufSize = 0;
  auto sizeFn = channels == 1 ? rymiFilterColumnPipelineGetBufferSize_Low_16s_C1R
                              : rymiFilterColumnPipelineGetBufferSize_Low_16s_C3R;
  // EXPECT is used since ASSERT can't return from a function that yields a value.
  EXPECT_EQ(sizeFn(RymSize32{width, height}, k, &bufSize), rymOk);
  std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
  auto pass = channels == 1 ? rymiFilterColumnPipeline_Low_16s_C1R : rymiFilterColumnPipeline_Low_16s_C3R;
  // The destination step is in bytes, two per element, with no padding between rows.
  EXPECT_EQ(pass(pp.data(), out.data(), width * channels * 2, RymSize32{width, height}, taps.data(), k,
                 divisor, buf.data()),
            rymOk);
  return out;
}

TEST(ColumnLowPrecision, WorkedExamples) {
  struct Case {
    const char* what;
    std::vector<int16_t> taps;
    int32_t divisor;
    int16_t source;
    int16_t expected;
  };
  // Two cases traced: 16 x 3000 = 48000 wraps to -17536, and times 1024 >> 14 gives -1096. For
  // divisor 7, 4900 x 2340 >> 14 gives 699, where exact division would give 700.
  const Case cases[] = {
      {"M = 5461 gives 0", {1, 1, 1}, 3, 1, 0},
      {"divisor 4", {1, 1, 1}, 4, 4, 3},
      {"60000 wraps", {1, 1, 1}, 1, 20000, -5536},
      {"wrapped sum halved", {1, 1, 1}, 2, 20000, -2768},
      {"divisor -1 saturates -(-32768)", {1, 0, 0}, -1, -32768, 32767},
      {"divisor -1 negates", {1, 0, 0}, -1, 1234, -1234},
      {"|divisor| > 16384 gives 0", {1, 1, 1}, 16385, 20000, 0},
      {"divisor -4 floors", {5, 0, 0}, -4, 1, -2},
      {"1 4 6 4 1 / 16", {1, 4, 6, 4, 1}, 16, 100, 100},
      {"48000 wraps to -17536", {1, 4, 6, 4, 1}, 16, 3000, -1096},
      {"sum -1 floors to -1", {0, 0, 1, 0, 0}, 16, -1, -1},
      {"sum -17 floors to -2", {0, 0, 1, 0, 0}, 16, -17, -2},
      {"general size: truncated M = 2340 gives 699", {1, 1, 1, 1, 1, 1, 1}, 7, 700, 699},
      {"kernel size 1", {3}, 1, 20000, -5536},
  };
  rymtest::ForEachTarget([&](const std::string& t) {
    for (const Case& c : cases) {
      for (int channels : {1, 3}) {
        for (int height : {1, 2, 3, 4}) {
          // The widths fall on both sides of 8 and 16, so the constant answer must hold in short
          // rows, full steps and leftovers alike.
          for (int width : {1, 7, 9, 13, 17, 40}) {
            const auto out = RunLow(c.taps, c.divisor, c.source, width, height, channels);
            for (size_t i = 0; i < out.size(); ++i) {
              ASSERT_EQ(out[i], c.expected) << t << " " << c.what << " C" << channels << " h" << height
                                            << " w" << width << " element " << i;
            }
          }
        }
      }
    }
  });
}

TEST(ColumnLowPrecision, MatchesReference) {
  rymtest::Rng rng(0x10E);
  const int divisors[] = {1, -1, 2, -2, 3, -4, 16, 100, 16384, 20000};
  for (int k : {1, 2, 3, 4, 5, 6, 17, 33}) {
    for (int width : {1, 7, 8, 9, 15, 16, 17, 31, 33, 100, 255, 256, 257, 513}) {
      for (int height : {1, 2, 3, 5}) {
        std::vector<int16_t> taps(static_cast<size_t>(k));
        // Taps and sources span the full 16-bit range, so most sums wrap; the reference wraps the
        // same way.
        for (auto& tp : taps) tp = rng.Value<int16_t>();
        int divisor = divisors[rng.Int(0, std::size(divisors) - 1)];
        // Random taps would almost never be symmetric, so odd heights force it. The middle tap
        // stays random, and height 2 keeps five unrelated taps with a drawn divisor.
        if (k == 5 && height % 2) {  // the symmetric, divisor-16 case
          taps[4] = taps[0];
          taps[3] = taps[1];
          divisor = 16;
        }
        // Output row y reads source rows y to y + k - 1, hence the k - 1 extra rows.
        const Rows<int16_t> rows(height + k - 1, size_t(width), [&] { return rng.Value<int16_t>(); });
        int32_t bufSize = 0;
        ASSERT_EQ(rymiFilterColumnPipelineGetBufferSize_Low_16s_C1R(RymSize32{width, height}, k, &bufSize), rymOk);
        coltest::ExpectMatchesReference<int16_t>(
            coltest::Name("Low_16s_C1R", width, height, k, divisor), rows, width, height, 1, bufSize,
            [&](const int16_t* const* pp, int16_t* dst, int32_t step, RymSize32 roi, uint8_t* buf) {
              return rymiFilterColumnPipeline_Low_16s_C1R(pp, dst, step, roi, taps.data(), k, divisor, buf);
            },
            [&](int x, int y) {
              int16_t col[coltest::kMaxTaps] = {};
              for (int i = 0; i < k; ++i) col[i] = rows.ptrs[size_t(y + i)][x];
              return coltest::RefLow(col, taps.data(), k, divisor);
            });
        // One failing combination ends the test, rather than repeating the failure across the
        // remaining sizes.
        if (HasFailure()) return;
      }
    }
  }
}

// Every kernel the size-5 driver can choose: destination aligned or not, its step a
// multiple of 8 elements or not, source rows aligned or not, small or large images.
TEST(ColumnLowPrecision, EverySymmetricFiveTapPathAgrees) {
  // One destination and source layout; the driver's choice depends on these together with the
  // image size.
  struct Path {
    const char* what;
    int dstOffset;   // bytes past a 64-byte boundary
    int padBytes;    // added to each destination row
    int rowOffset;   // elements into each source allocation
  };
  // The step depends on the width as well as the padding: at width 8, 16 padding bytes give a step
  // of 16 elements, while 18 give 17.
  const Path paths[] = {
      {"aligned destination and rows", 0, 16, 0},
      {"aligned destination, odd rows", 0, 32, 1},
      {"destination off 16 bytes", 2, 16, 0},
      {"destination off 16 bytes, odd rows", 6, 16, 1},
      {"step not a multiple of 8", 0, 18, 0},
      {"step not a multiple of 8, odd rows", 0, 20, 1},
  };
  // The absolute sum is 20, so full-range sources go far past 16 bits and every path has to wrap
  // identically.
  const int16_t taps[5] = {-3, 4, 6, 4, -3};
  rymtest::Rng rng(0x5E5);
  for (const Path& p : paths) {
    for (int height : {1, 2, 3, 4, 7}) {
      for (int width : {1, 7, 8, 13, 17, 70000}) {
        // The two heights kept for the long row lie on either side of the threshold: 3 x 70000 =
        // 210000 is below 262144 and 4 x 70000 is above it.
        if (width == 70000 && height != 4 && height != 3) continue;  // 280000 > 262144 streams
        const OffsetRows rows(height + 4, size_t(width), p.rowOffset, rng, -32768, 32767);
        int32_t bufSize = 0;
        ASSERT_EQ(rymiFilterColumnPipelineGetBufferSize_Low_16s_C1R(RymSize32{width, height}, 5, &bufSize), rymOk);
        rymtest::ForEachTarget([&](const std::string& t) {
          rymtest::GuardedImage<int16_t> dst(width, height, 1, p.padBytes, size_t(p.dstOffset));
          rymtest::GuardedBuffer buf(size_t(bufSize), 5);
          // The internal driver takes its step in elements, hence the halving, where the public
          // pass takes bytes. It is called directly, and 0 means success.
          ASSERT_EQ(rym::ColumnPipeK5_Low_16s_C1R(rows.ptrs.data(), dst.data(), dst.step() / 2,
                                                  RymSize32{width, height}, taps, 16, buf.data()),
                    0);
          // Guards are checked before the values. A failed ASSERT here returns from the lambda
          // only, not from the whole test.
          ASSERT_TRUE(dst.GuardsIntact() && buf.GuardsIntact()) << t << " " << p.what;
          for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
              int16_t col[5];
              for (int i = 0; i < 5; ++i) col[i] = rows.ptrs[size_t(y + i)][x];
              const int16_t want = coltest::RefLow(col, taps, 5, 16);
              ASSERT_EQ(dst.row(y)[x], want) << t << " " << p.what << " w" << width << " h" << height
                                             << " x" << x << " y" << y;
            }
          }
        });
      }
    }
  }
}

// The slot kernel called directly, under both its names: heights 1 to 4 (it also serves 1
// and 2), a gap after every row that stays untouched, aligned and odd rows, a row of more
// than 65528 values.
TEST(ColumnLowPrecision, SlotKernelKeepsPartialSums) {
  const int16_t taps[5] = {1, 4, 6, 4, 1};
  rymtest::Rng rng(0x510);
  // Bit 0 picks the aligned variant and bit 1 the second name, so 0 to 3 cover all four entry
  // points.
  for (int kernelName = 0; kernelName < 4; ++kernelName) {
    const int aligned = kernelName & 1;
    const bool secondName = kernelName >= 2;
    for (int height : {1, 2, 3, 4, 6}) {
      for (int width : {1, 5, 8, 13, 70000}) {
        // The long row runs under the first pair of names only.
        if (secondName && width == 70000) continue;
        // Aligned variants get rows at offset 0 and the others at offset 1. With taps summing to
        // 16, sources of 3000 can reach 48000, so sums still wrap.
        const OffsetRows rows(height + 4, size_t(width), aligned ? 0 : 1, rng, -3000, 3000);
        const int gapElems = 3;
        rymtest::ForEachTarget([&](const std::string& t) {
          // The destination starts 2 bytes past its boundary for all four kernels, so "aligned"
          // concerns the source rows alone.
          rymtest::GuardedImage<int16_t> dst(width, height, 1, 2 * gapElems, 2);
          // Scratch space is 12 bytes, or six 16-bit values, per column, with the width rounded up
          // to a multiple of 8: width 13 counts as 16 and needs 192 bytes.
          const size_t slotBytes = 12 * ((size_t(width) + 7) / 8 * 8);
          rymtest::GuardedBuffer slots(slotBytes, 0);
          auto kernel = secondName ? (aligned ? rym::ColumnKernelSym5Div16_Low_16s_Aligned
                                              : rym::ColumnKernelSym5Div16_Low_16s)
                                   : (aligned ? rym::ColumnKernelK5SymAligned_Low_16s
                                              : rym::ColumnKernelK5Sym_Low_16s);
          // The kernel takes the gap between rows in bytes rather than a full step, so it must
          // equal the padding given to the image.
          kernel(rows.ptrs.data(), dst.data(), 2 * gapElems, width, height, taps,
                 reinterpret_cast<int16_t*>(slots.data()));
          // This also covers the slot buffer, which has exactly the computed size, so a kernel
          // needing more per column would fail here.
          ASSERT_TRUE(dst.GuardsIntact() && slots.GuardsIntact()) << t << " w" << width << " h" << height;
          for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
              int16_t col[5];
              for (int i = 0; i < 5; ++i) col[i] = rows.ptrs[size_t(y + i)][x];
              // The reference recomputes each sum from the five source rows, so a partial sum
              // carried wrongly from one row to the next shows up at the first row it affects.
              ASSERT_EQ(dst.row(y)[x], coltest::RefLow(col, taps, 5, 16))
                  << t << " aligned " << aligned << " w" << width << " h" << height << " x" << x << " y" << y;
            }
          }
        });
      }
    }
  }
}

}  // namespace
