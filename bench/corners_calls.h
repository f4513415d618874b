// The calls of the corner benches (harris_bench.cc, eigen_bench.cc,
// corners_norms_targets_bench.cc), on the camera image at 1920x1080 with Sobel 3x3
// derivatives and the replicate rule: the Harris response of 8u and 32f sources (3x3 window,
// k 0.04, scale 1) and the eigen analysis of 8u sources.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "rymcv.h"

namespace rymbench::corners {

constexpr int kW = 1920, kH = 1080;

// The Harris pipeline's work buffer, for line suppression too.
inline std::vector<uint8_t> HarrisWork(RymElemType type) {
  int size = 0;
  rymiHarrisCornerGetBufferSize(RymSize32{kW, kH}, rymMask3x3, 3, type, 1, &size);
  return std::vector<uint8_t>(size_t(size));
}

inline void BM_Harris8u(benchmark::State& state) {
  const std::vector<uint8_t> src = CameraImage(kW, kH, Resample::kBilinear);
  std::vector<float> dst(size_t(kW) * kH);
  std::vector<uint8_t> work = HarrisWork(rymElem8u);
  for (auto _ : state) {
    if (rymiHarrisCorner_8u32f_C1R(src.data(), kW, dst.data(), 4 * kW, RymSize32{kW, kH}, rymGradFilterSobel,
                                   rymMask3x3, 3, 0.04f, 1.0f, rymBorderReplicate, 0, work.data()) != rymOk) {
      state.SkipWithError("Harris failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

inline void BM_Harris32f(benchmark::State& state) {
  const std::vector<uint8_t> src8 = CameraImage(kW, kH, Resample::kBilinear);
  const std::vector<float> src(src8.begin(), src8.end());
  std::vector<float> dst(size_t(kW) * kH);
  std::vector<uint8_t> work = HarrisWork(rymElem32f);
  for (auto _ : state) {
    if (rymiHarrisCorner_32f_C1R(src.data(), 4 * kW, dst.data(), 4 * kW, RymSize32{kW, kH}, rymGradFilterSobel,
                                 rymMask3x3, 3, 0.04f, 1.0f, rymBorderReplicate, 0.0f, work.data()) != rymOk) {
      state.SkipWithError("Harris failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

// The six values of the eigen-decomposition (kVecs) or the smaller eigenvalue, with a window
// of kWindow.
template <bool kVecs, int kWindow = 3>
void BM_Eigen(benchmark::State& state) {
  const std::vector<uint8_t> src = CameraImage(kW, kH, Resample::kBilinear);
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
    if (r != rymOk) {
      state.SkipWithError("eigen analysis failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

}  // namespace rymbench::corners
