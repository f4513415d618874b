// Harris response (3x3 Sobel, 3x3 window, replicate rule) and line suppression at 1920 x 1080
// from the camera image, against a memcpy of the bytes they write.
#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "corners_calls.h"
#include "rymcv.h"

namespace {

using rymbench::BM_Memcpy;

using namespace rymbench::corners;

// The source and the feature map come from the same scaled photo, the map being its mask at 100.
// The work buffer is the one HarrisWork sizes for 8u input, so a change to that helper affects
// this case too.
void BM_LineSuppression(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  const std::vector<uint8_t> feature = rymbench::CameraMask(kW, kH, 100, rymbench::Resample::kBilinear);
  std::vector<uint8_t> dst(size_t(kW) * kH);
  std::vector<uint8_t> work = HarrisWork(rymElem8u);
  for (auto _ : state) {
    // All three images hold one byte a pixel in packed rows, so each step is simply kW.
    if (rymiLineSuppression_8u_C1R(src.data(), kW, feature.data(), kW, dst.data(), kW, RymSize32{kW, kH},
                                   rymGradFilterSobel, rymMask3x3, 3, 10.0f, rymBorderReplicate, 0,
                                   work.data()) != rymOk)
      state.SkipWithError("line suppression failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

}  // namespace

// Four bytes a pixel, 8294400 in all, for the 32f response; the 8u and 32f sources share this
// base.
BENCHMARK_CAPTURE(BM_Memcpy, harris, 4 * size_t(kW) * kH)->Name("Harris3x3/base/1920x1080");
BENCHMARK(BM_Harris8u)->Name("Harris3x3/8u32f/1920x1080");
BENCHMARK(BM_Harris32f)->Name("Harris3x3/32f/1920x1080");
// The suppressed image is 8u, so this base copies a quarter of the Harris one, 2073600 bytes.
BENCHMARK_CAPTURE(BM_Memcpy, linesupp, size_t(kW) * kH)->Name("LineSuppression3x3/base/1920x1080");
BENCHMARK(BM_LineSuppression)->Name("LineSuppression3x3/8u/1920x1080");

RYM_BENCH_MAIN()
