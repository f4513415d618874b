// Orientation of the 16-point path: the folded sums of the 16 differences with fused steps and
// an eight-lane polynomial arctangent. Lane by lane with std::fma, so every target agrees.
#include <cmath>
#include <cstdint>

#include "core/arith.h"
#include "features/corners/fastn.h"

namespace rym {
namespace {

constexpr float kPi = 3.1415927f, kHalfPi = 1.5707964f;
constexpr float kTiny = 0x1p-125f, kHuge = 0x1p123f;

// Keeps the ratio at most 1 in size: for ay < ax the angle is atan(ay / ax), otherwise pi/2 plus
// the arctangent of -(ax / ay). For y = 2, x = 1, r is -0.5 and p about 1.571 - 0.464 = 1.107.
float Atan2Lane(float y, float x) {
  const float ay = std::fabs(y), ax = std::fabs(x);
  // Written as a negated conjunction so that a NaN, which fails these comparisons, also counts as
  // special.
  const bool special = !(ax >= kTiny && ay >= kTiny && ax < kHuge && ay < kHuge);
  if (special) {
    const bool numbers = !std::isnan(x) && !std::isnan(y);
    if (numbers && y == 0.0f) return std::signbit(x) ? std::copysign(kPi, y) : y;
    if (numbers && x == 0.0f) return std::copysign(kHalfPi, y);
    float out;
    Atan2Special_32f(&y, &x, &out);
    return out;
  }
  const bool small = ay < ax;
  const float r = small ? ay / ax : -(ax / ay);
  const float off = small ? 0.0f : kHalfPi;
  const float z = r * r, z2 = z * z;
  float u = std::fma(std::fma(0.0027187318f, z2, 0.041934505f), z2, 0.10614863f);
  const float v = std::fma(-0.01557307f, z2, -0.07444412f);
  u = std::fma(v, z, u);
  u = std::fma(u, z, -0.14197528f);
  u = std::fma(u, z, 0.19991921f);
  u = std::fma(u, z, -0.33333042f);
  u = std::fma(u, z, 1.0f);
  float p = std::fma(u, r, off);
  if (x < 0.0f) p = kPi - p;
  return std::copysign(p, y);
}

}  // namespace

void Atan2Special_32f(const float* y, const float* x, float* out) {
  *out = float(Atan2_64f(double(*y), double(*x)));
}

void Atan2Lanes8_32f(const float y[8], const float x[8], float out[8]) {
  for (int k = 0; k < 8; ++k) out[k] = Atan2Lane(y[k], x[k]);
}

void FastNOrientBatch_8u(const uint8_t* const centres[8], int64_t srcStep, uint8_t* const bytes[8], int n,
                         float binScale, int32_t bins) {
  constexpr float K1 = 0.9238795f, K2 = 0.70710677f, K3 = 0.38268343f;
  float C[8], S[8], angle[8];
  // Lanes from n on repeat centre 0, so all eight have a pixel to compute on; their angles are
  // dropped.
  for (int lane = 0; lane < 8; ++lane) {
    const uint8_t* p = centres[lane < n ? lane : 0];
    int d[16];
    for (int k = 0; k < 16; ++k) d[k] = p[kFastNCircle16[k][1] * srcStep + kFastNCircle16[k][0]] - p[0];
    // Points k and k + 8 have opposite cosines and sines, so the 16 products with the cosine and
    // sine of k * 22.5 degrees fold into four terms per sum.
    const float A0 = float(d[0] - d[8]), A4 = float(d[4] - d[12]);
    const int p1 = d[1] - d[9], p2 = d[2] - d[10], p3 = d[3] - d[11];
    const int m1 = d[7] - d[15], m2 = d[6] - d[14], m3 = d[5] - d[13];
    const float D1 = float(p1 - m1), E1 = float(p1 + m1), D2 = float(p2 - m2), E2 = float(p2 + m2);
    const float D3 = float(p3 - m3), E3 = float(p3 + m3);
    C[lane] = std::fma(K3, D3, std::fma(K2, D2, std::fma(K1, D1, A0)));
    S[lane] = std::fma(K3, E1, std::fma(K1, E3, std::fma(K2, E2, A4)));
  }
  // C goes in as y and S as x: a lone positive difference at point 0 gives pi/2, one at point 4
  // gives 0.
  Atan2Lanes8_32f(C, S, angle);
  for (int lane = 0; lane < n; ++lane) {
    // Negative angles move up by a full turn before binning. The bin is ORed into the byte, so its
    // low six bits must be 0 beforehand.
    const float a = angle[lane] < 0.0f ? angle[lane] + 6.2831855f : angle[lane];
    *bytes[lane] = uint8_t(*bytes[lane] | FastNBin(a, binScale, bins));
  }
}

}  // namespace rym
