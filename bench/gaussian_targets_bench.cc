// The Gaussian filters' SSE4 forms against their AVX2 forms in one process, beside the
// reference's ratio (bench_targets.h): the bordered filter (mirror border) and the ring filter
// with 64-bit sizes (replicate border), sigma 1, on the camera photo at 1920x1080, channel c
// of a C3 image offset by 41 c.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_targets.h"
#include "rymcv.h"

namespace {

template <typename T> constexpr RymElemType kType = rymElem8u;
template <> constexpr RymElemType kType<uint16_t> = rymElem16u;
template <> constexpr RymElemType kType<int16_t> = rymElem16s;
template <> constexpr RymElemType kType<float> = rymElem32f;

#define RYM_BENCH_GAUSS_FORMS(X) X(8u, uint8_t) X(16u, uint16_t) X(16s, int16_t) X(32f, float)
#define RYM_BENCH_GAUSS_CALLS(tn, T)                                                               \
  RymResult Bordered(const T* s, int ss, T* d, int ds, RymSize32 roi, int c,                       \
                     const RymFilterGaussianSpec* spec, uint8_t* buf) {                            \
    static const T zero[3] = {};                                                                   \
    return c == 1 ? rymiFilterGaussianBorder_##tn##_C1R(s, ss, d, ds, roi, T(0), spec, buf)         \
                  : rymiFilterGaussianBorder_##tn##_C3R(s, ss, d, ds, roi, zero, spec, buf);        \
  }                                                                                                \
  RymResult Ring(const T* s, int64_t ss, T* d, int64_t ds, const RymSize64* roi, int c,            \
                 const RymFilterGaussianSpec_L* spec, uint8_t* buf) {                              \
    return c == 1 ? rymiFilterGaussian_##tn##_C1R_L(s, ss, d, ds, roi, rymBorderReplicate, nullptr, \
                                                    spec, buf)                                     \
                  : rymiFilterGaussian_##tn##_C3R_L(s, ss, d, ds, roi, rymBorderReplicate, nullptr, \
                                                    spec, buf);                                    \
  }
RYM_BENCH_GAUSS_FORMS(RYM_BENCH_GAUSS_CALLS)
#undef RYM_BENCH_GAUSS_CALLS
#undef RYM_BENCH_GAUSS_FORMS

template <typename T>
void BM_Gauss(benchmark::State& state, int C, int k, bool ring) {
  const int W = 1920, H = 1080;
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
    rymiFilterGaussianGetSpecSize_L(k, kType<T>, C, &specSize, &initSize);
    rymiFilterGaussianGetBufferSize_L(&roi, k, kType<T>, rymBorderReplicate, C, &bufSize);
    specWords.resize(size_t(specSize) / 8 + 1);
    buf.resize(size_t(bufSize));
    auto* spec = reinterpret_cast<RymFilterGaussianSpec_L*>(specWords.data());
    std::vector<uint8_t> init(size_t(initSize) + 64);
    st = rymiFilterGaussianInit_L(&roi, k, 1.0f, rymBorderReplicate, kType<T>, C, spec, init.data());
    for (auto _ : state) {
      if (st != rymOk) break;
      st = Ring(src.data(), step, dst.data(), step, &roi, C, spec, buf.data());
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
  } else {
    const RymSize32 roi{W, H};
    int specSize = 0, bufSize = 0;
    rymiFilterGaussianGetBufferSize(roi, k, kType<T>, C, &specSize, &bufSize);
    specWords.resize(size_t(specSize) / 8 + 1);
    buf.resize(size_t(bufSize));
    auto* spec = reinterpret_cast<RymFilterGaussianSpec*>(specWords.data());
    st = rymiFilterGaussianInit(roi, k, 1.0f, rymBorderMirror, kType<T>, C, spec, buf.data());
    for (auto _ : state) {
      if (st != rymOk) break;
      st = Bordered(src.data(), step, dst.data(), step, roi, C, spec, buf.data());
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
  }
  if (st != rymOk) state.SkipWithError("call failed");
  state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

template <typename T>
void Register(const char* typeName, bool ring, int C, std::initializer_list<int> sizes) {
  char kase[32];
  std::snprintf(kase, sizeof(kase), "%s%s_C%d", ring ? "ring" : "gauss", typeName, C);
  for (int k : sizes) {
    char arg[8];
    std::snprintf(arg, sizeof(arg), "k%d", k);
    rymbench::RegisterOnTargets(kase, arg, [=](benchmark::State& st) { BM_Gauss<T>(st, C, k, ring); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  rymbench::RegisterReference();
  // The bordered filter.
  Register<uint16_t>("16u", false, 1, {3, 5, 7, 13});
  Register<int16_t>("16s", false, 1, {3, 5, 7, 13});
  Register<float>("32f", false, 1, {3, 5, 7, 13});
  Register<float>("32f", false, 3, {5, 13});
  Register<uint8_t>("8u", false, 1, {7, 13});
  Register<uint8_t>("8u", false, 3, {7, 13});
  // The ring filter.
  Register<uint8_t>("8u", true, 1, {5, 13});
  Register<uint8_t>("8u", true, 3, {5});
  Register<uint16_t>("16u", true, 1, {5});
  Register<int16_t>("16s", true, 1, {5});
  Register<float>("32f", true, 1, {5, 13});
  Register<float>("32f", true, 3, {5});
  return rymbench::RunTargetRatios(argc, argv);
}
