// Window standard deviations over plain and tilted integral images. Corner positions and the
// pixel count are formed in 64 bits; per pixel the mean and mean square multiply by the
// reciprocal formed once per call, and the variance is one fused multiply-add.
#include <cmath>
#include <cstdint>

#include "common/machine.h"
#include "detection/integral/integral.h"
#include "detection/integral/stddev.h"

namespace rym {
namespace {

// Four-corner combinations (a - b) - (c - d) in the arithmetic of each element type.
inline float Combine(float a, float b, float c, float d) { return (a - b) - (c - d); }
inline double Combine(double a, double b, double c, double d) { return (a - b) - (c - d); }
inline int32_t Combine(int32_t a, int32_t b, int32_t c, int32_t d) {
  return int32_t((uint32_t(a) - uint32_t(b)) - (uint32_t(c) - uint32_t(d)));
}

// The corner offsets of the window of pixel (0, 0): rows and columns of the four elements
// in the order of the combination (tl, tr, bl, br; or top, left, right, bottom).
struct WindowCorners {
  int64_t row[4];
  int64_t col[4];
};

WindowCorners CornersOf(RymRect32 r, bool tilted) {
  const int64_t x = r.x, y = r.y, w = r.width, h = r.height;
  if (!tilted) return {{y, y, y + h, y + h}, {x, x + w, x, x + w}};
  return {{x + y, x + y + h, x + y + w, x + y + w + h}, {x - y, x - y - h, x - y + w, x - y + w - h}};
}

template <typename TS, typename TQ, typename TD, typename Finish>
void WindowRows(const StdDevCall<TS, TQ, TD>& c, bool tilted, Finish finish) {
  const WindowCorners k = CornersOf(c.rect, tilted);
  for (int64_t i = 0; i < c.roi.height; ++i) {
    const TS* s[4];
    const TQ* q[4];
    for (int n = 0; n < 4; ++n) {
      s[n] = PlaneRow(c.src, c.srcStep, i + k.row[n]) + k.col[n];
      q[n] = PlaneRow(c.sqr, c.sqrStep, i + k.row[n]) + k.col[n];
    }
    TD* out = PlaneRow(c.dst, c.dstStep, i);
    for (int64_t j = 0; j < c.roi.width; ++j)
      out[j] = finish(Combine(s[0][j], s[1][j], s[2][j], s[3][j]), Combine(q[0][j], q[1][j], q[2][j], q[3][j]));
  }
}

int64_t PixelCount(RymRect32 r, bool tilted) {
  return (tilted ? 2 : 1) * int64_t(r.width) * int64_t(r.height);
}

// f32 results: mean and mean square in double, the variance rounded once to f32.
template <typename TS>
void StdDev32f(const StdDevCall<TS, double, float>& c, bool tilted) {
  const double rn = 1.0 / double(PixelCount(c.rect, tilted));
  WindowRows(c, tilted, [rn](TS s, double q) {
    const double m = double(s) * rn, m2 = q * rn;
    float v = float(FusedMulAdd(-m, m, m2));
    if (v < 0.0f) v = 0.0f;
    return std::sqrt(v);
  });
}

// 2^-scaleFactor, exact, clamped to the positive float range.
float ScaleMultiplier(int32_t scaleFactor) {
  const int64_t e = -int64_t(scaleFactor);
  return std::ldexp(1.0f, int(e < -149 ? -149 : e > 127 ? 127 : e));
}

// int32 results in single precision: d * k + 0.5 truncated; from 2^31 on, the largest int32.
void StdDev32s(const StdDevCall<int32_t, int32_t, int32_t>& c, bool tilted, int32_t scaleFactor) {
  const float rn = 1.0f / float(PixelCount(c.rect, tilted));
  const float k = ScaleMultiplier(scaleFactor);
  WindowRows(c, tilted, [rn, k](int32_t s, int32_t q) {
    const float m = float(s) * rn, m2 = float(q) * rn;
    float v = FusedMulAdd(-m, m, m2);
    if (v < 0.0f) v = 0.0f;
    const float r = FusedMulAdd(std::sqrt(v), k, 0.5f);
    return r >= 2147483648.0f ? INT32_MAX : CvtTruncToI32(r);
  });
}

}  // namespace

void RectStdDev_32f(const StdDevCall<float, double, float>& c, bool tilted) { StdDev32f(c, tilted); }
void RectStdDev_32s32f(const StdDevCall<int32_t, double, float>& c, bool tilted) { StdDev32f(c, tilted); }
void RectStdDev_32s(const StdDevCall<int32_t, int32_t, int32_t>& c, bool tilted, int32_t scaleFactor) {
  StdDev32s(c, tilted, scaleFactor);
}

}  // namespace rym
