// examples/version_and_crop.cc names the code path this processor runs from CPUID and XGETBV
// (examples/cpu_path.h); that is the path the library's dispatch picks here: the best of
// the AVX-512, AVX2 and SSE4 targets the processor supports, else the portable one.
#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <string>

#include "cpu_path.h"

namespace {

TEST(CpuPath, ExampleNamesTheTargetTheDispatchPicks) {
  const int64_t supported = hwy::SupportedTargets();
  const std::string want = (supported & HWY_AVX3) ? "AVX-512"
                           : (supported & HWY_AVX2) ? "AVX2"
                           : (supported & HWY_SSE4) ? "SSE4"
                                                    : "portable";
  EXPECT_EQ(std::string(LibraryCodePath(ReadCpuFeatures())), want);
  // Without the operating system's register state no AVX path runs, whatever CPUID says.
  CpuFeatures f = ReadCpuFeatures();
  f.xcr0 = 0;
  const std::string noState = LibraryCodePath(f);
  EXPECT_TRUE(noState == "SSE4" || noState == "portable") << noState;
}

}  // namespace
