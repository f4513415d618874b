// The ring Gaussian filter with 64-bit sizes against this library's bordered Gaussian filter
// ("base") on the same image (camera.pgm scaled to 1920x1080), kernel 5, sigma 1 and the
// replicate border, single thread. Speed targets: 8u C1 at most 1.5x the bordered filter's
// time (ratio 0.67 or more), 32f C1 at most 1.2x (ratio 0.83 or more).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

template <typename T> constexpr int kType = rymElem8u;
template <> constexpr int kType<float> = rymElem32f;

RymResult Bordered(const uint8_t* s, int ss, uint8_t* d, int ds, RymSize32 roi, const RymFilterGaussianSpec* spec,
                   uint8_t* buf) {
  return rymiFilterGaussianBorder_8u_C1R(s, ss, d, ds, roi, 0, spec, buf);
}
RymResult Bordered(const float* s, int ss, float* d, int ds, RymSize32 roi, const RymFilterGaussianSpec* spec,
                   uint8_t* buf) {
  return rymiFilterGaussianBorder_32f_C1R(s, ss, d, ds, roi, 0.0f, spec, buf);
}
RymResult Ring(const uint8_t* s, int64_t ss, uint8_t* d, int64_t ds, const RymSize64* roi,
               const RymFilterGaussianSpec_L* spec, uint8_t* buf) {
  return rymiFilterGaussian_8u_C1R_L(s, ss, d, ds, roi, rymBorderReplicate, nullptr, spec, buf);
}
RymResult Ring(const float* s, int64_t ss, float* d, int64_t ds, const RymSize64* roi,
               const RymFilterGaussianSpec_L* spec, uint8_t* buf) {
  return rymiFilterGaussian_32f_C1R_L(s, ss, d, ds, roi, rymBorderReplicate, nullptr, spec, buf);
}

template <typename T>
void BM_Gauss(benchmark::State& state, int W, int H, int k, bool ring) {
  const std::vector<uint8_t> cam = rymbench::CameraImage(W, H);
  std::vector<T> src(cam.begin(), cam.end()), dst(src.size());
  const int step = W * int(sizeof(T));
  RymResult st = rymOk;
  std::vector<uint8_t> buf;
  std::vector<uint64_t> specWords;
  if (ring) {
    const RymSize64 roi{W, H};
    int64_t specSize = 0, initSize = 0, bufSize = 0;
    rymiFilterGaussianGetSpecSize_L(k, RymElemType(kType<T>), 1, &specSize, &initSize);
    rymiFilterGaussianGetBufferSize_L(&roi, k, RymElemType(kType<T>), rymBorderReplicate, 1, &bufSize);
    specWords.resize(size_t(specSize) / 8 + 1);
    buf.resize(size_t(bufSize));
    auto* spec = reinterpret_cast<RymFilterGaussianSpec_L*>(specWords.data());
    uint8_t init[64];
    rymiFilterGaussianInit_L(&roi, k, 1.0f, rymBorderReplicate, RymElemType(kType<T>), 1, spec, init);
    for (auto _ : state) {
      st = Ring(src.data(), step, dst.data(), step, &roi, spec, buf.data());
      if (st != rymOk) break;
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
  } else {
    const RymSize32 roi{W, H};
    int specSize = 0, bufSize = 0;
    rymiFilterGaussianGetBufferSize(roi, k, static_cast<RymElemType>(kType<T>), 1, &specSize, &bufSize);
    specWords.resize(size_t(specSize) / 8 + 1);
    buf.resize(size_t(bufSize));
    auto* spec = reinterpret_cast<RymFilterGaussianSpec*>(specWords.data());
    rymiFilterGaussianInit(roi, k, 1.0f, rymBorderReplicate, static_cast<RymElemType>(kType<T>), 1, spec, buf.data());
    for (auto _ : state) {
      st = Bordered(src.data(), step, dst.data(), step, roi, spec, buf.data());
      if (st != rymOk) break;
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
  }
  if (st != rymOk) state.SkipWithError("call failed");
  state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

template <typename T>
void Register(const char* typeName) {
  struct Size { int w, h; };
  for (Size s : {Size{640, 480}, Size{1920, 1080}, Size{3840, 2160}}) {
    const std::string kase = std::string("ring") + typeName + "_C1_" + std::to_string(s.w) + "x" + std::to_string(s.h);
    for (bool ring : {false, true}) {
      const std::string name = kase + (ring ? "/ring/k5" : "/base/k5");
      benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { BM_Gauss<T>(st, s.w, s.h, 5, ring); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register<uint8_t>("8u");
  Register<float>("32f");
  return rymbench::RunWithRatios(argc, argv);
}
