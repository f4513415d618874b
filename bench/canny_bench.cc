// Canny, single thread, on the camera image scaled to 1920x1080 with thresholds 50 and 150:
// from its 3x3 Sobel derivatives (formed once in the set-up), and with border (3x3 Sobel, L2
// norm, replicate rule); against a memcpy of the image in the same run ("base").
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

constexpr int kW = 1920, kH = 1080;

struct Derivatives {
  std::vector<int16_t> dx, dy;
};

// 3x3 Sobel, right minus left and below minus above, edge pixels repeated.
Derivatives Sobel(const std::vector<uint8_t>& p) {
  Derivatives d{std::vector<int16_t>(p.size()), std::vector<int16_t>(p.size())};
  // Clamps to the image, so x = -1 reads column 0 and x = 1920 reads column 1919. It returns int
  // so that differences can go negative.
  auto at = [&](int x, int y) {
    x = x < 0 ? 0 : x >= kW ? kW - 1 : x;
    y = y < 0 ? 0 : y >= kH ? kH - 1 : y;
    return int(p[size_t(y) * kW + x]);
  };
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Weights 1, 2, 1 bound the result to 4 * 255 = 1020 either way, well inside int16_t: zeros
      // on the left and 255 on the right give 255 + 510 + 255 = 1020.
      d.dx[size_t(y) * kW + x] = int16_t((at(x + 1, y - 1) - at(x - 1, y - 1)) + 2 * (at(x + 1, y) - at(x - 1, y)) +
                                         (at(x + 1, y + 1) - at(x - 1, y + 1)));
      d.dy[size_t(y) * kW + x] = int16_t((at(x - 1, y + 1) - at(x - 1, y - 1)) + 2 * (at(x, y + 1) - at(x, y - 1)) +
                                         (at(x + 1, y + 1) - at(x + 1, y - 1)));
    }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  // Static, so that the captureless lambdas below can name them. With the derivatives formed here,
  // the canny16s times leave the Sobel pass out, while the cannyBorder times include it.
  static const std::vector<uint8_t> image = rymbench::CameraImage(kW, kH);
  static const Derivatives d = Sobel(image);
  static std::vector<uint8_t> dst(image.size()), copy(image.size());
  int size = 0;
  // The size must be known before the buffer is allocated; one buffer then serves every iteration,
  // so no allocation of it is timed.
  rymiCannyGetSize({kW, kH}, &size);
  static std::vector<uint8_t> buffer(static_cast<size_t>(size));
  benchmark::RegisterBenchmark("canny16s/base/1920x1080", [](benchmark::State& st) {
    for (auto _ : st) {
      std::memcpy(copy.data(), image.data(), image.size());
      benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("canny16s/rym/1920x1080", [](benchmark::State& st) {
    for (auto _ : st) {
      // Derivative steps are in bytes: 2 * 1920 = 3840 for int16_t, against 1920 for the 8u
      // destination.
      benchmark::DoNotOptimize(rymiCanny_16s8u_C1R(d.dx.data(), 2 * kW, d.dy.data(), 2 * kW, dst.data(), kW, {kW, kH},
                                                   50.0f, 150.0f, buffer.data()));
      benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
  })->Unit(benchmark::kMicrosecond);
  int borderSize = 0;
  // The form with border has its own size query and buffer. The filter, mask and element type
  // given here must stay those of the call in cannyBorder/rym.
  rymiCannyBorderGetSize({kW, kH}, rymGradFilterSobel, rymMask3x3, rymElem8u, &borderSize);
  static std::vector<uint8_t> borderBuffer(static_cast<size_t>(borderSize));
  // The same copy again under another case name: the reporter looks for a baseline within one case
  // and argument, and prints no ratio where it finds none.
  benchmark::RegisterBenchmark("cannyBorder/base/1920x1080", [](benchmark::State& st) {
    for (auto _ : st) {
      std::memcpy(copy.data(), image.data(), image.size());
      benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("cannyBorder/rym/1920x1080", [](benchmark::State& st) {
    for (auto _ : st) {
      benchmark::DoNotOptimize(rymiCannyBorder_8u_C1R(image.data(), kW, dst.data(), kW, {kW, kH}, rymGradFilterSobel, rymMask3x3,
                                                      rymBorderReplicate, 0, 50.0f, 150.0f, rymMagnitudeL2,
                                                      borderBuffer.data()));
      benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
  })->Unit(benchmark::kMicrosecond);
  return rymbench::RunWithRatios(argc, argv);
}
