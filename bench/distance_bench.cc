// Exact Euclidean distance, fast-marching distance and inpainting, single thread, on the
// camera image scaled to 1920x1080: the transforms of the image thresholded at 128 (pixels
// below 128 are the zero pixels; fast marching at radius 5) against a memcpy of the f32
// destination, and a whole inpainting (fast marching, GetSize, Init, Inpaint; 8u C1, front
// normal, radius 3, 200 random strokes 3 pixels wide over 2% of the pixels) against a memcpy
// of the image, in the same run ("base").
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_image.h"
#include "rymcv.h"

namespace {

using rymbench::BM_Memcpy;

// Times two distance transforms and a complete inpainting sequence, each paired with a memcpy the
// size of its output. The inputs are built once in function-local statics and shared: a grey
// image, its two-level version, and a mask of random strokes. Any library call that fails ends the
// process, so no ratio is printed from a failed run.
constexpr int kW = 1920, kH = 1080;
constexpr size_t kPixels = size_t(kW) * kH;

const std::vector<uint8_t>& Camera() {
  static const std::vector<uint8_t> img = rymbench::CameraImage(kW, kH);
  return img;
}

const std::vector<uint8_t>& Thresholded() {
  static const std::vector<uint8_t> t = [] {
    std::vector<uint8_t> out(Camera());
    // Leaves just two values: 127 becomes 0 and 128 becomes 255.
    for (auto& v : out) v = v < 128 ? 0 : 255;
    return out;
  }();
  return t;
}

// 200 strokes 3 pixels wide, about 69 pixels long each: 2% of the image.
const std::vector<uint8_t>& Strokes() {
  static const std::vector<uint8_t> m = [] {
    std::vector<uint8_t> out(kPixels, 0);
    // The seed is fixed and the standard defines mt19937's output, so the strokes start at the
    // same points with the same angles in every run.
    std::mt19937 rng(28);
    // Roughly 200 * 69 * 3 = 41,400 of 2,073,600 pixels, before overlaps and clipping at the
    // borders.
    for (int s = 0; s < 200; ++s) {
      // The angle runs from 0 to 6.282 radians in steps of 0.001, nearly a full turn. The three
      // draws happen in this order, so reordering the declarations would change the mask.
      const double x0 = rng() % kW, y0 = rng() % kH, a = (rng() % 6283) / 1000.0;
      for (int t = 0; t < 69; ++t) {
        const int cx = int(x0 + t * std::cos(a)), cy = int(y0 + t * std::sin(a));
        // Each point is stamped as a 3x3 block, which gives the stroke its width and leaves no
        // gaps between unit steps.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int x = cx + dx, y = cy + dy;
            // A stroke may start at the border and run outside, so every pixel is tested while the
            // coordinates are still signed; a negative one converted to size_t would index far out
            // of range.
            if (x >= 0 && y >= 0 && x < kW && y < kH) out[size_t(y) * kW + x] = 255;
          }
      }
    }
    return out;
  }();
  return m;
}

// Used inside the timed loops too; it prints the numeric status and exits with code 1.
void Check(RymResult r) {
  if (r != rymOk) {
    std::fprintf(stderr, "status %d\n", int(r));
    std::exit(1);
  }
}

void BM_TrueDistance(benchmark::State& state) {
  std::vector<float> dst(kPixels);
  int size = 0;
  // The scratch buffer is sized and allocated before the loop, so its allocation isn't timed.
  Check(rymiTrueDistanceTransformGetBufferSize_8u32f_C1R({kW, kH}, &size));
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  for (auto _ : state) {
    Check(rymiTrueDistanceTransform_8u32f_C1R(Thresholded().data(), kW, dst.data(), 4 * kW, {kW, kH}, buf.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

void BM_FastMarching(benchmark::State& state) {
  std::vector<float> dst(kPixels);
  int size = 0;
  Check(rymiFastMarchingGetBufferSize_8u32f_C1R({kW, kH}, &size));
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  for (auto _ : state) {
    // Steps are in bytes: kW for the 8u source, 4 * kW = 7680 for the float destination.
    Check(rymiFastMarching_8u32f_C1R(Thresholded().data(), kW, dst.data(), 4 * kW, {kW, kH}, 5.0f, buf.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

// Unlike the two transforms, this repeats the set-up calls in every iteration, so their cost is
// part of the result. Only the fast-marching buffer is sized in advance.
void BM_Inpaint(benchmark::State& state) {
  const std::vector<uint8_t>& mask = Strokes();
  std::vector<float> dist(kPixels);
  std::vector<uint8_t> dst(kPixels), spec, work;
  int fmSize = 0;
  Check(rymiFastMarchingGetBufferSize_8u32f_C1R({kW, kH}, &fmSize));
  std::vector<uint8_t> fmBuf(static_cast<size_t>(fmSize));
  for (auto _ : state) {
    // Writes the distances that Init reads below, so it must come first. The radius 3.0f is
    // repeated in GetSize and Init; change all three together.
    Check(rymiFastMarching_8u32f_C1R(mask.data(), kW, dist.data(), 4 * kW, {kW, kH}, 3.0f, fmBuf.data()));
    int specSize = 0, bufSize = 0;
    Check(rymiInpaintGetSize(mask.data(), kW, {kW, kH}, 3.0f, rymInpaintFrontNormal, 1, &specSize, &bufSize));
    // resize allocates only when the capacity has to grow, so repeated iterations with equal sizes
    // reuse the same storage.
    spec.resize(size_t(specSize));
    work.resize(size_t(bufSize));
    // Init receives the address of this pointer and Inpaint takes its value, so Inpaint can't run
    // before Init. Both calls use the same work buffer.
    RymInpaintSpec* pSpec = nullptr;
    Check(rymiInpaintInit_8u_C1R(&pSpec, dist.data(), 4 * kW, mask.data(), kW, {kW, kH}, 3.0f,
                                 rymInpaintFrontNormal, spec.data(), work.data()));
    Check(rymiInpaint_8u_C1R(Camera().data(), kW, dst.data(), kW, {kW, kH}, pSpec, work.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPixels));
}

}  // namespace

int main(int argc, char** argv) {
  // The memcpy size follows the destination type: kPixels * 4 = 8,294,400 bytes for the float
  // distances, and plain kPixels for the 8u inpainting result.
  benchmark::RegisterBenchmark("truedistance/base/1920x1080", BM_Memcpy, kPixels * 4)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("truedistance/rym/1920x1080", BM_TrueDistance)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("fastmarch_r5/base/1920x1080", BM_Memcpy, kPixels * 4)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("fastmarch_r5/rym/1920x1080", BM_FastMarching)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("inpaint_fn_r3/base/1920x1080", BM_Memcpy, kPixels)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("inpaint_fn_r3/rym/1920x1080", BM_Inpaint)->Unit(benchmark::kMicrosecond);
  return rymbench::RunWithRatios(argc, argv);
}
