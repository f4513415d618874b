// A plain grayscale dilation and erosion for the test and the fuzz target: clamped
// coordinates, the exact sum of pixel and mask value, ordered selections that skip NaN.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace graymorphtest {

// The mask values of a form: float for 32f, int32 for 8u.
template <typename P>
using ValueOf = std::conditional_t<std::is_same_v<P, float>, float, int32_t>;

// at(c, r) reads the source pixel at column c, row r of the w x h image.
template <typename P, typename At>
std::vector<P> Reference(const At& at, int w, int h, const std::vector<ValueOf<P>>& v, int mw, int mh, int ax, int ay,
                         bool dilate) {
  std::vector<P> out(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if constexpr (std::is_same_v<P, float>) {
        float acc = dilate ? -FLT_MAX : FLT_MAX;
        for (int i = 0; i < mh; ++i)
          for (int j = 0; j < mw; ++j) {
            const int r = std::clamp(y + i - ay, 0, h - 1), c = std::clamp(x + j - ax, 0, w - 1);
            const float s = at(c, r) + v[size_t(i) * mw + j];
            if (dilate ? s > acc : s < acc) acc = s;
          }
        out[size_t(y) * w + x] = acc;
      } else {
        int64_t acc = dilate ? 0 : 255;
        for (int i = 0; i < mh; ++i)
          for (int j = 0; j < mw; ++j) {
            const int r = std::clamp(y + i - ay, 0, h - 1), c = std::clamp(x + j - ax, 0, w - 1);
            const int64_t s = int64_t(at(c, r)) + v[size_t(i) * mw + j];
            acc = dilate ? std::max(acc, s) : std::min(acc, s);
          }
        out[size_t(y) * w + x] = uint8_t(std::clamp<int64_t>(acc, 0, 255));
      }
    }
  return out;
}

}  // namespace graymorphtest
