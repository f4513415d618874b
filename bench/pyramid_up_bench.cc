// One pyramid level up with the kernel 1 4 6 4 1, single thread: the camera sample scaled to
// 960x540 and enlarged to the largest destination of its up range (1920x1080 at rate 2),
// against a memcpy of the destination image in the same run ("base"). Rates 1.5, 2 and 3.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"

namespace {

template <typename T>
struct Form;
template <>
struct Form<uint8_t> {
  using Tap = int16_t;
  static constexpr auto getSize = rymiPyramidLayerUpGetSize_8u_C1R;
  static constexpr auto init = rymiPyramidLayerUpInit_8u_C1R;
  static constexpr auto run = rymiPyramidLayerUp_8u_C1R;
};
template <>
struct Form<float> {
  using Tap = float;
  static constexpr auto getSize = rymiPyramidLayerUpGetSize_32f_C1R;
  static constexpr auto init = rymiPyramidLayerUpInit_32f_C1R;
  static constexpr auto run = rymiPyramidLayerUp_32f_C1R;
};

constexpr int kW = 960, kH = 540;

RymSize32 UpSize(float rate) {
  return {int(rym::PyramidUpSide(kW, rate).largest), int(rym::PyramidUpSide(kH, rate).largest)};
}

template <typename T>
void BM_LayerUp(benchmark::State& state, float rate) {
  using F = Form<T>;
  const std::vector<uint8_t> cam = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  std::vector<T> src(cam.begin(), cam.end());
  const RymSize32 roi{kW, kH}, dst = UpSize(rate);
  int specBytes = 0;
  F::getSize(roi, rate, 5, &specBytes);
  std::vector<uint8_t> spec(static_cast<size_t>(specBytes));
  const typename F::Tap taps[] = {1, 4, 6, 4, 1};
  RymPyramidLayerUpSpec* p = nullptr;
  F::init(&p, roi, rate, taps, 5, 2, spec.data());
  std::vector<T> out(size_t(dst.width) * dst.height);
  for (auto _ : state) {
    F::run(src.data(), int(kW * sizeof(T)), roi, out.data(), int(dst.width * sizeof(T)), dst, p);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * dst.width * dst.height);
}

void Register() {
  for (float rate : {1.5f, 2.0f, 3.0f}) {
    const RymSize32 d = UpSize(rate);
    const std::string arg = "rate" + std::to_string(rate).substr(0, 3);
    for (const char* type : {"8u_C1", "32f_C1"}) {
      const bool f32 = std::string(type) == "32f_C1";
      const size_t bytes = size_t(d.width) * d.height * (f32 ? 4 : 1);
      const std::string kase = std::string("up_") + type;
      benchmark::RegisterBenchmark((kase + "/base/" + arg).c_str(),
                                   [=](benchmark::State& st) { rymbench::BM_Memcpy(st, bytes); })
          ->Unit(benchmark::kMicrosecond);
      if (f32) {
        benchmark::RegisterBenchmark((kase + "/lib/" + arg).c_str(),
                                     [=](benchmark::State& st) { BM_LayerUp<float>(st, rate); })
            ->Unit(benchmark::kMicrosecond);
      } else {
        benchmark::RegisterBenchmark((kase + "/lib/" + arg).c_str(),
                                     [=](benchmark::State& st) { BM_LayerUp<uint8_t>(st, rate); })
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  return rymbench::RunWithRatios(argc, argv);
}
