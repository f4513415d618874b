/*
 * Backs test memory in two ways: a vector filled with a guard pattern and scanned on request, and
 * mapped pages whose units each end in a PROT_NONE page. Building guarded pages first searches a
 * process-wide pool for a released mapping of equal span and unit, and maps anew only without a
 * match. Release returns the mapping with its protection in place, evicting older ones to stay
 * within budget. One mutex covers the pool; the system calls run outside it.
 */
#include "support/guarded.h"

#include <sys/mman.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

namespace rymtest {

GuardedBuffer::GuardedBuffer(size_t size, size_t offset, size_t guard)
    : storage_(size + offset + 2 * guard + 128, kGuardByte), size_(size) {
  uintptr_t base = reinterpret_cast<uintptr_t>(storage_.data()) + guard;
  // Rounds up to a multiple of 64, e.g. 0x1010 to 0x1040; the 128 spare bytes absorb the up to 63
  // skipped.
  uintptr_t aligned = (base + 63) & ~uintptr_t(63);
  data_ = reinterpret_cast<uint8_t*>(aligned + offset);
}

bool GuardedBuffer::GuardsIntact() const {
  const uint8_t* begin = storage_.data();
  const uint8_t* end = begin + storage_.size();
  for (const uint8_t* p = begin; p < data_; ++p)
    if (*p != kGuardByte) return false;
  for (const uint8_t* p = data_ + size_; p < end; ++p)
    if (*p != kGuardByte) return false;
  return true;
}

namespace {

// Released mappings kept for reuse, the most recent first, within a budget of bytes and of
// mappings (each unit is two of the system's mappings); the oldest leave first.
struct PagePool {
  struct Entry {
    uint8_t* base;
    size_t span, unit;
  };
  std::mutex lock;
  // Release appends at the back, eviction takes the front.
  std::deque<Entry> free;
  size_t bytes = 0, units = 0;
  static constexpr size_t kMaxBytes = size_t(64) << 20, kMaxUnits = 4096;
};

PagePool& Pool() {
  static PagePool* pool = new PagePool;  // never destroyed: images may outlive static destructors
  return *pool;
}

}  // namespace

GuardedPages::GuardedPages(size_t span, size_t unit, uint8_t fill)
    : span_(span ? span : PageSize()), unit_(unit ? unit : span_) {
  const size_t page = PageSize();
  bool reused = false;
  {
    PagePool& pool = Pool();
    std::lock_guard<std::mutex> hold(pool.lock);
    for (size_t i = pool.free.size(); i-- > 0;)
      if (pool.free[i].span == span_ && pool.free[i].unit == unit_) {
        base_ = pool.free[i].base;
        pool.free.erase(pool.free.begin() + ptrdiff_t(i));
        pool.bytes -= span_;
        pool.units -= span_ / unit_;
        reused = true;
        break;
      }
  }
  if (!reused) {
    void* p = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    base_ = static_cast<uint8_t*>(p);
    // With 4096-byte pages, span 16384 and unit 8192, this protects the pages at 4096 and 12288.
    for (size_t u = 0; u < span_; u += unit_)
      if (mprotect(base_ + u + unit_ - page, page, PROT_NONE) != 0) {
        // A constructor that throws gets no destructor call, so the mapping is dropped here.
        munmap(base_, span_);
        base_ = nullptr;
        throw std::runtime_error("mprotect of a guard page failed (too many mappings?)");
      }
  }
  // Fresh anonymous pages are already zero; reused ones hold old contents. The fill stops before
  // the guard page, which would fault.
  if (reused || fill != 0)
    for (size_t u = 0; u < span_; u += unit_) std::memset(base_ + u, fill, unit_ - page);
}

GuardedPages& GuardedPages::operator=(GuardedPages&& o) noexcept {
  if (this != &o) {
    Release();
    base_ = o.base_, span_ = o.span_, unit_ = o.unit_;
    o.base_ = nullptr;
  }
  return *this;
}

void GuardedPages::Release() {
  if (!base_) return;
  PagePool& pool = Pool();
  std::vector<PagePool::Entry> unmap;
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    if (span_ <= PagePool::kMaxBytes && span_ / unit_ <= PagePool::kMaxUnits) {
      // The queue cannot run empty here: with both totals at zero, the check above ensures that
      // the mapping fits.
      while (pool.bytes + span_ > PagePool::kMaxBytes || pool.units + span_ / unit_ > PagePool::kMaxUnits) {
        const PagePool::Entry old = pool.free.front();
        pool.free.pop_front();
        pool.bytes -= old.span;
        pool.units -= old.span / old.unit;
        unmap.push_back(old);
      }
      pool.free.push_back({base_, span_, unit_});
      pool.bytes += span_;
      pool.units += span_ / unit_;
    } else {
      unmap.push_back({base_, span_, unit_});
    }
  }
  for (const PagePool::Entry& e : unmap) munmap(e.base, e.span);
  base_ = nullptr;
}

size_t GuardedPages::PageSize() {
  static const size_t page = size_t(sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace rymtest
