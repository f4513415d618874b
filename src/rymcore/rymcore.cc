// The cache-size query: the largest data or unified cache of the processor, from CPUID
// leaf 4 where the processor has it, else from sysconf.
#include "rymcore/rymcore_test_control.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define RYMCORE_HAVE_CPUID 1
#endif

namespace {

std::atomic<int> g_mode{rymcoreTestMeasure};
std::atomic<int32_t> g_forced{0};
std::atomic<int64_t> g_calls{0};

constexpr int kOk = 0;
constexpr int kErrNotFound = -5;  // no cache could be found

// Walks a deterministic cache-parameters leaf: leaf 4, or 0x8000001D on processors that
// describe their caches there instead (leaf 4 then reports none).
int64_t LargestCacheFromLeaf(unsigned leaf) {
#if RYMCORE_HAVE_CPUID
  unsigned eax, ebx, ecx, edx;
  if (unsigned(__get_cpuid_max(leaf & 0x80000000u, nullptr)) < leaf) return 0;
  int64_t largest = 0;
  for (unsigned sub = 0; sub < 64; ++sub) {
    __cpuid_count(leaf, sub, eax, ebx, ecx, edx);
    unsigned type = eax & 0x1F;
    if (type == 0) break;
    if (type != 1 && type != 3) continue;  // data or unified caches only
    int64_t ways = ((ebx >> 22) & 0x3FF) + 1;
    int64_t partitions = ((ebx >> 12) & 0x3FF) + 1;
    int64_t line = (ebx & 0xFFF) + 1;
    int64_t sets = int64_t(ecx) + 1;
    int64_t bytes = ways * partitions * line * sets;
    if (bytes > largest) largest = bytes;
  }
  return largest;
#else
  return 0;
#endif
}

int64_t LargestCacheFromSysconf() {
  int64_t largest = 0;
#ifdef _SC_LEVEL1_DCACHE_SIZE
  const int names[] = {_SC_LEVEL1_DCACHE_SIZE, _SC_LEVEL2_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE,
                       _SC_LEVEL4_CACHE_SIZE};
  for (int name : names) {
    long v = sysconf(name);
    if (v > largest) largest = v;
  }
#endif
  return largest;
}

}  // namespace

extern "C" RYMCORE_API int rymGetMaxCacheSizeB(int32_t* pSizeB) {
  g_calls.fetch_add(1, std::memory_order_relaxed);
  switch (g_mode.load(std::memory_order_relaxed)) {
    case rymcoreTestFail:
      return kErrNotFound;
    case rymcoreTestForce:
      if (!pSizeB) return -8;
      *pSizeB = g_forced.load(std::memory_order_relaxed);
      return kOk;
    default:
      break;
  }
  if (!pSizeB) return -8;
  int64_t bytes = LargestCacheFromLeaf(4);
  if (bytes <= 0) bytes = LargestCacheFromLeaf(0x8000001Du);
  if (bytes <= 0) bytes = LargestCacheFromSysconf();
  if (bytes <= 0) return kErrNotFound;
  *pSizeB = bytes > INT32_MAX ? INT32_MAX : int32_t(bytes);
  return kOk;
}

extern "C" RYMCORE_API void rymcoreTestSetCacheAnswer(RymcoreTestMode mode, int32_t forcedValue) {
  g_forced.store(forcedValue, std::memory_order_relaxed);
  g_mode.store(mode, std::memory_order_relaxed);
}

extern "C" RYMCORE_API int64_t rymcoreTestCallCount(void) {
  return g_calls.load(std::memory_order_relaxed);
}

extern "C" RYMCORE_API void rymcoreTestResetCallCount(void) {
  g_calls.store(0, std::memory_order_relaxed);
}
