// Element-wise maxima and minima, square roots, magnitudes and the vector arctangent on
// arrays of 1 Mi elements (and 16 Ki, which stay in the first-level caches), against plain
// scalar loops of the same formulas (kept scalar: the auto-vectorizer is off for them).
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench_ratio.h"
#include "core/arith.h"

namespace {

// Measures the library's element-wise array routines against scalar loops that take the same
// arguments, so one runner can time either. Macros generate an ours/base pair of benchmarks for
// each routine and element type, and every pair runs at two lengths. The runner always allocates
// kLen elements and passes the wanted length separately, so a registered length must not exceed
// kLen.
constexpr int64_t kLen = 1 << 20;

// GCC turns its auto-vectorizer off per function, clang per loop (it has no such attribute).
#if defined(__clang__)
#define RYM_SCALAR __attribute__((noinline))
#define RYM_SCALAR_LOOP _Pragma("clang loop vectorize(disable) interleave(disable)")
#else
#define RYM_SCALAR __attribute__((noinline, optimize("no-tree-vectorize")))
#define RYM_SCALAR_LOOP
#endif

// Inputs come from a xorshift generator with a fixed seed, so every instance of the same T holds
// identical data and both sides of a pair see the same values.
template <typename T>
struct Arrays {
  Arrays() : a(kLen), b(kLen), d(kLen) {
    uint64_t s = 88172645463325252ull;
    for (int64_t i = 0; i < kLen; ++i) {
      // Xorshift maps only zero to zero, so the nonzero seed keeps the sequence from getting
      // stuck.
      s ^= s << 13, s ^= s >> 7, s ^= s << 17;
      if constexpr (std::is_floating_point_v<T>) {
        // The remainder shifts to -100000..100000, so a spans about -1031..1031 and b about
        // -1124..1124, with both signs and fractional parts.
        a[i] = T(int64_t(s % 200001) - 100000) / T(97);
        b[i] = T(int64_t((s >> 20) % 200001) - 100000) / T(89);
      } else {
        // The casts keep the low bits: for uint8_t, a takes bits 0-7 and b bits 24-31 of the same
        // draw, so the two don't overlap.
        a[i] = T(s);
        b[i] = T(s >> 24);
      }
    }
  }
  std::vector<T> a, b, d;
};

template <typename T, typename Fn>
void Run(benchmark::State& state, Fn fn) {
  // One static exists per (T, Fn) pair. Each lambda has its own type and so its own arrays, while
  // scalar functions of the same signature share one set. It is filled on the first call, before
  // the timed loop.
  static Arrays<T> arr;
  const int64_t n = state.range(0);
  for (auto _ : state) {
    fn(arr.a.data(), arr.b.data(), arr.d.data(), n);
    benchmark::DoNotOptimize(arr.d.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

template <typename T>
RYM_SCALAR void ScalarMax(const T* a, const T* b, T* d, int64_t n) {
  // On a tie, or if either operand were NaN, the comparison is false and b[i] is stored.
  RYM_SCALAR_LOOP
  for (int64_t i = 0; i < n; ++i) d[i] = a[i] > b[i] ? a[i] : b[i];
}
template <typename T>
RYM_SCALAR void ScalarMin(const T* a, const T* b, T* d, int64_t n) {
  RYM_SCALAR_LOOP
  for (int64_t i = 0; i < n; ++i) d[i] = a[i] < b[i] ? a[i] : b[i];
}
RYM_SCALAR void ScalarSqrt(const float* a, const float*, float* d, int64_t n) {
  RYM_SCALAR_LOOP
  for (int64_t i = 0; i < n; ++i) d[i] = std::sqrt(a[i]);
}
RYM_SCALAR void ScalarMagnitude(const float* x, const float* y, float* d, int64_t n) {
  // y² is rounded first, then x² is added with a single rounding: for 3 and 4, fma(3, 3, 16) = 25
  // and the root is 5.
  RYM_SCALAR_LOOP
  for (int64_t i = 0; i < n; ++i) d[i] = std::sqrt(std::fma(x[i], x[i], y[i] * y[i]));
}
// The fast-path formula of the vector arctangent, one element at a time.
RYM_SCALAR void ScalarAtan2(const float* y, const float* x, float* d, int64_t n) {
  const float c[9] = {1.0f, -0.333330423f, 0.199919209f, -0.141975284f, 0.10614863f,
                      -0.0744441226f, 0.0419345051f, -0.0155730704f, 0.00271873176f};
  RYM_SCALAR_LOOP
  for (int64_t i = 0; i < n; ++i) {
    const float a = std::fabs(y[i]), b = std::fabs(x[i]);
    // The negated range test also catches NaN, for which every comparison is false, as well as
    // infinities and extreme magnitudes. These elements take the library's special-case routine,
    // and the polynomial below sees only ordinary values.
    if (a == 0.0f || b == 0.0f || !(a >= 0x1p-125f && a < 0x1p123f && b >= 0x1p-125f && b < 0x1p123f)) {
      d[i] = rym::Atan2Vec_32f_Special(y[i], x[i]);
      continue;
    }
    const bool below = a < b;
    // Keeps |t| at most 1. When a >= b the identity atan(a/b) = π/2 + atan(-b/a) applies, and the
    // π/2 is added in the last fma.
    const float t = below ? a / b : -b / a;
    const float s = t * t, s2 = s * s;
    // Even and odd coefficients are evaluated separately in s2 and joined as o * s + e, which
    // equals the sum of c[i] * s^i.
    const float e = std::fma(std::fma(std::fma(std::fma(c[8], s2, c[6]), s2, c[4]), s2, c[2]), s2, c[0]);
    const float o = std::fma(std::fma(std::fma(c[7], s2, c[5]), s2, c[3]), s2, c[1]);
    float v = std::fma(std::fma(o, s, e), t, below ? 0.0f : 1.57079637f);
    // v is the angle for |y| and |x|; a negative x mirrors it to π - v, and the sign of y is
    // applied last. For y = 1, x = -1: t = -1, v is about 0.785, and the result is about 2.356.
    if (std::signbit(x[i])) v = 3.14159274f - v;
    d[i] = std::copysign(v, y[i]);
  }
}

// kase is both pasted into the function names and stringized into the benchmark names, so it must
// be a valid identifier and unique in this namespace.
#define RYM_CASE(kase, T, ours, base)                                                              \
  void BM_##kase##_ours(benchmark::State& s) { Run<T>(s, ours); }                                 \
  void BM_##kase##_base(benchmark::State& s) { Run<T>(s, base); }                                 \
  BENCHMARK(BM_##kase##_ours)->Name(#kase "/ours")->ArgName("len")->Arg(kLen)->Arg(16 << 10);      \
  BENCHMARK(BM_##kase##_base)->Name(#kase "/base")->ArgName("len")->Arg(kLen)->Arg(16 << 10);

#define RYM_MAXMIN_CASES(sfx, T)                                                                           \
  RYM_CASE(MaxEvery_##sfx, T, ([](const T* a, const T* b, T* d, int64_t n) {                              \
             rym::MaxEvery_##sfx(a, b, d, uint32_t(n));                                                    \
           }),                                                                                             \
           ScalarMax<T>)                                                                                   \
  RYM_CASE(MinEvery_##sfx, T, ([](const T* a, const T* b, T* d, int64_t n) {                              \
             rym::MinEvery_##sfx(a, b, d, uint32_t(n));                                                    \
           }),                                                                                             \
           ScalarMin<T>)

RYM_MAXMIN_CASES(8u, uint8_t)
RYM_MAXMIN_CASES(16u, uint16_t)
RYM_MAXMIN_CASES(32f, float)
RYM_MAXMIN_CASES(64f, double)

RYM_CASE(Sqrt_32f, float, ([](const float* a, const float*, float* d, int64_t n) { rym::Sqrt_32f(a, d, int32_t(n)); }),
         ScalarSqrt)
RYM_CASE(Magnitude_32f, float,
         ([](const float* x, const float* y, float* d, int64_t n) { rym::Magnitude_32f(x, y, d, int32_t(n)); }),
         ScalarMagnitude)
RYM_CASE(Atan2Vec_32f, float,
         ([](const float* y, const float* x, float* d, int64_t n) { rym::Atan2Vec_32f(y, x, d, int32_t(n)); }),
         ScalarAtan2)

}  // namespace

RYM_BENCH_MAIN()
