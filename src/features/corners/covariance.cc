// Covariance products and the scalar forms of the eigen stages (the reference of the vector
// kernels in eigen_kernels-inl.h and the pixels they leave). The six-value stage takes its
// blocked form (the sums a + c, a - c, l - a and the sums of squares each one fused step) for
// the pixels of whole groups of four from the row start, and the separate operations for the
// last 1 to 3 pixels of a row, so every target gives the same bits.
#include "features/corners/covariance.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "common/machine.h"

namespace rym {
namespace {

template <typename T>
void Products(const T* gx, const T* gy, float* pxx, float* pyy, float* pxy, int32_t stride, RymSize32 roi) {
  for (int64_t y = 0; y < roi.height; ++y) {
    const int64_t o = y * stride;
    for (int32_t x = 0; x < roi.width; ++x) {
      const float a = float(gx[o + x]), b = float(gy[o + x]);
      pxx[o + x] = a * a;
      pyy[o + x] = b * b;
      pxy[o + x] = a * b;
    }
  }
}

constexpr float kVectorFloor = 0x1p-23f;

// One pixel of the six-value stage; kFused selects the blocked form.
template <bool kFused>
void EigenPixel(float Sxx, float Syy, float Sxy, float s, float sigma, float* out) {
  const float a = s * Sxx, b = s * Sxy, c = s * Syy;
  const float eps = 0.001f * OrderedMax(a, c);
  if (eps > OrderedMin(a, c) || eps > a * c - b * b) {
    std::memset(out, 0, 6 * sizeof(float));
    return;
  }
  const float apc = kFused ? std::fma(s, Sxx, c) : a + c;
  const float amc = kFused ? std::fma(s, Sxx, -c) : a - c;
  const float bb4 = 4.0f * (b * b);
  const float d = std::sqrt(kFused ? std::fma(amc, amc, bb4) : amc * amc + bb4);
  const float l1 = 0.5f * (apc + d), l2 = 0.5f * (apc - d);
  out[0] = l1;
  out[1] = l2;
  if (eps > std::fabs(b)) {
    out[2] = 0.0f, out[3] = 1.0f, out[4] = 1.0f, out[5] = 0.0f;
    return;
  }
  const float t = sigma * b, tt = t * t;
  const float u1 = kFused ? std::fma(-s, Sxx, l1) : l1 - a;
  const float u2 = kFused ? std::fma(-s, Sxx, l2) : l2 - a;
  const float m1 = OrderedMax(std::sqrt(kFused ? std::fma(u1, u1, tt) : tt + u1 * u1), kVectorFloor);
  const float m2 = OrderedMax(std::sqrt(kFused ? std::fma(u2, u2, tt) : tt + u2 * u2), kVectorFloor);
  const float r1 = 1.0f / m1, r2 = 1.0f / m2;
  out[2] = t * r1;
  out[3] = u1 * r1;
  out[4] = t * r2;
  out[5] = u2 * r2;
}

}  // namespace

void CovarianceProducts_32f_C1R(const float* gx, const float* gy, float* pxx, float* pyy, float* pxy,
                                int32_t stride, RymSize32 roi) {
  Products(gx, gy, pxx, pyy, pxy, stride, roi);
}

void CovarianceProducts_16s32f_C1R(const int16_t* gx, const int16_t* gy, float* pxx, float* pyy, float* pxy,
                                   int32_t stride, RymSize32 roi) {
  Products(gx, gy, pxx, pyy, pxy, stride, roi);
}

void EigenValsVecsPixelsScalar(const float* xx, const float* yy, const float* xy, float* out, int32_t from,
                               int32_t to, int32_t blocked, float s, float sigma) {
  for (int32_t x = from; x < to; ++x) {
    if (x < blocked) {
      EigenPixel<true>(xx[x], yy[x], xy[x], s, sigma, out + 6 * int64_t(x));
    } else {
      EigenPixel<false>(xx[x], yy[x], xy[x], s, sigma, out + 6 * int64_t(x));
    }
  }
}

void MinEigenValPixelsScalar(const float* xx, const float* yy, const float* xy, float* out, int32_t from, int32_t to,
                             float h) {
  for (int32_t x = from; x < to; ++x) {
    const float dxy = xx[x] - yy[x];
    out[x] = h * ((xx[x] + yy[x]) - std::sqrt(std::fma(dxy, dxy, 4.0f * (xy[x] * xy[x]))));
  }
}

}  // namespace rym
