// One pyramid level down (rate 2, kernel 1 4 6 4 1) of each element type and channel count at
// 1920x1080, with the AVX2 and the SSE4 target forced in turn, beside the reference filter's
// SSE4/AVX2 ratio (bench_targets.h). Sources as in pyramid_down_bench.cc: the camera sample,
// three channels its shifted copies interleaved, 16u the sample times 257.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_targets.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"

namespace {

template <typename T, int C>
struct Form;
#define RYM_BENCH_FORM(T, TAP, NAME, C)                                          \
  template <>                                                                    \
  struct Form<T, C> {                                                            \
    using Tap = TAP;                                                             \
    static constexpr auto getSize = rymiPyramidLayerDownGetSize_##NAME##_C##C##R; \
    static constexpr auto init = rymiPyramidLayerDownInit_##NAME##_C##C##R;       \
    static constexpr auto run = rymiPyramidLayerDown_##NAME##_C##C##R;            \
    static constexpr const char* name = "down_" #NAME "_C" #C;                    \
  };
RYM_BENCH_FORM(uint8_t, int16_t, 8u, 1)
RYM_BENCH_FORM(uint8_t, int16_t, 8u, 3)
RYM_BENCH_FORM(uint16_t, int16_t, 16u, 1)
RYM_BENCH_FORM(uint16_t, int16_t, 16u, 3)
RYM_BENCH_FORM(float, float, 32f, 1)
RYM_BENCH_FORM(float, float, 32f, 3)
#undef RYM_BENCH_FORM

template <typename T, int C>
void BM_Down(benchmark::State& state) {
  using F = Form<T, C>;
  constexpr int W = 1920, H = 1080;
  const RymSize32 roi{W, H}, dst = rym::PyramidDownSize(roi, 2.0f);
  const std::vector<uint8_t> cam = rymbench::CameraImage(W, H, rymbench::Resample::kBilinear);
  std::vector<T> src(size_t(W) * H * C), out(size_t(dst.width) * dst.height * C);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < C; ++c) {
        const uint8_t v = cam[size_t(y) * W + size_t((x + 7 * c) % W)];
        src[(size_t(y) * W + x) * C + c] = T(sizeof(T) == 2 ? v * 257 : v);
      }
  int specBytes = 0, bufBytes = 0;
  F::getSize(roi, 2.0f, 5, &specBytes, &bufBytes);
  std::vector<uint8_t> spec(static_cast<size_t>(specBytes)), buf(static_cast<size_t>(bufBytes));
  const typename F::Tap taps[] = {1, 4, 6, 4, 1};
  RymPyramidLayerDownSpec* p = nullptr;
  F::init(&p, roi, 2.0f, taps, 5, 2, spec.data(), buf.data());
  for (auto _ : state) {
    F::run(src.data(), int(W * C * sizeof(T)), roi, out.data(), int(dst.width * C * sizeof(T)), dst, p);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

template <typename T, int C>
void Register() {
  rymbench::RegisterOnTargets(Form<T, C>::name, "1920x1080", BM_Down<T, C>);
}

}  // namespace

int main(int argc, char** argv) {
  rymbench::RegisterReference();
  Register<uint8_t, 1>();
  Register<uint8_t, 3>();
  Register<uint16_t, 1>();
  Register<uint16_t, 3>();
  Register<float, 1>();
  Register<float, 3>();
  return rymbench::RunTargetRatios(argc, argv);
}
