// Shared pieces of the gradient tests: a source canvas with readable memory around the region,
// guarded destination planes, a guard page, and the border codes the filters take.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/guarded.h"
#include "support/random.h"

namespace gradtest {

// A W x H region of T with `margin` readable pixels on every side; pixels random (floats:
// any value in [-1000, 1000), or small integers when `integers`).
template <typename T>
struct Canvas {
  Canvas(int w, int h, uint64_t seed, bool integers = false, int margin = 3)
      : width(w), height(h), margin(margin), stride(w + 2 * margin + 5),
        pixels(size_t(stride) * size_t(h + 2 * margin)) {
    rymtest::Rng rng(seed);
    for (T& v : pixels) {
      if constexpr (sizeof(T) == 1) v = T(rng.Int(0, 255));
      else v = integers ? T(rng.Int(-40, 40)) : rng.Value<T>();
    }
  }
  T* region() { return pixels.data() + size_t(margin) * stride + margin; }
  int step() const { return stride * int(sizeof(T)); }
  T& at(int x, int y) { return region()[int64_t(y) * stride + x]; }
  int width, height, margin, stride;
  std::vector<T> pixels;
};

// Page-aligned memory whose last `size` bytes end at an inaccessible page.
class GuardPage : public rymtest::GuardPage {
 public:
  explicit GuardPage(size_t size) : rymtest::GuardPage(size, 0) {}
};

// Border codes: every rule with every set of side flags, and the all-in-memory code.
inline std::vector<int> AllBorderCodes() {
  std::vector<int> codes;
  for (int rule : {1, 3, 6})
    for (int flags = 0; flags < 16; ++flags) codes.push_back(rule | (flags << 4));
  codes.push_back(0xF0);
  return codes;
}
// A smaller set crossing each side flag on its own, the pairs and all four.
inline std::vector<int> SomeBorderCodes() {
  std::vector<int> codes;
  for (int rule : {1, 3, 6})
    for (int flags : {0x00, 0x10, 0x20, 0x40, 0x80, 0x50, 0xA0, 0xF0}) codes.push_back(rule | flags);
  return codes;
}

inline bool Same(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return x == y;
}

}  // namespace gradtest
