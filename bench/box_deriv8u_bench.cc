// The 32f box filter 5x5 (replicate border) and the Sobel 3x3 x derivative from 8u to 16s
// (replicate border) on 1920x1080, single thread, each against a memcpy of its destination
// plane in the same run ("base").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "features/gradient/gradient.h"

namespace {

constexpr int kW = 1920, kH = 1080;

template <typename T>
std::vector<T> Source() {
  std::vector<T> s(size_t(kW) * kH);
  // With a 64-bit size_t the shifted product can exceed a byte: i = 2 gives 316, which float
  // keeps, while uint8_t keeps the low eight bits, 60.
  for (size_t i = 0; i < s.size(); ++i) s[i] = T((i * 2654435761u) >> 24);
  return s;
}

// DstBytes is the size of one destination pixel and must match the type fn writes: with 4 the
// baseline copies 1920 * 1080 * 4 = 8294400 bytes. Both names share case and argument, which is
// how the reporter pairs them.
template <size_t DstBytes, class Fn>
void Register(const char* kase, Fn fn) {
  const std::string base = std::string(kase) + "/base/1920x1080", rym = std::string(kase) + "/rym/1920x1080";
  benchmark::RegisterBenchmark(base.c_str(), [](benchmark::State& st) {
    std::vector<uint8_t> src(size_t(kW) * kH * DstBytes, 1), dst(src.size());
    for (auto _ : st) {
      std::memcpy(dst.data(), src.data(), src.size());
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(rym.c_str(), [fn](benchmark::State& st) {
    for (auto _ : st) {
      fn();
      benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
  })->Unit(benchmark::kMicrosecond);
}

// Registration happens in this initializer, before main runs the benchmarks. The buffers are
// static because the benchmark bodies use them after this lambda has returned.
const int registered = [] {
  static std::vector<float> boxSrc = Source<float>(), boxDst(boxSrc.size());
  static std::vector<uint8_t> boxBuf = [] {
    int32_t size = 0;
    // The work buffer is sized by a query for the same image size, mask and type as the filter
    // call below; change them together.
    rym::BoxFilterBorderGetBufferSize({kW, kH}, {5, 5}, rymElem32f, 1, &size);
    return std::vector<uint8_t>(size_t(size));
  }();
  Register<4>("BoxFilter5x5_32f", [] {
    const float one = 0;
    rym::BoxFilterBorder_32f_C1R(boxSrc.data(), kW * 4, boxDst.data(), kW * 4, {kW, kH}, {5, 5}, rymBorderReplicate,
                                 &one, boxBuf.data());
  });
  static std::vector<uint8_t> derivSrc = Source<uint8_t>();
  static std::vector<int16_t> derivDst(derivSrc.size());
  Register<2>("SobelX3x3_8u16s", [] {
    uint8_t buf[32];
    rym::SobelXBorder_8u16s_C1R(derivSrc.data(), kW, derivDst.data(), kW * 2, {kW, kH}, rymMask3x3,
                                rymBorderReplicate, 0, buf);
  });
  return 0;
}();

}  // namespace

RYM_BENCH_MAIN()
