// The layer-up row kernels (one dispatch per row or per block of rows) and the sample rule
// they share with the engine: where sample i lands, with what fraction, and which positions
// it reaches.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/machine.h"

namespace rym {

constexpr float kLayerUpMinNormal = 1.17549435e-38f;  // 2^-126

// Where sample i lands: position p and fraction f; an exact sample has |f| <= 2^-126.
struct LayerUpSample {
  int64_t p;
  float f;
  bool exact;
};
inline LayerUpSample LayerUpSampleAt(int64_t i, float rate) {
  const float fi = float(i);
  const int64_t p = int64_t(CvtTruncToI32(FusedMulAdd(fi, rate, 100.0f))) - 100;
  const float f = FusedMulAdd(fi, rate, -float(p));
  return {p, f, std::fabs(f) <= kLayerUpMinNormal};
}

// The stored taps: int16 (8u, 16u specs) or f32 (32f specs).
struct LayerUpTaps {
  const int16_t* i16;
  const float* f32;
  float operator[](int64_t j) const { return i16 ? float(i16[j]) : f32[j]; }
};

// The samples along one axis: indices [first, end), positions [0, limit); rho is the reach
// of an exact sample (r - 1 where the end taps are 0).
struct LayerUpAxis {
  int64_t first, end, limit, r, rho;
  float rate;
};

// The first and last position in [0, limit) that sample s reaches (lo > hi: none).
inline void LayerUpReach(const LayerUpAxis& a, const LayerUpSample& s, int64_t* lo, int64_t* hi) {
  const int64_t b0 = s.exact ? s.p - a.rho : s.p - a.r + 1;
  const int64_t b1 = s.exact ? s.p + a.rho : s.p + a.r;
  *lo = b0 < 0 ? 0 : b0;
  *hi = b1 > a.limit - 1 ? a.limit - 1 : b1;
}

// Weight of sample s at position z within its reach, the taps read as f32 (16u, 32f).
inline float LayerUpWeight(const LayerUpSample& s, const LayerUpTaps& tap, int64_t r, int64_t z) {
  const int64_t j = z - s.p + r;
  if (s.exact) return tap[j];
  return FusedMulAdd(-s.f, tap[j] - tap[j - 1], tap[j]);
}

// Horizontal spread of `rows` bordered source rows into T rows (each T row pointer at its
// position 0; pitches in elements), then the normalisation of each value by the table entry
// of its position (8u: ninv, the others: recip): every position takes its terms in ascending
// sample order.
void LayerUpSpreadRows8u(int channels, const uint8_t* src, int64_t srcPitch, int32_t* t,
                         int64_t tPitch, int64_t rows, const LayerUpAxis& a, const int16_t* tap16,
                         const float* ninv);
void LayerUpSpreadRows16u(int channels, const uint16_t* src, int64_t srcPitch, float* t,
                          int64_t tPitch, int64_t rows, const LayerUpAxis& a, const LayerUpTaps& tap,
                          const float* recip);
void LayerUpSpreadRows32f(int channels, const float* src, int64_t srcPitch, float* t,
                          int64_t tPitch, int64_t rows, const LayerUpAxis& a, const LayerUpTaps& tap,
                          const float* recip);

// Row operations over n elements.
void LayerUpAxpyRow32f(float* acc, const float* t, float w, int64_t n);  // acc = fma(w, t, acc)
void LayerUpScaleRow32f(float* d, float s, int64_t n);                   // d *= s
void LayerUpAddExactRow8u(int32_t* acc, const int32_t* t, int32_t tap, int64_t n);
void LayerUpAddFracRow8u(int32_t* acc, const int32_t* t, float f, float tapJ, float tapJm1,
                         int64_t n);
void LayerUpStoreRow8u(uint8_t* d, const int32_t* acc, float ninv, int64_t n);
void LayerUpStoreRow16u(uint16_t* d, const float* acc, float recip, int64_t n);

// One destination row from the T rows its samples reach, formed in registers: terms in the
// order given (ascending samples). 8u terms: exact ones tap * t, the others the truncated
// fractional term; f32 terms fma(w, t, acc) from +0.
constexpr int kLayerUpMaxTerms = 32;
struct LayerUpRowTerms {
  int n;
  const void* rows[kLayerUpMaxTerms];
  bool exact[kLayerUpMaxTerms];
  int32_t tap[kLayerUpMaxTerms];                    // 8u exact terms
  float f[kLayerUpMaxTerms], tapJ[kLayerUpMaxTerms], tapJm1[kLayerUpMaxTerms];  // 8u others
  float w[kLayerUpMaxTerms];                        // f32 weights
};
void LayerUpColumnRow8u(uint8_t* d, const LayerUpRowTerms& terms, float ninv, int64_t n);
void LayerUpColumnRow16u(uint16_t* d, const LayerUpRowTerms& terms, float recip, int64_t n);
void LayerUpColumnRow32f(float* d, const LayerUpRowTerms& terms, float recip, int64_t n);

// The terms of every position of a row at a rate whose samples do not all land exactly,
// for the gather spread: position z's q-th term (samples ascending) at [q * n + z]: idx the
// bordered source pixel (-1 past a position's last term), and the weight (f32 rows: tapJ)
// or the 8u term's parameters (exact terms: tapJ the tap, the rest 0; others: the two taps,
// f and 0.5).
// Where each group of 8 positions takes every term from 8 consecutive source pixels
// (permuted), the plan also holds, per term, the first of them (base[q * (n / 8) + g]) and
// each lane's offset from it (rel, at the place of idx); 8-lane targets then load and
// permute in place of the gather.
constexpr int64_t kLayerUpMaxGatherTerms = 8;
constexpr int64_t kLayerUpPermuteLanes = 8;
struct LayerUpGatherPlan {
  int64_t n, terms;
  const int32_t* idx;
  const float *tapJ, *tapJm1, *f, *half;
  const int32_t *base, *rel;  // null where some group spans more than 8 pixels
};
// `rows` (1 or 2) T rows (tPitch apart) from bordered source rows held as f32 planes
// (uPitch apart; channel c at c * plane, each plane followed by 8 spare values), normalised
// (ninv, recip) as they are stored.
void LayerUpGatherRow8u(int channels, int rows, const float* u, int64_t uPitch, int64_t plane,
                        int32_t* t, int64_t tPitch, const LayerUpGatherPlan& p, const float* ninv);
void LayerUpGatherRowF(int channels, int rows, const float* u, int64_t uPitch, int64_t plane,
                       float* t, int64_t tPitch, const LayerUpGatherPlan& p, const float* recip);

// Widest kernel of the integer-rate spread (its phase tap lists live on the stack).
constexpr int64_t kLayerUpMaxPhaseTaps = 31;
// True where the axis takes the integer-rate spread, which writes every position of
// [0, limit) of its T rows (they then need no zero fill).
bool LayerUpIntegerRateAxis(const LayerUpAxis& a);

// The row-pair kernels of rate 2 (layer_up_plan.h): one source row of w pixels into the
// planes of a T row (plane elements apart, dstW positions), and destination rows 2 n (d0) and
// 2 n + 1 (d1, null where absent) from the T rows of samples n + qMin ... n + qMax.
struct LayerUpPairPlan;
#define RYM_LAYER_UP_PAIR_DECL(T, E, A)                                                             \
  void LayerUpPairSpread##T(int channels, const E* src, int64_t w, A* t, int64_t plane, int64_t dstW, \
                            const LayerUpPairPlan& p);                                                \
  void LayerUpPairColumns##T(int channels, const A* const* rows, int64_t plane, E* d0, E* d1,         \
                             int64_t dstW, const LayerUpPairPlan& p);
RYM_LAYER_UP_PAIR_DECL(8u, uint8_t, int16_t)
RYM_LAYER_UP_PAIR_DECL(16u, uint16_t, int32_t)
RYM_LAYER_UP_PAIR_DECL(32f, float, float)
#undef RYM_LAYER_UP_PAIR_DECL

}  // namespace rym
