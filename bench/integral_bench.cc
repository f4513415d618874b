// The 8u-to-32s integral image of camera.pgm at 1920x1080 against a memcpy of its 32s plane,
// and one Haar stage of sixteen two-rectangle classifiers (24x24 windows, full mask, every
// position kept) at 1920x1080 positions against a memcpy of the 32f integral plane; single
// thread, ratios printed by bench_ratio.h ("base" is the memcpy). The 8u-to-32f integral runs
// against the 8u-to-32s one of the same image as its base (interleave them with
// --benchmark_enable_random_interleaving=true and repetitions; "speed vs base" 0.67 is a time
// ratio of 1.5x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080, kWin = 24;

void Memcpy(benchmark::State& st, size_t bytes) {
  std::vector<uint8_t> src(bytes, 1), dst(bytes);
  for (auto _ : st) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(bytes));
}

void Integral8u32s(benchmark::State& st) {
  static const std::vector<uint8_t> cam = rymbench::CameraImage(kW, kH);
  std::vector<int32_t> dst(size_t(kW + 1) * (kH + 1));
  for (auto _ : st) {
    rymiIntegral_8u32s_C1R(cam.data(), kW, dst.data(), (kW + 1) * 4, {kW, kH}, 0);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}

void Integral8u32f(benchmark::State& st) {
  static const std::vector<uint8_t> cam = rymbench::CameraImage(kW, kH);
  std::vector<float> dst(size_t(kW + 1) * (kH + 1));
  for (auto _ : st) {
    rymiIntegral_8u32f_C1R(cam.data(), kW, dst.data(), (kW + 1) * 4, {kW, kH}, 0.0f);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}

void HaarStage32f(benchmark::State& st) {
  // Positions cover 1920x1080; the source is larger by one window so every window fits.
  const int sw = kW + kWin, sh = kH + kWin;
  static const std::vector<uint8_t> cam = rymbench::CameraImage(sw, sh);
  std::vector<float> integral(size_t(sw + 1) * (sh + 1));
  rymiIntegral_8u32f_C1R(cam.data(), sw, integral.data(), (sw + 1) * 4, {sw, sh}, 0);
  std::vector<float> norm(size_t(kW) * kH, 1.0f);
  std::vector<uint8_t> mask(size_t(kW) * kH, 255);
  // Sixteen classifiers of two rectangles each: a window half against its other half.
  std::vector<int32_t> num(16, 2);
  std::vector<RymRect32> rects;
  std::vector<float> w, thr(16), v1(16, -1.0f), v2(16, 1.0f);
  for (int k = 0; k < 16; ++k) {
    const int x = k % 4 * 4, y = k / 4 * 4, s = 4 + k % 5;
    rects.push_back({x, y, s, s});
    rects.push_back({x, y + s / 2, s, s / 2});
    w.push_back(-1.0f);
    w.push_back(2.0f);
    thr[k] = float(k * 10 - 80);
  }
  int32_t size = 0;
  rymiHaarClassifierGetSize(rymElem32f, {kW, kH}, num.data(), 16, &size);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  auto* spec = reinterpret_cast<RymHaarClassifierSpec*>(block.data());
  rymiHaarClassifierInit_32f(spec, rects.data(), w.data(), thr.data(), v1.data(), v2.data(), num.data(), 16);
  const float keepAll = -std::numeric_limits<float>::infinity();
  for (auto _ : st) {
    int positive = kW * kH;
    rymiApplyHaarClassifier_32f_C1R(integral.data(), (sw + 1) * 4, norm.data(), kW * 4, mask.data(), kW, {kW, kH},
                                    &positive, keepAll, spec);
    benchmark::DoNotOptimize(positive);
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}

const int registered = [] {
  const std::string size = "/1920x1080";
  benchmark::RegisterBenchmark(("Integral_8u32s/base" + size).c_str(), Memcpy, size_t(kW + 1) * (kH + 1) * 4)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("Integral_8u32s/rym" + size).c_str(), Integral8u32s)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("Integral_8u32f/base" + size).c_str(), Integral8u32s)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("Integral_8u32f/rym" + size).c_str(), Integral8u32f)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("HaarStage_32f/base" + size).c_str(), Memcpy, size_t(kW + 1) * (kH + 1) * 4)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("HaarStage_32f/rym" + size).c_str(), HaarStage32f)->Unit(benchmark::kMicrosecond);
  return 0;
}();

}  // namespace

RYM_BENCH_MAIN()
