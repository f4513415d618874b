// One pyramid level down at rate 2 with the kernel 1 4 6 4 1, single thread: the camera
// sample scaled to each bench size, against a memcpy of the source image in the same run
// ("base"). 8u takes the fused rate-2 pass; 16u runs the scalar filter stage.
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
  static constexpr auto getSize = rymiPyramidLayerDownGetSize_8u_C1R;
  static constexpr auto init = rymiPyramidLayerDownInit_8u_C1R;
  static constexpr auto run = rymiPyramidLayerDown_8u_C1R;
};
template <>
struct Form<uint16_t> {
  using Tap = int16_t;
  static constexpr auto getSize = rymiPyramidLayerDownGetSize_16u_C1R;
  static constexpr auto init = rymiPyramidLayerDownInit_16u_C1R;
  static constexpr auto run = rymiPyramidLayerDown_16u_C1R;
};
template <>
struct Form<float> {
  using Tap = float;
  static constexpr auto getSize = rymiPyramidLayerDownGetSize_32f_C1R;
  static constexpr auto init = rymiPyramidLayerDownInit_32f_C1R;
  static constexpr auto run = rymiPyramidLayerDown_32f_C1R;
};

template <typename T>
void BM_LayerDown(benchmark::State& state, int w, int h) {
  using F = Form<T>;
  const std::vector<uint8_t> cam = rymbench::CameraImage(w, h, rymbench::Resample::kBilinear);
  std::vector<T> src(cam.begin(), cam.end());
  const RymSize32 roi{w, h};
  const RymSize32 dst = rym::PyramidDownSize(roi, 2.0f);
  int specBytes = 0, bufBytes = 0;
  F::getSize(roi, 2.0f, 5, &specBytes, &bufBytes);
  std::vector<uint8_t> spec(static_cast<size_t>(specBytes)), buf(static_cast<size_t>(bufBytes));
  const typename F::Tap taps[] = {1, 4, 6, 4, 1};
  RymPyramidLayerDownSpec* p = nullptr;
  F::init(&p, roi, 2.0f, taps, 5, 2, spec.data(), buf.data());
  std::vector<T> out(size_t(dst.width) * dst.height);
  for (auto _ : state) {
    F::run(src.data(), int(w * sizeof(T)), roi, out.data(), int(dst.width * sizeof(T)), dst, p);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}

void Register() {
  const int sizes[][2] = {{640, 480}, {1920, 1080}, {3840, 2160}};
  for (const auto& s : sizes) {
    const std::string arg = std::to_string(s[0]) + "x" + std::to_string(s[1]);
    const int w = s[0], h = s[1];
    for (const char* type : {"8u_C1", "16u_C1", "32f_C1"}) {
      const bool f32 = std::string(type) == "32f_C1";
      const bool u8 = std::string(type) == "8u_C1";
      const size_t bytes = size_t(w) * h * (f32 ? 4 : u8 ? 1 : 2);
      const std::string kase = std::string("down_") + type;
      benchmark::RegisterBenchmark((kase + "/base/" + arg).c_str(),
                                   [=](benchmark::State& st) { rymbench::BM_Memcpy(st, bytes); })
          ->Unit(benchmark::kMicrosecond);
      if (f32) {
        benchmark::RegisterBenchmark((kase + "/lib/" + arg).c_str(),
                                     [=](benchmark::State& st) { BM_LayerDown<float>(st, w, h); })
            ->Unit(benchmark::kMicrosecond);
      } else if (u8) {
        benchmark::RegisterBenchmark((kase + "/lib/" + arg).c_str(),
                                     [=](benchmark::State& st) { BM_LayerDown<uint8_t>(st, w, h); })
            ->Unit(benchmark::kMicrosecond);
      } else {
        benchmark::RegisterBenchmark((kase + "/lib/" + arg).c_str(),
                                     [=](benchmark::State& st) { BM_LayerDown<uint16_t>(st, w, h); })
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
