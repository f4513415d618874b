// Watershed distance mode for 8u sources: the worked keys, the fast-marching step and its
// correction table, the weights of the norms, the boundary marking, the saturated keys of
// very long rows, and, over random sources and seeds, keys equal to a Dijkstra search over
// path keys with every label taken from the neighbour its state names.
#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <string>
#include <vector>

#include "rymcv.h"
#include "segmentation/watershed/watershed.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

constexpr int32_t kDistance = 0x2;

// Runs the 8u16u or 8u distance mode on packed images; the buffer keeps the planes.
template <typename L>
struct DistanceRun {
  int w, h;
  std::vector<uint8_t> buffer;
  std::vector<L> marker;
  rym::WatershedPlanes planes;
  DistanceRun(const std::vector<uint8_t>& src, std::vector<L> m, int w_, int h_, int norm, int flag,
              size_t offset = 0)
      : w(w_), h(h_), marker(std::move(m)) {
    int size = 0;
    if constexpr (sizeof(L) == 1) {
      EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32{w, h}, &size), rymOk);
    } else {
      EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32{w, h}, &size), rymOk);
    }
    buffer.assign(size_t(size) + offset, 0);
    uint8_t* b = buffer.data() + offset;
    RymResult st;
    if constexpr (sizeof(L) == 1) {
      st = rymiSegmentWatershed_8u_C1IR(src.data(), w, marker.data(), w, RymSize32{w, h}, norm, flag, b);
    } else {
      st = rymiSegmentWatershed_8u16u_C1IR(src.data(), w, marker.data(), 2 * w, RymSize32{w, h}, norm, flag, b);
    }
    EXPECT_EQ(st, rymOk);
    planes = rym::CarveWatershedPlanes(b, RymSize32{w, h});
  }
  int32_t key(int x, int y) const { return planes.key[y * planes.stride + x]; }
  int state(int x, int y) const { return planes.state[y * planes.stride + x]; }
  L label(int x, int y) const { return marker[size_t(y) * w + x]; }
};

TEST(WatershedDistance, WorkedKeysAndWeights) {
  // L1, weight 0: level 10 seed, then 8, 9 and a step up onto 12.
  const DistanceRun<uint8_t> row({10, 8, 9, 12}, {3, 0, 0, 0}, 4, 1, rymNormL1, kDistance);
  const int32_t keys[4] = {83886080, 83886081, 83886082, 100663296};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(row.key(x, 0), keys[x]) << x;
    EXPECT_EQ(row.label(x, 0), 3) << x;
  }
  // One seed in the middle of a flat 3 x 3: axial and diagonal costs per norm; a region one
  // pixel wide runs L1 whatever the norm.
  struct Weights {
    int norm;
    int32_t axial, diagonal;
  };
  for (const Weights& k : {Weights{rymNormInf, 1, 1}, Weights{rymNormL2, 11, 15}, Weights{rymNormL1, 1, 2},
                           Weights{rymNormFastMarching, 64, 109}}) {
    std::vector<uint16_t> m(9, 0);
    m[4] = 7;
    const DistanceRun<uint16_t> run(std::vector<uint8_t>(9, 0), m, 3, 3, k.norm, kDistance);
    EXPECT_EQ(run.key(1, 0), k.axial) << k.norm;
    EXPECT_EQ(run.key(0, 1), k.axial) << k.norm;
    EXPECT_EQ(run.key(2, 2), k.diagonal) << k.norm;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(run.marker[size_t(i)], 7) << k.norm;
    const DistanceRun<uint16_t> column(std::vector<uint8_t>(5, 0), {0, 0, 2, 0, 0}, 1, 5, k.norm, kDistance);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(column.key(0, y), std::abs(y - 2)) << k.norm;
  }
}

TEST(WatershedDistance, FastMarchingStep) {
  for (int d = 0; d < 64; ++d)
    EXPECT_EQ(rym::kFastMarchingCorrection[d], int32_t(std::lround(64 - (d + std::sqrt(8192.0 - d * d)) / 2))) << d;
  // Left and upper keys, level 0, as the first pass meets them in row 1 column 1.
  struct Case {
    int32_t upperLeft, upper, want;
  };
  for (const Case& c : {Case{936, 1000, 1045}, Case{936, 1063, 1064}, Case{936, 1100, 1064}}) {
    const int S = 32;
    std::vector<int32_t> key(2 * S, 0);
    std::vector<uint8_t> state(2 * S, 9), src(4, 0);
    uint8_t marker[4] = {1, 2, 0, 0};
    key[0] = c.upperLeft, key[1] = c.upper;
    state[0] = state[1] = 0;
    rym::WatershedSweepFirstFastMarching_8u_C1IR(0, src.data(), 2, marker, 2, state.data(), key.data(), S,
                                                 RymSize32{2, 2}, 1, 1, 63, 0);
    EXPECT_EQ(key[S], c.upperLeft + 64) << "lone upper neighbour";
    EXPECT_EQ(key[S + 1], c.want) << c.upper;
    EXPECT_EQ(marker[3], c.want == 1045 || c.upper >= 1000 ? 1 : 2) << c.upper;
    EXPECT_EQ(state[S + 1], 5);
  }
}

TEST(WatershedDistance, BoundaryMarking) {
  uint8_t m[4] = {1, 1, 2, 2};
  const int32_t keys[4] = {5, 9, 9, 3};
  rym::MarkWatershedBoundaries_8u_C1IR(m, 4, keys, 16, RymSize32{4, 1}, 255, 1);
  const uint8_t want[4] = {1, 1, 255, 2};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(m[x], want[x]) << x;
  // Two labels stacked in the last column, each also in the column to its left.
  for (int mode : {0, 1}) {
    uint16_t s[4] = {1, 1, 2, 2};
    const int32_t k[4] = {4, 4, 4, 4};
    rym::MarkWatershedBoundaries_16u_C1IR(s, 4, k, 8, RymSize32{2, 2}, 65535, mode);
    EXPECT_EQ(s[2], 65535) << mode;
    EXPECT_EQ(s[3], 65535) << mode;
    EXPECT_EQ(s[0], 1) << mode;
  }
}

// Column 0 is reached diagonally from column 1: the lower right seed offers level 0.
TEST(WatershedDistance, ColumnZeroTakesDiagonalOffers) {
  for (int norm : {rymNormInf, rymNormL2}) {
    const DistanceRun<uint8_t> run({0, 5, 5, 0}, {0, 0, 1, 2}, 2, 2, norm, kDistance);
    EXPECT_EQ(run.label(0, 0), 2) << norm;
    EXPECT_EQ(run.key(0, 0), norm == rymNormInf ? 1 : 15) << norm;
    EXPECT_EQ(run.state(0, 0), 8) << norm;
  }
}

// A row long enough for the unreached key plus the step costs to pass 2^31 keeps the largest
// key instead of wrapping: every pixel takes the seed's label.
TEST(WatershedDistance, KeysSaturate) {
  const int w = 70000;
  std::vector<uint16_t> m(w, 0);
  m[w - 1] = 9;
  const DistanceRun<uint16_t> run(std::vector<uint8_t>(w, 0), m, w, 1, rymNormFastMarching, kDistance);
  for (int x = 0; x < w; ++x) {
    ASSERT_EQ(run.label(x, 0), 9) << x;
    ASSERT_EQ(run.key(x, 0), 64 * (w - 1 - x)) << x;
  }
}

// Keys of a best-first search: a seed holds its level key; a step of weight c onto q offers
// max(key + c, level key of q).
std::vector<int64_t> DijkstraKeys(const std::vector<uint8_t>& src, const std::vector<uint8_t>& seeds, int w, int h,
                                  int norm) {
  if (w == 1) norm = rymNormL1;
  std::vector<int64_t> key(size_t(w) * h, INT64_MAX);
  using Item = std::pair<int64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> q;
  for (int i = 0; i < w * h; ++i)
    if (seeds[size_t(i)]) key[size_t(i)] = int64_t(src[size_t(i)]) << 23, q.push({key[size_t(i)], i});
  while (!q.empty()) {
    const auto [k, i] = q.top();
    q.pop();
    if (k != key[size_t(i)]) continue;
    const int x = i % w, y = i / w;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if ((!dx && !dy) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const bool diagonal = dx && dy;
        if (diagonal && norm == rymNormL1) continue;
        const int64_t cost = norm == rymNormL2 ? (diagonal ? 15 : 11) : 1;
        const int j = ny * w + nx;
        const int64_t c = std::max(k + cost, int64_t(src[size_t(j)]) << 23);
        if (c < key[size_t(j)]) key[size_t(j)] = c, q.push({c, j});
      }
  }
  return key;
}

TEST(WatershedDistance, KeysMatchDijkstra) {
  const int dx[10] = {0, 1, 1, 0, -1, -1, -1, 0, 1, 0}, dy[10] = {0, 0, -1, -1, -1, 0, 1, 1, 1, 0};
  rymtest::ForEachTarget([&](const std::string& target) {
    rymtest::Rng rng(11);
    for (int h : {1, 2, 3, 5, 31, 32, 33, 64})
      for (int w : {1, 2, 3, 5, 31, 32, 33, 64})
        for (int norm : {rymNormInf, rymNormL1, rymNormL2, rymNormFastMarching}) {
          std::vector<uint8_t> src(size_t(w) * h), seeds(size_t(w) * h);
          const int levels = int(rng.Int(1, 256));
          for (auto& v : src) v = uint8_t(rng.Int(0, levels - 1));
          for (auto& v : seeds) v = rng.Int(0, 12) == 0 ? uint8_t(rng.Int(1, 254)) : 0;
          seeds[size_t(rng.Int(0, w * h - 1))] = 1;
          const DistanceRun<uint8_t> run(src, seeds, w, h, norm, kDistance, size_t(rng.Int(0, 31)));
          const std::string what = target + " " + std::to_string(w) + "x" + std::to_string(h) + " norm " +
                                   std::to_string(norm);
          const auto want = DijkstraKeys(src, seeds, w, h, norm);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              if (norm != rymNormFastMarching || w == 1) {
                ASSERT_EQ(run.key(x, y), want[size_t(y) * w + x]) << what << " at " << x << "," << y;
              }
              const int s = run.state(x, y);
              ASSERT_LT(s, 9) << what;
              if (s == 0) {
                ASSERT_EQ(run.label(x, y), seeds[size_t(y) * w + x]) << what;
              } else {
                ASSERT_EQ(run.label(x, y), run.label(x + dx[s], y + dy[s])) << what << " at " << x << "," << y;
              }
            }
        }
  });
}

}  // namespace
