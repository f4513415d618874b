// One pyramid level down (rate 2, kernel 1 4 6 4 1) of each element type and channel count at
// 1920x1080, with the AVX2 and the SSE4 target forced in turn, beside the reference filter's
// SSE4/AVX2 ratio (bench_targets.h). The calls are pyramid_down_bench.cc's
// (pyramid_down_calls.h).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_targets.h"
#include "pyramid_down_calls.h"

namespace {

using namespace rymbench::pyramid_down;

void Register(Type type, int C) {
  const Shape shape{type, C, 5, 2.0f};
  rymbench::RegisterOnTargets(std::string("down_") + TypeName(type) + "_C" + std::to_string(C), "1920x1080",
                              [shape](benchmark::State& state) {
                                constexpr int W = 1920, H = 1080;
                                const auto call = MakeCall(shape.type, shape.C, W, H, shape.k, shape.rate);
                                for (auto _ : state) {
                                  call->Run();
                                  benchmark::ClobberMemory();
                                }
                                state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
                              });
}

}  // namespace

int main(int argc, char** argv) {
  rymbench::RegisterReference();
  for (Type t : {Type::k8u, Type::k16u, Type::k32f})
    for (int C : {1, 3}) Register(t, C);
  return rymbench::RunTargetRatios(argc, argv);
}
