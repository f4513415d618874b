// Chamfer distance transforms, single thread: the camera image scaled to 1920x1080, pixels
// below 128 the zero pixels, the L2 weights of each mask; against a memcpy of the
// destination bytes in the same run ("base").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_image.h"
#include "rymcv.h"

namespace {

// Times six chamfer distance transforms (3x3 and 5x5 masks into 32f, 8u and 16u) beside a memcpy
// of equal size. main only registers pairs of cases; the timing happens in the final RunWithRatios
// call. Both halves of a pair go through the same timing template, so they share the source, the
// destination type and the loop overhead.
constexpr int kW = 1920, kH = 1080;

const std::vector<uint8_t>& Source() {
  static const std::vector<uint8_t> s = rymbench::CameraMask(kW, kH, 127);
  return s;
}

template <typename T, typename Fn>
void BM_Chamfer(benchmark::State& state, Fn fn) {
  const auto& src = Source();
  std::vector<T> dst(src.size()), copy(src.size());
  for (auto _ : state) {
    // The callable's result goes to DoNotOptimize, which is why the memcpy lambda returns a dummy
    // 0; ClobberMemory then makes the compiler treat the writes to dst as observed, so the copy
    // can't be dropped.
    benchmark::DoNotOptimize(fn(src.data(), dst.data(), copy.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

template <typename T, typename Fn>
void Register(const char* kase, Fn fn) {
  const std::string b = std::string(kase) + "/base/1920x1080", r = std::string(kase) + "/rym/1920x1080";
  benchmark::RegisterBenchmark(b.c_str(), [](benchmark::State& st) {
    BM_Chamfer<T>(st, [](const uint8_t*, T* d, T* c) {
      std::memcpy(d, c, size_t(kW) * kH * sizeof(T));
      return 0;
    });
  })->Unit(benchmark::kMicrosecond);
  // fn is captured by value because the benchmark runs after Register has returned.
  benchmark::RegisterBenchmark(r.c_str(), [fn](benchmark::State& st) { BM_Chamfer<T>(st, fn); })
      ->Unit(benchmark::kMicrosecond);
}

// Over the first weight, the others approximate the step lengths √2 and √5: 7/5 = 1.4 and 11/5 =
// 2.2.
const float kL2f3[2] = {0.955f, 1.3693f};
const float kL2f5[3] = {1.0f, 1.4f, 2.1969f};
const int32_t kL2s3[2] = {2, 3};
const int32_t kL2s5[3] = {5, 7, 11};

}  // namespace

int main(int argc, char** argv) {
  const RymSize32 roi{kW, kH};
  // Steps are in bytes, hence kW * 4 for float. T also sets the base's size: 1920 * 1080 * 4 =
  // 8,294,400 bytes here.
  Register<float>("chamfer3x3_32f", [roi](const uint8_t* s, float* d, float*) {
    return rymiDistanceTransform_3x3_8u32f_C1R(s, kW, d, kW * 4, roi, kL2f3);
  });
  Register<float>("chamfer5x5_32f", [roi](const uint8_t* s, float* d, float*) {
    return rymiDistanceTransform_5x5_8u32f_C1R(s, kW, d, kW * 4, roi, kL2f5);
  });
  Register<uint8_t>("chamfer3x3_8u", [roi](const uint8_t* s, uint8_t* d, uint8_t*) {
    return rymiDistanceTransform_3x3_8u_C1R(s, kW, d, kW, roi, kL2s3);
  });
  Register<uint8_t>("chamfer5x5_8u", [roi](const uint8_t* s, uint8_t* d, uint8_t*) {
    return rymiDistanceTransform_5x5_8u_C1R(s, kW, d, kW, roi, kL2s5);
  });
  Register<uint16_t>("chamfer3x3_16u", [roi](const uint8_t* s, uint16_t* d, uint16_t*) {
    return rymiDistanceTransform_3x3_8u16u_C1R(s, kW, d, kW * 2, roi, kL2s3);
  });
  Register<uint16_t>("chamfer5x5_16u", [roi](const uint8_t* s, uint16_t* d, uint16_t*) {
    return rymiDistanceTransform_5x5_8u16u_C1R(s, kW, d, kW * 2, roi, kL2s5);
  });
  return rymbench::RunWithRatios(argc, argv);
}
