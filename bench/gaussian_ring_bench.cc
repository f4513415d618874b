// The ring Gaussian filter with 64-bit sizes against this library's bordered Gaussian filter
// ("base") on the same image (camera.pgm scaled to 1920x1080), kernel 5, sigma 1 and the
// replicate border, single thread, and at 1920x1080 every type, channel count, kernel 3, 5, 7
// and 13 and the replicate and mirror borders. Speed target: the ring filter at most 1.05x
// the bordered filter's time (ratio 0.95 or more). The two filters state different
// arithmetic (float rows with fused steps against 16-bit fixed point for the integer types),
// so the ratio shows the cost of that arithmetic as much as of the engine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "gaussian_calls.h"
#include "rymcv.h"

namespace {

using namespace rymbench::gaussian;

// Every row of the ring filter against the bordered one: the three sizes at kernel 5, C1,
// replicate for 8u and 32f, then at 1920x1080 every type, both channel counts, kernels 3, 5,
// 7 and 13 and the replicate and mirror borders.
template <typename T>
void Register(const char* typeName) {
  struct Size { int w, h; };
  const auto reg = [&](int w, int h, int C, int k, int border) {
    const std::string kase = std::string("ring") + typeName + "_C" + std::to_string(C) + "_" +
                             (border == rymBorderReplicate ? "repl_" : "mirr_") + std::to_string(w) + "x" +
                             std::to_string(h);
    for (bool ring : {false, true}) {
      const std::string name = kase + (ring ? "/ring/k" : "/base/k") + std::to_string(k);
      benchmark::RegisterBenchmark(name.c_str(),
                                   [=](benchmark::State& st) { BM_Gauss<T>(st, w, h, C, k, border, ring); })
          ->Unit(benchmark::kMicrosecond);
    }
  };
  if (kType<T> == rymElem8u || kType<T> == rymElem32f)
    for (Size s : {Size{640, 480}, Size{3840, 2160}}) reg(s.w, s.h, 1, 5, rymBorderReplicate);
  for (int C : {1, 3})
    for (int border : {int(rymBorderReplicate), int(rymBorderMirror)})
      for (int k : {3, 5, 7, 13}) reg(1920, 1080, C, k, border);
}

}  // namespace

int main(int argc, char** argv) {
  Register<uint8_t>("8u");
  Register<uint16_t>("16u");
  Register<int16_t>("16s");
  Register<float>("32f");
  return rymbench::RunWithRatios(argc, argv);
}
