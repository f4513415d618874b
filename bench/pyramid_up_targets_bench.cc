// One pyramid level up (rate 2, kernel 1 4 6 4 1) of each element type and channel count,
// 960x540 to 1920x1080, with the AVX2 and the SSE4 target forced in turn, beside the
// reference filter's SSE4/AVX2 ratio (bench_targets.h). The calls are pyramid_up_bench.cc's
// (pyramid_up_calls.h).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_targets.h"
#include "pyramid_up_calls.h"

namespace {

template <typename T, int C>
void Register(const char* name) {
  rymbench::RegisterOnTargets(name, "1920x1080",
                              [](benchmark::State& state) { rymbench::pyramid_up::BM_Up<T, C>(state, 2.0f); });
}

}  // namespace

int main(int argc, char** argv) {
  rymbench::RegisterReference();
  Register<uint8_t, 1>("up_8u_C1");
  Register<uint8_t, 3>("up_8u_C3");
  Register<uint16_t, 1>("up_16u_C1");
  Register<uint16_t, 3>("up_16u_C3");
  Register<float, 1>("up_32f_C1");
  Register<float, 3>("up_32f_C3");
  return rymbench::RunTargetRatios(argc, argv);
}
