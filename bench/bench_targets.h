// Comparing dispatch targets in one process. A case registered with RegisterOnTargets runs
// once with AVX2 forced and once with SSE4 forced (each only where the machine has it), named
// "<case>/<target>/<arg>". The reporter prints each case's SSE4/AVX2 thread-CPU-time ratio
// beside the reference's, the bordered 8u Gaussian k5 at 1920x1080 (RegisterReference),
// whose SSE4 and AVX2 forms share one design: "rel" is the case's ratio over the reference's.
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

class TargetRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // With repetitions, the median stands for the case; otherwise the single run.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
      const std::string name = r.run_name.str();
      const size_t a = name.find('/');
      const size_t b = a == std::string::npos ? a : name.find('/', a + 1);
      if (b == std::string::npos) continue;
      const std::pair<std::string, std::string> key{name.substr(0, a), name.substr(b + 1)};
      if (!times_.count(key)) order_.push_back(key);
      times_[key][name.substr(a + 1, b - a - 1)] = r.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ratio = [&](const std::pair<std::string, std::string>& key) {
      const auto& m = times_[key];
      const auto avx2 = m.find("avx2"), sse4 = m.find("sse4");
      return avx2 == m.end() || sse4 == m.end() ? 0.0 : sse4->second / avx2->second;
    };
    double ref = 0;
    for (const auto& key : order_)
      if (key.first == kReferenceCase) ref = ratio(key);
    std::printf("\n%-40s %-16s %12s %12s %10s %8s\n", "case", "arg", "avx2", "sse4", "sse4/avx2",
                "rel");
    for (const auto& key : order_) {
      const auto& m = times_[key];
      const auto avx2 = m.find("avx2"), sse4 = m.find("sse4");
      const double r = ratio(key);
      std::printf("%-40s %-16s %12.1f %12.1f %10.2f %8.2f\n", key.first.c_str(), key.second.c_str(),
                  avx2 == m.end() ? 0.0 : avx2->second, sse4 == m.end() ? 0.0 : sse4->second, r,
                  ref > 0 ? r / ref : 0.0);
    }
    std::printf("(times in the cases' unit, thread CPU time; rel = case ratio / reference ratio %.2f)\n",
                ref);
  }

 private:
  std::map<std::pair<std::string, std::string>, std::map<std::string, double>> times_;
  std::vector<std::pair<std::string, std::string>> order_;
};

inline int RunTargetRatios(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TargetRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace rymbench
