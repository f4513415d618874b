// Derivative and gradient-vector filters on 1920x1080 32f, single thread, replicate border:
// Sobel 3x3 x and y, and the Sobel gradient vector with L2 magnitude and angle, against a
// memcpy of one destination plane in the same run ("base").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "features/gradient/gradient.h"

namespace {

constexpr int kW = 1920, kH = 1080;

std::vector<float> Source() {
  std::vector<float> s(size_t(kW) * kH);
  for (size_t i = 0; i < s.size(); ++i) s[i] = float((i * 2654435761u) >> 24);
  return s;
}

void Register(const char* kase, void (*fn)(const float*, float*, float*, std::vector<uint8_t>&)) {
  const std::string base = std::string(kase) + "/base/1920x1080", rym = std::string(kase) + "/rym/1920x1080";
  benchmark::RegisterBenchmark(base.c_str(), [](benchmark::State& st) {
    std::vector<float> src = Source(), dst(src.size());
    for (auto _ : st) {
      std::memcpy(dst.data(), src.data(), src.size() * sizeof(float));
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(rym.c_str(), [fn](benchmark::State& st) {
    std::vector<float> src = Source(), a(src.size()), b(src.size() * 3);
    std::vector<uint8_t> buf(size_t(1) << 20);
    for (auto _ : st) {
      fn(src.data(), a.data(), b.data(), buf);
      benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
  })->Unit(benchmark::kMicrosecond);
}

const int registered = [] {
  Register("SobelX3x3", [](const float* s, float* d, float*, std::vector<uint8_t>& buf) {
    rym::SobelXBorder_32f_C1R(s, kW * 4, d, kW * 4, {kW, kH}, rymMask3x3, rymBorderReplicate, 0, buf.data());
  });
  Register("SobelY3x3", [](const float* s, float* d, float*, std::vector<uint8_t>& buf) {
    rym::SobelYBorder_32f_C1R(s, kW * 4, d, kW * 4, {kW, kH}, rymMask3x3, rymBorderReplicate, 0, buf.data());
  });
  Register("SobelGradientL2Angle", [](const float* s, float* dx, float* rest, std::vector<uint8_t>& buf) {
    const size_t plane = size_t(kW) * kH;
    rym::SobelGradientBorder_32f_C1R(s, kW * 4, dx, kW * 4, rest, kW * 4, rest + plane, kW * 4, rest + 2 * plane,
                                     kW * 4, {kW, kH}, rymMask3x3, rymMagnitudeL2, rymBorderReplicate, 0, buf.data());
  });
  return 0;
}();

}  // namespace

RYM_BENCH_MAIN()
