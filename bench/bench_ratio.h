// Benchmarks named "<case>/<impl>/<arg>" are grouped by case and argument; the one whose
// impl is "base" is the baseline, and each other impl's speed is printed as a ratio to it
// (baseline time / impl time: 1.0 is as fast, above 1 faster).
#pragma once

#include <benchmark/benchmark.h>
#include <hwy/targets.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace rymbench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      // With repetitions, the median stands for the case; otherwise the single run.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
      const size_t a = name.find('/');
      const size_t b = a == std::string::npos ? a : name.find('/', a + 1);
      if (b == std::string::npos) continue;
      const std::string kase = name.substr(0, a), impl = name.substr(a + 1, b - a - 1), arg = name.substr(b + 1);
      times_[{kase, arg}][impl] = r.GetAdjustedRealTime();
      order_.push_back({kase, arg});
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-28s %-14s %-16s %s\n", "case", "arg", "impl", "speed vs base");
    std::map<std::pair<std::string, std::string>, bool> seen;
    for (const auto& key : order_) {
      if (seen[key]) continue;
      seen[key] = true;
      const auto& m = times_[key];
      auto base = m.find("base");
      if (base == m.end()) continue;
      for (const auto& [impl, t] : m) {
        if (impl == "base") continue;
        std::printf("%-28s %-14s %-16s %.2fx\n", key.first.c_str(), key.second.c_str(), impl.c_str(),
                    base->second / t);
      }
    }
  }

 private:
  std::map<std::pair<std::string, std::string>, std::map<std::string, double>> times_;
  std::vector<std::pair<std::string, std::string>> order_;
};

// RYMBENCH_TARGET=sse4, avx2, avx3 or emu128 runs every case on that dispatch target (one the
// machine supports), so targets can be compared on one machine.
inline void PickTargetFromEnvironment() {
  const char* name = std::getenv("RYMBENCH_TARGET");
  if (!name) return;
  const std::string want(name);
  for (int64_t t : hwy::SupportedAndGeneratedTargets()) {
    std::string have = hwy::TargetName(t);
    for (char& ch : have) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (have == want) {
      hwy::SetSupportedTargetsForTest(t);
      std::printf("dispatch target: %s\n", hwy::TargetName(t));
      return;
    }
  }
  std::fprintf(stderr, "RYMBENCH_TARGET=%s is not a target of this machine\n", name);
  std::exit(2);
}

inline int RunWithRatios(int argc, char** argv) {
  PickTargetFromEnvironment();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace rymbench

#define RYM_BENCH_MAIN() \
  int main(int argc, char** argv) { return rymbench::RunWithRatios(argc, argv); }
