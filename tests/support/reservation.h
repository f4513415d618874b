// Address space of a claimed size that no call may touch: a PROT_NONE reservation (no memory
// behind it), for calls on huge regions that must be refused before they read or write.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace rymtest {

class Reservation {
 public:
  explicit Reservation(size_t bytes) : bytes_(bytes ? bytes : 1) {
    void* p = mmap(nullptr, bytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
  }
  ~Reservation() {
    if (base_) munmap(base_, bytes_);
  }
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;
  // Null where the address space could not be reserved.
  uint8_t* data() const { return base_; }
  template <typename T>
  T* as() const {
    return reinterpret_cast<T*>(base_);
  }

 private:
  size_t bytes_;
  uint8_t* base_ = nullptr;
};

// Bytes of an image of `height` rows `step` bytes apart.
inline size_t ImageBytes(int64_t step, int64_t height) { return size_t(step) * size_t(height); }

}  // namespace rymtest
