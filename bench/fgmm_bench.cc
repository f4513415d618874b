// The background model's frame update on coffee.ppm scaled to 1920 x 1080 with a moving
// patch (5 Gaussians, after 20 frames), and the 8u colour gradient to gray by L2, each
// against a memcpy of its source frame. The background image of a model fed 50 frames runs
// against the frame update of the same model with the 51st frame as its base (interleave them
// with --benchmark_enable_random_interleaving=true and repetitions; the update keeps feeding
// that one frame, so the model stays as it is).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "pnm.h"
#include "rymcv.h"

namespace {

using rymbench::BM_Memcpy;

constexpr int kW = 1920, kH = 1080;
constexpr size_t kFrameBytes = size_t(kW) * kH * 3;

// coffee.ppm scaled to kW x kH (nearest sample); a hashed pattern without the file.
std::vector<uint8_t> CoffeeFrame() {
  std::vector<uint8_t> out(kFrameBytes);
  PnmImage img;
  if (!ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/coffee.ppm", &img) || img.channels != 3) {
    std::fprintf(stderr, "coffee.ppm not found; a synthetic pattern stands in\n");
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t((i * 2654435761u) >> 24);
    return out;
  }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t sx = size_t(x) * img.width / kW, sy = size_t(y) * img.height / kH;
      for (int c = 0; c < 3; ++c) out[(size_t(y) * kW + x) * 3 + c] = img.pixels[(sy * img.width + sx) * 3 + c];
    }
  return out;
}

// The frame with a textured 160 x 160 patch at step f of its path.
std::vector<uint8_t> WithPatch(const std::vector<uint8_t>& base, int f) {
  std::vector<uint8_t> frame = base;
  const int px = 100 + 37 * (f % 40), py = 200 + 13 * (f % 40);
  for (int y = py; y < py + 160; ++y)
    for (int x = px; x < px + 160; ++x) {
      const uint32_t t = uint32_t((x - px) * 73856093u ^ (y - py) * 19349663u);
      uint8_t* p = &frame[(size_t(y) * kW + x) * 3];
      p[0] = uint8_t(t >> 8), p[1] = uint8_t(t >> 16), p[2] = uint8_t(t >> 24);
    }
  return frame;
}

RymFGMMParams BenchParams() {
  RymFGMMParams p{};
  p.historyLength = 500;
  p.gaussianCount = 5;
  p.initialVariance = 225.0f;
  p.minVariance = 16.0f;
  p.maxVariance = 1125.0f;
  p.backgroundFactor = 16.0f;
  p.backgroundWeight = 0.9f;
  p.matchFactor = 9.0f;
  p.pruneFactor = 0.05f;
  p.shadowValue = 127;
  p.shadowDetection = 1;
  p.shadowRatio = 0.5f;
  return p;
}

void BM_Foreground(benchmark::State& state) {
  const std::vector<uint8_t> base = CoffeeFrame();
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < 40; ++f) frames.push_back(WithPatch(base, f));
  const RymFGMMParams p = BenchParams();
  int size = 0;
  rymiFGMMGetBufferSize_8u_C3R(RymSize32{kW, kH}, 5, &size);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  rymiFGMMInit_8u_C3R(RymSize32{kW, kH}, 5, &p, block.data());
  RymFGMMSpec* spec = reinterpret_cast<RymFGMMSpec*>(block.data());
  std::vector<uint8_t> mask(size_t(kW) * kH);
  int f = 0;
  for (; f < 20; ++f)
    rymiFGMMForeground_8u_C3R(frames[f].data(), 3 * kW, mask.data(), kW, RymSize32{kW, kH}, spec, nullptr, -1);
  for (auto _ : state) {
    if (rymiFGMMForeground_8u_C3R(frames[f % 40].data(), 3 * kW, mask.data(), kW, RymSize32{kW, kH}, spec, nullptr,
                                  -1) != rymOk)
      state.SkipWithError("Foreground failed");
    ++f;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

// A model fed 50 frames of the moving patch, shared by the two cases below.
struct SettledModel {
  std::vector<uint8_t> block, frame, mask, background;
  RymFGMMSpec* spec;
  SettledModel() : mask(size_t(kW) * kH), background(kFrameBytes) {
    const std::vector<uint8_t> base = CoffeeFrame();
    const RymFGMMParams p = BenchParams();
    int size = 0;
    rymiFGMMGetBufferSize_8u_C3R(RymSize32{kW, kH}, 5, &size);
    block.resize(static_cast<size_t>(size));
    rymiFGMMInit_8u_C3R(RymSize32{kW, kH}, 5, &p, block.data());
    spec = reinterpret_cast<RymFGMMSpec*>(block.data());
    for (int f = 0; f < 50; ++f) {
      const std::vector<uint8_t> fr = WithPatch(base, f);
      rymiFGMMForeground_8u_C3R(fr.data(), 3 * kW, mask.data(), kW, RymSize32{kW, kH}, spec, nullptr, -1);
    }
    frame = WithPatch(base, 50);
  }
};

SettledModel& Settled() {
  static SettledModel m;
  return m;
}

void BM_SettledForeground(benchmark::State& state) {
  SettledModel& m = Settled();
  for (auto _ : state) {
    if (rymiFGMMForeground_8u_C3R(m.frame.data(), 3 * kW, m.mask.data(), kW, RymSize32{kW, kH}, m.spec, nullptr,
                                  -1) != rymOk)
      state.SkipWithError("Foreground failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_Background(benchmark::State& state) {
  SettledModel& m = Settled();
  for (auto _ : state) {
    if (rymiFGMMBackground_8u_C3R(m.background.data(), 3 * kW, RymSize32{kW, kH}, m.spec) != rymOk)
      state.SkipWithError("Background failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

void BM_GradientL2(benchmark::State& state) {
  const std::vector<uint8_t> src = CoffeeFrame();
  std::vector<uint8_t> dst(size_t(kW) * kH);
  for (auto _ : state) {
    if (rymiGradientColorToGray_8u_C3C1R(src.data(), 3 * kW, dst.data(), kW, RymSize32{kW, kH}, rymNormL2) != rymOk)
      state.SkipWithError("gradient failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Memcpy, frame, kFrameBytes)->Name("FGMMForeground/base/1920x1080");
BENCHMARK(BM_Foreground)->Name("FGMMForeground/8u_C3R/1920x1080");
BENCHMARK(BM_SettledForeground)->Name("FGMMBackground/base/1920x1080");
BENCHMARK(BM_Background)->Name("FGMMBackground/8u_C3R/1920x1080");
BENCHMARK_CAPTURE(BM_Memcpy, gradient, kFrameBytes)->Name("GradientColorToGrayL2/base/1920x1080");
BENCHMARK(BM_GradientL2)->Name("GradientColorToGrayL2/8u_C3C1R/1920x1080");

RYM_BENCH_MAIN()
