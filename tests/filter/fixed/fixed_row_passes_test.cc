// Hand-tuned 32f row passes: every member against the formula with its rule and the side
// flags, the tables the row modes pick from, and the stated edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_reference.h"

namespace {

using namespace fixedtest;

struct Member {
  std::string name;
  rym::FixedRowPassFn fn;
  int rule;
  int r;
  const Formula* formula;
  bool mirrorZeroLast;
};

struct KindInfo {
  int r;
  const Formula* formula;
  bool mirrorZeroLast;
};
const KindInfo kDiffNeg3Info{1, &kDiffNeg3, true}, kDiff3Info{1, &kDiff3, true},
    kBox3Info{1, &kBox3, false}, kScharr3Info{1, &kScharr3, false},
    kSmooth3Info{1, &kSmooth3, false}, kSecond3Info{1, &kSecond3, false},
    kDiffNeg5Info{2, &kDiffNeg5, false}, kSecond5Info{2, &kSecond5, false},
    kSmooth5Info{2, &kSmooth5, false}, kBox5Info{2, &kBox5, false};

#define MEMBER(K, RULE, NUM) \
  Member{#K #RULE, rym::FixedRow##K##RULE##_32f_C1R, NUM, k##K##Info.r, k##K##Info.formula, k##K##Info.mirrorZeroLast},
#define MEMBERS3(K) RYM_FIXED_RULES3(MEMBER, K)
#define MEMBERS5(K) RYM_FIXED_RULES5(MEMBER, K)
const std::vector<Member> kMembers = {RYM_FIXED_KINDS3_32F(MEMBERS3) RYM_FIXED_KINDS5(MEMBERS5)};

// Runs a member over three rows of L pixels and compares every output bit for bit.
void CheckMember(const Member& m, int64_t L, int sideFlags, uint64_t seed) {
  PaddedRows src(L, 3, 2, seed);
  GuardedRows dst(3, L);
  const float value = 3.25f;
  const int border = (m.rule == 0 ? 6 : m.rule) | sideFlags;
  m.fn(src.row(0), dst.ptrs.data(), L - m.r, 3, src.gapBytes(), &value, border);
  for (int i = 0; i < 3; ++i) {
    std::vector<float> ref = ReferenceRow(src.row(i), L, value, border, *m.formula);
    if (m.mirrorZeroLast && m.rule == 3 && !(sideFlags & 0x80)) ref[L - 1] = 0.0f;
    for (int64_t x = 0; x < L; ++x)
      ASSERT_EQ(Bits(dst.ptrs[i][x]), Bits(ref[x]))
          << m.name << " L=" << L << " flags=" << sideFlags << " row " << i << " x=" << x;
  }
  ASSERT_TRUE(dst.GuardsIntact()) << m.name << " L=" << L;
}

TEST(FixedRowPasses, EveryMemberMatchesItsFormula) {
  ASSERT_EQ(kMembers.size(), 44u);
  for (const Member& m : kMembers) {
    const int64_t minL = (m.mirrorZeroLast ? 8 : 4) + m.r;
    for (int64_t L : {minL, minL + 1, minL + 3, int64_t(21), int64_t(37), int64_t(64), int64_t(257)})
      for (int flags : {0, 0x40, 0x80, 0xC0}) CheckMember(m, L, flags, uint64_t(L * 31 + flags));
  }
}

// Each mode's table: Const, Repl, Wrap, Mirror, then MirrorRepeat (five taps) or Repl.
TEST(FixedRowPasses, TablesFollowTheBorderRule) {
  EXPECT_EQ(rym::kFixedRowPasses32f[0][4], rym::FixedRowDiffNeg3Repl_32f_C1R);
  EXPECT_EQ(rym::kFixedRowPasses32f[1][4], rym::FixedRowDiffNeg5MirrorRepeat_32f_C1R);
  EXPECT_EQ(rym::kFixedRowPasses32f[4][1], rym::FixedRowBox3Repl_32f_C1R);
  EXPECT_EQ(rym::kFixedRowPasses32f[5][3], rym::FixedRowBox5Mirror_32f_C1R);
  EXPECT_EQ(rym::kFixedRowPairPasses32f[4], rym::FixedRowNeighbourCentre3Repl_32f_C1R);
  EXPECT_EQ(rym::kFixedCrossPasses32f[2], rym::FixedCrossDiffNeg3Wrap_32f_C1R);
  const struct {
    int code, entry;
  } kEntries[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {6, 0}, {0xF0, 0}, {0x41, 1}, {0x86, 0}, {5, 0}};
  for (auto e : kEntries) EXPECT_EQ(rym::RowPassEntry(e.code), e.entry) << e.code;
}

TEST(FixedRowPasses, StatedEdgeCases) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Mirror DiffNeg3: the last column is +0.0 without reading; the first is s[1] - s[1].
  {
    std::vector<float> s(12, 1.0f);
    s[1] = inf;
    s[7] = nan;  // s[L - 2] for L = 9
    GuardedRows dst(1, 9);
    const float v = 0;
    rym::FixedRowDiffNeg3Mirror_32f_C1R(s.data() + 0, dst.ptrs.data(), 8, 1, 0, &v, 3);
    EXPECT_EQ(Bits(dst.ptrs[0][8]), 0u);
    EXPECT_TRUE(std::isnan(dst.ptrs[0][0]));
  }
  // Wrap, L = 21: out[0] = s[20] - s[1], out[20] = s[19] - s[0].
  {
    PaddedRows src(21, 1, 2, 7);
    GuardedRows dst(1, 21);
    const float v = 0;
    rym::FixedRowDiffNeg3Wrap_32f_C1R(src.row(0), dst.ptrs.data(), 20, 1, 0, &v, 2);
    const float* s = src.row(0);
    EXPECT_EQ(dst.ptrs[0][0], s[20] - s[1]);
    EXPECT_EQ(dst.ptrs[0][20], s[19] - s[0]);
  }
  // MirrorRepeat DiffNeg5: out[0] = (s[1] - s[2]) + 2 (s[0] - s[1]).
  {
    PaddedRows src(12, 1, 2, 9);
    GuardedRows dst(1, 12);
    const float v = 0;
    rym::FixedRowDiffNeg5MirrorRepeat_32f_C1R(src.row(0), dst.ptrs.data(), 10, 1, 0, &v, 4);
    const float* s = src.row(0);
    EXPECT_EQ(dst.ptrs[0][0], (s[1] - s[2]) + Twice(s[0] - s[1]));
  }
  // Code 0xF0 takes table entry 0 yet reads every made-up pixel from memory.
  {
    PaddedRows src(16, 1, 2, 11);
    GuardedRows dst(1, 16);
    const float v = 1e30f;
    rym::kFixedRowPasses32f[5][rym::RowPassEntry(0xF0)](src.row(0), dst.ptrs.data(), 14, 1, 0, &v, 0xF0);
    const float* s = src.row(0);
    EXPECT_EQ(dst.ptrs[0][15], ((s[13] + s[17]) + s[15]) + (s[14] + s[16]));
    EXPECT_EQ(dst.ptrs[0][0], ((s[-2] + s[2]) + s[0]) + (s[-1] + s[1]));
  }
}

// NeighbourCentre3 members: the first row A = s[x-1] + s[x+1] with the rule, the second row
// exactly 8 s[x] at the offset, nothing between the two.
TEST(FixedRowPasses, NeighbourCentrePairs) {
  const rym::FixedRowPairPassFn kPair[] = {
      rym::FixedRowNeighbourCentre3Const_32f_C1R, rym::FixedRowNeighbourCentre3Repl_32f_C1R,
      rym::FixedRowNeighbourCentre3Wrap_32f_C1R, rym::FixedRowNeighbourCentre3Mirror_32f_C1R};
  const Formula sum = [](const float* p) { return p[-1] + p[1]; };
  for (int rule = 0; rule < 4; ++rule) {
    for (int64_t L : {5, 6, 23, 256}) {
      for (int flags : {0, 0xC0}) {
        PaddedRows src(L, 2, 2, uint64_t(L + rule));
        const int64_t S = (L + 3) & ~int64_t(3);
        GuardedRows dst(2, 2 * S);
        const float v = -2.5f;
        const int border = (rule == 0 ? 6 : rule) | flags;
        kPair[rule](src.row(0), dst.ptrs.data(), L - 1, 2, src.gapBytes(), S * 4, &v, border);
        for (int i = 0; i < 2; ++i) {
          const std::vector<float> a = ReferenceRow(src.row(i), L, v, border, sum);
          for (int64_t x = 0; x < L; ++x) {
            ASSERT_EQ(Bits(dst.ptrs[i][x]), Bits(a[x])) << rule << " " << L << " " << x;
            ASSERT_EQ(dst.ptrs[i][S + x], 8.0f * src.row(i)[x]);
          }
          for (int64_t x = L; x < S; ++x) ASSERT_EQ(Bits(dst.ptrs[i][x]), Bits(GuardedRows::kFill));
        }
        ASSERT_TRUE(dst.GuardsIntact());
      }
    }
  }
}

}  // namespace
