// Pyramidal Lucas-Kanade tracking of 1000 corners of camera.pgm scaled to 1920x1080 and
// shifted by (1.5, 0.5), pyramids of 4 levels built beforehand by the layer-down operation,
// window 21, maxLevel 3, 30 iterations, threshold 0.01. Cases:
//   lk_8u:      base = memcpy of the level-0 image; target: the tracker at most 85x its time
//               (a speed ratio of at least 0.0118x; read it from the two medians, as the
//               ratio column rounds it to two decimals).
//   lk_32f_8u:  base = the 8u tracker; target: the 32f tracker at most 1.2x its time (>= 0.83x).
//   lk_16u_8u:  base = the 8u tracker; target: the 16u tracker (on the 8u pictures widened
//               to 16 bits) at most 1.2x its time (>= 0.83x).
//   lk_roi_8u, lk_roi_32f: what the Init roiSize buys (no target): base = roiSize 1920x1080
//               (levels 1 to 3 on whole-level gradient planes), windows = 1x1 (every level
//               differentiates each window), planes = 1921x1081 (every level on planes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080, kLevels = 3, kWin = 21, kPoints = 1000;

template <typename T>
struct Down;
template <>
struct Down<uint8_t> {
  using Tap = int16_t;
  static constexpr auto getSize = rymiPyramidLayerDownGetSize_8u_C1R;
  static constexpr auto init = rymiPyramidLayerDownInit_8u_C1R;
  static constexpr auto run = rymiPyramidLayerDown_8u_C1R;
  static constexpr auto lkInit = rymiOpticalFlowPyrLKInit_8u_C1R;
  static constexpr auto track = rymiOpticalFlowPyrLK_8u_C1R;
  static constexpr RymElemType kElem = rymElem8u;
};
template <>
struct Down<uint16_t> {
  using Tap = int16_t;
  static constexpr auto getSize = rymiPyramidLayerDownGetSize_16u_C1R;
  static constexpr auto init = rymiPyramidLayerDownInit_16u_C1R;
  static constexpr auto run = rymiPyramidLayerDown_16u_C1R;
  static constexpr auto lkInit = rymiOpticalFlowPyrLKInit_16u_C1R;
  static constexpr auto track = rymiOpticalFlowPyrLK_16u_C1R;
  static constexpr RymElemType kElem = rymElem16u;
};
template <>
struct Down<float> {
  using Tap = float;
  static constexpr auto getSize = rymiPyramidLayerDownGetSize_32f_C1R;
  static constexpr auto init = rymiPyramidLayerDownInit_32f_C1R;
  static constexpr auto run = rymiPyramidLayerDown_32f_C1R;
  static constexpr auto lkInit = rymiOpticalFlowPyrLKInit_32f_C1R;
  static constexpr auto track = rymiOpticalFlowPyrLK_32f_C1R;
  static constexpr RymElemType kElem = rymElem32f;
};

// A pyramid descriptor with its level images, made by the layer-down operation (rate 2,
// kernel 1 4 6 4 1).
template <typename T>
struct Pyramid {
  std::vector<uint8_t> mem, buf;
  RymPyramidSpec* desc = nullptr;
  std::vector<std::vector<T>> img;
  explicit Pyramid(const std::vector<uint8_t>& base) {
    const RymSize32 roi{kW, kH};
    int ps = 0, bs = 0;
    rymiPyramidGetSize(&ps, &bs, kLevels, roi, 2.0f);
    mem.resize(size_t(ps));
    buf.resize(size_t(bs));
    rymiPyramidInit(&desc, kLevels, roi, 2.0f, mem.data(), buf.data());
    int specBytes = 0, bufBytes = 0;
    Down<T>::getSize(roi, 2.0f, 5, &specBytes, &bufBytes);
    std::vector<uint8_t> spec(static_cast<size_t>(specBytes)), work(static_cast<size_t>(bufBytes));
    const typename Down<T>::Tap taps[] = {1, 4, 6, 4, 1};
    RymPyramidLayerDownSpec* p = nullptr;
    Down<T>::init(&p, roi, 2.0f, taps, 5, 2, spec.data(), work.data());
    img.emplace_back(base.begin(), base.end());
    for (int L = 1; L <= kLevels; ++L) {
      const RymSize32 s = desc->sizes[L - 1], d = desc->sizes[L];
      img.emplace_back(size_t(d.width) * d.height);
      Down<T>::run(img[size_t(L - 1)].data(), int(s.width * sizeof(T)), s, img[size_t(L)].data(),
                   int(d.width * sizeof(T)), d, p);
    }
    for (int L = 0; L <= kLevels; ++L) {
      desc->images[L] = reinterpret_cast<uint8_t*>(img[size_t(L)].data());
      desc->steps[L] = int(desc->sizes[L].width * sizeof(T));
    }
  }
};

struct Scene {
  std::vector<uint8_t> prev, next;
  std::vector<RymPoint32f> corners;
  Scene() {
    prev = rymbench::CameraImage(kW, kH, rymbench::Resample::kBilinear);
    next.resize(prev.size());
    auto at = [&](int x, int y) {
      x = std::clamp(x, 0, kW - 1);
      y = std::clamp(y, 0, kH - 1);
      return double(prev[size_t(y) * kW + x]);
    };
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {  // prev sampled at (x - 1.5, y - 0.5)
        const double v = 0.25 * (at(x - 2, y - 1) + at(x - 1, y - 1) + at(x - 2, y) + at(x - 1, y));
        next[size_t(y) * kW + x] = uint8_t(v + 0.5);
      }
    // The strongest corners by the smaller eigenvalue of a 7x7 structure tensor, 16 apart.
    struct Cand {
      double s;
      int x, y;
    };
    std::vector<Cand> c;
    for (int y = 32; y < kH - 32; y += 4)
      for (int x = 32; x < kW - 32; x += 4) {
        double a = 0, b = 0, d = 0;
        for (int v = -3; v <= 3; ++v)
          for (int u = -3; u <= 3; ++u) {
            const double gx = at(x + u + 1, y + v) - at(x + u - 1, y + v);
            const double gy = at(x + u, y + v + 1) - at(x + u, y + v - 1);
            a += gx * gx, b += gx * gy, d += gy * gy;
          }
        c.push_back({(a + d) / 2 - std::sqrt((a - d) * (a - d) / 4 + b * b), x, y});
      }
    std::sort(c.begin(), c.end(), [](const Cand& p, const Cand& q) { return p.s > q.s; });
    std::vector<uint8_t> taken(size_t(kW / 16 + 1) * (kH / 16 + 1), 0);
    for (const Cand& k : c) {
      uint8_t& cell = taken[size_t(k.y / 16) * (kW / 16 + 1) + k.x / 16];
      if (cell) continue;
      cell = 1;
      corners.push_back({float(k.x), float(k.y)});
      if (corners.size() == size_t(kPoints)) break;
    }
  }
};

const Scene& TheScene() {
  static const Scene s;
  return s;
}

template <typename T>
void TrackWith(benchmark::State& state, RymSize32 roi) {
  const Scene& sc = TheScene();
  Pyramid<T> prev(sc.prev), next(sc.next);
  int n = 0;
  rymiOpticalFlowPyrLKGetSize(kWin, roi, Down<T>::kElem, 0, &n);
  std::vector<uint8_t> mem(static_cast<size_t>(n));
  RymOpticalFlowPyrLKSpec* spec = nullptr;
  Down<T>::lkInit(&spec, roi, kWin, 0, mem.data());
  const int count = int(sc.corners.size());
  std::vector<RymPoint32f> g(sc.corners);
  std::vector<int8_t> st(static_cast<size_t>(count));
  std::vector<float> err(static_cast<size_t>(count));
  int tracked = 0;
  for (auto _ : state) {
    std::copy(sc.corners.begin(), sc.corners.end(), g.begin());
    Down<T>::track(prev.desc, next.desc, sc.corners.data(), g.data(), st.data(), err.data(), count, kWin, kLevels,
                   30, 0.01f, spec);
    benchmark::DoNotOptimize(g.data());
  }
  for (int8_t s : st) tracked += s == 0;
  state.counters["tracked"] = tracked;
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
template <typename T>
void BM_Track(benchmark::State& state) {
  TrackWith<T>(state, RymSize32{kW, kH});
}

void Register() {
  const std::string arg = "1920x1080";
  benchmark::RegisterBenchmark(("lk_8u/base/" + arg).c_str(),
                               [](benchmark::State& st) { rymbench::BM_Memcpy(st, size_t(kW) * kH); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("lk_8u/track/" + arg).c_str(), BM_Track<uint8_t>)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("lk_32f_8u/base/" + arg).c_str(), BM_Track<uint8_t>)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("lk_32f_8u/track/" + arg).c_str(), BM_Track<float>)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("lk_16u_8u/base/" + arg).c_str(), BM_Track<uint8_t>)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("lk_16u_8u/track/" + arg).c_str(), BM_Track<uint16_t>)
      ->Unit(benchmark::kMicrosecond);
  const struct {
    const char* impl;
    RymSize32 roi;
  } rois[] = {{"base", {kW, kH}}, {"windows", {1, 1}}, {"planes", {kW + 1, kH + 1}}};
  for (const auto& r : rois) {
    const RymSize32 roi = r.roi;
    benchmark::RegisterBenchmark((std::string("lk_roi_8u/") + r.impl + "/" + arg).c_str(),
                                 [roi](benchmark::State& st) { TrackWith<uint8_t>(st, roi); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("lk_roi_32f/") + r.impl + "/" + arg).c_str(),
                                 [roi](benchmark::State& st) { TrackWith<float>(st, roi); })
        ->Unit(benchmark::kMicrosecond);
  }
}



}  // namespace

int main(int argc, char** argv) {
  Register();
  return rymbench::RunWithRatios(argc, argv);
}
