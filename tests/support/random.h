// Deterministic random data for tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>

namespace rymtest {

class Rng {
 public:
  explicit Rng(uint64_t seed = 12345) : gen_(seed) {}
  uint64_t Bits() { return gen_(); }
  int64_t Int(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(gen_); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen_); }
  // A value spread over the whole range of T (floats: finite values of a moderate range).
  template <typename T>
  T Value() {
    if constexpr (std::is_floating_point_v<T>) {
      return T(Real(-1000.0, 1000.0));
    } else {
      return T(Int(int64_t(std::numeric_limits<T>::min()), int64_t(std::numeric_limits<T>::max())));
    }
  }
  template <typename T>
  void Fill(T* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = Value<T>();
  }
  void FillBytes(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = uint8_t(gen_());
  }

 private:
  std::mt19937_64 gen_;
};

// Fills the pixels of a guarded image with random values.
template <typename Image>
void FillRandom(Image& img, Rng& rng) {
  for (int y = 0; y < img.height(); ++y) rng.Fill(img.row(y), size_t(img.width()) * img.channels());
}

}  // namespace rymtest
