// The choices a layer-up call makes once: whether it takes the row-pair form of rate 2, and
// the coefficients that form's kernels use.
//
// At rate 2 with every sample landing exactly (p = 2 i), position z = 2 m + k (phase k)
// takes the samples m + q of its phase, the same ones at every position once each
// position's samples all lie inside their axis; the weight table is then one value per
// phase. Destination rows then come in pairs (2 n, 2 n + 1) from the horizontally spread
// rows of samples n + q, with no bordered source image and no per-row set-up.
//
// The 8u and 16u forms take exact integer lanes where every value the stated arithmetic
// forms is exact (each product and partial sum an f32 integer, each scale a power of two):
// the stated result is then a linear integer combination, shifted and clamped, and the
// plan holds that combination (8u: 16-bit lanes; 16u: 32-bit lanes). Where a bound fails
// those forms keep the general engine. 32f keeps the stated f32 steps, in their order.
#pragma once

#include <cstdint>

#include "pyramid/up/layer_up.h"

namespace rym {

constexpr int kLayerUpPairMaxTerms = 4;

// One phase's terms: samples m + q[e], in ascending order; ti the integer coefficients
// (exact plans), tf the f32 weights (32f).
struct LayerUpPhase {
  int n;
  int q[kLayerUpPairMaxTerms];
  int32_t ti[kLayerUpPairMaxTerms];
  float tf[kLayerUpPairMaxTerms];
};

struct LayerUpPairPlan {
  bool use;
  int qMin, qMax;             // the offsets either phase takes, on both axes
  LayerUpPhase across[2];     // horizontal, by the phase of the destination column
  LayerUpPhase down[2];       // vertical, by the phase of the destination row
  float scaleX[2], scaleY[2];  // 32f: the weight table's entry per phase
  int32_t bias[2], shift[2];   // exact plans: (sum + bias) >> shift per row phase
};

// The plan of a call (use false: the general engine runs it).
LayerUpPairPlan PlanLayerUpPairs(const LayerUpForm& f, int64_t w, int64_t h, int64_t dstW,
                                 int64_t dstH, int64_t r, float rate, const int16_t* tap16,
                                 const float* tap32);

// Runs a call the plan takes; area is the work area's intermediate-image region, which holds
// the ring of T rows (qMax - qMin + 2 rows of channels * dstW lanes of at most 4 bytes).
void LayerUpRunPairs(const LayerUpForm& f, const LayerUpPairPlan& p, const void* pSrc, int srcStep,
                     RymSize32 srcRoi, void* pDst, int dstStep, RymSize32 dstRoi, uint8_t* area);

}  // namespace rym
