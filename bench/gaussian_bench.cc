// Bordered Gaussian filter, single thread, mirror border, sigma 1: every member at VGA, 1080p
// and 4K for kernel sizes 3, 5, 7 and 13, against a memcpy of the destination bytes in the
// same run ("base").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "bench_ratio.h"
#include "rymcv.h"

namespace {

template <typename T> constexpr int kType = rymElem8u;
template <> constexpr int kType<uint16_t> = rymElem16u;
template <> constexpr int kType<int16_t> = rymElem16s;
template <> constexpr int kType<float> = rymElem32f;

#define RYM_FILTER(name, T)                                                                  \
  RymResult Filter(const T* s, int ss, T* d, int ds, RymSize32 roi, int c,                   \
                   const RymFilterGaussianSpec* spec, uint8_t* buf) {                        \
    const T bv[3] = {};                                                                      \
    return c == 1 ? rymiFilterGaussianBorder_##name##_C1R(s, ss, d, ds, roi, T(0), spec, buf) \
                  : rymiFilterGaussianBorder_##name##_C3R(s, ss, d, ds, roi, bv, spec, buf);  \
  }
RYM_FILTER(8u, uint8_t)
RYM_FILTER(16u, uint16_t)
RYM_FILTER(16s, int16_t)
RYM_FILTER(32f, float)
#undef RYM_FILTER

template <typename T>
void BM_Gaussian(benchmark::State& state, int W, int H, int c, int k, bool base) {
  const int step = W * c * int(sizeof(T));
  std::vector<T> src(size_t(W) * c * H), dst(src.size());
  for (size_t i = 0; i < src.size(); ++i) src[i] = T((i * 2654435761u >> 13) & 0xFF);
  int specSize = 0, bufSize = 0;
  const RymSize32 roi{W, H};
  rymiFilterGaussianGetBufferSize(roi, k, kType<T>, c, &specSize, &bufSize);
  std::vector<uint32_t> spec(size_t(specSize) / 4 + 4);
  std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
  auto* pSpec = reinterpret_cast<RymFilterGaussianSpec*>(spec.data());
  rymiFilterGaussianInit(roi, k, 1.0f, rymBorderMirror, kType<T>, c, pSpec, buf.data());
  for (auto _ : state) {
    if (base) {
      std::memcpy(dst.data(), src.data(), dst.size() * sizeof(T));
    } else {
      benchmark::DoNotOptimize(Filter(src.data(), step, dst.data(), step, roi, c, pSpec, buf.data()));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(dst.size() * sizeof(T)));
}

template <typename T>
void Register(const char* typeName) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{640, 480}, Size{1920, 1080}, Size{3840, 2160}}) {
    for (int c : {1, 3}) {
      for (int k : {3, 5, 7, 13}) {
        if (s.w != 1920 && k != 5) continue;
        const std::string kase = std::string("gauss") + typeName + "_C" + std::to_string(c) + "_" +
                                 std::to_string(s.w) + "x" + std::to_string(s.h);
        for (bool base : {true, false}) {
          const std::string name = kase + (base ? "/base/k" : "/rym/k") + std::to_string(k);
          benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
            BM_Gaussian<T>(st, s.w, s.h, c, k, base);
          })->Unit(benchmark::kMicrosecond);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register<uint8_t>("8u");
  Register<uint16_t>("16u");
  Register<int16_t>("16s");
  Register<float>("32f");
  return rymbench::RunWithRatios(argc, argv);
}
