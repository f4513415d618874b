// Scalar mathematics: square roots, absolute value, two-argument arctangent and the
// single-precision exponential, with fixed special values and without the platform library.
#include <cmath>
#include <cstdint>

#include "common/machine.h"
#include "core/arith.h"
#include "core/math_tables.h"

namespace rym {
namespace {

// Sorts each argument by its bit pattern, sends ordinary values through a short formula and gives
// zeros, infinities, NaNs and extreme sizes paths of their own. The arctangent and the exponential
// first shrink the argument with a table entry or an identity, then add a low-order polynomial and
// small correction terms. No state is kept between calls.
inline uint64_t Bits(double v) { return BitCast<uint64_t>(v); }
inline double FromBits(uint64_t b) { return BitCast<double>(b); }
inline uint32_t Bits(float v) { return BitCast<uint32_t>(v); }
inline double Negate(double v) { return FromBits(Bits(v) ^ 0x8000000000000000ull); }
inline double SignOf(double magnitude, double s) {
  return FromBits((Bits(magnitude) & 0x7FFFFFFFFFFFFFFFull) | (Bits(s) & 0x8000000000000000ull));
}

// 0 * +inf at run time: the default NaN, with the invalid-operation flag raised.
inline double DefaultNaN64() {
  // volatile stops the compiler from folding the product to a constant, which would lose the flag.
  volatile double zero = 0.0, inf = INFINITY;
  return zero * inf;
}
inline float DefaultNaN32() {
  volatile float zero = 0.0f, inf = INFINITY;
  return zero * inf;
}

// atan2 by the x87 partial arctangent, in extended precision, rounded once to double.
double X87Atan2(double y, double x) {
#if RYM_X86
  FpControlGuard guard;
  guard.SetX87(3);
  long double r;
  const long double ly = y, lx = x;
  // fpatan takes y from st(1) and x from st(0) and pops one operand, hence the st(1) clobber.
  __asm__ volatile("fpatan" : "=t"(r) : "0"(lx), "u"(ly) : "st(1)");
  __asm__ volatile("" : "+m"(r));  // computed before the guard restores the control word
  return double(r);
#else
  return double(std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
#endif
}

constexpr double kA3 = -0.3333333333329293, kA5 = 0.19999999172480074, kA7 = -0.14280290495935058;
// Each tail holds what rounding the constant to a double cuts off; it joins the small terms before
// the head is added.
constexpr double kHalfPiHead = 1.5707963267948966, kHalfPiTail = 6.123233995736766e-17;
constexpr double kPiHead = 3.141592653589793, kPiTail = 1.2246467991473532e-16;
constexpr double kTinyQuotient = 3.0824133034579303e-18;

inline double AtanPoly(double u2) { return std::fma(std::fma(kA7, u2, kA5), u2, kA3); }

}  // namespace

// ---- Square roots and absolute value ----
double Sqrt_64f_Kernel(double x) {
  const uint64_t b = Bits(x);
  // As unsigned numbers the patterns from +0 to +inf come first, so one compare settles them; -0,
  // NaNs and negatives fall through.
  if (b <= 0x7FF0000000000000ull) return std::sqrt(x);
  if (b == 0x8000000000000000ull) return x;
  if (std::isnan(x)) return x + x;
  return DefaultNaN64();
}
float Sqrt_32f1_Kernel(float x) {
  const uint32_t b = Bits(x);
  if (b <= 0x7F800000u) return std::sqrt(x);
  if (b == 0x80000000u) return x;
  if (std::isnan(x)) return x + x;
  return DefaultNaN32();
}
double Sqrt_64f(double x) { return Sqrt_64f_Kernel(x); }
float Sqrt_32f1(float x) { return Sqrt_32f1_Kernel(x); }
double Abs_64f(double x) { return FromBits(Bits(x) & 0x7FFFFFFFFFFFFFFFull); }

// ---- Two-argument arctangent ----
double Atan2_64f_Kernel(double y, double x) {
  const double ay = Abs_64f(y), ax = Abs_64f(x);
  const uint32_t hy = uint32_t(Bits(ay) >> 32), hx = uint32_t(Bits(ax) >> 32);
  const bool yNeg = (Bits(y) >> 63) != 0, xNeg = (Bits(x) >> 63) != 0;
  // Lets through only magnitudes from 2^-124 up to, but not including, 2^124. Zeros, subnormals,
  // infinities and NaNs all fail, so the quotients below cannot overflow.
  if (hy < 0x38300000u || hy >= 0x47B00000u || hx < 0x38300000u || hx >= 0x47B00000u) {
    if (Bits(ay) == 0 && Bits(ax) == 0) return SignOf(xNeg ? kPiHead : 0.0, y);
    return X87Atan2(y, x);
  }
  // Correctly rounded reciprocal in place of the processor's estimate.
  const double r0 = 1.0 / ax;
  const double q0 = ay * r0;
  const double P = xNeg ? kPiHead : 0.0, T = xNeg ? kPiTail : 0.0;
  double res;
  if (q0 >= 0x1p-6 && q0 < 0x1p6) {
    const uint64_t qb = Bits(q0);
    const int e = int((qb >> 52) & 0x7FF) - 1023;
    const uint32_t top5 = uint32_t(qb >> 47) & 31u;
    // Midpoint of the slot holding q0: for q0 = 1, e and top5 are 0, the entry is 32 * 6 = 192 and
    // c = 1 + 1/64.
    const double c = FromBits((qb & ~((uint64_t(1) << 47) - 1)) | (uint64_t(1) << 46));
    const double* entry = AtanTable[xNeg ? 1 : 0][32 * (e + 6) + int(top5)];
    const double head = entry[0], tail = entry[1];
    // By the tangent difference identity, u is the tangent of the angle left after taking atan(c)
    // away, so it stays small.
    const double u = std::fma(-c, ax, ay) / std::fma(c, ay, ax);
    const double s = u + head;
    const double u2 = u * u;
    res = s + ((u2 * u) * AtanPoly(u2) + ((u - (s - head)) + tail));
    return yNeg != xNeg ? Negate(res) : res;
  }
  if (q0 < 0x1p-28) {
    const double q = ay / x;
    res = ((q - q * kTinyQuotient) + T) + P;
  } else if (q0 < 0x1p-6) {
    const double q = ay / x;
    // The fma yields the remainder of the division in one rounding; e * rx adds back what rounding
    // q lost.
    const double e = std::fma(-x, q, ay);
    const double rx = SignOf(r0, x);
    const double q2 = q * q;
    res = (((q2 * q) * AtanPoly(q2) + (e * rx + (T - kTinyQuotient * q))) + q) + P;
  } else if (q0 < 0x1p56) {
    const double t = x / ay;
    // Uses atan(ay / x) = pi/2 - atan(x / ay). t carries the sign of x, so a negative x lands
    // above pi/2 with no pi added.
    const double h = kHalfPiHead - t;
    const double e = std::fma(-ay, t, x);
    const double ry = 1.0 / ay;
    const double t2 = t * t;
    res = h - ((t2 * t) * AtanPoly(t2) + (e * ry + ((t - (kHalfPiHead - h)) - kHalfPiTail)));
  } else {
    res = kHalfPiHead;
  }
  return yNeg ? Negate(res) : res;
}
double Atan2_64f(double y, double x) { return Atan2_64f_Kernel(y, x); }

// ---- Exponential ----
float Exp_32f_Special(float x) {
  if (std::isnan(x)) return x + x;
  if (std::isinf(x)) return x > 0 ? x : 0.0f;
  if (std::fabs(x) >= 128.0f) {
    // e^128 overflows and e^-128 underflows a float; multiplying volatiles gives inf or 0 at run
    // time with the matching flags.
    volatile float big = 0x1p127f, small = 0x1p-126f;
    return x > 0 ? big * big : small * small;
  }
  constexpr double kShifter = 6755399441055744.0;
  const double w = double(x) * 369.3299304675746;
  const double t = w + kShifter;
  const double k = t - kShifter;
  const double f = w - k;
  const int32_t ki = int32_t(uint32_t(Bits(t)));
  // The low 8 bits pick the table entry and the rest is added to its exponent: ki = -1 takes entry
  // 255 and halves it.
  const double s = FromBits(Bits(Exp2Table256[ki & 255]) + (uint64_t(int64_t(ki >> 8)) << 52));
  const double v = s * ((1.0 + 0.0027076061740685963 * f) + 3.665565596910106e-06 * (f * f));
  return float(v);
}

float Exp_32f_Kernel(float x) {
  const uint32_t ux = Bits(x) & 0x7FFFFFFFu;
  if (ux < 0x31800000u) return 1.0f + x;
  if (ux >= 0x42AD496Bu) return Exp_32f_Special(x);
  constexpr double kShifter = 6755399441055744.0;
  const double xd = x;
  // Adding 1.5 * 2^52 leaves a rounded integer in the low bits of t: x = 1 gives 46.17, so k = 46,
  // entry 14, exponent 1 and r = 0.0036.
  const double t = std::fma(xd, 46.16624130844683, kShifter);
  const double k = t - kShifter;
  const double r = std::fma(-k, 0.02166084939249829, xd);
  const int32_t ki = int32_t(uint32_t(Bits(t)));
  const double s = FromBits(Bits(Exp2Table32[ki & 31]) + (uint64_t(int64_t(ki >> 5)) << 52));
  const double p = (0.16666813289786442 * r + 0.5000048874384722) * r + 0.9999999999426712;
  return float(std::fma(s * r, p, s));
}
float Exp_32f(float x) { return Exp_32f_Kernel(x); }

}  // namespace rym
