// Accumulation and absolute differences, single thread, on the camera image scaled to
// 1920x1080, against a baseline in the same run ("base"): rymiAdd_8u32f_C1IR against a memcpy
// of the 32f accumulator, rymiAbsDiff_8u_C1R against a memcpy of the 8u destination, and the
// unmasked 32f square, product and weighted sums against their floor: one pass that reads
// each input image once and writes the accumulator once, in whole vectors, with no arithmetic
// beyond an integer add. Targets (time, so speed vs base): the 8u sum at most 1.1x the copy
// (ratio 0.91 or more), the difference at most 1.5x (0.67).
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

// The 32f images of the unmasked forms: the camera, the camera a few pixels on, and an
// accumulator of 128.
struct Images32f {
  std::vector<float> src1, src2, acc;
  Images32f() {
    const std::vector<uint8_t>& cam = Camera();
    src1.assign(cam.begin(), cam.end());
    src2.resize(cam.size());
    for (size_t i = 0; i < cam.size(); ++i) src2[i] = float(cam[(i + 7) % cam.size()]);
    acc.assign(cam.size(), 128.0f);
  }
};

enum class Form32f { kSquare, kProduct, kWeighted };

void BM_Accumulate32f(benchmark::State& state, Form32f form) {
  Images32f im;
  const int step = 4 * kW;
  for (auto _ : state) {
    if (form == Form32f::kSquare) {
      benchmark::DoNotOptimize(rymiAddSquare_32f_C1IR(im.src1.data(), step, im.acc.data(), step, {kW, kH}));
    } else if (form == Form32f::kProduct) {
      benchmark::DoNotOptimize(
          rymiAddProduct_32f_C1IR(im.src1.data(), step, im.src2.data(), step, im.acc.data(), step, {kW, kH}));
    } else {
      benchmark::DoNotOptimize(rymiAddWeighted_32f_C1IR(im.src1.data(), step, im.acc.data(), step, {kW, kH}, 0.05f));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

// The floor of a form: each input read once and the accumulator written once, 256-bit
// vectors where the compiler may use them (the machines these figures come from have AVX2).
// It prefetches nothing, so the in-place square and weighted sum, which do, can run below it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2")))
#endif
void FloorPass(const uint32_t* __restrict a, const uint32_t* __restrict b, uint32_t* acc, size_t n) {
  if (b) {
    for (size_t i = 0; i < n; ++i) acc[i] += a[i] + b[i];
  } else {
    for (size_t i = 0; i < n; ++i) acc[i] += a[i];
  }
}

void BM_Floor32f(benchmark::State& state, int sources) {
  std::vector<uint32_t> a(size_t(kW) * kH, 1), b(a.size(), 2), acc(a.size(), 3);
  for (auto _ : state) {
    FloorPass(a.data(), sources == 2 ? b.data() : nullptr, acc.data(), acc.size());
    benchmark::DoNotOptimize(acc.data());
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
  const struct {
    const char* name;
    Form32f form;
    int sources;
  } forms32f[] = {{"square32f", Form32f::kSquare, 1},
                  {"product32f", Form32f::kProduct, 2},
                  {"weighted32f", Form32f::kWeighted, 1}};
  for (const auto& f : forms32f) {
    benchmark::RegisterBenchmark((std::string(f.name) + "/base" + arg).c_str(), [=](benchmark::State& s) {
      BM_Floor32f(s, f.sources);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string(f.name) + "/rym" + arg).c_str(), [=](benchmark::State& s) {
      BM_Accumulate32f(s, f.form);
    })->Unit(benchmark::kMicrosecond);
  }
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
