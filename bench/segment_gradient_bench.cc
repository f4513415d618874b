// Gradient-ordered marker growing on coffee.ppm scaled to 1920 x 1080 (three channels) from 14
// seeds on a 7 x 2 grid, against a memcpy of the marker image ("base"): rymNormInf with
// boundaries judged over the 8-neighbourhood, and rymNormL1 with boundaries over the
// 4-neighbourhood. Run this binary and one built at an earlier commit alternately to compare
// the growing itself.
#include <cstring>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

using rymbench::BM_Memcpy;

constexpr int kW = 1920, kH = 1080;

std::vector<uint8_t> GridSeeds() {
  std::vector<uint8_t> m(size_t(kW) * kH, 0);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 7; ++i) m[size_t((2 * j + 1) * kH / 4) * kW + size_t((2 * i + 1) * kW / 14)] = uint8_t(7 * j + i + 1);
  return m;
}

void BM_Grow(benchmark::State& state, RymNormCode norm, int flag) {
  const std::vector<uint8_t> src = rymbench::CoffeeImage(kW, kH);
  const std::vector<uint8_t> seeds = GridSeeds();
  std::vector<uint8_t> m(seeds.size());
  int size = 0;
  rymiSegmentGradientGetBufferSize_8u_C3R(RymSize32{kW, kH}, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(m.data(), seeds.data(), seeds.size());
    state.ResumeTiming();
    if (rymiSegmentGradient_8u_C3IR(src.data(), 3 * kW, m.data(), kW, RymSize32{kW, kH}, norm, flag, buf.data()) !=
        rymOk)
      state.SkipWithError("growing failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Memcpy, markers, size_t(kW) * kH)->Name("SegmentGradient_8u_C3/base/coffee1920x1080");
BENCHMARK_CAPTURE(BM_Grow, inf, rymNormInf, rymSegmentBorder8)->Name("SegmentGradient_8u_C3/inf8/coffee1920x1080")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Grow, l1, rymNormL1, rymSegmentBorder4)->Name("SegmentGradient_8u_C3/l1_4/coffee1920x1080")
    ->Unit(benchmark::kMillisecond);

RYM_BENCH_MAIN()
