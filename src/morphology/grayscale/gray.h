// Grayscale dilation and erosion with a structuring element of values: the spec layout and
// the engine the exports call after their checks.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// RymMorphGraySpec: the values pointer, six int32, then the values.
constexpr int64_t kGraySpecHeader = 32;

struct GrayElement {
  const void* values;  // maskWidth * maskHeight int32 (8u) or float (32f) values, row by row
  int32_t maskWidth, maskHeight, anchorX, anchorY;
};

// dst = max (kDilate) or min over the element of src + value, replicate border by clamping
// to the width x height region. P is uint8_t (int32 values) or float (float values).
template <typename P, bool kDilate>
void GrayMorph(const P* src, int64_t srcStep, P* dst, int64_t dstStep, int32_t width, int32_t height,
               const GrayElement& element);

}  // namespace rym
