// Rows whose chains all give the same bits run as one over a bordered window at each end:
// widths just below and above where that starts, every anchor, every border rule with each
// side read from memory or made up, against the scalar reference on every dispatch target,
// with guard bytes around every output row and the work buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/pipeline/row_pass_calls.h"
#include "rymcv.h"
#include "support/random.h"

namespace {

// The narrowest row that runs as one: end windows of at least 64 elements and at least the
// anchor and the right extent, grown so the middle keeps a 32-element alignment; the middle
// at least as long as a window plus the kernel.
int MergedFrom(int C, int K, int a) {
  int L = (64 + C - 1) / C;
  if (L < a) L = a;
  if (L < K - 1 - a) L = K - 1 - a;
  L = a + (L - a + 31) / 32 * 32;
  return 3 * L + K;
}

const int kCodes[] = {rymBorderReplicate, rymBorderMirror, rymBorderConstant};
const int kSides[] = {0, rymBorderLeftInMemory, rymBorderRightInMemory, rymBorderAllInMemory};

// Two rows of random pixels with K pixels of memory on each side; every anchor, border rule
// and side flag at widths around the merged form's start.
template <typename T>
void CheckMerged(int C, const std::vector<T>& taps, int divisor, uint64_t seed) {
  const int K = int(taps.size()), h = 2;
  rymtest::Rng rng(seed);
  const T border[3] = {rng.Value<T>(), rng.Value<T>(), rng.Value<T>()};
  for (int a = 0; a < K; ++a) {
    const int from = MergedFrom(C, K, a);
    for (int w : {from - 1, from, from + 1, from + 37}) {
      const int pad = K, stride = (w + 2 * pad) * C;
      std::vector<T> mem(size_t(stride) * h);
      for (auto& v : mem) v = rng.Value<T>();
      const T* src = mem.data() + size_t(pad) * C;
      for (int rule : kCodes) {
        for (int side : kSides) {
          const int code = side == rymBorderAllInMemory ? side : rule | side;
          if (side == rymBorderAllInMemory && rule != kCodes[0]) continue;
          const std::string what = "C=" + std::to_string(C) + " K=" + std::to_string(K) +
                                   " a=" + std::to_string(a) + " w=" + std::to_string(w) +
                                   " code=" + std::to_string(code);
          rowtest::ExpectRowsMatchReference(what, C, w, h, taps, a, code, divisor, src,
                                            size_t(stride), border);
        }
      }
    }
  }
}

TEST(RowMerged, Exact16sOneChannel) {
  CheckMerged<int16_t>(1, {1, 4, 6, 4, 1}, 16, 11);
  CheckMerged<int16_t>(1, {-1, 3, 8, 3, -1, 2, 1}, 15, 12);
  CheckMerged<int16_t>(1, {1, 2, 1}, 4, 13);
}

TEST(RowMerged, Exact16uOneChannel) {
  CheckMerged<uint16_t>(1, {1, 4, 6, 4, 1}, 16, 21);
  CheckMerged<uint16_t>(1, {3, 5, 3}, 11, 22);
}

TEST(RowMerged, FloatChains) {
  CheckMerged<float>(1, {0.25f, 0.5f, 0.25f}, 1, 31);
  CheckMerged<float>(1, {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f}, 1, 32);
  CheckMerged<float>(3, {0.25f, 0.5f, 0.25f}, 1, 33);
}

TEST(RowMerged, ThreeChannels16) {
  CheckMerged<int16_t>(3, {1, 4, 6, 4, 1}, 16, 41);
  CheckMerged<uint16_t>(3, {1, 2, 1}, 4, 42);
}

}  // namespace
