// A guarded image held as bytes, for rows that may start at any address (an accumulator at
// 2 mod 64): elements are read and written with memcpy, never through a misaligned pointer.
#pragma once

#include <cstdint>
#include <cstring>

#include "support/guarded.h"

namespace rymtest {

template <typename T>
class ByteImage {
 public:
  ByteImage(int width, int height, size_t offset = 0, int padBytes = 12)
      : width_(width), img_(int(sizeof(T)) * width, height, 1, padBytes, offset) {}
  // Page-guarded rows (see Guard); they start wherever their end puts them.
  ByteImage(int width, int height, Guard guard) : width_(width), img_(int(sizeof(T)) * width, height, 1, guard) {}
  T Get(int x, int y) const {
    T v;
    std::memcpy(&v, img_.row(y) + sizeof(T) * size_t(x), sizeof(T));
    return v;
  }
  void Set(int x, int y, T v) { std::memcpy(img_.row(y) + sizeof(T) * size_t(x), &v, sizeof(T)); }
  // The first pixel as the API's pointer type; the API reads it as bytes.
  T* data() { return reinterpret_cast<T*>(img_.data()); }
  uint8_t* bytes() { return img_.data(); }
  int step() const { return img_.step(); }
  int width() const { return width_; }
  int height() const { return img_.height(); }
  bool GuardsIntact() const { return img_.GuardsIntact(); }

 private:
  int width_;
  GuardedImage<uint8_t> img_;
};

}  // namespace rymtest
