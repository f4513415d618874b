// Shared pieces of the libFuzzer targets: the fuzzer's bytes read as a stream of small
// choices, buffers of exactly the bytes a call may touch (the sanitizer faults on any access
// beyond them), the dispatch target of a run, and a check that stops the fuzzer with the
// case that failed; and regions just past what a size query accepts, over address space that
// faults on every access.
#pragma once

#include <hwy/targets.h>
#include <sanitizer/asan_interface.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "rymcv.h"
#include "support/random.h"
#include "support/reservation.h"
#include "support/targets.h"

namespace rymfuzz {

// Prints the failed case and aborts, which the fuzzer reports as a finding.
[[noreturn]] inline void Fail(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::fputs("rymcv fuzz check failed: ", stderr);
  std::vfprintf(stderr, fmt, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::abort();
}

#define RYM_FUZZ_CHECK(cond, ...) \
  do {                            \
    if (!(cond)) ::rymfuzz::Fail(__VA_ARGS__); \
  } while (0)

// The first byte at which n bytes of a and b differ, or -1.
inline int64_t FirstDifference(const void* a, const void* b, size_t n) {
  const uint8_t* x = static_cast<const uint8_t*>(a);
  const uint8_t* y = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return int64_t(i);
  return -1;
}

// The fuzzer's bytes as choices; past the end every choice is its lowest value, so short
// inputs give small, valid cases.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  uint32_t Bits32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return v;
  }
  // A value in [lo, hi] (hi - lo below 2^32).
  int64_t Int(int64_t lo, int64_t hi) {
    const uint64_t span = uint64_t(hi - lo) + 1;
    const uint64_t raw = span <= 256 ? Byte() : span <= 65536 ? (uint64_t(Byte()) << 8 | Byte()) : Bits32();
    return lo + int64_t(raw % span);
  }
  // True about once in n draws.
  bool OneIn(int n) { return Byte() % n == 0; }
  template <typename T>
  T Pick(std::initializer_list<T> values) {
    return values.begin()[Int(0, int64_t(values.size()) - 1)];
  }
  // The raw bits of a T.
  template <typename T>
  T Raw() {
    uint8_t b[sizeof(T)];
    for (auto& v : b) v = Byte();
    T t;
    std::memcpy(&t, b, sizeof t);
    return t;
  }
  // A generator of pixel values for the rest of the case: spread over the type's range (or
  // the given range), its extremes, or small values, from a seed the input chooses.
  template <typename T>
  struct Values {
    rymtest::Rng rng;
    int mode;
    double lo, hi;
    T operator()() {
      if constexpr (std::is_floating_point_v<T>) {
        // Multiples of 1/16 within +-4096: finite, and the same in every order of reading.
        switch (mode) {
          case 0: return T(rng.Int(-65536, 65536)) / T(16);
          case 1: return T(rng.Int(0, 2) - 1) * T(4096);
          default: return T(rng.Int(-64, 64));
        }
      } else {
        switch (mode) {
          case 0: return T(rng.Int(int64_t(lo), int64_t(hi)));
          case 1: {
            const int64_t pick[] = {int64_t(lo), int64_t(hi), 0, int64_t(lo) + 1, int64_t(hi) - 1};
            return T(pick[rng.Int(0, 4)]);
          }
          default: return T(rng.Int(std::max<int64_t>(int64_t(lo), -300), std::min<int64_t>(int64_t(hi), 300)));
        }
      }
    }
  };
  template <typename T>
  Values<T> ValueSource(double lo = double(std::numeric_limits<T>::lowest()),
                        double hi = double(std::numeric_limits<T>::max())) {
    const uint64_t seed = Bits32();
    return Values<T>{rymtest::Rng(seed), int(Int(0, 2)), lo, hi};
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// `size` bytes starting `offset` bytes (0 .. 15) past a 16-byte boundary. The bytes after
// the end are outside the allocation; those before the start are poisoned as far as the
// sanitizer's 8-byte granules allow. Filled with `fill`.
class Exact {
 public:
  explicit Exact(size_t size, size_t offset = 0, uint8_t fill = 0xA5)
      : offset_(offset & 15), size_(size), mem_(new uint8_t[offset_ + size]) {
    std::memset(mem_.get(), fill, offset_ + size);
    ASAN_POISON_MEMORY_REGION(mem_.get(), offset_);
  }
  ~Exact() { ASAN_UNPOISON_MEMORY_REGION(mem_.get(), offset_); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  uint8_t* data() { return mem_.get() + offset_; }
  const uint8_t* data() const { return mem_.get() + offset_; }
  size_t size() const { return size_; }
  std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(data(), data() + size_); }

 private:
  size_t offset_, size_;
  std::unique_ptr<uint8_t[]> mem_;
};

// n values of T in storage of exactly n elements (none: every access faults).
template <typename T>
class ExactArray {
 public:
  explicit ExactArray(size_t n) : n_(n), mem_(new T[n]()) {}
  T* data() { return mem_.get(); }
  T& operator[](size_t i) { return mem_[i]; }
  size_t size() const { return n_; }

 private:
  size_t n_;
  std::unique_ptr<T[]> mem_;
};

// Forces one of the dispatch targets this machine runs for the scope (the input chooses),
// and restores normal dispatch after.
class TargetScope {
 public:
  explicit TargetScope(Input& in) {
    const std::vector<int64_t> targets = rymtest::DispatchTargets();
    target_ = targets[size_t(in.Int(0, int64_t(targets.size()) - 1))];
    hwy::SetSupportedTargetsForTest(target_);
  }
  ~TargetScope() { hwy::SetSupportedTargetsForTest(0); }
  const char* Name() const { return hwy::TargetName(target_); }

 private:
  int64_t target_;
};

// One call on two dispatch targets the input picks: first into `dst`, then into `again`,
// which holds what `dst` held before. The caller compares the two outputs.
struct TwoRuns {
  RymResult first, second;
  const char *target, *otherTarget;
};
template <typename Call>
TwoRuns OnTwoTargets(Input& in, uint8_t* dst, uint8_t* again, const Call& call) {
  TwoRuns r;
  {
    TargetScope scope(in);
    r.target = scope.Name();
    r.first = call(dst);
  }
  {
    TargetScope scope(in);
    r.otherTarget = scope.Name();
    r.second = call(again);
  }
  return r;
}

// Border words as the fuzzer draws them: mostly the accepted ones (rule 1, 3 or 6 with any
// side flags, or 0xF0), sometimes any other.
inline int BorderWord(Input& in) {
  if (in.OneIn(8)) return in.Pick<int>({0, 2, 4, 5, 7, 0xF2, 0x100, 0x103, -1, 0x7FFFFFFF});
  if (in.OneIn(8)) return 0xF0;
  return in.Pick<int>({1, 3, 6}) | (int(in.Byte()) & 0xF0);
}

// A region one row taller than the tallest `accepts` takes at a width the input draws
// (1 .. 64), or, for a query that takes every height, one column wider than the widest it
// takes at such a height; found by bisection over the query. {0, 0} where the query refuses
// the small side alone, takes every size, or the edge's row of `rowBytes` a pixel does not fit
// an int step.
template <typename Accepts>
RymSize32 PastLimit(Input& in, const Accepts& accepts, int rowBytes = 16) {
  const int side = int(in.Int(1, 64));
  for (const bool tall : {true, false}) {
    auto at = [&](int64_t n) { return tall ? RymSize32{side, int(n)} : RymSize32{int(n), side}; };
    if (!accepts(at(1))) return RymSize32{0, 0};
    if (accepts(at(INT32_MAX))) continue;
    int64_t lo = 1, hi = INT32_MAX;
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      (accepts(at(mid)) ? lo : hi) = mid;
    }
    if (int64_t(at(hi).width) * rowBytes > INT32_MAX) return RymSize32{0, 0};
    return at(hi);
  }
  return RymSize32{0, 0};
}

// An image of `height` rows `step` bytes apart that no call may touch: reserved address space,
// no memory behind it.
class Untouchable : public rymtest::Reservation {
 public:
  Untouchable(int64_t step, int64_t height) : rymtest::Reservation(rymtest::ImageBytes(step, height)) {
    RYM_FUZZ_CHECK(data() != nullptr, "could not reserve %lld rows of %lld bytes", (long long)height,
                   (long long)step);
  }
};

}  // namespace rymfuzz
