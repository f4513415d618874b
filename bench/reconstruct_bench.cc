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
#include "pnm.h"
#include "rymcv.h"

namespace {

// The camera image resampled bilinearly to W x H.
std::vector<uint8_t> CameraMask(int W, int H) {
  PnmImage img;
  const std::string path = std::string(RYM_SOURCE_DIR) + "/examples/data/camera.pgm";
  if (!ReadPnm(path, &img) || img.channels != 1) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::vector<uint8_t> out(size_t(W) * H);
  for (int y = 0; y < H; ++y) {
    const double sy = (y + 0.5) * img.height / H - 0.5;
    const int y0 = sy < 0 ? 0 : int(sy), y1 = y0 + 1 < img.height ? y0 + 1 : y0;
    const double fy = sy < 0 ? 0 : sy - y0;
    for (int x = 0; x < W; ++x) {
      const double sx = (x + 0.5) * img.width / W - 0.5;
      const int x0 = sx < 0 ? 0 : int(sx), x1 = x0 + 1 < img.width ? x0 + 1 : x0;
      const double fx = sx < 0 ? 0 : sx - x0;
      auto p = [&](int xx, int yy) { return double(img.pixels[size_t(yy) * img.width + xx]); };
      const double v = (p(x0, y0) * (1 - fx) + p(x1, y0) * fx) * (1 - fy) + (p(x0, y1) * (1 - fx) + p(x1, y1) * fx) * fy;
      out[size_t(y) * W + x] = uint8_t(v + 0.5);
    }
  }
  return out;
}

enum class Impl { kBase, kFull, kFirst };

void BM_Reconstruct(benchmark::State& state, bool dilate, Impl impl) {
  const int W = 1920, H = 1080;
  static const std::vector<uint8_t> mask = CameraMask(W, H);
  std::vector<uint8_t> start(mask.size()), marker(mask.size());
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
    const std::string kase = std::string(dilate ? "recon_dilate" : "recon_erode") + "8u_1920x1080";
    const std::pair<Impl, const char*> impls[] = {{Impl::kBase, "base"}, {Impl::kFull, "rym"}, {Impl::kFirst, "first"}};
    for (const auto& entry : impls) {
      const Impl impl = entry.first;
      const char* name = entry.second;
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
