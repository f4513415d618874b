// Column passes against the scalar statements of their formulas, bit for bit, on every
// dispatch target, over widths that cross every block and tail boundary of the kernels.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "filter/pipeline/columns/column_harness.h"
#include "filter/pipeline/columns/column_reference.h"
#include "rymcv.h"
#include "support/random.h"

namespace {

using coltest::ExpectMatchesReference;
using coltest::Name;
using coltest::Rows;

const int kWidths[] = {1,  2,  3,  4,  5,  7,  8,  9,  12, 15, 16,  17,  20,  21,  23,
                       24, 25, 31, 32, 33, 40, 47, 63, 64, 65, 255, 256, 257, 258, 300};
// 37 rows cross the blocks of output rows that the kernels form together; 6 and 7 end in a
// rest of two or three rows after a block.
const int kHeights[] = {1, 2, 3, 5, 6, 7, 37};
const int kKernelSizes[] = {1, 2, 3, 4, 5, 6, 17, 33};
const int kDivisors[] = {1, -1, 2, 3, 4, 7, 16, 100, 1000, -37, 65536, 16777215, 123456789};

// The three-channel forms see rows of 3 x width elements: a few widths around the
// 256-element switch of the 8u size-3 kernel.
const int kWidthsC3[] = {1, 2, 5, 11, 85, 86, 100};

// Taps small, taps over the whole range, or the same row pointer repeated: chosen per call.
template <typename T>
std::vector<T> MakeTaps(rymtest::Rng& rng, int k, int regime) {
  std::vector<T> taps(static_cast<size_t>(k));
  for (auto& t : taps) t = regime == 1 ? rng.Value<T>() : T(rng.Int(std::is_signed_v<T> ? -64 : 0, 64));
  return taps;
}

template <typename T>
Rows<T> MakeRows(rymtest::Rng& rng, int n, size_t len, int regime) {
  Rows<T> rows(n, len, [&] { return regime == 2 ? T(rng.Int(std::is_signed_v<T> ? -300 : 0, 300)) : rng.Value<T>(); });
  if (n >= 3 && regime == 0) rows.ptrs[2] = rows.ptrs[1];  // a repeated row reads like a copy
  return rows;
}

// Rows whose every output element is exactly a half-integer m + 1/2 before rounding (the
// last tap is 1 and each new row is solved for it): the orders and forms of the kernels
// then round to different sides, so a column that takes the wrong formula shows.
template <typename TS>
Rows<TS> MakeTieRows(rymtest::Rng& rng, int height, int k, size_t W, std::vector<TS>& taps,
                     int& divisor) {
  const int D = std::array<int, 4>{3, 5, 21, 105}[size_t(rng.Int(0, 3))];
  divisor = 2 * D;
  for (auto& t : taps) t = TS(rng.Int(std::is_signed_v<TS> ? -8 : 0, 8));
  taps[size_t(k - 1)] = 1;
  Rows<TS> rows(height + k - 1, W, [&] { return TS(rng.Int(0, 30)); });
  for (int y = 0; y < height; ++y) {
    auto& last = rows.data[size_t(y + k - 1)];
    for (size_t x = 0; x < W; ++x) {
      int64_t partial = 0;
      for (int i = 0; i + 1 < k; ++i) partial += int64_t(taps[size_t(i)]) * rows.data[size_t(y + i)][x];
      int64_t m = rng.Int(0, 60);
      while (D * (2 * m + 1) < partial) ++m;  // unsigned sources stay non-negative
      last[x] = TS(D * (2 * m + 1) - partial);
    }
  }
  return rows;
}

template <typename TS, typename TD, typename Pass, typename SizeFn, typename Ref>
void RunIntegerForm(const char* form, int channels, Pass pass, SizeFn sizeFn, Ref ref,
                    const int* widths, size_t nWidths) {
  rymtest::Rng rng(0xC01 + channels);
  int regime = 0;
  for (size_t wi = 0; wi < nWidths; ++wi) {
    const int width = widths[wi];
    for (int height : kHeights) {
      for (int k : kKernelSizes) {
        if (channels == 3 && k != 3 && k != 5 && k != 6) continue;
        regime = (regime + 1) % 4;
        int divisor = kDivisors[rng.Int(0, std::size(kDivisors) - 1)];
        std::vector<TS> taps = MakeTaps<TS>(rng, k, regime);
        const size_t W = size_t(width) * channels;
        const Rows<TS> rows = regime == 3 ? MakeTieRows<TS>(rng, height, k, W, taps, divisor)
                                          : MakeRows<TS>(rng, height + k - 1, W, regime);
        int32_t bufSize = 0;
        ASSERT_EQ(sizeFn(RymSize32{width, height}, k, &bufSize), rymOk);
        ExpectMatchesReference<TD>(
            Name(form, width, height, k, divisor), rows, width, height, channels, bufSize,
            [&](const TS* const* pp, TD* dst, int32_t step, RymSize32 roi, uint8_t* buf) {
              return pass(pp, dst, step, roi, taps.data(), k, divisor, buf);
            },
            [&](int x, int y) {
              TS col[coltest::kMaxTaps] = {};
              for (int i = 0; i < k; ++i) col[i] = rows.ptrs[size_t(y + i)][x];
              return TD(ref(col, taps.data(), k, divisor, int(W), x, y));
            });
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

auto Ref16s = [](const int16_t* col, const int16_t* taps, int k, int divisor, int W, int x, int) {
  const auto s = coltest::SizeOf(k);
  return coltest::Ref16s(s, col, taps, k, divisor, coltest::Tail16s(s, taps, W, x));
};
auto Ref16u = [](const uint16_t* col, const uint16_t* taps, int k, int divisor, int W, int x, int) {
  return coltest::Ref16u(coltest::SizeOf(k), col, taps, k, divisor, x >= W / 8 * 8);
};
template <bool kIs8u>
int32_t Ref8(const int16_t* col, const int16_t* taps, int k, int divisor, int W, int x, int y) {
  const auto kern = coltest::Kernel8For(kIs8u, k, W);
  return coltest::Ref8(kern, kIs8u, col, taps, k, divisor, y, coltest::Tail8(kern, taps, W, x, y));
}

TEST(ColumnKernels, Integer16sMatchesReference) {
  RunIntegerForm<int16_t, int16_t>("16s_C1R", 1, rymiFilterColumnPipeline_16s_C1R,
                                   rymiFilterColumnPipelineGetBufferSize_16s_C1R, Ref16s, kWidths,
                                   std::size(kWidths));
  RunIntegerForm<int16_t, int16_t>("16s_C3R", 3, rymiFilterColumnPipeline_16s_C3R,
                                   rymiFilterColumnPipelineGetBufferSize_16s_C3R, Ref16s, kWidthsC3,
                                   std::size(kWidthsC3));
}

TEST(ColumnKernels, Integer16uMatchesReference) {
  RunIntegerForm<uint16_t, uint16_t>("16u_C1R", 1, rymiFilterColumnPipeline_16u_C1R,
                                     rymiFilterColumnPipelineGetBufferSize_16u_C1R, Ref16u, kWidths,
                                     std::size(kWidths));
  RunIntegerForm<uint16_t, uint16_t>("16u_C3R", 3, rymiFilterColumnPipeline_16u_C3R,
                                     rymiFilterColumnPipelineGetBufferSize_16u_C3R, Ref16u, kWidthsC3,
                                     std::size(kWidthsC3));
}

TEST(ColumnKernels, SixteenToEightBitMatchesReference) {
  RunIntegerForm<int16_t, uint8_t>("16s8u_C1R", 1, rymiFilterColumnPipeline_16s8u_C1R,
                                   rymiFilterColumnPipelineGetBufferSize_16s8u_C1R, Ref8<true>, kWidths,
                                   std::size(kWidths));
  RunIntegerForm<int16_t, uint8_t>("16s8u_C3R", 3, rymiFilterColumnPipeline_16s8u_C3R,
                                   rymiFilterColumnPipelineGetBufferSize_16s8u_C3R, Ref8<true>, kWidthsC3,
                                   std::size(kWidthsC3));
  RunIntegerForm<int16_t, int8_t>("16s8s_C1R", 1, rymiFilterColumnPipeline_16s8s_C1R,
                                  rymiFilterColumnPipelineGetBufferSize_16s8s_C1R, Ref8<false>, kWidths,
                                  std::size(kWidths));
  RunIntegerForm<int16_t, int8_t>("16s8s_C3R", 3, rymiFilterColumnPipeline_16s8s_C3R,
                                  rymiFilterColumnPipelineGetBufferSize_16s8s_C3R, Ref8<false>, kWidthsC3,
                                  std::size(kWidthsC3));
}

// The 32f column pass of one channel or three over `rows` against its reference, with the
// buffer the size query gives.
void ExpectFloatMatchesReference(const Rows<float>& rows, int width, int height, int channels,
                                 const std::vector<float>& taps) {
  const int k = int(taps.size());
  int32_t bufSize = 0;
  ASSERT_EQ(rymiFilterColumnPipelineGetBufferSize_32f_C1R(RymSize32{width, height}, k, &bufSize), rymOk);
  ExpectMatchesReference<float>(
      Name(channels == 1 ? "32f_C1R" : "32f_C3R", width, height, k, 0), rows, width, height, channels, bufSize,
      [&](const float* const* pp, float* dst, int32_t step, RymSize32 roi, uint8_t* buf) {
        return (channels == 1 ? rymiFilterColumnPipeline_32f_C1R : rymiFilterColumnPipeline_32f_C3R)(
            pp, dst, step, roi, taps.data(), k, buf);
      },
      [&](int x, int y) {
        float col[coltest::kMaxTaps] = {};
        for (int i = 0; i < k; ++i) col[i] = rows.ptrs[size_t(y + i)][x];
        return coltest::Ref32f(coltest::SizeOf(k), col, taps.data(), k);
      });
}

TEST(ColumnKernels, FloatMatchesReference) {
  rymtest::Rng rng(0xF32);
  for (int channels : {1, 3}) {
    for (int width : kWidths) {
      if (channels == 3 && width > 40) continue;
      for (int height : kHeights) {
        for (int k : kKernelSizes) {
          std::vector<float> taps(static_cast<size_t>(k));
          for (auto& t : taps) t = float(rng.Real(-2.0, 2.0));
          const Rows<float> rows(height + k - 1, size_t(width) * channels, [&] { return float(rng.Real(-1000, 1000)); });
          ExpectFloatMatchesReference(rows, width, height, channels, taps);
          if (HasFailure()) return;
        }
      }
    }
  }
}

// Outputs of 4 MiB and more are stored past the caches, from the first 64-byte aligned
// column on: an odd width puts each row's first aligned column elsewhere.
TEST(ColumnKernels, FloatLargeOutputsMatchReference) {
  rymtest::Rng rng(0xB16F);
  const int width = 1031, height = 1020;  // 4.2 MB of output
  for (int k : {3, 5}) {
    std::vector<float> taps(static_cast<size_t>(k));
    for (auto& t : taps) t = float(rng.Real(-2.0, 2.0));
    const Rows<float> rows(height + k - 1, size_t(width), [&] { return float(rng.Real(-1000, 1000)); });
    ExpectFloatMatchesReference(rows, width, height, 1, taps);
    if (HasFailure()) return;
  }
}

// Taps of 0 and +-2^n (n >= 0), whose products are exact, over elements at the ends of the
// float range (2 x 1.5 x 2^127 overflows where the fused sum with -FLT_MAX does not),
// subnormals, zeros and infinities.
TEST(ColumnKernels, FloatTapsWithExactProducts) {
  const float kTaps[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 4.0f, 0x1p100f};
  const float kValues[] = {0x1.8p127f, -0x1.8p127f, FLT_MAX,   -FLT_MAX, 0x1p-149f, -0x1p-140f,
                           1.0f,       -3.0f,       INFINITY, 0.0f,     -0.0f,     0x1.fffffep3f};
  rymtest::Rng rng(0xE7AC);
  for (int width : {1, 3, 4, 5, 8, 9, 17, 33, 64, 65}) {
    for (int height : {1, 5, 37}) {
      for (int k : {3, 5}) {
        std::vector<float> taps(static_cast<size_t>(k));
        for (auto& t : taps) t = kTaps[rng.Int(0, int(std::size(kTaps)) - 1)];
        const Rows<float> rows(height + k - 1, size_t(width),
                               [&] { return kValues[rng.Int(0, int(std::size(kValues)) - 1)]; });
        ExpectFloatMatchesReference(rows, width, height, 1, taps);
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
