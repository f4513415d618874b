// How much memory a test can still touch, for tests of multi-gigabyte arrays: an anonymous
// mapping of that size succeeds on an overcommitting kernel, and the process is killed only
// when it writes the pages.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace rymtest {

namespace memory_detail {

// The first number in a file, or -1 ("max" and unreadable files alike).
inline int64_t ReadNumber(const char* path, const char* key = nullptr) {
  std::ifstream in(path);
  std::string word;
  if (key) {
    while (in >> word && word != key) {
    }
  }
  int64_t v = -1;
  return in >> v ? v : -1;
}

// What the memory cgroup this test runs in still allows (v2, then v1), or -1 without a limit.
inline int64_t CgroupRoom() {
  struct Files { const char* limit; const char* usage; };
  for (const Files f : {Files{"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"},
                        Files{"/sys/fs/cgroup/memory/memory.limit_in_bytes",
                              "/sys/fs/cgroup/memory/memory.usage_in_bytes"}}) {
    const int64_t limit = ReadNumber(f.limit), usage = ReadNumber(f.usage);
    if (limit > 0 && usage >= 0) return limit > usage ? limit - usage : 0;
  }
  return -1;
}

}  // namespace memory_detail

// Bytes this process can still fill: MemAvailable, lowered to a cgroup's remaining room;
// -1 where /proc/meminfo cannot be read.
inline int64_t AvailableMemoryBytes() {
  int64_t avail = memory_detail::ReadNumber("/proc/meminfo", "MemAvailable:");
  if (avail < 0) return -1;
  avail *= 1024;
  const int64_t room = memory_detail::CgroupRoom();
  return room >= 0 && room < avail ? room : avail;
}

// Empty when `bytes` (plus some room for the rest of the process) fit in the available
// memory, else the reason to skip, for GTEST_SKIP().
inline std::string MemoryShortfall(int64_t bytes) {
  constexpr int64_t kMiB = int64_t(1) << 20;
  const int64_t avail = AvailableMemoryBytes();
  if (avail < 0 || avail >= bytes + 256 * kMiB) return {};
  return "needs " + std::to_string(bytes / kMiB) + " MiB of free memory, the machine has " +
         std::to_string(avail / kMiB) + " MiB";
}

}  // namespace rymtest
