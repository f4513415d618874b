// Prints the x86 vector targets this processor cannot run, as a Highway target expression
// ("|HWY_AVX3|HWY_AVX3_DL", empty when it runs them all); CMake disables them in a build
// configured with RYMCV_HOST_TARGETS.
#include <cstdint>
#include <cstdio>

#include <hwy/targets.h>

int main() {
  struct Target {
    int64_t bit;
    const char* name;
  };
  const Target targets[] = {{HWY_AVX3_DL, "HWY_AVX3_DL"}, {HWY_AVX3, "HWY_AVX3"},
                            {HWY_AVX2, "HWY_AVX2"}, {HWY_SSE4, "HWY_SSE4"}};
  const int64_t supported = hwy::SupportedTargets();
  for (const Target& t : targets) {
    if (!(supported & t.bit)) std::printf("|%s", t.name);
  }
  return 0;
}
