// Arithmetic with the meaning the x86 instructions give it, the same on every dispatch
// target: saturation, float-to-int conversions with the "integer indefinite" value,
// ordered float selections, and the RAII guard for the floating-point control state.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define RYM_X86 1
#else
#define RYM_X86 0
#endif

namespace rym {

template <typename T>
constexpr T SaturateTo(int64_t v) {
  if (v < int64_t(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v > int64_t(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return T(v);
}

inline uint8_t SaturateToU8(int64_t v) { return SaturateTo<uint8_t>(v); }
inline int8_t SaturateToS8(int64_t v) { return SaturateTo<int8_t>(v); }
inline uint16_t SaturateToU16(int64_t v) { return SaturateTo<uint16_t>(v); }
inline int16_t SaturateToS16(int64_t v) { return SaturateTo<int16_t>(v); }

constexpr int32_t kIntIndefinite = INT32_MIN;  // 0x80000000

// cvttss2si / cvttsd2si: truncation; NaN and out-of-range give 0x80000000.
template <typename F>
inline int32_t CvtTruncToI32(F x) {
  static_assert(std::is_floating_point_v<F>);
  if (!(x > F(-2147483649.0) && x < F(2147483648.0))) return kIntIndefinite;
  return int32_t(x);
}

// cvtss2si / cvtsd2si under round-to-nearest-even (the default mode).
template <typename F>
inline int32_t CvtNearestToI32(F x) {
  static_assert(std::is_floating_point_v<F>);
  F r = std::nearbyint(x);  // follows the current rounding mode
  if (!(r >= F(-2147483648.0) && r < F(2147483648.0))) return kIntIndefinite;
  return int32_t(r);
}

// Round half to even independent of the current mode.
template <typename F>
inline F RoundHalfEven(F x) {
  F r = std::floor(x);
  F d = x - r;
  if (d > F(0.5)) return r + F(1);
  if (d < F(0.5)) return r;
  return std::fmod(r, F(2)) == F(0) ? r : r + F(1);
}

// maxss/minss semantics: the second operand wins every case the comparison leaves open.
template <typename F>
inline F OrderedMax(F a, F b) { return a > b ? a : b; }
template <typename F>
inline F OrderedMin(F a, F b) { return a < b ? a : b; }

// Signed arithmetic that wraps like the machine, without undefined behaviour.
inline int32_t WrapAdd32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrapMul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
inline int16_t Wrap16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }

template <typename To, typename From>
inline To BitCast(const From& f) {
  static_assert(sizeof(To) == sizeof(From));
  To t;
  std::memcpy(&t, &f, sizeof(To));
  return t;
}

// Saves MXCSR (and, when asked, the x87 control word) and restores them on every exit.
class FpControlGuard {
 public:
  enum Rounding : uint32_t { kNearest = 0, kDown = 1, kUp = 2, kTowardZero = 3 };

  FpControlGuard() {
#if RYM_X86
    saved_mxcsr_ = _mm_getcsr();
#endif
  }
  FpControlGuard(const FpControlGuard&) = delete;
  FpControlGuard& operator=(const FpControlGuard&) = delete;
  ~FpControlGuard() {
#if RYM_X86
    if (x87_saved_) __asm__ volatile("fldcw %0" : : "m"(saved_x87_));
    _mm_setcsr(saved_mxcsr_);
#endif
  }

  // Sets the SSE rounding mode; exceptions stay masked, FTZ and DAZ off.
  void SetRounding(Rounding r) {
#if RYM_X86
    uint32_t csr = (saved_mxcsr_ & ~0xE040u) | 0x1F80u | (uint32_t(r) << 13);
    _mm_setcsr(csr);
#endif
  }
  void SetRoundingTowardZero() { SetRounding(kTowardZero); }

  // Sets the x87 control word explicitly (precision, rounding, all exceptions masked).
  // precision: 0 single, 2 double, 3 extended (64-bit significand).
  void SetX87(uint16_t precision, Rounding r = kNearest) {
#if RYM_X86
    if (!x87_saved_) {
      __asm__ volatile("fnstcw %0" : "=m"(saved_x87_));
      x87_saved_ = true;
    }
    uint16_t cw = uint16_t(0x003F | ((precision & 3u) << 8) | ((uint32_t(r) & 3u) << 10));
    __asm__ volatile("fldcw %0" : : "m"(cw));
#endif
  }

 private:
  uint32_t saved_mxcsr_ = 0;
  uint16_t saved_x87_ = 0;
  bool x87_saved_ = false;
};

}  // namespace rym
