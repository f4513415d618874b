// Hand-tuned 32f row passes: one member per kernel kind and border rule, generated from the
// kind and rule tables; the five-entry tables the row modes pick from; the fused 3x3
// cross-derivative passes.
#include <cstdint>
#include <type_traits>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_kernels.h"
#include "filter/fixed/fixed_row_engine.h"
#include "filter/fixed/ring_of_three.h"

namespace rym {
namespace {

// Smallest n a kind's callers pass; shorter rows are left alone rather than read outside.
template <class Kind>
constexpr int64_t kMinN = Kind::kMirrorZeroLast ? 8 : 4;

// Filters rows of n + R pixels into separate destination rows. The rule is a template argument,
// while the side flags are tested at run time, so one instance covers both made-up and in-memory
// row ends.
template <class Kind, int Rule>
void FixedRowPass(const float* src, float** dstRows, int64_t n, int64_t rows, int64_t gap,
                  const float* pValue, int64_t border) {
  // The destination rows stay unwritten on this return, so callers must route narrow rows
  // elsewhere. The minimum also meets FilterRowByRule's need for 2R + 1 pixels: n = 4 with R = 2
  // gives L = 6.
  if (n < kMinN<Kind> || rows < 1) return;
  constexpr int R = Kind::R;
  // Callers pass the width less the anchor; adding R restores it, for example 98 + 2 = 100.
  const int64_t L = n + R;
  // pValue is read under the constant rule alone.
  const float v = Rule == kRuleConst ? *pValue : 0.0f;
  // Under the mirror rule the last column's two neighbours are the same pixel. If that pixel is
  // infinite or NaN, subtracting would give NaN, whereas the stored value is 0. With flag 0x80 set
  // the right neighbour is real memory, so the computed value must stand.
  const bool zeroLast = Kind::kMirrorZeroLast && Rule == kRuleMirror && !(border & 0x80);
  for (int64_t i = 0; i < rows; ++i) {
    const float* s = PassRow(src, L, gap, i);
    float* out = dstRows[i];
    const auto emit = [&](const float* p, int64_t x) { out[x] = Kind::template At<float>(p); };
    // Only this kind has a dispatched interior. It receives columns R to L - R - 1, which need no
    // made-up pixels; the edge columns still go through emit.
    if constexpr (std::is_same_v<Kind, KindDiffNeg5>) {
      FilterRowByRule<R, Rule, true>(s, L, v, border, emit,
                                     [&](int64_t x0, int64_t x1) { DiffNeg5RowInterior_32f(s, out, x0, x1); });
    } else {
      FilterRowByRule<R, Rule, true>(s, L, v, border, emit);
    }
    // The difference of two equal pixels, stored without reading the row.
    if (zeroLast) out[L - 1] = 0.0f;
  }
}

// Writes two results per source pixel from one window, so both halves of a destination row see the
// same border pixels.
template <int Rule>
void NeighbourCentrePass(const float* src, float** dstRows, int64_t n, int64_t rows,
                         int64_t gap, int64_t offset, const float* pValue, int64_t border) {
  if (n < 4 || rows < 1) return;
  const int64_t L = n + 1;
  const float v = Rule == kRuleConst ? *pValue : 0.0f;
  for (int64_t i = 0; i < rows; ++i) {
    const float* s = PassRow(src, L, gap, i);
    float* a = dstRows[i];
    // The offset is in bytes, hence the cast before adding it.
    float* b = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(a) + offset);
    FilterRowByRule<1, Rule, true>(s, L, v, border, [&](const float* p, int64_t x) {
      a[x] = KindNeighbourCentre3::At<float>(p);
      b[x] = KindNeighbourCentre3::Centre<float>(p);
    });
  }
}

// D(j) of one source row into d: the DiffNeg3 value with the rule; the last column of the
// mirror rule is computed (s[L - 2] - s[L - 2]).
template <int Rule>
void CrossDifferenceRow(const float* s, int64_t L, float v, int64_t border, float* d) {
  // Unlike FixedRowPass, no zero is forced into the last mirrored column, so an infinite pixel
  // there yields NaN.
  FilterRowByRule<1, Rule, true>(s, L, v, border, [&](const float* p, int64_t x) {
    d[x] = KindDiffNeg3::At<float>(p);
  });
}

// Each source row becomes a row of horizontal differences in the ring, and an output row is the
// difference of the ring rows below and above it. The result therefore depends on the four
// diagonal neighbours.
template <int Rule>
void FixedCrossPass(const float* src, float* pDst, float** ring, int64_t n, int64_t srcRows,
                    int64_t srcGap, int64_t dstGap, int64_t /*inCache*/, const float* pValue,
                    int64_t border) {
  // Too small a region returns with the destination untouched.
  if (n < 8 || srcRows < 2) return;
  const int64_t L = n + 1;
  const float v = Rule == kRuleConst ? *pValue : 0.0f;
  // This pointer moves on by one row per combine call and the row index is ignored, so output rows
  // must be produced strictly from top to bottom.
  float* out = pDst;
  WalkRingOfThree(
      ring, srcRows - 1,
      [&](int64_t row, float* d) { CrossDifferenceRow<Rule>(PassRow(src, L, srcGap, row), L, v, border, d); },
      [&](int64_t, const float* prev, const float*, const float* next) {
        // The middle ring row has weight zero in this kernel, which is why its parameter is
        // unnamed.
        for (int64_t x = 0; x < L; ++x) out[x] = next[x] - prev[x];
        out = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(out + L) + dstGap);
      });
}

}  // namespace

// NUM is the FixedRule value that RULE names; the function name is pasted from K and RULE, and the
// tables below rely on that spelling.
#define RYM_FIXED_ROW32F_DEF(K, RULE, NUM)                                                   \
  void FixedRow##K##RULE##_32f_C1R(RYM_FIXED_ROW32F_PARAMS) {                                  \
    FixedRowPass<Kind##K, NUM>(src, dstRows, n, rows, gap, pValue, border);                   \
  }
// Three taps reach one pixel out, where the repeating mirror reads s[0] or s[L - 1], exactly as
// replication does, so no separate instance is needed.
#define RYM_FIXED_ROW32F_DEF3(K) RYM_FIXED_RULES3(RYM_FIXED_ROW32F_DEF, K)
// Five taps reach two pixels out, where the rules part: at j = -2 replication reads s[0] and the
// repeating mirror s[1].
#define RYM_FIXED_ROW32F_DEF5(K) RYM_FIXED_RULES5(RYM_FIXED_ROW32F_DEF, K)
RYM_FIXED_KINDS3_32F(RYM_FIXED_ROW32F_DEF3)
RYM_FIXED_KINDS5(RYM_FIXED_ROW32F_DEF5)

#define RYM_FIXED_PAIR32F_DEF(K, RULE, NUM)                                                  \
  void FixedRow##K##RULE##_32f_C1R(RYM_FIXED_PAIR32F_PARAMS) {                                \
    NeighbourCentrePass<NUM>(src, dstRows, n, rows, gap, offset, pValue, border);             \
  }
RYM_FIXED_RULES3(RYM_FIXED_PAIR32F_DEF, NeighbourCentre3)

#define RYM_FIXED_CROSS32F_DEF(K, RULE, NUM)                                                  \
  void FixedCross##K##RULE##_32f_C1R(RYM_FIXED_CROSS32F_PARAMS) {                             \
    FixedCrossPass<NUM>(src, pDst, ring, n, srcRows, srcGap, dstGap, inCache, pValue, border); \
  }
RYM_FIXED_RULES3(RYM_FIXED_CROSS32F_DEF, DiffNeg3)

// Entries: Const, Repl, Wrap, Mirror, then MirrorRepeat (five taps) or Repl (three taps).
#define RYM_TABLE3(PREFIX, K, SUFFIX) \
  { PREFIX##K##Const##SUFFIX, PREFIX##K##Repl##SUFFIX, PREFIX##K##Wrap##SUFFIX, PREFIX##K##Mirror##SUFFIX, PREFIX##K##Repl##SUFFIX }
#define RYM_TABLE5(PREFIX, K, SUFFIX) \
  { PREFIX##K##Const##SUFFIX, PREFIX##K##Repl##SUFFIX, PREFIX##K##Wrap##SUFFIX, PREFIX##K##Mirror##SUFFIX, PREFIX##K##MirrorRepeat##SUFFIX }

const FixedRowPassFn kFixedRowPasses32f[6][5] = {
    RYM_TABLE3(FixedRow, DiffNeg3, _32f_C1R), RYM_TABLE5(FixedRow, DiffNeg5, _32f_C1R),
    RYM_TABLE5(FixedRow, Second5, _32f_C1R),  RYM_TABLE5(FixedRow, Smooth5, _32f_C1R),
    RYM_TABLE3(FixedRow, Box3, _32f_C1R),     RYM_TABLE5(FixedRow, Box5, _32f_C1R),
};
// The fifth entry repeats the replicate pass, so index 4 is valid here as in the five-tap tables.
const FixedRowPairPassFn kFixedRowPairPasses32f[5] = RYM_TABLE3(FixedRow, NeighbourCentre3, _32f_C1R);
// Entry order is the same as in the row tables, so a rule has one index in all of them.
const FixedCrossPassFn kFixedCrossPasses32f[5] = RYM_TABLE3(FixedCross, DiffNeg3, _32f_C1R);

}  // namespace rym
