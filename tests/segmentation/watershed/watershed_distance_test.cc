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
#include "segmentation/watershed/boundary_reference.h"
#include "segmentation/watershed/watershed_calls.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// Distance mode without the bits 0x40 and 0x80, which ask for boundary marking, so the labels stay
// as the sweeps left them.
constexpr int32_t kDistance = 0x2;

// Runs the 8u16u or 8u distance mode on packed images; the buffer keeps the planes.
template <typename L>
struct DistanceRun {
  // planes views memory inside buffer, so it holds only while that vector keeps its storage; a
  // copy of this object would still view the buffer of the original.
  int w, h;
  std::vector<uint8_t> buffer;
  std::vector<L> marker;
  rym::WatershedPlanes planes;
  DistanceRun(const std::vector<uint8_t>& src, std::vector<L> m, int w_, int h_, int norm, int flag,
              size_t offset = 0)
      : w(w_), h(h_), marker(std::move(m)) {
    // The extra offset bytes let the work area begin at an unaligned address and still have its
    // full size.
    buffer.assign(size_t(rymtest::WatershedBufferSize<L>(w, h)) + offset, 0);
    uint8_t* b = buffer.data() + offset;
    EXPECT_EQ(rymtest::Watershed<L>(src.data(), w, marker.data(), int(sizeof(L)) * w, RymSize32{w, h}, norm, flag, b),
              rymOk);
    // Lays the planes over the used buffer again to read what the run left there. It has to get
    // the same pointer and size as the run.
    planes = rym::CarveWatershedPlanes(b, RymSize32{w, h});
  }
  // The planes have a stride of their own, counted in elements, whereas marker is packed at w.
  int32_t key(int x, int y) const { return planes.key[y * planes.stride + x]; }
  int state(int x, int y) const { return planes.state[y * planes.stride + x]; }
  L label(int x, int y) const { return marker[size_t(y) * w + x]; }
};

TEST(WatershedDistance, WorkedKeysAndWeights) {
  // L1, weight 0: level 10 seed, then 8, 9 and a step up onto 12.
  const DistanceRun<uint8_t> row({10, 8, 9, 12}, {3, 0, 0, 0}, 4, 1, rymNormL1, kDistance);
  // A level key is the level shifted left by 23, so the seed has 10 * 2^23 = 83886080. Levels 8
  // and 9 lie below that and add 1 per step; level 12 lifts the key to 12 * 2^23 = 100663296.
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
  // L1 reaches a corner by two axial steps, hence 2. Fast marching has two equal offers of 64 + 63
  // = 127 there; the correction of 19 and the final 1 make 109.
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
  // For two keys d apart, the distance equation with a step of 64 puts the new key (d + sqrt(2 *
  // 64^2 - d^2)) / 2 above the smaller one. The table holds what that saves against a straight
  // step: for d = 0 the rise is 45.25, so the entry is 19.
  for (int d = 0; d < 64; ++d)
    EXPECT_EQ(rym::kFastMarchingCorrection[d], int32_t(std::lround(64 - (d + std::sqrt(8192.0 - d * d)) / 2))) << d;
  // Left and upper keys, level 0, as the first pass meets them in row 1 column 1.
  struct Case {
    int32_t upperLeft, upper, want;
  };
  // The pixel to the left becomes 936 + 64 = 1000 first. An upper key of 1000 then gives 1063 - 19
  // + 1 = 1045. At 1063 the gap is 63, whose correction rounds to 0, so the result is 1064; at
  // 1100 the gap is beyond the table and the left offer stands alone.
  for (const Case& c : {Case{936, 1000, 1045}, Case{936, 1063, 1064}, Case{936, 1100, 1064}}) {
    const int S = 32;
    std::vector<int32_t> key(2 * S, 0);
    // State 9 stands for a pixel not reached yet; the two seeds of the first row are set to 0
    // below.
    std::vector<uint8_t> state(2 * S, 9), src(4, 0);
    uint8_t marker[4] = {1, 2, 0, 0};
    key[0] = c.upperLeft, key[1] = c.upper;
    state[0] = state[1] = 0;
    rym::WatershedSweepFirstFastMarching_8u_C1IR(0, src.data(), 2, marker, 2, state.data(), key.data(), S,
                                                 RymSize32{2, 2}, 1, 1, 63, 0);
    EXPECT_EQ(key[S], c.upperLeft + 64) << "lone upper neighbour";
    EXPECT_EQ(key[S + 1], c.want) << c.upper;
    EXPECT_EQ(marker[3], c.want == 1045 || c.upper >= 1000 ? 1 : 2) << c.upper;
    // 5 names the left neighbour, which had taken label 1 from above. In the first case both
    // offers are equal and the left one still wins.
    EXPECT_EQ(state[S + 1], 5);
  }
}

TEST(WatershedDistance, BoundaryMarking) {
  uint8_t m[4] = {1, 1, 2, 2};
  const int32_t keys[4] = {5, 9, 9, 3};
  // Labels change between pixels 1 and 2. Their keys tie at 9, so the later one becomes 255.
  rym::MarkWatershedBoundaries_8u_C1IR(m, 4, keys, 16, RymSize32{4, 1}, 255, 1);
  const uint8_t want[4] = {1, 1, 255, 2};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(m[x], want[x]) << x;
  // Two labels stacked in the last column, each also in the column to its left.
  for (int mode : {0, 1}) {
    uint16_t s[4] = {1, 1, 2, 2};
    const int32_t k[4] = {4, 4, 4, 4};
    // With all keys equal the lower pixel of each stacked pair is marked. In a region two pixels
    // wide the right column is also the last one, whose vertical pair needs handling of its own.
    rym::MarkWatershedBoundaries_16u_C1IR(s, 4, k, 8, RymSize32{2, 2}, 65535, mode);
    EXPECT_EQ(s[2], 65535) << mode;
    EXPECT_EQ(s[3], 65535) << mode;
    EXPECT_EQ(s[0], 1) << mode;
  }
}

// Column 0 is reached diagonally from column 1: the lower right seed offers level 0.
TEST(WatershedDistance, ColumnZeroTakesDiagonalOffers) {
  for (int norm : {rymNormInf, rymNormL2}) {
    // The seed below has level 5 and would offer a key above 5 * 2^23, while the diagonal seed at
    // level 0 offers 1 or 15. State 8 is the code of the lower right neighbour.
    const DistanceRun<uint8_t> run({0, 5, 5, 0}, {0, 0, 1, 2}, 2, 2, norm, kDistance);
    EXPECT_EQ(run.label(0, 0), 2) << norm;
    EXPECT_EQ(run.key(0, 0), norm == rymNormInf ? 1 : 15) << norm;
    EXPECT_EQ(run.state(0, 0), 8) << norm;
  }
}

// A row long enough for the unreached key plus the step costs to pass 2^31 keeps the largest
// key instead of wrapping: every pixel takes the seed's label.
TEST(WatershedDistance, KeysSaturate) {
  // Unreached pixels start at 0x7FC00000, which is 4194304 below 2^31. At 64 per step the forward
  // sweep gets there after 65536 pixels, so 70000 is long enough.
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
  // Matches the rule that a region one pixel wide runs as L1, which matters for L2, where an axial
  // step would otherwise cost 11.
  if (w == 1) norm = rymNormL1;
  // Keys are 64 bits wide here, so the search needs no saturation.
  std::vector<int64_t> key(size_t(w) * h, INT64_MAX);
  using Item = std::pair<int64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> q;
  for (int i = 0; i < w * h; ++i)
    if (seeds[size_t(i)]) key[size_t(i)] = int64_t(src[size_t(i)]) << 23, q.push({key[size_t(i)], i});
  while (!q.empty()) {
    const auto [k, i] = q.top();
    q.pop();
    // An entry whose key has since been lowered is stale; the better entry for that pixel is in
    // the queue as well.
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
        // Climbing onto a higher level costs its level key, while going down never lowers the key
        // already reached.
        const int64_t c = std::max(k + cost, int64_t(src[size_t(j)]) << 23);
        if (c < key[size_t(j)]) key[size_t(j)] = c, q.push({c, j});
      }
  }
  return key;
}

TEST(WatershedDistance, KeysMatchDijkstra) {
  // Offsets by state code, counter-clockwise from the right neighbour with y growing downwards.
  // Codes 0 and 9 point at the pixel itself.
  const int dx[10] = {0, 1, 1, 0, -1, -1, -1, 0, 1, 0}, dy[10] = {0, 0, -1, -1, -1, 0, 1, 1, 1, 0};
  rymtest::ForEachTarget([&](const std::string& target) {
    rymtest::Rng rng(11);
    for (int h : {1, 2, 3, 5, 31, 32, 33, 64})
      for (int w : {1, 2, 3, 5, 31, 32, 33, 64})
        for (int norm : {rymNormInf, rymNormL1, rymNormL2, rymNormFastMarching}) {
          std::vector<uint8_t> src(size_t(w) * h), seeds(size_t(w) * h);
          // With few levels large flat areas arise, where the step costs alone decide the keys; a
          // single level makes the whole image flat.
          const int levels = int(rng.Int(1, 256));
          for (auto& v : src) v = uint8_t(rng.Int(0, levels - 1));
          for (auto& v : seeds) v = rng.Int(0, 12) == 0 ? uint8_t(rng.Int(1, 254)) : 0;
          // Guarantees one seed at least, as the checks below expect every pixel to be reached.
          seeds[size_t(rng.Int(0, w * h - 1))] = 1;
          const DistanceRun<uint8_t> run(src, seeds, w, h, norm, kDistance, size_t(rng.Int(0, 31)));
          const std::string what = target + " " + std::to_string(w) + "x" + std::to_string(h) + " norm " +
                                   std::to_string(norm);
          const auto want = DijkstraKeys(src, seeds, w, h, norm);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              // A fast marching key may combine two neighbours, so it is no sum along a single
              // path and the search cannot predict it. At width 1 the norm is L1 and the keys must
              // agree again.
              if (norm != rymNormFastMarching || w == 1) {
                ASSERT_EQ(run.key(x, y), want[size_t(y) * w + x]) << what << " at " << x << "," << y;
              }
              const int s = run.state(x, y);
              ASSERT_LT(s, 9) << what;
              if (s == 0) {
                ASSERT_EQ(run.label(x, y), seeds[size_t(y) * w + x]) << what;
              } else {
                // Several neighbours may offer the same key, so the label is checked against the
                // neighbour the state names and not against one fixed answer.
                ASSERT_EQ(run.label(x, y), run.label(x + dx[s], y + dy[s])) << what << " at " << x << "," << y;
              }
            }
        }
  });
}

// ---- Plain transcription of the driver and the sweeps ---------------------------------------

enum Code { kR = 1, kUR = 2, kA = 3, kUL = 4, kL = 5, kLL = 6, kB = 7, kLR = 8 };
// Odd codes are axial and even ones diagonal, which lets c & 1 choose the weight. The zero offset
// of code 0 makes a seed compare its label with itself, so it keeps it.
const int kCx[10] = {0, 1, 1, 0, -1, -1, -1, 0, 1, 0}, kCy[10] = {0, 0, -1, -1, -1, 0, 1, 1, 1, 0};

// The order of codes settles ties, since a later neighbour wins only with a strictly smaller key.
// pair marks the two-neighbour step of fast marching.
struct NbSet {
  std::vector<int> codes;
  bool pair;
};

// family: 1 L1, 0 InfL2, 3 fast marching; role: 0 first, 1 first backward, 2 repeat.
NbSet SetFor(int family, int role, bool up, int phase, int x, int W) {
  // The vertical neighbour lies in the row the sweep has just left: below when moving up, above
  // when moving down.
  const int V = up ? kB : kA;
  if (family == 1) return phase == 1 ? NbSet{x == 0 ? std::vector<int>{V} : std::vector<int>{kL, V}, false} : NbSet{{kR}, false};
  if (family == 3) {
    if (phase == 2) return {{kR, V}, true};
    return x == 0 ? NbSet{{V}, false} : NbSet{{kL, V}, true};
  }
  const int diagR = up ? kLR : kUR, diagL = up ? kLL : kUL;
  if (phase == 1) {
    if (x == 0) return {{V, diagR}, false};
    if (x == W - 1) return {{kL, diagL, V}, false};
    // Same four neighbours as the line below but in another order, which changes the code and
    // label chosen when keys tie.
    if (up && role == 2) return {{kL, kLR, kB, kLL}, false};
    return {{kL, diagL, V, diagR}, false};
  }
  // The backward phase looks to the right; it starts at W - 2, so that neighbour exists. Column 0
  // adds the diagonal on its right.
  std::vector<int> c = role == 0 ? std::vector<int>{kR, kA} : std::vector<int>{kR};
  if (x == 0) c.push_back(diagR);
  return {c, false};
}

template <typename L>
struct SweepRef {
  // w1 and w2 are the axial and diagonal step costs less the 1 that Candidate adds to every offer.
  int W, H, family, w1, w2;
  std::vector<uint8_t> src;
  std::vector<L> label;
  std::vector<int32_t> key;
  std::vector<uint8_t> state, pending, flags;  // pending: H + 2 rows; flags[y + 1] is row y's
  int32_t counter = 0;

  int32_t Level(int x, int y) const { return int32_t(src[size_t(y) * W + x]) << 23; }
  int32_t& K(int x, int y) { return key[size_t(y) * W + x]; }
  uint8_t& St(int x, int y) { return state[size_t(y) * W + x]; }
  L& Lb(int x, int y) { return label[size_t(y) * W + x]; }
  // The extra row at either end lets a change in the first or last row mark neighbours outside the
  // image without a check on y.
  uint8_t& Pend(int x, int y) { return pending[size_t(y + 1) * W + x]; }

  // Candidate key and chosen code of (x, y).
  std::pair<int32_t, int> Candidate(const NbSet& s, int x, int y) {
    int64_t best;
    int chosen;
    if (s.pair) {
      const int f = s.codes[0], g = s.codes[1];
      // Summed in 64 bits, because a key near INT32_MAX plus the weight would overflow int32_t.
      const int64_t a = int64_t(K(x + kCx[f], y + kCy[f])) + w1, b = int64_t(K(x + kCx[g], y + kCy[g])) + w1;
      int64_t lo = a, hi = b;
      chosen = f;
      if (b < a) lo = b, hi = a, chosen = g;
      // w1 is 63 for this family, so the index stays within the 64 entries of the table.
      if (hi - lo <= w1) lo -= rym::kFastMarchingCorrection[hi - lo];
      best = lo;
    } else {
      chosen = s.codes[0];
      best = int64_t(K(x + kCx[chosen], y + kCy[chosen])) + ((chosen & 1) ? w1 : w2);
      for (size_t k = 1; k < s.codes.size(); ++k) {
        const int c = s.codes[k];
        const int64_t v = int64_t(K(x + kCx[c], y + kCy[c])) + ((c & 1) ? w1 : w2);
        if (v < best) best = v, chosen = c;
      }
    }
    // The added 1 makes a step cost something even where the weight is 0: L1 steps cost 1, L2
    // steps 10 + 1 and 14 + 1. The level of the pixel is a lower bound on its key.
    const int64_t c = std::max<int64_t>(best + 1, Level(x, y));
    // Capped at the largest key so that long unreached runs do not wrap to negative keys, which
    // would win every later comparison.
    return {int32_t(std::min<int64_t>(c, INT32_MAX)), chosen};
  }

  void First(int y) {
    for (int x = 0; x < W; ++x) {
      // The unreached key 0x7FC00000 lies above the highest level key, 255 * 2^23 = 0x7F800000, so
      // an offer from a nearby seed can replace it.
      if (Lb(x, y) != 0) K(x, y) = Level(x, y), St(x, y) = 0;
      else K(x, y) = 0x7FC00000;
    }
    for (int x = 0; x < W; ++x) {
      if (St(x, y) == 0) continue;
      // The forward phase stores its candidate without comparing, because a pixel that is no seed
      // holds nothing but the unreached key; the backward phase below replaces it only by a
      // smaller one.
      const auto [c, code] = Candidate(SetFor(family, 0, false, 1, x, W), x, y);
      Lb(x, y) = Lb(x + kCx[code], y + kCy[code]), K(x, y) = c, St(x, y) = uint8_t(code);
    }
    for (int x = W - 2; x >= 0; --x) {
      if (St(x, y) == 0) continue;
      const auto [c, code] = Candidate(SetFor(family, 0, false, 2, x, W), x, y);
      if (c < K(x, y)) Lb(x, y) = Lb(x + kCx[code], y + kCy[code]), K(x, y) = c, St(x, y) = uint8_t(code);
    }
  }

  void Pass(int role, int from, int to, int dir) {
    // For a pass over a single row, as with H = 2, the two ends say nothing about the direction
    // and dir decides.
    const bool up = from != to ? from > to : dir < 0;
    bool rowChanged = false;
    for (int y = from;; y += up ? -1 : 1) {
      if (role == 2 && flags[size_t(y) + 1] == 0) {
        // The end has to be tested here too, because continue jumps past the test at the bottom of
        // the loop.
        if (y == to) break;
        continue;
      }
      // In the first backward pass of L1 and fast marching the flag is not cleared between rows:
      // once a row has changed, the rows after it also flag their neighbours.
      if (role == 2 || family == 0) rowChanged = false;
      for (int phase = 1; phase <= 2; ++phase) {
        std::vector<int> xs;
        if (phase == 1) for (int x = 0; x < W; ++x) xs.push_back(x);
        else for (int x = W - 2; x >= 0; --x) xs.push_back(x);
        for (int x : xs) {
          // The first backward pass visits all pixels but the seeds; repeat passes visit those a
          // changed neighbour left pending.
          if (role == 1 ? St(x, y) == 0 : Pend(x, y) == 0) continue;
          const auto [c, code] = Candidate(SetFor(family, role, up, phase, x, W), x, y);
          bool changed = false;
          if (c < K(x, y)) {
            Lb(x, y) = Lb(x + kCx[code], y + kCy[code]), K(x, y) = c, St(x, y) = uint8_t(code);
            changed = true;
          } else {
            // Without a better key the label may still be out of date, because the neighbour it
            // came from has since changed its own. Copying it again keeps label and state
            // consistent.
            const int s = St(x, y);
            const L q = Lb(x + kCx[s], y + kCy[s]);
            if (q != Lb(x, y)) Lb(x, y) = q, changed = true;
          }
          if (changed) {
            for (int c2 = 1; c2 <= 8; ++c2) {
              // Diagonal neighbours need a new visit only for the norms that take diagonal offers.
              if (family != 0 && !(c2 & 1)) continue;
              const int nx = x + kCx[c2];
              if (nx >= 0 && nx < W) Pend(nx, y + kCy[c2]) = 1;
            }
            rowChanged = true;
          }
          Pend(x, y) = 0;
        }
      }
      flags[size_t(y) + 1] = 0;
      // flags is shifted by one, so a change in row 3, whose flag is flags[4], sets flags[3] and
      // flags[5] for rows 2 and 4.
      if (rowChanged) flags[size_t(y)] = 1, flags[size_t(y) + 2] = 1, counter += 1;
      if (y == to) break;
    }
  }

  void Run(int norm, int flag) {
    key.assign(size_t(W) * H, 0);
    state.assign(size_t(W) * H, 9);
    pending.assign(size_t(W) * (H + 2), 0);
    // The flags start set, so the first downward repeat pass also visits the last row, which the
    // first backward pass leaves out.
    flags.assign(size_t(H) + 2, 1);
    if (W == 1) norm = 1;
    family = norm == 1 ? 1 : norm == 3 ? 3 : 0;
    // Weights without the added 1, for full costs of 11 and 15 in L2 and an axial 64 in fast
    // marching.
    w1 = norm == 2 ? 10 : norm == 3 ? 63 : 0;
    w2 = norm == 2 ? 14 : 0;
    // Row 0 has no row above it, so it is filled from its left and right neighbours alone before
    // the sweeps.
    for (int x = 0; x < W; ++x) {
      if (Lb(x, 0) != 0) K(x, 0) = Level(x, 0), St(x, 0) = 0;
      else K(x, 0) = 0x7FC00000;
    }
    auto sat = [](int64_t v) { return int32_t(std::min<int64_t>(v, INT32_MAX)); };
    for (int x = 1; x < W; ++x)
      if (St(x, 0) != 0)
        Lb(x, 0) = Lb(x - 1, 0), K(x, 0) = sat(std::max<int64_t>(Level(x, 0), int64_t(K(x - 1, 0)) + w1 + 1)), St(x, 0) = 5;
    for (int x = W - 2; x >= 0; --x) {
      if (St(x, 0) == 0) continue;
      const int32_t c = sat(std::max<int64_t>(Level(x, 0), int64_t(K(x + 1, 0)) + w1 + 1));
      if (c < K(x, 0)) Lb(x, 0) = Lb(x + 1, 0), K(x, 0) = c, St(x, 0) = 1;
    }
    if (H > 1) {
      for (int y = 1; y < H; ++y) First(y);
      counter = 1;
      Pass(1, H - 2, 0, -1);
      do {
        Pass(2, 1, H - 1, 1);
        // Cleared between the two passes, so the loop ends when an upward pass changes nothing,
        // whatever the downward pass before it did.
        counter = 0;
        Pass(2, H - 2, 0, -1);
      } while (counter != 0);
    }
    // Marking comes last because it overwrites labels that the sweeps still read. The bit 0x40
    // selects four neighbours, and the mark is the largest label, 255 or 65535.
    if (flag & 0xC0)
      rymtest::ReferenceBoundaries<L>(label, W, H, L(~L(0)), (flag & 0x40) != 0, [&](int ax, int ay, int bx, int by) {
        return K(ax, ay) > K(bx, by);
      });
  }
};

template <typename L>
void CompareSweeps(const std::string& target, rymtest::Rng& rng) {
  for (int h : {1, 2, 3, 5, 31, 32, 33, 64})
    for (int w : {1, 2, 3, 5, 31, 32, 33, 64}) {
      // Random bits 6 and 7 give the flags 0x02, 0x42, 0x82 and 0xC2, so runs with and without
      // boundary marking are mixed.
      const int norm = int(rng.Int(0, 3)), flag = 0x2 | (int(rng.Int(0, 3)) << 6);
      SweepRef<L> ref{w, h, 0, 0, 0, std::vector<uint8_t>(size_t(w) * h), std::vector<L>(size_t(w) * h), {}, {}, {}, {}};
      const int levels = int(rng.Int(1, 256));
      for (auto& v : ref.src) v = uint8_t(rng.Int(0, levels - 1));
      // Sparse seeds, and in small images often none at all, so the handling of unreached keys is
      // compared as well.
      for (auto& v : ref.label) v = rng.Int(0, 15) == 0 ? L(rng.Int(1, 6)) : L(0);
      // Saved before Run, which overwrites ref.label with its result, so that the export starts
      // from the same markers.
      const std::vector<L> seeds = ref.label;
      ref.Run(norm, flag);
      rymtest::GuardedBuffer buf(size_t(rymtest::WatershedBufferSize<L>(w, h)), size_t(rng.Int(0, 63)));
      rymtest::GuardedImage<uint8_t> s(w, h);
      rymtest::GuardedImage<L> mk(w, h, 1, 6);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.at(x, y) = ref.src[size_t(y) * w + x], mk.at(x, y) = seeds[size_t(y) * w + x];
      ASSERT_EQ(rymtest::Watershed<L>(s.data(), s.step(), mk.data(), mk.step(), RymSize32{w, h}, norm, flag, buf.data()),
                rymOk);
      const rym::WatershedPlanes pl = rym::CarveWatershedPlanes(buf.data(), RymSize32{w, h});
      const std::string what = target + " " + std::to_string(w) + "x" + std::to_string(h) + " norm " +
                               std::to_string(norm) + " flag " + std::to_string(flag);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Key and state are compared along with the label, so a different choice on a tie shows
          // up even where both choices lead to the same label.
          ASSERT_EQ(mk.at(x, y), ref.Lb(x, y)) << what << " at " << x << "," << y;
          ASSERT_EQ(pl.key[y * pl.stride + x], ref.K(x, y)) << what << " at " << x << "," << y;
          ASSERT_EQ(pl.state[y * pl.stride + x], ref.St(x, y)) << what << " at " << x << "," << y;
        }
      EXPECT_TRUE(mk.GuardsIntact()) << what;
      EXPECT_TRUE(s.GuardsIntact()) << what;
      EXPECT_TRUE(buf.GuardsIntact()) << what;
    }
}

TEST(WatershedDistance, MatchesReference) {
  rymtest::ForEachTarget([](const std::string& target) {
    // Restarted for every target, so all of them see the same sequence; the uint16_t runs continue
    // where the uint8_t runs stopped.
    rymtest::Rng rng(41);
    CompareSweeps<uint8_t>(target, rng);
    CompareSweeps<uint16_t>(target, rng);
  });
}

}  // namespace
