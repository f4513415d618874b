// Flat-mask dilation and erosion of the camera image at 1920 x 1080 (8u, replicate rule):
// the full 5x5 mask against the full 3x3 mask, and the 5x5 opening and closing against the
// 5x5 dilation, each pair in the same run.
#include <cstdint>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;

enum class Op { kDilate, kErode, kOpen, kClose };

struct Image {
  std::vector<uint8_t> src = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  std::vector<uint8_t> dst = std::vector<uint8_t>(size_t(kW) * kH);
};

void Counters(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH); }

void BM_Pass(benchmark::State& state, Op op, int m) {
  Image im;
  const RymSize32 roi{kW, kH}, ms{m, m};
  const std::vector<uint8_t> mask(size_t(m) * m, 1);
  int s = 0, b = 0;
  rymiMorphologyBorderGetSize_8u_C1R(roi, ms, &s, &b);
  std::vector<uint8_t> spec(static_cast<size_t>(s)), buf(static_cast<size_t>(b));
  auto* sp = reinterpret_cast<RymMorphBorderSpec*>(spec.data());
  rymiMorphologyBorderInit_8u_C1R(roi, mask.data(), ms, sp, buf.data());
  for (auto _ : state) {
    const RymResult r = op == Op::kDilate ? rymiDilateBorder_8u_C1R(im.src.data(), kW, im.dst.data(), kW, roi,
                                                                   rymBorderReplicate, 0, sp, buf.data())
                                          : rymiErodeBorder_8u_C1R(im.src.data(), kW, im.dst.data(), kW, roi,
                                                                  rymBorderReplicate, 0, sp, buf.data());
    if (r != rymOk) state.SkipWithError("pass failed");
    benchmark::ClobberMemory();
  }
  Counters(state);
}

void BM_Compound(benchmark::State& state, Op op, int m) {
  Image im;
  const RymSize32 roi{kW, kH}, ms{m, m};
  const std::vector<uint8_t> mask(size_t(m) * m, 1);
  int s = 0, b = 0;
  rymiMorphAdvGetSize_8u_C1R(roi, ms, &s, &b);
  std::vector<uint8_t> spec(static_cast<size_t>(s)), buf(static_cast<size_t>(b));
  auto* sp = reinterpret_cast<RymMorphAdvSpec*>(spec.data());
  rymiMorphAdvInit_8u_C1R(roi, mask.data(), ms, sp, buf.data());
  for (auto _ : state) {
    const RymResult r = op == Op::kOpen ? rymiMorphOpenBorder_8u_C1R(im.src.data(), kW, im.dst.data(), kW, roi,
                                                                    rymBorderReplicate, 0, sp, buf.data())
                                        : rymiMorphCloseBorder_8u_C1R(im.src.data(), kW, im.dst.data(), kW, roi,
                                                                     rymBorderReplicate, 0, sp, buf.data());
    if (r != rymOk) state.SkipWithError("compound failed");
    benchmark::ClobberMemory();
  }
  Counters(state);
}

}  // namespace

// Printed speed: base time / ours time (a 5x5 pass at most 1.3x the 3x3 time is 0.77 or more).
BENCHMARK_CAPTURE(BM_Pass, d3, Op::kDilate, 3)->Name("Dilate5x5/base/1920x1080");
BENCHMARK_CAPTURE(BM_Pass, d5, Op::kDilate, 5)->Name("Dilate5x5/ours/1920x1080");
BENCHMARK_CAPTURE(BM_Pass, e3, Op::kErode, 3)->Name("Erode5x5/base/1920x1080");
BENCHMARK_CAPTURE(BM_Pass, e5, Op::kErode, 5)->Name("Erode5x5/ours/1920x1080");
// A compound at most 1.9x the 5x5 dilation is 0.53 or more.
BENCHMARK_CAPTURE(BM_Pass, od5, Op::kDilate, 5)->Name("Open5x5/base/1920x1080");
BENCHMARK_CAPTURE(BM_Compound, o5, Op::kOpen, 5)->Name("Open5x5/ours/1920x1080");
BENCHMARK_CAPTURE(BM_Pass, cd5, Op::kDilate, 5)->Name("Close5x5/base/1920x1080");
BENCHMARK_CAPTURE(BM_Compound, c5, Op::kClose, 5)->Name("Close5x5/ours/1920x1080");

RYM_BENCH_MAIN()
