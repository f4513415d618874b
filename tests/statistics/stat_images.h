// Test images of the statistics families: the last row of the source and of the mask ends
// at an inaccessible page, the row padding holds values that would change any result that
// read them, and masks are random with bytes 1..255 for selected pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "statistics/stat_reference.h"
#include "support/guarded.h"
#include "support/random.h"

namespace rymtest {

template <typename T>
class StatTestImage {
 public:
  // padElems elements of padding after each row; maskPad bytes after each mask row.
  StatTestImage(int width, int height, int channels, int padElems = 3, int maskPad = 5)
      : w_(width), h_(height), c_(channels),
        step_(int((int64_t(width) * channels + padElems) * int64_t(sizeof(T)))),
        maskStep_(width + maskPad),
        src_(new GuardPage(size_t(step_) * (height - 1) + sizeof(T) * size_t(width) * channels, 0)),
        mask_(new GuardPage(size_t(maskStep_) * (height - 1) + size_t(width), 0)) {
    // Padding: NaN for floats, the largest value for integers.
    const T pad = std::numeric_limits<T>::has_quiet_NaN ? std::numeric_limits<T>::quiet_NaN()
                                                        : std::numeric_limits<T>::max();
    for (int y = 0; y < h_; ++y) {
      T* r = row(y);
      const int64_t end = y + 1 < h_ ? step_ / int64_t(sizeof(T)) : int64_t(w_) * c_;
      for (int64_t i = int64_t(w_) * c_; i < end; ++i) r[i] = pad;
      uint8_t* m = maskRow(y);
      const int64_t mend = y + 1 < h_ ? maskStep_ : w_;
      for (int64_t i = 0; i < mend; ++i) m[i] = i < w_ ? 1 : 0x77;
    }
  }
  T* row(int y) { return reinterpret_cast<T*>(src_->data() + int64_t(y) * step_); }
  uint8_t* maskRow(int y) { return mask_->data() + int64_t(y) * maskStep_; }
  T& at(int x, int y, int ch = 0) { return row(y)[int64_t(x) * c_ + ch]; }
  const T* data() { return row(0); }
  const uint8_t* mask() { return maskRow(0); }
  int step() const { return step_; }
  int maskStep() const { return maskStep_; }
  int width() const { return w_; }
  int height() const { return h_; }

  void FillRandom(Rng& rng) {
    for (int y = 0; y < h_; ++y) rng.Fill(row(y), size_t(w_) * c_);
  }
  void Fill(T v) {
    for (int y = 0; y < h_; ++y)
      for (int i = 0; i < w_ * c_; ++i) row(y)[i] = v;
  }
  // Each pixel selected with probability `p`, by a random nonzero byte.
  void RandomMask(Rng& rng, double p) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) maskRow(y)[x] = rng.Real(0, 1) < p ? uint8_t(rng.Int(1, 255)) : 0;
  }
  void FillMask(uint8_t v) {
    for (int y = 0; y < h_; ++y) std::memset(maskRow(y), v, size_t(w_));
  }
  StatImage<T> View(bool masked, int coi) {
    return {data(), step_, masked ? mask() : nullptr, maskStep_, w_, h_, c_, coi};
  }

 private:
  int w_, h_, c_, step_, maskStep_;
  std::unique_ptr<GuardPage> src_, mask_;
};

}  // namespace rymtest
