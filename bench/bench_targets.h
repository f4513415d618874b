// Comparing dispatch targets in one process. A case registered with RegisterOnTargets runs
// once with AVX2 forced and once with SSE4 forced (each only where the machine has it), named
// "<case>/<target>/<arg>". The ratio reporter (bench_ratio.h, baseline SSE4, thread CPU time)
// prints each case's SSE4/AVX2 time ratio beside the reference's, the bordered 8u Gaussian k5
// at 1920x1080 (RegisterReference), whose SSE4 and AVX2 forms share one design: "rel" is the
// case's ratio over the reference's.
#pragma once

#include <benchmark/benchmark.h>
#include <hwy/targets.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace rymbench {

// The target with this lower-case name (avx2, sse4, avx3, emu128), or 0 where the machine
// lacks it.
inline int64_t TargetByName(const char* want) {
  for (int64_t t : hwy::SupportedAndGeneratedTargets()) {
    std::string have = hwy::TargetName(t);
    for (char& ch : have) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (have == want) return t;
  }
  return 0;
}

inline const char* const kComparedTargets[] = {"avx2", "sse4"};

// Registers body under "<kase>/<target>/<arg>" for each compared target the machine has; the
// target is forced for the whole run of the case and normal dispatch restored after it.
inline void RegisterOnTargets(const std::string& kase, const std::string& arg,
                              std::function<void(benchmark::State&)> body) {
  for (const char* name : kComparedTargets) {
    const int64_t t = TargetByName(name);
    if (t == 0) continue;
    benchmark::RegisterBenchmark((kase + "/" + name + "/" + arg).c_str(),
                                 [t, body](benchmark::State& st) {
                                   hwy::SetSupportedTargetsForTest(t);
                                   body(st);
                                   hwy::SetSupportedTargetsForTest(0);
                                 })
        ->Unit(benchmark::kMicrosecond);
  }
}

inline const char kReferenceCase[] = "reference_gauss8u_k5";

// The reference: rymiFilterGaussianBorder_8u_C1R, kernel 5, sigma 1, mirror border, on the
// camera photo at 1920x1080.
inline void RegisterReference() {
  RegisterOnTargets(kReferenceCase, "1920x1080", [](benchmark::State& state) {
    const int W = 1920, H = 1080, k = 5;
    const RymSize32 roi{W, H};
    std::vector<uint8_t> src = CameraImage(W, H), dst(src.size());
    int specSize = 0, bufSize = 0;
    if (rymiFilterGaussianGetBufferSize(roi, k, rymElem8u, 1, &specSize, &bufSize) != rymOk) {
      state.SkipWithError("size query failed");
      return;
    }
    std::vector<uint32_t> spec(static_cast<size_t>(specSize) / 4 + 4);
    std::vector<uint8_t> buf(static_cast<size_t>(bufSize));
    auto* pSpec = reinterpret_cast<RymFilterGaussianSpec*>(spec.data());
    rymiFilterGaussianInit(roi, k, 1.0f, rymBorderMirror, rymElem8u, 1, pSpec, buf.data());
    for (auto _ : state) {
      if (rymiFilterGaussianBorder_8u_C1R(src.data(), W, dst.data(), W, roi, 0, pSpec, buf.data()) !=
          rymOk) {
        state.SkipWithError("call failed");
        break;
      }
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
  });
}

inline int RunTargetRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter({"sse4", true, kReferenceCase});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace rymbench
