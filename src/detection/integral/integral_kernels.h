// The dispatched row kernels of the integral images (integral_row_dispatch.cc).
#pragma once

#include <cstdint>

namespace rym {

// One row of a 32s plane: out[x + 1] = above[x + 1] + the wrapping sum of src[0 .. x] (or
// of their squares), for x < w.
void IntegralRow32s(const uint8_t* src, const int32_t* above, int32_t* out, int64_t w, bool square);
// One row of a 32f plane of an 8u source: the running sum in its groups of eight, added to
// the row above (out[x + 1] for x < w).
void IntegralRow8u32f(const uint8_t* src, const float* above, float* out, int64_t w);

}  // namespace rym
