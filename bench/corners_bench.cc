// FAST-9 corners at 1920 x 1080 (the camera image scaled up) against a memcpy of the bytes
// they write: the corner image alone, and corner and score images with suppression.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "../examples/pnm.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;

void BM_Memcpy(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> a(bytes, 1), b(bytes, 0);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The camera image scaled to 1920 x 1080, linearly between its pixels.
std::vector<uint8_t> Camera() {
  PnmImage cam;
  std::vector<uint8_t> img(size_t(kW) * kH, 128);
  if (!ReadPnm(std::string(RYM_EXAMPLES_DIR) + "/data/camera.pgm", &cam) || cam.channels != 1) return img;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double fx = (x + 0.5) * cam.width / kW - 0.5, fy = (y + 0.5) * cam.height / kH - 0.5;
      const int x0 = fx < 0 ? 0 : int(fx), y0 = fy < 0 ? 0 : int(fy);
      const int x1 = x0 + 1 < cam.width ? x0 + 1 : x0, y1 = y0 + 1 < cam.height ? y0 + 1 : y0;
      const double ax = fx < 0 ? 0 : fx - x0, ay = fy < 0 ? 0 : fy - y0;
      const auto at = [&](int xx, int yy) { return double(cam.pixels[size_t(yy) * cam.width + xx]); };
      const double v = (1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x1, y0)) + ay * ((1 - ax) * at(x0, y1) + ax * at(x1, y1));
      img[size_t(y) * kW + x] = uint8_t(v + 0.5);
    }
  return img;
}

void BM_Fast9(benchmark::State& state, uint32_t mode) {
  const std::vector<uint8_t> src = Camera();
  std::vector<uint8_t> corner(size_t(kW) * kH), score(size_t(kW) * kH);
  int specSize = 0, bufSize = 0;
  rymiFastNGetSize(RymSize32{kW, kH}, 3, 9, 0, mode, rymElem8u, 1, &specSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize));
  rymiFastNInit(RymSize32{kW, kH}, 3, 9, 0, mode, 20.0f, rymElem8u, 1, spec.data());
  rymiFastNGetBufferSize(spec.data(), RymSize32{kW, kH}, &bufSize);
  std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
  int count = 0;
  for (auto _ : state) {
    if (rymiFastN_8u_C1R(src.data(), kW, corner.data(), kW, score.data(), kW, &count, RymPoint32{0, 0},
                         RymSize32{kW, kH}, spec.data(), buf.data()) != rymOk)
      state.SkipWithError("detection failed");
    benchmark::ClobberMemory();
  }
  state.counters["corners"] = count;
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Memcpy, corners, size_t(kW) * kH)->Name("FastN9_8u/base/1920x1080");
BENCHMARK_CAPTURE(BM_Fast9, corners, 0x4u)->Name("FastN9_8u/ours/1920x1080");
BENCHMARK_CAPTURE(BM_Memcpy, scores, 2 * size_t(kW) * kH)->Name("FastN9_8u_ScoreSuppress/base/1920x1080");
BENCHMARK_CAPTURE(BM_Fast9, scores, 0x26u)->Name("FastN9_8u_ScoreSuppress/ours/1920x1080");

RYM_BENCH_MAIN()
