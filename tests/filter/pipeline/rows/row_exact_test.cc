// The row passes' integer and widened-float forms: taps at the limits where the chains are
// exact integer sums (and just past them), full-scale pixels, negative taps and rows long
// enough to cross every block and float-copy chunk, against the scalar reference on every
// dispatch target, with guard bytes around every output row and the work buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "filter/pipeline/row_pass_calls.h"
#include "filter/pipeline/rows/row_reference.h"
#include "rymcv.h"
#include "support/random.h"

namespace {

enum class Pixels { kRandom, kExtremes, kMax, kMin };

template <typename T>
T Pixel(rymtest::Rng& rng, Pixels kind) {
  if constexpr (std::is_same_v<T, float>) {
    return kind == Pixels::kRandom ? T(rng.Real(-1000, 1000))
                                   : T(rng.Int(0, 1) ? 65535.0f : -65535.0f);
  } else {
    const T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    switch (kind) {
      case Pixels::kExtremes: return rng.Int(0, 1) ? hi : lo;
      case Pixels::kMax: return hi;
      case Pixels::kMin: return lo;
      default: return rng.Value<T>();
    }
  }
}

// Runs one call (three rows, replicate or constant border) on every target; the results must
// match the reference, the guards must hold.
template <typename T>
void CheckRows(int C, int w, const std::vector<T>& taps, int a, int code, int divisor,
               const std::vector<T>& src, const T* border) {
  const int h = int(src.size() / (size_t(w) * C));
  const std::string what = "C=" + std::to_string(C) + " w=" + std::to_string(w) + " K=" +
                           std::to_string(taps.size()) + " a=" + std::to_string(a) +
                           " div=" + std::to_string(divisor);
  rowtest::ExpectRowsMatchReference(what, C, w, h, taps, a, code, divisor, src.data(),
                                    size_t(w) * C, border);
}

template <typename T>
void Check(int C, int w, const std::vector<T>& taps, int a, int code, int divisor, Pixels kind,
           uint64_t seed) {
  rymtest::Rng rng(seed);
  std::vector<T> src(size_t(w) * C * 3);
  for (auto& v : src) v = Pixel<T>(rng, kind);
  const T border[3] = {Pixel<T>(rng, kind), Pixel<T>(rng, kind), Pixel<T>(rng, kind)};
  CheckRows<T>(C, w, taps, a, code, divisor, src, border);
}

// Rows whose chains round differently from the one exact sum at some interior output: taps
// just past the limits of the exact forms must keep their chains' bits.
template <typename T>
void CheckDivergent(const std::vector<T>& taps, int divisor, uint64_t seed) {
  const int K = int(taps.size()), w = 300, a = K / 2;
  const T border[3] = {0, 0, 0};
  rymtest::Rng rng(seed);
  std::vector<T> src;
  int found = 0;
  for (int tries = 0; tries < 4000 && found < 8; ++tries) {
    std::vector<T> row(w);
    for (auto& v : row) v = rng.Value<T>();
    const std::vector<T> want = rowref::Row<T>(row.data(), w, 1, taps.data(), K, a, 1, border,
                                               divisor);
    bool differs = false;
    for (int x = a; x + K - 1 - a < w; ++x) {
      int64_t S = 0;
      for (int j = 0; j < K; ++j) S += int64_t(taps[j]) * row[x - a + j];
      if (rowref::ToOut<T>(float(S) * (1.0f / float(divisor))) != want[x]) differs = true;
    }
    if (differs) {
      src.insert(src.end(), row.begin(), row.end());
      ++found;
    }
  }
  ASSERT_GT(found, 0) << "taps " << K << " divisor " << divisor;
  CheckRows<T>(1, w, taps, a, 1, divisor, src, border);
}

const int kWidths[] = {1, 2, 5, 6, 15, 16, 17, 20, 21, 33, 259, 517, 1031, 2063};
const Pixels kKinds[] = {Pixels::kExtremes, Pixels::kMax, Pixels::kMin, Pixels::kRandom};

// 16s taps: absolute sums at 512 (every chain one exact sum), 513, and 65535 (the last
// where the integer partial sums fit 32 bits), negative taps, several kernel sizes.
TEST(RowExactForms, Int16TapLimits) {
  const std::vector<std::vector<int16_t>> tapSets = {
      {1, 4, 6, 4, 1},
      {128, -128, 256},
      {-100, 100, -112, 100, -100},
      {-100, 100, -113, 100, -100},
      {16384, 16384, 0, -16384, -16383},
      {-32768, 32767, 0},
      {32767, -32768, 0, 0, 0},
      {3, -7, 11, 60, 11, -7, 3, 400, 5},
      {1000, -2000, 3000, -4000, 5000, -6000, 7000, -8000, 9000, 10000, 11000},
      {9, 7},
  };
  uint64_t seed = 1;
  for (const auto& taps : tapSets) {
    int sum = 0;  // a divisor that keeps full-scale results in range
    for (int16_t t : taps) sum += t < 0 ? -t : t;
    for (int w : kWidths) {
      for (int divisor : {1, -1, 16, -3, sum, -sum}) {
        const Pixels kind = kKinds[seed % 4];
        const int a = int(seed % taps.size());
        Check<int16_t>(1, w, taps, a, seed % 2 ? 1 : 6, divisor, kind, seed);
        ++seed;
      }
    }
  }
}

// 16u taps: integers whose absolute values sum to 256 (exact sums), negative ones, 257 and
// non-integers (float chains), several kernel sizes, one and three channels.
TEST(RowExactForms, Uint16TapLimits) {
  const std::vector<std::vector<uint16_t>> tapSets = {
      {1, 4, 6, 4, 1},
      {64, 64, 0, 64, 64},
      {128, 0, 128},
      {64, 64, 1, 64, 64},
      {8981, 14807, 8981},
      {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 59},
      {200, 56},
  };
  uint64_t seed = 100;
  for (const auto& taps : tapSets) {
    int sum = 0;
    for (uint16_t t : taps) sum += t;
    for (int C : {1, 3}) {
      for (int w : kWidths) {
        if (C == 3 && w > 1100) continue;
        for (int divisor : {1, 16, 7, sum}) {
          const Pixels kind = kKinds[seed % 4];
          const int a = int(seed % taps.size());
          Check<uint16_t>(C, w, taps, a, seed % 2 ? 1 : 6, divisor, kind, seed);
          ++seed;
        }
      }
    }
  }
}

TEST(RowExactForms, PastTheLimits) {
  CheckDivergent<int16_t>({8191, 8191, 8191, 8191, 8191}, 40961, 1);  // four-sum plus one
  CheckDivergent<int16_t>({5000, 6000, 7000, 8000, 9000, 7000, 5000, 4000, 3000}, 54000, 2);
  CheckDivergent<uint16_t>({250, 250, 250, 250, 250}, 1283, 3);
  CheckDivergent<uint16_t>({200, 250, 99}, 549, 4);
}

// Power-of-two divisors whose results cannot leave the output range take a shorter rounding
// path: ties, full-scale pixels and both border rules against the reference.
TEST(RowExactForms, Pow2DivisorsInRange) {
  struct Case {
    std::vector<int16_t> taps;
    int divisor;
  };
  const std::vector<Case> cases = {{{1, 4, 6, 4, 1}, 16}, {{1, 2, 1}, 4},  {{3, 5, 3}, 16},
                                   {{-1, 6, -1}, 8},      {{2, 6, 8, 6, 2}, 32}, {{1, 2, 1}, 2}};
  uint64_t seed = 900;
  for (const auto& c : cases) {
    for (int w : {17, 40, 300}) {
      for (Pixels kind : kKinds) {
        const int a = int(seed % c.taps.size());
        Check<int16_t>(1, w, c.taps, a, seed % 2 ? 1 : 6, c.divisor, kind, seed);
        if (c.taps[0] >= 0) {
          const std::vector<uint16_t> tu(c.taps.begin(), c.taps.end());
          Check<uint16_t>(1, w, tu, a, seed % 2 ? 6 : 1, c.divisor, kind, seed);
        }
        ++seed;
      }
    }
  }
}

// 16u rows of small taps over a power-of-two divisor form their sums in 16 bits while every
// element stays within 32767 / sum tap (at most 16383), and form them again exactly where one
// does not: elements at that bound, and row y with one full-scale element at position y
// (every position of the row, the ends included, and one row with none).
template <typename T>
void CheckOneElementOutOfRange(const std::vector<T>& taps, int divisor, uint64_t seed) {
  int sum = 0;
  for (T t : taps) sum += t < 0 ? -int(t) : int(t);
  const int bound = sum == 0 ? 16383 : std::min(16383, 32767 / sum);
  rymtest::Rng rng(seed);
  for (int w : {40, 300}) {
    const int h = w + 1;
    std::vector<T> src(size_t(w) * h);
    for (auto& v : src) {
      const int m = rng.Int(0, 2) ? bound : rng.Int(0, bound);
      v = T(std::is_signed_v<T> && rng.Int(0, 1) ? -m : m);
    }
    for (int y = 0; y < w; ++y) {
      const bool top = rng.Int(0, 1);
      src[size_t(y) * w + y] = top ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
      if (!std::is_signed_v<T> && !top) src[size_t(y) * w + y] = T(bound + 1);
    }
    for (int code : {1, 6}) {
      const T border[3] = {T(bound), T(bound), T(bound)};
      rowtest::ExpectRowsMatchReference("narrow K=" + std::to_string(taps.size()) + " div=" +
                                            std::to_string(divisor) + " w=" + std::to_string(w),
                                        1, w, h, taps, int(taps.size() / 2), code, divisor,
                                        src.data(), size_t(w), border);
    }
  }
}

TEST(RowExactForms, NarrowSumsWithOneElementOutOfRange) {
  CheckOneElementOutOfRange<uint16_t>({1, 4, 6, 4, 1}, 16, 5);
  CheckOneElementOutOfRange<uint16_t>({1, 2, 1}, 1 << 14, 6);
  CheckOneElementOutOfRange<uint16_t>({100, 28, 0}, 64, 7);
  CheckOneElementOutOfRange<uint16_t>({3, 20, 50, 40, 15}, 1, 8);
}

// 16s one-channel interiors of the general sizes: quad sums rounded one by one (absolute tap
// sums past 512, up to the int32 limit), fixed and run-time kernel sizes, interiors of one to
// several blocks and pairs of blocks on every target, full-scale and random pixels.
TEST(RowExactForms, Int16QuadsAtGeneralSizes) {
  uint64_t seed = 700;
  for (int K : {6, 7, 9, 11, 13, 15, 17}) {
    rymtest::Rng rng(seed);
    std::vector<int16_t> taps(K);
    int sum = 0;
    for (auto& t : taps) {
      t = int16_t(rng.Int(-65535 / K, 65535 / K));
      sum += t < 0 ? -t : t;
    }
    for (int w : {K + 15, K + 16, K + 31, K + 47, K + 64, K + 80, K + 111, 300}) {
      for (int divisor : {1, -7, sum}) {
        Check<int16_t>(1, w, taps, int(seed % K), seed % 2 ? 1 : 6, divisor, kKinds[seed % 4],
                       seed);
        ++seed;
      }
    }
  }
}

// Long rows through the float forms of the 16s three-channel and 32f passes.
TEST(RowExactForms, LongFloatRows) {
  uint64_t seed = 500;
  for (int K : {3, 5, 7, 9, 21}) {
    rymtest::Rng rng(seed);
    std::vector<int16_t> t16(K);
    std::vector<float> t32(K);
    for (auto& t : t16) t = int16_t(rng.Int(-20000, 20000));
    for (auto& t : t32) t = float(rng.Real(-2, 2));
    for (int w : {259, 517, 1031}) {
      for (int C : {1, 3}) {
        if (C == 3) Check<int16_t>(3, w, t16, K / 2, 1, 16 + int(seed % 5), Pixels::kRandom, seed);
        Check<float>(C, w, t32, int(seed % K), seed % 2 ? 1 : 6, 1, kKinds[seed % 4], seed);
        ++seed;
      }
    }
  }
}

}  // namespace
