// Speckle marking: small 4-connected regions of similar values are overwritten with a marker
// value. Checks in their documented order, then one raster scan that grows each region from
// its first pixel over an explicit stack and overwrites speckles through their label's flag.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "common/size_math.h"
#include "common/status.h"
#include "core/memory.h"
#include "rymcv.h"

namespace rym {
namespace {

CheckedSize SpeckleBufferBytes(int64_t w, int64_t h) { return CheckedSize(w) * h * 13 + 64; }

// a and b are 4-adjacent pixels of one region.
template <typename T>
inline bool Connects(T a, T b, T maxPixDiff) {
  if constexpr (std::is_same_v<T, float>) {
    return maxPixDiff >= std::fabs(a - b);
  } else {
    const int32_t d = int32_t(a) - int32_t(b);
    return (d < 0 ? -d : d) <= int32_t(maxPixDiff);
  }
}

struct SpecklePixel {
  int32_t x, y;
};

template <typename T>
void MarkSpeckles(T* image, int64_t step, RymSize32 roi, T speckleVal, int32_t maxSpeckleSize, T maxPixDiff,
                  uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height, n = w * h;
  uint8_t* base = pBuffer + ((64 - (reinterpret_cast<uintptr_t>(pBuffer) & 63)) & 63);
  SpecklePixel* stack = reinterpret_cast<SpecklePixel*>(base);
  int32_t* labels = reinterpret_cast<int32_t*>(base + 8 * n);
  uint8_t* speckle = base + 12 * n;
  Zero_8u_Kernel(reinterpret_cast<uint8_t*>(labels), 4 * n);
  auto row = [&](int64_t y) { return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(image) + y * step); };
  int64_t next = 1;
  for (int64_t y = 0; y < h; ++y) {
    T* r = row(y);
    int32_t* lr = labels + y * w;
    for (int64_t x = 0; x < w; ++x) {
      if (r[x] == speckleVal) continue;
      if (lr[x] != 0) {
        if (speckle[lr[x] - 1]) r[x] = speckleVal;
        continue;
      }
      const int32_t label = int32_t(next);
      lr[x] = label;
      int64_t top = 0;
      stack[top++] = SpecklePixel{int32_t(x), int32_t(y)};
      int64_t count = 1;
      while (top > 0) {
        const SpecklePixel p = stack[--top];
        const T v = row(p.y)[p.x];
        auto visit = [&](int64_t nx, int64_t ny) {
          int32_t& l = labels[ny * w + nx];
          if (l != 0) return;
          const T u = row(ny)[nx];
          if (!Connects(v, u, maxPixDiff) || u == speckleVal) return;
          l = label;
          stack[top++] = SpecklePixel{int32_t(nx), int32_t(ny)};
          ++count;
        };
        if (p.x < w - 1) visit(p.x + 1, p.y);
        if (p.x > 0) visit(p.x - 1, p.y);
        if (p.y > 0) visit(p.x, p.y - 1);
        if (p.y < h - 1) visit(p.x, p.y + 1);
      }
      if (count <= maxSpeckleSize) {
        speckle[label - 1] = 1;
        r[x] = speckleVal;
      } else {
        speckle[label - 1] = 0;
      }
      ++next;
    }
  }
}

template <typename T>
RymResult MarkSpecklesEntry(T* pImage, int imageStep, RymSize32 roi, T speckleVal, int maxSpeckleSize,
                            T maxPixDiff, RymNormCode norm, uint8_t* pBuffer) {
  RYM_RETURN_IF(!pImage || !pBuffer, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(norm != rymNormL1, rymErrBadNorm);
  RYM_RETURN_IF(int64_t(imageStep) < int64_t(sizeof(T)) * roi.width, rymErrBadStep);
  RYM_RETURN_IF(imageStep % int(sizeof(T)) != 0, rymErrStepNotMultiple);
  // A region whose buffer the size query cannot report has no buffer to work in.
  RYM_RETURN_IF(!SpeckleBufferBytes(roi.width, roi.height).FitsInt32(), rymErrSizeOverLimit);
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
