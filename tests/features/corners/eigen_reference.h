// Plain reference of the eigen analysis: the derivatives by the gradient family's filters
// (tested on their own), the products, the 32f low-pass export out of place into planes of
// its own, then the per-pixel formulas of the eigen stages. Shared by the tests and the fuzz
// target.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "features/gradient/gradient.h"
#include "rymcv.h"

namespace eigentest {

// The six values of one pixel; `fused` for pixels of whole groups of four from the row start.
inline void SixRef(float Sxx, float Syy, float Sxy, float s, float sigma, bool fused, float* o) {
  const float a = s * Sxx, b = s * Sxy, c = s * Syy;
  const float eps = 0.001f * (a > c ? a : c);
  if (eps > (a < c ? a : c) || eps > a * c - b * b) {
    for (int i = 0; i < 6; ++i) o[i] = 0;
    return;
  }
  const float apc = fused ? std::fma(s, Sxx, c) : a + c, amc = fused ? std::fma(s, Sxx, -c) : a - c;
  const float bb4 = 4.0f * (b * b);
  const float d = std::sqrt(fused ? std::fma(amc, amc, bb4) : amc * amc + bb4);
  o[0] = 0.5f * (apc + d), o[1] = 0.5f * (apc - d);
  if (eps > std::fabs(b)) {
    o[2] = 0, o[3] = 1, o[4] = 1, o[5] = 0;
    return;
  }
  const float t = sigma * b;
  for (int k = 0; k < 2; ++k) {
    const float u = fused ? std::fma(-s, Sxx, o[k]) : o[k] - a;
    float m = std::sqrt(fused ? std::fma(u, u, t * t) : t * t + u * u);
    m = m > 0x1p-23f ? m : 0x1p-23f;
    const float r = 1.0f / m;
    o[2 + 2 * k] = t * r, o[3 + 2 * k] = u * r;
  }
}

// The result of a Border form (out 0: six values, 1: smaller eigenvalue) for a W x H region at
// src, row by row without gaps; false when a stage refuses (it should not).
template <typename T>
bool StageReference(const T* src, int srcStep, int W, int H, int out, int kind, int deriv, int window, int code,
                    T value, std::vector<float>* result) {
  using D = std::conditional_t<std::is_same_v<T, float>, float, int16_t>;
  using Filter = RymResult (*)(const T*, int32_t, D*, int32_t, RymSize32, int32_t, int32_t, T, uint8_t*);
  Filter fx, fy;
  if constexpr (std::is_same_v<T, float>) {
    fx = kind == 0 ? rym::SobelXNegBorder_32f_C1R : kind == 1 ? rym::ScharrXBorder_32f_C1R : rym::SobelXBorder_32f_C1R;
    fy = kind == 1 ? rym::ScharrYBorder_32f_C1R : rym::SobelYBorder_32f_C1R;
  } else {
    fx = kind == 0 ? rym::SobelXNegBorder_8u16s_C1R
                   : kind == 1 ? rym::ScharrXBorder_8u16s_C1R : rym::SobelXBorder_8u16s_C1R;
    fy = kind == 1 ? rym::ScharrYBorder_8u16s_C1R : rym::SobelYBorder_8u16s_C1R;
  }
  const size_t n = size_t(W) * size_t(H);
  const RymSize32 roi{W, H};
  int db = 0, lb = 0;
  if (rym::DerivBorderGetBufferSize(roi, deriv * 11, std::is_same_v<T, float> ? rymElem32f : rymElem8u,
                                    std::is_same_v<T, float> ? rymElem32f : rymElem16s, 1, &db) != rymOk ||
      rymiFilterLowpassGetBufferSize_32f_C1R(roi, static_cast<RymMaskCode>(window * 11), &lb) != rymOk)
    return false;
  std::vector<uint8_t> scratch(size_t(db > lb ? db : lb));
  std::vector<D> gx(n), gy(n);
  if (fx(src, srcStep, gx.data(), W * int(sizeof(D)), roi, deriv * 11, code, value, scratch.data()) != rymOk ||
      fy(src, srcStep, gy.data(), W * int(sizeof(D)), roi, deriv * 11, code, value, scratch.data()) != rymOk)
    return false;
  std::vector<float> p[3], m[3];
  for (size_t i = 0; i < n; ++i) {
    const float a = float(gx[i]), b = float(gy[i]);
    p[0].push_back(a * a), p[1].push_back(a * b), p[2].push_back(b * b);
  }
  const int rule = code == 0xF0 ? 3 : code & 0xF;
  for (int k = 0; k < 3; ++k) {
    m[k].resize(n);
    if (rymiFilterLowpassBorder_32f_C1R(p[k].data(), 4 * W, m[k].data(), 4 * W, roi, static_cast<RymMaskCode>(window * 11), rule,
                                        float(value), scratch.data()) != rymOk)
      return false;
  }
  float s = 1.0f / (deriv == 3 ? 4080.0f : 65280.0f);
  if (kind == 1) s *= 0.6125f;
  result->clear();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const size_t i = size_t(y) * size_t(W) + size_t(x);
      const float xx = m[0][i], xy = m[1][i], yy = m[2][i];
      if (out == 0) {
        float o[6];
        SixRef(xx, yy, xy, s, kind == 1 ? 1.0f : -1.0f, x < (W & ~3), o);
        result->insert(result->end(), o, o + 6);
      } else {
        const float d = xx - yy;
        result->push_back((0.5f * s) * ((xx + yy) - std::sqrt(std::fma(d, d, 4.0f * (xy * xy)))));
      }
    }
  return true;
}

}  // namespace eigentest
