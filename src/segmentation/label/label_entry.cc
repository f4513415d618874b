// Exports of marker labelling: checks in their documented order, the marking of the non-zero
// pixels with the sentinel, then the labelling scan.
#include <cstdint>
#include <cstring>

#include "common/status.h"
#include "core/arith.h"
#include "segmentation/floodfill/floodfill.h"
#include "segmentation/floodfill/floodfill_kernels.h"
#include "segmentation/label/label.h"

namespace rym {
namespace {

RymResult LabelBufferSize(RymSize32 roi, int* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  const int64_t n = FloodFillBufferBytes(roi.width, roi.height);
  RYM_RETURN_IF(ExceedsInt32(n), rymErrSizeOverLimit);
  *pBufferSize = int(n);
  return rymOk;
}

// The label checks: minLabel at least 1, maxLabel below the sentinel, minLabel <= maxLabel;
// then the norm.
RymResult CheckLabels(int minLabel, int maxLabel, int64_t sentinel, int norm) {
  RYM_RETURN_IF(minLabel < 1 || int64_t(maxLabel) >= sentinel || minLabel > maxLabel, rymErrBadArgument);
  RYM_RETURN_IF(norm != rymNormInf && norm != rymNormL1, rymErrBadArgument);
  return rymOk;
}

// The norm's bits as the caller passed them: a value outside the enumeration is an argument
// error, and loading it as the enumeration type would be undefined.
static_assert(sizeof(RymNormCode) == sizeof(int), "the norm code is passed as an int");
int NormBits(const RymNormCode& norm) {
  int v = 0;
  std::memcpy(&v, &norm, sizeof v);
  return v;
}

void WriteCount(int* pNumber, int64_t count) { *pNumber = count > INT32_MAX ? INT32_MAX : int(count); }

template <typename T>
RymResult LabelInPlace(T* pMarker, int markerStep, RymSize32 roi, int minLabel, int maxLabel, int norm,
                       int* pNumber, uint8_t* pBuffer) {
  constexpr T kSentinel = T(~T(0));
  RYM_RETURN_IF(!pMarker || !pBuffer || !pNumber, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(markerStep) < int64_t(sizeof(T)) * roi.width, rymErrBadStep);
  RYM_RETURN_IF(sizeof(T) > 1 && markerStep % int(sizeof(T)) != 0, rymErrStepNotMultiple);
  if (const RymResult st = CheckLabels(minLabel, maxLabel, kSentinel, norm); st != rymOk) return st;
  // A region whose buffer the size query cannot report has no buffer to work in.
  RYM_RETURN_IF(ExceedsInt32(FloodFillBufferBytes(roi.width, roi.height)), rymErrSizeOverLimit);
  if constexpr (sizeof(T) == 1) {
    ThresholdGTVal_8u_C1R(pMarker, markerStep, pMarker, markerStep, roi, 0, kSentinel);
  } else {
    ThresholdGTVal_16u_C1R(pMarker, markerStep, pMarker, markerStep, roi, 0, kSentinel);
  }
  const int64_t count = LabelSentinelComponents<T>(pMarker, markerStep, roi, kSentinel, minLabel, maxLabel,
                                                   norm == rymNormInf, CarveValueStack(pBuffer, roi));
  WriteCount(pNumber, count);
  return rymOk;
}

RymResult Label8u32s(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep, RymSize32 roi, int minLabel,
                     int maxLabel, int norm, int* pNumber, uint8_t* pBuffer) {
  constexpr int32_t kSentinel = INT32_MAX;
  RYM_RETURN_IF(!pSrc || !pDst || !pBuffer || !pNumber, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(srcStep < roi.width || dstStep / 4 < roi.width, rymErrBadStep);
  RYM_RETURN_IF(dstStep % 4 != 0, rymErrStepNotMultiple);
  if (const RymResult st = CheckLabels(minLabel, maxLabel, kSentinel, norm); st != rymOk) return st;
  // A region whose buffer the size query cannot report has no buffer to work in.
  RYM_RETURN_IF(ExceedsInt32(FloodFillBufferBytes(roi.width, roi.height)), rymErrSizeOverLimit);
  // Destination rows are marked on first use (by the scan or by a fill reaching them), so
  // each is read again while still in cache; every row is marked before it is read.
  struct Marker : RowPrep {
    const uint8_t* src;
    int64_t srcStep;
    uint8_t* dst;
    int64_t dstStep;
    int64_t width, height;
  } marker;
  marker.ready = 0;
  marker.prepare = [](RowPrep* self, int64_t upTo) {
    Marker* m = static_cast<Marker*>(self);
    const int64_t last = upTo < m->height - 1 ? upTo : m->height - 1;
    for (int64_t y = m->ready; y <= last; ++y) {
      m->pending[y] = int32_t(MarkNonZero_8u32s(m->src + y * m->srcStep,
                                                reinterpret_cast<int32_t*>(m->dst + y * m->dstStep),
                                                size_t(m->width)));
    }
    m->ready = last + 1;
  };
  marker.src = pSrc;
  marker.srcStep = srcStep;
  marker.dst = reinterpret_cast<uint8_t*>(pDst);
  marker.dstStep = dstStep;
  marker.width = roi.width;
  marker.height = roi.height;
  // The rows' pending counts take the top of the stack area (a fill's stack keeps at least one
  // record, and runs that find it full wait in the drop map).
  StackArea stack = CarveValueStack(pBuffer, roi);
  uint8_t* counts = stack.dropBits - 4 * int64_t(roi.height);
  counts -= reinterpret_cast<uintptr_t>(counts) & 3;
  marker.pending = reinterpret_cast<int32_t*>(counts);
  stack.capacity = (counts - reinterpret_cast<uint8_t*>(stack.base)) / int64_t(sizeof(FloodFillSegment));
  const int64_t count = LabelSentinelComponents<int32_t>(pDst, dstStep, roi, kSentinel, minLabel, maxLabel,
                                                         norm == rymNormInf, stack, &marker);
  WriteCount(pNumber, count);
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiLabelMarkersGetBufferSize_8u_C1R(RymSize32 roiSize, int* pBufferSize) {
  return rym::LabelBufferSize(roiSize, pBufferSize);
}
RYM_API RymResult rymiLabelMarkersGetBufferSize_16u_C1R(RymSize32 roiSize, int* pBufferSize) {
  return rym::LabelBufferSize(roiSize, pBufferSize);
}
RYM_API RymResult rymiLabelMarkersGetBufferSize_8u32s_C1R(RymSize32 roiSize, int* pBufferSize) {
  return rym::LabelBufferSize(roiSize, pBufferSize);
}
RYM_API RymResult rymiLabelMarkers_8u_C1IR(uint8_t* pMarker, int markerStep, RymSize32 roiSize, int minLabel,
                                           int maxLabel, RymNormCode norm, int* pNumber, uint8_t* pBuffer) {
  return rym::LabelInPlace(pMarker, markerStep, roiSize, minLabel, maxLabel, rym::NormBits(norm), pNumber, pBuffer);
}
RYM_API RymResult rymiLabelMarkers_16u_C1IR(uint16_t* pMarker, int markerStep, RymSize32 roiSize, int minLabel,
                                            int maxLabel, RymNormCode norm, int* pNumber, uint8_t* pBuffer) {
  return rym::LabelInPlace(pMarker, markerStep, roiSize, minLabel, maxLabel, rym::NormBits(norm), pNumber, pBuffer);
}
RYM_API RymResult rymiLabelMarkers_8u32s_C1R(const uint8_t* pSrc, int srcStep, int32_t* pDst, int dstStep,
                                             RymSize32 roiSize, int minLabel, int maxLabel, RymNormCode norm,
                                             int* pNumber, uint8_t* pBuffer) {
  return rym::Label8u32s(pSrc, srcStep, pDst, dstStep, roiSize, minLabel, maxLabel, rym::NormBits(norm), pNumber,
                         pBuffer);
}

}  // extern "C"
