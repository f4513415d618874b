// Segment boundary marking of a labelled image, in place: a pixel becomes the boundary
// value when an earlier neighbour in raster order (left, upper left, above, upper right)
// holds another value that is not the boundary value, so each meeting line is one pixel thick.
#include <cstdint>

#include "common/status.h"
#include "rymcv.h"

namespace rym {
namespace {

template <typename T>
void BoundSegments(T* marker, int64_t step, int64_t w, int64_t h, T v, bool eight) {
  if (w == 1) eight = false;
  for (int64_t y = 0; y < h; ++y) {
    T* row = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(marker) + y * step);
    const T* up = y ? reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(row) - step) : nullptr;
    for (int64_t x = 0; x < w; ++x) {
      const T c = row[x];
      auto foreign = [&](T n) { return n != v && n != c; };
      bool mark = x > 0 && foreign(row[x - 1]);
      if (up) {
        mark = mark || foreign(up[x]);
        if (eight) mark = mark || (x > 0 && foreign(up[x - 1])) || (x + 1 < w && foreign(up[x + 1]));
      }
      if (mark) row[x] = v;
    }
  }
}

template <typename T>
RymResult BoundSegmentsEntry(T* pMarker, int markerStep, RymSize32 roi, T value, int norm) {
  RYM_RETURN_IF(!pMarker, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(markerStep) < int64_t(sizeof(T)) * roi.width, rymErrBadStep);
  RYM_RETURN_IF(sizeof(T) > 1 && markerStep % int(sizeof(T)) != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(norm != rymNormInf && norm != rymNormL1, rymErrBadArgument);
  BoundSegments<T>(pMarker, markerStep, roi.width, roi.height, value, norm == rymNormInf);
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiBoundSegments_8u_C1IR(uint8_t* pMarker, int markerStep, RymSize32 roiSize, uint8_t value,
                                            RymNormCode norm) {
  return rym::BoundSegmentsEntry<uint8_t>(pMarker, markerStep, roiSize, value, norm);
}
RYM_API RymResult rymiBoundSegments_16u_C1IR(uint16_t* pMarker, int markerStep, RymSize32 roiSize, uint16_t value,
                                             RymNormCode norm) {
  return rym::BoundSegmentsEntry<uint16_t>(pMarker, markerStep, roiSize, value, norm);
}

}  // extern "C"
