// The dispatched row kernels of the colour gradient to gray (color_to_gray_dispatch.cc).
#pragma once

#include <cstdint>

namespace rym {

// One row of n pixels by the norm (0 Inf, 1 L1, 2 L2), on the best target.
void ColorToGrayRow_8u(const uint8_t* src, uint8_t* dst, int64_t n, int norm);
void ColorToGrayRow_16u(const uint16_t* src, uint16_t* dst, int64_t n, int norm);
void ColorToGrayRow_32f(const float* src, float* dst, int64_t n, int norm);

}  // namespace rym
