// Statistics over camera.pgm scaled to each bench size, each against a memcpy of the same
// image in the same run: mean and deviation of 8u (one read of the image), and of 32f under
// a full mask, the 32f minimum and maximum with positions, the 32f L2 norm under a full
// mask, and the 32f relative L2 norm of the image against a second one (two images and the
// mask).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

struct Image {
  int w, h;
  std::vector<uint8_t> u8;
  std::vector<float> f32;
  std::vector<uint8_t> fullMask;
  Image(int width, int height)
      : w(width), h(height), u8(rymbench::CameraImage(width, height)), f32(u8.size()),
        fullMask(u8.size(), 255) {
    for (size_t i = 0; i < u8.size(); ++i) f32[i] = float(u8[i]) * 0.25f;
  }
};

void Pixels(benchmark::State& state, const Image& im) {
  state.counters["Mpix/s"] = benchmark::Counter(double(state.iterations()) * im.w * im.h / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_Base8u(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  rymbench::BM_Memcpy(state, im.u8.size());
}

void BM_MeanStdDev8u(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  double mean = 0, sd = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiMean_StdDev_8u_C1R(im.u8.data(), im.w, {im.w, im.h}, &mean, &sd));
    benchmark::DoNotOptimize(sd);
  }
  Pixels(state, im);
}

void BM_Base32f(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  rymbench::BM_Memcpy(state, im.f32.size() * sizeof(float));
}

void BM_MeanStdDev32fMasked(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  double mean = 0, sd = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiMean_StdDev_32f_C1MR(im.f32.data(), 4 * im.w, im.fullMask.data(), im.w,
                                                      {im.w, im.h}, &mean, &sd));
    benchmark::DoNotOptimize(sd);
  }
  Pixels(state, im);
}

void BM_MinMaxIndx32f(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  float lo = 0, hi = 0;
  RymPoint32 pl, ph;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiMinMaxIndx_32f_C1R(im.f32.data(), 4 * im.w, {im.w, im.h}, &lo, &hi, &pl, &ph));
    benchmark::DoNotOptimize(hi);
  }
  Pixels(state, im);
}

void BM_NormL2_32fMasked(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  double norm = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiNorm_L2_32f_C1MR(im.f32.data(), 4 * im.w, im.fullMask.data(), im.w,
                                                  {im.w, im.h}, &norm));
    benchmark::DoNotOptimize(norm);
  }
  Pixels(state, im);
}

void BM_NormRelL2_32fMasked(benchmark::State& state) {
  const Image im(int(state.range(0)), int(state.range(1)));
  std::vector<float> second(im.f32.size());
  for (size_t i = 0; i < second.size(); ++i) second[i] = im.f32[i] + 0.5f;
  double norm = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rymiNormRel_L2_32f_C1MR(im.f32.data(), 4 * im.w, second.data(), 4 * im.w,
                                                     im.fullMask.data(), im.w, {im.w, im.h}, &norm));
    benchmark::DoNotOptimize(norm);
  }
  Pixels(state, im);
}

#define STAT_SIZES ->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})
BENCHMARK(BM_Base8u)->Name("stats8u/base") STAT_SIZES;
BENCHMARK(BM_MeanStdDev8u)->Name("stats8u/meanStdDev_C1R") STAT_SIZES;
BENCHMARK(BM_Base32f)->Name("stats32f/base") STAT_SIZES;
BENCHMARK(BM_MeanStdDev32fMasked)->Name("stats32f/meanStdDev_C1MR") STAT_SIZES;
BENCHMARK(BM_MinMaxIndx32f)->Name("stats32f/minMaxIndx_C1R") STAT_SIZES;
BENCHMARK(BM_NormL2_32fMasked)->Name("stats32f/normL2_C1MR") STAT_SIZES;
BENCHMARK(BM_NormRelL2_32fMasked)->Name("stats32f/normRelL2_C1MR") STAT_SIZES;

}  // namespace

RYM_BENCH_MAIN()
