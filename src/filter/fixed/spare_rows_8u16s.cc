// Spare 8u-to-16s fixed-tap row passes: the kinds of the 32f passes in exact integer
// arithmetic, the row ends always from the member's rule (no side flags). Rows need n >= 8;
// shorter calls write nothing.
#include <cstdint>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_row_engine.h"

namespace rym {
namespace {

// Kind supplies the radius and the formula.
template <class Kind, int Rule>
int FixedRow8u(const uint8_t* src, int16_t** dstRows, int64_t n, int64_t rows, int64_t gap,
               int64_t value) {
  // Returns before dstRows is touched, with the same 0 as a full run, so the result does not tell
  // the caller whether anything was written.
  if (n < 8) return 0;
  const int64_t L = n + Kind::R;
  // Just the low byte of value counts: 300 becomes 44 and -1 becomes 255.
  const uint8_t v = uint8_t(value & 0xFF);
  for (int64_t i = 0; i < rows; ++i) {
    int16_t* out = dstRows[i];
    FilterRowByRule<Kind::R, Rule, false>(PassRow(src, L, gap, i), L, v, 0,
                                         [&](const uint8_t* p, int64_t x) {
                                           // The formula runs in int32_t, so 8-bit pixels cannot
                                           // wrap midway; narrowing happens once, at the store.
                                           out[x] = int16_t(Kind::template At<int32_t>(p));
                                         });
  }
  return 0;
}

// Makes two output rows from one walk over each source row, so both results for a column come from
// the same bordered pixels.
template <int Rule>
int NeighbourCentre8u(const uint8_t* src, int16_t** dstRows, int64_t n, int64_t rows,
                      int64_t gap, int64_t offset, int64_t value) {
  if (n < 8) return 0;
  const int64_t L = n + 1;
  const uint8_t v = uint8_t(value & 0xFF);
  for (int64_t i = 0; i < rows; ++i) {
    int16_t* a = dstRows[i];
    // offset counts bytes, not elements: 64 puts b 32 values after a. It must keep b aligned for
    // int16_t, and an offset shorter than a row would let the two outputs overwrite each other.
    int16_t* b = reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(a) + offset);
    FilterRowByRule<1, Rule, false>(PassRow(src, L, gap, i), L, v, 0,
                                    [&](const uint8_t* p, int64_t x) {
                                      a[x] = int16_t(KindNeighbourCentre3::At<int32_t>(p));
                                      b[x] = int16_t(KindNeighbourCentre3::Centre<int32_t>(p));
                                    });
  }
  return 0;
}

}  // namespace

#define RYM_FIXED_ROW8U_DEF(K, RULE, NUM)                                                  \
  int FixedRow##K##RULE##_8u16s_C1R(RYM_FIXED_ROW8U_PARAMS) {                               \
    return FixedRow8u<Kind##K, NUM>(src, dstRows, n, rows, gap, value);                     \
  }
// Fixes the kind and lets the rule list supply RULE and NUM, giving one function per kind and
// rule. Three-tap and five-tap kinds need separate wrappers because their rule lists are separate
// macros.
#define RYM_FIXED_ROW8U_DEF3(K) RYM_FIXED_RULES3(RYM_FIXED_ROW8U_DEF, K)
#define RYM_FIXED_ROW8U_DEF5(K) RYM_FIXED_RULES5(RYM_FIXED_ROW8U_DEF, K)
RYM_FIXED_KINDS3_8U(RYM_FIXED_ROW8U_DEF3)
RYM_FIXED_KINDS5(RYM_FIXED_ROW8U_DEF5)

#define RYM_FIXED_PAIR8U_DEF(K, RULE, NUM)                                                 \
  int FixedRow##K##RULE##_8u16s_C1R(RYM_FIXED_PAIR8U_PARAMS) {                              \
    return NeighbourCentre8u<NUM>(src, dstRows, n, rows, gap, offset, value);               \
  }
RYM_FIXED_RULES3(RYM_FIXED_PAIR8U_DEF, NeighbourCentre3)

}  // namespace rym
