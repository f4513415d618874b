// The choices made once per call: the path and the derived weights.
#include <cmath>
#include <cstdint>

#include "distance/chamfer/chamfer.h"

namespace rym {
namespace {

int64_t Min64(int64_t x, int64_t y) { return y < x ? y : x; }
float MinF(float x, float y) { return y < x ? y : x; }

}  // namespace

// Weights are widened to 64 bits before doubling, so 2 * a cannot overflow, and every choice
// compares the unclamped values. Only stored weights are cut to cap: with cap 255, a = 200 gives
// twoA = 255.
ChamferPlan<int32_t> PlanChamfer3x3(const int32_t* m, int64_t W, int64_t H, int32_t cap) {
  const int64_t a = m[0], b = m[1];
  auto clamp = [cap](int64_t v) { return int32_t(Min64(v, cap)); };
  ChamferPlan<int32_t> p{};
  // Two side steps reach a diagonal neighbour, so from b = 2 * a on the diagonal never wins. A
  // single column has no diagonal neighbours at all.
  p.path = W == 1 ? ChamferPath::kColumn : (b >= 2 * a ? ChamferPath::kCity : ChamferPath::kGeneral3x3);
  ChamferWeights<int32_t>& w = p.w;
  w.correction = p.path == ChamferPath::kGeneral3x3 && a > b && H >= 2;
  w.a = clamp(a);
  w.b = clamp(b);
  // M must not exceed the cheapest step, because the backward pass leaves values up to M
  // untouched. For a = 5, b = 3 and H >= 2 it is 3.
  w.M = clamp(w.correction ? b : a);
  w.T2 = clamp(w.correction ? 2 * b : 2 * a);
  w.twoA = clamp(2 * a);
  return p;
}

ChamferPlan<int32_t> PlanChamfer5x5(const int32_t* m, int64_t W, int64_t H, int32_t cap) {
  const int64_t a = m[0], b = m[1], c = m[2];
  const int64_t D = Min64(b, 2 * a);
  // A side step plus a diagonal reaches the knight's target, so for a = 2, b = 3, c = 5 the knight
  // weight gains nothing.
  if (a + D <= c) return PlanChamfer3x3(m, W, H, cap);
  auto clamp = [cap](int64_t v) { return int32_t(Min64(v, cap)); };
  ChamferPlan<int32_t> p{};
  ChamferWeights<int32_t>& w = p.w;
  // Weights 5, 7, 11 pass: 7 > 5, 11 > 10, 22 > 21. The flag is kept for small images too, where
  // it decides between one sweep pair and repetition.
  w.regular = D > a && c > 2 * a && 2 * c > 3 * D;
  p.path = (W < 4 || H < 4) ? ChamferPath::kSmall5x5
                            : (w.regular ? ChamferPath::kRegular5x5 : ChamferPath::kGeneral5x5);
  // Three knight moves can add up to one side step and two to one diagonal: 10, 10, 3 gives A = 9,
  // B = 6, S = 6, Q = 12.
  const int64_t A = Min64(a, 3 * c), B = Min64(D, 2 * c);
  const int64_t S = Min64(Min64(2 * A, 2 * B), 2 * c), Q = Min64(c + A, 2 * B);
  w.a = clamp(a);
  w.b = clamp(b);
  w.c = clamp(c);
  w.D = clamp(D);
  w.A = clamp(A);
  w.B = clamp(B);
  w.S = clamp(S);
  w.Q = clamp(Q);
  w.M = clamp(w.regular ? a : Min64(Min64(a, B), c));
  w.twoA = clamp(2 * a);
  w.twoD = clamp(2 * D);
  return p;
}

ChamferPlan<float> PlanChamfer3x3(const float* m, int64_t W, int64_t H) {
  const float a = m[0], b = m[1];
  const float twoA = a + a;
  ChamferPlan<float> p{};
  p.path = W == 1 ? ChamferPath::kColumn : (b >= twoA ? ChamferPath::kCity : ChamferPath::kGeneral3x3);
  ChamferWeights<float>& w = p.w;
  w.correction = p.path == ChamferPath::kGeneral3x3 && a > b && H >= 2;
  w.a = a;
  w.b = b;
  w.M = w.correction ? b : a;
  w.T2 = w.correction ? b + b : twoA;
  w.twoA = twoA;
  return p;
}

ChamferPlan<float> PlanChamfer5x5(const float* m, int64_t W, int64_t H) {
  const float a = m[0], b = m[1], c = m[2];
  const float twoA = a + a;
  const float D = twoA < b ? twoA : b;
  // Hand-over and regularity carry a relative margin of 1e-7, compared in double precision.
  const float d = (c - a) - D;
  const float s = std::fabs(a + D);
  if (double(d) > -1e-7 * double(s)) return PlanChamfer3x3(m, W, H);
  ChamferPlan<float> p{};
  ChamferWeights<float>& w = p.w;
  // Near ties count as irregular, matching the strict integer tests: c equal to 2 * a gives 0,
  // which lies above the negative margin.
  const bool irregular = double(a - D) > -1e-7 * std::fabs(double(D)) ||
                         double(twoA - c) > -1e-7 * std::fabs(double(c)) ||
                         (1.5 * double(D) - double(c)) > -1e-7 * std::fabs(double(c));
  w.regular = !irregular;
  p.path = (W < 4 || H < 4) ? ChamferPath::kSmall5x5
                            : (w.regular ? ChamferPath::kRegular5x5 : ChamferPath::kGeneral5x5);
  const float threeC = c * 3.0f, twoC = c + c;
  const float A = threeC < a ? threeC : a;
  const float B = twoC < D ? twoC : D;
  w.a = a;
  w.b = b;
  w.c = c;
  w.D = D;
  w.A = A;
  w.B = B;
  w.S = MinF(twoC, MinF(B + B, A + A));
  w.Q = MinF(c + A, B + B);
  w.M = w.regular ? a : MinF(c, MinF(B, a));
  w.twoA = twoA;
  w.twoD = D + D;
  return p;
}

}  // namespace rym
