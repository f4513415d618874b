// Fixed-kernel border filters, single thread: the 3x3 Laplacian 8u-to-16s, the 3x3 and 5x5
// low-pass 8u and 32f and the 3x3 cross Sobel 8u-to-16s and 32f with the replicate rule around VGA,
// 1080p and 4K images, each against a memcpy of its destination bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "rymcv.h"

namespace {

// Members are built in the order they are declared, so dst can take its length from src and copy
// its length from dst. Rows are packed, w pixels with no padding. buf stays empty until the
// filter's work size is known.
template <typename Src, typename Dst>
struct Case {
  int w, h;
  std::vector<Src> src;
  std::vector<Dst> dst;
  std::vector<uint8_t> copy, buf;
  Case(int width, int height) : w(width), h(height), src(size_t(width) * height), dst(src.size()), copy(dst.size() * sizeof(Dst)) {
    // The shift comes before the cast, so a pixel is bits 13 to 20 of the product: pixel 1 is
    // 324027 mod 256 = 187, pixel 2 is 119. Float sources get the same whole numbers, 0 to 255.
    for (size_t i = 0; i < src.size(); ++i) src[i] = Src(uint8_t(i * 2654435761u >> 13));
  }
};

template <typename Dst>
void BM_Base(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0)) * state.range(1) * sizeof(Dst);
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::ClobberMemory();
  }
  // Items are pixels here and in BM_Filter, so the rates compare directly whatever the pixel type.
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1));
}

// Filter, its size query and the mask are template arguments, so one body serves every filter that
// shares this parameter list. Size and Filter must belong together, since the buffer is allocated
// from what Size reports, once and outside the timed loop.
template <typename Src, typename Dst, auto Filter, auto Size, RymMaskCode Mask>
void BM_Filter(benchmark::State& state) {
  Case<Src, Dst> c(int(state.range(0)), int(state.range(1)));
  int bytes = 0;
  Size(RymSize32{c.w, c.h}, Mask, &bytes);
  c.buf.resize(size_t(bytes));
  for (auto _ : state) {
    // Both steps are in bytes: a 1920-pixel row is 1920 for 8u, 3840 for 16s and 7680 for 32f.
    const RymResult r = Filter(c.src.data(), c.w * int(sizeof(Src)), c.dst.data(), c.w * int(sizeof(Dst)),
                               RymSize32{c.w, c.h}, Mask, rymBorderReplicate, Src(0), c.buf.data());
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * c.w * c.h);
}

// Expands to a chain of calls after Name(). Each Args pair arrives as state.range(0), the width,
// and state.range(1), the height.
#define FIXED_SIZES ->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})
// The base must copy the type its group writes: two bytes a pixel here, 4147200 bytes at
// 1920x1080.
BENCHMARK(BM_Base<int16_t>)->Name("dst16s/base") FIXED_SIZES;
BENCHMARK(BM_Filter<uint8_t, int16_t, rymiFilterLaplacianBorder_8u16s_C1R, rymiFilterLaplacianGetBufferSize_8u16s_C1R,
                    rymMask3x3>)->Name("dst16s/laplacian3x3") FIXED_SIZES;
BENCHMARK(BM_Filter<uint8_t, int16_t, rymiFilterSobelCrossBorder_8u16s_C1R,
                    rymiFilterSobelCrossGetBufferSize_8u16s_C1R, rymMask3x3>)->Name("dst16s/sobelCross3x3") FIXED_SIZES;
BENCHMARK(BM_Base<uint8_t>)->Name("dst8u/base") FIXED_SIZES;
BENCHMARK(BM_Filter<uint8_t, uint8_t, rymiFilterLowpassBorder_8u_C1R, rymiFilterLowpassGetBufferSize_8u_C1R,
                    rymMask3x3>)->Name("dst8u/lowpass3x3") FIXED_SIZES;
BENCHMARK(BM_Filter<uint8_t, uint8_t, rymiFilterLowpassBorder_8u_C1R, rymiFilterLowpassGetBufferSize_8u_C1R,
                    rymMask5x5>)->Name("dst8u/lowpass5x5") FIXED_SIZES;
BENCHMARK(BM_Base<float>)->Name("dst32f/base") FIXED_SIZES;
BENCHMARK(BM_Filter<float, float, rymiFilterLowpassBorder_32f_C1R, rymiFilterLowpassGetBufferSize_32f_C1R,
                    rymMask3x3>)->Name("dst32f/lowpass3x3") FIXED_SIZES;
BENCHMARK(BM_Filter<float, float, rymiFilterLaplacianBorder_32f_C1R, rymiFilterLaplacianGetBufferSize_32f_C1R,
                    rymMask3x3>)->Name("dst32f/laplacian3x3") FIXED_SIZES;
BENCHMARK(BM_Filter<float, float, rymiFilterSobelCrossBorder_32f_C1R, rymiFilterSobelCrossGetBufferSize_32f_C1R,
                    rymMask3x3>)->Name("dst32f/sobelCross3x3") FIXED_SIZES;

}  // namespace

RYM_BENCH_MAIN()
