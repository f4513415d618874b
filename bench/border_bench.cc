// Border extension, single thread: mirror, replicate and constant borders of 2 and 16 pixels
// around VGA, 1080p and 4K images, against a memcpy of the destination bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench_ratio.h"
#include "border/border.h"

namespace {

// Arguments: width, height, border width (every side).
struct Images {
  // Steps are in bytes, without padding: for three floats a pixel, w 640 and b 2, srcStep is 7680
  // and dstStep 644 * 12 = 7728. Members are initialised in this order and the steps and buffer
  // sizes are computed from earlier ones, so keep the order.
  int w, h, b, pixel, srcStep, dstStep;
  std::vector<uint8_t> src, dst;
  Images(const benchmark::State& state, int pixelBytes)
      : w(int(state.range(0))), h(int(state.range(1))), b(int(state.range(2))), pixel(pixelBytes),
        srcStep(w * pixelBytes), dstStep((w + 2 * b) * pixelBytes),
        src(size_t(srcStep) * size_t(h)), dst(size_t(dstStep) * size_t(h + 2 * b)) {
    // The cast keeps eight middle bits of each product, a varied and repeatable pattern; the 32f
    // cases read the same bytes as floats.
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 2654435761u >> 13);
  }
  RymSize32 srcSize() const { return {w, h}; }
  RymSize32 dstSize() const { return {w + 2 * b, h + 2 * b}; }
};

// Counts destination pixels, border included, for the rules and the baseline alike: 640x480 with b
// 2 gives 644 * 484 = 311696 items an iteration. The leading int64_t keeps the whole product in 64
// bits.
void SetCounters(benchmark::State& state, const Images& im) {
  state.SetItemsProcessed(int64_t(state.iterations()) * (im.w + 2 * im.b) * (im.h + 2 * im.b));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(im.dst.size()));
}

enum Rule { kMirror, kReplicate, kConstant };

// The call is chosen at compile time, so each instantiation holds just the one that suits its T.
// Whatever isn't uint8_t with C 1 goes to the 32f_C3R calls, so a further layout needs branches of
// its own under all three rules.
template <typename T, int C, Rule R>
void BM_Border(benchmark::State& state) {
  Images im(state, int(sizeof(T)) * C);
  const int b = im.b;
  const T* src = reinterpret_cast<const T*>(im.src.data());
  T* dst = reinterpret_cast<T*>(im.dst.data());
  // Zeros for the constant rule: the 32f call gets this array, the 8u call a plain 0.
  const T value[4] = {};
  for (auto _ : state) {
    RymResult r;
    if constexpr (R == kMirror) {
      if constexpr (std::is_same_v<T, uint8_t> && C == 1)
        r = rym::CopyMirrorBorder_8u_C1R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), b, b);
      else
        r = rym::CopyMirrorBorder_32f_C3R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), b, b);
    } else if constexpr (R == kReplicate) {
      if constexpr (std::is_same_v<T, uint8_t> && C == 1)
        r = rym::CopyReplicateBorder_8u_C1R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), b, b);
      else
        r = rym::CopyReplicateBorder_32f_C3R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), b, b);
    } else {
      if constexpr (std::is_same_v<T, uint8_t> && C == 1)
        r = rym::CopyConstBorder_8u_C1R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), b, b, 0);
      else
        r = rym::CopyConstBorder_32f_C3R(src, im.srcStep, im.srcSize(), dst, im.dstStep, im.dstSize(), b, b,
                                         value);
    }
    // The result and the written pixels are made to look used, so the compiler can't drop the call
    // or its stores.
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  SetCounters(state, im);
}

// Baseline: one memcpy of as many bytes as the destination holds.
void BM_MemcpyDestination(benchmark::State& state, int pixel) {
  Images im(state, pixel);
  // A source of its own, because im.src lacks the border and is shorter than dst.
  std::vector<uint8_t> from(im.dst.size(), 1);
  for (auto _ : state) {
    std::memcpy(im.dst.data(), from.data(), im.dst.size());
    benchmark::ClobberMemory();
  }
  SetCounters(state, im);
}

// Cases "border<layout>_b<border>/<rule or base>/<width>/<height>/<border>": every rule beside the
// memcpy of its destination bytes.
template <typename T, int C>
void Register(const char* layout) {
  struct Impl {
    const char* name;
    void (*fn)(benchmark::State&);
  };
  const Impl impls[] = {{"mirror", BM_Border<T, C, kMirror>},
                        {"replicate", BM_Border<T, C, kReplicate>},
                        {"constant", BM_Border<T, C, kConstant>}};
  for (int border : {2, 16}) {
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
      // The library appends the Args to the name, giving for example
      // border8u_C1_b2/mirror/640/480/2. The reporter splits at the first two slashes, so base and
      // rules pair up only with the same kase and the same Args.
      const std::string kase = std::string("border") + layout + "_b" + std::to_string(border);
      benchmark::RegisterBenchmark((kase + "/base").c_str(), BM_MemcpyDestination, int(sizeof(T)) * C)
          ->Args({w, h, border});
      for (const Impl& impl : impls)
        benchmark::RegisterBenchmark((kase + "/" + impl.name).c_str(), impl.fn)->Args({w, h, border});
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register<uint8_t, 1>("8u_C1");
  Register<float, 3>("32f_C3");
  return rymbench::RunWithRatios(argc, argv);
}
