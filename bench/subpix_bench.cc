// The 8u sub-pixel copy of a 1918x1078 patch at (0.25, 0.75) from the camera sample scaled
// to 1920x1080, single thread, against a memcpy of its destination bytes in the same run
// ("base"). Target: at most 5x the memcpy time (a ratio of 0.2 or more). The 8u radial
// undistortion of the whole image with buffer (fx = fy = 1000, centre (959.5, 539.5),
// k1 = 0.1, k2 = 0.01) against a memcpy of the image: target at most 100x (a ratio of 0.01
// or more). The camera map of the same size with and without its buffer is timed too,
// against a memcpy of its two float maps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080, kPw = 1918, kPh = 1078;

void BM_CopySubpixBase(benchmark::State& st) { rymbench::BM_Memcpy(st, size_t(kPw) * kPh); }

void BM_CopySubpix8u(benchmark::State& st) {
  static const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH);
  std::vector<uint8_t> dst(size_t(kPw) * kPh);
  for (auto _ : st) {
    rymiCopySubpix_8u_C1R(src.data(), kW, dst.data(), kPw, {kPw, kPh}, 0.25f, 0.75f);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * kPw * kPh);
}

void BM_RadialBase(benchmark::State& st) { rymbench::BM_Memcpy(st, size_t(kW) * kH); }

void BM_Radial8u(benchmark::State& st) {
  static const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH);
  std::vector<uint8_t> dst(src.size());
  int size = 0;
  rymiUndistortGetSize({kW, kH}, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  for (auto _ : st) {
    rymiUndistortRadial_8u_C1R(src.data(), kW, dst.data(), kW, {kW, kH}, 1000, 1000, 959.5f, 539.5f, 0.1f, 0.01f,
                               buf.data());
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}

void BM_CameraMapBase(benchmark::State& st) { rymbench::BM_Memcpy(st, size_t(kW) * kH * 8); }

void BM_CameraMap(benchmark::State& st, bool withBuffer) {
  std::vector<float> x(size_t(kW) * kH), y(x.size());
  int size = 0;
  rymiUndistortGetSize({kW, kH}, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  for (auto _ : st) {
    rymiCreateMapCameraUndistort_32f_C1R(x.data(), kW * 4, y.data(), kW * 4, {kW, kH}, 1000, 1000, 959.5f, 539.5f,
                                         0.1f, 0.01f, 1e-3f, -1e-3f, withBuffer ? buf.data() : nullptr);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}

BENCHMARK(BM_CopySubpixBase)->Name("CopySubpix_8u/base/1918x1078")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopySubpix8u)->Name("CopySubpix_8u/rym/1918x1078")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RadialBase)->Name("UndistortRadial_8u/base/1920x1080")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Radial8u)->Name("UndistortRadial_8u/rym/1920x1080")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraMapBase)->Name("CameraMap_32f/base/1920x1080")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CameraMap, buffer, true)->Name("CameraMap_32f/buffer/1920x1080")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CameraMap, nobuffer, false)
    ->Name("CameraMap_32f/nobuffer/1920x1080")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

RYM_BENCH_MAIN()
