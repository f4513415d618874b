// One pyramid level down, single thread, on the camera sample scaled to 1920x1080 (three
// channels: the sample and two shifted copies of it, interleaved; 16u: the sample times 257).
//
// "base"/"lib" cases: each type at rate 2 with the kernel 1 4 6 4 1 at every bench size,
// against a memcpy of the source image in the same run.
//
// "row" cases: one per row of the layer-down speed table. Each iteration runs the path and
// its sibling alternately and times both by the thread's processor time, so the two share
// the machine's state; the counter "ratio" is path time / sibling time (per destination pixel
// for the rate rows). Run with repetitions to get the median and spread of every ratio.
//
// "floor" cases: the least memory traffic of a rate-2 layer down of each form at 1920x1080, one
// read of the source (a sum of its 64-bit words) and one write of the destination (a fill),
// timed by the thread's processor time like the rows.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "pyramid_down_calls.h"
#include "rymcv.h"

namespace {

using namespace rymbench::pyramid_down;

// This thread's processor time in seconds: on a shared machine the wall time of a call also
// counts the time the thread waits for a core.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// p and s alternately; the iteration time is p's (thread time). Returns p's time / s's.
double RunAlternately(benchmark::State& state, Call& p, Call& s) {
  p.Run();
  s.Run();
  double tp = 0, ts = 0;
  for (auto _ : state) {
    const double a = ThreadSeconds();
    p.Run();
    const double b = ThreadSeconds();
    s.Run();
    const double c = ThreadSeconds();
    tp += b - a;
    ts += c - b;
    state.SetIterationTime(b - a);
  }
  return tp / ts;
}

// Path and sibling alternately; the iteration time is the path's (thread time).
void BM_Row(benchmark::State& state, Shape path, Shape sibling, bool perPixel) {
  constexpr int kW = 1920, kH = 1080;
  const auto p = MakeCall(path.type, path.C, kW, kH, path.k, path.rate);
  const auto s = MakeCall(sibling.type, sibling.C, kW, kH, sibling.k, sibling.rate);
  const double scale = perPixel ? double(s->dstPixels) / double(p->dstPixels) : 1.0;
  state.counters["ratio"] = RunAlternately(state, *p, *s) * scale;
}

// ---- the floor of a layer down ------------------------------------------------------------
// A layer down reads its source once and writes its destination (a quarter of it at rate 2)
// once: the floor is one read of the source (a sum of its words) and one write of the
// destination (a fill), in buffers of the call's sizes.
class FloorCall : public Call {
 public:
  FloorCall(size_t srcBytes, size_t dstBytes) : src_(srcBytes / 8, 1), dst_(dstBytes / 8) {}
  void Run() override {
    uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    const size_t n = src_.size() / 4 * 4;
    for (size_t i = 0; i < n; i += 4) s0 += src_[i], s1 += src_[i + 1], s2 += src_[i + 2], s3 += src_[i + 3];
    const uint64_t sum = s0 + s1 + s2 + s3;
    benchmark::DoNotOptimize(sum);
    std::fill(dst_.begin(), dst_.end(), sum);
    benchmark::DoNotOptimize(dst_.data());
  }

 private:
  std::vector<uint64_t> src_, dst_;
};

// The path and its floor alternately; the iteration time is the path's (thread time), the
// counter "ratio" path time / floor time.
void BM_VsFloor(benchmark::State& state, Shape path) {
  constexpr int kW = 1920, kH = 1080;
  const int64_t elem = path.type == Type::k32f ? 4 : path.type == Type::k16u ? 2 : 1;
  const auto p = MakeCall(path.type, path.C, kW, kH, path.k, path.rate);
  FloorCall f(size_t(kW * kH * path.C * elem), size_t(p->dstPixels * path.C * elem));
  state.counters["ratio"] = RunAlternately(state, *p, f);
}

template <typename T>
void BM_LayerDown(benchmark::State& state, int w, int h) {
  CallOf<T, 1> call(w, h, 5, 2.0f);
  for (auto _ : state) call.Run();
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}

void Register() {
  const int sizes[][2] = {{640, 480}, {1920, 1080}, {3840, 2160}};
  for (const auto& s : sizes) {
    const std::string arg = std::to_string(s[0]) + "x" + std::to_string(s[1]);
    const int w = s[0], h = s[1];
    for (Type t : {Type::k8u, Type::k16u, Type::k32f}) {
      const size_t bytes = size_t(w) * h * (t == Type::k32f ? 4 : t == Type::k8u ? 1 : 2);
      const std::string kase = std::string("down_") + TypeName(t) + "_C1";
      benchmark::RegisterBenchmark((kase + "/base/" + arg).c_str(),
                                   [=](benchmark::State& st) { rymbench::BM_Memcpy(st, bytes); })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((kase + "/lib/" + arg).c_str(), [=](benchmark::State& st) {
        if (t == Type::k8u) BM_LayerDown<uint8_t>(st, w, h);
        else if (t == Type::k16u) BM_LayerDown<uint16_t>(st, w, h);
        else BM_LayerDown<float>(st, w, h);
      })->Unit(benchmark::kMicrosecond);
    }
  }
  // The speed table: path against sibling.
  struct Row {
    Shape path, sibling;
    bool perPixel;
  };
  const Shape sib{Type::k8u, 1, 5, 2.0f};
  std::vector<Row> rows = {
      {{Type::k8u, 3, 5, 2.0f}, sib, false},
      {{Type::k16u, 1, 5, 2.0f}, sib, false},
      {{Type::k16u, 3, 5, 2.0f}, sib, false},
      {{Type::k32f, 3, 5, 2.0f}, sib, false},
  };
  for (Type t : {Type::k8u, Type::k16u, Type::k32f})
    for (int C : {1, 3})
      for (int k : {3, 7, 9}) rows.push_back({{t, C, k, 2.0f}, {t, C, 5, 2.0f}, false});
  for (Type t : {Type::k8u, Type::k16u, Type::k32f})
    for (float rate : {1.5f, 3.0f}) rows.push_back({{t, 1, 5, rate}, {t, 1, 5, 2.0f}, true});
  for (const Row& r : rows)
    benchmark::RegisterBenchmark(("row/" + r.path.Name() + "/vs_" + r.sibling.Name()).c_str(),
                                 [=](benchmark::State& st) { BM_Row(st, r.path, r.sibling, r.perPixel); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  // Every type at rate 2 against its floor.
  for (Type t : {Type::k8u, Type::k16u, Type::k32f})
    for (int C : {1, 3}) {
      const Shape path{t, C, 5, 2.0f};
      benchmark::RegisterBenchmark(("floor/" + path.Name() + "/vs_read_and_fill").c_str(),
                                   [=](benchmark::State& st) { BM_VsFloor(st, path); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  return rymbench::RunWithRatios(argc, argv);
}
