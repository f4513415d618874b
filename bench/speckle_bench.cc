// Speckle marking at 1920 x 1080 (the camera image scaled up bilinearly), maximum size 200,
// difference 2 on the 8u image and 24 on a 16s image of the same values times 16, against
// the 4-connected labelling of the same image thresholded at 128 into a 32s image ("base").
// Each marking run works on a fresh copy of its image (the copy is charged to it).
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;

void BM_Label(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraMask(kW, kH, 128, rymbench::Resample::kBilinear);
  std::vector<int32_t> dst(size_t(kW) * kH);
  int size = 0;
  rymiLabelMarkersGetBufferSize_8u32s_C1R(RymSize32{kW, kH}, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  int count = 0;
  for (auto _ : state) {
    if (rymiLabelMarkers_8u32s_C1R(src.data(), kW, dst.data(), kW * 4, RymSize32{kW, kH}, 1, 2147483646, rymNormL1,
                                   &count, buf.data()) != rymOk)
      state.SkipWithError("labelling failed");
    benchmark::ClobberMemory();
  }
  state.counters["components"] = count;
}

template <typename T>
void BM_Speckles(benchmark::State& state) {
  const std::vector<uint8_t> cam = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  std::vector<T> src(cam.size()), img(cam.size());
  for (size_t i = 0; i < cam.size(); ++i) src[i] = sizeof(T) == 1 ? T(cam[i]) : T(cam[i] * 16);
  int size = 0;
  rymiMarkSpecklesGetBufferSize(RymSize32{kW, kH}, sizeof(T) == 1 ? rymElem8u : rymElem16s, 1, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  int64_t marked = 0;
  for (auto _ : state) {
    std::memcpy(img.data(), src.data(), src.size() * sizeof(T));
    RymResult st;
    if constexpr (sizeof(T) == 1) {
      st = rymiMarkSpeckles_8u_C1IR(img.data(), kW, RymSize32{kW, kH}, 0, 200, 2, rymNormL1, buf.data());
    } else {
      st = rymiMarkSpeckles_16s_C1IR(img.data(), kW * 2, RymSize32{kW, kH}, 0, 200, 24, rymNormL1, buf.data());
    }
    if (st != rymOk) state.SkipWithError("marking failed");
    benchmark::ClobberMemory();
  }
  for (size_t i = 0; i < img.size(); ++i) marked += img[i] == 0 && src[i] != 0;
  state.counters["marked"] = double(marked);
}

}  // namespace

BENCHMARK(BM_Label)->Name("MarkSpeckles/base/camera1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Speckles<uint8_t>)->Name("MarkSpeckles/8u/camera1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Speckles<int16_t>)->Name("MarkSpeckles/16s/camera1920x1080")->Unit(benchmark::kMillisecond);

RYM_BENCH_MAIN()
