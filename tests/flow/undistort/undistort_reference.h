// Scalar models of the radial undistortion and of the camera undistortion maps, shared by the
// tests and the fuzz target.
//
// The radial model rounds every operation toward zero in software, from the exact error of
// the round-to-nearest result, and never changes the processor's rounding mode: a compiler
// may move arithmetic across a mode change (clang sinks the 1 / (f * f) constants below an
// fesetround call, even with -frounding-math), so a model that switched modes itself would
// compute its caller-mode constants in the wrong mode. Call the models in the default mode.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "rymcv.h"

namespace undistortref {

// ---- Rounding toward zero ----------------------------------------------------------------

// a + b rounded toward zero: the nearest sum, one step toward zero where it lies beyond the
// exact sum (the exact error from the two-sum); a finite overflow gives the largest float.
inline float AddZ(float a, float b) {
  const float s = a + b;
  if (!std::isfinite(s)) return std::isinf(s) && std::isfinite(a) && std::isfinite(b) ? std::copysign(FLT_MAX, s) : s;
  const float bb = s - a;
  const float err = (a - (s - bb)) + (b - bb);
  return err != 0.0f && (err > 0.0f) != (s > 0.0f) ? std::nextafter(s, 0.0f) : s;
}
inline float SubZ(float a, float b) { return AddZ(a, -b); }

// a * b rounded toward zero: the double product is exact.
inline float MulZ(float a, float b) {
  const double exact = double(a) * double(b);
  const float f = float(exact);
  if (std::isnan(exact) || std::isinf(exact)) return f;
  return std::fabs(double(f)) > std::fabs(exact) ? std::nextafter(f, 0.0f) : f;
}

// float(index) rounded toward zero (exact below 2^24).
inline float FromIndexZ(int64_t i) {
  const float f = float(i);
  return std::fabs(double(f)) > std::fabs(double(i)) ? std::nextafter(f, 0.0f) : f;
}

// ---- Radial undistortion -------------------------------------------------------------------

struct Lens {
  float fx, fy, cx, cy, k1, k2;
};

// The radial undistortion of a W x H image of C channels into dst; pixels whose position is
// outside keep dst's contents. Steps in bytes. The constants 1 / (f * f) and the limits are
// formed in the caller's (nearest) mode, everything else toward zero, in each form's order:
// the buffered form squares dx before scaling it, and its 32f variant also dy, takes
// t = (rx * m) + (ax + ay) and sums the last W mod 4 pixels of a three-channel row as a
// running sum.
template <typename T, int C>
void UndistortRadial(const T* src, int64_t srcStep, T* dst, int64_t dstStep, int64_t W, int64_t H, const Lens& l,
                     bool buffered) {
  constexpr bool kFloat = std::is_same_v<T, float>;
  const float ifx2 = 1.0f / (l.fx * l.fx), ify2 = 1.0f / (l.fy * l.fy), twoK2 = l.k2 + l.k2;
  const float xLimit = float(W - 1), yLimit = float(H - 1);
  const int64_t stepE = srcStep / int64_t(sizeof(T));
  const bool bufFloat = buffered && kFloat;
  for (int64_t i = 0; i < H; ++i) {
    const float y = FromIndexZ(i), dy = SubZ(y, l.cy);
    const float ry = bufFloat ? MulZ(MulZ(dy, dy), ify2) : MulZ(MulZ(ify2, dy), dy);
    const float m = MulZ(twoK2, ry), ay = MulZ(AddZ(MulZ(l.k2, ry), l.k1), ry);
    T* out = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(dst) + i * dstStep);
    for (int64_t j = 0; j < W; ++j) {
      const float x = FromIndexZ(j), dx = SubZ(x, l.cx);
      const float rx = buffered ? MulZ(MulZ(dx, dx), ifx2) : MulZ(MulZ(ifx2, dx), dx);
      const float ax = MulZ(AddZ(MulZ(l.k2, rx), l.k1), rx);
      const float t = bufFloat ? AddZ(MulZ(rx, m), AddZ(ax, ay)) : AddZ(ax, AddZ(MulZ(m, rx), ay));
      const float xs = AddZ(MulZ(dx, t), x), ys = AddZ(MulZ(dy, t), y);
      if (!(xs >= 0 && ys >= 0 && xs < xLimit && ys < yLimit)) continue;
      const int64_t ix = int64_t(xs), iy = int64_t(ys);
      const float a = SubZ(xs, float(ix)), b = SubZ(ys, float(iy));
      const float oma = SubZ(1.0f, a), omb = SubZ(1.0f, b);
      const float w00 = MulZ(oma, omb), w10 = MulZ(a, omb), w01 = MulZ(oma, b), w11 = MulZ(a, b);
      for (int k = 0; k < C; ++k) {
        const T* s = src + iy * stepE + C * ix + k;
        const float q00 = MulZ(float(s[0]), w00), q10 = MulZ(float(s[C]), w10);
        const float q01 = MulZ(float(s[stepE]), w01), q11 = MulZ(float(s[stepE + C]), w11);
        if constexpr (kFloat) {
          const bool running = buffered && C == 3 && j >= W / 4 * 4;
          out[C * j + k] = running ? AddZ(AddZ(AddZ(q00, q10), q01), q11) : AddZ(AddZ(q00, q10), AddZ(q01, q11));
        } else {
          out[C * j + k] = T(int32_t(AddZ(AddZ(AddZ(q00, q01), AddZ(q10, q11)), 0.5f)));
        }
      }
    }
  }
}

// ---- Camera undistortion maps -------------------------------------------------------------

struct Camera {
  float fx, fy, cx, cy, k1, k2, p1, p2;
};

// The maps of a W x H region as the model states them, every operation rounded to nearest
// on its own; p1 = p2 = 0 takes the radial-only evaluation.
inline void CameraMaps(const Camera& c, int64_t W, int64_t H, std::vector<float>& xs, std::vector<float>& ys) {
  xs.assign(size_t(W * H), 0);
  ys.assign(size_t(W * H), 0);
  const bool radial = c.p1 == 0.0f && c.p2 == 0.0f;
  for (int64_t i = 0; i < H; ++i)
    for (int64_t j = 0; j < W; ++j) {
      const float x = float(j), y = float(i);
      const float du = x - c.cx, dv = y - c.cy;
      float xm, ym;
      if (radial) {
        const float ifx2 = 1.0f / (c.fx * c.fx), ify2 = 1.0f / (c.fy * c.fy);
        const float x2 = (du * du) * ifx2, y2 = (dv * dv) * ify2;
        const float t = (x2 * ((c.k2 + c.k2) * y2)) + ((((c.k2 * x2) + c.k1) * x2) + (((c.k2 * y2) + c.k1) * y2));
        xm = (du * t) + x;
        ym = (dv * t) + y;
      } else {
        const float xn = du * (1.0f / c.fx), yn = dv * (1.0f / c.fy);
        const float r2 = (xn * xn) + (yn * yn);
        const float t = ((((c.k2 * r2) + c.k1) * r2) + ((c.p2 + c.p2) * xn)) + ((c.p1 + c.p1) * yn);
        xm = (t * du) + (((c.fx * c.p2) * r2) + x);
        ym = (t * dv) + (((c.fy * c.p1) * r2) + y);
      }
      xs[size_t(i * W + j)] = xm;
      ys[size_t(i * W + j)] = ym;
    }
}

// The radial export of one form, by element type and channel count.
template <typename T, int C>
RymResult RadialCall(const T* s, int ss, T* d, int ds, RymSize32 roi, const Lens& l, uint8_t* buf) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    return (C == 1 ? rymiUndistortRadial_8u_C1R : rymiUndistortRadial_8u_C3R)(s, ss, d, ds, roi, l.fx, l.fy, l.cx,
                                                                             l.cy, l.k1, l.k2, buf);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return (C == 1 ? rymiUndistortRadial_16u_C1R : rymiUndistortRadial_16u_C3R)(s, ss, d, ds, roi, l.fx, l.fy, l.cx,
                                                                               l.cy, l.k1, l.k2, buf);
  } else {
    return (C == 1 ? rymiUndistortRadial_32f_C1R : rymiUndistortRadial_32f_C3R)(s, ss, d, ds, roi, l.fx, l.fy, l.cx,
                                                                               l.cy, l.k1, l.k2, buf);
  }
}

}  // namespace undistortref
