// Chamfer distance transforms: the call, the weights derived once per call, the path they
// choose, and the drivers of the 16u, 8u and 32f results.
#pragma once

#include <cstdint>

#include "distance/chamfer/chamfer_tables.h"
#include "rymcv.h"

namespace rym {

// One call: source bytes (only zero or not matters) and the destination, steps in bytes.
template <typename T>
struct ChamferCall {
  const uint8_t* src;
  int64_t srcStep;
  T* dst;
  int64_t dstStep;
  int64_t W, H;
};

enum class ChamferPath {
  kColumn,      // 3x3, one column: vertical side steps
  kCity,        // 3x3, diagonal >= 2 * side: side steps only
  kGeneral3x3,  // 3x3 with diagonal steps
  kRegular5x5,  // 5x5, D > a, c > 2a, 2c > 3D
  kGeneral5x5,  // 5x5, other weights: derived steps and the bottom band
  kSmall5x5,    // 5x5 on an image narrower or lower than 4 pixels
};

// Weights as the passes use them. V is int32_t (integer results; every weight already capped
// at the largest result value, so sums cannot overflow and still saturate right) or float.
template <typename V>
struct ChamferWeights {
  V a = 0, b = 0, c = 0;
  V D = 0;            // effective diagonal min(b, 2a)
  V A = 0, B = 0;     // irregular 5x5: min(a, 3c), min(D, 2c)
  V S = 0, Q = 0;     // irregular 5x5: straight and diagonal double steps
  V M = 0;            // backward skip threshold
  V twoA = 0, twoD = 0;
  V T2 = 0;           // 3x3 last row: step to the pixel two columns away
  bool correction = false;  // 3x3 last-row correction (a > b, W and H at least 2)
  bool regular = false;     // 5x5 regular weights
};

template <typename V>
struct ChamferPlan {
  ChamferPath path;
  ChamferWeights<V> w;
};

// Plans from the caller's weights: integer weights in 64 bits, float weights in single
// precision with the double-precision margins of the hand-over and regularity tests.
ChamferPlan<int32_t> PlanChamfer3x3(const int32_t* m, int64_t W, int64_t H, int32_t cap);
ChamferPlan<int32_t> PlanChamfer5x5(const int32_t* m, int64_t W, int64_t H, int32_t cap);
ChamferPlan<float> PlanChamfer3x3(const float* m, int64_t W, int64_t H);
ChamferPlan<float> PlanChamfer5x5(const float* m, int64_t W, int64_t H);

void RunChamfer16u(const ChamferCall<uint16_t>& call, const ChamferPlan<int32_t>& plan);
void RunChamfer8u(const ChamferCall<uint8_t>& call, const ChamferPlan<int32_t>& plan);
void RunChamfer32f(const ChamferCall<float>& call, const ChamferPlan<float>& plan);

}  // namespace rym
