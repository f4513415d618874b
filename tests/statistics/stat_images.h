// Test images of the statistics families: every row of the source and of the mask ends at
// an inaccessible page, so a read past a row's end faults; masks are random with bytes 1..255
// for selected pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "statistics/stat_reference.h"
#include "support/guarded.h"
#include "support/random.h"

namespace rymtest {

template <typename T>
class StatTestImage {
 public:
  StatTestImage(int width, int height, int channels)
      : w_(width), h_(height), c_(channels), src_(width, height, channels, Guard::kPageAfterEachRow),
        mask_(width, height, 1, Guard::kPageAfterEachRow) {
    for (int y = 0; y < h_; ++y) {
      std::memset(row(y), 0, src_.rowBytes());
      std::memset(maskRow(y), 1, size_t(w_));
    }
  }
  T* row(int y) { return src_.row(y); }
  uint8_t* maskRow(int y) { return mask_.row(y); }
  T& at(int x, int y, int ch = 0) { return row(y)[int64_t(x) * c_ + ch]; }
  const T* data() { return row(0); }
  const uint8_t* mask() { return maskRow(0); }
  int step() const { return src_.step(); }
  int maskStep() const { return mask_.step(); }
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
    return {data(), step(), masked ? mask() : nullptr, maskStep(), w_, h_, c_, coi};
  }

 private:
  int w_, h_, c_;
  GuardedImage<T> src_;
  GuardedImage<uint8_t> mask_;
};

}  // namespace rymtest
