// Flat-mask dilation and erosion, single thread: 8u one channel (3x3 and 5x5 rectangles, a
// 3x3 cross) and 32f one channel (3x3) with the replicate rule around VGA, 1080p and 4K
// images, against a memcpy of the destination bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

// Holds everything one run needs, so that allocation and setup happen before the timed loop. sp
// points into the storage of spec: resizing spec later would leave it dangling, and a copied Case
// would still point into the original.
struct Case {
  int w, h, elem;
  // Members are initialised in declaration order, and dst takes its size from src, so src has to
  // stay ahead of dst.
  std::vector<uint8_t> src, dst, spec, buf;
  RymMorphBorderSpec* sp = nullptr;
  Case(int width, int height, int elemBytes, int mw, int mh, bool cross)
      : w(width), h(height), elem(elemBytes), src(size_t(width) * height * elemBytes), dst(src.size()) {
    // Multiplying the index and keeping bits 13 to 20 gives repeatable, scattered bytes: i = 0
    // gives 0, and i = 1 gives 2654435761 >> 13 = 324027, whose low byte is 187.
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 2654435761u >> 13);
    // Raw scattered bytes read as floats could be NaN or infinity, so each group of four is
    // replaced by a float made from its first byte, in the range -100 to 155. Byte 4 is 239, so
    // the second float is 139.
    if (elemBytes == 4)
      for (size_t i = 0; i < src.size(); i += 4) {
        const float v = float(src[i]) - 100.f;
        // memcpy stores the float into byte storage without breaking the aliasing rules.
        std::memcpy(&src[i], &v, 4);
      }
    std::vector<uint8_t> mask(size_t(mw) * mh, 1);
    // This list replaces the mask with nine entries whatever mw and mh are, so cross may only be
    // set for a 3x3 mask.
    if (cross) mask = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    int s = 0, b = 0;
    const RymSize32 roi{w, h}, ms{mw, mh};
    if (elemBytes == 1) {
      rymiMorphologyBorderGetSize_8u_C1R(roi, ms, &s, &b);
    } else {
      rymiMorphologyBorderGetSize_32f_C1R(roi, ms, &s, &b);
    }
    spec.resize(size_t(s));
    buf.resize(size_t(b));
    // The pointer is taken after the resize, which may move the storage.
    sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
    rymiMorphologyBorderInit_8u_C1R(roi, mask.data(), ms, sp, buf.data());
  }
};

// Items are pixels, while bytes are those of the destination only: a 640x480 32f image counts
// 307200 items and 1228800 bytes per iteration.
void Counters(benchmark::State& state, const Case& c) {
  state.SetItemsProcessed(int64_t(state.iterations()) * c.w * c.h);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.dst.size()));
}

void BM_Base8u(benchmark::State& state) {
  // The loop uses only src and dst; the 1x1 mask merely satisfies the constructor.
  Case c(int(state.range(0)), int(state.range(1)), 1, 1, 1, false);
  for (auto _ : state) {
    std::memcpy(c.dst.data(), c.src.data(), c.dst.size());
    benchmark::ClobberMemory();
  }
  Counters(state, c);
}

// The mask size, shape and operation are template arguments, so the choice between dilation and
// erosion is settled at compile time and adds no branch to the timed loop.
template <int M, bool kCross, bool kDilate>
void BM_Morph8u(benchmark::State& state) {
  Case c(int(state.range(0)), int(state.range(1)), 1, M, M, kCross);
  for (auto _ : state) {
    const RymResult r = kDilate ? rymiDilateBorder_8u_C1R(c.src.data(), c.w, c.dst.data(), c.w, {c.w, c.h},
                                                         rymBorderReplicate, 0, c.sp, c.buf.data())
                                : rymiErodeBorder_8u_C1R(c.src.data(), c.w, c.dst.data(), c.w, {c.w, c.h},
                                                        rymBorderReplicate, 0, c.sp, c.buf.data());
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  Counters(state, c);
}

void BM_Base32f(benchmark::State& state) {
  Case c(int(state.range(0)), int(state.range(1)), 4, 1, 1, false);
  for (auto _ : state) {
    std::memcpy(c.dst.data(), c.src.data(), c.dst.size());
    benchmark::ClobberMemory();
  }
  Counters(state, c);
}

void BM_Dilate32f3x3(benchmark::State& state) {
  Case c(int(state.range(0)), int(state.range(1)), 4, 3, 3, false);
  const auto* s = reinterpret_cast<const float*>(c.src.data());
  auto* d = reinterpret_cast<float*>(c.dst.data());
  for (auto _ : state) {
    // Steps are in bytes, so a row of c.w floats needs 4 * c.w, while the region stays in pixels.
    const RymResult r = rymiDilateBorder_32f_C1R(s, 4 * c.w, d, 4 * c.w, {c.w, c.h}, rymBorderReplicate, 0.f, c.sp,
                                                 c.buf.data());
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  Counters(state, c);
}

// The 3x3 rectangle on the camera image at 1920 x 1080, replicate rule: the 32f form against
// the 8u form of the same mask and border ("base").
struct CameraCase {
  static constexpr int kW = 1920, kH = 1080;
  // The destination starts as a copy of the source, which gives it the right size and writes its
  // pages before timing.
  std::vector<uint8_t> src8 = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear), dst8 = src8;
  // The float image holds the same pixel values as src8, so both forms work on the same picture
  // and differ only in element type.
  std::vector<float> src32 = std::vector<float>(src8.begin(), src8.end()), dst32 = src32;
  std::vector<uint8_t> spec8, spec32, buf8, buf32;
  RymMorphBorderSpec *sp8 = nullptr, *sp32 = nullptr;
  // Prepares both forms whichever one the benchmark then runs. Each has its own spec and work
  // buffer, because the sizes are queried separately per element type.
  CameraCase() {
    const uint8_t mask[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    int s8 = 0, b8 = 0, s32 = 0, b32 = 0;
    rymiMorphologyBorderGetSize_8u_C1R({kW, kH}, {3, 3}, &s8, &b8);
    rymiMorphologyBorderGetSize_32f_C1R({kW, kH}, {3, 3}, &s32, &b32);
    spec8.resize(size_t(s8));
    spec32.resize(size_t(s32));
    buf8.resize(size_t(b8));
    buf32.resize(size_t(b32));
    // Both pointers are set only once the spec vectors have their final size.
    sp8 = reinterpret_cast<RymMorphBorderSpec*>(spec8.data());
    sp32 = reinterpret_cast<RymMorphBorderSpec*>(spec32.data());
    rymiMorphologyBorderInit_8u_C1R({kW, kH}, mask, {3, 3}, sp8, buf8.data());
    rymiMorphologyBorderInit_32f_C1R({kW, kH}, mask, {3, 3}, sp32, buf32.data());
  }
};

// kFloat false selects the 8u call, which is the one registered under the name "base" below;
// kDilate chooses the operation for either type.
template <bool kDilate, bool kFloat>
void BM_Camera3x3(benchmark::State& state) {
  CameraCase c;
  const RymSize32 roi{c.kW, c.kH};
  for (auto _ : state) {
    RymResult r;
    if constexpr (kFloat) {
      r = kDilate ? rymiDilateBorder_32f_C1R(c.src32.data(), 4 * c.kW, c.dst32.data(), 4 * c.kW, roi,
                                             rymBorderReplicate, 0.f, c.sp32, c.buf32.data())
                  : rymiErodeBorder_32f_C1R(c.src32.data(), 4 * c.kW, c.dst32.data(), 4 * c.kW, roi,
                                            rymBorderReplicate, 0.f, c.sp32, c.buf32.data());
    } else {
      r = kDilate ? rymiDilateBorder_8u_C1R(c.src8.data(), c.kW, c.dst8.data(), c.kW, roi, rymBorderReplicate, 0,
                                            c.sp8, c.buf8.data())
                  : rymiErodeBorder_8u_C1R(c.src8.data(), c.kW, c.dst8.data(), c.kW, roi, rymBorderReplicate, 0,
                                           c.sp8, c.buf8.data());
    }
    if (r != rymOk) state.SkipWithError("morphology failed");
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * c.kW * c.kH);
}
BENCHMARK(BM_Camera3x3<true, false>)->Name("dilate3x3/base/camera1920x1080");
BENCHMARK(BM_Camera3x3<true, true>)->Name("dilate3x3/32f/camera1920x1080");
BENCHMARK(BM_Camera3x3<false, false>)->Name("erode3x3/base/camera1920x1080");
BENCHMARK(BM_Camera3x3<false, true>)->Name("erode3x3/32f/camera1920x1080");

// Expands to chained calls on the registration before it, so it carries no semicolon. Each pair
// arrives as state.range(0) for the width and state.range(1) for the height.
#define MORPH_SIZES ->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})
BENCHMARK(BM_Base8u)->Name("morph8u/base") MORPH_SIZES;
BENCHMARK(BM_Morph8u<3, false, true>)->Name("morph8u/dilate3x3") MORPH_SIZES;
BENCHMARK(BM_Morph8u<5, false, true>)->Name("morph8u/dilate5x5") MORPH_SIZES;
BENCHMARK(BM_Morph8u<3, false, false>)->Name("morph8u/erode3x3") MORPH_SIZES;
BENCHMARK(BM_Morph8u<3, true, true>)->Name("morph8u/dilateCross") MORPH_SIZES;
BENCHMARK(BM_Morph8u<5, false, false>)->Name("morph8u/erode5x5") MORPH_SIZES;
BENCHMARK(BM_Morph8u<3, true, false>)->Name("morph8u/erodeCross") MORPH_SIZES;
BENCHMARK(BM_Base32f)->Name("morph32f/base") MORPH_SIZES;
BENCHMARK(BM_Dilate32f3x3)->Name("morph32f/dilate3x3") MORPH_SIZES;

}  // namespace

RYM_BENCH_MAIN()
