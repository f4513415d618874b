// The library's single-precision exponential, e^x computed in double precision from a table of
// powers of two and a short polynomial, then rounded once to float. The Gaussian weights are
// built with it, so the taps come out the same on every machine and with every math library.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/machine.h"
#include "filter/gaussian/exp2_tables.h"

namespace rym {

inline float ExpSingle(float x) {
  constexpr double kShifter = 6755399441055744.0;  // 1.5 * 2^52: rounds to an integer
  const uint32_t mag = BitCast<uint32_t>(x) & 0x7FFFFFFFu;
  if (mag < 0x31800000u) return 1.0f + x;  // |x| < 2^-28
  const double xd = x;
  if (mag < 0x42AD496Bu) {  // |x| < 86.64339447021484
    constexpr double kInvLn2x32 = 46.16624130844683;
    constexpr double kLn2Over32 = 0.02166084939249829;
    constexpr double p1 = 0.9999999999426712, p2 = 0.5000048874384722, p3 = 0.16666813289786442;
    const double t = std::fma(xd, kInvLn2x32, kShifter);
    const double k = t - kShifter;
    const double r = std::fma(-k, kLn2Over32, xd);
    const int64_t ki = int64_t(k);
    const double s = std::ldexp(kExp2Table32[ki & 31], int(ki >> 5));
    const double p = (p3 * r + p2) * r + p1;
    return float(std::fma(s * r, p, s));
  }
  if (x != x) return x + x;
  if (mag >= 0x43000000u) {  // |x| >= 128, infinities included
    return x > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  constexpr double kInvLn2x256 = 369.3299304675746;
  constexpr double q1 = 0.0027076061740685963, q2 = 3.665565596910106e-06;
  const double w = xd * kInvLn2x256;
  const double k = (w + kShifter) - kShifter;
  const double f = w - k;
  const int64_t ki = int64_t(k);
  const double s = std::ldexp(kExp2Table256[ki & 255], int(ki >> 8));
  return float(s * ((1.0 + q1 * f) + q2 * (f * f)));
}

}  // namespace rym
