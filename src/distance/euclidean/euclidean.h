// Exact Euclidean distance transform: the work-buffer rule and the three passes.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// max(A, B) x 24 + 56 with A, B the height and width raised to a multiple of 4, in 64 bits.
int64_t TrueDistanceBufferBytes(int64_t width, int64_t height);

// The passes over a checked call; the buffer holds TrueDistanceBufferBytes bytes.
void TrueDistanceTransform(const uint8_t* src, int64_t srcStep, float* dst, int64_t dstStep, int32_t width,
                           int32_t height, uint8_t* buffer);

}  // namespace rym
