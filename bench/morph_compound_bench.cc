// Compound morphology, single thread: 8u one-channel 3x3 opening (bordered and with 64-bit
// sizes), top-hat and gradient with the replicate rule around VGA, 1080p and 4K images, and a
// 3x3 grayscale dilation, against a memcpy of the destination bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "rymcv.h"

namespace {

// Times compound morphology calls on a Case, which holds a synthetic one-channel source, an
// equally large destination and byte vectors for the library's spec and work memory. Each
// benchmark builds its Case from the two registered arguments, width then height. The morphology
// benchmarks then query sizes, allocate and initialise once, in that order, because init writes
// into memory the query measured. Only the operation itself sits in the timed loop, repeated over
// the same images. BM_Base copies the same number of bytes, which gives the floor for the other
// results.
struct Case {
  int w, h;
  std::vector<uint8_t> src, dst, spec, buf;
  Case(int width, int height) : w(width), h(height), src(size_t(width) * height), dst(src.size()) {
    // The product is formed before the shift, and the cast keeps bits 13 to 20 of it. Pixel 1
    // becomes 187 and pixel 2 becomes 119, so the image has sharp steps between neighbours.
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 2654435761u >> 13);
  }
};

enum Kind { kOpen, kTophat, kGradient, kOpenLarge };

void Counters(benchmark::State& state, const Case& c) {
  // The product starts from a 64-bit value: at 3840x2160 one iteration is 8294400 pixels, and 259
  // iterations already exceed 32 bits.
  state.SetItemsProcessed(int64_t(state.iterations()) * c.w * c.h);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(c.dst.size()));
}

void BM_Base(benchmark::State& state) {
  Case c(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    std::memcpy(c.dst.data(), c.src.data(), c.dst.size());
    benchmark::ClobberMemory();
  }
  Counters(state, c);
}

template <Kind K>
void BM_Compound(benchmark::State& state) {
  Case c(int(state.range(0)), int(state.range(1)));
  const std::vector<uint8_t> mask(9, 1);
  const RymSize32 roi{c.w, c.h};
  const RymSize64 roi64{c.w, c.h}, mask64{3, 3};
  // The 64-bit family takes its sizes by pointer, reports byte counts as int64_t and fills a
  // different spec type, so it needs its own setup.
  if (K == kOpenLarge) {
    int64_t s = 0, b = 0;
    rymiMorphGetSpecSize_L(&roi64, &mask64, rymElem8u, 1, &s);
    rymiMorphGetBufferSize_L(&roi64, &mask64, rymElem8u, 1, &b);
    c.spec.resize(size_t(s));
    c.buf.resize(size_t(b));
    rymiMorphInit_L(&roi64, mask.data(), &mask64, rymElem8u, 1, reinterpret_cast<RymMorphSpec*>(c.spec.data()));
  } else {
    int s = 0, b = 0;
    rymiMorphAdvGetSize_8u_C1R(roi, RymSize32{3, 3}, &s, &b);
    c.spec.resize(size_t(s));
    c.buf.resize(size_t(b));
    rymiMorphAdvInit_8u_C1R(roi, mask.data(), RymSize32{3, 3}, reinterpret_cast<RymMorphAdvSpec*>(c.spec.data()),
                            c.buf.data());
  }
  // Both pointers view the same bytes. Only the one matching the init call chosen by K is passed
  // on below.
  const auto* adv = reinterpret_cast<const RymMorphAdvSpec*>(c.spec.data());
  const auto* large = reinterpret_cast<const RymMorphSpec*>(c.spec.data());
  for (auto _ : state) {
    RymResult r = rymOk;
    if (K == kOpen) r = rymiMorphOpenBorder_8u_C1R(c.src.data(), c.w, c.dst.data(), c.w, roi, 1, 0, adv, c.buf.data());
    if (K == kTophat)
      r = rymiMorphTophatBorder_8u_C1R(c.src.data(), c.w, c.dst.data(), c.w, roi, 1, 0, adv, c.buf.data());
    if (K == kGradient)
      r = rymiMorphGradientBorder_8u_C1R(c.src.data(), c.w, c.dst.data(), c.w, roi, 1, 0, adv, c.buf.data());
    if (K == kOpenLarge)
      r = rymiMorphOpen_8u_C1R_L(c.src.data(), c.w, c.dst.data(), c.w, &roi64, 1, nullptr, large, c.buf.data());
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  Counters(state, c);
}

void BM_GrayDilate(benchmark::State& state) {
  Case c(int(state.range(0)), int(state.range(1)));
  const std::vector<int32_t> values = {0, 1, 0, 1, 2, 1, 0, 1, 0};
  const RymSize32 roi{c.w, c.h};
  // This dilation takes a spec but no work buffer, so one size is enough and c.buf stays empty.
  int s = 0;
  rymiMorphGrayGetSize_8u_C1R(roi, values.data(), RymSize32{3, 3}, &s);
  c.spec.resize(size_t(s));
  auto* sp = reinterpret_cast<RymMorphGraySpec*>(c.spec.data());
  rymiMorphGrayInit_8u_C1R(sp, roi, values.data(), RymSize32{3, 3}, RymPoint32{1, 1});
  for (auto _ : state) {
    const RymResult r = rymiGrayDilateBorder_8u_C1R(c.src.data(), c.w, c.dst.data(), c.w, roi, rymBorderReplicate, sp);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  Counters(state, c);
}

#define COMPOUND_SIZES ->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})
BENCHMARK(BM_Base)->Name("compound8u/base") COMPOUND_SIZES;
BENCHMARK(BM_Compound<kOpen>)->Name("compound8u/open3x3") COMPOUND_SIZES;
BENCHMARK(BM_Compound<kOpenLarge>)->Name("compound8u/open3x3_L") COMPOUND_SIZES;
BENCHMARK(BM_Compound<kTophat>)->Name("compound8u/tophat3x3") COMPOUND_SIZES;
BENCHMARK(BM_Compound<kGradient>)->Name("compound8u/gradient3x3") COMPOUND_SIZES;
BENCHMARK(BM_GrayDilate)->Name("compound8u/gray3x3") COMPOUND_SIZES;

}  // namespace

RYM_BENCH_MAIN()
