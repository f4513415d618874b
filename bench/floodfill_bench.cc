// Seed fills and marker labelling at 1920 x 1080 against a memcpy of the bytes they write:
// the 4-connected value, fixed-range and floating-range fills of a uniform 8u image from its
// centre, and the 8-connected labelling of the camera image scaled up and thresholded at 128
// into a 32s image.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_image.h"
#include "rymcv.h"

namespace {

using rymbench::BM_Memcpy;

constexpr int kW = 1920, kH = 1080;

enum class Fill { kValue, kRange, kGrad };

void BM_Fill(benchmark::State& state, Fill fill) {
  std::vector<uint8_t> img(size_t(kW) * kH, 10);
  int size = 0;
  if (fill == Fill::kGrad) {
    rymiFloodFillGetSize_Grad(RymSize32{kW, kH}, &size);
  } else {
    rymiFloodFillGetSize(RymSize32{kW, kH}, &size);
  }
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  RymConnectedCompRecord rec;
  uint8_t v = 10;
  for (auto _ : state) {
    const uint8_t nv = uint8_t(v ^ 1);  // alternate 10 and 11 so every call fills the image
    RymResult st = rymOk;
    switch (fill) {
      case Fill::kValue:
        st = rymiFloodFill_4Con_8u_C1IR(img.data(), kW, RymSize32{kW, kH}, {kW / 2, kH / 2}, nv, &rec, buf.data());
        break;
      case Fill::kRange:
        st = rymiFloodFill_Range4Con_8u_C1IR(img.data(), kW, RymSize32{kW, kH}, {kW / 2, kH / 2}, nv, 0, 0, &rec,
                                             buf.data());
        break;
      case Fill::kGrad:
        st = rymiFloodFill_Grad4Con_8u_C1IR(img.data(), kW, RymSize32{kW, kH}, {kW / 2, kH / 2}, nv, 0, 0, &rec,
                                            buf.data());
        break;
    }
    if (st != rymOk || rec.area != double(kW) * kH) state.SkipWithError("fill failed");
    v = nv;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}

// Floating range +-2 on the camera image, 4- and 8-connected, from the same seed; each run
// fills a fresh copy, the copy's time is the base case below.
template <bool k8>
void BM_GradCamera(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
  std::vector<uint8_t> img(src.size());
  int size = 0;
  rymiFloodFillGetSize_Grad(RymSize32{kW, kH}, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  RymConnectedCompRecord rec;
  double area = 0;
  for (auto _ : state) {
    std::memcpy(img.data(), src.data(), src.size());
    const RymResult st =
        k8 ? rymiFloodFill_Grad8Con_8u_C1IR(img.data(), kW, RymSize32{kW, kH}, {kW / 4, kH / 8}, 0, 2, 2, &rec, buf.data())
           : rymiFloodFill_Grad4Con_8u_C1IR(img.data(), kW, RymSize32{kW, kH}, {kW / 4, kH / 8}, 0, 2, 2, &rec, buf.data());
    if (st != rymOk) state.SkipWithError("fill failed");
    area = rec.area;
    benchmark::ClobberMemory();
  }
  state.counters["area"] = area;
}

void BM_Label(benchmark::State& state) {
  const std::vector<uint8_t> src = rymbench::CameraMask(kW, kH, 128);
  std::vector<int32_t> dst(size_t(kW) * kH);
  int size = 0;
  rymiLabelMarkersGetBufferSize_8u32s_C1R(RymSize32{kW, kH}, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  int count = 0;
  for (auto _ : state) {
    if (rymiLabelMarkers_8u32s_C1R(src.data(), kW, dst.data(), kW * 4, RymSize32{kW, kH}, 1, 2147483646, rymNormInf,
                                   &count, buf.data()) != rymOk)
      state.SkipWithError("labelling failed");
    benchmark::ClobberMemory();
  }
  state.counters["components"] = count;
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Memcpy, image, size_t(kW) * kH)->Name("FloodFill_4Con_8u/base/1920x1080");
BENCHMARK_CAPTURE(BM_Fill, value, Fill::kValue)->Name("FloodFill_4Con_8u/value/1920x1080");
BENCHMARK_CAPTURE(BM_Fill, range, Fill::kRange)->Name("FloodFill_4Con_8u/range/1920x1080");
BENCHMARK_CAPTURE(BM_Fill, grad, Fill::kGrad)->Name("FloodFill_4Con_8u/grad/1920x1080");
BENCHMARK_CAPTURE(BM_Memcpy, copy, size_t(kW) * kH)->Name("FloodFill_Grad_8u/base/camera1920x1080");
BENCHMARK(BM_GradCamera<false>)->Name("FloodFill_Grad_8u/4Con/camera1920x1080");
BENCHMARK(BM_GradCamera<true>)->Name("FloodFill_Grad_8u/8Con/camera1920x1080");
// The 8-connected fill against the 4-connected one as its base.
BENCHMARK(BM_GradCamera<false>)->Name("FloodFill_Grad8_vs_4/base/camera1920x1080");
BENCHMARK(BM_GradCamera<true>)->Name("FloodFill_Grad8_vs_4/8Con/camera1920x1080");
BENCHMARK_CAPTURE(BM_Memcpy, labels, size_t(kW) * kH * 4)->Name("LabelMarkers_8u32s_Inf/base/camera1920x1080");
BENCHMARK(BM_Label)->Name("LabelMarkers_8u32s_Inf/ours/camera1920x1080");

RYM_BENCH_MAIN()
