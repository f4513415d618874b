// Counts the calls of every export in a fuzz target. The targets link with the linker's
// --wrap for each exported name, so each call reaches a trampoline here that counts it and
// jumps to the export itself, whatever its signature. A target run with RYMCV_FUZZ_CALLS=<file>
// writes one line per export ("name count") to that file at exit; check_fuzz_coverage.cmake
// reads those files and fails on an export that no run executed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

#define RYM_EXPORT(name, offset) #name,
const char* const kNames[] = {
#include "export_list.inc"
};
#undef RYM_EXPORT
constexpr size_t kCount = sizeof(kNames) / sizeof(kNames[0]);

}  // namespace

extern "C" __attribute__((visibility("hidden"))) uint64_t rym_export_calls[kCount];
uint64_t rym_export_calls[kCount];

// One trampoline per export: count (offset = 8 * index), then jump to the real definition.
#define RYM_EXPORT(name, offset)                                             \
  ".globl __wrap_" #name "\n.type __wrap_" #name ",@function\n__wrap_" #name \
  ":\n  lock incq rym_export_calls+" #offset "(%rip)\n  jmp __real_" #name "\n"
__asm__(".text\n"
#include "export_list.inc"
);
#undef RYM_EXPORT

namespace {

__attribute__((destructor)) void WriteCalls() {
  const char* path = std::getenv("RYMCV_FUZZ_CALLS");
  if (path == nullptr || *path == '\0') return;
  FILE* f = std::fopen(path, "w");
  if (f == nullptr) return;
  for (size_t i = 0; i < kCount; ++i) {
    std::fprintf(f, "%s %llu\n", kNames[i], static_cast<unsigned long long>(__atomic_load_n(&rym_export_calls[i], __ATOMIC_RELAXED)));
  }
  std::fclose(f);
}

}  // namespace
