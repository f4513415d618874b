// The separable pipeline and the derivative filters built on it, each with the AVX2 and the
// SSE4 target forced in one process, against the reference filter's SSE4/AVX2 ratio: the row
// pass over height + K - 1 rows then the column pass, on the camera photo at 1920x1080
// (replicate border; the calls of pipeline_calls.h), and the 32f Laplacian; with a copy of the
// destination's bytes as the floor of a pass that writes them.
#include <vector>

#include "bench_targets.h"
#include "pipeline_calls.h"
#include "rymcv.h"

namespace {

using namespace rymbench::pipeline;

constexpr int kW = 1920, kH = 1080;

template <typename P, typename Fn>
void RegisterPipe(const char* kase, int k, Fn fn) {
  rymbench::RegisterOnTargets(kase, "1920x1080", [k, fn](benchmark::State& st) {
    P p({kW, kH}, k, true);
    RunPipeline(st, p, fn);
  });
}

// Row taps then column taps of a 32f pipeline.
void Register32f(const char* kase, std::vector<float> row, std::vector<float> col) {
  RegisterPipe<Pipe32f>(kase, int(col.size()), [row, col](Pipe32f& p) {
    return RowPass(p, row.data(), int(row.size())) == rymOk &&
           ColumnPass(p, col.data(), int(col.size())) == rymOk;
  });
}

void RegisterLaplacian(const char* kase, RymMaskCode mask) {
  rymbench::RegisterOnTargets(kase, "1920x1080", [mask](benchmark::State& st) {
    const std::vector<uint8_t> cam = rymbench::CameraImage(kW, kH);
    const std::vector<float> src(cam.begin(), cam.end());
    std::vector<float> dst(src.size());
    int bytes = 0;
    if (rymiFilterLaplacianGetBufferSize_32f_C1R({kW, kH}, mask, &bytes) != rymOk) {
      st.SkipWithError("size query failed");
      return;
    }
    std::vector<uint8_t> buffer(size_t(bytes) + 64);
    for (auto _ : st) {
      if (rymiFilterLaplacianBorder_32f_C1R(src.data(), kW * 4, dst.data(), kW * 4, {kW, kH}, mask,
                                            rymBorderReplicate, 0.0f, buffer.data()) != rymOk) {
        st.SkipWithError("call failed");
        break;
      }
      benchmark::DoNotOptimize(dst.data());
      benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * kW * kH);
  });
}

}  // namespace

int main(int argc, char** argv) {
  rymbench::RegisterReference();
  Register32f("pipe32f_k5", {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f},
              {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f});
  Register32f("sobel5x5_32f", {-1, -2, 0, 2, 1}, {1, 4, 6, 4, 1});
  Register32f("scharr_32f", {-1, 0, 1}, {3, 10, 3});
  Register32f("sobel3x3_32f", {-1, 0, 1}, {1, 2, 1});
  RegisterLaplacian("laplacian5x5_32f", rymMask5x5);
  RegisterLaplacian("laplacian3x3_32f", rymMask3x3);
  // 8u rows with 16s results: five taps to 8u, and the three-tap x-derivative to 16s.
  RegisterPipe<Pipe8u>("pipe8u16s8u_k5", 5, [](Pipe8u& p) {
    static const int16_t taps[5] = {1, 4, 6, 4, 1};
    return RowPass(p, taps, 5, 1) == rymOk && ColumnPass(p, taps, 5, 256) == rymOk;
  });
  RegisterPipe<Pipe8u16s>("sobel3x3_8u16s", 3, [](Pipe8u16s& p) {
    static const int16_t dx[3] = {-1, 0, 1}, smooth[3] = {1, 2, 1};
    return RowPass(p, dx, 3, 1) == rymOk && ColumnPass(p, smooth, 3, 1) == rymOk;
  });
  // The floor: a copy of a 32f destination's bytes.
  rymbench::RegisterOnTargets("copy_32f", "1920x1080", [](benchmark::State& st) {
    rymbench::BM_Memcpy(st, size_t(kW) * kH * 4);
  });
  return rymbench::RunTargetRatios(argc, argv);
}
