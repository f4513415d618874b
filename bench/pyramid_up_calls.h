// The calls of the layer-up benches (pyramid_up_bench.cc, pyramid_up_targets_bench.cc): the
// exported forms by element type and channel count, and one level up of camera.pgm (one
// channel) or coffee.ppm (three channels) scaled to 960x540 (16u: times 257) to the largest
// destination of the rate, kernel 1 4 6 4 1.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"

namespace rymbench::pyramid_up {

// Declared without a definition, so BM_Up with an element type or channel count that has no form
// below fails to compile.
template <typename T, int C>
struct Up;
// T and L are pasted into the exported names, while E and CH select the specialization: (8u,
// uint8_t, int16_t, C3R, 3) gives Up<uint8_t, 3> the call rymiPyramidLayerUp_8u_C3R. TAP is the
// kernel's element type.
#define RYM_UP_FORM(T, E, TAP, L, CH)                                    \
  template <>                                                           \
  struct Up<E, CH> {                                                    \
    using Tap = TAP;                                                    \
    static constexpr auto getSize = rymiPyramidLayerUpGetSize_##T##_##L; \
    static constexpr auto init = rymiPyramidLayerUpInit_##T##_##L;       \
    static constexpr auto run = rymiPyramidLayerUp_##T##_##L;            \
  };
RYM_UP_FORM(8u, uint8_t, int16_t, C1R, 1)
RYM_UP_FORM(8u, uint8_t, int16_t, C3R, 3)
RYM_UP_FORM(16u, uint16_t, int16_t, C1R, 1)
RYM_UP_FORM(16u, uint16_t, int16_t, C3R, 3)
RYM_UP_FORM(32f, float, float, C1R, 1)
RYM_UP_FORM(32f, float, float, C3R, 3)
#undef RYM_UP_FORM

constexpr int kW = 960, kH = 540;

// PixelRatio in pyramid_up_bench.cc uses this too, so its pixel counts match the destinations that
// BM_Up fills.
inline RymSize32 UpSize(float rate) {
  return {int(rym::PyramidUpSide(kW, rate).largest), int(rym::PyramidUpSide(kH, rate).largest)};
}

template <typename T, int C>
void BM_Up(benchmark::State& state, float rate) {
  using F = Up<T, C>;
  const std::vector<uint8_t> img = C == 1 ? rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear)
                                          : rymbench::CoffeeImage(kW, kH);
  std::vector<T> src(img.begin(), img.end());
  // 257 spreads 0..255 over the whole 16-bit range without overflow: 255 * 257 = 65535.
  if (sizeof(T) == 2)
    for (T& v : src) v = T(v * 257);
  const RymSize32 roi{kW, kH}, dst = UpSize(rate);
  int specBytes = 0;
  F::getSize(roi, rate, 5, &specBytes);
  std::vector<uint8_t> spec(static_cast<size_t>(specBytes));
  const typename F::Tap taps[] = {1, 4, 6, 4, 1};
  RymPyramidLayerUpSpec* p = nullptr;
  F::init(&p, roi, rate, taps, 5, 2, spec.data());
  std::vector<T> out(size_t(dst.width) * dst.height * C);
  for (auto _ : state) {
    // Steps are in bytes: a three-channel float source row is 960 * 3 * 4 = 11520.
    F::run(src.data(), int(kW * C * sizeof(T)), roi, out.data(), int(dst.width * C * sizeof(T)), dst, p);
    benchmark::DoNotOptimize(out.data());
  }
  // Destination pixels are counted, not channel values. At rate 2 that is 1920x1080 per iteration,
  // the same count BM_Down reports for its source.
  state.SetItemsProcessed(int64_t(state.iterations()) * dst.width * dst.height);
}

}  // namespace rymbench::pyramid_up
