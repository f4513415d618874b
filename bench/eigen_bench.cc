// Eigen analysis of the gradient covariance (8u source, Sobel 3x3 derivatives, 3x3 window,
// replicate rule) at 1920 x 1080 from the camera image, against the Harris response of the
// same derivatives and window in the same run: the smaller eigenvalue, and the six values of
// the eigen-decomposition.
#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;

void BM_Harris(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  std::vector<float> dst(size_t(kW) * kH);
  int size = 0;
  rymiHarrisCornerGetBufferSize(RymSize32{kW, kH}, rymMask3x3, 3, rymElem8u, 1, &size);
  std::vector<uint8_t> work(static_cast<size_t>(size));
  for (auto _ : state) {
    if (rymiHarrisCorner_8u32f_C1R(src.data(), kW, dst.data(), 4 * kW, RymSize32{kW, kH}, rymGradFilterSobel,
                                   rymMask3x3, 3, 0.04f, 1.0f, rymBorderReplicate, 0, work.data()) != rymOk)
      state.SkipWithError("Harris failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

template <bool kVecs, int kWindow = 3>
void BM_Eigen(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  const int perPixel = kVecs ? 6 : 1;
  std::vector<float> dst(size_t(kW) * kH * perPixel);
  int size = 0;
  rymiMinEigenValGetBufferSize_8u32f_C1R(RymSize32{kW, kH}, 3, kWindow, &size);
  std::vector<uint8_t> work(static_cast<size_t>(size));
  for (auto _ : state) {
    const RymResult r =
        kVecs ? rymiEigenValsVecsBorder_8u32f_C1R(src.data(), kW, dst.data(), 4 * perPixel * kW, RymSize32{kW, kH},
                                                  rymEigenKernelSobel, 3, kWindow, rymBorderReplicate, 0, work.data())
              : rymiMinEigenValBorder_8u32f_C1R(src.data(), kW, dst.data(), 4 * kW, RymSize32{kW, kH},
                                                rymEigenKernelSobel, 3, kWindow, rymBorderReplicate, 0, work.data());
    if (r != rymOk) state.SkipWithError("eigen analysis failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

}  // namespace

// The Harris call is the base of both cases: the printed speed is Harris time / eigen time.
BENCHMARK(BM_Harris)->Name("MinEigen3x3/base/1920x1080");
BENCHMARK(BM_Eigen<false>)->Name("MinEigen3x3/ours/1920x1080");
BENCHMARK(BM_Harris)->Name("EigenValsVecs3x3/base/1920x1080");
BENCHMARK(BM_Eigen<true>)->Name("EigenValsVecs3x3/ours/1920x1080");
// Window 5 against window 3 of the same call: the 5x5 low-pass column pass.
BENCHMARK(BM_Eigen<false, 3>)->Name("MinEigenWindow5/base/1920x1080");
BENCHMARK(BM_Eigen<false, 5>)->Name("MinEigenWindow5/ours/1920x1080");

RYM_BENCH_MAIN()
