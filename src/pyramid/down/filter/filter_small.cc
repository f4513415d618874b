// The small-image filter of the layer-down: a source not larger than the kernel in
// some side is copied, mirror-padded by a = k / 2 on every side (the reflection bouncing
// between the edges of a side shorter than a), W H C 32-bit elements into the work area, and
// filtered from there in plain scalar code. Work rows (L apart) written while the copy is read
// never reach a padded pixel that a later output still reads.
#include <cstring>
#include <type_traits>

#include "pyramid/down/filter/filter_int_stage.h"
#include "pyramid/down/layer_down.h"

namespace rym {
namespace {

// The bouncing mirror map of a side of n: edge not repeated, any distance.
int64_t MirrorBounce(int64_t i, int64_t n) {
  if (n == 1) return 0;
  const int64_t P = 2 * (n - 1);
  int64_t j = i % P;
  if (j < 0) j += P;
  return j <= n - 1 ? j : P - j;
}

// Element type of the padded copy: 32-bit pixels, except 16-bit ones for 16u with three
// channels and bytes for 8u.
template <typename T, int C>
using PadElem = std::conditional_t<
    std::is_same_v<T, float>, float,
    std::conditional_t<std::is_same_v<T, uint8_t>, uint8_t, std::conditional_t<C == 3, uint16_t, uint32_t>>>;

}  // namespace

template <typename T, int C>
void LayerDownFilterSmall(const T* pSrc, int srcStep, RymSize32 roi, const void* kernel, int k,
                          void* work, int workWidth, int shift, int a) {
  using Q = PadElem<T, C>;
  const int64_t W = roi.width, H = roi.height;
  const int64_t PW = W + 2 * a;
  const int64_t step = srcStep / int64_t(sizeof(T));
  const int64_t padAt8u = 2 * H * int64_t(workWidth);
  Q* pad = reinterpret_cast<Q*>(static_cast<uint8_t*>(work) + (std::is_same_v<T, uint8_t> ? padAt8u : 4 * W * H * C));
  auto padAt = [&](int64_t r, int64_t c) { return pad + (r * PW + c) * C; };
  // Rows: top border, image, bottom border; then the side columns from filled columns.
  for (int64_t r = -a; r < H + a; ++r) {
    const T* src = pSrc + MirrorBounce(r, H) * step;
    Q* dst = padAt(r + a, a);
    for (int64_t x = 0; x < W * C; ++x) dst[x] = Q(src[x]);
  }
  for (int64_t r = 0; r < H + 2 * a; ++r)
    for (int64_t c = -a; c < 0; ++c)
      std::memcpy(padAt(r, c + a), padAt(r, MirrorBounce(c, W) + a), sizeof(Q) * C);
  for (int64_t r = 0; r < H + 2 * a; ++r)
    for (int64_t c = W; c < W + a; ++c)
      std::memcpy(padAt(r, c + a), padAt(r, MirrorBounce(c, W) + a), sizeof(Q) * C);

  if constexpr (std::is_same_v<T, float>) {
    const float* t = static_cast<const float*>(kernel);
    float* out = static_cast<float*>(work);
    const float scale = PowTwoNeg_32f(shift);
    for (int64_t y = 0; y < H; ++y)
      for (int64_t x = 0; x < W; ++x)
        for (int ch = 0; ch < C; ++ch) {
          float S = 0.0f;
          for (int64_t i = 0; i < k; ++i) {
            float R = 0.0f;
            for (int64_t j = 0; j < k; ++j) R = R + padAt(y + i, x + j)[ch] * t[j];
            S = S + R * t[i];
          }
          out[y * workWidth + x * C + ch] = shift == 0 ? S : S * scale;
        }
  } else {
    // Each product shifted by the row shift before it is added; the sum rounded by the tail
    // rule into a work value (8u: limited to int16).
    using S = IntStage<T>;
    const int16_t* t = static_cast<const int16_t*>(kernel);
    auto* out = static_cast<typename S::Work*>(work);
    for (int64_t y = 0; y < H; ++y)
      for (int64_t x = 0; x < W; ++x)
        for (int ch = 0; ch < C; ++ch) {
          uint32_t Sum = 0;
          for (int64_t i = 0; i < k; ++i) {
            uint32_t R = 0;
            for (int64_t j = 0; j < k; ++j)
              R += uint32_t(int32_t(uint32_t(t[j]) * uint32_t(padAt(y + i, x + j)[ch])) >> S::kRowShift);
            Sum += uint32_t(t[i]) * R;
          }
          out[y * workWidth + x * C + ch] = typename S::Work(ShiftRoundWork<T>(int32_t(Sum), shift));
        }
  }
}

template void LayerDownFilterSmall<uint8_t, 1>(const uint8_t*, int, RymSize32, const void*, int, void*, int, int, int);
template void LayerDownFilterSmall<uint8_t, 3>(const uint8_t*, int, RymSize32, const void*, int, void*, int, int, int);
template void LayerDownFilterSmall<uint16_t, 1>(const uint16_t*, int, RymSize32, const void*, int, void*, int, int, int);
template void LayerDownFilterSmall<uint16_t, 3>(const uint16_t*, int, RymSize32, const void*, int, void*, int, int, int);
template void LayerDownFilterSmall<float, 1>(const float*, int, RymSize32, const void*, int, void*, int, int, int);
template void LayerDownFilterSmall<float, 3>(const float*, int, RymSize32, const void*, int, void*, int, int, int);

}  // namespace rym
