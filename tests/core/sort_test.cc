// In-place sort of doubles: checks, the selection/partition switch, sorted, reversed,
// constant and few-valued inputs, every small array over three values, NaNs (which go to the
// end), the pending-range bound, and the key encoding the inpainting relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/arith.h"
#include "support/fp_compare.h"
#include "support/random.h"

namespace {

using rymtest::Bits;

// Non-NaN values ascending (numeric order, either zero sign first), then every NaN.
void ExpectSorted(const std::vector<double>& in, const std::vector<double>& out) {
  ASSERT_EQ(in.size(), out.size());
  size_t numbers = 0;
  for (double v : in) numbers += !std::isnan(v);
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(std::isnan(out[i]), i >= numbers) << i;
  for (size_t i = 1; i < numbers; ++i) ASSERT_LE(out[i - 1], out[i]) << i;
  // Same multiset of bit patterns.
  std::vector<uint64_t> a, b;
  for (double v : in) a.push_back(Bits(v));
  for (double v : out) b.push_back(Bits(v));
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  ASSERT_EQ(a, b);
}

int32_t SortCounted(std::vector<double>& v) {
  int32_t pending = -1;
  rym::SortAscend_64f_Kernel(v.data(), int32_t(v.size()), &pending);
  return pending;
}

TEST(SortAscend, Checks) {
  double v[2] = {2, 1};
  EXPECT_EQ(rym::SortAscend_64f_I(nullptr, 0), rymErrNullPointer);
  EXPECT_EQ(rym::SortAscend_64f_I(nullptr, 5), rymErrNullPointer);
  EXPECT_EQ(rym::SortAscend_64f_I(v, 0), rymErrBadSize);
  EXPECT_EQ(rym::SortAscend_64f_I(v, 1), rymOk);
  EXPECT_EQ(v[0], 2.0);
  EXPECT_EQ(rym::SortAscend_64f_I(v, 2), rymOk);
  EXPECT_EQ(v[0], 1.0);
}

TEST(SortAscend, ShapesAroundTheSwitch) {
  for (int n : {2, 3, 8, 9, 10, 11, 17, 100, 1001}) {
    std::vector<std::vector<double>> shapes(4, std::vector<double>(n));
    for (int i = 0; i < n; ++i) {
      shapes[0][i] = i;
      shapes[1][i] = n - i;
      shapes[2][i] = 3.25;
      shapes[3][i] = (i * 7) % 3 - 1.0;
    }
    for (auto& s : shapes) {
      std::vector<double> out = s;
      ASSERT_EQ(rym::SortAscend_64f_I(out.data(), n), rymOk);
      ExpectSorted(s, out);
    }
  }
}

// Every array of length 10 to 12 over {0, 1, 2} (and zeros of both signs for length 10).
TEST(SortAscend, EverySmallArrayOverThreeValues) {
  for (int n = 10; n <= 12; ++n) {
    int total = 1;
    for (int i = 0; i < n; ++i) total *= 3;
    std::vector<double> v(n);
    for (int code = 0; code < total; ++code) {
      int c = code;
      for (int i = 0; i < n; ++i, c /= 3) v[i] = n == 10 ? (c % 3 == 0 ? -0.0 : c % 3 == 1 ? 0.0 : 1.0) : c % 3;
      std::vector<double> out = v;
      rym::SortAscend_64f_Kernel(out.data(), n, nullptr);
      for (int i = 1; i < n; ++i) ASSERT_LE(out[i - 1], out[i]) << code;
    }
  }
}

TEST(SortAscend, NaNsTerminateAndGoLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::vector<double>> inputs;
  inputs.push_back(std::vector<double>(9, 1.0));
  inputs.back().push_back(nan);  // nine equal values followed by a NaN
  inputs.push_back(std::vector<double>(1000, nan));
  rymtest::Rng rng(1);
  for (int k = 0; k < 20; ++k) {
    std::vector<double> v(int(rng.Int(2, 3000)));
    for (auto& x : v) x = rng.Int(0, 2) == 0 ? -nan : double(rng.Int(-5, 5));
    inputs.push_back(v);
  }
  for (auto& in : inputs) {
    std::vector<double> out = in;
    ASSERT_EQ(rym::SortAscend_64f_I(out.data(), int32_t(out.size())), rymOk);
    ExpectSorted(in, out);
  }
}

TEST(SortAscend, PendingRangesStayWithinBound) {
  const int n = 1 << 20;
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = n - i;
  std::vector<double> in = v;
  const int32_t deepest = SortCounted(v);
  EXPECT_LE(deepest, 28);
  ExpectSorted(in, v);
  rymtest::Rng rng(77);
  for (auto& x : v) x = rng.Real(-1, 1);
  in = v;
  EXPECT_LE(SortCounted(v), 28);
  ExpectSorted(in, v);
}

// Keys whose low significand bits carry an index: equal distances come out by index.
TEST(SortAscend, IndexCarryingKeys) {
  rymtest::Rng rng(5);
  std::vector<double> keys;
  std::vector<std::pair<double, int>> ref;
  for (int i = 0; i < 5000; ++i) {
    const double dist = double(rng.Int(1, 40)) * 0.5;
    const double key = rymtest::FromBits<double>((Bits(dist) & ~0xFFFFull) | uint64_t(i));
    keys.push_back(key);
    ref.push_back({dist, i});
  }
  std::sort(ref.begin(), ref.end());
  ASSERT_EQ(rym::SortAscend_64f_I(keys.data(), int32_t(keys.size())), rymOk);
  for (size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(int(Bits(keys[i]) & 0xFFFF), ref[i].second) << i;
}

}  // namespace
