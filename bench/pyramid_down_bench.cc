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

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"

namespace {

template <typename T, int C>
struct Form;
#define RYM_BENCH_FORM(T, TAP, NAME, C)                                          \
  template <>                                                                    \
  struct Form<T, C> {                                                            \
    using Tap = TAP;                                                             \
    static constexpr auto getSize = rymiPyramidLayerDownGetSize_##NAME##_C##C##R; \
    static constexpr auto init = rymiPyramidLayerDownInit_##NAME##_C##C##R;       \
    static constexpr auto run = rymiPyramidLayerDown_##NAME##_C##C##R;            \
  };
RYM_BENCH_FORM(uint8_t, int16_t, 8u, 1)
RYM_BENCH_FORM(uint8_t, int16_t, 8u, 3)
RYM_BENCH_FORM(uint16_t, int16_t, 16u, 1)
RYM_BENCH_FORM(uint16_t, int16_t, 16u, 3)
RYM_BENCH_FORM(float, float, 32f, 1)
RYM_BENCH_FORM(float, float, 32f, 3)
#undef RYM_BENCH_FORM

// Binomial kernels of any odd size.
std::vector<double> Binomial(int k) {
  std::vector<double> t{1.0};
  for (int i = 1; i < k; ++i) {
    std::vector<double> n(t.size() + 1, 0.0);
    for (size_t j = 0; j < t.size(); ++j) n[j] += t[j], n[j + 1] += t[j];
    t = n;
  }
  return t;
}

// One prepared call: source, spec and destination of one form, kernel size and rate.
class Call {
 public:
  virtual ~Call() = default;
  virtual void Run() = 0;
  int64_t dstPixels = 0;
};

template <typename T, int C>
class CallOf : public Call {
 public:
  CallOf(int w, int h, int k, float rate) : roi_{w, h}, dst_(rym::PyramidDownSize(roi_, rate)) {
    using F = Form<T, C>;
    const std::vector<uint8_t> cam = rymbench::CameraImage(w, h, rymbench::Resample::kBilinear);
    src_.resize(size_t(w) * h * C);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < C; ++c) {
          const uint8_t v = cam[size_t(y) * w + size_t((x + 7 * c) % w)];
          src_[(size_t(y) * w + x) * C + c] = T(sizeof(T) == 2 ? v * 257 : v);
        }
    int specBytes = 0, bufBytes = 0;
    F::getSize(roi_, rate, k, &specBytes, &bufBytes);
    spec_.resize(size_t(specBytes));
    std::vector<uint8_t> buf(static_cast<size_t>(bufBytes));
    std::vector<typename F::Tap> taps;
    for (double v : Binomial(k)) taps.push_back(typename F::Tap(k > 15 ? 1.0 : v));
    F::init(&p_, roi_, rate, taps.data(), k, 2, spec_.data(), buf.data());
    out_.resize(size_t(dst_.width) * dst_.height * C);
    dstPixels = int64_t(dst_.width) * dst_.height;
  }
  void Run() override {
    Form<T, C>::run(src_.data(), int(roi_.width * C * sizeof(T)), roi_, out_.data(),
                    int(dst_.width * C * sizeof(T)), dst_, p_);
    benchmark::DoNotOptimize(out_.data());
  }

 private:
  RymSize32 roi_, dst_;
  std::vector<T> src_, out_;
  std::vector<uint8_t> spec_;
  RymPyramidLayerDownSpec* p_ = nullptr;
};

enum class Type { k8u, k16u, k32f };

std::unique_ptr<Call> MakeCall(Type t, int C, int w, int h, int k, float rate) {
  if (t == Type::k8u) {
    if (C == 1) return std::make_unique<CallOf<uint8_t, 1>>(w, h, k, rate);
    return std::make_unique<CallOf<uint8_t, 3>>(w, h, k, rate);
  }
  if (t == Type::k16u) {
    if (C == 1) return std::make_unique<CallOf<uint16_t, 1>>(w, h, k, rate);
    return std::make_unique<CallOf<uint16_t, 3>>(w, h, k, rate);
  }
  if (C == 1) return std::make_unique<CallOf<float, 1>>(w, h, k, rate);
  return std::make_unique<CallOf<float, 3>>(w, h, k, rate);
}

const char* TypeName(Type t) { return t == Type::k8u ? "8u" : t == Type::k16u ? "16u" : "32f"; }

struct Shape {
  Type type;
  int C, k;
  float rate;
  std::string Name() const {
    std::string r = std::to_string(rate);
    r.erase(r.find_last_not_of('0') + 1);
    if (r.back() == '.') r.pop_back();
    return std::string(TypeName(type)) + "_C" + std::to_string(C) + "_k" + std::to_string(k) + "_r" + r;
  }
};

// This thread's processor time in seconds: on a shared machine the wall time of a call also
// counts the time the thread waits for a core.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Path and sibling alternately; the iteration time is the path's (thread time).
void BM_Row(benchmark::State& state, Shape path, Shape sibling, bool perPixel) {
  constexpr int kW = 1920, kH = 1080;
  const auto p = MakeCall(path.type, path.C, kW, kH, path.k, path.rate);
  const auto s = MakeCall(sibling.type, sibling.C, kW, kH, sibling.k, sibling.rate);
  p->Run();
  s->Run();
  double tp = 0, ts = 0;
  for (auto _ : state) {
    const double a = ThreadSeconds();
    p->Run();
    const double b = ThreadSeconds();
    s->Run();
    const double c = ThreadSeconds();
    tp += b - a;
    ts += c - b;
    state.SetIterationTime(b - a);
  }
  const double scale = perPixel ? double(s->dstPixels) / double(p->dstPixels) : 1.0;
  state.counters["ratio"] = tp / ts * scale;
}

// One read of the source of a W x H x C image of `elem` bytes and one write of its rate-2
// destination.
void BM_Floor(benchmark::State& state, size_t elem, int C) {
  constexpr int kW = 1920, kH = 1080;
  const size_t srcBytes = size_t(kW) * kH * C * elem, dstBytes = size_t((kW + 1) / 2) * ((kH + 1) / 2) * C * elem;
  std::vector<uint64_t> src((srcBytes + 7) / 8, 0x0102030405060708u);
  std::vector<uint8_t> dst(dstBytes, 0);
  uint64_t total = 0;
  uint8_t value = 0;
  for (auto _ : state) {
    const double a = ThreadSeconds();
    uint64_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    size_t i = 0;
    for (; i + 4 <= src.size(); i += 4) s0 += src[i], s1 += src[i + 1], s2 += src[i + 2], s3 += src[i + 3];
    for (; i < src.size(); ++i) s0 += src[i];
    total += s0 + s1 + s2 + s3;
    std::memset(dst.data(), ++value, dst.size());
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    state.SetIterationTime(ThreadSeconds() - a);
  }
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
  for (Type t : {Type::k8u, Type::k16u, Type::k32f})
    for (int C : {1, 3}) {
      const size_t elem = t == Type::k32f ? 4 : t == Type::k8u ? 1 : 2;
      const std::string name = std::string("floor/") + TypeName(t) + "_C" + std::to_string(C) + "_r2/1920x1080";
      benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { BM_Floor(st, elem, C); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  return rymbench::RunWithRatios(argc, argv);
}
