// Exports of the watershed family: the three buffer-size queries and the three entry
// points, each checking its arguments in the documented order before anything is written.
#include "common/align.h"
#include "common/checks.h"
#include "common/size_pick.h"
#include "common/status.h"
#include "segmentation/watershed/watershed.h"

namespace rym {

// Sizes the work buffers of the watershed calls, validates arguments and picks the engine from the
// flag and the marker type. Each query and its operation use the same size formula, so the
// operation refuses a roi whose buffer size the query could not report in an int. The 8u size
// covers both modes, because the query is not told which one will run. Control goes from an export
// to a shared checker, then to the queue or distance engine, which relies on these checks and
// makes none itself.
CheckedSize WatershedBufferBytes(int64_t w, int64_t h, int markerBytes) {
  // Queue mode needs a 16-byte node per pixel, a marker copy with a one-pixel frame, and 48 spare
  // bytes. A 10 x 10 roi with 8u markers gives 1600 + 144 + 48 = 1792.
  const CheckedSize queue = CheckedSize(w) * h * 16 + (CheckedSize(w) + 2) * (CheckedSize(h) + 2) * markerBytes + 48;
  const CheckedSize p = (CheckedSize(w) * markerBytes).AlignedUp(32);
  // Six bytes per plane pixel are a 4-byte key, a state code and a pending mark. The extra p * 2
  // holds the two added pending rows; h + 2 bytes are row flags and 64 are left for alignment. For
  // 10 x 10, p is 32 and the sum is 10 + 1920 + 64 + 66 = 2060, so distance mode decides the size.
  const CheckedSize distance = CheckedSize(h) + p * h * 6 + p * 2 + 66;
  return LargerSize(queue, distance);
}

CheckedSize WatershedFloatBufferBytes(int64_t w, int64_t h) {
  // Nine bytes per pixel are level, distance and state. This must stay in step with
  // CarveWatershedFloatPlanes: a plane added there needs its bytes here.
  return CheckedSize(h) + CheckedSize(w).AlignedUp(4) * h * 9 + 66;
}

namespace {

// The formula comes in as a function pointer, so the queries share one order of checks: a null
// result pointer is reported even when the roi is bad too.
RymResult QueryBufferSize(RymSize32 roi, int* pBufferSize, CheckedSize (*bytes)(int64_t, int64_t)) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  return StoreSize32(bytes(roi.width, roi.height), pBufferSize);
}

// The image checks of the 8u-source entry points; 16u markers also need an even step.
template <typename L>
RymResult CheckWatershed8u(const uint8_t* pSrc, int srcStep, const L* pMarker, int markerStep, RymSize32 roi,
                           const uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pMarker || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(srcStep) < roi.width, rymErrBadStep);
  RYM_RETURN_IF(int64_t(markerStep) < int64_t(sizeof(L)) * roi.width, rymErrBadStep);
  RYM_RETURN_IF(sizeof(L) > 1 && markerStep % int(sizeof(L)) != 0, rymErrStepNotMultiple);
  return rymOk;
}

template <typename L>
RymResult SegmentWatershed8u(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RymSize32 roi, int norm,
                             int flag, uint8_t* pBuffer) {
  RYM_RETURN_IF_ERROR(CheckWatershed8u(pSrc, srcStep, pMarker, markerStep, roi, pBuffer));
  // Queue mode wins when both mode bits are set.
  if (flag & rymSegmentQueue) {
    RYM_RETURN_IF(norm != rymNormInf && norm != rymNormL1, rymErrBadArgument);
    // Tests the larger size of the two modes, not the need of queue mode alone, to agree with the
    // query.
    RYM_RETURN_IF_ERROR(RefuseBeyondInt32(WatershedBufferBytes(roi.width, roi.height, int(sizeof(L)))));
    // The branch must be resolved at compile time, since an L* of one width does not convert to
    // the marker pointer of the other engine.
    if constexpr (sizeof(L) == 1) {
      return SegmentWatershedQueue_8u_C1IR(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
    } else {
      return SegmentWatershedQueue_8u16u_C1IR(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
    }
  }
  RYM_RETURN_IF(!(flag & rymSegmentDistance), rymErrBadArgument);
  // A range test, so it depends on the accepted norm codes lying between these two; queue mode
  // above takes just two of them.
  RYM_RETURN_IF(norm < rymNormInf || norm > rymNormFastMarching, rymErrBadArgument);
  RYM_RETURN_IF_ERROR(RefuseBeyondInt32(WatershedBufferBytes(roi.width, roi.height, int(sizeof(L)))));
  RunWatershedDistance<L>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
  return rymOk;
}

RymResult SegmentWatershed32f(const float* pSrc, int srcStep, uint16_t* pMarker, int markerStep, RymSize32 roi,
                              int norm, int flag, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pSrc || !pMarker || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(srcStep) < 4 * int64_t(roi.width), rymErrBadStep);
  RYM_RETURN_IF(int64_t(markerStep) < 2 * int64_t(roi.width), rymErrBadStep);
  RYM_RETURN_IF(markerStep % 2 != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(srcStep % 4 != 0, rymErrStepNotMultiple);
  // Here the queue bit is an error even with the distance bit set, unlike the 8u sources, where
  // queue mode takes over.
  RYM_RETURN_IF(flag & rymSegmentQueue, rymErrBadMode);
  RYM_RETURN_IF(!(flag & rymSegmentDistance), rymErrBadArgument);
  RYM_RETURN_IF(norm < rymNormInf || norm > rymNormFastMarching, rymErrBadArgument);
  RYM_RETURN_IF_ERROR(RefuseBeyondInt32(WatershedFloatBufferBytes(roi.width, roi.height)));
  RunWatershedFloat(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
  return rymOk;
}

// These wrappers fix the marker width so that the formula fits the two-argument pointer
// QueryBufferSize expects.
CheckedSize Bytes8u(int64_t w, int64_t h) { return WatershedBufferBytes(w, h, 1); }
CheckedSize Bytes8u16u(int64_t w, int64_t h) { return WatershedBufferBytes(w, h, 2); }

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32 roiSize, int* pBufferSize) {
  return rym::QueryBufferSize(roiSize, pBufferSize, rym::Bytes8u);
}
RYM_API RymResult rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32 roiSize, int* pBufferSize) {
  return rym::QueryBufferSize(roiSize, pBufferSize, rym::Bytes8u16u);
}
RYM_API RymResult rymiSegmentWatershedGetBufferSize_32f16u_C1R(RymSize32 roiSize, int* pBufferSize) {
  return rym::QueryBufferSize(roiSize, pBufferSize, rym::WatershedFloatBufferBytes);
}
RYM_API RymResult rymiSegmentWatershed_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                               RymSize32 roiSize, RymNormCode norm, int flag, uint8_t* pBuffer) {
  return rym::SegmentWatershed8u(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}
RYM_API RymResult rymiSegmentWatershed_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker,
                                                  int markerStep, RymSize32 roiSize, RymNormCode norm, int flag,
                                                  uint8_t* pBuffer) {
  return rym::SegmentWatershed8u(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}
RYM_API RymResult rymiSegmentWatershed_32f16u_C1IR(const float* pSrc, int srcStep, uint16_t* pMarker,
                                                   int markerStep, RymSize32 roiSize, RymNormCode norm, int flag,
                                                   uint8_t* pBuffer) {
  return rym::SegmentWatershed32f(pSrc, srcStep, pMarker, markerStep, roiSize, norm, flag, pBuffer);
}

}  // extern "C"
