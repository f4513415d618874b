// The argument checks that the exact and fast-marching distances share, in their documented
// order: an 8u mask or source, a 32f destination, a work buffer sized by the family's query.
#pragma once

#include <cstdint>

#include "common/status.h"
#include "rymcv.h"

namespace rym {

// Pointers, size (width, then height), the source step, the destination step and its
// multiple of 4.
inline RymResult CheckDistanceCall(const uint8_t* pSrc, int srcStep, const float* pDst, int dstStep, RymSize32 roi,
                                   const uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pDst || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(srcStep) < roi.width, rymErrBadStep);
  RYM_RETURN_IF(int64_t(dstStep) < 4 * int64_t(roi.width), rymErrBadStep);
  RYM_RETURN_IF(dstStep % 4 != 0, rymErrStepNotMultiple);
  return rymOk;
}

// The last check: a caller cannot hold a buffer whose size the query refuses.
inline RymResult CheckDistanceBuffer(int64_t bufferBytes) {
  return ExceedsInt32(bufferBytes) ? rymErrSizeOverLimit : rymOk;
}

}  // namespace rym
