// The SSE4 and AVX2 forms of the Harris response (8u and 32f), the eigen analysis of 8u and
// the masked 32f L2 norms (of an image, of a difference, relative) at 1920x1080, each forced
// in one process and printed as an SSE4/AVX2 time ratio beside the reference filter's. The
// norms run under a mask of about half the pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "bench_targets.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;
const char kArg[] = "1920x1080";

std::vector<uint8_t> HarrisWork(RymElemType type) {
  int size = 0;
  rymiHarrisCornerGetBufferSize(RymSize32{kW, kH}, rymMask3x3, 3, type, 1, &size);
  return std::vector<uint8_t>(size_t(size));
}

void Harris8u(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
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

void Harris32f(benchmark::State& state) {
  const std::vector<uint8_t> src8 = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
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

void EigenValsVecs8u(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  std::vector<float> dst(size_t(kW) * kH * 6);
  int size = 0;
  rymiMinEigenValGetBufferSize_8u32f_C1R(RymSize32{kW, kH}, 3, 3, &size);
  std::vector<uint8_t> work(static_cast<size_t>(size));
  for (auto _ : state) {
    if (rymiEigenValsVecsBorder_8u32f_C1R(src.data(), kW, dst.data(), 4 * 6 * kW, RymSize32{kW, kH},
                                          rymEigenKernelSobel, 3, 3, rymBorderReplicate, 0, work.data()) != rymOk) {
      state.SkipWithError("eigen analysis failed");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

// The masked norms' inputs: the camera image scaled to 32f, a second image near it, and a
// mask of the brighter half.
struct NormInputs {
  std::vector<float> a, b;
  std::vector<uint8_t> mask;
  NormInputs() : mask(rymbench::CameraMask(kW, kH, 100)) {
    const std::vector<uint8_t> im = rymbench::CameraImage(kW, kH);
    a.resize(im.size());
    b.resize(im.size());
    for (size_t i = 0; i < im.size(); ++i) {
      a[i] = float(im[i]) * 0.25f;
      b[i] = a[i] + 0.5f - float(i % 7) * 0.125f;
    }
  }
};

enum class NormKind { kPlain, kDiff, kRel };

template <NormKind K>
void NormL2Masked(benchmark::State& state) {
  const NormInputs in;
  double norm = 0;
  for (auto _ : state) {
    RymResult r;
    if constexpr (K == NormKind::kPlain) {
      r = rymiNorm_L2_32f_C1MR(in.a.data(), 4 * kW, in.mask.data(), kW, {kW, kH}, &norm);
    } else if constexpr (K == NormKind::kDiff) {
      r = rymiNormDiff_L2_32f_C1MR(in.a.data(), 4 * kW, in.b.data(), 4 * kW, in.mask.data(), kW, {kW, kH}, &norm);
    } else {
      r = rymiNormRel_L2_32f_C1MR(in.a.data(), 4 * kW, in.b.data(), 4 * kW, in.mask.data(), kW, {kW, kH}, &norm);
    }
    if (r != rymOk) {
      state.SkipWithError("norm failed");
      break;
    }
    benchmark::DoNotOptimize(norm);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

}  // namespace

int main(int argc, char** argv) {
  rymbench::RegisterReference();
  rymbench::RegisterOnTargets("harris_8u32f", kArg, Harris8u);
  rymbench::RegisterOnTargets("harris_32f", kArg, Harris32f);
  rymbench::RegisterOnTargets("eigen_vals_vecs_8u32f", kArg, EigenValsVecs8u);
  rymbench::RegisterOnTargets("norm_rel_l2_32f_masked", kArg, NormL2Masked<NormKind::kRel>);
  rymbench::RegisterOnTargets("norm_diff_l2_32f_masked", kArg, NormL2Masked<NormKind::kDiff>);
  rymbench::RegisterOnTargets("norm_l2_32f_masked", kArg, NormL2Masked<NormKind::kPlain>);
  return rymbench::RunTargetRatios(argc, argv);
}
