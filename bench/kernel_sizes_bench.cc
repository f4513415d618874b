// Paths with a larger or other kernel against a sibling of their own library in the same run,
// single thread, on the camera image scaled to 1920x1080, replicate rule. In each case "base"
// is the sibling, so the printed speed is sibling time / path time (1.0: as fast).
//   laplacian3x3, laplacian5x5   32f Laplacian against the 32f Gaussian of kernel 3 and 5
//   sobelCross32f                32f cross Sobel 5x5 against its 3x3
//   cannyL1                      Canny with Sobel 5x5 against Sobel 3x3, L1 norm, thresholds 50, 150
//   harris                       Harris 8u32f, derivative 5x5 and window 5 against 3x3 and 3
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr RymSize32 kRoi{kW, kH};

const std::vector<uint8_t>& Image8u() {
  static const std::vector<uint8_t> image = rymbench::CameraImage(kW, kH);
  return image;
}
const std::vector<float>& Image32f() {
  static const std::vector<float> image(Image8u().begin(), Image8u().end());
  return image;
}

template <class Run>
void Loop(benchmark::State& state, Run&& run) {
  for (auto _ : state) {
    if (run() != rymOk) {
      state.SkipWithError("call failed");
      return;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_Gaussian32f(benchmark::State& state, int k) {
  int specSize = 0, bufSize = 0;
  rymiFilterGaussianGetBufferSize(kRoi, k, rymElem32f, 1, &specSize, &bufSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize) + 64), buf(static_cast<size_t>(bufSize));
  auto* pSpec = reinterpret_cast<RymFilterGaussianSpec*>(spec.data());
  rymiFilterGaussianInit(kRoi, k, 1.0f, rymBorderReplicate, rymElem32f, 1, pSpec, buf.data());
  std::vector<float> dst(Image32f().size());
  Loop(state, [&] {
    return rymiFilterGaussianBorder_32f_C1R(Image32f().data(), 4 * kW, dst.data(), 4 * kW, kRoi, 0.0f, pSpec,
                                            buf.data());
  });
}

// A fixed-kernel 32f filter with its buffer: filter(src, dst, buffer).
template <class Filter>
void RunFixed32f(benchmark::State& state, int bytes, const Filter& filter) {
  std::vector<uint8_t> buf(static_cast<size_t>(bytes));
  std::vector<float> dst(Image32f().size());
  Loop(state, [&] { return filter(Image32f().data(), dst.data(), buf.data()); });
}

void BM_Laplacian32f(benchmark::State& state, RymMaskCode mask) {
  int bytes = 0;
  rymiFilterLaplacianGetBufferSize_32f_C1R(kRoi, mask, &bytes);
  RunFixed32f(state, bytes, [mask](const float* src, float* dst, uint8_t* buf) {
    return rymiFilterLaplacianBorder_32f_C1R(src, 4 * kW, dst, 4 * kW, kRoi, mask, rymBorderReplicate, 0.0f, buf);
  });
}

void BM_SobelCross32f(benchmark::State& state, RymMaskCode mask) {
  int bytes = 0;
  rymiFilterSobelCrossGetBufferSize_32f_C1R(kRoi, mask, &bytes);
  RunFixed32f(state, bytes, [mask](const float* src, float* dst, uint8_t* buf) {
    return rymiFilterSobelCrossBorder_32f_C1R(src, 4 * kW, dst, 4 * kW, kRoi, mask, rymBorderReplicate, 0.0f, buf);
  });
}

void BM_Canny(benchmark::State& state, RymMaskCode mask) {
  int bytes = 0;
  rymiCannyBorderGetSize(kRoi, rymGradFilterSobel, mask, rymElem8u, &bytes);
  std::vector<uint8_t> buf(static_cast<size_t>(bytes)), dst(Image8u().size());
  Loop(state, [&] {
    return rymiCannyBorder_8u_C1R(Image8u().data(), kW, dst.data(), kW, kRoi, rymGradFilterSobel, mask,
                                  rymBorderReplicate, 0, 50.0f, 150.0f, rymMagnitudeL1, buf.data());
  });
}

void BM_Harris(benchmark::State& state, RymMaskCode mask, uint32_t window) {
  int bytes = 0;
  rymiHarrisCornerGetBufferSize(kRoi, mask, window, rymElem8u, 1, &bytes);
  std::vector<uint8_t> buf(static_cast<size_t>(bytes));
  std::vector<float> dst(Image8u().size());
  Loop(state, [&] {
    return rymiHarrisCorner_8u32f_C1R(Image8u().data(), kW, dst.data(), 4 * kW, kRoi, rymGradFilterSobel, mask,
                                      window, 0.04f, 1.0f, rymBorderReplicate, 0, buf.data());
  });
}

}  // namespace

BENCHMARK_CAPTURE(BM_Gaussian32f, k3, 3)->Name("laplacian3x3/base/1920x1080");
BENCHMARK_CAPTURE(BM_Laplacian32f, m3, rymMask3x3)->Name("laplacian3x3/32f/1920x1080");
BENCHMARK_CAPTURE(BM_Gaussian32f, k5, 5)->Name("laplacian5x5/base/1920x1080");
BENCHMARK_CAPTURE(BM_Laplacian32f, m5, rymMask5x5)->Name("laplacian5x5/32f/1920x1080");
BENCHMARK_CAPTURE(BM_SobelCross32f, m3, rymMask3x3)->Name("sobelCross32f/base/1920x1080");
BENCHMARK_CAPTURE(BM_SobelCross32f, m5, rymMask5x5)->Name("sobelCross32f/5x5/1920x1080");
BENCHMARK_CAPTURE(BM_Canny, m3, rymMask3x3)->Name("cannyL1/base/1920x1080");
BENCHMARK_CAPTURE(BM_Canny, m5, rymMask5x5)->Name("cannyL1/5x5/1920x1080");
BENCHMARK_CAPTURE(BM_Harris, m3w3, rymMask3x3, 3u)->Name("harris/base/1920x1080");
BENCHMARK_CAPTURE(BM_Harris, m5w5, rymMask5x5, 5u)->Name("harris/5x5w5/1920x1080");

RYM_BENCH_MAIN()
