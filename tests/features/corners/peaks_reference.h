// A plain 3x3 peak search for the tests: the definition applied pixel by pixel.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "rymcv.h"

namespace peakstest {

// The definition, pixel by pixel: the neighbourhood's extreme and the magnitude test.
template <typename T>
std::vector<RymPoint32> Reference(const std::vector<T>& img, int W, int H, T threshold, int norm, int margin,
                                  size_t maxPoints) {
  std::vector<RymPoint32> out;
  for (int y = margin; y < H - margin; ++y)
    for (int x = margin; x < W - margin; ++x) {
      const T v = img[size_t(y) * W + x];
      double mag;
      if constexpr (std::is_same_v<T, float>) {
        mag = std::fabs(double(v));
      } else {
        mag = v == INT32_MIN ? -1.0 : std::fabs(double(v));
      }
      if (!(mag > double(threshold))) continue;
      bool peak = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (norm == rymNormL1 && dx && dy) continue;
          const T q = img[size_t(y + dy) * W + x + dx];
          if (std::isnan(double(q))) peak = false;
          if (v > T(0) ? q > v : q < v) peak = false;
        }
      if (peak && out.size() < maxPoints) out.push_back({x, y});
    }
  return out;
}

}  // namespace peakstest
