// Fills and copies against memset and memcpy of the same bytes.
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "core/memory.h"

namespace {

// These sizes run from 4 KiB to 64 MiB. Each is a multiple of 4096, so n / 2, n / 4 and n / 4096
// below divide without remainder, and the largest, 67108864, still fits the int32_t lengths.
constexpr int64_t kSizes[] = {4 << 10, 256 << 10, 4 << 20, 64 << 20};

struct Buffers {
  // Filling both vectors writes their pages here, before the timed loop, so first-touch page
  // faults are not measured. The 64 spare bytes lie beyond the n that the calls are given.
  explicit Buffers(size_t n) : src(n + 64, 1), dst(n + 64, 0) {}
  std::vector<uint8_t> src, dst;
};

template <typename Fn>
void Run(benchmark::State& state, Fn fn) {
  const size_t n = size_t(state.range(0));
  Buffers b(n);
  for (auto _ : state) {
    fn(b.src.data(), b.dst.data(), n);
    // Letting the pointer escape and then clobbering memory makes the stores observable; otherwise
    // the compiler could drop a memset or memcpy whose result is never read.
    benchmark::DoNotOptimize(b.dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}

// Each size of ours and of the baseline registered side by side, so that the two run
// close together in time on a loaded machine.
#define RYM_PAIR(kase, ours, base)                                                        \
  void BM_##kase##_ours(benchmark::State& s) { Run(s, ours); }                            \
  void BM_##kase##_base(benchmark::State& s) { Run(s, base); }                            \
  const bool kRegistered_##kase = [] {                                                    \
    for (int64_t n : kSizes) {                                                            \
      benchmark::RegisterBenchmark(#kase "/ours", BM_##kase##_ours)->ArgName("bytes")->Arg(n); \
      benchmark::RegisterBenchmark(#kase "/base", BM_##kase##_base)->ArgName("bytes")->Arg(n); \
    }                                                                                     \
    return true;                                                                          \
  }();

// The baselines take the same (source, destination, bytes) arguments as the library calls, so one
// Run times both; fills ignore the source.
auto kMemset = [](const uint8_t*, uint8_t* d, size_t n) { std::memset(d, 0x5A, n); };
auto kMemzero = [](const uint8_t*, uint8_t* d, size_t n) { std::memset(d, 0, n); };
auto kMemcpy = [](const uint8_t* s, uint8_t* d, size_t n) { std::memcpy(d, s, n); };

// The lambda stands in parentheses because the preprocessor would otherwise split it at the commas
// of its body.
RYM_PAIR(Set_8u, ([](const uint8_t*, uint8_t* d, size_t n) { rym::Set_8u(0x5A, d, int32_t(n)); }), kMemset)
RYM_PAIR(Set_16u, ([](const uint8_t*, uint8_t* d, size_t n) {
           // Lengths are in elements here: 4096 bytes become 2048 values, and 0x5A5A leaves the
           // same bytes as the baseline's 0x5A.
           rym::Set_16u(0x5A5A, reinterpret_cast<uint16_t*>(d), int32_t(n / 2));
         }),
         kMemset)
RYM_PAIR(Set_32f, ([](const uint8_t*, uint8_t* d, size_t n) {
           rym::Set_32f(1.5f, reinterpret_cast<float*>(d), int32_t(n / 4));
         }),
         kMemset)
RYM_PAIR(Zero_8u, ([](const uint8_t*, uint8_t* d, size_t n) { rym::Zero_8u(d, int32_t(n)); }), kMemzero)
RYM_PAIR(Zero_32s, ([](const uint8_t*, uint8_t* d, size_t n) {
           rym::Zero_32s(reinterpret_cast<int32_t*>(d), int32_t(n / 4));
         }),
         kMemzero)
RYM_PAIR(Copy_8u, ([](const uint8_t* s, uint8_t* d, size_t n) { rym::Copy_8u(s, d, int32_t(n)); }), kMemcpy)
RYM_PAIR(Copy_32s, ([](const uint8_t* s, uint8_t* d, size_t n) {
           rym::Copy_32s(reinterpret_cast<const int32_t*>(s), reinterpret_cast<int32_t*>(d), int32_t(n / 4));
         }),
         kMemcpy)
// Region forms over an image of 4096-byte rows with a padded step.
RYM_PAIR(Copy_8u_C1R, ([](const uint8_t* s, uint8_t* d, size_t n) {
           // Each row writes 4032 bytes and skips 64, so rows are not contiguous; 256 KiB gives 64
           // rows.
           const int w = 4096 - 64, h = int(n / 4096);
           if (h > 0) rym::Copy_8u_C1R(s, 4096, d, 4096, RymSize32{w, h});
           else rym::Copy_8u_C1R(s, int(n), d, int(n), RymSize32{int(n) - 64, 1});
         }),
         kMemcpy)
RYM_PAIR(Set_8u_C1R, ([](const uint8_t*, uint8_t* d, size_t n) {
           const int w = 4096 - 64, h = int(n / 4096);
           if (h > 0) rym::Set_8u_C1R(0x5A, d, 4096, RymSize32{w, h});
           else rym::Set_8u_C1R(0x5A, d, int(n), RymSize32{int(n) - 64, 1});
         }),
         kMemset)

}  // namespace

RYM_BENCH_MAIN()
