// Guarded buffers and images: guard bytes of a known pattern around the buffer and in each
// row's padding, checked after each call; or rows that end where an inaccessible page begins,
// so that an access past them faults in any build.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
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

// Anonymous pages in units of whole pages, the last page of every unit inaccessible: a read
// or write that reaches one faults at once, in any build. The accessible bytes start as
// `fill`. Released mappings are kept for reuse (a test builds thousands of small images), so
// a unit and its guard cost no system calls the second time. Move-only.
class GuardedPages {
 public:
  GuardedPages() = default;
  // `span` bytes in units of `unit` bytes; both page multiples, unit dividing span.
  GuardedPages(size_t span, size_t unit, uint8_t fill = 0);
  GuardedPages(GuardedPages&& o) noexcept : base_(o.base_), span_(o.span_), unit_(o.unit_) { o.base_ = nullptr; }
  GuardedPages& operator=(GuardedPages&& o) noexcept;
  GuardedPages(const GuardedPages&) = delete;
  GuardedPages& operator=(const GuardedPages&) = delete;
  ~GuardedPages() { Release(); }
  uint8_t* base() const { return base_; }
  static size_t PageSize();
  static size_t RoundUp(size_t bytes) { return (bytes + PageSize() - 1) / PageSize() * PageSize(); }

 private:
  void Release();
  uint8_t* base_ = nullptr;
  size_t span_ = 0, unit_ = 0;
};

// How a GuardedImage is placed in memory.
enum class Guard {
  // Guard bytes around the buffer and in each row's padding, checked by GuardsIntact.
  kBytes,
  // Rows packed (step = row bytes); the last row ends where an inaccessible page begins.
  kPageAfterImage,
  // Every row ends where an inaccessible page begins (the step is a page multiple), so a
  // read or write of even one element past any row's end faults. Bytes before each row hold
  // guard bytes, checked by GuardsIntact.
  kPageAfterEachRow,
};

// An image of width x height pixels of `channels` elements of T, placed as `Guard` says.
template <typename T>
class GuardedImage {
 public:
  static constexpr size_t kMaxRowsGuardedEach = 8192;
  // Each row is followed by padding guard bytes up to the step; the whole image has guards
  // before and after.
  GuardedImage(int width, int height, int channels = 1, int padBytes = 16, size_t offset = 0)
      : width_(width), height_(height), channels_(channels), guard_(Guard::kBytes),
        step_(int(sizeof(T)) * width * channels + padBytes),
        buf_(size_t(step_) * size_t(height > 0 ? height : 1), offset) {
    // Row padding holds the guard pattern too.
    std::memset(buf_.data(), kGuardByte, buf_.size());
    first_ = buf_.data();
  }
  // Page-guarded placements; the pixels and the bytes before each row hold guard bytes.
  GuardedImage(int width, int height, int channels, Guard guard)
      : width_(width), height_(height), channels_(channels), guard_(guard), buf_(0) {
    const size_t page = GuardedPages::PageSize(), rows = size_t(height > 0 ? height : 1);
    if (guard == Guard::kBytes) {
      *this = GuardedImage(width, height, channels);
      return;
    }
    // The guard pattern fills the pixels and the bytes before each row.
    if (guard == Guard::kPageAfterImage) {
      step_ = int(rowBytes());
      const size_t bytes = rowBytes() * rows, span = GuardedPages::RoundUp(bytes) + page;
      pages_ = GuardedPages(span, span, kGuardByte);
      first_ = pages_.base() + span - page - bytes;
      lead_ = size_t(first_ - pages_.base());
    } else {
      // Each guard page is a mapping of its own, and the system allows some 65,000.
      if (rows > kMaxRowsGuardedEach)
        throw std::length_error("a guard page after each of more than 8192 rows: use Guard::kPageAfterImage");
      step_ = int(GuardedPages::RoundUp(rowBytes()) + page);
      pages_ = GuardedPages(size_t(step_) * rows, size_t(step_), kGuardByte);
      lead_ = size_t(step_) - page - rowBytes();
      first_ = pages_.base() + lead_;
    }
  }
  GuardedImage(GuardedImage&&) noexcept = default;
  GuardedImage& operator=(GuardedImage&&) noexcept = default;

  T* data() { return reinterpret_cast<T*>(first_); }
  const T* data() const { return reinterpret_cast<const T*>(first_); }
  T* row(int y) { return reinterpret_cast<T*>(first_ + size_t(y) * step_); }
  const T* row(int y) const { return reinterpret_cast<const T*>(first_ + size_t(y) * step_); }
  T& at(int x, int y, int c = 0) { return row(y)[size_t(x) * channels_ + c]; }
  T at(int x, int y, int c = 0) const { return row(y)[size_t(x) * channels_ + c]; }
  int step() const { return step_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  size_t rowBytes() const { return sizeof(T) * size_t(width_) * channels_; }

  // Every guard byte (around the buffer, in each row's padding, before each page-guarded
  // row) is intact.
  bool GuardsIntact() const {
    if (guard_ == Guard::kPageAfterImage) return AllGuardBytes(pages_.base(), lead_);
    if (guard_ == Guard::kPageAfterEachRow) {
      for (int y = 0; y < (height_ > 0 ? height_ : 1); ++y)
        if (!AllGuardBytes(first_ + size_t(y) * step_ - lead_, lead_)) return false;
      return true;
    }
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
      const uint8_t* r = first_ + size_t(y) * step_;
      out.insert(out.end(), r, r + rowBytes());
    }
    return out;
  }
  // Copies `height` rows of row bytes from src (rows `srcStep` bytes apart).
  void CopyFrom(const void* src, ptrdiff_t srcStep) {
    for (int y = 0; y < height_; ++y)
      if (rowBytes()) std::memcpy(row(y), static_cast<const uint8_t*>(src) + y * srcStep, rowBytes());
  }

 private:
  static bool AllGuardBytes(const uint8_t* p, size_t n) {
    uint8_t diff = 0;
    for (size_t i = 0; i < n; ++i) diff |= uint8_t(p[i] ^ kGuardByte);
    return diff == 0;
  }

  int width_, height_, channels_;
  Guard guard_;
  int step_ = 0;
  GuardedBuffer buf_;
  GuardedPages pages_;
  // Page-guarded: the accessible bytes before each row (from the page after the previous
  // row's guard page), or before the image.
  size_t lead_ = 0;
  uint8_t* first_ = nullptr;
};

// A page-guarded copy of a test image (rows `srcStep` bytes apart): over-reads of a row or of
// the image fault instead of reading neighbouring bytes.
template <typename T>
GuardedImage<T> PageGuardedCopy(const T* src, ptrdiff_t srcStep, int width, int height, int channels = 1,
                                Guard guard = Guard::kPageAfterEachRow) {
  GuardedImage<T> g(width, height, channels, guard);
  g.CopyFrom(src, srcStep);
  return g;
}

// A page-aligned region whose last `size` bytes end at an inaccessible page, minus `tail`.
class GuardPage {
 public:
  GuardPage(size_t size, size_t tail) {
    const size_t page = GuardedPages::PageSize(), span = GuardedPages::RoundUp(size + tail) + page;
    pages_ = GuardedPages(span, span);
    data_ = pages_.base() + span - page - tail - size;
  }
  uint8_t* data() { return data_; }

 private:
  GuardedPages pages_;
  uint8_t* data_;
};

}  // namespace rymtest
