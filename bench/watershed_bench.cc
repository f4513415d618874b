// Watershed flooding at 1920 x 1080 against a memcpy of the 16u marker image: the camera
// image scaled up as the source, 144 seeds on a 12 x 12 grid, queue mode, rymNormInf with
// boundaries judged over the 8-neighbourhood.
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_image.h"
#include "rymcv.h"

namespace {

using rymbench::BM_Memcpy;

constexpr int kW = 1920, kH = 1080;

std::vector<uint16_t> GridSeeds() {
  std::vector<uint16_t> m(size_t(kW) * kH, 0);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) m[size_t((2 * j + 1) * kH / 24) * kW + (2 * i + 1) * kW / 24] = uint16_t(12 * j + i + 1);
  return m;
}

void BM_WatershedQueue(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH);
  const std::vector<uint16_t> seeds = GridSeeds();
  std::vector<uint16_t> m(seeds.size());
  int size = 0;
  rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32{kW, kH}, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(m.data(), seeds.data(), seeds.size() * 2);
    state.ResumeTiming();
    if (rymiSegmentWatershed_8u16u_C1IR(src.data(), kW, m.data(), 2 * kW, RymSize32{kW, kH}, rymNormInf,
                                        rymSegmentQueue | rymSegmentBorder8, buf.data()) != rymOk)
      state.SkipWithError("watershed failed");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 2);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Memcpy, labels, size_t(kW) * kH * 2)->Name("SegmentWatershed_8u16u_Queue/base/camera1920x1080");
BENCHMARK(BM_WatershedQueue)->Name("SegmentWatershed_8u16u_Queue/ours/camera1920x1080");

RYM_BENCH_MAIN()
