#include "support/guarded.h"

namespace rymtest {

GuardedBuffer::GuardedBuffer(size_t size, size_t offset, size_t guard)
    : storage_(size + offset + 2 * guard + 128, kGuardByte), size_(size) {
  uintptr_t base = reinterpret_cast<uintptr_t>(storage_.data()) + guard;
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

}  // namespace rymtest
