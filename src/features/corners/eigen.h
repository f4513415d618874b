// Eigen analysis of the gradient covariance: one call of the eight operations, the work-buffer
// rule both the size queries and the operations use, and the engine that runs the derivative,
// product, averaging and eigen stages in planes of the caller's buffer.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

enum class EigenOutput : uint8_t { kValsVecs, kMinVal };

// Arguments checked; `border` is a code the derivative filters take (the forms without a
// border rule pass rymBorderReplicate and 0).
template <typename T>
struct EigenCall {
  const T* src;
  int32_t srcStep;
  float* dst;
  int32_t dstStep;
  RymSize32 roi;
  int32_t kind;
  int32_t derivSize;
  int32_t windowSize;
  int32_t border;
  T borderValue;
  EigenOutput output;
  uint8_t* buffer;
};

// Work-buffer bytes for the region and window: the larger filter scratch plus the five planes
// and the room for rounding the first to 32 bytes; computed in 64 bits. Any failure of the
// filters' own size queries is returned.
RymResult EigenBufferBytes(RymSize32 roi, int32_t derivSize, int32_t windowSize, bool src8u, int64_t* pBytes);

RymResult RunEigen(const EigenCall<float>& call);
RymResult RunEigen(const EigenCall<uint8_t>& call);

}  // namespace rym
