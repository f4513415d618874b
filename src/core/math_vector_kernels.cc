// Kernels of the array mathematics behind the entry points: they check nothing and run
// the dispatched row kernels (or, for scale factors outside the vector range, plain loops).
#include <cmath>
#include <cstdint>

#include "common/machine.h"
#include "core/arith.h"
#include "core/math_kernels.h"
#include "core/memory.h"

namespace rym {

// ---- Square roots and single-precision magnitude ----
int32_t Sqrt_32f_Tail(const float* src, float* dst, int32_t n) {
  return n > 0 && SqrtRow_32f(src, dst, size_t(n)) ? 1 : 0;
}
int32_t Sqrt_32f_Kernel(const float* src, float* dst, int32_t len) {
  // Every element is rounded correctly, so the split into parts cannot change a result.
  return len > 0 && SqrtRow_32f(src, dst, size_t(len)) ? 1 : 0;
}
int32_t Sqrt_32f_I_Kernel(float* p, int32_t len) { return Sqrt_32f_Kernel(p, p, len); }

void Magnitude_32f_Kernel(const float* x, const float* y, float* dst, int32_t len) {
  if (len > 0) MagnitudeRow_32f(x, y, dst, size_t(len));
}

// ---- 16-bit magnitude with scale factor ----
void Magnitude_16s_Sfs_Blocks(const int16_t* x, const int16_t* y, int16_t* dst, int32_t len, int32_t scaleFactor) {
  if (len > 0) MagnitudeRow_16s(x, y, dst, size_t(len), scaleFactor);
}

void Magnitude_16s_Sfs_Kernel(const int16_t* x, const int16_t* y, int16_t* dst, int32_t len, int32_t scaleFactor) {
  if (len < 1) return;
  if (scaleFactor >= -14 && scaleFactor <= 15) {
    Magnitude_16s_Sfs_Blocks(x, y, dst, len, scaleFactor);
  } else if (scaleFactor <= -15) {
    // Any non-zero vector reaches at least 2^15.
    for (int32_t i = 0; i < len; ++i) dst[i] = (x[i] | y[i]) ? int16_t(32767) : int16_t(0);
  } else if (scaleFactor == 16) {
    // sqrt(s) / 2^16 rounds to 1 exactly when s > 2^30 (2^30 itself is the tie 0.5).
    for (int32_t i = 0; i < len; ++i) {
      const int64_t s = int64_t(x[i]) * x[i] + int64_t(y[i]) * y[i];
      dst[i] = s > (int64_t(1) << 30) ? int16_t(1) : int16_t(0);
    }
  } else {
    Zero_16u(reinterpret_cast<uint16_t*>(dst), len);
  }
}

// ---- Vector arctangent ----
namespace {
inline float QuietNaN(float v) { return BitCast<float>(BitCast<uint32_t>(v) | 0x00400000u); }
inline float WithSignOf(float magnitude, float s) {
  return BitCast<float>((BitCast<uint32_t>(magnitude) & 0x7FFFFFFFu) | (BitCast<uint32_t>(s) & 0x80000000u));
}
}  // namespace

float Atan2Vec_32f_Special(float y, float x) {
  if (std::isnan(y)) return QuietNaN(y);
  if (std::isnan(x)) return QuietNaN(x);
  constexpr float kPi = 3.14159274f, kHalfPi = 1.57079637f, kQuarterPi = 0.785398185f, k3QuarterPi = 2.3561945f;
  if (std::isinf(y)) {
    if (!std::isinf(x)) return WithSignOf(kHalfPi, y);
    return WithSignOf(x > 0 ? kQuarterPi : k3QuarterPi, y);
  }
  if (std::isinf(x)) return WithSignOf(x > 0 ? 0.0f : kPi, y);
  if (y == 0.0f) return WithSignOf(std::signbit(x) ? kPi : 0.0f, y);
  if (x == 0.0f) return WithSignOf(kHalfPi, y);
  return float(Atan2_64f(double(y), double(x)));
}

void Atan2Vec_32f_Kernel(const float* y, const float* x, float* dst, int32_t len) {
  if (len > 0) Atan2Row_32f(y, x, dst, size_t(len));
}

// ---- Conversions from 32f ----
float Pow2Scale_32f(int32_t scaleFactor) {
  // Beyond 300 halvings or doublings the value is 0 or +inf and stays there.
  const int64_t k = scaleFactor < 0 ? -int64_t(scaleFactor) : int64_t(scaleFactor);
  const int64_t steps = k < 300 ? k : 300;
  float f = 1.0f;
  for (int64_t i = 0; i < steps; ++i) f = scaleFactor > 0 ? f * 0.5f : f * 2.0f;
  return f;
}

uint32_t SetRoundingTowardZero(uint32_t value) {
#if RYM_X86
  const uint32_t csr = _mm_getcsr();
  if ((csr & 0x6000u) != value) _mm_setcsr((csr & ~0x6000u) | value);
  return csr;
#else
  (void)value;
  return 0;
#endif
}

// The rounding rule is applied per element by exact operations, so the conversions neither
// read nor change the caller's rounding mode.
void ConvertNearZero_32f16u(const float* pSrc, uint16_t* pDst, int32_t len, int32_t roundMode, int32_t scaleFactor) {
  if ((roundMode != 0 && roundMode != 1) || len < 1) return;
  ConvertRow_32f16u(pSrc, pDst, size_t(len), roundMode, scaleFactor != 0, Pow2Scale_32f(scaleFactor));
}
void ConvertNearZero_32f8u(const float* pSrc, uint8_t* pDst, int32_t len, int32_t roundMode, int32_t scaleFactor) {
  if ((roundMode != 0 && roundMode != 1) || len < 1) return;
  ConvertRow_32f8u(pSrc, pDst, size_t(len), roundMode, scaleFactor != 0, Pow2Scale_32f(scaleFactor));
}
void ConvertHalfUp_32f16u(const float* pSrc, uint16_t* pDst, int32_t len, int32_t scaleFactor) {
  if (len < 1) return;
  ConvertRow_32f16u(pSrc, pDst, size_t(len), 2, scaleFactor != 0, Pow2Scale_32f(scaleFactor));
}
void ConvertHalfUp_32f8u(const float* pSrc, uint8_t* pDst, int32_t len, int32_t scaleFactor) {
  if (len < 1) return;
  ConvertRow_32f8u(pSrc, pDst, size_t(len), 2, scaleFactor != 0, Pow2Scale_32f(scaleFactor));
}

}  // namespace rym
