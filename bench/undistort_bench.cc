// Radial undistortion and the camera undistortion map at 1920x1080, single thread, with the
// work buffer, the camera sample as the image and the constants of a real wide-angle lens
// (fx = fy = 1000, centre (959.5, 539.5), k1 = -0.28, k2 = 0.08: barrel distortion).
//
// Cases (the ratio printed is base time / other time):
//   Radial8u/base/..., rym: against a memcpy of the image; run this binary and one built at
//     an older commit alternately to compare the 8u form over time.
//   Radial8uVs32f/base = the 32f C1 form, 8u = the 8u C1 form (target: 8u at most 0.8x the
//     32f time, a ratio of 1.25 or more), with and without buffer.
//   RadialC3VsC1_<type>/base = the C1 form, c3 = the C3 form of the same type (target: at most
//     1.5x, a ratio of 0.67 or more).
//   CameraMapPlacement/...: the map call (full and radial model, with buffer) with the maps
//     at every offset from 0 to 1024 bytes in steps of 16 above the work buffer and the buffer
//     at every 16-byte offset in a page; reports the slowest placement's time over the
//     fastest one's (counter worst_over_best; target at most 1.3). The slowest placements
//     are timed again, interleaved with the fastest, before the ratio is taken.
//     RYMBENCH_PLACEMENT_STRIDE=n samples every n-th placement (default 1: all of them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr float kFx = 1000, kFy = 1000, kCx = 959.5f, kCy = 539.5f, kK1 = -0.28f, kK2 = 0.08f;

template <typename T, int C>
std::vector<T> Source() {
  const std::vector<uint8_t> cam = rymbench::CameraImage(kW, kH);
  std::vector<T> out(size_t(kW) * kH * C);
  for (size_t i = 0; i < cam.size(); ++i)
    for (int c = 0; c < C; ++c) {
      const int v = (cam[i] + 37 * c) % 256;
      out[i * C + c] = T(sizeof(T) == 2 ? v * 257 : v);
    }
  return out;
}

RymResult Radial(const uint8_t* s, uint8_t* d, int c, uint8_t* buf) {
  return c == 1 ? rymiUndistortRadial_8u_C1R(s, kW, d, kW, {kW, kH}, kFx, kFy, kCx, kCy, kK1, kK2, buf)
                : rymiUndistortRadial_8u_C3R(s, 3 * kW, d, 3 * kW, {kW, kH}, kFx, kFy, kCx, kCy, kK1, kK2, buf);
}
RymResult Radial(const uint16_t* s, uint16_t* d, int c, uint8_t* buf) {
  const int step = 2 * c * kW;
  return c == 1 ? rymiUndistortRadial_16u_C1R(s, step, d, step, {kW, kH}, kFx, kFy, kCx, kCy, kK1, kK2, buf)
                : rymiUndistortRadial_16u_C3R(s, step, d, step, {kW, kH}, kFx, kFy, kCx, kCy, kK1, kK2, buf);
}
RymResult Radial(const float* s, float* d, int c, uint8_t* buf) {
  const int step = 4 * c * kW;
  return c == 1 ? rymiUndistortRadial_32f_C1R(s, step, d, step, {kW, kH}, kFx, kFy, kCx, kCy, kK1, kK2, buf)
                : rymiUndistortRadial_32f_C3R(s, step, d, step, {kW, kH}, kFx, kFy, kCx, kCy, kK1, kK2, buf);
}

template <typename T, int C>
void BM_Radial(benchmark::State& st, bool withBuffer) {
  static const std::vector<T> src = Source<T, C>();
  std::vector<T> dstMem(src.size());
  T* dst = dstMem.data();
  int size = 0;
  rymiUndistortGetSize({kW, kH}, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  RymResult r = rymOk;
  for (auto _ : st) {
    r = Radial(src.data(), dst, C, withBuffer ? buf.data() : nullptr);
    benchmark::ClobberMemory();
  }
  if (r != rymOk) st.SkipWithError("call failed");
  st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
}

void BM_RadialBase(benchmark::State& st) { rymbench::BM_Memcpy(st, size_t(kW) * kH); }

// ---- Camera map placements ------------------------------------------------------------------

struct Arena {
  uint8_t* base = nullptr;
  size_t bytes = 0;
  explicit Arena(size_t n) : bytes(n) {
    base = static_cast<uint8_t*>(std::aligned_alloc(4096, n));
    std::memset(base, 0, n);
  }
  ~Arena() { std::free(base); }
};

double TimeMapOnce(float* x, float* y, uint8_t* buf, bool full) {
  const auto t0 = std::chrono::steady_clock::now();
  rymiCreateMapCameraUndistort_32f_C1R(x, 4 * kW, y, 4 * kW, {kW, kH}, kFx, kFy, kCx, kCy, kK1, kK2,
                                       full ? 1e-3f : 0.0f, full ? -1e-3f : 0.0f, buf);
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CameraMapPlacement(benchmark::State& st, bool full) {
  int size = 0;
  rymiUndistortGetSize({kW, kH}, &size);
  const size_t mapBytes = size_t(kW) * kH * 4;
  const auto pageUp = [](size_t n) { return (n + 4095) / 4096 * 4096; };
  // Buffer at page offset b; x map at (buffer + whole pages) + off; y map one map later + off.
  const size_t bufSpan = pageUp(size_t(size) + 4096), mapSpan = pageUp(mapBytes + 2048);
  Arena arena(bufSpan + 2 * mapSpan + 8192);
  int stride = 1;
  if (const char* s = std::getenv("RYMBENCH_PLACEMENT_STRIDE")) stride = std::max(1, std::atoi(s));
  struct Placement { int b, off; double t; };
  std::vector<Placement> all;
  for (int b = 0; b < 4096; b += 16)
    for (int off = 0; off <= 1024; off += 16) all.push_back({b, off, 0});
  std::vector<Placement> chosen;
  for (size_t i = 0; i < all.size(); i += size_t(stride)) chosen.push_back(all[i]);
  const auto at = [&](const Placement& p, uint8_t*& buf, float*& x, float*& y) {
    buf = arena.base + p.b;
    x = reinterpret_cast<float*>(buf + bufSpan + p.off);
    y = reinterpret_cast<float*>(buf + bufSpan + mapSpan + p.off);
  };
  double worstOverBest = 0, bestT = 0, worstT = 0;
  for (auto _ : st) {
    for (Placement& p : chosen) {
      uint8_t* buf;
      float *x, *y;
      at(p, buf, x, y);
      p.t = std::min(TimeMapOnce(x, y, buf, full), TimeMapOnce(x, y, buf, full));
    }
    std::vector<Placement> sorted = chosen;
    std::sort(sorted.begin(), sorted.end(), [](const Placement& a, const Placement& c) { return a.t < c.t; });
    // Time the fastest and the slowest placements again, interleaved; medians of five.
    const Placement best = sorted.front();
    const size_t worstCount = std::min<size_t>(8, sorted.size());
    const auto median5 = [&](const Placement& p, std::vector<double>& ts) {
      uint8_t* buf;
      float *x, *y;
      at(p, buf, x, y);
      ts.push_back(TimeMapOnce(x, y, buf, full));
    };
    std::vector<double> bestTs;
    double worst = 0;
    int worstB = 0, worstOff = 0;
    for (size_t w = 0; w < worstCount; ++w) {
      const Placement& p = sorted[sorted.size() - 1 - w];
      std::vector<double> ts;
      for (int rep = 0; rep < 5; ++rep) {
        median5(best, bestTs);
        median5(p, ts);
      }
      std::nth_element(ts.begin(), ts.begin() + 2, ts.end());
      if (ts[2] > worst) {
        worst = ts[2];
        worstB = p.b;
        worstOff = p.off;
      }
    }
    std::nth_element(bestTs.begin(), bestTs.begin() + bestTs.size() / 2, bestTs.end());
    bestT = bestTs[bestTs.size() / 2];
    worstT = worst;
    worstOverBest = worst / bestT;
    st.counters["worst_buf_page_offset"] = worstB;
    st.counters["worst_map_offset"] = worstOff;
  }
  st.counters["placements"] = double(chosen.size());
  st.counters["best_ms"] = bestT * 1e3;
  st.counters["worst_ms"] = worstT * 1e3;
  st.counters["worst_over_best"] = worstOverBest;
}

void Register() {
  const std::string arg = std::to_string(kW) + "x" + std::to_string(kH);
  const auto reg = [&](const std::string& name, auto fn) {
    benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMicrosecond);
  };
  reg("Radial8u/base/" + arg, BM_RadialBase);
  reg("Radial8u/rym/" + arg, [](benchmark::State& s) { BM_Radial<uint8_t, 1>(s, true); });
  for (bool b : {true, false}) {
    const std::string a = arg + (b ? "/buffer" : "/nobuffer");
    reg("Radial8uVs32f/base/" + a, [b](benchmark::State& s) { BM_Radial<float, 1>(s, b); });
    reg("Radial8uVs32f/8u/" + a, [b](benchmark::State& s) { BM_Radial<uint8_t, 1>(s, b); });
  }
  reg("RadialC3VsC1_8u/base/" + arg, [](benchmark::State& s) { BM_Radial<uint8_t, 1>(s, true); });
  reg("RadialC3VsC1_8u/c3/" + arg, [](benchmark::State& s) { BM_Radial<uint8_t, 3>(s, true); });
  reg("RadialC3VsC1_16u/base/" + arg, [](benchmark::State& s) { BM_Radial<uint16_t, 1>(s, true); });
  reg("RadialC3VsC1_16u/c3/" + arg, [](benchmark::State& s) { BM_Radial<uint16_t, 3>(s, true); });
  reg("RadialC3VsC1_32f/base/" + arg, [](benchmark::State& s) { BM_Radial<float, 1>(s, true); });
  reg("RadialC3VsC1_32f/c3/" + arg, [](benchmark::State& s) { BM_Radial<float, 3>(s, true); });
  for (bool full : {true, false})
    benchmark::RegisterBenchmark((std::string("CameraMapPlacement/") + (full ? "full/" : "radial/") + arg).c_str(),
                                 [full](benchmark::State& s) { BM_CameraMapPlacement(s, full); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  return rymbench::RunWithRatios(argc, argv);
}
