// The Sobel kernel generator, 16s and 32f, under random sizes, derivative orders and signs
// (valid and refused): the taps against the exact polynomial product where single precision
// holds them exactly, the 16s range rule, the 32f sign of zero taps, exactly kernelSize values
// of storage and nothing written on an error.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

using rymfuzz::Input;

// Tap j: the coefficient of z^(n - 1 - j) in (1 + z)^(n - 1 - dx) (1 - z)^dx, exactly.
std::vector<int64_t> Taps(int n, int dx) {
  std::vector<int64_t> p{1};
  for (int i = 0; i < n - 1; ++i) {
    const int64_t s = i < n - 1 - dx ? 1 : -1;  // multiply by (1 + s z)
    std::vector<int64_t> q(p.size() + 1, 0);
    for (size_t k = 0; k < p.size(); ++k) {
      q[k] += p[k];
      q[k + 1] += s * p[k];
    }
    p = q;
  }
  return std::vector<int64_t>(p.rbegin(), p.rend());
}

template <typename T>
void Run(Input& in) {
  const bool valid = !in.OneIn(6);
  const int n = valid ? 2 * int(in.Int(0, 20)) + 1 : in.Pick<int>({0, -1, -3, 2, 4, 40, int(in.Int(-50, 50))});
  const int dx = valid ? int(in.Int(0, n - 1)) : in.Pick<int>({-1, n, n + 1, int(in.Int(-5, 45))});
  const int sign = in.Pick<int>({0, 1, -1, 7, -7, INT32_MIN, INT32_MAX});
  const bool null = in.OneIn(32);
  const size_t slots = n > 0 ? size_t(n) : 0;
  rymfuzz::ExactArray<T> dst(slots);
  rymtest::Rng rng(in.Bits32());
  std::vector<uint8_t> before(slots * sizeof(T));
  rng.FillBytes(before.data(), before.size());
  if (slots) std::memcpy(dst.data(), before.data(), before.size());

  RymResult expect = rymOk;
  std::vector<int64_t> taps;
  if (null) {
    expect = rymErrNullPointer;
  } else if (n < 1 || n % 2 == 0 || dx < 0 || dx >= n) {
    expect = rymErrBadSize;
  } else {
    taps = Taps(n, dx);
    if (sign < 0)
      for (int64_t& t : taps) t = -t;
    if constexpr (sizeof(T) == 2)
      for (int64_t t : taps)
        if (t < -32768 || t > 32767) expect = rymErrOutOfRange;
  }
  RymResult got;
  if constexpr (sizeof(T) == 2)
    got = rymiGenSobelKernel_16s(null ? nullptr : dst.data(), n, dx, sign);
  else
    got = rymiGenSobelKernel_32f(null ? nullptr : dst.data(), n, dx, sign);
  const char* what = sizeof(T) == 2 ? "16s" : "32f";
  RYM_FUZZ_CHECK(got == expect, "GenSobelKernel_%s n %d dx %d sign %d: status %d, expected %d", what, n, dx, sign,
                 int(got), int(expect));
  if (expect != rymOk) {
    RYM_FUZZ_CHECK(slots == 0 || std::memcmp(dst.data(), before.data(), before.size()) == 0,
                   "GenSobelKernel_%s n %d dx %d: status %d, yet the taps changed", what, n, dx, int(got));
    return;
  }
  for (int j = 0; j < n; ++j) {
    if constexpr (sizeof(T) == 2) {
      RYM_FUZZ_CHECK(dst[size_t(j)] == taps[size_t(j)], "GenSobelKernel_16s n %d dx %d sign %d: tap %d is %d, not %lld",
                     n, dx, sign, j, int(dst[size_t(j)]), (long long)taps[size_t(j)]);
    } else {
      const float have = dst[size_t(j)];
      RYM_FUZZ_CHECK(std::isfinite(have), "GenSobelKernel_32f n %d dx %d: tap %d is %g", n, dx, j, double(have));
      // Every partial product's coefficients stay below 2^(n - 1) in magnitude: exact up to
      // n = 23; beyond, each of the n - 1 steps may round by 2^(n - 1) units of 2^-24.
      if (n > 23) {
        RYM_FUZZ_CHECK(std::fabs(double(have) - double(taps[size_t(j)])) <= std::ldexp(double(n), n - 1 - 24),
                       "GenSobelKernel_32f n %d dx %d sign %d: tap %d is %g, far from %lld", n, dx, sign, j,
                       double(have), (long long)taps[size_t(j)]);
        continue;
      }
      const float want = taps[size_t(j)] == 0 && sign < 0 ? -0.0f : float(taps[size_t(j)]);
      RYM_FUZZ_CHECK(std::memcmp(&have, &want, 4) == 0, "GenSobelKernel_32f n %d dx %d sign %d: tap %d is %g, not %g",
                     n, dx, sign, j, double(have), double(want));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.OneIn(2))
    Run<int16_t>(in);
  else
    Run<float>(in);
  return 0;
}
