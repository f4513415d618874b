// Status helpers shared by every entry point.
#pragma once

#include <cstdint>

#include "rymcv.h"

#define RYM_RETURN_IF(cond, status) \
  do {                              \
    if (cond) return (status);      \
  } while (0)

namespace rym {

// True when a 64-bit size does not fit the int32 a size query reports.
inline bool ExceedsInt32(int64_t v) { return v > INT32_MAX || v < INT32_MIN; }

}  // namespace rym
