// The tracking engine: work-area carving, the split into gradient-image levels (level
// outer, whole-level gradient planes) and window-gradient levels (point outer, gradients of
// each window), and the Lucas-Kanade window solve. One template serves the three element
// types; LkFloat (16u, 32f: f32 windows) and Lk8u (16-bit windows holding 128 x the samples)
// supply the copies, the gradient windows and the sums.
//
// Sums have one fixed order on every target: over R row by row from the top, each row's
// pixels left to right into a row sum, each row sum then added to the total (f32 products in
// double for the float path; 64-bit integer row sums for 8u, equal to the 32-bit sums
// wherever those do not overflow, and formed as exact integer totals, which that order gives).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <hwy/cache_control.h>

#include "common/align.h"
#include "common/machine.h"
#include "core/arith.h"
#include "core/memory.h"
#include "features/gradient/gradient.h"
#include "flow/lk/lk.h"
#include "flow/lk/lk_kernels.h"
#include "rymcv.h"

namespace rym {
namespace {

// Inclusive bounds in inner window coordinates.
struct Rect {
  int32_t x0, x1, y0, y1;
  bool Empty() const { return x1 < x0 || y1 < y0; }
  int64_t Count() const { return int64_t(x1 - x0 + 1) * (y1 - y0 + 1); }
  bool operator==(const Rect& o) const { return x0 == o.x0 && x1 == o.x1 && y0 == o.y0 && y1 == o.y1; }
  bool operator!=(const Rect& o) const { return !(*this == o); }
};
inline int32_t Max32(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t Min32(int32_t a, int32_t b) { return a < b ? a : b; }
Rect Intersect(const Rect& a, const Rect& b) {
  return {Max32(a.x0, b.x0), Min32(a.x1, b.x1), Max32(a.y0, b.y0), Min32(a.y1, b.y1)};
}

// One level of both pyramids, read from the descriptors (which need no alignment).
struct Level {
  const uint8_t* prevImg;
  int32_t prevStep;
  const uint8_t* nextImg;
  int32_t nextStep;
  RymSize32 size;
  double scale;
};
template <typename T>
T ReadEntry(const T* array, int64_t i) {
  T v;
  std::memcpy(&v, array + i, sizeof(T));
  return v;
}
Level ReadLevel(const RymPyramidSpec& prev, const RymPyramidSpec& next, int32_t L) {
  return {ReadEntry(prev.images, L), ReadEntry(prev.steps, L), ReadEntry(next.images, L),
          ReadEntry(next.steps, L),   ReadEntry(prev.sizes, L), ReadEntry(prev.scales, L)};
}

// The gradient planes of the gradient-image levels and the filters' work buffer.
struct Planes {
  uint8_t* conv;  // 16u: the level image as f32
  uint8_t* x;
  uint8_t* y;
  int32_t step;  // bytes
  uint8_t* filterBuf;
};

inline float ToFloatTimes(float v, double s) { return float(double(v) * s); }
inline float ToFloatOver(float v, double s) { return float(double(v) / s); }

struct Sums {
  double gxx, gxy, gyy, bx, by;
};

// ---- The float path (16u and 32f levels, f32 windows) ----
template <typename S>
struct LkFloat {
  using Src = S;
  using Win = float;
  static constexpr int32_t kElem = std::is_same_v<S, float> ? rymElem32f : rymElem16u;
  static constexpr int kWinBytes = 4;

  static RymResult CopyPrev(const Level& lv, float* w0, int32_t w2, RymPoint32f p, RymPoint32* mn, RymPoint32* mx) {
    const S* img = reinterpret_cast<const S*>(lv.prevImg);
    if constexpr (std::is_same_v<S, float>)
      return rymiCopySubpixIntersect_32f_C1R(img, lv.prevStep, lv.size, w0, 4 * w2, RymSize32{w2, w2}, p, mn, mx);
    else
      return rymiCopySubpixIntersect_16u32f_C1R(img, lv.prevStep, lv.size, w0, 4 * w2, RymSize32{w2, w2}, p, mn,
                                                mx);
  }
  static RymResult CopyNext(const Level& lv, float* j, int32_t w2, int32_t w, RymPoint32f g, RymPoint32* mn,
                            RymPoint32* mx) {
    const S* img = reinterpret_cast<const S*>(lv.nextImg);
    if constexpr (std::is_same_v<S, float>)
      return FlowWindowCopy_32f_C1R(img, lv.nextStep, lv.size, j, 4 * w2, RymSize32{w, w}, g, mn, mx);
    else
      return FlowWindowCopy_16u32f_C1R(img, lv.nextStep, lv.size, j, 4 * w2, RymSize32{w, w}, g, mn, mx);
  }
  // The Scharr derivative divided by 32 of the level image into the x and y planes.
  static void PreparePlanes(const Level& lv, const Planes& pl) {
    float* px = reinterpret_cast<float*>(pl.x);
    float* py = reinterpret_cast<float*>(pl.y);
    if constexpr (std::is_same_v<S, float>) {
      const float* img = reinterpret_cast<const float*>(lv.prevImg);
      ScharrYBorder_32f_C1R(img, lv.prevStep, py, pl.step, lv.size, rymMask3x3, rymBorderReplicate, 0.0f,
                            pl.filterBuf);
      ScharrXBorder_32f_C1R(img, lv.prevStep, px, pl.step, lv.size, rymMask3x3, rymBorderReplicate, 0.0f,
                            pl.filterBuf);
      MulC_32f_C1R(py, pl.step, 0.03125f, py, pl.step, lv.size);
      MulC_32f_C1R(px, pl.step, 0.03125f, px, pl.step, lv.size);
    } else {
      float* conv = reinterpret_cast<float*>(pl.conv);
      Convert_16u32f_C1R(reinterpret_cast<const uint16_t*>(lv.prevImg), lv.prevStep, conv, pl.step, lv.size);
      MulC_32f_C1R(conv, pl.step, 0.03125f, conv, pl.step, lv.size);
      ScharrYBorder_32f_C1R(conv, pl.step, py, pl.step, lv.size, rymMask3x3, rymBorderReplicate, 0.0f,
                            pl.filterBuf);
      ScharrXBorder_32f_C1R(conv, pl.step, px, pl.step, lv.size, rymMask3x3, rymBorderReplicate, 0.0f,
                            pl.filterBuf);
    }
  }
  // Gradients of I sampled from the planes; (cx, cy) the plane pixel of inner pixel A's
  // corner, o the window's top-left position.
  static void GradFromPlanes(const Planes& pl, int64_t cx, int64_t cy, RymPoint32f o, const Rect& A, float* ix,
                             float* iy, int32_t w2) {
    const RymSize32 roi{A.x1 - A.x0 + 1, A.y1 - A.y0 + 1};
    const int64_t off = cy * pl.step + cx * 4;
    const int64_t at = int64_t(A.y0) * w2 + A.x0;
    rymiCopySubpix_32f_C1R(reinterpret_cast<const float*>(pl.x + off), pl.step, ix + at, 4 * w2, roi, o.x, o.y);
    rymiCopySubpix_32f_C1R(reinterpret_cast<const float*>(pl.y + off), pl.step, iy + at, 4 * w2, roi, o.x, o.y);
  }
  static void GradFromWindow(const float* w0, const Rect& A, float* ix, float* iy, int32_t w2, float* s0,
                             float* s1) {
    const int64_t at = int64_t(A.y0) * w2 + A.x0;
    ScharrWindow_32f_C1R(w0 + at, 4 * w2, A.y1 - A.y0 + 3, A.x1 - A.x0 + 3, ix + at, 4 * w2, iy + at, 4 * w2, s0,
                         s1);
  }
  // Columns of the transposed gradients start 32 bytes apart or a multiple of it; w + 3 at
  // most, so a plane takes 8 w (w + 3) bytes.
  static int64_t TransposedStride(int32_t w) { return (int64_t(w) + 3) & ~int64_t(3); }
  // The gradients of A, transposed and widened, into the scratch buffers (free once the
  // gradient windows are made; each holds 16 (w + 3)(w + 2) bytes and starts 16-byte aligned
  // in the float layout).
  static void PrepareSums(const float* ix, const float* iy, int32_t w2, int32_t w, const Rect& A, float* s0,
                          float* s1) {
    TransposeGradients_32f(ix, iy, w2, LkRect{A.x0, A.x1, A.y0, A.y1}, reinterpret_cast<double*>(s0),
                           reinterpret_cast<double*>(s1), TransposedStride(w));
  }
  static void Accumulate(const float* I, const float* J, const float* /*ix*/, const float* /*iy*/, int32_t w2,
                         int32_t w, const float* s0, const float* s1, const Rect& R, bool matrix, Sums* s) {
    double t[5];
    WindowSums_32f(I, J, reinterpret_cast<const double*>(s0), reinterpret_cast<const double*>(s1),
                   TransposedStride(w), w2,
                   LkRect{R.x0, R.x1, R.y0, R.y1}, matrix, t);
    if (matrix) {
      s->gxx = t[0];
      s->gxy = t[1];
      s->gyy = t[2];
    }
    s->bx = t[3];
    s->by = t[4];
  }
  static float Error(const float* I, const float* J, int32_t w2, const Rect& R) {
    const double e = WindowErrorSum_32f(I, J, w2, LkRect{R.x0, R.x1, R.y0, R.y1});
    return e == 0.0 ? 0.0f : float(Sqrt_64f(e / double(R.Count())));
  }
};

// ---- The 8u path: 16-bit windows of 128 x the bilinear samples ----
struct Lk8u {
  using Src = uint8_t;
  using Win = int16_t;
  static constexpr int32_t kElem = rymElem8u;
  static constexpr int kWinBytes = 2;
  static constexpr int32_t kScale = -7;

  static RymResult CopyPrev(const Level& lv, int16_t* w0, int32_t w2, RymPoint32f p, RymPoint32* mn,
                            RymPoint32* mx) {
    return rymiCopySubpixIntersect_8u16u_C1R_Sfs(lv.prevImg, lv.prevStep, lv.size, reinterpret_cast<uint16_t*>(w0),
                                                 2 * w2, RymSize32{w2, w2}, p, mn, mx, kScale);
  }
  static RymResult CopyNext(const Level& lv, int16_t* j, int32_t w2, int32_t w, RymPoint32f g, RymPoint32* mn,
                            RymPoint32* mx) {
    return FlowWindowCopy_8u16u_C1R_Sfs(lv.nextImg, lv.nextStep, lv.size, reinterpret_cast<uint16_t*>(j), 2 * w2,
                                        RymSize32{w, w}, g, mn, mx, kScale);
  }
  // 4 x the unscaled Scharr sums: the scale of the window gradients.
  static void PreparePlanes(const Level& lv, const Planes& pl) {
    int16_t* px = reinterpret_cast<int16_t*>(pl.x);
    int16_t* py = reinterpret_cast<int16_t*>(pl.y);
    ScharrYBorder_8u16s_C1R(lv.prevImg, lv.prevStep, py, pl.step, lv.size, rymMask3x3, rymBorderReplicate, 0,
                            pl.filterBuf);
    ScharrXBorder_8u16s_C1R(lv.prevImg, lv.prevStep, px, pl.step, lv.size, rymMask3x3, rymBorderReplicate, 0,
                            pl.filterBuf);
    MulC_16s_C1R_Sfs(py, pl.step, 4, py, pl.step, lv.size, 0);
    MulC_16s_C1R_Sfs(px, pl.step, 4, px, pl.step, lv.size, 0);
  }
  static void GradFromPlanes(const Planes& pl, int64_t cx, int64_t cy, RymPoint32f o, const Rect& A, int16_t* ix,
                             int16_t* iy, int32_t w2) {
    float fx = o.x - std::trunc(o.x);
    if (fx < 0.0f) fx = fx + 1.0f;
    float fy = o.y - std::trunc(o.y);
    if (fy < 0.0f) fy = fy + 1.0f;
    const float a = 1.0f - fy;
    alignas(16) float wts[16];
    const float w00 = FusedMulAdd(-a, fx, a), w01 = FusedMulAdd(-fy, fx, fx), w10 = FusedMulAdd(-fx, fy, fy),
                w11 = fx * fy;
    for (int k = 0; k < 4; ++k) {
      wts[k] = w00;
      wts[4 + k] = w01;
      wts[8 + k] = w10;
      wts[12 + k] = w11;
    }
    const int64_t cols = A.x1 - A.x0 + 1, rows = A.y1 - A.y0 + 1;
    const int64_t off = cy * pl.step + cx * 2;
    const int64_t at = int64_t(A.y0) * w2 + A.x0;
    BilinearWindow_16s_C1R(reinterpret_cast<const int16_t*>(pl.x + off), ix + at, wts, pl.step - 2 * cols,
                           2 * w2 - 2 * cols, rows, cols, pl.step, 2 * w2);
    BilinearWindow_16s_C1R(reinterpret_cast<const int16_t*>(pl.y + off), iy + at, wts, pl.step - 2 * cols,
                           2 * w2 - 2 * cols, rows, cols, pl.step, 2 * w2);
  }
  static void GradFromWindow(const int16_t* w0, const Rect& A, int16_t* ix, int16_t* iy, int32_t w2, float* s0,
                             float* s1) {
    const int64_t at = int64_t(A.y0) * w2 + A.x0;
    ScharrWindow_16s_C1R(w0 + at, 2 * w2, A.y1 - A.y0 + 3, A.x1 - A.x0 + 3, ix + at, 2 * w2, iy + at, 2 * w2, s0,
                         s1);
  }
  static void PrepareSums(const int16_t*, const int16_t*, int32_t, int32_t, const Rect&, float*, float*) {}
  // Row sums of the products are exact integers, and so is every partial total in double
  // while it stays below 2^53: every product of two int16 values or of an int16 and a
  // difference of two is below 2^31 in size, so up to 2^21 pixels the totals equal the exact
  // integer sums whatever the order.
  static constexpr int64_t kExactPixels = int64_t(1) << 21;
  static void Accumulate(const int16_t* I, const int16_t* J, const int16_t* ix, const int16_t* iy, int32_t w2,
                         int32_t /*w*/, const float* /*s0*/, const float* /*s1*/, const Rect& R, bool matrix,
                         Sums* s) {
    if (R.Count() <= kExactPixels) {
      int64_t t[5];
      WindowSums_8u(I, J, ix, iy, w2, LkRect{R.x0, R.x1, R.y0, R.y1}, matrix, t);
      if (matrix) {
        s->gxx = double(t[0]);
        s->gxy = double(t[1]);
        s->gyy = double(t[2]);
      }
      s->bx = double(t[3]);
      s->by = double(t[4]);
      return;
    }
    if (matrix) s->gxx = s->gxy = s->gyy = 0.0;
    s->bx = s->by = 0.0;
    for (int32_t y = R.y0; y <= R.y1; ++y) {
      const int64_t row = int64_t(y) * w2;
      int64_t xx = 0, xy = 0, yy = 0, bx = 0, by = 0;
      for (int32_t x = R.x0; x <= R.x1; ++x) {
        const int32_t gx = ix[row + x], gy = iy[row + x];
        if (matrix) {
          xx += gx * gx;
          xy += gx * gy;
          yy += gy * gy;
        }
        const int32_t d = int32_t(I[row + x]) - int32_t(J[row + x]);
        bx += d * gx;
        by += d * gy;
      }
      if (matrix) {
        s->gxx += double(xx);
        s->gxy += double(xy);
        s->gyy += double(yy);
      }
      s->bx += double(bx);
      s->by += double(by);
    }
  }
  static float Error(const int16_t* I, const int16_t* J, int32_t w2, const Rect& R) {
    double e = 0.0;
    if (R.Count() <= kExactPixels) {
      e = double(WindowErrorSum_8u(I, J, w2, LkRect{R.x0, R.x1, R.y0, R.y1}));
    } else {
      for (int32_t y = R.y0; y <= R.y1; ++y) {
        const int64_t row = int64_t(y) * w2;
        for (int32_t x = R.x0; x <= R.x1; ++x) {
          const int32_t d = int32_t(I[row + x]) - int32_t(J[row + x]);
          e += double(d * d);
        }
      }
    }
    return e == 0.0 ? 0.0f : float(Sqrt_64f(e / double(R.Count())) * 0.0078125);
  }
};

// Asks the cache for the rows of an image that a window of side n around c reads (clamped to
// the image; nothing for a centre without a position or a level the copies would refuse).
// Only a hint: it changes no result, but the next point's windows then arrive while this
// point is solved. Addresses are formed as integers: prefetches never fault.
void PrefetchWindow(const uint8_t* img, int64_t step, RymSize32 size, int64_t elemBytes, RymPoint32f c, int64_t n) {
  if (!img || size.width < 1 || size.height < 1 || step < int64_t(size.width) * elemBytes) return;
  if (!(std::fabs(c.x) < 1e9f) || !(std::fabs(c.y) < 1e9f)) return;
  auto clamp = [](int64_t v, int64_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  const int64_t x0 = clamp(int64_t(std::floor(c.x)) - n / 2 - 1, size.width - 1);
  const int64_t x1 = clamp(int64_t(std::floor(c.x)) + n / 2 + 1, size.width - 1);
  const int64_t y0 = clamp(int64_t(std::floor(c.y)) - n / 2 - 1, size.height - 1);
  const int64_t y1 = clamp(int64_t(std::floor(c.y)) + n / 2 + 1, size.height - 1);
  const uintptr_t base = reinterpret_cast<uintptr_t>(img);
  for (int64_t y = y0; y <= y1; ++y) {
    const uintptr_t row = base + uintptr_t(y * step);
    for (int64_t b = x0 * elemBytes; b < x1 * elemBytes; b += 64)
      hwy::Prefetch(reinterpret_cast<const uint8_t*>(row + uintptr_t(b)));
    hwy::Prefetch(reinterpret_cast<const uint8_t*>(row + uintptr_t(x1 * elemBytes)));
  }
}

enum class Outcome { kTracked, kLost, kLostEmpty };

// ε: the double square root of 2^-23 rounded to f32 (3.4526698e-4), widened back.
double OscillationEps() { return double(float(Sqrt_64f(0x1p-23))); }

template <typename P>
struct Solver {
  using Win = typename P::Win;
  int32_t w, w2, maxIterations;
  double t2, eps;
  Win* W0;
  Win* W1;
  Win* W2;
  Win* W3;
  float* S0;
  float* S1;
  Planes planes;

  Win* Inner(Win* base) const { return base + w2 + 1; }

  // One point at one level: g is the guess in, the final guess out.
  Outcome Solve(const Level& lv, bool gradientLevel, RymPoint32f p, RymPoint32f* g, bool wantError,
                float* err) const {
    RymPoint32 mn, mx;
    if (P::CopyPrev(lv, W0, w2, p, &mn, &mx) != rymOk) return Outcome::kLost;
    const Rect A{Max32(mn.x - 1, 0), Min32(mx.x, w) - 1, Max32(mn.y - 1, 0), Min32(mx.y, w) - 1};
    Win* I = Inner(W0);
    Win* J = Inner(W1);
    Win* ix = Inner(W2);
    Win* iy = Inner(W3);
    if (!A.Empty()) {
      if (gradientLevel) {
        const float half = float(w + 1);
        const RymPoint32f o{FusedMulAdd(-0.5f, half, p.x), FusedMulAdd(-0.5f, half, p.y)};
        const int64_t cx = o.x < 0.0f ? 0 : int64_t(std::trunc(o.x)) + 1;
        const int64_t cy = o.y < 0.0f ? 0 : int64_t(std::trunc(o.y)) + 1;
        P::GradFromPlanes(planes, cx, cy, o, A, ix, iy, w2);
      } else {
        P::GradFromWindow(W0, A, ix, iy, w2, S0, S1);
      }
      P::PrepareSums(ix, iy, w2, w, A, S0, S1);
    }
    double pdx = double(lv.size.width) + double(lv.size.height), pdy = pdx;
    Rect prevR{0, -1, 0, -1};
    Sums s{};
    for (int32_t k = 0;;) {
      // A guess without a position is a refused copy.
      if (!std::isfinite(g->x) || !std::isfinite(g->y)) return Outcome::kLost;
      RymPoint32 bn, bx;
      if (P::CopyNext(lv, J, w2, w, *g, &bn, &bx) != rymOk) return Outcome::kLost;
      const Rect R = Intersect(A, Rect{bn.x, bx.x, bn.y, bx.y});
      if (R.Empty()) return Outcome::kLostEmpty;
      P::Accumulate(I, J, ix, iy, w2, w, S0, S1, R, k == 0 || R != prevR, &s);
      const double det = s.gxx * s.gyy - s.gxy * s.gxy;
      if (det < 0x1p-52) return Outcome::kLost;
      const double dx = (s.gyy * s.bx - s.gxy * s.by) / det;
      const double dy = (s.gxx * s.by - s.gxy * s.bx) / det;
      const RymPoint32f gnew{float(double(g->x) + dx), float(double(g->y) + dy)};
      *g = gnew;
      bool done = dx * dx + dy * dy < t2;
      if (!done && Abs_64f(dx + pdx) < eps && Abs_64f(dy + pdy) < eps) {
        // The step undid the previous one: stop midway along it.
        *g = RymPoint32f{float(double(gnew.x) - dx / 2), float(double(gnew.y) - dy / 2)};
        done = true;
      }
      if (!done) {
        pdx = dx;
        pdy = dy;
        prevR = R;
        done = ++k >= maxIterations;
      }
      if (done) {
        if (wantError) *err = P::Error(I, J, w2, R);
        return Outcome::kTracked;
      }
    }
  }
};

template <typename P>
RymResult Track(const LkCall& c) {
  RymOpticalFlowPyrLKSpec h;
  std::memcpy(&h, c.spec, sizeof(h));
  RymPyramidSpec prev, next;
  std::memcpy(&prev, c.prev, sizeof(prev));
  std::memcpy(&next, c.next, sizeof(next));

  // Split: levels smaller than roiSize in both sides, from the top, take gradient planes.
  int32_t lBig = c.maxLevel;
  int64_t ws = 0, hs = 0;
  for (; lBig >= 0; --lBig) {
    const RymSize32 sz = ReadEntry(prev.sizes, lBig);
    if (!(sz.width < h.roiSize.width && sz.height < h.roiSize.height)) break;
    // The largest of them sizes the planes (the level below the split in a real pyramid).
    if (sz.width > ws) ws = sz.width;
    if (sz.height > hs) hs = sz.height;
  }
  const bool hasPlanes = lBig < c.maxLevel;
  const int64_t planeW = hasPlanes ? ws + 5 : 0, planeH = hasPlanes ? hs + 5 : 0;
  const CheckedSize n = LkFilterBytes(P::kElem, int64_t(h.roiSize.width) + 5, int64_t(h.roiSize.height) + 5);
  const LkLayout lay = MakeLkLayout(P::kElem, c.winSize, planeW, planeH, n.value());
  // The work area follows the header wherever the block now is.
  uint8_t* work = AlignUp(reinterpret_cast<uint8_t*>(c.spec) + kLkHeaderBytes, 16);

  using Win = typename P::Win;
  Solver<P> sv{};
  sv.w = c.winSize;
  sv.w2 = c.winSize + 2;
  sv.maxIterations = c.maxIterations;
  sv.t2 = double(c.threshold * c.threshold);
  sv.eps = OscillationEps();
  sv.W0 = reinterpret_cast<Win*>(work + lay.windows);
  sv.W1 = reinterpret_cast<Win*>(work + lay.windows + lay.winBytes);
  sv.W2 = reinterpret_cast<Win*>(work + lay.windows + 2 * lay.winBytes);
  sv.W3 = reinterpret_cast<Win*>(work + lay.windows + 3 * lay.winBytes);
  sv.S0 = reinterpret_cast<float*>(work + lay.scratch0);
  sv.S1 = reinterpret_cast<float*>(work + lay.scratch1);
  if (hasPlanes) {
    uint8_t* pl = work + lay.planes;
    const bool conv = P::kElem == rymElem16u;
    sv.planes.conv = conv ? pl : nullptr;
    sv.planes.x = pl + (conv ? 1 : 0) * lay.planeBytes;
    sv.planes.y = pl + (conv ? 2 : 1) * lay.planeBytes;
    sv.planes.step = int32_t(planeW * P::kWinBytes);
    sv.planes.filterBuf = work + lay.filterBuf;
  }
  // The pointer tables record the carving, as the layout describes it.
  void* tables[10] = {sv.W0, sv.W1, sv.W2, sv.W3, sv.Inner(sv.W0), sv.Inner(sv.W1), sv.Inner(sv.W2),
                      sv.Inner(sv.W3), sv.S0, sv.S1};
  for (int t = 0; t < 10; ++t) std::memcpy(work + 64 * t, &tables[t], sizeof(void*));

  const double r = c.maxLevel >= 1 ? 1.0 / ReadEntry(prev.scales, 1) : 1.0;
  Set_8u(uint8_t(c.maxLevel + 1), reinterpret_cast<uint8_t*>(c.status), c.count);

  // Gradient-image levels: level outer, the planes made once per level.
  for (int32_t L = c.maxLevel; L > lBig; --L) {
    const Level lv = ReadLevel(prev, next, L);
    P::PreparePlanes(lv, sv.planes);
    for (int32_t i = 0; i < c.count; ++i) {
      if (i + 1 < c.count && c.status[i + 1] == L + 1) {
        const RymPoint32f pn{ToFloatTimes(c.prevPoints[i + 1].x, lv.scale),
                             ToFloatTimes(c.prevPoints[i + 1].y, lv.scale)};
        const RymPoint32f gn{ToFloatTimes(c.nextPoints[i + 1].x, lv.scale),
                             ToFloatTimes(c.nextPoints[i + 1].y, lv.scale)};
        PrefetchWindow(lv.prevImg, lv.prevStep, lv.size, sizeof(typename P::Src), pn, sv.w2);
        PrefetchWindow(lv.nextImg, lv.nextStep, lv.size, sizeof(typename P::Src), gn, sv.w2);
        PrefetchWindow(sv.planes.x, sv.planes.step, lv.size, P::kWinBytes, pn, sv.w2);
        PrefetchWindow(sv.planes.y, sv.planes.step, lv.size, P::kWinBytes, pn, sv.w2);
      }
      if (c.status[i] != L + 1) continue;
      RymPoint32f g{ToFloatTimes(c.nextPoints[i].x, lv.scale), ToFloatTimes(c.nextPoints[i].y, lv.scale)};
      const RymPoint32f p{ToFloatTimes(c.prevPoints[i].x, lv.scale), ToFloatTimes(c.prevPoints[i].y, lv.scale)};
      c.status[i] = int8_t(L);
      // Only level 0's error can reach the output: a point tracked above level 0 is treated
      // again one level down, which writes its error anew.
      float err = 0.0f;
      switch (sv.Solve(lv, true, p, &g, L == 0, &err)) {
        case Outcome::kTracked:
          if (L > 0) {
            c.nextPoints[i] = RymPoint32f{ToFloatOver(g.x, lv.scale), ToFloatOver(g.y, lv.scale)};
          } else {
            c.status[i] = 0;
            c.nextPoints[i] = g;
          }
          c.error[i] = err;
          break;
        case Outcome::kLostEmpty:
          c.nextPoints[i] = RymPoint32f{ToFloatOver(g.x, lv.scale), ToFloatOver(g.y, lv.scale)};
          [[fallthrough]];
        case Outcome::kLost:
          c.status[i] = int8_t(L + 1);
          c.error[i] = 0.0f;
          break;
      }
    }
  }

  // Window-gradient levels: point outer, the guess carried from level to level.
  if (lBig >= 0) {
    const double topScale = ReadEntry(prev.scales, lBig);
    const Level top = ReadLevel(prev, next, lBig);
    for (int32_t i = 0; i < c.count; ++i) {
      if (i + 1 < c.count && c.status[i + 1] == lBig + 1) {
        const RymPoint32f pn{ToFloatTimes(c.prevPoints[i + 1].x, topScale),
                             ToFloatTimes(c.prevPoints[i + 1].y, topScale)};
        const RymPoint32f gn{ToFloatTimes(c.nextPoints[i + 1].x, topScale),
                             ToFloatTimes(c.nextPoints[i + 1].y, topScale)};
        PrefetchWindow(top.prevImg, top.prevStep, top.size, sizeof(typename P::Src), pn, sv.w2);
        PrefetchWindow(top.nextImg, top.nextStep, top.size, sizeof(typename P::Src), gn, sv.w2);
      }
      if (c.status[i] != lBig + 1) continue;
      RymPoint32f g{ToFloatTimes(c.nextPoints[i].x, topScale), ToFloatTimes(c.nextPoints[i].y, topScale)};
      for (int32_t L = lBig; L >= 0; --L) {
        const Level lv = ReadLevel(prev, next, L);
        c.status[i] = int8_t(L);
        const RymPoint32f p{ToFloatTimes(c.prevPoints[i].x, lv.scale), ToFloatTimes(c.prevPoints[i].y, lv.scale)};
        float err = 0.0f;
        const Outcome out = sv.Solve(lv, false, p, &g, L == 0, &err);
        if (out == Outcome::kTracked) {
          if (L > 0) {
            g = RymPoint32f{float(double(g.x) * r), float(double(g.y) * r)};
            continue;
          }
          c.status[i] = 0;
          c.nextPoints[i] = g;
          c.error[i] = err;
          break;
        }
        if (out == Outcome::kLostEmpty)
          c.nextPoints[i] = RymPoint32f{ToFloatOver(g.x, lv.scale), ToFloatOver(g.y, lv.scale)};
        c.status[i] = int8_t(L + 1);
        c.error[i] = 0.0f;
        break;
      }
    }
  }
  return rymOk;
}

}  // namespace

RymResult TrackPyrLK_8u(const LkCall& call) { return Track<Lk8u>(call); }
RymResult TrackPyrLK_16u(const LkCall& call) { return Track<LkFloat<uint16_t>>(call); }
RymResult TrackPyrLK_32f(const LkCall& call) { return Track<LkFloat<float>>(call); }

}  // namespace rym
