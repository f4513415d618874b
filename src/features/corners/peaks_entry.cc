// 3x3 peak search, 32f and 32s: the checks, then a raster scan of the candidates inside the
// margin. Every neighbourhood lies inside the region, so no border rule is needed.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "common/checks.h"
#include "common/size_pick.h"

namespace rym {
namespace {

// The peak rules of one element type: the magnitude test and the tie with the extreme.
struct PeakRule32f {
  using T = float;
  static bool Strong(T v, T threshold) { return std::fabs(v) > threshold; }
  static bool Equal(T v, T extreme) { return std::fabs(v - extreme) <= FLT_MIN; }
  static bool Usable(T v) { return !std::isnan(v); }
};
struct PeakRule32s {
  using T = int32_t;
  // |v| in two's complement: -2147483648 keeps its sign and never passes.
  static bool Strong(T v, T threshold) { return int32_t(v < 0 ? 0u - uint32_t(v) : uint32_t(v)) > threshold; }
  static bool Equal(T v, T extreme) { return v == extreme; }
  static bool Usable(T) { return true; }
};

// Work-buffer bytes for a region roiWidth wide, or over the limit: the one rule by which the
// size query and the searches decide "too large".
CheckedSize PeaksBufferBytes(int64_t roiWidth) { return CheckedSize((roiWidth + 5) >> 2) * 128 + 32; }

template <class Rule>
RymResult FindPeaks(const typename Rule::T* pSrc, int srcStep, RymSize32 roi, typename Rule::T threshold,
                    RymPoint32* pPoints, int maxPoints, int* pPointCount, int norm, int margin,
                    const uint8_t* pBuffer) {
  using T = typename Rule::T;
  RYM_RETURN_IF(!pSrc || !pPoints || !pPointCount || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.height < 1 || roi.width < 1 || maxPoints < 1 || margin < 1, rymErrBadSize);
  RYM_RETURN_IF(float(margin) > float(roi.width) * 0.5f, rymErrBadSize);
  RYM_RETURN_IF(float(margin) > float(roi.height) * 0.5f, rymErrBadSize);
  RYM_RETURN_IF(srcStep < 4 * int64_t(roi.width), rymErrBadStep);
  RYM_RETURN_IF(srcStep % 4 != 0, rymErrStepNotMultiple);
  RYM_RETURN_IF(norm != rymNormInf && norm != rymNormL1, rymErrBadArgument);
  // A region the size query refuses has no buffer large enough for it.
  RYM_RETURN_IF_ERROR(RefuseBeyondInt32(PeaksBufferBytes(roi.width)));

  *pPointCount = 0;
  const bool box = norm == rymNormInf;
  const auto row = [&](int64_t y) {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(pSrc) + y * srcStep);
  };
  int count = 0;
  for (int32_t y = margin; y < roi.height - margin; ++y) {
    const T *up = row(y - 1), *mid = row(y), *dn = row(y + 1);
    for (int32_t x = margin; x < roi.width - margin; ++x) {
      const T v = mid[x];
      if (!Rule::Strong(v, threshold)) continue;  // false for NaN
      // The neighbourhood: the 3x3 block, or the pixel and its four direct neighbours.
      T hi = v, lo = v;
      bool usable = true;
      const auto take = [&](T q) {
        usable = usable && Rule::Usable(q);
        hi = q > hi ? q : hi;
        lo = q < lo ? q : lo;
      };
      take(mid[x - 1]), take(mid[x + 1]), take(up[x]), take(dn[x]);
      if (box) take(up[x - 1]), take(up[x + 1]), take(dn[x - 1]), take(dn[x + 1]);
      if (!usable || !Rule::Equal(v, v > T(0) ? hi : lo)) continue;
      pPoints[count] = RymPoint32{x, y};
      *pPointCount = ++count;
      if (count == maxPoints) return rymOk;
    }
  }
  return rymOk;
}

RymResult PeaksBufferSize(int roiWidth, int* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roiWidth < 1, rymErrBadSize);
  return StoreSize32(PeaksBufferBytes(roiWidth), pBufferSize);
}

}  // namespace
}  // namespace rym

using namespace rym;

extern "C" {

RYM_API RymResult rymiFindPeaks3x3_32f_C1R(const float* pSrc, int srcStep, RymSize32 roiSize, float threshold,
                                           RymPoint32* pPoints, int maxPoints, int* pPointCount, RymNormCode norm,
                                           int margin, uint8_t* pBuffer) {
  return FindPeaks<PeakRule32f>(pSrc, srcStep, roiSize, threshold, pPoints, maxPoints, pPointCount, norm, margin,
                                pBuffer);
}
RYM_API RymResult rymiFindPeaks3x3_32s_C1R(const int32_t* pSrc, int srcStep, RymSize32 roiSize,
                                           int32_t threshold, RymPoint32* pPoints, int maxPoints,
                                           int* pPointCount, RymNormCode norm, int margin, uint8_t* pBuffer) {
  return FindPeaks<PeakRule32s>(pSrc, srcStep, roiSize, threshold, pPoints, maxPoints, pPointCount, norm, margin,
                                pBuffer);
}
// One size for both element types, under both names.
RYM_API RymResult rymiFindPeaks3x3GetBufferSize_32f_C1R(int roiWidth, int* pBufferSize) {
  return PeaksBufferSize(roiWidth, pBufferSize);
}
RYM_API RymResult rymiFindPeaks3x3GetBufferSize_32s_C1R(int roiWidth, int* pBufferSize) {
  return PeaksBufferSize(roiWidth, pBufferSize);
}

}  // extern "C"
