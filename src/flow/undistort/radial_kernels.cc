// Radial undistortion kernels, one template over element type, channel count and buffer
// use: the positions of a chunk of columns come from the per-target vector pass, the inside
// test and the four-pixel gather run here, one pixel at a time. The orders of evaluation
// differ between the buffered and unbuffered forms and must stay so.
#include <cstdint>
#include <type_traits>

#include "common/fp_control.h"
#include "flow/undistort/undistort.h"

namespace rym {
namespace {

template <typename T, int C, bool kBuf>
__attribute__((noinline)) void RadialRows(const T* src, T* dst, float* buf, const RymUndistortParams& params,
                                          int64_t dstGap, int64_t H, int64_t W, int64_t stepElems) {
  // Out of line on purpose: compilers treat float arithmetic as independent of MXCSR and may
  // move it across the mode change in RadialKernel (clang does), so the rows must start after
  // that call. A local copy: byte stores to the destination may alias the caller's record,
  // which made every pixel reload its fields.
  const RymUndistortParams p = params;
  constexpr bool kFloat = std::is_same_v<T, float>;
  const int64_t w4 = (W + 3) & ~int64_t(3);
  float *adx = buf, *arx = kBuf ? buf + w4 : nullptr, *aax = kBuf ? buf + 2 * w4 : nullptr;
  if constexpr (kBuf) {
    for (int64_t j = 0; j < W; ++j) {
      const float dx = float(j) - p.cx;
      const float rx = (dx * dx) * p.invFx2;
      adx[j] = dx;
      arx[j] = rx;
      aax[j] = ((p.k2 * rx) + p.k1) * rx;
    }
  }
  // Positions are formed a chunk of columns at a time by the vector pass.
  constexpr int64_t kChunk = 256;
  alignas(64) float chunkX[kChunk], chunkY[kChunk];
  // The buffered 32f three-channel kernel sums the last W mod 4 pixels of a row as a
  // running sum, the groups of four pairwise.
  const int64_t groupEnd = (kBuf && kFloat && C == 3) ? W / 4 * 4 : W;
  uint8_t* row = reinterpret_cast<uint8_t*>(dst);
  for (int64_t i = 0; i < H; ++i) {
    T* out = reinterpret_cast<T*>(row);
    const float y = float(i);  // float(index): no counter that stops at 2^24
    const float dy = y - p.cy;
    const float ry = (kBuf && kFloat) ? (dy * dy) * p.invFy2 : (p.invFy2 * dy) * dy;
    const float m = p.twoK2 * ry;
    const float ay = ((p.k2 * ry) + p.k1) * ry;
    const RadialRowTerms terms{&p, y, dy, m, ay, adx, arx, aax, kBuf && kFloat};
    for (int64_t j0 = 0; j0 < W; j0 += kChunk) {
      const int64_t n = W - j0 < kChunk ? W - j0 : kChunk;
      RadialPositions(terms, j0, n, chunkX, chunkY);
      for (int64_t k = 0; k < n; ++k) {
        const int64_t j = j0 + k;
        const float xs = chunkX[k], ys = chunkY[k];
        // Strict upper bounds: the right and lower neighbours must exist. NaN is outside.
        if (!(xs >= 0.0f && ys >= 0.0f && xs < p.xLimit && ys < p.yLimit)) continue;
        const int64_t ix = int64_t(int32_t(xs)), iy = int64_t(int32_t(ys));
        const float a = xs - float(ix), b = ys - float(iy);
        const float oma = 1.0f - a, omb = 1.0f - b;
        const float w00 = oma * omb, w10 = a * omb, w01 = oma * b, w11 = a * b;
        const T* s0 = src + iy * stepElems + C * ix;  // 64-bit offsets
        const T* s1 = s0 + stepElems;
        for (int c = 0; c < C; ++c) {
          const float p00 = float(s0[c]), p10 = float(s0[C + c]), p01 = float(s1[c]), p11 = float(s1[C + c]);
          if constexpr (kFloat) {
            out[C * j + c] = j < groupEnd ? (p00 * w00 + p10 * w10) + (p01 * w01 + p11 * w11)
                                          : ((p00 * w00 + p10 * w10) + p01 * w01) + p11 * w11;
          } else {
            const float s = (p00 * w00 + p01 * w01) + (p10 * w10 + p11 * w11);
            out[C * j + c] = T(int32_t(s + 0.5f));  // in 0..max of the four: no saturation
          }
        }
      }
    }
    row += int64_t(sizeof(T)) * C * W + dstGap;
  }
}

template <typename T, int C, bool kBuf>
void RadialKernel(const T* src, T* dst, float* buf, const RymUndistortParams* p, int64_t dstGap, int64_t H,
                  int64_t W, int64_t stepElems) {
  FpControlGuard guard;
  guard.SetRoundingTowardZero();
  RadialRows<T, C, kBuf>(src, dst, buf, *p, dstGap, H, W, stepElems);
}

}  // namespace

#define RYM_UNDISTORT_RADIAL_DEFINE(E, T, L, C)                                                                     \
  void UndistortRadialKernel_##E##_##L(const T* src, T* dst, const RymUndistortParams* p, int64_t dstGap,         \
                                       int64_t height, int64_t width, int64_t srcStep) {                          \
    RadialKernel<T, C, false>(src, dst, nullptr, p, dstGap, height, width, srcStep);                               \
  }                                                                                                                \
  void UndistortRadialKernelBuf_##E##_##L(const T* src, T* dst, float* buffer, const RymUndistortParams* p,       \
                                          int64_t dstGap, int64_t height, int64_t width, int64_t srcStep) {       \
    /* The buffered 32f kernels take the step in bytes. */                                                        \
    const int64_t elems = std::is_same_v<T, float> ? srcStep / 4 : srcStep;                                        \
    RadialKernel<T, C, true>(src, dst, buffer, p, dstGap, height, width, elems);                                 \
  }
RYM_UNDISTORT_RADIAL_KERNELS(RYM_UNDISTORT_RADIAL_DEFINE)
#undef RYM_UNDISTORT_RADIAL_DEFINE

}  // namespace rym
