// Guarded buffers and images: every row and the whole buffer are surrounded by guard bytes
// of a known pattern, checked after each call.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rymtest {

constexpr uint8_t kGuardByte = 0xA5;

// A byte buffer of `size` bytes placed `offset` bytes past a 64-byte boundary, with guard
// bytes before and after.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t size, size_t offset = 0, size_t guard = 64);
  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // True when every guard byte still holds its pattern.
  bool GuardsIntact() const;

 private:
  std::vector<uint8_t> storage_;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// An image of width x height pixels of `channels` elements of T. Each row is followed by
// padding guard bytes up to the step; the whole image has guards before and after.
template <typename T>
class GuardedImage {
 public:
  GuardedImage(int width, int height, int channels = 1, int padBytes = 16, size_t offset = 0)
      : width_(width), height_(height), channels_(channels),
        step_(int(sizeof(T)) * width * channels + padBytes),
        buf_(size_t(step_) * size_t(height > 0 ? height : 1), offset) {
    // Row padding holds the guard pattern too.
    std::memset(buf_.data(), kGuardByte, buf_.size());
  }
  T* data() { return reinterpret_cast<T*>(buf_.data()); }
  const T* data() const { return reinterpret_cast<const T*>(buf_.data()); }
  T* row(int y) { return reinterpret_cast<T*>(buf_.data() + size_t(y) * step_); }
  const T* row(int y) const { return reinterpret_cast<const T*>(buf_.data() + size_t(y) * step_); }
  T& at(int x, int y, int c = 0) { return row(y)[size_t(x) * channels_ + c]; }
  T at(int x, int y, int c = 0) const { return row(y)[size_t(x) * channels_ + c]; }
  int step() const { return step_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  size_t rowBytes() const { return sizeof(T) * size_t(width_) * channels_; }

  // Guards around the buffer and in every row's padding are intact.
  bool GuardsIntact() const {
    if (!buf_.GuardsIntact()) return false;
    for (int y = 0; y < height_; ++y) {
      const uint8_t* r = buf_.data() + size_t(y) * step_;
      for (size_t b = rowBytes(); b < size_t(step_); ++b)
        if (r[b] != kGuardByte) return false;
    }
    return true;
  }
  // Bytes of the pixel area, row by row, for whole-image comparisons.
  std::vector<uint8_t> PixelBytes() const {
    std::vector<uint8_t> out;
    out.reserve(rowBytes() * height_);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* r = buf_.data() + size_t(y) * step_;
      out.insert(out.end(), r, r + rowBytes());
    }
    return out;
  }

 private:
  int width_, height_, channels_, step_;
  GuardedBuffer buf_;
};

// A page-aligned region whose last `size` bytes end at an inaccessible page, minus `tail`.
class GuardPage {
 public:
  GuardPage(size_t size, size_t tail) {
    page_ = size_t(sysconf(_SC_PAGESIZE));
    span_ = (size + tail + page_ - 1) / page_ * page_ + page_;
    base_ = static_cast<uint8_t*>(mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(base_ + span_ - page_, page_, PROT_NONE);
    data_ = base_ + span_ - page_ - tail - size;
  }
  ~GuardPage() { munmap(base_, span_); }
  uint8_t* data() { return data_; }

 private:
  size_t page_, span_;
  uint8_t* base_;
  uint8_t* data_;
};

}  // namespace rymtest
