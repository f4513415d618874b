// The Gaussian filters' SSE4 forms against their AVX2 forms in one process, beside the
// reference's ratio (bench_targets.h): the bordered filter (mirror border) and the ring filter
// with 64-bit sizes (replicate border), sigma 1, on the camera photo at 1920x1080, channel c
// of a C3 image offset by 41 c. The calls are gaussian_ring_bench.cc's (gaussian_calls.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>

#include "bench_targets.h"
#include "gaussian_calls.h"

namespace {

template <typename T>
void Register(const char* typeName, bool ring, int C, std::initializer_list<int> sizes) {
  char kase[32];
  std::snprintf(kase, sizeof(kase), "%s%s_C%d", ring ? "ring" : "gauss", typeName, C);
  const int border = ring ? rymBorderReplicate : rymBorderMirror;
  for (int k : sizes) {
    char arg[8];
    std::snprintf(arg, sizeof(arg), "k%d", k);
    rymbench::RegisterOnTargets(kase, arg, [=](benchmark::State& st) {
      rymbench::gaussian::BM_Gauss<T>(st, 1920, 1080, C, k, border, ring);
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  rymbench::RegisterReference();
  // The bordered filter.
  Register<uint16_t>("16u", false, 1, {3, 5, 7, 13});
  Register<int16_t>("16s", false, 1, {3, 5, 7, 13});
  Register<float>("32f", false, 1, {3, 5, 7, 13});
  Register<float>("32f", false, 3, {5, 13});
  Register<uint8_t>("8u", false, 1, {7, 13});
  Register<uint8_t>("8u", false, 3, {7, 13});
  // The ring filter.
  Register<uint8_t>("8u", true, 1, {5, 13});
  Register<uint8_t>("8u", true, 3, {5});
  Register<uint16_t>("16u", true, 1, {5});
  Register<int16_t>("16s", true, 1, {5});
  Register<float>("32f", true, 1, {5, 13});
  Register<float>("32f", true, 3, {5});
  return rymbench::RunTargetRatios(argc, argv);
}
