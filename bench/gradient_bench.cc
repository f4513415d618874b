// Derivative and gradient-vector filters on 32f, single thread, replicate border, on the
// camera image: Sobel 3x3 x and y and the Sobel gradient vector with L2 magnitude and angle
// on 1920x1080 against a memcpy of one destination plane in the same run ("base"). The
// floors of the gradient vector: the whole filter and the arctangent alone on a few rows
// that stay in the cache, and the bare stores of its four output planes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "core/arith.h"
#include "features/gradient/gradient.h"

namespace {

constexpr int kW = 1920, kH = 1080, kCacheRows = 4;

std::vector<float> Source(int w, int h) {
  const std::vector<uint8_t> cam = rymbench::CameraImage(w, h, rymbench::Resample::kBilinear);
  return std::vector<float>(cam.begin(), cam.end());
}

// Buffers of one run: the source, output a (one plane), outputs b (three planes), the work buffer.
struct Run {
  const float* src;
  float* a;
  float* b;
  uint8_t* buf;
  int w, h;
};

void Register(const char* kase, int w, int h, void (*fn)(const Run&)) {
  const std::string arg = std::to_string(w) + "x" + std::to_string(h);
  const size_t bytes = size_t(w) * size_t(h) * sizeof(float);
  benchmark::RegisterBenchmark((std::string(kase) + "/base/" + arg).c_str(),
                               [bytes](benchmark::State& st) { rymbench::BM_Memcpy(st, bytes); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((std::string(kase) + "/rym/" + arg).c_str(), [fn, w, h](benchmark::State& st) {
    const std::vector<float> src = Source(w, h);
    std::vector<float> a(src.size()), b(src.size() * 3);
    std::vector<uint8_t> buf(size_t(1) << 20);
    const Run run{src.data(), a.data(), b.data(), buf.data(), w, h};
    for (auto _ : st) {
      fn(run);
      benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * w * h);
  })->Unit(benchmark::kMicrosecond);
}

void GradientL2Angle(const Run& r) {
  const size_t plane = size_t(r.w) * size_t(r.h);
  const int32_t step = r.w * 4;
  rym::SobelGradientBorder_32f_C1R(r.src, step, r.a, step, r.b, step, r.b + plane, step, r.b + 2 * plane, step,
                                   {r.w, r.h}, rymMask3x3, rymMagnitudeL2, rymBorderReplicate, 0, r.buf);
}

const int registered = [] {
  Register("SobelX3x3", kW, kH, [](const Run& r) {
    rym::SobelXBorder_32f_C1R(r.src, r.w * 4, r.a, r.w * 4, {r.w, r.h}, rymMask3x3, rymBorderReplicate, 0, r.buf);
  });
  Register("SobelY3x3", kW, kH, [](const Run& r) {
    rym::SobelYBorder_32f_C1R(r.src, r.w * 4, r.a, r.w * 4, {r.w, r.h}, rymMask3x3, rymBorderReplicate, 0, r.buf);
  });
  Register("SobelGradientL2Angle", kW, kH, GradientL2Angle);
  // The rows inside a frame of one pixel, every side in memory: the row kernel alone.
  Register("GradientInCache", kW, kCacheRows, [](const Run& r) {
    const size_t plane = size_t(r.w) * size_t(r.h);
    const int32_t step = r.w * 4;
    rym::SobelGradientBorder_32f_C1R(r.src + r.w + 1, step, r.a, step, r.b, step, r.b + plane, step, r.b + 2 * plane,
                                     step, {r.w - 2, r.h - 2}, rymMask3x3, rymMagnitudeL2, rymBorderAllInMemory, 0, r.buf);
  });
  // The angle of the image's own values as (y, x) pairs, in the cache.
  Register("Atan2InCache", kW, kCacheRows, [](const Run& r) {
    const int32_t n = r.w * r.h;
    rym::Atan2Vec_32f(r.src, r.src + 1, r.a, n - 1);
  });
  // The four output planes written and nothing computed.
  Register("GradientStores", kW, kH, [](const Run& r) {
    const size_t bytes = size_t(r.w) * size_t(r.h) * sizeof(float);
    std::memset(r.a, 0, bytes);
    std::memset(r.b, 0, 3 * bytes);
  });
  return 0;
}();

}  // namespace

RYM_BENCH_MAIN()
