// Exports of the fast-marching distance: checks in their documented order, then the sweeps.
#include <cstdint>

#include "common/align.h"
#include "common/checks.h"
#include "common/status.h"
#include "distance/distance_checks.h"
#include "distance/fastmarch/fastmarch.h"
#include "distance/fastmarch/fastmarch_kernels.h"
#include "rymcv.h"

namespace rym {

// FastMarching aligns the buffer to 32, zeroes H + 2 plane rows of A bytes, and puts its H + 2 row
// flags after (H + 34) x A + 4H bytes, so this size and that layout must change together. Width 33
// and height 2 give A = 64 and 36 x 69 + 40 = 2524.
int64_t FastMarchingBufferBytes(int64_t width, int64_t height) {
  return (height + 34) * (RoundUpTo(width, 32) + 5) + 40;
}

}  // namespace rym

extern "C" RYM_API RymResult rymiFastMarchingGetBufferSize_8u32f_C1R(RymSize32 roiSize, int* pBufferSize) {
  RYM_RETURN_IF_ERROR(rym::CheckSizeQuery(pBufferSize, roiSize, 1));
  return rym::StoreQueriedSize(rym::FastMarchingBufferBytes(roiSize.width, roiSize.height), pBufferSize);
}

extern "C" RYM_API RymResult rymiFastMarching_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                        RymSize32 roiSize, float radius, uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(rym::CheckDistanceCall(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer));
  RYM_RETURN_IF(radius < 0.0f, rymErrBadArgument);  // ordered: a NaN radius passes
  // The kernel narrows its clearing lengths to int32, which relies on this limit.
  RYM_RETURN_IF_ERROR(rym::CheckDistanceBuffer(rym::FastMarchingBufferBytes(roiSize.width, roiSize.height)));
  // The sweeps step through the destination in floats, not bytes; the division is exact because
  // CheckDistanceCall refused other steps.
  rym::FastMarching(pSrc, srcStep, pDst, dstStep / 4, roiSize.width, roiSize.height, radius, pBuffer);
  return rymOk;
}
