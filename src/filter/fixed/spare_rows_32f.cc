// Spare 32f row passes with caller taps: valid-region filters of one row and bordered
// filters of several rows (the row geometry and rules of the fixed-tap passes, no side
// flags). Every column of a filter uses one grouping, so the results do not depend on where
// a vector block would start; the store kind never changes a value.
#include <cstdint>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_row_engine.h"

namespace rym {
namespace {

// Each tap fills a whole vector in the caller's array, and lane 0 alone is read, so the scalar
// loops use one value per slot.
float Slot(const RymRowTapVectors_32f* taps, int k) { return taps[k].lane[0]; }

// p points at the centre pixel. The brackets are part of the result: products 1e8, 1 and -1e8 give
// (1e8 + 1) - 1e8 = 0 here, while the grouping of TapRow3Valid_32f gives 1.
struct TapRow3Op {
  float t0, t1, t2;
  float operator()(const float* p) const { return (t0 * p[-1] + t1 * p[0]) + t2 * p[1]; }
};
struct SymRow5Op {
  float outer, inner, centre;
  float operator()(const float* p) const {
    return (outer * (p[-2] + p[2]) + centre * p[0]) + inner * (p[-1] + p[1]);
  }
};
// Adds the even taps first, then the odd pair; TapRow5Valid_32f groups the same taps differently,
// so the two can differ in the last bits.
struct TapRow5Op {
  float t0, t1, t2, t3, t4;
  float operator()(const float* p) const {
    return ((t0 * p[-2] + t2 * p[0]) + t4 * p[2]) + (t1 * p[-1] + t3 * p[1]);
  }
};

// n is R less than the row length L: n = 10 with R = 2 means rows of 12 pixels.
template <int R, int Rule, class Op>
void TapRows(const float* src, float** dstRows, int64_t n, int64_t rows, int64_t gap,
             const float* pValue, const Op& op) {
  if (n < 4) return;
  const int64_t L = n + R;
  // pValue is dereferenced under the constant rule alone, so the other rules accept null; under
  // that rule it is read even when rows is 0.
  const float v = Rule == kRuleConst ? *pValue : 0.0f;
  for (int64_t i = 0; i < rows; ++i) {
    float* out = dstRows[i];
    FilterRowByRule<R, Rule, false>(PassRow(src, L, gap, i), L, v, 0,
                                    [&](const float* p, int64_t x) { out[x] = op(p); });
  }
}

TapRow3Op MakeTapRow3(const float* t) { return {t[0], t[1], t[2]}; }
// Slots 0, 1, 2 hold outer, inner, centre, in the field order of SymRow5Op. SymRow5Valid_32f takes
// centre, inner, outer from slots 2, 3, 4 instead.
SymRow5Op MakeSymRow5(const RymRowTapVectors_32f* t) { return {Slot(t, 0), Slot(t, 1), Slot(t, 2)}; }
TapRow5Op MakeTapRow5(const RymRowTapVectors_32f* t) {
  return {Slot(t, 0), Slot(t, 1), Slot(t, 2), Slot(t, 3), Slot(t, 4)};
}

}  // namespace

// src is the pixel under the first tap, not the centre, so the call reads count + 2 pixels: src[0]
// to src[11] for count = 10.
void TapRow3Valid_32f(const float* src, float* dst, int64_t count, const float* taps,
                      int64_t /*inCache*/) {
  const float t0 = taps[0], t1 = taps[1], t2 = taps[2];
  for (int64_t x = 0; x < count; ++x)
    dst[x] = (t0 * src[x] + t2 * src[x + 2]) + t1 * src[x + 1];
}

void TapRow5Valid_32f(const float* src, float* dst, int64_t count,
                      const RymRowTapVectors_32f* taps, int64_t /*inCache*/) {
  // The struct serves just to hold the taps; its operator() is not called, because this filter has
  // its own grouping.
  const TapRow5Op t = MakeTapRow5(taps);
  for (int64_t x = 0; x < count; ++x) {
    const float* s = src + x;
    dst[x] = ((t.t0 * s[0] + t.t3 * s[3]) + t.t4 * s[4]) + (t.t1 * s[1] + t.t2 * s[2]);
  }
}

void TapRowNValid_32f(const float* src, float* dst, int64_t count,
                      const RymRowTapVectors_32f* taps, int64_t numTaps) {
  for (int64_t x = 0; x < count; ++x) {
    const float* s = src + x;
    float acc = 0.0f;
    int64_t k = 0;
    // Taps are added in threes as (acc + first) + (second + third), and the one or two left over
    // singly: 5 taps make one group, then taps 3 and 4.
    for (; k + 3 <= numTaps; k += 3)
      acc = (acc + Slot(taps, int(k)) * s[k]) +
            (Slot(taps, int(k + 1)) * s[k + 1] + Slot(taps, int(k + 2)) * s[k + 2]);
    for (; k < numTaps; ++k) acc = acc + Slot(taps, int(k)) * s[k];
    dst[x] = acc;
  }
}

void SymRow5Valid_32f(const float* src, float* dst, int64_t count,
                      const RymRowTapVectors_32f* taps, int64_t /*inCache*/) {
  const float centre = Slot(taps, 2), inner = Slot(taps, 3), outer = Slot(taps, 4);
  for (int64_t x = 0; x < count; ++x) {
    const float* s = src + x;
    dst[x] = (inner * (s[1] + s[3]) + outer * (s[0] + s[4])) + centre * s[2];
  }
}

// K picks both the function name and its Make builder, so a new op needs a matching MakeK.
#define RYM_TAP_ROW_DEF(K, RULE, NUM, R, TAPS)                                               \
  void K##RULE##_32f_C1R(RYM_TAP_ROW_PARAMS(TAPS)) {                                           \
    TapRows<R, NUM>(src, dstRows, n, rows, gap, pValue, Make##K(taps));                       \
  }
#define RYM_TAP_ROW3_DEF(K, RULE, NUM) RYM_TAP_ROW_DEF(K, RULE, NUM, 1, const float*)
#define RYM_TAP_ROW5_DEF(K, RULE, NUM) \
  RYM_TAP_ROW_DEF(K, RULE, NUM, 2, const RymRowTapVectors_32f*)
RYM_FIXED_RULES3(RYM_TAP_ROW3_DEF, TapRow3)
RYM_FIXED_RULES5(RYM_TAP_ROW5_DEF, SymRow5)
RYM_FIXED_RULES5(RYM_TAP_ROW5_DEF, TapRow5)

}  // namespace rym
