// Double-precision sine and cosine: a table-driven main path below 90112 and an
// extended-precision path with exact argument reduction above it.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/machine.h"
#include "core/arith.h"
#include "core/math_tables.h"

namespace rym {
namespace {

inline uint64_t Bits(double v) { return BitCast<uint64_t>(v); }
inline double FromBits(uint64_t b) { return BitCast<double>(b); }

// ---- Main path constants ----
constexpr double kInvPi = 0.3183098861837907;
constexpr double kShifter46 = 105553116266496.0;  // 1.5 * 2^46: rounds x/pi to 1/64
// ReduceMain subtracts these three parts of pi one after another, so the digits of pi that do not
// fit in one double still reach the remainder.
constexpr double kPiHead = 3.141592653589793;
constexpr double kPiMiddle = 1.224646798818428e-16;
constexpr double kPiTail = 3.2892513872648515e-26;
// With these, sin r is r + r^3 (kS1 + kS2 r^2 + kS3 r^4) and cos r is 1 + r^2 (kC1 + kC2 r^2 + kC3
// r^4). They serve only the small remainder of ReduceMain, at most about pi/128.
constexpr double kS1 = -0.16666666666666652, kS2 = 0.008333333332083356, kS3 = -0.00019840937837243923;
constexpr double kC1 = -0.49999999999999867, kC2 = 0.0416666666554169, kC3 = -0.001388859008578828;
constexpr double kTiny = 5.421010862427522e-20;  // 2^-64

struct Reduced {
  double r, rlo;
  const double* entry;  // cos, sin, sin rest, cos rest of N pi/64
};

// x = N pi/64 + r + rlo with N the nearest integer to 64x/pi.
inline Reduced ReduceMain(double x) {
  // The sum stays between 2^46 and 2^47, so its lowest bits hold N, in two's complement for
  // negative x, and the mask 127 picks N modulo one full turn. For x = 1, 64/pi = 20.37 gives N =
  // 20, k = 0.3125 and r = 1 - 0.98175 = 0.01825.
  const double t = std::fma(x, kInvPi, kShifter46);
  const double k = t - kShifter46;
  const double a0 = std::fma(-k, kPiHead, x);
  const double m = k * kPiMiddle;
  const double l = k * kPiTail;
  const double a1 = a0 - m;
  const double r = a1 - l;
  // The first bracket recovers the rounding error of a0 - m, the second that of a1 - l. The
  // grouping must stay as written: algebraically both are zero.
  const double rlo = ((a0 - a1) - m) + ((a1 - r) - l);
  return Reduced{r, rlo, SinCosTable[Bits(t) & 127]};
}

// ---- Extended-precision helpers ----
// Pins a value to memory at this point, so that extended-precision work cannot be moved
// across the control-word changes around it.
template <typename T>
inline void FpBarrier(T& v) {
  __asm__ volatile("" : "+m"(v));
}

// On x86, e must lie in -16382 to 16383: it goes straight into the biased exponent field, with no
// range check.
long double Pow2L(int e) {
#if RYM_X86
  // 80-bit layout: 64-bit significand with explicit leading one, then sign and exponent.
  unsigned char raw[sizeof(long double)] = {};
  const uint64_t sig = 0x8000000000000000ull;
  const uint16_t se = uint16_t(e + 16383);
  std::memcpy(raw, &sig, 8);
  std::memcpy(raw + 8, &se, 2);
  long double v;
  std::memcpy(&v, raw, sizeof v);
  return v;
#else
  return std::ldexp(1.0L, e);
#endif
}

// The top significand bit is the units bit: (0x3FFF, 0x8000000000000000) gives 1.0 and (0xC000,
// 0xC000000000000000) gives -3.0.
long double FromEncoding(uint16_t signExp, uint64_t significand) {
#if RYM_X86
  unsigned char raw[sizeof(long double)] = {};
  std::memcpy(raw, &significand, 8);
  std::memcpy(raw + 8, &signExp, 2);
  long double v;
  std::memcpy(&v, raw, sizeof v);
  return v;
#else
  const long double m = static_cast<long double>(significand) * Pow2L(-63);
  const long double v = m * Pow2L(int(signExp & 0x7FFF) - 16383);
  return (signExp & 0x8000) ? -v : v;
#endif
}

// Polynomial coefficients of the large path (sine from r^3, cosine from r^2).
struct LargeCoefficients {
  long double s[8], c[8];
};
LargeCoefficients MakeLargeCoefficients() {
  LargeCoefficients k;
  const uint16_t se[8] = {0xBFFC, 0x3FF8, 0xBFF2, 0x3FEC, 0xBFE5, 0x3FDE, 0xBFD6, 0x3FCE};
  const uint64_t sm[8] = {0xAAAAAAAAAAAAAAABull, 0x8888888888888887ull, 0xD00D00D00D00C527ull,
                          0xB8EF1D2AB61645F6ull, 0xD7322B3F3997825Bull, 0xB0922FDA8BB4BF33ull,
                          0xD73E29EFED1A44A6ull, 0xC92162A1307F8610ull};
  const uint16_t ce[8] = {0xBFFE, 0x3FFA, 0xBFF5, 0x3FEF, 0xBFE9, 0x3FE2, 0xBFDA, 0x3FD2};
  const uint64_t cm[8] = {0x8000000000000000ull, 0xAAAAAAAAAAAAAAA5ull, 0xB60B60B60B609C2Full,
                          0xD00D00D00CACF024ull, 0x93F27DBB3F6503FEull, 0x8F76C698ADEED84Dull,
                          0xC9C9EA36FE79DABAull, 0xD58507CE0BA03AC6ull};
  for (int i = 0; i < 8; ++i) {
    k.s[i] = FromEncoding(se[i], sm[i]);
    k.c[i] = FromEncoding(ce[i], cm[i]);
  }
  return k;
}

// 192-bit fixed-point accumulator: bit 0 weighs 2^-160, the top 32 bits are the integer
// part modulo 2^32.
struct Fixed192 {
  uint64_t w[3] = {0, 0, 0};
  // Adds t * 2^sh modulo 2^192. Bits pushed past the top word, like the last carry, are whole
  // multiples of 2^32 octants and may be dropped; for negative sh the bits below 2^-160 are cut
  // off.
  void AddShifted(unsigned __int128 t, int sh) {
    uint64_t p[3] = {0, 0, 0};
    if (sh >= 0) {
      const int q = sh / 64, b = sh % 64;
      const uint64_t lo = uint64_t(t), hi = uint64_t(t >> 64);
      // b = 0 has its own case because shifting a 64-bit word by 64 is undefined. With sh = 70 the
      // value moves up one word (q = 1) and six bits (b = 6).
      const uint64_t v[3] = {lo << b, b ? (hi << b) | (lo >> (64 - b)) : hi, b ? hi >> (64 - b) : 0};
      for (int i = 0; i < 3; ++i)
        if (q + i < 3) p[q + i] = v[i];
    } else {
      const int r = -sh;
      if (r >= 128) return;
      t >>= r;
      p[0] = uint64_t(t);
      p[1] = uint64_t(t >> 64);
    }
    unsigned __int128 carry = 0;
    for (int i = 0; i < 3; ++i) {
      const unsigned __int128 s = (unsigned __int128)w[i] + p[i] + carry;
      w[i] = uint64_t(s);
      carry = s >> 64;
    }
  }
};

}  // namespace

// Piece k scaled by 2^(218 - 31k), which is 2^217 times the weight it has in ReduceQuarterPiLarge.
// Indices outside 1 to 303 give 0.
long double FourOverPiTable(int k) {
  if (k <= 0 || k >= 304) return 0.0L;
  return static_cast<long double>(FourOverPiPieces[k]) * Pow2L(218 - 31 * k);
}

// ---- x87 control word ----
uint16_t GetX87ControlWord() {
#if RYM_X86
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
#else
  return 0;
#endif
}
// Changes only the bits set in mask and returns the previous word, so a caller can put it back.
// With old = 0x027F and value = mask = 0x0300 the new word is 0x037F.
uint16_t SetX87ControlBits(uint16_t value, uint16_t mask) {
#if RYM_X86
  const uint16_t old = GetX87ControlWord();
  const uint16_t cw = uint16_t((old & ~mask) | (value & mask));
  __asm__ volatile("fldcw %0" : : "m"(cw));
  return old;
#else
  (void)value;
  (void)mask;
  return 0;
#endif
}

// ---- Payne-Hanek reduction ----
// |x| * 4/pi is formed exactly from the bits of 4/pi in 31-bit pieces (to 2^-160 in octant
// units), so the reduced argument keeps full extended precision.
int32_t ReduceQuarterPiLarge(const long double* x, int32_t octantOffset, double out[2]) {
  long double a = *x;
  if (a < 0) a = -a;
  uint64_t m;
  uint16_t se;
  {
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &a, sizeof raw);
    std::memcpy(&m, raw, 8);
    std::memcpy(&se, raw + 8, 2);
  }
  const int E = int(se & 0x7FFF) - 16383;  // a = m * 2^(E - 63)
  // Term k: m * piece_k * 2^(E - 63 - 31k + 1), placed at bit E - 31k + 98 of the accumulator.
  Fixed192 acc;
  // For a = 2^30 (E = 30) the terms k = 1 to 8 count: k = 1 has shift 97, and k = 9 has shift -151
  // and ends the loop. For E = 1023 the first term that counts is k = 30, with shift 191.
  for (int k = 1; k < 304; ++k) {
    const int sh = E - 31 * k + 98;
    if (sh >= 192) continue;  // whole multiples of 2^32 octants
    if (sh <= -128) break;
    acc.AddShifted((unsigned __int128)m * FourOverPiPieces[k], sh);
  }
  uint32_t n = uint32_t(acc.w[2] >> 32);
  // The fraction as 160 bits f2:f1:f0 (f2 holds 32).
  uint64_t f2 = acc.w[2] & 0xFFFFFFFFull, f1 = acc.w[1], f0 = acc.w[0];
  bool negative = false;
  if (n & 1u) {
    // f - 1 = -(2^160 - F) / 2^160.
    negative = true;
    f0 = ~f0;
    f1 = ~f1;
    f2 = (~f2) & 0xFFFFFFFFull;
    // The added 1 moves up a word only when the lower one wraps to 0. For F = 0 it runs through to
    // f2 = 2^32, the case tested below as f = -1.
    if (++f0 == 0 && ++f1 == 0) ++f2;
  }
  n += uint32_t(octantOffset);
  long double fh = 0.0L, fl = 0.0L;
  if (f2 >> 32) {
    fh = 1.0L;  // f = -1 exactly
  } else {
    // Normalise so the leading one sits at bit 159, then split 32 + 64 bits.
    int lz = 0;
    unsigned __int128 top = ((unsigned __int128)f2 << 96) | ((unsigned __int128)f1 << 32) | (f0 >> 32);
    uint64_t rest = f0 << 32;
    // A zero fraction must skip the loop, which would never find a leading one. For f = 1/4, lz is
    // 1 and hi32 is 2^31, so fh = 2^31 * 2^-33 = 1/4.
    if (top != 0 || rest != 0) {
      while (!(top >> 127)) {
        top = (top << 1) | (rest >> 63);
        rest <<= 1;
        ++lz;
      }
    }
    const uint64_t hi32 = uint64_t(top >> 96);
    const uint64_t next64 = uint64_t(top >> 32);
    fh = static_cast<long double>(hi32) * Pow2L(-32 - lz);
    fl = static_cast<long double>(next64) * Pow2L(-96 - lz);
  }
  if (negative) {
    fh = -fh;
    fl = -fl;
  }
  constexpr double kQuarterPiHead = 0.7853981633670628, kQuarterPiTail = 3.038550253253096e-11;
  // The head of pi/4 has 31 significant bits and fh at most 32, so their product is exact in a
  // 64-bit significand. This relies on the x87 precision the caller has set.
  const long double R = static_cast<long double>(kQuarterPiHead) * fl +
                        (static_cast<long double>(kQuarterPiHead) * fh + (fh + fl) * kQuarterPiTail);
  // Adding and removing 6144 R clears about the lowest 12 bits of R, so head fits a double exactly
  // and out[1] carries the rest.
  const long double head = (R + 6144.0L * R) - 6144.0L * R;
  out[0] = double(head);
  out[1] = double(R - head);
  return int32_t(n);
}

// ---- Large arguments ----
void SinCosLarge_64f(double x, double out[2], int8_t selector) {
  FpControlGuard guard;
  guard.SetX87(3);  // 64-bit significands, whatever the platform's default
  const LargeCoefficients kCoef = MakeLargeCoefficients();
  double a = std::fabs(x);
  FpBarrier(a);
  uint32_t j0;
  long double r;
  if (a < 0x1p30) {
    const double y = a * 1.2732395447351628;
    j0 = uint32_t(int32_t(y));
    // An odd octant is rounded up to the next even one, which keeps r within about pi/4 of zero.
    // For a = 100000, y = 127323.95, j0 = 127323, j = 127324 and r is about -0.0358.
    const uint32_t j = j0 + (j0 & 1u);
    long double P;
    if (a < 0x1p21) {
      P = (static_cast<long double>(-0.7853981633975309) + 8.256997686214119e-14) + -8.223128468162129e-27;
    } else {
      P = ((static_cast<long double>(-0.7853981633670628) + -3.038550253151983e-11) + -1.0111331243555832e-21) +
          -4.23921383018445e-32;
    }
    r = static_cast<long double>(a) + static_cast<long double>(j) * P;
  } else {
    const long double la = a;
    double pair[2];
    j0 = uint32_t(ReduceQuarterPiLarge(&la, 0, pair));
    r = static_cast<long double>(pair[0]) + pair[1];
  }
  // Quarter turns modulo 4, with odd octants rounded up as for r. j0 = 127323 gives 63662 & 3 = 2,
  // so the cosine is -cos r, about -0.99936. Wrapping of j0 at 2^32 does no harm, since that is a
  // multiple of 8 octants.
  const uint32_t q = ((j0 + 1u) >> 1) & 3u;
  const long double r2 = r * r;
  long double ps = kCoef.s[7], pc = kCoef.c[7];
  for (int i = 6; i >= 0; --i) {
    ps = kCoef.s[i] + r2 * ps;
    pc = kCoef.c[i] + r2 * pc;
  }
  const auto sinR = [&](long double g) { return (g * r) + (g * r) * (r2 * ps); };
  const auto cosR = [&](long double g) { return (r2 * pc) * g + g; };
  if (selector & 1) {
    long double c;
    switch (q) {
      case 0: c = cosR(1.0L); break;
      case 1: c = sinR(-1.0L); break;
      case 2: c = cosR(-1.0L); break;
      default: c = sinR(1.0L); break;
    }
    FpBarrier(c);
    out[0] = double(c);
  }
  if (selector & 2) {
    // The reduction used |x|, so the sine takes its sign from x here; the cosine is even and needs
    // none.
    const long double g = x < 0 ? -1.0L : 1.0L;
    long double s;
    switch (q) {
      case 0: s = sinR(g); break;
      case 1: s = cosR(g); break;
      case 2: s = sinR(-g); break;
      default: s = cosR(-g); break;
    }
    FpBarrier(s);
    out[1] = double(s);
  }
}

// ---- Main path ----
double Sin_64f_Kernel(double x) {
  const uint32_t h = uint32_t(Bits(x) >> 48) & 0x7FFFu;
  // Below 2^-32 the cubic term is under 2^-66 of x, so x itself serves, nudged by a 2^-64 part
  // that makes the result respond to the rounding mode.
  if (h < 0x3DF0u) {
    const double v = x - x * kTiny;
    // For x = -0 the subtraction gives +0 in round-to-nearest; putting the sign bit back keeps -0.
    return FromBits(Bits(v) | (Bits(x) & 0x8000000000000000ull));
  }
  const Reduced red = ReduceMain(x);
  const double r = red.r, rlo = red.rlo;
  const double C = red.entry[0], S = red.entry[1], Slo = red.entry[2], Clo = red.entry[3];
  const double r2 = r * r;
  const double sp = std::fma(std::fma(kS3, r2, kS2), r2, kS1);
  const double cp = std::fma(std::fma(kC3, r2, kC2), r2, kC1);
  // h1 is the leading part S + r C, and g is what its rounding lost. k1 adds the table rests and
  // rlo, and r2 * inner the higher terms of both series. h1 is added last so the small parts are
  // summed before the final rounding.
  const double h1 = std::fma(r, C, S);
  const double g = std::fma(C, r, S - h1);
  const double k1 = std::fma(r, Clo, std::fma(rlo, std::fma(-r, S, C), Slo));
  const double inner = std::fma(r * C, sp, S * cp);
  return std::fma(r2, inner, k1 + g) + h1;
}

double Cos_64f_Kernel(double x) {
  const uint32_t h = uint32_t(Bits(x) >> 48) & 0x7FFFu;
  if (h < 0x3DF0u) return 1.0 - x * x;
  const Reduced red = ReduceMain(x);
  const double r = red.r, rlo = red.rlo;
  const double C = red.entry[0], S = red.entry[1], Slo = red.entry[2], Clo = red.entry[3];
  const double r2 = r * r;
  const double sp = std::fma(std::fma(kS3, r2, kS2), r2, kS1);
  const double cp = std::fma(std::fma(kC3, r2, kC2), r2, kC1);
  // Same scheme for C - r S, but g comes out with the opposite sign to the lost part, hence k1 - g
  // in the return.
  const double h1 = std::fma(-r, S, C);
  const double g = std::fma(S, r, h1 - C);
  const double k1 = std::fma(-r, Slo, std::fma(-rlo, std::fma(r, C, S), Clo));
  const double inner = std::fma(r * S, sp, -(C * cp));
  return std::fma(-r2, inner, k1 - g) + h1;
}

// h is the top 16 bits without the sign, so one integer comparison orders magnitudes: 0x40F6
// starts at 65536 * 1.375 = 90112, the first value for the large path.
double Sin_64f(double x) {
  const uint32_t h = uint32_t(Bits(x) >> 48) & 0x7FFFu;
  if (h <= 0x40F5u) return Sin_64f_Kernel(x);
  if (h >= 0x7FF0u) return x * -0.0;  // infinity: default NaN; NaN: quietened
  double out[2];
  SinCosLarge_64f(x, out, 2);
  return out[1];
}

double Cos_64f(double x) {
  const uint32_t h = uint32_t(Bits(x) >> 48) & 0x7FFFu;
  if (h <= 0x40F5u) return Cos_64f_Kernel(x);
  if (h >= 0x7FF0u) return x * -0.0;
  double out[2];
  SinCosLarge_64f(x, out, 1);
  return out[0];
}

}  // namespace rym
