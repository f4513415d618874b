// A write past the end of a heap buffer fails the test that frees the buffer.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cstdint>
#include <vector>

#include "support/heap_guard.h"

namespace {

// Writes through a pointer the compiler cannot see the bounds of.
__attribute__((noinline)) void WriteAt(uint8_t* base, size_t offset) {
  asm volatile("" : "+r"(base));
  base[offset] = 0;
}

TEST(HeapGuard, AWriteOneRowPastAWorkBufferFails) {
  if (!rymtest::HeapGuardActive()) GTEST_SKIP() << "the sanitizer's allocator checks instead";
  for (size_t size : {size_t(1), size_t(100), size_t(4096), size_t(3) << 20}) {
    const size_t row = size < 1024 ? size : 1024;
    EXPECT_NONFATAL_FAILURE(
        {
          std::vector<uint8_t> work(size);
          WriteAt(work.data(), size + row - 1);
        },
        "past its end");
  }
  // An untouched buffer, and one written up to its last byte, pass.
  std::vector<uint8_t> work(64);
  WriteAt(work.data(), 63);
}

}  // namespace
