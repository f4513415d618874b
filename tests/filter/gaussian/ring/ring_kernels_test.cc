// The 32 row and 16 column kernels of the ring filter against the scalar model, on every
// dispatch target: lengths across every block and tail, guard floats around each output,
// the integer conversions, the general kernels' accumulator row and the streamed stores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "filter/gaussian/ring/ring_kernels.h"
#include "filter/gaussian/ring/ring_reference.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rym::GaussRingColumnAt;
using rym::GaussRingColumnEntry;
using rym::GaussRingRowAt;
using rym::GaussRingRowEntry;
using rym::GaussRingSizeIdx;

// Sizes above 7 go through the general kernels, so 9 to 31 vary the tap count there, while 3, 5
// and 7 have a size class each.
constexpr int kKernelSizes[] = {3, 5, 7, 9, 11, 13, 15, 31};
// The lengths include 15, 16 and 17 to cover a block of 16 and its neighbours. The largest, 200,
// also sizes the column test's output array, so a longer entry needs a larger array there.
constexpr int64_t kLengths[] = {1, 2, 3, 15, 16, 17, 33, 200};

// Returns the half kernel of k / 2 + 1 weights, centre last. They are not normalised: the row
// kernels output floats and the model gets the same weights.
std::vector<float> RandomKernel(rymtest::Rng& rng, int k) {
  std::vector<float> h(size_t(k / 2 + 1));
  for (float& v : h) v = float(rng.Real(0.0, 0.5));
  return h;
}

template <typename T, int C>
void CheckRowKernels(rymtest::Rng& rng, const std::string& target) {
  constexpr int kGuard = 16;
  for (int k : kKernelSizes) {
    const int r = k / 2;
    const auto kern = GaussRingRowAt<T>(GaussRingRowEntry(rym::kGaussRingRowGroup<T, C>, GaussRingSizeIdx(k)));
    const std::vector<float> h = RandomKernel(rng, k);
    for (int64_t len : kLengths) {
      const int64_t n = len * C;
      // Exactly the elements the kernel may read: r pixels on each side.
      std::vector<T> src(size_t(n + 2 * r * C));
      rng.Fill(src.data(), src.size());
      const T* s = src.data() + r * C;
      std::vector<float> dst(size_t(n + 2 * kGuard), -7.0f);
      kern(s, dst.data() + kGuard, len, h.data(), k);
      for (int64_t i = 0; i < n; ++i) {
        // Neighbours of the same channel are C elements apart: with three channels, tap -1 of
        // element i is s[i - 3].
        const auto tap = [&](int t) { return s[i + int64_t(t) * C]; };
        const float want = ringref::RowOut<T>(tap, h.data(), k);
        ASSERT_EQ(std::memcmp(&want, &dst[size_t(kGuard + i)], 4), 0)
            << target << " k " << k << " len " << len << " i " << i;
      }
      for (int g = 0; g < kGuard; ++g) {
        ASSERT_EQ(dst[size_t(g)], -7.0f);
        ASSERT_EQ(dst[size_t(kGuard + n + g)], -7.0f);
      }
    }
    // Nothing is read or written for len 0 or below.
    float untouched = -7.0f;
    // The source is null here, so a kernel that loaded anything before testing the length would
    // crash.
    kern(nullptr, &untouched, 0, h.data(), k);
    kern(nullptr, &untouched, -3, h.data(), k);
    EXPECT_EQ(untouched, -7.0f);
  }
}

TEST(GaussRingRowKernels, MatchTheModelOnEveryTarget) {
  rymtest::ForEachTarget([](const std::string& target) {
    // Seeding inside the callback gives each target the same images and weights, so a failure on
    // one target can be compared directly with another.
    rymtest::Rng rng(7);
    CheckRowKernels<uint8_t, 1>(rng, target);
    CheckRowKernels<uint8_t, 3>(rng, target);
    CheckRowKernels<uint16_t, 1>(rng, target);
    CheckRowKernels<uint16_t, 3>(rng, target);
    CheckRowKernels<int16_t, 1>(rng, target);
    CheckRowKernels<int16_t, 3>(rng, target);
    CheckRowKernels<float, 1>(rng, target);
    CheckRowKernels<float, 3>(rng, target);
  });
}

TEST(GaussRingRowKernels, PairSumsAreRoundedBeforeWeighting) {
  rymtest::ForEachTarget([](const std::string& target) {
    const auto k3 = GaussRingRowAt<float>(GaussRingRowEntry(6, 0));
    const float h[2] = {0.25f, 0.5f};
    // 1.0 beside 2^-24: the pair rounds to 1.0 and the small neighbour vanishes.
    const float tiny[3] = {1.0f, 3.0f, std::ldexp(1.0f, -24)};
    float out = 0;
    k3(tiny + 1, &out, 1, h, 3);
    EXPECT_EQ(out, std::fma(1.0f, 0.25f, 1.5f)) << target;
    // Two 3.0e38 neighbours overflow the pair to +inf, although each weighted one is finite.
    const float big[3] = {3.0e38f, 1.0f, 3.0e38f};
    k3(big + 1, &out, 1, h, 3);
    EXPECT_EQ(out, std::numeric_limits<float>::infinity()) << target;
    // 16s extremes pair exactly.
    const auto k3s = GaussRingRowAt<int16_t>(GaussRingRowEntry(4, 0));
    // The pair sum -65536 does not fit 16 bits: a wrapping addition would give 0 and a saturating
    // one -32768. The weights (1, 0) pass the sum through unchanged.
    const int16_t ext[3] = {-32768, 0, -32768};
    const float unit[2] = {1.0f, 0.0f};
    k3s(ext + 1, &out, 1, unit, 3);
    EXPECT_EQ(out, -65536.0f) << target;
  });
}

// A ring of k + 1 rows (the last the scratch row) with random values and guard floats.
struct Ring {
  // The stride counts floats here, while the kernels take bytes. The scratch row keeps its fill of
  // -9, and 16 guard floats stand on either side of the rows.
  Ring(int k, int64_t len, int64_t strideFloats, rymtest::Rng& rng, float lo, float hi)
      : stride(strideFloats), data(size_t((k + 1) * strideFloats + 32), -9.0f) {
    for (int j = 0; j < k; ++j)
      for (int64_t i = 0; i < len; ++i) row(j)[i] = float(rng.Real(lo, hi));
  }
  float* row(int j) { return data.data() + 16 + j * stride; }
  int64_t stride;
  std::vector<float> data;
};

template <typename T>
void CheckColumnKernels(rymtest::Rng& rng, const std::string& target) {
  // The integer range is exceeded by 20 at both ends, for 8u -20 to 275, so sums may need clamping
  // as well as rounding.
  const float lo = std::is_same_v<T, float> ? -1000.0f : float(std::numeric_limits<T>::min()) - 20.0f;
  const float hi = std::is_same_v<T, float> ? 1000.0f : float(std::numeric_limits<T>::max()) + 20.0f;
  for (int k : kKernelSizes) {
    const int r = k / 2;
    const auto kern = GaussRingColumnAt<T>(GaussRingColumnEntry(rym::kGaussRingOutput<T>, GaussRingSizeIdx(k)));
    std::vector<float> w(size_t(r + 1));
    // With each weight at most 1 / k, the k taps weigh no more than 1 in total, and the sum stays
    // within the range of the ring values, up to rounding.
    for (float& v : w) v = float(rng.Real(0.0, 1.0 / k));
    for (int64_t len : kLengths) {
      // Rounds up to whole groups of 16 floats: length 17 gives 32. The floats past the length are
      // checked to be left alone.
      const int64_t strideFloats = (len + 15) / 16 * 16;
      for (int centre : {0, 1, 2, k - 1}) {
        Ring ring(k, len, strideFloats, rng, lo, hi);
        // The general kernels overwrite a ring row, so each run works on its own copy and the
        // model reads this untouched one.
        const Ring before = ring;
        for (int stream = 0; stream < 2; ++stream) {
          for (int offset : {0, 1, 4}) {  // destination elements past a 64-byte boundary
            Ring work = before;
            alignas(64) T dstBuf[200 + 64 + 32];
            std::memset(dstBuf, 0x5A, sizeof dstBuf);
            T* dst = dstBuf + 16 + offset;
            kern(work.row(0), strideFloats * 4, centre, dst, len, w.data(), k, stream);
            // This is the slot of the row at offset -r; adding k makes a negative remainder valid:
            // k = 9 and centre 1 give -3 and then 6. The next centre no longer needs that row,
            // since its new last row, at centre + 1 + r, falls in the same slot modulo k. That is
            // why it can serve as accumulator.
            const int acc = ((centre - r) % k + k) % k;
            for (int64_t i = 0; i < len; ++i) {
              const auto row = [&](int d) { return before.data[size_t(16 + ((centre + d) % k + k) % k * strideFloats + i)]; };
              float partial = 0;
              const float s = ringref::ColumnOut(row, w.data(), k, &partial);
              const T want = ringref::ToOut<T>(s);
              ASSERT_EQ(std::memcmp(&want, dst + i, sizeof(T)), 0)
                  << target << " k " << k << " len " << len << " centre " << centre << " i " << i;
              if (k > 7) {
                ASSERT_EQ(work.row(acc)[i], partial) << target << " accumulator";
              }
            }
            // Only the output and the accumulator row (general sizes) may change; integer outputs may
            // also use the scratch row.
            for (size_t b = 0; b < sizeof dstBuf; ++b) {
              const uint8_t* p = reinterpret_cast<const uint8_t*>(dstBuf) + b;
              const uint8_t* first = reinterpret_cast<const uint8_t*>(dst);
              if (p < first || p >= first + len * int64_t(sizeof(T))) {
                ASSERT_EQ(*p, 0x5A) << "guard " << b;
              }
            }
            for (int j = 0; j <= k; ++j) {
              const bool mayChange = (k > 7 && j == acc) || (j == k && !std::is_same_v<T, float>);
              for (int64_t i = 0; i < strideFloats; ++i) {
                const bool inRow = i < len;
                // Even in a row that may change, the floats between the length and the stride must
                // keep their bits.
                if (mayChange && inRow) continue;
                ASSERT_EQ(std::memcmp(work.row(j) + i, before.data.data() + 16 + j * strideFloats + i, 4), 0)
                    << target << " ring row " << j << " k " << k;
              }
            }
          }
        }
      }
    }
    // len 0 or below writes nothing.
    Ring ring(k, 1, 16, rng, 0, 1);
    const Ring before = ring;
    T dst = T(3);
    // Both values of the stream flag are tried, and the comparison of the whole ring also covers
    // the scratch row and the guards.
    kern(ring.row(0), 64, 0, &dst, 0, w.data(), k, 1);
    kern(ring.row(0), 64, 0, &dst, -1, w.data(), k, 0);
    EXPECT_EQ(dst, T(3));
    EXPECT_EQ(ring.data, before.data);
  }
}

TEST(GaussRingColumnKernels, MatchTheModelOnEveryTarget) {
  rymtest::ForEachTarget([](const std::string& target) {
    rymtest::Rng rng(11);
    CheckColumnKernels<uint8_t>(rng, target);
    CheckColumnKernels<uint16_t>(rng, target);
    CheckColumnKernels<int16_t>(rng, target);
    CheckColumnKernels<float>(rng, target);
  });
}

TEST(GaussRingColumnKernels, RingRowsAroundTheCentre) {
  // k = 3, centre 0: offsets -1, 0, +1 are ring rows 2, 0, 1; (0.25, 0.5) on 1, 2, 3 gives 2.
  const float w[2] = {0.25f, 0.5f};
  std::vector<float> ring(4 * 16, 0.0f);
  ring[2 * 16] = 1.0f;
  ring[0] = 2.0f;
  ring[1 * 16] = 3.0f;
  float out = 0;
  // The row values tell centres apart: with ring row 1 as centre the result would be 0.25 * (2 +
  // 1) + 0.5 * 3 = 2.25 instead of 2.
  rym::GaussRingColumn3_32f(ring.data(), 64, 0, &out, 1, w, 3, 0);
  EXPECT_EQ(out, 2.0f);
}

// S equals the centre value with weights (0, .., 0, 1): the conversions seen directly.
template <typename T>
void CheckConversions(const std::vector<std::pair<float, T>>& cases) {
  for (int k : {3, 5, 7, 9}) {
    const int r = k / 2;
    std::vector<float> w(size_t(r + 1), 0.0f);
    w[size_t(r)] = 1.0f;
    const auto kern = GaussRingColumnAt<T>(GaussRingColumnEntry(rym::kGaussRingOutput<T>, GaussRingSizeIdx(k)));
    const int64_t len = int64_t(cases.size());
    // Rows are 64 floats long, so a list may hold at most 64 cases. With r as centre the window
    // covers ring rows 0 to k - 1 without wrapping.
    std::vector<float> ring(size_t((k + 1) * 64), 0.0f);
    for (int64_t i = 0; i < len; ++i) ring[size_t(r * 64 + i)] = cases[size_t(i)].first;
    std::vector<T> out(cases.size());
    kern(ring.data(), 256, r, out.data(), len, w.data(), k, 0);
    for (int64_t i = 0; i < len; ++i)
      EXPECT_EQ(out[size_t(i)], cases[size_t(i)].second) << "k " << k << " sum " << cases[size_t(i)].first;
  }
}

TEST(GaussRingColumnKernels, RoundToNearestEvenThenSaturate) {
  rymtest::ForEachTarget([](const std::string&) {
    // Ties go to the even neighbour, 2.5 to 2 and 3.5 to 4, and the range is applied as well:
    // 255.5 rounds to 256 and becomes 255, -0.7 rounds to -1 and becomes 0.
    CheckConversions<uint8_t>({{2.5f, 2}, {3.5f, 4}, {254.5f, 254}, {255.5f, 255}, {300.0f, 255},
                               {-0.4f, 0}, {-0.7f, 0}, {0.5f, 0}, {1.5f, 2}});
    CheckConversions<uint16_t>({{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-5.0f, 0},
                                {65535.4f, 65535}, {65535.5f, 65535}, {70000.0f, 65535}});
    // The two ends differ: 32767.5 rounds to 32768 and is clamped to 32767, whereas -32768.5 is a
    // tie that rounds to the even -32768, already in range.
    CheckConversions<int16_t>({{32767.5f, 32767}, {-32768.5f, -32768}, {-2.5f, -2}, {-0.5f, 0},
                               {-40000.0f, -32768}, {40000.0f, 32767}, {1.5f, 2}});
  });
}

}  // namespace
