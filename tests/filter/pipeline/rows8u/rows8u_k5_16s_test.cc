// The 16s five-tap interior row kernels: worked examples and the position-dependent float
// forms against a scalar reference, on every dispatch target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "filter/pipeline/rows8u/rows8u_kernels.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::Rng;

// Clamping comes before the cast because converting an out-of-range float to int16_t is undefined.
// Under the default rounding mode ties go to even, so 2.5 gives 2 and 3.5 gives 4.
int16_t RoundClamp(float v) {
  v = v < 32767.0f ? v : 32767.0f;
  v = v > -32768.0f ? v : -32768.0f;
  return int16_t(std::nearbyint(v));
}

enum Kernel { kInt, kFloat, kFloatSym };

// Computes the expected row in scalar code; src must hold count + 4 samples, since output j reads
// src[j] to src[j + 4].
std::vector<int16_t> Reference(Kernel kind, const int16_t* src, const int16_t* taps, int divisor,
                               int count) {
  const float scale = 1.0f / float(divisor);
  float w[5];
  for (int j = 0; j < 5; ++j) w[j] = float(taps[j]) * scale;
  // Outputs below this index use the vector grouping and the last 4 to 7 use the tail grouping:
  // count 8 gives 4, 11 gives 4, 12 gives 8. Below 8 the whole row is tail.
  const int vectorOutputs = count >= 8 ? 4 * ((count - 8) / 4 + 1) : 0;
  std::vector<int16_t> out;
  for (int j = 0; j < count; ++j) {
    const float s0 = src[j], s1 = src[j + 1], s2 = src[j + 2], s3 = src[j + 3], s4 = src[j + 4];
    float v;
    if (kind == kInt) {
      // The integer sum is exact, so position does not matter here; rounding starts at the
      // conversion to float.
      int32_t sum = 0;
      for (int t = 0; t < 5; ++t) sum += int32_t(taps[t]) * src[j + t];
      v = float(sum) * scale;
    } else if (j >= vectorOutputs) {
      // Float addition is not associative, so the parentheses here and in the branches below are
      // part of the expected result; regrouping can change the last bit.
      v = (w[3] * s3 + w[2] * s2) + ((w[0] * s0 + w[1] * s1) + w[4] * s4);
    } else if (kind == kFloat) {
      v = ((w[0] * s0 + w[3] * s3) + w[4] * s4) + (w[1] * s1 + w[2] * s2);
    } else {
      // Uses w[4] and w[3] for both sides, which is valid only when taps[0] equals taps[4] and
      // taps[1] equals taps[3].
      v = (s0 + s4) * w[4] + ((s1 + s3) * w[3] + s2 * w[2]);
    }
    out.push_back(RoundClamp(v));
  }
  return out;
}

std::vector<int16_t> RunKernel(Kernel kind, const int16_t* src, const int16_t* taps, int divisor,
                         int count) {
  alignas(16) uint8_t table[112];
  const float scale = 1.0f / float(divisor);
  // Eight sentinel elements follow the outputs to reveal overruns. A negative count is treated as
  // 0 before the cast, which would otherwise yield a huge size.
  std::vector<int16_t> out(size_t(count > 0 ? count : 0) + 8, int16_t(0x5A5A));
  if (kind == kInt) {
    rym::BuildTapTableK5Int(taps, scale, table);
    rym::RowKernelK5IntSum_16s_C1R(src, out.data(), table, count);
  } else {
    rym::BuildTapTableK5Float(taps, scale, table);
    if (kind == kFloat) rym::RowKernelK5Float_16s_C1R(src, out.data(), table, count);
    else rym::RowKernelK5FloatSym_16s_C1R(src, out.data(), table, count);
  }
  for (size_t i = size_t(count > 0 ? count : 0); i < out.size(); ++i)
    EXPECT_EQ(out[i], int16_t(0x5A5A)) << "written past the count";
  // Drops the sentinels so the result compares directly with Reference.
  out.resize(size_t(count > 0 ? count : 0));
  return out;
}

TEST(RowKernelsK5_16s, WorkedExamples) {
  struct Example {
    Kernel kind;
    // Taps {1, 0, 0, 0, 0} over 2 turn 5 and 7 into the ties 2.5 and 3.5, hence 2 and 4; the large
    // taps force clamping at both ends.
    std::vector<int16_t> taps;
    int divisor;
    std::vector<int16_t> src;  // repeated along the row
    std::vector<int16_t> want;  // repeated along the outputs
  } examples[] = {
      {kInt, {1, 2, 3, 2, 1}, 9, {9}, {9}},
      {kInt, {1, 0, 0, 0, 0}, 2, {5, 7}, {2, 4}},
      {kInt, {100, 100, 100, 100, 100}, 1, {32767}, {32767}},
      {kInt, {100, 100, 100, 100, 100}, 1, {-32768}, {-32768}},
      {kFloat, {20000, 20000, 30000, 0, 0}, 1, {2}, {32767}},
      {kFloatSym, {16000, 16000, 16000, 16000, 16000}, 1, {-2}, {-32768}},
  };
  for (const auto& ex : examples) {
    for (int count : {1, 7, 8, 15, 16, 17, 40}) {
      std::vector<int16_t> src(size_t(count) + 4);
      for (size_t i = 0; i < src.size(); ++i) src[i] = ex.src[i % ex.src.size()];
      const std::vector<int16_t> out = RunKernel(ex.kind, src.data(), ex.taps.data(), ex.divisor, count);
      for (int j = 0; j < count; ++j)
        ASSERT_EQ(out[j], ex.want[j % ex.want.size()]) << ex.kind << " count " << count;
    }
  }
  // A count of 0 or less writes nothing.
  const int16_t src[8] = {};
  const int16_t taps[5] = {1, 1, 1, 1, 1};
  // The results are ignored because the sentinel check inside RunKernel does the testing.
  for (Kernel k : {kInt, kFloat, kFloatSym})
    for (int count : {0, -1}) RunKernel(k, src, taps, 1, count);
}

TEST(RowKernelsK5_16s, MatchReferenceOnEveryTarget) {
  rymtest::ForEachTarget([](const std::string& target) {
    Rng rng(5);
    for (Kernel kind : {kInt, kFloat, kFloatSym}) {
      for (int count : {1, 3, 4, 7, 8, 9, 11, 12, 15, 16, 17, 23, 24, 100, 251}) {
        for (int rep = 0; rep < 4; ++rep) {
          int16_t taps[5];
          // Keeps the int32 sum from overflowing: 5 * 13000 * 32768 = 2129920000, just below 2^31.
          const int range = kind == kInt ? 13000 : 32767;
          for (auto& t : taps) t = int16_t(rng.Int(-range, range));
          if (kind == kFloatSym) taps[4] = taps[0], taps[3] = taps[1];
          // Setting the low bit makes the divisor odd and so never zero: 0 becomes 1.
          const int divisor = int(rng.Int(-300, 300)) | 1;
          // An odd 2-byte offset for the source start.
          std::vector<int16_t> store(size_t(count) + 5);
          for (auto& v : store) v = int16_t(rng.Int(-32768, 32767));
          const int16_t* src = store.data() + 1;
          ASSERT_EQ(RunKernel(kind, src, taps, divisor, count), Reference(kind, src, taps, divisor, count))
              << target << " kind " << kind << " count " << count;
        }
      }
    }
  });
}

}  // namespace
