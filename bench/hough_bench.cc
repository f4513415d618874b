// The standard Hough transform of the Canny edges of the camera image scaled to 1920 x 1080
// (3x3 Sobel, L2, thresholds 50 and 150; rho step 1, theta step pi/180, threshold 250),
// against a plain loop that adds 1 to the accumulator cell of every (edge pixel, angle)
// pair through the same Q10 angle tables ("base"). The plain loop finds no peaks, so the
// ratio shows the cost of the transform's voting order and search over bare voting. And the
// probabilistic transform against the standard one on the same edges, with its floor (one read
// of the edges and a write of its segments).
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_image.h"
#include "bench_ratio.h"
#include "common/machine.h"
#include "core/arith.h"
#include "rymcv.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr float kRhoStep = 1.0f, kThetaStep = 3.14159265f / 180.0f;

const std::vector<uint8_t>& Edges() {
  static const std::vector<uint8_t> edges = [] {
    const std::vector<uint8_t> image = rymbench::CameraImage(kW, kH);
    std::vector<uint8_t> out(image.size());
    int size = 0;
    rymiCannyBorderGetSize({kW, kH}, rymGradFilterSobel, rymMask3x3, rymElem8u, &size);
    std::vector<uint8_t> buf(static_cast<size_t>(size));
    rymiCannyBorder_8u_C1R(image.data(), kW, out.data(), kW, {kW, kH}, rymGradFilterSobel, rymMask3x3,
                           rymBorderReplicate, 0, 50.0f, 150.0f, rymMagnitudeL2, buf.data());
    return out;
  }();
  return edges;
}

void BM_Plain(benchmark::State& state) {
  const std::vector<uint8_t>& edges = Edges();
  // The transform's plane and tables: nRho = 2 (W + H) + 1, nTheta = trunc(3.14159 / step).
  const int64_t nRho = int64_t(float(2 * (kW + kH) + 1) / kRhoStep);
  const int64_t nTheta = int64_t(3.14159 / double(kThetaStep));
  const int64_t offset = (nRho - 1) / 2;
  std::vector<int32_t> cs(size_t(nTheta + 1)), sn(size_t(nTheta + 1));
  const double scale = double(1.0f / kRhoStep) * 1024.0;
  float a = 0.0f;
  for (int64_t t = 0; t <= nTheta; ++t) {
    cs[size_t(t)] = rym::CvtTruncToI32(rym::Cos_64f(double(a)) * scale);
    sn[size_t(t)] = rym::CvtTruncToI32(rym::Sin_64f(double(a)) * scale);
    a += kThetaStep;
  }
  std::vector<int32_t> acc(size_t((nTheta + 1) * nRho));
  for (auto _ : state) {
    std::memset(acc.data(), 0, acc.size() * 4);
    for (int64_t y = 0; y < kH; ++y)
      for (int64_t x = 0; x < kW; ++x) {
        if (!edges[size_t(y * kW + x)]) continue;
        for (int64_t t = 0; t <= nTheta; ++t) {
          const int64_t r = ((x * cs[size_t(t)] + y * sn[size_t(t)] + 512) >> 10) + offset;
          ++acc[size_t(t * nRho + r)];
        }
      }
    benchmark::DoNotOptimize(acc.data());
    benchmark::ClobberMemory();
  }
}

void BM_Hough(benchmark::State& state) {
  const std::vector<uint8_t>& edges = Edges();
  const RymPointPolar delta{kRhoStep, kThetaStep};
  constexpr int kMaxLines = 1024;
  int size = 0;
  rymiHoughLineGetSize_8u_C1R({kW, kH}, delta, kMaxLines, &size);
  std::vector<uint8_t> buf(static_cast<size_t>(size));
  std::vector<RymPointPolar> lines(kMaxLines);
  int count = 0;
  for (auto _ : state) {
    const RymResult st =
        rymiHoughLine_8u32f_C1R(edges.data(), kW, {kW, kH}, delta, 250, lines.data(), kMaxLines, &count, buf.data());
    if (st != rymOk && st != rymWarnTooManyLines) state.SkipWithError("transform failed");
    benchmark::ClobberMemory();
  }
  state.counters["lines"] = count;
}

// The probabilistic transform on the same edges and steps (threshold 80, length 60, gap 5)
// against the standard transform with threshold 250 ("base").
void BM_Prob(benchmark::State& state) {
  const std::vector<uint8_t>& edges = Edges();
  const RymPointPolar delta{kRhoStep, kThetaStep};
  int specSize = 0, bufSize = 0;
  rymiHoughProbLineGetSize_8u_C1R({kW, kH}, delta, &specSize, &bufSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buf(static_cast<size_t>(bufSize));
  auto* sp = reinterpret_cast<RymHoughProbSpec*>(spec.data());
  rymiHoughProbLineInit_8u32f_C1R({kW, kH}, delta, 0, sp);
  constexpr int kMaxLines = 4096;
  std::vector<RymPoint32> lines(2 * kMaxLines);
  int count = 0;
  for (auto _ : state) {
    const RymResult st = rymiHoughProbLine_8u32f_C1R(edges.data(), kW, {kW, kH}, 80, 60, 5, lines.data(), kMaxLines,
                                                     &count, buf.data(), sp);
    if (st != rymOk && st != rymWarnTooManyLines) state.SkipWithError("transform failed");
    benchmark::ClobberMemory();
  }
  state.counters["lines"] = count;
}

// The floor of the probabilistic transform: one read of the edge map (a sum of its bytes) and
// a write of the segments the transform finds.
void BM_ProbFloor(benchmark::State& state) {
  const std::vector<uint8_t>& edges = Edges();
  constexpr int kSegments = 66;  // the transform's count on these edges
  std::vector<RymPoint32> lines(2 * kSegments);
  for (auto _ : state) {
    uint64_t sum = 0;
    for (size_t i = 0; i + 8 <= edges.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, edges.data() + i, 8);
      sum += (w & 0x00FF00FF00FF00FFu) + ((w >> 8) & 0x00FF00FF00FF00FFu);
    }
    for (RymPoint32& p : lines) p = RymPoint32{int32_t(sum), int32_t(sum >> 32)};
    benchmark::DoNotOptimize(lines.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_Hough)->Name("HoughProbLine_8u32f/base/canny1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prob)->Name("HoughProbLine_8u32f/prob/canny1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbFloor)->Name("HoughProbLine_8u32f/floor/canny1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain)->Name("HoughLine_8u32f/base/canny1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hough)->Name("HoughLine_8u32f/ours/canny1920x1080")->Unit(benchmark::kMillisecond);

RYM_BENCH_MAIN()
