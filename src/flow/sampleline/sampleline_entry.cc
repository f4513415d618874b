// Exports of the line sampling: checks in their documented order, then the midpoint walk
// from start to end, copying whole pixels into the caller's array.
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/status.h"
#include "rymcv.h"

namespace rym {
namespace {

// Copies the max(|dx|, |dy|) + 1 pixels of the walk; a minor step is taken only when the
// error term drops strictly below zero, so halves round toward the start.
template <typename T, int C>
RymResult SampleLine(const T* pSrc, int srcStep, RymSize32 roi, T* pDst, RymPoint32 start, RymPoint32 end) {
  constexpr int64_t kPixel = int64_t(sizeof(T)) * C;
  RYM_RETURN_IF(!pSrc || !pDst, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(int64_t(srcStep) < kPixel * roi.width, rymErrBadStep);
  RYM_RETURN_IF(srcStep % int(sizeof(T)) != 0, rymErrStepNotMultiple);
  auto inside = [&](RymPoint32 p) { return p.x >= 0 && p.y >= 0 && p.x < roi.width && p.y < roi.height; };
  RYM_RETURN_IF(!inside(start) || !inside(end), rymErrOutOfRange);

  const int64_t dx = int64_t(end.x) - start.x, dy = int64_t(end.y) - start.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t stepX = dx < 0 ? -kPixel : kPixel, stepY = dy < 0 ? -int64_t(srcStep) : int64_t(srcStep);
  const bool majorX = adx > ady;
  const int64_t M = majorX ? adx : ady, m = majorX ? ady : adx;
  const int64_t major = majorX ? stepX : stepY, minor = majorX ? stepY : stepX;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(pSrc) + int64_t(start.y) * srcStep + int64_t(start.x) * kPixel;
  uint8_t* out = reinterpret_cast<uint8_t*>(pDst);
  int64_t e = M;
  for (int64_t k = 0; k <= M; ++k) {
    std::memcpy(out + k * kPixel, p, size_t(kPixel));
    if (k == M) break;
    e -= 2 * m;
    if (e < 0) {
      e += 2 * M;
      p += minor;
    }
    p += major;
  }
  return rymOk;
}

}  // namespace
}  // namespace rym

#define RYM_SAMPLE_LINE_FORMS(X) \
  X(8u, uint8_t, C1R, 1)         \
  X(8u, uint8_t, C3R, 3)         \
  X(16u, uint16_t, C1R, 1)       \
  X(16u, uint16_t, C3R, 3)       \
  X(32f, float, C1R, 1)          \
  X(32f, float, C3R, 3)
#define RYM_SAMPLE_LINE_EXPORT(E, T, L, C)                                                                    \
  extern "C" RYM_API RymResult rymiSampleLine_##E##_##L(const T* pSrc, int srcStep, RymSize32 roiSize, T* pDst, \
                                                        RymPoint32 start, RymPoint32 end) {                    \
    return rym::SampleLine<T, C>(pSrc, srcStep, roiSize, pDst, start, end);                                   \
  }
RYM_SAMPLE_LINE_FORMS(RYM_SAMPLE_LINE_EXPORT)
#undef RYM_SAMPLE_LINE_EXPORT
#undef RYM_SAMPLE_LINE_FORMS
