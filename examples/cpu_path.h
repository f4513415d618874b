// Which of the library's code paths this processor runs, from the processor's own features:
// the library picks, at each call, the widest of its paths whose instructions the processor
// and the operating system both support. Read with CPUID and XGETBV (x86-64 only).
#pragma once

#include <cpuid.h>

#include <cstdint>
#include <initializer_list>

struct CpuFeatures {
  uint32_t leaf1Ecx = 0, leaf1Edx = 0, leaf7Ebx = 0, ext1Ecx = 0;
  uint64_t xcr0 = 0;  // the register state the operating system saves
};

inline CpuFeatures ReadCpuFeatures() {
  CpuFeatures f;
  unsigned a, b, c, d;
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    f.leaf1Ecx = c;
    f.leaf1Edx = d;
  }
  if (__get_cpuid_max(0, nullptr) >= 7 && __get_cpuid_count(7, 0, &a, &b, &c, &d)) f.leaf7Ebx = b;
  if (__get_cpuid(0x80000001u, &a, &b, &c, &d)) f.ext1Ecx = c;
  if (f.leaf1Ecx & (1u << 27)) {  // OSXSAVE: XGETBV may be used
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    f.xcr0 = (uint64_t(hi) << 32) | lo;
  }
  return f;
}

// The path's name: "AVX-512" (F, VL, DQ and BW, with the AVX2 set), "AVX2" (with FMA, BMI1,
// BMI2, F16C and LZCNT), "SSE4" (SSSE3, SSE4.1, SSE4.2, CLMUL and AES) or "portable".
inline const char* LibraryCodePath(const CpuFeatures& f) {
  const auto all = [](uint32_t reg, std::initializer_list<int> bits) {
    for (int b : bits)
      if (!(reg & (1u << b))) return false;
    return true;
  };
  const bool sse4 = all(f.leaf1Edx, {25, 26}) && all(f.leaf1Ecx, {0, 1, 9, 19, 20, 25});
  const bool avxState = (f.xcr0 & 0x6) == 0x6;     // XMM and YMM registers saved
  const bool zmmState = (f.xcr0 & 0xE0) == 0xE0;   // opmask and ZMM registers saved
  const bool avx2 = sse4 && avxState && all(f.leaf1Ecx, {12, 28, 29}) && all(f.leaf7Ebx, {3, 5, 8}) &&
                    all(f.ext1Ecx, {5});
  const bool avx512 = avx2 && zmmState && all(f.leaf7Ebx, {16, 17, 30, 31});
  return avx512 ? "AVX-512" : avx2 ? "AVX2" : sse4 ? "SSE4" : "portable";
}
