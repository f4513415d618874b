// Border extension, single thread: mirror, replicate and constant borders of 2 pixels
// around VGA, 1080p and 4K images, against a memcpy of the destination bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "border/border.h"

namespace {

constexpr int kBorder = 2;

struct Images {
  int w, h, pixel, srcStep, dstStep;
  std::vector<uint8_t> src, dst;
  Images(int width, int height, int pixelBytes)
      : w(width), h(height), pixel(pixelBytes), srcStep(width * pixelBytes),
        dstStep((width + 2 * kBorder) * pixelBytes),
        src(size_t(srcStep) * size_t(height)), dst(size_t(dstStep) * size_t(height + 2 * kBorder)) {
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 2654435761u >> 13);
  }
  RymSize32 srcSize() const { return {w, h}; }
  RymSize32 dstSize() const { return {w + 2 * kBorder, h + 2 * kBorder}; }
};

void SetCounters(benchmark::State& state, const Images& im) {
  state.SetItemsProcessed(int64_t(state.iterations()) * (im.w + 2 * kBorder) * (im.h + 2 * kBorder));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(im.dst.size()));
}

enum Rule { kMirror, kReplicate, kConstant };

template <typename T, int C, Rule R>
void BM_Border(benchmark::State& state) {
  Images im(int(state.range(0)), int(state.range(1)), int(sizeof(T)) * C);
  const T* src = reinterpret_cast<const T*>(im.src.data());
  T* dst = reinterpret_cast<T*>(im.dst.data());
  const T value[4] = {};
  for (auto _ : state) {
    RymResult r;
    if constexpr (R == kMirror) {
      if constexpr (std::is_same_v<T, uint8_t> && C == 1)
        r = rym::CopyMirrorBorder_8u_C1R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), 2, 2);
      else
        r = rym::CopyMirrorBorder_32f_C3R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), 2, 2);
    } else if constexpr (R == kReplicate) {
      if constexpr (std::is_same_v<T, uint8_t> && C == 1)
        r = rym::CopyReplicateBorder_8u_C1R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), 2, 2);
      else
        r = rym::CopyReplicateBorder_32f_C3R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), 2, 2);
    } else {
      if constexpr (std::is_same_v<T, uint8_t> && C == 1)
        r = rym::CopyConstBorder_8u_C1R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), 2, 2, 0);
      else
        r = rym::CopyConstBorder_32f_C3R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), 2, 2,
                                         value);
    }
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  SetCounters(state, im);
}

// Baseline: one memcpy of as many bytes as the destination holds.
template <int kPixel>
void BM_MemcpyDestination(benchmark::State& state) {
  Images im(int(state.range(0)), int(state.range(1)), kPixel);
  std::vector<uint8_t> from(im.dst.size(), 1);
  for (auto _ : state) {
    std::memcpy(im.dst.data(), from.data(), im.dst.size());
    benchmark::ClobberMemory();
  }
  SetCounters(state, im);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160});
}

BENCHMARK(BM_MemcpyDestination<1>)->Apply(Sizes);
BENCHMARK(BM_Border<uint8_t, 1, kMirror>)->Apply(Sizes);
BENCHMARK(BM_Border<uint8_t, 1, kReplicate>)->Apply(Sizes);
BENCHMARK(BM_Border<uint8_t, 1, kConstant>)->Apply(Sizes);
BENCHMARK(BM_MemcpyDestination<12>)->Apply(Sizes);
BENCHMARK(BM_Border<float, 3, kMirror>)->Apply(Sizes);
BENCHMARK(BM_Border<float, 3, kReplicate>)->Apply(Sizes);
BENCHMARK(BM_Border<float, 3, kConstant>)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
