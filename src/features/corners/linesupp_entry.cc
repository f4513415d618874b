// Line suppression of an 8u feature image by the gradient covariance of an 8u source, and its
// work-buffer size (that of the Harris pipeline).
#include <cstdint>

#include "common/align.h"
#include "common/checks.h"
#include "features/corners/harris.h"

using namespace rym;

extern "C" {

// Forwards both calls to the shared Harris code: the size query passes its arguments straight on,
// while the suppression call checks its arguments, describes the source and then runs the rows.
RYM_API RymResult rymiLineSuppressionGetBufferSize(RymSize32 roiSize, RymMaskCode filterMask, uint32_t avgWndSize,
                                                   RymElemType dataType, int numChannels, int* pBufferSize) {
  return HarrisBufferSize(roiSize, filterMask, avgWndSize, dataType, numChannels, pBufferSize);
}

RYM_API RymResult rymiLineSuppression_8u_C1R(const uint8_t* pSrc, int srcStep, const uint8_t* pFeature,
                                             int featureStep, uint8_t* pDst, int dstStep, RymSize32 roiSize,
                                             RymGradFilterKind filterKind, RymMaskCode filterMask, uint32_t avgWndSize, float threshold,
                                             int borderType, uint8_t borderValue, uint8_t* pBuffer) {
  // Has to come first: the geometry and the aligned buffer below are derived from these arguments,
  // and an error returns before either is formed.
  RYM_RETURN_IF_ERROR(CheckHarrisCall(HarrisCheckArgs{pSrc, srcStep, 1, pFeature, featureStep, true, pDst, dstStep,
                                                      1, roiSize, filterKind, filterMask, borderType, avgWndSize,
                                                      pBuffer, false, false, false}));
  // Aligning can skip up to 63 bytes of the caller's buffer, so its size must include that slack.
  const HarrisSource<uint8_t> s{pSrc,       srcStep,    roiSize,     filterKind, filterMask,
                                MakeHarrisGeometry(filterMask, avgWndSize), borderType, borderValue,
                                AlignUp(pBuffer, 64)};
  // With sxx = 9, syy = 1, sxy = 0, the scalar line test compares 100 with threshold * 9:
  // threshold 10 clears the pixel, 12 keeps it.
  return RunLineSuppression_8u(s, LineTestStep{threshold, pFeature, featureStep, pDst, dstStep});
}

}  // extern "C"
