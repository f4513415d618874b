// Level-size rules of an image pyramid: the up range of a side (the sizes the next larger
// level may have) and the down size (the one size whose up range holds the source side).
// Every pyramid family sizes its levels with these; all arithmetic is single precision on
// the side and the rate, conversions truncate.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// The rates a pyramid takes: (1, 10]; a NaN fails both comparisons and is refused.
inline bool IsPyramidRate(float rate) { return rate > 1.0f && rate <= 10.0f; }

// Inclusive range of the next larger level's side for a side n >= 1, in 64 bits: a product
// of 2^31 or more saturates to INT32_MAX instead of wrapping, so the range may leave int32.
// The largest side whose up range is known to be non-empty at every rate: below it the
// products n * rate and (n - 1) * rate round less than rate apart, so M grows with n. Above
// it consecutive sides can round to one product (rate 2: 2^24 + 1 and 2^24), which would give
// a smallest size above the largest.
constexpr int64_t kPyramidUpSideLimit = int64_t(1) << 23;

struct SideRange {
  int64_t smallest;
  int64_t largest;
};
SideRange PyramidUpSide(int64_t n, float rate);

// The down size of a region (both sides >= 1) at a valid rate; always fits int32.
RymSize32 PyramidDownSize(RymSize32 src, float rate);

// Down steps from `base` to 1x1, counting no further than `limit` (a 1x1 base gives 0).
int64_t PyramidStepsTo1x1(RymSize32 base, float rate, int64_t limit);

}  // namespace rym
