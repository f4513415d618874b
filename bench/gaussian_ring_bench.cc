// The ring Gaussian filter with 64-bit sizes against this library's bordered Gaussian filter
// ("base") on the same image (camera.pgm scaled to 1920x1080), kernel 5, sigma 1 and the
// replicate border, single thread, and at 1920x1080 every type, channel count, kernel 3, 5, 7
// and 13 and the replicate and mirror borders. Speed target: the ring filter at most 1.05x
// the bordered filter's time (ratio 0.95 or more). The two filters state different
// arithmetic (float rows with fused steps against 16-bit fixed point for the integer types),
// so the ratio shows the cost of that arithmetic as much as of the engine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

template <typename T> constexpr int kType = rymElem8u;
template <> constexpr int kType<uint16_t> = rymElem16u;
template <> constexpr int kType<int16_t> = rymElem16s;
template <> constexpr int kType<float> = rymElem32f;

#define RYM_BENCH_GAUSS_FORMS(X) \
  X(8u, uint8_t) X(16u, uint16_t) X(16s, int16_t) X(32f, float)
#define RYM_BENCH_GAUSS_CALLS(tn, T)                                                                  \
  RymResult Bordered(const T* s, int ss, T* d, int ds, RymSize32 roi, int c, const RymFilterGaussianSpec* spec,  \
                     uint8_t* buf) {                                                                  \
    static const T zero[3] = {};                                                                      \
    return c == 1 ? rymiFilterGaussianBorder_##tn##_C1R(s, ss, d, ds, roi, T(0), spec, buf)            \
                  : rymiFilterGaussianBorder_##tn##_C3R(s, ss, d, ds, roi, zero, spec, buf);           \
  }                                                                                                   \
  RymResult Ring(const T* s, int64_t ss, T* d, int64_t ds, const RymSize64* roi, int c, int border,   \
                 const RymFilterGaussianSpec_L* spec, uint8_t* buf) {                                 \
    return c == 1 ? rymiFilterGaussian_##tn##_C1R_L(s, ss, d, ds, roi, RymBorderKind(border), nullptr, spec, buf) \
                  : rymiFilterGaussian_##tn##_C3R_L(s, ss, d, ds, roi, RymBorderKind(border), nullptr, spec, buf); \
  }
RYM_BENCH_GAUSS_FORMS(RYM_BENCH_GAUSS_CALLS)
#undef RYM_BENCH_GAUSS_CALLS

template <typename T>
void BM_Gauss(benchmark::State& state, int W, int H, int C, int k, int border, bool ring) {
  const std::vector<uint8_t> cam = rymbench::CameraImage(W, H);
  std::vector<T> src(cam.size() * size_t(C)), dst(src.size());
  for (size_t i = 0; i < cam.size(); ++i)
    for (int c = 0; c < C; ++c) src[i * size_t(C) + size_t(c)] = T((cam[i] + 41 * c) % 256);
  const int step = W * C * int(sizeof(T));
  RymResult st = rymOk;
  std::vector<uint8_t> buf;
  std::vector<uint64_t> specWords;
  if (ring) {
    const RymSize64 roi{W, H};
    int64_t specSize = 0, initSize = 0, bufSize = 0;
    rymiFilterGaussianGetSpecSize_L(k, RymElemType(kType<T>), C, &specSize, &initSize);
    rymiFilterGaussianGetBufferSize_L(&roi, k, RymElemType(kType<T>), RymBorderKind(border), C, &bufSize);
    specWords.resize(size_t(specSize) / 8 + 1);
    buf.resize(size_t(bufSize));
    auto* spec = reinterpret_cast<RymFilterGaussianSpec_L*>(specWords.data());
    std::vector<uint8_t> init(size_t(initSize) + 64);
    rymiFilterGaussianInit_L(&roi, k, 1.0f, RymBorderKind(border), RymElemType(kType<T>), C, spec, init.data());
    for (auto _ : state) {
      st = Ring(src.data(), step, dst.data(), step, &roi, C, border, spec, buf.data());
      if (st != rymOk) break;
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
  } else {
    const RymSize32 roi{W, H};
    int specSize = 0, bufSize = 0;
    rymiFilterGaussianGetBufferSize(roi, k, static_cast<RymElemType>(kType<T>), C, &specSize, &bufSize);
    specWords.resize(size_t(specSize) / 8 + 1);
    buf.resize(size_t(bufSize));
    auto* spec = reinterpret_cast<RymFilterGaussianSpec*>(specWords.data());
    rymiFilterGaussianInit(roi, k, 1.0f, border, static_cast<RymElemType>(kType<T>), C, spec, buf.data());
    for (auto _ : state) {
      st = Bordered(src.data(), step, dst.data(), step, roi, C, spec, buf.data());
      if (st != rymOk) break;
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
  }
  if (st != rymOk) state.SkipWithError("call failed");
  state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

// Every row of the ring filter against the bordered one: the three sizes at kernel 5, C1,
// replicate for 8u and 32f, then at 1920x1080 every type, both channel counts, kernels 3, 5,
// 7 and 13 and the replicate and mirror borders.
template <typename T>
void Register(const char* typeName) {
  struct Size { int w, h; };
  const auto reg = [&](int w, int h, int C, int k, int border) {
    const std::string kase = std::string("ring") + typeName + "_C" + std::to_string(C) + "_" +
                             (border == rymBorderReplicate ? "repl_" : "mirr_") + std::to_string(w) + "x" +
                             std::to_string(h);
    for (bool ring : {false, true}) {
      const std::string name = kase + (ring ? "/ring/k" : "/base/k") + std::to_string(k);
      benchmark::RegisterBenchmark(name.c_str(),
                                   [=](benchmark::State& st) { BM_Gauss<T>(st, w, h, C, k, border, ring); })
          ->Unit(benchmark::kMicrosecond);
    }
  };
  if (kType<T> == rymElem8u || kType<T> == rymElem32f)
    for (Size s : {Size{640, 480}, Size{3840, 2160}}) reg(s.w, s.h, 1, 5, rymBorderReplicate);
  for (int C : {1, 3})
    for (int border : {int(rymBorderReplicate), int(rymBorderMirror)})
      for (int k : {3, 5, 7, 13}) reg(1920, 1080, C, k, border);
}

}  // namespace

int main(int argc, char** argv) {
  Register<uint8_t>("8u");
  Register<uint16_t>("16u");
  Register<int16_t>("16s");
  Register<float>("32f");
  return rymbench::RunWithRatios(argc, argv);
}
