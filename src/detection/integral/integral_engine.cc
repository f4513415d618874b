// Row loops of the plain and tilted integral images. Each plane row is built from the source
// row and the plane row above it; the float running sums follow the fixed groups of eight
// (carry C between groups), so results do not depend on the vector width.
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "detection/integral/integral.h"
#include "detection/integral/integral_kernels.h"

namespace rym {
namespace {

template <typename T>
void FillRow(T* row, int64_t count, T value) {
  for (int64_t i = 0; i < count; ++i) row[i] = value;
}

// The 32-bit wrapping running sum of a row (values or squares), added to the row above.
template <bool kSquare>
void RowSum32s(const uint8_t* s, const int32_t* above, int32_t* out, int64_t w) {
  IntegralRow32s(s, above, out, w, kSquare);
}

// Exact integer running sum of squares, added to the row above in double precision.
void RowSqr64f(const uint8_t* s, const double* above, double* out, int64_t w) {
  int64_t r = 0;
  for (int64_t x = 0; x < w; ++x) {
    r += int64_t(s[x]) * s[x];
    out[x + 1] = double(r) + above[x + 1];
  }
}

// Single-precision running sum of an 8u row in the groups of eight (IntegralRow8u32f).
void RowSum8u32f(const uint8_t* s, const float* above, float* out, int64_t w) { IntegralRow8u32f(s, above, out, w); }

// The same for a 32f row, with the partial sums of a group in their fixed order.
void RowSum32f(const float* a, const float* above, float* out, int64_t w) {
  float c = 0.0f;
  int64_t x = 0;
  for (; x + 8 <= w; x += 8) {
    const float* g = a + x;
    float u[8];
    u[0] = g[0];
    u[1] = g[0] + g[1];
    u[2] = (g[1] + g[2]) + g[0];
    u[3] = (g[2] + g[3]) + (g[0] + g[1]);
    const float b4 = g[4], b5 = g[4] + g[5], b6 = (g[5] + g[6]) + g[4], b7 = (g[6] + g[7]) + (g[4] + g[5]);
    u[4] = b4 + u[3];
    u[5] = b5 + u[3];
    u[6] = b6 + u[3];
    u[7] = b7 + u[3];
    for (int k = 0; k < 8; ++k) out[x + k + 1] = (u[k] + c) + above[x + k + 1];
    c = u[7] + c;
  }
  for (; x < w; ++x) {
    c = c + a[x];
    out[x + 1] = c + above[x + 1];
  }
}

// Drives the rows of one or two plain planes: row 0 and column 0 hold the constants.
template <typename TD, typename TQ, typename RowD, typename RowQ>
void PlainPlanes(const uint8_t* src, int64_t srcStep, IntegralPlane<TD> d, const IntegralPlane<TQ>* q,
                 RymSize32 roi, RowD rowD, RowQ rowQ) {
  const int64_t w = roi.width;
  FillRow(d.data, w + 1, d.value);
  if (q) FillRow(q->data, w + 1, q->value);
  for (int64_t y = 0; y < roi.height; ++y) {
    const uint8_t* s = PlaneRow(src, srcStep, y);
    TD* out = PlaneRow(d.data, d.step, y + 1);
    out[0] = d.value;
    rowD(s, PlaneRow(d.data, d.step, y), out, w);
    if (q) {
      TQ* oq = PlaneRow(q->data, q->step, y + 1);
      oq[0] = q->value;
      rowQ(s, PlaneRow(q->data, q->step, y), oq, w);
    }
  }
}

constexpr auto kNoRow = [](const uint8_t*, const void*, void*, int64_t) {};

}  // namespace

void Integral_32f(const float* src, int64_t srcStep, IntegralPlane<float> dst, RymSize32 roi) {
  const int64_t w = roi.width;
  FillRow(dst.data, w + 1, 0.0f);
  for (int64_t y = 0; y < roi.height; ++y) {
    float* out = PlaneRow(dst.data, dst.step, y + 1);
    out[0] = 0.0f;
    RowSum32f(PlaneRow(src, srcStep, y), PlaneRow(dst.data, dst.step, y), out, w);
  }
}

void Integral_8u32f(const uint8_t* src, int64_t srcStep, IntegralPlane<float> dst, RymSize32 roi) {
  PlainPlanes<float, float>(src, srcStep, dst, nullptr, roi, RowSum8u32f, kNoRow);
}

void Integral_8u32s(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst, RymSize32 roi) {
  PlainPlanes<int32_t, int32_t>(src, srcStep, dst, nullptr, roi, RowSum32s<false>, kNoRow);
}

void SqrIntegral_8u32f64f(const uint8_t* src, int64_t srcStep, IntegralPlane<float> dst,
                          IntegralPlane<double> sqr, RymSize32 roi) {
  PlainPlanes<float, double>(src, srcStep, dst, &sqr, roi, RowSum8u32f, RowSqr64f);
}

void SqrIntegral_8u32s64f(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst,
                          IntegralPlane<double> sqr, RymSize32 roi) {
  PlainPlanes<int32_t, double>(src, srcStep, dst, &sqr, roi, RowSum32s<false>, RowSqr64f);
}

void SqrIntegral_8u32s(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst,
                       IntegralPlane<int32_t> sqr, RymSize32 roi) {
  PlainPlanes<int32_t, int32_t>(src, srcStep, dst, &sqr, roi, RowSum32s<false>, RowSum32s<true>);
}

// ---- Tilted planes ----
namespace {

// The arithmetic of one member's plane: Inner for columns 1 .. W - 1 (pixel terms s0, s1),
// Last for column W (s0 only). L, U, R are the elements (r-1, c-1), (r-2, c), (r-1, c+1).
struct Tilt32s {
  static int32_t Inner(int32_t l, int32_t u, int32_t r, uint32_t s0, uint32_t s1) {
    return int32_t(uint32_t(l) - uint32_t(u) + uint32_t(r) + s0 + s1);
  }
  static int32_t Last(int32_t l, int32_t u, int32_t r, uint32_t s0) {
    return int32_t(uint32_t(l) - uint32_t(u) + uint32_t(r) + s0);
  }
};
struct Tilt32sSqr {
  static int32_t Inner(int32_t l, int32_t u, int32_t r, uint32_t s0, uint32_t s1) {
    return Tilt32s::Inner(l, u, r, s0 * s0, s1 * s1);
  }
  static int32_t Last(int32_t l, int32_t u, int32_t r, uint32_t s0) { return Tilt32s::Last(l, u, r, s0 * s0); }
};
// rymiTiltedIntegral_8u32f_C1R: ((L - U) + R) + (s0 + s1) in double, rounded once.
struct Tilt32f {
  static float Inner(float l, float u, float r, uint32_t s0, uint32_t s1) {
    return float(((double(l) - double(u)) + double(r)) + double(s0 + s1));
  }
  static float Last(float l, float u, float r, uint32_t s0) {
    return float(((double(l) - double(u)) + double(r)) + double(s0));
  }
};
// The T plane of rymiTiltedSqrIntegral_8u32f64f_C1R.
struct Tilt32fOfSqr {
  static float Inner(float l, float u, float r, uint32_t s0, uint32_t s1) {
    return float((((double(l) - double(u)) + double(r)) + double(s0)) + double(s1));
  }
  static float Last(float l, float u, float r, uint32_t s0) {
    return float(((double(s0) + double(l)) + double(r)) - double(u));
  }
};
// Q planes in double: ((q + L) - U) + R; column W of the 8u32f64f form adds R before U.
template <bool kLastRThenU>
struct Tilt64f {
  static double Inner(double l, double u, double r, uint32_t s0, uint32_t s1) {
    return ((double(s0 * s0 + s1 * s1) + l) - u) + r;
  }
  static double Last(double l, double u, double r, uint32_t s0) {
    const double q = double(s0 * s0);
    return kLastRThenU ? ((q + l) + r) - u : ((q + l) - u) + r;
  }
};

template <typename Op, typename T>
void TiltedRow(const uint8_t* s, const T* up2, const T* up1, T* out, int64_t w) {
  out[0] = up1[1];
  for (int64_t c = 1; c < w; ++c) out[c] = Op::Inner(up1[c - 1], up2[c], up1[c + 1], s[c - 1], s[c]);
  out[w] = Op::Last(up1[w - 1], up2[w], up1[w + 1], s[w - 1]);
  out[w + 1] = up1[w];
}

template <typename Op, typename T>
void TiltedPlane(const uint8_t* src, int64_t srcStep, IntegralPlane<T> p, RymSize32 roi) {
  const int64_t w = roi.width;
  for (int64_t y = 0; y < roi.height; ++y)
    TiltedRow<Op>(PlaneRow(src, srcStep, y), PlaneRow(p.data, p.step, y), PlaneRow(p.data, p.step, y + 1),
                  PlaneRow(p.data, p.step, y + 2), w);
}

template <typename T>
void FillTwoRows(IntegralPlane<T> p, int64_t w) {
  FillRow(p.data, w + 2, p.value);
  FillRow(PlaneRow(p.data, p.step, 1), w + 2, p.value);
}
void StreamTwoRows(IntegralPlane<int32_t> p, int64_t w) {
  SetStreaming_32s(p.value, p.data, int32_t(w + 2));
  SetStreaming_32s(p.value, PlaneRow(p.data, p.step, 1), int32_t(w + 2));
}
void StreamTwoRows(IntegralPlane<double> p, int64_t w) {
  int64_t bits;
  std::memcpy(&bits, &p.value, sizeof bits);
  SetStreaming_64s(bits, reinterpret_cast<int64_t*>(p.data), int32_t(w + 2));
  SetStreaming_64s(bits, reinterpret_cast<int64_t*>(PlaneRow(p.data, p.step, 1)), int32_t(w + 2));
}

}  // namespace

// The planes of a two-plane member are built one after the other: every element reads only
// its own plane and the source, so the order of the planes does not show.
void TiltedIntegral_8u32f(const uint8_t* src, int64_t srcStep, IntegralPlane<float> dst, RymSize32 roi) {
  FillTwoRows(dst, roi.width);
  TiltedPlane<Tilt32f>(src, srcStep, dst, roi);
}

void TiltedIntegral_8u32s(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst, RymSize32 roi) {
  FillTwoRows(dst, roi.width);
  TiltedPlane<Tilt32s>(src, srcStep, dst, roi);
}

void TiltedSqrIntegral_8u32f64f(const uint8_t* src, int64_t srcStep, IntegralPlane<float> dst,
                                IntegralPlane<double> sqr, RymSize32 roi) {
  FillTwoRows(dst, roi.width);
  FillTwoRows(sqr, roi.width);
  TiltedPlane<Tilt32fOfSqr>(src, srcStep, dst, roi);
  TiltedPlane<Tilt64f<true>>(src, srcStep, sqr, roi);
}

void TiltedSqrIntegral_8u32s64f(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst,
                                IntegralPlane<double> sqr, RymSize32 roi) {
  StreamTwoRows(dst, roi.width);
  StreamTwoRows(sqr, roi.width);
  TiltedPlane<Tilt32s>(src, srcStep, dst, roi);
  TiltedPlane<Tilt64f<false>>(src, srcStep, sqr, roi);
}

void TiltedSqrIntegral_8u32s(const uint8_t* src, int64_t srcStep, IntegralPlane<int32_t> dst,
                             IntegralPlane<int32_t> sqr, RymSize32 roi) {
  StreamTwoRows(dst, roi.width);
  StreamTwoRows(sqr, roi.width);
  TiltedPlane<Tilt32s>(src, srcStep, dst, roi);
  TiltedPlane<Tilt32sSqr>(src, srcStep, sqr, roi);
}

}  // namespace rym
