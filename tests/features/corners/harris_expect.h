// Expectations shared by the Harris and line-suppression tests: pixels against a model (bit
// patterns compared, the first few differences reported), and argument checks in their
// documented order.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rymcv.h"

namespace harristest {

// got(x, y) against want(i) over a W x H region, i = y W + x.
template <class Got, class Want>
void ExpectPixels(int W, int H, Got&& got, Want&& want, const std::string& what) {
  int bad = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const auto g = got(x, y);
      const auto w = want(size_t(y) * size_t(W) + size_t(x));
      static_assert(sizeof g == sizeof w);
      if (std::memcmp(&g, &w, sizeof g) != 0 && bad++ < 3)
        ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << +g << " want " << +w;
    }
}

// One step of a check-order table: an argument broken so that its check fails.
template <class Args>
struct BrokenArg {
  const char* what;
  RymResult want;
  void (*breakIt)(Args&);
};

// Each step breaks one more argument, from the last documented check to the first, so the
// status of every step is that of the argument it names; no step may write the destination.
template <class Args, class Image, class Call>
void ExpectChecksInOrder(Args a, const std::vector<BrokenArg<Args>>& steps, const Image& dst, Call&& call) {
  for (const BrokenArg<Args>& s : steps) {
    s.breakIt(a);
    const std::vector<uint8_t> before = dst.PixelBytes();
    EXPECT_EQ(call(a), s.want) << s.what;
    EXPECT_EQ(dst.PixelBytes(), before) << s.what;
  }
}

}  // namespace harristest
