// Column kernels whose taps and divisor make every partial sum exact (the integer
// multiply-add form) and their neighbours just past the limits (the float chains): against
// the scalar statements of the formulas on every dispatch target, with full-scale sources,
// negative taps and divisors, over widths and heights that cross the vector steps and the
// blocks of output rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "filter/pipeline/columns/column_drivers.h"
#include "filter/pipeline/columns/column_harness.h"
#include "filter/pipeline/columns/column_names.h"
#include "filter/pipeline/columns/column_reference.h"
#include "rymcv.h"
#include "support/random.h"

namespace {

using coltest::Rows;

const int kWidths[] = {1, 4, 15, 16, 17, 31, 33, 47, 64, 65, 100, 257, 300};
const int kHeights[] = {1, 2, 33, 70};

struct Case {
  std::vector<int32_t> taps;
  int32_t divisor;
};

// 16s sources: absolute taps summing to 512 are the limit of the exact form.
const Case kSigned[] = {
    {{1, 4, 6, 4, 1}, 16},
    {{-128, 128, -128, 64, 64}, 1},
    {{-128, 128, -128, 64, 64}, -1024},
    {{128, -128, 127, 64, 65}, 1 << 30},
    {{1, 4, 6, 4, 1}, INT_MIN},
    {{-128, 128, -128, 64, 65}, 256},  // 513: the float chain
    {{1, 4, 6, 4, 1}, 15},             // not a power of two
    {{1, 2, 1}, 4},
    {{200, -256, 56}, -2},
    {{200, -256, 57}, 4},  // 513
    {{-3, 7, 5}, 3},
};

// 16u sources: taps summing to 256 are the limit; any divisor.
const Case kUnsigned[] = {
    {{1, 4, 6, 4, 1}, 16},
    {{255, 1, 0, 0, 0}, 1},
    {{64, 64, 64, 32, 32}, 3},
    {{64, 64, 64, 32, 33}, 3},  // 257: the float chain
    {{100, 56, 100}, -7},
    {{0, 256, 0}, 1},
    {{0, 257, 0}, 65536},
    {{1, 2, 1}, 4},
};

// Full-scale values, the extremes and zero as often as the rest.
template <typename T>
Rows<T> FullScaleRows(rymtest::Rng& rng, int n, size_t len) {
  return Rows<T>(n, len, [&]() -> T {
    switch (rng.Int(0, 3)) {
      case 0: return std::numeric_limits<T>::min();
      case 1: return std::numeric_limits<T>::max();
      case 2: return T(0);
      default: return rng.Value<T>();
    }
  });
}

template <typename TS, typename TD, typename Pass, typename SizeFn, typename Ref>
void RunCases(const char* form, const Case* cases, size_t nCases, Pass pass, SizeFn sizeFn, Ref ref) {
  rymtest::Rng rng(0xE7AC7);
  for (size_t c = 0; c < nCases; ++c) {
    const int k = int(cases[c].taps.size());
    std::vector<TS> taps;
    for (int32_t t : cases[c].taps) taps.push_back(TS(t));
    const int32_t divisor = cases[c].divisor;
    for (int width : kWidths) {
      for (int height : kHeights) {
        const Rows<TS> rows = FullScaleRows<TS>(rng, height + k - 1, size_t(width));
        int32_t bufSize = 0;
        ASSERT_EQ(sizeFn(RymSize32{width, height}, k, &bufSize), rymOk);
        const std::string what = std::string(form) + " case " + std::to_string(c) + " w" +
                                 std::to_string(width) + " h" + std::to_string(height);
        coltest::ExpectMatchesReference<TD>(
            what, rows, width, height, 1, bufSize,
            [&](const TS* const* pp, TD* dst, int32_t step, RymSize32 roi, uint8_t* buf) {
              return pass(pp, dst, step, roi, taps.data(), k, divisor, buf);
            },
            [&](int x, int y) {
              TS col[coltest::kMaxTaps] = {};
              for (int i = 0; i < k; ++i) col[i] = rows.ptrs[size_t(y + i)][x];
              return TD(ref(col, taps.data(), k, divisor, width, x, y));
            });
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

template <bool kIs8u>
int32_t Ref8(const int16_t* col, const int16_t* taps, int k, int divisor, int W, int x, int y) {
  const auto kern = coltest::Kernel8For(kIs8u, k, W);
  return coltest::Ref8(kern, kIs8u, col, taps, k, divisor, y, coltest::Tail8(kern, taps, W, x, y));
}

TEST(ColumnExactSums, SixteenBitSigned) {
  RunCases<int16_t, int16_t>(
      "16s", kSigned, std::size(kSigned), rymiFilterColumnPipeline_16s_C1R,
      rymiFilterColumnPipelineGetBufferSize_16s_C1R,
      [](const int16_t* col, const int16_t* taps, int k, int divisor, int W, int x, int) {
        const auto s = coltest::SizeOf(k);
        return coltest::Ref16s(s, col, taps, k, divisor, coltest::Tail16s(s, taps, W, x));
      });
}

TEST(ColumnExactSums, SixteenBitUnsigned) {
  RunCases<uint16_t, uint16_t>(
      "16u", kUnsigned, std::size(kUnsigned), rymiFilterColumnPipeline_16u_C1R,
      rymiFilterColumnPipelineGetBufferSize_16u_C1R,
      [](const uint16_t* col, const uint16_t* taps, int k, int divisor, int W, int x, int) {
        return coltest::Ref16u(coltest::SizeOf(k), col, taps, k, divisor, x >= W / 8 * 8);
      });
}

TEST(ColumnExactSums, SixteenToEightBit) {
  RunCases<int16_t, uint8_t>("16s8u", kSigned, std::size(kSigned), rymiFilterColumnPipeline_16s8u_C1R,
                             rymiFilterColumnPipelineGetBufferSize_16s8u_C1R, Ref8<true>);
  RunCases<int16_t, int8_t>("16s8s", kSigned, std::size(kSigned), rymiFilterColumnPipeline_16s8s_C1R,
                            rymiFilterColumnPipelineGetBufferSize_16s8s_C1R, Ref8<false>);
}

// Small taps with a power-of-two divisor form their sums in 16 bits while every source stays
// within 32767 / sum |K| (at most 16383), and form them again exactly where one does not:
// sources at +-that bound, with one full-scale value in each source row in turn (rows shared
// by groups of outputs, the first and last rows, past a block of 32 rows), and with none;
// 16s sources to 8u, 8s and 16s, and their absolute values to 16u where the taps allow; rows
// apart in memory and rows 4 KiB apart.
TEST(ColumnExactSums, NarrowSumsWithOneSourceOutOfRange) {
  const Case cases[] = {
      {{1, 4, 6, 4, 1}, 16},           // bound 2047
      {{1, 4, 6, 4, 1}, -16},
      {{1, 4, 6, 4, 1}, 1 << 14},
      {{-8, 24, -64, 24, -8}, 32},     // sum 128: bound 255
      {{3, -20, 50, -40, 15}, 1},      // asymmetric
      {{1, 2, 1}, 4},                  // bound 8191
      {{-64, 0, 64}, -2},
      {{0, 0, 0}, 1},                  // bound 16383
  };
  rymtest::Rng rng(0x0A7B);
  for (const Case& c : cases) {
    const int k = int(c.taps.size());
    std::vector<int16_t> taps;
    int sum = 0;
    for (int32_t t : c.taps) {
      taps.push_back(int16_t(t));
      sum += t < 0 ? -t : t;
    }
    const int bound = sum == 0 ? 16383 : std::min(16383, 32767 / sum);
    for (int width : {40, 300}) {
      for (int height : {1, 3, 37}) {
        for (int outlier = -1; outlier < height + k - 1; ++outlier) {
          Rows<int16_t> rows(height + k - 1, size_t(width), [&]() -> int16_t {
            const int v = rng.Int(0, 2) ? bound : rng.Int(-bound, bound);
            return int16_t(rng.Int(0, 1) ? v : -v);
          });
          if (outlier >= 0) {
            rows.data[size_t(outlier)][size_t(rng.Int(0, width - 1))] =
                rng.Int(0, 1) ? int16_t(32767) : int16_t(-32768);
          }
          // The wider rows 4 KiB apart in one block, as an image 2048 wide would lie: every
          // row's line at one column in the same L1 set, which takes smaller groups.
          std::vector<int16_t> block;
          if (width == 300) {
            block.resize(rows.data.size() * 2048);
            for (size_t y = 0; y < rows.data.size(); ++y) {
              std::copy(rows.data[y].begin(), rows.data[y].end(), block.begin() + y * 2048);
              rows.ptrs[y] = block.data() + y * 2048;
            }
          }
          const std::string what = "taps " + std::to_string(c.taps[0]) + " divisor " +
                                   std::to_string(c.divisor) + " w" + std::to_string(width) +
                                   " h" + std::to_string(height) + " outlier row " +
                                   std::to_string(outlier);
          auto check = [&](auto out, auto pass, auto sizeFn, auto ref) {
            using TD = decltype(out);
            int32_t bufSize = 0;
            ASSERT_EQ(sizeFn(RymSize32{width, height}, k, &bufSize), rymOk);
            coltest::ExpectMatchesReference<TD>(
                what, rows, width, height, 1, bufSize,
                [&](const int16_t* const* pp, TD* dst, int32_t step, RymSize32 roi, uint8_t* buf) {
                  return pass(pp, dst, step, roi, taps.data(), k, c.divisor, buf);
                },
                [&](int x, int y) {
                  int16_t col[coltest::kMaxTaps] = {};
                  for (int i = 0; i < k; ++i) col[i] = rows.ptrs[size_t(y + i)][x];
                  return TD(ref(col, taps.data(), k, c.divisor, width, x, y));
                });
          };
          check(uint8_t(), rymiFilterColumnPipeline_16s8u_C1R,
                rymiFilterColumnPipelineGetBufferSize_16s8u_C1R, Ref8<true>);
          check(int8_t(), rymiFilterColumnPipeline_16s8s_C1R,
                rymiFilterColumnPipelineGetBufferSize_16s8s_C1R, Ref8<false>);
          check(int16_t(), rymiFilterColumnPipeline_16s_C1R,
                rymiFilterColumnPipelineGetBufferSize_16s_C1R,
                [](const int16_t* col, const int16_t* t, int kk, int divisor, int W, int x, int) {
                  const auto sz = coltest::SizeOf(kk);
                  return coltest::Ref16s(sz, col, t, kk, divisor, coltest::Tail16s(sz, t, W, x));
                });
          bool unsignedTaps = c.divisor > 0;
          for (int16_t t : taps) unsignedTaps = unsignedTaps && t >= 0;
          if (unsignedTaps) {
            // Row by row, as the rows are filled: 32768 for -32768 stays out of range.
            size_t at = 0;
            const Rows<uint16_t> urows(height + k - 1, size_t(width), [&] {
              const int v = rows.data[at / size_t(width)][at % size_t(width)];
              ++at;
              return uint16_t(v < 0 ? -v : v);
            });
            std::vector<uint16_t> utaps(taps.begin(), taps.end());
            int32_t bufSize = 0;
            ASSERT_EQ(rymiFilterColumnPipelineGetBufferSize_16u_C1R(RymSize32{width, height}, k,
                                                                   &bufSize),
                      rymOk);
            coltest::ExpectMatchesReference<uint16_t>(
                what + " 16u", urows, width, height, 1, bufSize,
                [&](const uint16_t* const* pp, uint16_t* dst, int32_t step, RymSize32 roi,
                    uint8_t* buf) {
                  return rymiFilterColumnPipeline_16u_C1R(pp, dst, step, roi, utaps.data(), k,
                                                          c.divisor, buf);
                },
                [&](int x, int y) {
                  uint16_t col[coltest::kMaxTaps] = {};
                  for (int i = 0; i < k; ++i) col[i] = urows.ptrs[size_t(y + i)][x];
                  return coltest::Ref16u(coltest::SizeOf(k), col, utaps.data(), k, c.divisor,
                                         x >= width / 8 * 8);
                });
          }
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// Sources known to lie within +-bound (such as the Gaussian's row outputs): a bounded driver
// gives the bits of the plain one (the float forms' statement), over the widths and heights
// given, with the bound's extremes and zero as often as the rest.
struct Bounded {
  std::vector<int16_t> taps;
  int32_t divisor, bound;
};
using BoundedDriver = int32_t (*)(const int16_t* const*, uint8_t*, int32_t, RymSize32,
                                  const int16_t*, int32_t, int32_t);

template <size_t kCases>
void ExpectBoundedGivesPlainBits(const Bounded (&cases)[kCases], BoundedDriver driver,
                                 const std::vector<int>& widths, const std::vector<int>& heights,
                                 uint64_t seed) {
  rymtest::Rng rng(seed);
  for (const Bounded& c : cases) {
    const int k = int(c.taps.size());
    for (int width : widths) {
      for (int height : heights) {
        const Rows<int16_t> rows(height + k - 1, size_t(width), [&]() -> int16_t {
          switch (rng.Int(0, 3)) {
            case 0: return int16_t(-c.bound);
            case 1: return int16_t(c.bound);
            case 2: return 0;
            default: return int16_t(rng.Int(-c.bound, c.bound));
          }
        });
        const std::string what = "taps " + std::to_string(c.taps[0]) + " " +
                                 std::to_string(c.taps[1]) + " divisor " +
                                 std::to_string(c.divisor) + " bound " + std::to_string(c.bound) +
                                 " w" + std::to_string(width) + " h" + std::to_string(height);
        coltest::ExpectMatchesReference<uint8_t>(
            what, rows, width, height, 1, 0,
            [&](const int16_t* const* pp, uint8_t* dst, int32_t step, RymSize32 roi, uint8_t*) {
              return RymResult(driver(pp, dst, step, roi, c.taps.data(), c.divisor, c.bound));
            },
            [&](int x, int y) {
              int16_t col[coltest::kMaxTaps] = {};
              for (int i = 0; i < k; ++i) col[i] = rows.ptrs[size_t(y + i)][x];
              return uint8_t(Ref8<true>(col, c.taps.data(), k, c.divisor, width, x, y));
            });
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// Five taps: both sides of each limit of the symmetric form (bound x sum |K| against 2^24 and
// against 32767 |divisor|, bound against 16383, asymmetric taps).
TEST(ColumnExactSums, BoundedSymmetricFiveTaps) {
  const Bounded cases[] = {
      {{276, 1050, 1444, 1050, 276}, 4096, 257},
      {{256, 256, 0, 256, 256}, 512, 16383},   // both limits met exactly
      {{256, 256, 0, 256, 256}, -512, 16383},
      {{256, 256, 0, 256, 256}, 256, 16383},   // past 32767 |divisor|
      {{256, 256, 1, 256, 256}, 1024, 16383},  // past 2^24
      {{1, 4, 6, 4, 1}, 16, 16384},            // pair sums could leave int16
      {{-300, 1000, -50, 1000, -300}, 1024, 255},
      {{1, 4, 6, 4, 2}, 16, 255},              // not symmetric
      {{1, 4, 6, 4, 1}, 15, 255},              // not a power of two
  };
  ExpectBoundedGivesPlainBits(cases, rym::ColumnPipeK5Bounded_16s8u_C1R,
                              {1, 15, 16, 17, 33, 100, 300}, {1, 2, 5, 33}, 0xB0DD);
}

// Three taps: each limit of the exact form (bound x sum |K| against 2^24, bound against 16383,
// symmetric taps, a power-of-two divisor) met and just passed, over widths across the one- and
// two-vector steps.
TEST(ColumnExactSums, BoundedSymmetricThreeTaps) {
  const Bounded cases[] = {
      {{1123, 1851, 1123}, 4096, 257},  // the 8u Gaussian's taps and row bound
      {{1123, 1851, 1123}, -4096, 257},
      {{1024, 0, 1024}, 2, 8192},       // 2^24 met exactly
      {{1024, 1, 1024}, 2, 8192},       // past 2^24
      {{1, 2, 1}, 4, 16383},            // pair sums at the edge of int16
      {{1, 2, 1}, 4, 16384},            // past it
      {{-32768, 0, -32768}, 65536, 256},
      {{-300, 1000, -300}, 1024, 255},
      {{7, 9, 7}, 1, 255},
      {{3, 5, 7}, 16, 255},             // not symmetric
      {{1, 2, 1}, 3, 255},              // not a power of two
      {{1, 2, 1}, INT_MIN, 16383},
  };
  ExpectBoundedGivesPlainBits(cases, rym::ColumnPipeK3Bounded_16s8u_C1R,
                              {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48, 63, 65, 100, 257, 300},
                              {1, 2, 5}, 0xB0D3);
}

// Over the Gaussian's whole bound: every pair of the first two sources in -257 .. 257, the
// third at either extreme, zero or at random, in one row of 515 x 515 elements, gives the
// plain driver's bits and the rounded quotient of the exact sum.
TEST(ColumnExactSums, BoundedThreeTapsOverTheWholeBound) {
  const int16_t taps[3] = {1123, 1851, 1123};
  constexpr int kBound = 257, kSpan = 2 * kBound + 1, W = kSpan * kSpan;
  rymtest::Rng rng(0x3B0D);
  for (int third = 0; third < 4; ++third) {
    std::vector<std::vector<int16_t>> src(3, std::vector<int16_t>(static_cast<size_t>(W)));
    for (int x = 0; x < W; ++x) {
      src[0][size_t(x)] = int16_t(x / kSpan - kBound);
      src[1][size_t(x)] = int16_t(x % kSpan - kBound);
      src[2][size_t(x)] = int16_t(third == 0 ? -kBound : third == 1 ? 0 : third == 2 ? kBound
                                                     : rng.Int(-kBound, kBound));
    }
    const int16_t* rows[3] = {src[0].data(), src[1].data(), src[2].data()};
    std::vector<uint8_t> want(static_cast<size_t>(W));
    for (int x = 0; x < W; ++x) {
      int32_t S = 0;
      for (int i = 0; i < 3; ++i) S += int32_t(taps[i]) * rows[i][x];
      // Round half to even of S / 4096, then saturate.
      int32_t q = S >> 12;
      const int32_t rem = S & 4095;
      if (rem > 2048 || (rem == 2048 && (q & 1))) ++q;
      want[size_t(x)] = uint8_t(std::clamp(q, 0, 255));
    }
    rymtest::ForEachTarget([&](const std::string& target) {
      std::vector<uint8_t> bounded(static_cast<size_t>(W)), plain(static_cast<size_t>(W));
      rym::ColumnPipeK3Bounded_16s8u_C1R(rows, bounded.data(), W, RymSize32{W, 1}, taps, 4096,
                                         kBound);
      rym::ColumnPipeK3_16s8u_C1R(rows, plain.data(), W, RymSize32{W, 1}, taps, 4096, nullptr);
      ASSERT_EQ(plain, want) << "plain driver, third source " << third << " on " << target;
      ASSERT_EQ(bounded, want) << "bounded driver, third source " << third << " on " << target;
    });
  }
}

}  // namespace
