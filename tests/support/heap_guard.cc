// Guard bytes after every heap block a test allocates with new (std::vector work buffers, spec
// blocks, images): a buffer too short for what the library writes into it fails the test that
// frees it, with the size and the overrun, instead of corrupting the heap. Every test program
// links this through rymtest_support. Sanitizer builds keep their own allocator, which finds
// the same overruns.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "support/heap_guard.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RYM_TEST_HEAP_GUARD 0
#endif
#endif
#if !defined(RYM_TEST_HEAP_GUARD) && defined(__SANITIZE_ADDRESS__)
#define RYM_TEST_HEAP_GUARD 0
#endif
#if !defined(RYM_TEST_HEAP_GUARD)
#define RYM_TEST_HEAP_GUARD 1
#endif

#if RYM_TEST_HEAP_GUARD

namespace {

constexpr uint8_t kPattern = 0xA5;

// Enough to hold a whole row of any buffer up to 1 MiB, and 1 MiB beyond.
size_t GuardFor(size_t n) { return 64 + (n < (size_t(1) << 20) ? n : (size_t(1) << 20)); }

// Before the block: its size and where the allocation starts.
struct Header {
  size_t size;
  size_t lead;  // bytes from the allocation's start to the block
};

void* Allocate(size_t n, size_t align) {
  if (align < alignof(std::max_align_t)) align = alignof(std::max_align_t);
  const size_t lead = (sizeof(Header) + align - 1) / align * align;
  const size_t guard = GuardFor(n);
  uint8_t* base = static_cast<uint8_t*>(std::aligned_alloc(align, (lead + n + guard + align - 1) / align * align));
  if (!base) return nullptr;
  uint8_t* block = base + lead;
  const Header h{n, lead};
  std::memcpy(block - sizeof h, &h, sizeof h);
  std::memset(block + n, kPattern, guard);
  return block;
}

void Release(void* p) {
  if (!p) return;
  uint8_t* block = static_cast<uint8_t*>(p);
  Header h;
  std::memcpy(&h, block - sizeof h, sizeof h);
  const size_t guard = GuardFor(h.size);
  size_t last = 0;
  for (size_t i = 0; i < guard; ++i)
    if (block[h.size + i] != kPattern) last = i + 1;
  if (last) {
    // Report before freeing, so the message is the first thing that goes wrong.
    std::memset(block + h.size, kPattern, guard);
    if (::testing::UnitTest::GetInstance() && ::testing::UnitTest::GetInstance()->current_test_info()) {
      ADD_FAILURE() << "a heap buffer of " << h.size << " bytes was written up to " << last
                    << " bytes past its end";
    } else {
      std::fprintf(stderr, "a heap buffer of %zu bytes was written up to %zu bytes past its end\n", h.size, last);
      std::abort();
    }
  }
  std::free(block - h.lead);
}

void* AllocateOrThrow(size_t n, size_t align) {
  void* p = Allocate(n, align);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t n) { return AllocateOrThrow(n, 0); }
void* operator new[](size_t n) { return AllocateOrThrow(n, 0); }
void* operator new(size_t n, std::align_val_t a) { return AllocateOrThrow(n, size_t(a)); }
void* operator new[](size_t n, std::align_val_t a) { return AllocateOrThrow(n, size_t(a)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(n, size_t(a)); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(n, size_t(a)); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

#endif  // RYM_TEST_HEAP_GUARD

namespace rymtest {
bool HeapGuardActive() { return RYM_TEST_HEAP_GUARD != 0; }
}  // namespace rymtest
