// One pyramid level up (rate 2, kernel 1 4 6 4 1) of each element type and channel count,
// 960x540 to 1920x1080, with the AVX2 and the SSE4 target forced in turn, beside the
// reference filter's SSE4/AVX2 ratio (bench_targets.h). Sources as in pyramid_up_bench.cc:
// the camera sample (one channel), the coffee sample (three), 16u the sample times 257.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "bench_targets.h"
#include "rymcv.h"

namespace {

template <typename T, int C>
struct Form;
#define RYM_BENCH_FORM(T, TAP, NAME, C)                                        \
  template <>                                                                  \
  struct Form<T, C> {                                                          \
    using Tap = TAP;                                                           \
    static constexpr auto getSize = rymiPyramidLayerUpGetSize_##NAME##_C##C##R; \
    static constexpr auto init = rymiPyramidLayerUpInit_##NAME##_C##C##R;       \
    static constexpr auto run = rymiPyramidLayerUp_##NAME##_C##C##R;            \
    static constexpr const char* name = "up_" #NAME "_C" #C;                    \
  };
RYM_BENCH_FORM(uint8_t, int16_t, 8u, 1)
RYM_BENCH_FORM(uint8_t, int16_t, 8u, 3)
RYM_BENCH_FORM(uint16_t, int16_t, 16u, 1)
RYM_BENCH_FORM(uint16_t, int16_t, 16u, 3)
RYM_BENCH_FORM(float, float, 32f, 1)
RYM_BENCH_FORM(float, float, 32f, 3)
#undef RYM_BENCH_FORM

template <typename T, int C>
void BM_Up(benchmark::State& state) {
  using F = Form<T, C>;
  constexpr int W = 960, H = 540;
  const RymSize32 roi{W, H}, dst{2 * W, 2 * H};
  const std::vector<uint8_t> img = C == 1 ? rymbench::CameraImage(W, H, rymbench::Resample::kBilinear)
                                          : rymbench::CoffeeImage(W, H);
  std::vector<T> src(img.begin(), img.end()), out(size_t(dst.width) * dst.height * C);
  if (sizeof(T) == 2)
    for (T& v : src) v = T(v * 257);
  int specBytes = 0;
  F::getSize(roi, 2.0f, 5, &specBytes);
  std::vector<uint8_t> spec(static_cast<size_t>(specBytes));
  const typename F::Tap taps[] = {1, 4, 6, 4, 1};
  RymPyramidLayerUpSpec* p = nullptr;
  F::init(&p, roi, 2.0f, taps, 5, 2, spec.data());
  for (auto _ : state) {
    F::run(src.data(), int(W * C * sizeof(T)), roi, out.data(), int(dst.width * C * sizeof(T)), dst, p);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * dst.width * dst.height);
}

template <typename T, int C>
void Register() {
  rymbench::RegisterOnTargets(Form<T, C>::name, "1920x1080", BM_Up<T, C>);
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
