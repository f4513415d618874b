// The named stack-pushing suppression kernels: map bytes of every group holding a magnitude
// rewritten by the sector rule (other bytes kept), the strong candidates pushed as (row,
// column) pairs in column order after the existing entries with 255 in the destination, the
// columns each form covers, and the Wrap forms reading their separate slot, on every target.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "features/edges/canny_reference.h"
#include "features/edges/canny_suppress_names.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// Which neighbour row a kernel takes from outside the ring: none, the one above or the one below.
// The two Wrap cases each replace one side and leave the other at its ring neighbour.
enum class Variant { kPlain, kWrapAbove, kWrapBelow };

// One set of kernels: D is the derivative type, M the magnitude, S the stack entry, T the
// threshold. Wrap differs from Plain by one more magnitude pointer, right after the middle row.
template <typename D, typename M, typename S, typename T>
struct Forms {
  using Plain = void (*)(const D*, const D*, const M*, uint8_t*, S*, int32_t*, const T*, uint8_t*, int64_t, int64_t);
  using Wrap = void (*)(const D*, const D*, const M*, const M*, uint8_t*, S*, int32_t*, const T*, uint8_t*, int64_t,
                        int64_t);
  Plain plain;
  // Both have the same type, so the initialiser order plain, above, below matters: swapping the
  // last two would still compile.
  Wrap above, below;
};

// Runs one kernel on a random row of W columns, then works out map, destination and stack again
// pixel by pixel with cannytest::Candidate and compares them.
template <typename D, typename M, typename S, typename T>
void Check(const Forms<D, M, S, T>& f, int W, Variant variant, uint64_t seed) {
  constexpr bool k16s = sizeof(D) == 2;
  rymtest::Rng rng(seed);
  const int stride = W + 2;
  // Three ring slots one after another (entries -1 and W are the zero ends), and a separate
  // slot that the Wrap forms read instead of their neighbour.
  std::vector<M> ring(size_t(3) * stride, M(0)), separate(size_t(stride), M(0));
  auto fill = [&](M* slot) {
    // Magnitudes from 1 to 12 repeat often between neighbours, which exercises the tie rules, and
    // lie on both sides of the threshold 7. The zeros allow whole groups without a magnitude.
    for (int x = 0; x < W; ++x) slot[x] = rng.Int(0, 3) == 0 ? M(0) : M(rng.Int(1, 12));
  };
  for (int k = 0; k < 3; ++k) fill(ring.data() + size_t(k) * stride + 1);
  fill(separate.data() + 1);
  std::vector<D> dx(static_cast<size_t>(W)), dy(static_cast<size_t>(W));
  for (int x = 0; x < W; ++x) dx[size_t(x)] = D(rng.Int(-9, 9)), dy[size_t(x)] = D(rng.Int(-9, 9));
  const M* mid = ring.data() + stride + 1;
  // The ring slot that is replaced keeps its own random values, so a Wrap form reading it by
  // mistake would tend to give a different result.
  const M* above = variant == Variant::kWrapAbove ? separate.data() + 1 : mid - stride;
  const M* below = variant == Variant::kWrapBelow ? separate.data() + 1 : mid + stride;
  const T high[4] = {T(7), T(7), T(7), T(7)};
  // For 16s the extent is the last column where a group of four still fits, for 32f the full
  // width: W = 9 gives 5 and 9.
  const int64_t extent = k16s ? W - 4 : W, row = 37;

  // Bytes the kernels must leave hold 0xA0, the row suppression's own strong mark.
  std::vector<uint8_t> map(static_cast<size_t>(W), 0xA0), dst(static_cast<size_t>(W), 0x11);
  // Room for the existing pair and a pair from every column, plus two spare entries that show a
  // write past the end.
  std::vector<S> stack(static_cast<size_t>(2 * W + 4), S(0x2A));
  int32_t count = 2;  // one pair already there
  switch (variant) {
    case Variant::kPlain:
      f.plain(dx.data(), dy.data(), mid, map.data(), stack.data(), &count, high, dst.data(), extent, row);
      break;
    case Variant::kWrapAbove:
      f.above(dx.data(), dy.data(), mid, above, map.data(), stack.data(), &count, high, dst.data(), extent, row);
      break;
    case Variant::kWrapBelow:
      f.below(dx.data(), dy.data(), mid, below, map.data(), stack.data(), &count, high, dst.data(), extent, row);
      break;
  }

  const auto at = [&](int x, int y) {
    const M* slot = y < 0 ? above : y > 0 ? below : mid;
    return double(slot[x]);
  };
  // Columns before grouped go in fours. For W = 7 the 16s forms cover 0 to 3 and leave 4 to 6,
  // while 32f takes all seven singly; for W = 9 both group 0 to 7, and only 32f goes on to column
  // 8.
  const int grouped = k16s ? W / 4 * 4 : (W >= 8 ? (W - 4) / 4 * 4 + 4 : 0), end = k16s ? grouped : W;
  const std::string what = std::string(k16s ? "16s" : "32f") + " stack" + std::to_string(8 * sizeof(S)) + " W " +
                           std::to_string(W) + " variant " + std::to_string(int(variant));
  std::vector<S> pushed = {S(0x2A), S(0x2A)};
  for (int x = 0; x < W;) {
    const int n = x < grouped ? 4 : 1;
    bool lit = false;
    // One magnitude lights its whole group: 0, 5, 0, 0 has all four map bytes rewritten, while
    // four zeros leave them at 0xA0. A single column of the tail counts as its own group.
    for (int i = 0; i < n && x + i < W; ++i) lit = lit || (k16s ? mid[x + i] > 0 : mid[x + i] != 0);
    for (int i = 0; i < n && x + i < W; ++i) {
      const int c = x + i;
      const bool covered = c < end;
      const double m = double(mid[c]);
      const bool cand = covered && lit && m != 0 && cannytest::Candidate(dx[size_t(c)], dy[size_t(c)], m, c, 0, at);
      const uint8_t wantMap = !covered || !lit ? 0xA0 : cand ? 128 : 0;
      EXPECT_EQ(map[size_t(c)], wantMap) << what << " map at " << c;
      // The comparison is strict: a candidate of magnitude 7 gets 128 in the map but no stack
      // entry and no 255.
      const bool strong = cand && m > 7.0;
      EXPECT_EQ(dst[size_t(c)], strong ? 255 : 0x11) << what << " dst at " << c;
      if (strong) pushed.insert(pushed.end(), {S(row), S(c)});
    }
    x += n;
  }
  // The count is in entries, two for each pair, and includes the pair that was there before the
  // call.
  ASSERT_EQ(count, int32_t(pushed.size())) << what;
  for (size_t i = 0; i < pushed.size(); ++i) EXPECT_EQ(stack[i], pushed[i]) << what << " entry " << i;
  for (size_t i = pushed.size(); i < stack.size(); ++i) EXPECT_EQ(stack[i], S(0x2A)) << what << " past the entries";
}

template <typename D, typename M, typename S, typename T>
void Sweep(const Forms<D, M, S, T>& f) {
  // Seeds restart for every set of forms, so the 16-bit and 32-bit stacks of one derivative type
  // are tested on the same data.
  uint64_t seed = 1;
  for (int W : {4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 33, 67})
    for (Variant v : {Variant::kPlain, Variant::kWrapAbove, Variant::kWrapBelow}) Check(f, W, v, ++seed);
}

TEST(CannySuppressNames, EveryFormOnEveryTarget) {
  rymtest::ForEachTarget([](const std::string& target) {
    SCOPED_TRACE(target);
    Sweep(Forms<int16_t, int32_t, uint16_t, int32_t>{rym::CannySuppressRow_16s_Stack16,
                                                     rym::CannySuppressRowWrapAbove_16s_Stack16,
                                                     rym::CannySuppressRowWrapBelow_16s_Stack16});
    Sweep(Forms<int16_t, int32_t, int32_t, int32_t>{rym::CannySuppressRow_16s_Stack32,
                                                    rym::CannySuppressRowWrapAbove_16s_Stack32,
                                                    rym::CannySuppressRowWrapBelow_16s_Stack32});
    Sweep(Forms<float, float, uint16_t, float>{rym::CannySuppressRow_32f_Stack16,
                                               rym::CannySuppressRowWrapAbove_32f_Stack16,
                                               rym::CannySuppressRowWrapBelow_32f_Stack16});
    Sweep(Forms<float, float, int32_t, float>{rym::CannySuppressRow_32f_Stack32,
                                              rym::CannySuppressRowWrapAbove_32f_Stack32,
                                              rym::CannySuppressRowWrapBelow_32f_Stack32});
  });
}

}  // namespace
