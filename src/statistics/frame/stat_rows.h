// Row results of the statistics kernels and the folds that carry them across rows.
//
// Integer rows give exact sums (64-bit row totals, 128-bit image totals), so no grouping is
// part of their result. 32f rows give the eight single-precision class sums of the 16-column
// blocks (class c = x mod 8) and the single-precision tail sums; the fold into doubles below
// is the one order that fixes the result's bits.
#pragma once

#include <cstdint>

namespace rym::stats {

// What an integer row kernel reduces: the values of one source, the exact absolute
// differences of two sources, or the differences and the second source's values together
// (the two norms of a relative norm, in stream 0 and stream 1).
enum class IntTerms : uint8_t { kValues, kAbsDiff, kAbsDiffAndSecond };
constexpr int IntStreams(IntTerms t) { return t == IntTerms::kAbsDiffAndSecond ? 2 : 1; }

struct IntRowSums {
  uint64_t sum = 0;
  uint64_t sumsq = 0;
  int64_t count = 0;  // selected pixels of the row
};

// What a 32f row kernel forms: the class sums of values and of squares (or of squared
// deviations), the tail sums, and the selected count.
enum class Terms32f : uint8_t { kValues, kValuesSquares, kDeviations };

struct Partials32f {
  float p[8];
  float q[8];
  float t;
  float u;
  int64_t count;
};

// Exact image totals of an integer statistic.
struct IntTotals {
  unsigned __int128 sum = 0;
  unsigned __int128 sumsq = 0;
  int64_t count = 0;
  void Add(const IntRowSums& r) {
    sum += r.sum;
    sumsq += r.sumsq;
    count += r.count;
  }
};

// The double fold of the 32f class sums: for c = 0..3, Dc = (Dc + P(c+4)) + Pc, except that
// the three-channel layouts add class 2 before class 6; the tail into its own total.
template <bool kThreeChannel>
struct Fold32f {
  double d[4] = {0, 0, 0, 0};
  double e[4] = {0, 0, 0, 0};
  double dt = 0;
  double et = 0;
  int64_t count = 0;

  void Add(const Partials32f& r) {
    for (int c = 0; c < 4; ++c) {
      if (kThreeChannel && c == 2) {
        d[2] = (d[2] + double(r.p[2])) + double(r.p[6]);
        e[2] = (e[2] + double(r.q[2])) + double(r.q[6]);
      } else {
        d[c] = (d[c] + double(r.p[c + 4])) + double(r.p[c]);
        e[c] = (e[c] + double(r.q[c + 4])) + double(r.q[c]);
      }
    }
    dt = dt + double(r.t);
    et = et + double(r.u);
    count += r.count;
  }
  double Sum() const { return ((d[0] + d[2]) + (d[1] + d[3])) + dt; }
  double SumSq() const { return ((e[0] + e[2]) + (e[1] + e[3])) + et; }
};

}  // namespace rym::stats
