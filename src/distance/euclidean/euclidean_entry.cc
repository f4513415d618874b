// Exports of the exact Euclidean distance transform: checks in their documented order, then
// the passes.
#include <cstdint>

#include "common/align.h"
#include "common/checks.h"
#include "common/status.h"
#include "distance/distance_checks.h"
#include "distance/euclidean/euclidean.h"
#include "rymcv.h"

namespace rym {

// Each row unit of 24 bytes is six floats, one for each table the engine carves out; the 56 spare
// bytes cover the extra z entry and the alignment to 16. The engine pads rows by width only, so
// taking the larger side leaves surplus on tall images. Width 5 and height 3 give 8 x 24 + 56 =
// 248.
int64_t TrueDistanceBufferBytes(int64_t width, int64_t height) {
  const int64_t a = RoundUpTo(height, 4), b = RoundUpTo(width, 4);
  return (a > b ? a : b) * 24 + 56;
}

}  // namespace rym

extern "C" RYM_API RymResult rymiTrueDistanceTransformGetBufferSize_8u32f_C1R(RymSize32 roiSize, int* pBufferSize) {
  RYM_RETURN_IF_ERROR(rym::CheckSizeQuery(pBufferSize, roiSize, 1));
  return rym::StoreQueriedSize(rym::TrueDistanceBufferBytes(roiSize.width, roiSize.height), pBufferSize);
}

extern "C" RYM_API RymResult rymiTrueDistanceTransform_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst,
                                                                 int dstStep, RymSize32 roiSize, uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(rym::CheckDistanceCall(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer));
  // This needs the positive sizes checked above, and must pass before the engine writes to the
  // buffer.
  RYM_RETURN_IF_ERROR(rym::CheckDistanceBuffer(rym::TrueDistanceBufferBytes(roiSize.width, roiSize.height)));
  rym::TrueDistanceTransform(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height, pBuffer);
  return rymOk;
}
