// Reconstruction by dilation and by erosion, single thread, 8-connectivity, on the camera image
// scaled to 1920x1080 as mask: dilation of the marker mask - 40 (saturated), erosion of the
// marker mask + 40, against a memcpy of the marker bytes in the same run ("base"). "first" is
// the first forward and backward raster passes alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "morphology/reconstruct/reconstruct_names.h"
#include "bench_image.h"
#include "rymcv.h"

namespace {

enum class Impl { kBase, kFull, kFirst };

void BM_Reconstruct(benchmark::State& state, bool dilate, Impl impl) {
  const int W = 1920, H = 1080;
  // Static, so the mask is built once and shared by every case. It is only read; start and marker
  // belong to the single run.
  static const std::vector<uint8_t> mask = rymbench::CameraImage(W, H, rymbench::Resample::kBilinear);
  std::vector<uint8_t> start(mask.size()), marker(mask.size());
  // Saturation keeps the marker on the right side of the mask at each pixel: at or below it for
  // dilation (mask 30 gives 0, 200 gives 160), at or above it for erosion (100 gives 140, 230
  // gives 255).
  for (size_t i = 0; i < mask.size(); ++i)
    start[i] = uint8_t(dilate ? (mask[i] < 40 ? 0 : mask[i] - 40) : (mask[i] > 215 ? 255 : mask[i] + 40));
  int size = 0;
  rymiMorphReconstructGetBufferSize({W, H}, rymElem8u, 1, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  std::vector<uint8_t> rowA(W), rowB(W);
  for (auto _ : state) {
    if (impl == Impl::kBase) {
      std::memcpy(marker.data(), start.data(), marker.size());
    } else {
      // The calls below change the marker in place, so each iteration needs a fresh one; otherwise
      // later iterations would start from an already grown marker. The copy is kept out of the
      // time here, while for kBase the copy is what is timed.
      state.PauseTiming();
      std::memcpy(marker.data(), start.data(), marker.size());
      state.ResumeTiming();
      if (impl == Impl::kFull) {
        benchmark::DoNotOptimize(dilate ? rymiMorphReconstructDilate_8u_C1IR(mask.data(), W, marker.data(), W,
                                                                               {W, H}, buf.data(), rymNormInf)
                                        : rymiMorphReconstructErode_8u_C1IR(mask.data(), W, marker.data(), W,
                                                                              {W, H}, buf.data(), rymNormInf));
      } else if (dilate) {
        rym::ReconDilateFirstFwdInf_8u(mask.data(), W, marker.data(), W, W, 0, H, 1, rowA.data());
        // The backward pass continues on the marker the forward pass left, so the order matters.
        // Both pointers are moved to row H - 2 = 1078 to agree with the row number passed.
        rym::ReconDilateFirstBwdInf_8u(mask.data() + size_t(H - 2) * W, W, marker.data() + size_t(H - 2) * W, W, W,
                                       H - 2, -1, 0, rowB.data());
      } else {
        rym::ReconErodeFirstFwd8_8u(mask.data(), W, marker.data(), W, W, 0, H, 1, rowA.data());
        rym::ReconErodeFirstBwd8_8u(mask.data() + size_t(H - 2) * W, W, marker.data() + size_t(H - 2) * W, W, W,
                                    H - 2, -1, 0, rowB.data());
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(marker.size()));
}

void Register() {
  for (bool dilate : {true, false}) {
    // Gives names such as "recon_dilate8u_1920x1080/base/inf"; the three variants of a case differ
    // only in the middle part.
    const std::string kase = std::string(dilate ? "recon_dilate" : "recon_erode") + "8u_1920x1080";
    const std::pair<Impl, const char*> impls[] = {{Impl::kBase, "base"}, {Impl::kFull, "rym"}, {Impl::kFirst, "first"}};
    for (const auto& entry : impls) {
      const Impl impl = entry.first;
      const char* name = entry.second;
      // Captured by value because the benchmark runs later, from RunWithRatios, when these loop
      // variables are gone.
      benchmark::RegisterBenchmark((kase + "/" + name + "/inf").c_str(), [=](benchmark::State& st) {
        BM_Reconstruct(st, dilate, impl);
      })->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  return rymbench::RunWithRatios(argc, argv);
}
