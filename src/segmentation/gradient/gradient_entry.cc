// Exports of the gradient-ordered growing: the size query (one formula for both layouts)
// and the two entry points, checked in the documented order.
#include "common/checks.h"
#include "common/size_math.h"
#include "common/status.h"
#include "segmentation/gradient/gradient.h"

namespace rym {

// Argument checks stand between the exported calls and the growing engine, which checks nothing
// itself. The size queries and the growing calls share one byte formula, so a region whose size
// cannot be reported is also refused for growing. For example, 100 x 50 pixels need 100 * 50 * 17
// + 115 = 85115 bytes. The engine divides the same 17 bytes per pixel between its cells and its
// queues, so the two must change together.
CheckedSize SegmentGradientBufferBytes(int64_t w, int64_t h) { return CheckedSize(w) * h * 17 + 115; }

namespace {

RymResult QueryGradientSize(RymSize32 roi, int* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  return StoreSize32(SegmentGradientBufferBytes(roi.width, roi.height), pBufferSize);
}

template <int C>
RymResult SegmentGradient(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep, RymSize32 roi,
                          int norm, int flag, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pMarker || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.height < 1 || roi.width < 1, rymErrBadSize);
  // Widened before multiplying, as three channels times a large width can exceed an int. With C =
  // 3 and width 100, srcStep must be at least 300 and markerStep at least 100. Width is already
  // known to be positive here, so negative steps fail too.
  RYM_RETURN_IF(int64_t(srcStep) < int64_t(C) * roi.width || markerStep < roi.width, rymErrBadStep);
  // The engine takes every norm but rymNormInf as 4-neighbour growing, so an unknown value has to
  // stop here.
  RYM_RETURN_IF(norm != rymNormInf && norm != rymNormL1, rymErrBadArgument);
  // A region whose buffer the size query cannot report has no buffer to work in.
  RYM_RETURN_IF(!SegmentGradientBufferBytes(roi.width, roi.height).FitsInt32(), rymErrSizeOverLimit);
  if constexpr (C == 1) {
    SegmentGradient_8u_C1IR_Engine(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
  } else {
    SegmentGradient_8u_C3IR_Engine(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
  }
  // Also the result for regions under 3 pixels wide or high, whose markers the engine leaves
  // unchanged.
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiSegmentGradientGetBufferSize_8u_C1R(RymSize32 roiSize, int* pBufferSize) {
  return rym::QueryGradientSize(roiSize, pBufferSize);
}
RYM_API RymResult rymiSegmentGradientGetBufferSize_8u_C3R(RymSize32 roiSize, int* pBufferSize) {
  return rym::QueryGradientSize(roiSize, pBufferSize);
}
RYM_API RymResult rymiSegmentGradient_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                              RymSize32 roiSize, RymNormCode norm, int flag, uint8_t* pBuffer) {
  return rym::SegmentGradient<1>(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}
RYM_API RymResult rymiSegmentGradient_8u_C3IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                              RymSize32 roiSize, RymNormCode norm, int flag, uint8_t* pBuffer) {
  return rym::SegmentGradient<3>(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

}  // extern "C"
