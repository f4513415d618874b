// Exported reconstruction by dilation and by erosion, and the size query of their work
// buffer: checks in the documented order, then the carved buffer and the driver.
#include <cstdint>

#include "common/status.h"
#include "core/memory.h"
#include "morphology/reconstruct/reconstruct.h"

namespace rym {
namespace {

// Checks of both operations, in order: null mask, marker or buffer; width or height below 1;
// a step below the row's bytes (compared in 64 bits, so a negative step fails here too); for
// elements wider than a byte, a step that is not a multiple of the element; a norm other than
// 0 and 1 (rymErrBadArgument).
template <typename T>
constexpr int32_t ElemCode() {
  if constexpr (sizeof(T) == 1) return rymElem8u;
  if constexpr (sizeof(T) == 2) return rymElem16u;
  if constexpr (sizeof(T) == 4) return rymElem32f;
  return rymElem64f;
}

template <typename T>
RymResult CheckReconstructArgs(const T* pSrc, int srcStep, const T* pSrcDst, int srcDstStep, RymSize32 roi,
                               const uint8_t* pBuf, RymNormCode norm) {
  constexpr int64_t kElem = int64_t(sizeof(T));
  RYM_RETURN_IF(!pSrc || !pSrcDst || !pBuf, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t rowBytes = int64_t(roi.width) * kElem;
  RYM_RETURN_IF(int64_t(srcStep) < rowBytes || int64_t(srcDstStep) < rowBytes, rymErrBadStep);
  RYM_RETURN_IF(kElem > 1 && (srcDstStep % kElem != 0 || srcStep % kElem != 0), rymErrStepNotMultiple);
  RYM_RETURN_IF(norm != rymNormInf && norm != rymNormL1, rymErrBadArgument);
  // A region whose buffer the size query cannot report has no buffer to work in.
  RYM_RETURN_IF(!ReconstructBufferBytes(roi.width, roi.height, ElemCode<T>()).FitsInt32(), rymErrSizeOverLimit);
  return rymOk;
}

template <typename T, ReconOp kOp>
RymResult Reconstruct(const T* pSrc, int srcStep, T* pSrcDst, int srcDstStep, RymSize32 roi, uint8_t* pBuf,
                      RymNormCode norm) {
  const RymResult status = CheckReconstructArgs(pSrc, srcStep, pSrcDst, srcDstStep, roi, pBuf, norm);
  if (status != rymOk) return status;
  ReconCall<T> call;
  call.mask = pSrc;
  call.maskStep = srcStep / int32_t(sizeof(T));
  call.marker = pSrcDst;
  call.markerStep = srcDstStep / int32_t(sizeof(T));
  call.width = roi.width;
  call.height = roi.height;
  call.layout = CarveReconstructLayout(pBuf, roi.width, roi.height, int32_t(sizeof(T)));
  // Every row starts flagged, so the first iterative pass visits them all.
  Set_8u(1, call.layout.rowFlags, roi.height);
  ReconDrive<T, kOp>(call, norm == rymNormL1 ? ReconConn::k4 : ReconConn::k8);
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

#define RYM_RECON_EXPORTS(sfx, T, code)                                                              \
  RYM_API RymResult rymiMorphReconstructDilate_##sfx##_C1IR(const T* pSrc, int srcStep, T* pSrcDst,    \
                                                            int srcDstStep, RymSize32 roiSize,         \
                                                            uint8_t* pBuf, RymNormCode norm) {         \
    return rym::Reconstruct<T, rym::ReconOp::kDilate>(pSrc, srcStep, pSrcDst, srcDstStep, roiSize,     \
                                                      pBuf, norm);                                     \
  }                                                                                                    \
  RYM_API RymResult rymiMorphReconstructErode_##sfx##_C1IR(const T* pSrc, int srcStep, T* pSrcDst,     \
                                                           int srcDstStep, RymSize32 roiSize,          \
                                                           uint8_t* pBuffer, RymNormCode norm) {       \
    return rym::Reconstruct<T, rym::ReconOp::kErode>(pSrc, srcStep, pSrcDst, srcDstStep, roiSize,      \
                                                     pBuffer, norm);                                   \
  }
RYM_RECON_TYPES(RYM_RECON_EXPORTS)
#undef RYM_RECON_EXPORTS

RYM_API RymResult rymiMorphReconstructGetBufferSize(RymSize32 roiSize, RymElemType dataType, int numChannels,
                                                    int* pBufSize) {
  RYM_RETURN_IF(!pBufSize, rymErrNullPointer);
  RYM_RETURN_IF(roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  RYM_RETURN_IF(dataType != rymElem8u && dataType != rymElem16u && dataType != rymElem32f && dataType != rymElem64f,
                rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1, rymErrChannelCount);
  return rym::StoreSize32(rym::ReconstructBufferBytes(roiSize.width, roiSize.height, dataType), pBufSize);
}

}  // extern "C"
