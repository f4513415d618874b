// Accumulation and absolute differences, single thread, on the camera image scaled to
// 1920x1080, against a memcpy of the written image's bytes in the same run ("base"):
// rymiAdd_8u32f_C1IR and rymiAddWeighted_32f_C1IR against a copy of the 32f accumulator,
// rymiAbsDiff_8u_C1R against a copy of the 8u destination. Targets (time, so speed vs base):
// accumulation at most 1.1x the copy (ratio 0.91 or more), the difference at most 1.5x (0.67).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;

const std::vector<uint8_t>& Camera() {
  static const std::vector<uint8_t> img = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  return img;
}

void BM_Add8u(benchmark::State& state) {
  const std::vector<uint8_t>& src = Camera();
  std::vector<float> acc(src.size(), 0.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiAdd_8u32f_C1IR(src.data(), kW, acc.data(), 4 * kW, {kW, kH}));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_Weighted32f(benchmark::State& state) {
  const std::vector<uint8_t>& cam = Camera();
  std::vector<float> src(cam.begin(), cam.end()), acc(cam.size(), 128.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiAddWeighted_32f_C1IR(src.data(), 4 * kW, acc.data(), 4 * kW, {kW, kH}, 0.05f));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_AbsDiff8u(benchmark::State& state) {
  const std::vector<uint8_t>& a = Camera();
  std::vector<uint8_t> b(a.size()), dst(a.size());
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(a[(i + 7) % a.size()] ^ 0x21);
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiAbsDiff_8u_C1R(a.data(), kW, b.data(), kW, dst.data(), kW, {kW, kH}));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void Register() {
  const std::string arg = "/1920x1080";
  const size_t accBytes = size_t(kW) * kH * 4, dstBytes = size_t(kW) * kH;
  benchmark::RegisterBenchmark(("add8u32f/base" + arg).c_str(), [=](benchmark::State& s) {
    rymbench::BM_Memcpy(s, accBytes);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("add8u32f/rym" + arg).c_str(), BM_Add8u)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("weighted32f/base" + arg).c_str(), [=](benchmark::State& s) {
    rymbench::BM_Memcpy(s, accBytes);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("weighted32f/rym" + arg).c_str(), BM_Weighted32f)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("absdiff8u/base" + arg).c_str(), [=](benchmark::State& s) {
    rymbench::BM_Memcpy(s, dstBytes);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("absdiff8u/rym" + arg).c_str(), BM_AbsDiff8u)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  return rymbench::RunWithRatios(argc, argv);
}
