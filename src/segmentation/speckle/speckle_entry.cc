// Speckle marking: small 4-connected regions of similar values are overwritten with a marker
// value. The entry points check in their documented order; the engine is speckle_engine.cc.
#include <cstdint>

#include "common/size_math.h"
#include "common/status.h"
#include "rymcv.h"
#include "segmentation/speckle/speckle.h"

namespace rym {
namespace {

// Four typed exports share one template that validates the arguments and then hands them to the
// in-place engine, with pBuffer as its working memory. The buffer query and the marking call both
// size that memory with SpeckleBufferBytes, so a region too large for the query is refused by the
// operation as well. The first failing check decides the returned code, and the image stays
// untouched until all checks have passed.
template <typename T>
RymResult MarkSpecklesEntry(T* pImage, int imageStep, RymSize32 roi, T speckleVal, int maxSpeckleSize,
                            T maxPixDiff, RymNormCode norm, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pImage || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(norm != rymNormL1, rymErrBadNorm);
  // The 64-bit product keeps a very wide roi from overflowing int. Zero and negative steps fail
  // here too, because the right side is at least 1.
  RYM_RETURN_IF(int64_t(imageStep) < int64_t(sizeof(T)) * roi.width, rymErrBadStep);
  // A 16u image 10 wide with step 21 passes the line above and is refused here; for 8u the
  // remainder is 0.
  RYM_RETURN_IF(imageStep % int(sizeof(T)) != 0, rymErrStepNotMultiple);
  // A region whose buffer the size query cannot report has no buffer to work in.
  RYM_RETURN_IF(!SpeckleBufferBytes(roi.width, roi.height).FitsInt32(), rymErrSizeOverLimit);
  // maxPixDiff goes through unchecked: a negative value is accepted and simply connects no pixels.
  MarkSpeckles<T>(pImage, imageStep, roi, speckleVal, maxSpeckleSize, maxPixDiff, pBuffer);
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiMarkSpecklesGetBufferSize(RymSize32 roiSize, RymElemType dataType, int numChannels,
                                                int* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  RYM_RETURN_IF(dataType != rymElem8u && dataType != rymElem16u && dataType != rymElem16s &&
                    dataType != rymElem32f,
                rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1, rymErrChannelCount);
  return rym::StoreSize32(rym::SpeckleBufferBytes(roiSize.width, roiSize.height), pBufferSize);
}

#define RYM_SPECKLE_EXPORT(tag, T)                                                                       \
  RYM_API RymResult rymiMarkSpeckles_##tag##_C1IR(T* pImage, int imageStep, RymSize32 roiSize,           \
                                                  T speckleVal, int maxSpeckleSize, T maxPixDiff,        \
                                                  RymNormCode norm, uint8_t* pBuffer) {                  \
    return rym::MarkSpecklesEntry<T>(pImage, imageStep, roiSize, speckleVal, maxSpeckleSize, maxPixDiff, \
                                     norm, pBuffer);                                                     \
  }
RYM_SPECKLE_EXPORT(8u, uint8_t)
RYM_SPECKLE_EXPORT(16u, uint16_t)
RYM_SPECKLE_EXPORT(16s, int16_t)
RYM_SPECKLE_EXPORT(32f, float)

}  // extern "C"
