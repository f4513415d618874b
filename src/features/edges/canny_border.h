// Canny on an 8u image with its own gradient and border handling: the call record, the
// work-buffer layouts of the row roads and of the short-image road, and the driver.
#pragma once

#include <cstdint>

#include "common/size_math.h"
#include "rymcv.h"

namespace rym {

struct CannyBorderCall {
  const uint8_t* src;
  int32_t srcStep;
  uint8_t* dst;
  int32_t dstStep;
  RymSize32 roi;
  int32_t filterKind;  // 2 Sobel, 5 Scharr
  int32_t mask;        // rymMask3x3 or rymMask5x5
  int32_t border;
  uint8_t borderValue;
  float low, high;
  int32_t norm;
  uint8_t* buffer;
};

// Bytes the call needs: the row roads' layout (the ring with room for the fourth slot's right
// guard) and, for images of three rows or fewer, the short-image road's, whichever is larger;
// the stated formula where it is enough. Over the limit when the gradient filter's size query
// refuses.
CheckedSize CannyBorderBufferBytes(RymSize32 roi, int32_t mask);

RymResult RunCannyBorder(const CannyBorderCall& call);

}  // namespace rym
