// The floating-point control state: MXCSR access, the current rounding mode, and the RAII
// guard through which every rounding-mode change goes.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define RYM_X86 1
#else
#define RYM_X86 0
#endif

namespace rym {

constexpr uint32_t kMxcsrFlags = 0x3F;      // IE DE ZE OE UE PE
constexpr uint32_t kMxcsrMasks = 0x1F80;    // the six exception masks
constexpr uint32_t kMxcsrPrecision = 0x20;  // PE, the inexact flag
constexpr uint32_t kMxcsrRounding = 0x6000; // RC, the rounding control

inline uint32_t ReadMxcsr() {
#if RYM_X86
  return _mm_getcsr();
#else
  return 0;
#endif
}
inline void WriteMxcsr(uint32_t v) {
#if RYM_X86
  _mm_setcsr(v);
#else
  (void)v;
#endif
}

// True while SSE arithmetic rounds to nearest (the default mode): plans whose fast forms
// depend on the conversions rounding that way check it before they choose them.
inline bool RoundsToNearest() { return (ReadMxcsr() & kMxcsrRounding) == 0; }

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
