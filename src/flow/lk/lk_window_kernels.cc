// Per-window derivative and interpolation kernels of the trackers. Windows are at most a few
// dozen pixels wide, so these are plain loops in the stated order of operations; the
// compiler may vectorise them (no reassociation: -ffp-contract=off, no fast-math).
#include <cstdint>

#include "common/machine.h"
#include "flow/lk/lk.h"

namespace rym {
namespace {

constexpr float kOuter = 0.09375f;   // 3/32
constexpr float kCentre = 0.3125f;   // 10/32

// Rounded to nearest, ties to even, saturated: the conversion of the 16-bit results.
inline int16_t ToInt16Even(float v) { return SaturateToS16(CvtNearestToI32(v)); }

struct Store16s {
  static int16_t Put(float v) { return ToInt16Even(v); }
};
struct Store32f {
  static float Put(float v) { return v; }
};

template <typename T, typename Store>
void ScharrWindow(const T* src, int64_t srcStep, int64_t height, int64_t width, T* dx, int64_t dxStep, T* dy,
                  int64_t dyStep, float* diff, float* smooth) {
  if (height < 3 || width < 3) return;
  const int64_t n = width - 2;
  for (int64_t r = 0; r < height; ++r) {
    const T* s = RowOf(src, srcStep, r);
    float* d = diff + r * n;
    float* m = smooth + r * n;
    for (int64_t c = 0; c < n; ++c) {
      const float a = float(s[c]), b = float(s[c + 1]), e = float(s[c + 2]);
      d[c] = e - a;
      // The centre product first, then the left, then the right outer product.
      m[c] = (kCentre * b + kOuter * a) + kOuter * e;
    }
  }
  for (int64_t r = 0; r + 2 < height; ++r) {
    const float* d0 = diff + r * n;
    T* o = RowOf(dx, dxStep, r);
    for (int64_t c = 0; c < n; ++c) o[c] = Store::Put((kCentre * d0[n + c] + kOuter * d0[c]) + kOuter * d0[2 * n + c]);
  }
  for (int64_t r = 0; r + 2 < height; ++r) {
    const float* m0 = smooth + r * n;
    T* o = RowOf(dy, dyStep, r);
    for (int64_t c = 0; c < n; ++c) o[c] = Store::Put(m0[2 * n + c] - m0[c]);
  }
}

}  // namespace

void ScharrWindow_16s_C1R(const int16_t* src, int64_t srcStep, int64_t height, int64_t width, int16_t* dx,
                          int64_t dxStep, int16_t* dy, int64_t dyStep, float* scratchDiff, float* scratchSmooth) {
  ScharrWindow<int16_t, Store16s>(src, srcStep, height, width, dx, dxStep, dy, dyStep, scratchDiff, scratchSmooth);
}

void ScharrWindow_32f_C1R(const float* src, int64_t srcStep, int64_t height, int64_t width, float* dx,
                          int64_t dxStep, float* dy, int64_t dyStep, float* scratchDiff, float* scratchSmooth) {
  ScharrWindow<float, Store32f>(src, srcStep, height, width, dx, dxStep, dy, dyStep, scratchDiff, scratchSmooth);
}

void BilinearWindow_16s_C1R(const int16_t* src, int16_t* dst, const float* weights, int64_t srcGap,
                            int64_t dstGap, int64_t height, int64_t width, int64_t srcStep, int64_t /*dstStep*/) {
  const float w0 = weights[0], w1 = weights[4], w2 = weights[8], w3 = weights[12];
  const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
  uint8_t* d = reinterpret_cast<uint8_t*>(dst);
  for (int64_t y = 0; y < height; ++y) {
    const int16_t* u = reinterpret_cast<const int16_t*>(s);
    const int16_t* l = reinterpret_cast<const int16_t*>(s + srcStep);
    int16_t* o = reinterpret_cast<int16_t*>(d);
    for (int64_t x = 0; x < width; ++x) {
      const float a = w0 * float(u[x]) + w1 * float(u[x + 1]);
      const float b = w2 * float(l[x]) + w3 * float(l[x + 1]);
      o[x] = ToInt16Even(a + b);
    }
    // The gaps are the bytes after a row's width elements; the caller keeps them equal to
    // step - 2 width.
    s += 2 * width + srcGap;
    d += 2 * width + dstGap;
  }
}

}  // namespace rym
