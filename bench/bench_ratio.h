// One reporter for every bench that compares implementations: benchmarks named
// "<case>/<impl>/<arg>" are grouped by case and argument, and each impl's speed is printed as
// a ratio to the baseline impl's (baseline time / impl time: 1.0 is as fast, above 1 faster).
// The baseline is impl "base" in real time by default; the target benches (bench_targets.h)
// take SSE4 as the baseline of AVX2 in thread CPU time, and each ratio also over a reference
// case's ("rel").
#pragma once

#include <benchmark/benchmark.h>
#include <hwy/targets.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rymbench {

struct RatioOptions {
  std::string baseline = "base";  // the impl the others are compared with
  bool cpuTime = false;           // thread CPU time, else real time
  std::string reference;          // a case whose ratio each ratio is also divided by (none: empty)
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(RatioOptions options = {}) : options_(std::move(options)) {}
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
      const Key key{name.substr(0, a), name.substr(b + 1)};
      if (!times_.count(key)) order_.push_back(key);
      times_[key][name.substr(a + 1, b - a - 1)] = options_.cpuTime ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const bool rel = !options_.reference.empty();
    std::map<std::string, double> reference;  // by impl
    for (const Key& key : order_)
      if (key.first == options_.reference)
        for (const auto& [impl, t] : times_[key]) reference[impl] = Ratio(key, impl);
    std::printf("\n%-40s %-16s %-10s %12s %12s %10s%s\n", "case", "arg", "impl", "impl time",
                (options_.baseline + " time").c_str(), ("vs " + options_.baseline).c_str(), rel ? "      rel" : "");
    for (const Key& key : order_) {
      const auto& m = times_[key];
      const auto base = m.find(options_.baseline);
      if (base == m.end()) continue;
      for (const auto& [impl, t] : m) {
        if (impl == options_.baseline) continue;
        std::printf("%-40s %-16s %-10s %12.1f %12.1f %9.2fx", key.first.c_str(), key.second.c_str(), impl.c_str(), t,
                    base->second, base->second / t);
        if (rel) {
          const double ref = reference.count(impl) ? reference[impl] : 0.0;
          std::printf(" %8.2f", ref > 0 ? Ratio(key, impl) / ref : 0.0);
        }
        std::printf("\n");
      }
    }
    std::printf("(times in the cases' unit, %s", options_.cpuTime ? "thread CPU time" : "real time");
    if (rel) {
      const double ref = reference.empty() ? 0.0 : reference.begin()->second;
      std::printf("; rel = ratio / the ratio of %s, %.2f", options_.reference.c_str(), ref);
    }
    std::printf(")\n");
  }

 private:
  using Key = std::pair<std::string, std::string>;
  double Ratio(const Key& key, const std::string& impl) {
    const auto& m = times_[key];
    const auto base = m.find(options_.baseline), it = m.find(impl);
    return base == m.end() || it == m.end() ? 0.0 : base->second / it->second;
  }
  RatioOptions options_;
  std::map<Key, std::map<std::string, double>> times_;
  std::vector<Key> order_;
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
