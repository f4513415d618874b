// Choices between checked sizes: the larger of two needs, over the limit when either is.
#pragma once

#include "common/size_math.h"

namespace rym {

constexpr CheckedSize LargerSize(CheckedSize a, CheckedSize b) {
  if (a.over() || b.over()) return CheckedSize::Over();
  return a.value() >= b.value() ? a : b;
}

// Refuses a need that does not fit an int32 query output, with the queries' status.
inline RymResult RefuseBeyondInt32(CheckedSize s) {
  return s.FitsInt32() ? rymOk : rymErrSizeOverLimit;
}

}  // namespace rym
