// One pyramid level up with the kernel 1 4 6 4 1, single thread: camera.pgm (one channel)
// and coffee.ppm (three channels) scaled to 960x540 and enlarged to the largest destination
// of their up range (1920x1080 at rate 2). Each row of the layer-up speed table is a case:
// the path ("lib") against its sibling ("base"), run interleaved with repetitions
// (--benchmark_repetitions=N --benchmark_enable_random_interleaving=true). Besides the usual
// speed ratio, each row prints path time / sibling time in CPU time (per destination pixel
// for the rate rows) as the median of the repetition pairs with its least and greatest
// pair, the target, and the load average. CPU time leaves out the waits of a loaded machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "pyramid/levels/level_sizes.h"
#include "pyramid_up_calls.h"
#include "rymcv.h"

namespace {

using namespace rymbench::pyramid_up;

template <typename T>
struct Down;
#define RYM_DOWN_FORM(T, E, TAP)                                                \
  template <>                                                                  \
  struct Down<E> {                                                             \
    using Tap = TAP;                                                           \
    static constexpr auto getSize = rymiPyramidLayerDownGetSize_##T##_C1R;     \
    static constexpr auto init = rymiPyramidLayerDownInit_##T##_C1R;           \
    static constexpr auto run = rymiPyramidLayerDown_##T##_C1R;                \
  };
RYM_DOWN_FORM(8u, uint8_t, int16_t)
RYM_DOWN_FORM(32f, float, float)
#undef RYM_DOWN_FORM

// The layer-down sibling: 1920x1080 to 960x540 at rate 2.
template <typename T>
void BM_Down(benchmark::State& state) {
  using F = Down<T>;
  const int w = 2 * kW, h = 2 * kH;
  const std::vector<uint8_t> cam = rymbench::CameraImage(w, h, rymbench::Resample::kBilinear);
  std::vector<T> src(cam.begin(), cam.end());
  const RymSize32 roi{w, h};
  const RymSize32 dst = rym::PyramidDownSize(roi, 2.0f);
  int specBytes = 0, bufBytes = 0;
  F::getSize(roi, 2.0f, 5, &specBytes, &bufBytes);
  std::vector<uint8_t> spec(static_cast<size_t>(specBytes)), buf(static_cast<size_t>(bufBytes));
  const typename F::Tap taps[] = {1, 4, 6, 4, 1};
  RymPyramidLayerDownSpec* p = nullptr;
  F::init(&p, roi, 2.0f, taps, 5, 2, spec.data(), buf.data());
  std::vector<T> out(size_t(dst.width) * dst.height);
  for (auto _ : state) {
    F::run(src.data(), int(w * sizeof(T)), roi, out.data(), int(dst.width * sizeof(T)), dst, p);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}

using Fn = void (*)(benchmark::State&);
template <typename T, int C, int RateX10>
void UpAt(benchmark::State& s) {
  BM_Up<T, C>(s, float(RateX10) / 10.0f);
}

// A table row: the path, its sibling, and what a pair's time ratio is divided by (the
// destination pixel ratio for the rate rows, else 1).
struct Row {
  const char* name;
  Fn path, sibling;
  double pixels;  // path destination pixels / sibling destination pixels
  double target;  // the path's time over the sibling's, at most
};

double PixelRatio(float rate) {
  const RymSize32 a = UpSize(rate), b = UpSize(2.0f);
  return double(a.width) * a.height / (double(b.width) * b.height);
}

std::vector<Row> Rows() {
  return {
      {"up_8u_C1_vs_down_8u_C1", UpAt<uint8_t, 1, 20>, BM_Down<uint8_t>, 1.0, 1.5},
      {"up_16u_C1_vs_up_8u_C1", UpAt<uint16_t, 1, 20>, UpAt<uint8_t, 1, 20>, 1.0, 1.2},
      {"up_32f_C1_vs_down_32f_C1", UpAt<float, 1, 20>, BM_Down<float>, 1.0, 1.5},
      {"up_8u_C3_vs_C1", UpAt<uint8_t, 3, 20>, UpAt<uint8_t, 1, 20>, 1.0, 3.0},
      {"up_16u_C3_vs_C1", UpAt<uint16_t, 3, 20>, UpAt<uint16_t, 1, 20>, 1.0, 3.0},
      {"up_32f_C3_vs_C1", UpAt<float, 3, 20>, UpAt<float, 1, 20>, 1.0, 3.0},
      {"up_8u_C1_rate1.5_vs_2", UpAt<uint8_t, 1, 15>, UpAt<uint8_t, 1, 20>, PixelRatio(1.5f), 2.0},
      {"up_8u_C1_rate3_vs_2", UpAt<uint8_t, 1, 30>, UpAt<uint8_t, 1, 20>, PixelRatio(3.0f), 2.0},
      {"up_16u_C1_rate1.5_vs_2", UpAt<uint16_t, 1, 15>, UpAt<uint16_t, 1, 20>, PixelRatio(1.5f), 2.0},
      {"up_16u_C1_rate3_vs_2", UpAt<uint16_t, 1, 30>, UpAt<uint16_t, 1, 20>, PixelRatio(3.0f), 2.0},
      {"up_32f_C1_rate1.5_vs_2", UpAt<float, 1, 15>, UpAt<float, 1, 20>, PixelRatio(1.5f), 2.0},
      {"up_32f_C1_rate3_vs_2", UpAt<float, 1, 30>, UpAt<float, 1, 20>, PixelRatio(3.0f), 2.0},
  };
}

std::string LoadAverage() {
  char text[128] = {};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (!std::fgets(text, sizeof(text), f)) text[0] = 0;
    std::fclose(f);
  }
  std::string s(text);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Collects every repetition of each "<row>/<impl>/x" and prints the table rows at the end.
class TableReporter : public rymbench::RatioReporter {
 public:
  explicit TableReporter(std::vector<Row> rows) : rows_(std::move(rows)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    RatioReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration) times_[r.run_name.str()].push_back(r.GetAdjustedCPUTime());
  }
  void Finalize() override {
    RatioReporter::Finalize();
    std::printf("\nload average at the start: %s; at the end: %s\n", start_.c_str(), LoadAverage().c_str());
    std::printf("%-28s %12s %12s %8s %8s %8s %8s\n", "row (path vs sibling)", "path cpu us", "sibling us", "ratio",
                "least", "most", "target");
    for (const Row& row : rows_) {
      const auto& a = times_[std::string(row.name) + "/lib/x"];
      const auto& b = times_[std::string(row.name) + "/base/x"];
      const size_t n = std::min(a.size(), b.size());
      if (n == 0) continue;
      std::vector<double> q(n);
      for (size_t i = 0; i < n; ++i) q[i] = a[i] / b[i] / row.pixels;
      std::sort(q.begin(), q.end());
      std::printf("%-28s %12.1f %12.1f %8.3f %8.3f %8.3f %8.2f %s\n", row.name, Median(a), Median(b), q[n / 2],
                  q.front(), q.back(), row.target, q[n / 2] <= row.target ? "" : "(over)");
    }
  }

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::vector<Row> rows_;
  std::map<std::string, std::vector<double>> times_;
  std::string start_ = LoadAverage();
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Row> rows = Rows();
  for (const Row& row : rows) {
    const std::string name(row.name);
    benchmark::RegisterBenchmark((name + "/base/x").c_str(), row.sibling)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((name + "/lib/x").c_str(), row.path)->Unit(benchmark::kMicrosecond);
  }
  rymbench::PickTargetFromEnvironment();
  benchmark::Initialize(&argc, argv);
  TableReporter reporter(rows);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
