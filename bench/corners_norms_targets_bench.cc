// The SSE4 and AVX2 forms of the Harris response (8u and 32f), the eigen analysis of 8u and
// the masked 32f L2 norms (of an image, of a difference, relative) at 1920x1080, each forced
// in one process and printed as an SSE4/AVX2 time ratio beside the reference filter's. The
// norms run under a mask of about half the pixels. The Harris and eigen calls are those of
// harris_bench.cc and eigen_bench.cc (corners_calls.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "bench_targets.h"
#include "corners_calls.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;
const char kArg[] = "1920x1080";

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
  rymbench::RegisterOnTargets("harris_8u32f", kArg, rymbench::corners::BM_Harris8u);
  rymbench::RegisterOnTargets("harris_32f", kArg, rymbench::corners::BM_Harris32f);
  rymbench::RegisterOnTargets("eigen_vals_vecs_8u32f", kArg, rymbench::corners::BM_Eigen<true>);
  rymbench::RegisterOnTargets("norm_rel_l2_32f_masked", kArg, NormL2Masked<NormKind::kRel>);
  rymbench::RegisterOnTargets("norm_diff_l2_32f_masked", kArg, NormL2Masked<NormKind::kDiff>);
  rymbench::RegisterOnTargets("norm_l2_32f_masked", kArg, NormL2Masked<NormKind::kPlain>);
  return rymbench::RunTargetRatios(argc, argv);
}
