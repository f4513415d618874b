// Shared pieces of the column-pass tests: source rows in tight allocations (so the sanitizer
// sees any read past a row), and a runner that compares a pass with a reference on every
// dispatch target, with guard bytes around the destination and the work buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace coltest {

template <typename T>
struct Rows {
  std::vector<std::vector<T>> data;
  std::vector<const T*> ptrs;
  // n rows of len elements; values from gen().
  template <typename Gen>
  Rows(int n, size_t len, Gen&& gen) : data(size_t(n)) {
    for (auto& r : data) {
      r.resize(len);
      for (auto& v : r) v = T(gen());
    }
    for (auto& r : data) ptrs.push_back(r.data());
  }
  const T* const* pp() const { return ptrs.data(); }
};

// A case's name in failure messages: the form, then region, kernel size and divisor.
inline std::string Name(const char* form, int w, int h, int k, int d) {
  return std::string(form) + " w" + std::to_string(w) + " h" + std::to_string(h) + " k" +
         std::to_string(k) + " div" + std::to_string(d);
}

// Runs call(ppSrc, dst, dstStep, roi, buffer) on every target and compares every element
// of the destination with ref(x, y) (x counts elements of a row).
template <typename TDst, typename TSrc, typename Call, typename Ref>
void ExpectMatchesReference(const std::string& what, const Rows<TSrc>& rows, int width,
                            int height, int channels, int32_t bufferSize, Call&& call,
                            Ref&& ref) {
  rymtest::ForEachTarget([&](const std::string& target) {
    rymtest::GuardedImage<TDst> dst(width, height, channels, 24);
    rymtest::GuardedBuffer buf(size_t(bufferSize), 3);
    const RymResult st = call(rows.pp(), dst.data(), dst.step(), RymSize32{width, height}, buf.data());
    ASSERT_EQ(st, rymOk) << what << " on " << target;
    ASSERT_TRUE(dst.GuardsIntact()) << what << " on " << target;
    ASSERT_TRUE(buf.GuardsIntact()) << what << " on " << target;
    const int W = width * channels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < W; ++x) {
        const TDst want = ref(x, y);
        const TDst got = dst.row(y)[x];
        if (std::memcmp(&want, &got, sizeof(TDst)) != 0) {
          FAIL() << what << " on " << target << ": element " << x << " of row " << y << " is "
                 << +got << ", expected " << +want;
        }
      }
    }
  });
}

}  // namespace coltest
