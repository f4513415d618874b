// References of the norms of two images under one mask (the norm of a difference and the
// relative norm): calls of every type and layout through one signature, the 32f lane
// groupings written from their definitions, and the relative norm's quotient rule. Shared by
// the unit tests and the fuzz target.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "rymcv.h"
#include "statistics/stat_reference.h"

namespace rymtest {

// The tests index their arrays of expected values with int(n), so the order Inf, L1, L2 must stay.
enum class NormKind { kInf, kL1, kL2 };
constexpr NormKind kNorms[] = {NormKind::kInf, NormKind::kL1, NormKind::kL2};

// Token pasting builds the function names, and overloading on T gives all pixel types one call.
// The one-channel form drops coi. The return after the switch is reached only by a value outside
// the enum, and then out is not written.
#define RYMTEST_NORM_PAIR_CALL(Family, sfx, T)                                                                    \
  inline RymResult Call##Family(NormKind n, bool three, const T* a, int as, const T* b, int bs, const uint8_t* m, \
                                int ms, RymSize32 roi, int coi, double* out) {                                    \
    switch (n) {                                                                                                  \
      case NormKind::kInf:                                                                                        \
        return three ? rymiNorm##Family##_Inf_##sfx##_C3CMR(a, as, b, bs, m, ms, roi, coi, out)                   \
                     : rymiNorm##Family##_Inf_##sfx##_C1MR(a, as, b, bs, m, ms, roi, out);                        \
      case NormKind::kL1:                                                                                         \
        return three ? rymiNorm##Family##_L1_##sfx##_C3CMR(a, as, b, bs, m, ms, roi, coi, out)                    \
                     : rymiNorm##Family##_L1_##sfx##_C1MR(a, as, b, bs, m, ms, roi, out);                         \
      case NormKind::kL2:                                                                                         \
        return three ? rymiNorm##Family##_L2_##sfx##_C3CMR(a, as, b, bs, m, ms, roi, coi, out)                    \
                     : rymiNorm##Family##_L2_##sfx##_C1MR(a, as, b, bs, m, ms, roi, out);                         \
    }                                                                                                             \
    return rymOk;                                                                                                 \
  }
RYMTEST_NORM_PAIR_CALL(Diff, 8u, uint8_t)
RYMTEST_NORM_PAIR_CALL(Diff, 16u, uint16_t)
RYMTEST_NORM_PAIR_CALL(Diff, 32f, float)
RYMTEST_NORM_PAIR_CALL(Rel, 8u, uint8_t)
RYMTEST_NORM_PAIR_CALL(Rel, 16u, uint16_t)
RYMTEST_NORM_PAIR_CALL(Rel, 32f, float)
#undef RYMTEST_NORM_PAIR_CALL

// ---- Norms of a difference, 32f, one channel ----

// Groupings written from their definitions over the difference image d: S4 (L1), S5 (L2).
inline double ModelSum1(const StatImage<float>& d, bool l2) {
  // These double totals last for the whole image, while the float lanes below start again at zero
  // in each row.
  double D4[4] = {}, Ds = 0;
  for (int y = 0; y < d.height; ++y) {
    // Each bound is the width rounded down to a multiple. A width of 61 gives 32, 48, 56 and 60: a
    // block of 32, groups of 16, 8 and 4, and one column left.
    const int w = d.width, b32 = w / 32 * 32, b16 = w / 16 * 16, b8 = w / 8 * 8, b4 = w / 4 * 4;
    auto add = [&](float& acc, int x) {
      if (!d.selected(x, y)) return;
      const float v = d.at(x, y);
      acc = l2 ? std::fma(v, v, acc) : acc + ClearSign(v);
    };
    float A[16] = {}, B[16] = {}, C[8], s = 0;
    // L2 keeps the second half of each block in B, while L1 adds both halves to A. For width 64,
    // L2 puts columns 0 and 32 in A[0], and 16 and 48 in B[0].
    for (int b = 0; b < b32; b += 32)
      for (int k = 0; k < 16; ++k) add(A[k], b + k), add(l2 ? B[k] : A[k], b + 16 + k);
    // B joins before the lone group of 16 is added; the other order could round differently.
    if (l2)
      for (int k = 0; k < 16; ++k) A[k] = B[k] + A[k];
    if (b16 > b32)
      for (int k = 0; k < 16; ++k) add(A[k], b32 + k);
    for (int k = 0; k < 8; ++k) C[k] = A[k] + A[8 + k];
    if (b8 > b16)
      for (int k = 0; k < 8; ++k) add(C[k], b16 + k);
    // L2 has no group of four, so for width 61 its tail covers columns 56 to 60, and L1's only
    // column 60.
    int tail = b8;
    if (!l2) {
      if (b4 > b8)
        for (int k = 0; k < 4; ++k) add(C[k], b8 + k);
      tail = b4;
    }
    for (int x = tail; x < w; ++x) add(s, x);
    // The upper lane goes in before the lower one. The order matters once the totals round: in
    // double, 2^53 + 1 gives 2^53 again.
    for (int i = 0; i < 4; ++i) D4[i] = (D4[i] + double(C[4 + i])) + double(C[i]);
    Ds += double(s);
  }
  return ((D4[0] + D4[2]) + (D4[1] + D4[3])) + Ds;
}

// M2 over a one-channel image: the Inf lanes of both families.
inline double ModelInf1(const StatImage<float>& d) {
  // Unlike the sums, these lanes carry over from row to row, so a NaN from one row can be replaced
  // by a term of a later one.
  float A[16] = {}, C[8] = {}, s = 0;
  for (int y = 0; y < d.height; ++y) {
    const int w = d.width, b32 = w / 32 * 32, b16 = w / 16 * 16, b8 = w / 8 * 8, b4 = w / 4 * 4;
    auto t = [&](int x) { return ClearSign(d.at(x, y)); };
    auto upd = [&](float& m, int x) {
      if (d.selected(x, y)) m = RuleMax(m, t(x));
    };
    // An unselected column enters the C lanes as 0.0 instead of being skipped as in upd, so it can
    // still displace a NaN held there.
    auto u = [&](int x) { return d.selected(x, y) ? t(x) : 0.0f; };
    for (int b = 0; b < b32; b += 32)
      for (int k = 0; k < 16; ++k) upd(A[k], b + k), upd(A[k], b + 16 + k);
    if (b16 > b32)
      for (int k = 0; k < 16; ++k) upd(A[k], b32 + k);
    if (b8 > b16)
      for (int k = 0; k < 8; ++k) C[k] = RuleMax(C[k], u(b16 + k));
    if (b4 > b8) {
      for (int k = 0; k < 4; ++k) C[k] = RuleMax(C[k], u(b8 + k));
      // The upper four lanes take a 0.0 whenever a group of four is handled, which matters only to
      // a NaN they hold.
      for (int k = 4; k < 8; ++k) C[k] = RuleMax(C[k], 0.0f);
    }
    for (int x = b4; x < w; ++x) upd(s, x);
  }
  // The argument order is part of the model, because RuleMax does not treat a NaN the same on both
  // sides.
  for (int k = 0; k < 8; ++k) C[k] = RuleMax(RuleMax(C[k], A[k]), A[8 + k]);
  float e[4];
  for (int i = 0; i < 4; ++i) e[i] = RuleMax(C[i], C[4 + i]);
  return double(RuleMax(RuleMax(RuleMax(e[0], e[2]), RuleMax(e[1], e[3])), s));
}

// ---- Relative norms ----

constexpr uint64_t kZeroByZero = 0xFFF8000000000000ull;

// The relative norms' sums written from their definition over an image v (a difference
// image for Nd, the second image for Nr).
inline double ModelRelSum(const StatImage<float>& im, bool l2) {
  double A[4] = {}, AT = 0;
  for (int y = 0; y < im.height; ++y) {
    const int w = im.width, b16 = w / 16 * 16, b8 = w / 8 * 8, b4 = w / 4 * 4;
    // Unselected pixels count as 0.0, which leaves the sums unchanged and keeps a masked NaN out.
    auto e = [&](int x) { return im.selected(x, y) ? im.at(x, y) : 0.0f; };
    auto v = [&](int x) { return l2 ? e(x) : ClearSign(e(x)); };
    auto add = [&](float& p, int x) { p = l2 ? std::fma(e(x), e(x), p) : p + v(x); };
    float P[8] = {}, T = 0;
    if (im.channels == 1) {
      float Q[16] = {};
      for (int x = 0; x < b16; ++x) add(Q[x % 16], x);
      for (int k = 0; k < 8; ++k) P[k] = Q[k] + Q[k + 8];
      if (b8 > b16)
        for (int k = 0; k < 8; ++k) add(P[k], b16 + k);
      if (!l2 && b4 > b8)
        for (int k = 0; k < 4; ++k) add(P[k], b8 + k);
      // The start must match the group of four above: for width 14, L1 leaves columns 12 and 13,
      // and L2 leaves 8 to 13.
      for (int x = l2 ? b8 : b4; x < w; ++x) add(T, x);
      for (int i = 0; i < 4; ++i) A[i] = (A[i] + double(P[4 + i])) + double(P[i]);
    } else {
      for (int b = 0; b < b16; b += 16)
        for (int k = 0; k < 8; ++k) {
          if (l2) {
            // With three channels, the two halves of a block are joined first and then added to P.
            // The later square is rounded by itself, the earlier one enters through fma.
            const float r = e(b + k + 8) * e(b + k + 8);
            P[k] = std::fma(e(b + k), e(b + k), r) + P[k];
          } else {
            P[k] = (v(b + k + 8) + v(b + k)) + P[k];
          }
        }
      if (b8 > b16)
        for (int k = 0; k < 8; ++k) add(P[k], b16 + k);
      for (int x = b8; x < w; ++x) add(T, x);
      // The lane pairs differ from the one-channel case, and so does which lane of a pair goes
      // first; both affect rounding.
      A[0] = (A[0] + double(P[4])) + double(P[0]);
      A[1] = (A[1] + double(P[7])) + double(P[3]);
      A[2] = (A[2] + double(P[2])) + double(P[6]);
      A[3] = (A[3] + double(P[5])) + double(P[1]);
    }
    AT = AT + double(T);
  }
  // Neighbouring totals are paired here, unlike 0 with 2 and 1 with 3 in ModelSum1.
  return ((A[0] + A[1]) + (A[2] + A[3])) + AT;
}

// A relative norm's status and stored value.
struct RelOutcome {
  RymResult status;
  double v;
};

// The stored value and status from the two norms.
inline RelOutcome RelQuotient(double nd, double nr, bool l2) {
  // A NaN nr is not equal to zero, so it gives rymOk and a NaN quotient. For L2 both inputs are
  // sums of squares: 25 over 16 gives 1.25.
  if (nr != 0.0) return {rymOk, l2 ? std::sqrt(nd / nr) : nd / nr};
  if (nd == 0.0) return {rymWarnDivByZero, std::bit_cast<double>(kZeroByZero)};
  // A NaN nd is neither zero nor greater than zero, so it ends as minus infinity.
  return {rymWarnDivByZero, nd > 0.0 ? std::numeric_limits<double>::infinity()
                                     : -std::numeric_limits<double>::infinity()};
}

}  // namespace rymtest
