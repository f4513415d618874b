#include "pyramid/levels/level_sizes.h"

#include <algorithm>

#include "common/machine.h"

namespace rym {
namespace {

// trunc(f32(n) * rate), with a product at or beyond 2^31 held at INT32_MAX (the instruction
// alone gives 0x80000000 there, which would stop M from growing and the down walk from
// ending for a billion passes).
int64_t TruncProduct(int64_t n, float rate) {
  const float p = float(n) * rate;
  if (p >= 2147483648.0f) return INT32_MAX;
  return CvtTruncToI32(p);
}

// M(n) = max(trunc(f32(n) * rate), n + 1): the largest side whose down size is n.
int64_t UpperBound(int64_t n, float rate) { return std::max(TruncProduct(n, rate), n + 1); }

// One side's first estimate: trunc(f32(s) / rate + 0.5), at least 1.
int64_t FirstEstimate(int64_t s, float rate) {
  const float e = float(s) / rate + 0.5f;
  const int64_t d = e >= 2147483648.0f ? int64_t(INT32_MAX) : int64_t(CvtTruncToI32(e));
  return std::max<int64_t>(d, 1);
}

}  // namespace

SideRange PyramidUpSide(int64_t n, float rate) {
  const int64_t smallest = n == 1 ? 1 : UpperBound(n - 1, rate) + 1;
  return {smallest, UpperBound(n, rate)};
}

RymSize32 PyramidDownSize(RymSize32 src, float rate) {
  int64_t w = FirstEstimate(src.width, rate);
  int64_t h = FirstEstimate(src.height, rate);
  // Each pass moves every unsettled side one step toward the side whose up range holds the
  // source side; the ranges tile the positive integers, so the walk ends.
  for (;;) {
    const SideRange rh = PyramidUpSide(h, rate);
    bool heightSettled = false;
    if (src.height < rh.smallest) {
      --h;
    } else if (src.height > rh.largest) {
      ++h;
    } else {
      heightSettled = true;
    }
    const SideRange rw = PyramidUpSide(w, rate);
    if (src.width < rw.smallest) {
      --w;
    } else if (src.width > rw.largest) {
      ++w;
    } else if (heightSettled) {
      break;
    }
  }
  return {int32_t(w), int32_t(h)};
}

int64_t PyramidStepsTo1x1(RymSize32 base, float rate, int64_t limit) {
  int64_t n = 0;
  while (n < limit && (base.width > 1 || base.height > 1)) {
    base = PyramidDownSize(base, rate);
    ++n;
  }
  return n;
}

}  // namespace rym
