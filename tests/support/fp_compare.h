// Floating-point comparisons for tests: bit equality, distance in units in the last place,
// and typed arrays with guard bytes around them.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "support/guarded.h"

namespace rymtest {

template <typename T>
inline auto Bits(T v) {
  using U = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t,
                                                                 std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>;
  U u;
  std::memcpy(&u, &v, sizeof v);
  return u;
}

template <typename T>
inline T FromBits(std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t> b) {
  T v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Distance of `got` from the exact value `ref` in units of the last place of T at `ref`
// (ulp taken at the binade of ref; subnormal spacing below the normal range).
template <typename T>
inline double UlpError(T got, long double ref) {
  if (std::isnan(ref) || std::isnan(got)) return (std::isnan(ref) && std::isnan(got)) ? 0.0 : 1e30;
  if (std::isinf(ref) || std::isinf(got)) return (got == ref) ? 0.0 : 1e30;
  const long double a = std::fabs(ref);
  int e = 0;
  constexpr int kMant = std::numeric_limits<T>::digits;
  constexpr int kMinExp = std::numeric_limits<T>::min_exponent;
  if (a == 0) {
    e = kMinExp;
  } else {
    std::frexp(a, &e);
    if (e < kMinExp) e = kMinExp;
  }
  const long double ulp = std::ldexp(1.0L, e - kMant);
  return double(std::fabs(static_cast<long double>(got) - ref) / ulp);
}

// Results of two dispatch targets agree: the same bits, or NaN in both. A NaN that arithmetic
// makes (a NaN operand, or infinities of both signs in one sum) is NaN on every target, but
// its sign and payload follow each target's order of operations.
template <typename T>
inline bool SameResult(T a, T b) {
  return std::isnan(a) ? std::isnan(b) : Bits(a) == Bits(b);
}
// The first index where two targets' results disagree, or -1.
template <typename T>
inline long FirstDifferentResult(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameResult(a[i], b[i])) return long(i);
  return -1;
}

// n elements of T with guard bytes before and after, `offset` bytes past a 64-byte boundary.
template <typename T>
class GuardedArray {
 public:
  explicit GuardedArray(size_t n, size_t offset = 0) : n_(n), buf_(n * sizeof(T), offset) {}
  T* data() { return reinterpret_cast<T*>(buf_.data()); }
  const T* data() const { return reinterpret_cast<const T*>(buf_.data()); }
  T& operator[](size_t i) { return data()[i]; }
  size_t size() const { return n_; }
  bool GuardsIntact() const { return buf_.GuardsIntact(); }
  std::vector<T> Values() const { return std::vector<T>(data(), data() + n_); }
  void Assign(const std::vector<T>& v) { std::memcpy(data(), v.data(), n_ * sizeof(T)); }

 private:
  size_t n_;
  GuardedBuffer buf_;
};

}  // namespace rymtest
