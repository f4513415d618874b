// Spare row passes: the 8u-to-16s fixed-tap grid, the 32f passes with caller taps and the 16s
// symmetric five-tap kernels, each against its formula, with the stated examples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_reference.h"

namespace {

using namespace fixedtest;

// Pixel j of a row of L under a rule of the spare passes (0 Const, 1 Repl, 2 Wrap, 3 Mirror,
// 4 MirrorRepeat); no side flags.
template <typename T>
T ExtendedPixelGeneric(const T* s, int64_t L, int64_t j, int rule, T v) {
  // Inside the row no rule applies.
  if (j >= 0 && j < L) return s[j];
  const bool left = j < 0;
  // k is the distance outside the row, counted from 1 on both sides. With L = 5, j = -2 gives k =
  // 2 and reads s[3] for Wrap, s[2] for Mirror and s[1] for MirrorRepeat; j = 6 also gives k = 2
  // and reads s[1], s[2] and s[3]. One reflection or wrap is all it does, so k must stay below L
  // for Mirror.
  const int64_t k = left ? -j : j - L + 1;
  switch (rule) {
    case 1: return left ? s[0] : s[L - 1];
    case 2: return left ? s[L - k] : s[k - 1];
    case 3: return left ? s[k] : s[L - 1 - k];
    case 4: return left ? s[k - 1] : s[L - k];
    default: return v;
  }
}

// ---- 8u to 16s ----------------------------------------------------------------------------
using IntFormula = std::function<int64_t(const int64_t* p)>;
// Ties one row pass to its expected result: rule selects the border in ExtendedPixelGeneric, r is
// the reach of the taps to each side, and f computes the output from a pointer to the centre
// pixel.
struct Member8u {
  std::string name;
  int (*fn)(const uint8_t*, int16_t**, int64_t, int64_t, int64_t, int64_t);
  int rule, r;
  IntFormula f;
};
// Each formula indexes from the centre, so its argument must point into the middle of a window.
// The 64-bit operands keep the expected value from wrapping. The suffix of each name is pasted by
// MEMBER8U and has to match the kind name exactly.
const IntFormula kI_Box3 = [](const int64_t* p) { return p[-1] + p[0] + p[1]; };
const IntFormula kI_Scharr3 = [](const int64_t* p) { return 3 * (p[-1] + p[1]) + 10 * p[0]; };
const IntFormula kI_DiffNeg3 = [](const int64_t* p) { return p[-1] - p[1]; };
const IntFormula kI_Smooth3 = [](const int64_t* p) { return p[-1] + 2 * p[0] + p[1]; };
const IntFormula kI_Second3 = [](const int64_t* p) { return p[-1] - 2 * p[0] + p[1]; };
const IntFormula kI_Second5 = [](const int64_t* p) { return p[-2] - 2 * p[0] + p[2]; };
const IntFormula kI_DiffNeg5 = [](const int64_t* p) { return p[-2] + 2 * p[-1] - 2 * p[1] - p[2]; };
const IntFormula kI_Box5 = [](const int64_t* p) { return p[-2] + p[-1] + p[0] + p[1] + p[2]; };
const IntFormula kI_Smooth5 = [](const int64_t* p) { return p[-2] + 4 * p[-1] + 6 * p[0] + 4 * p[1] + p[2]; };
const int kR_Box3 = 1, kR_Scharr3 = 1, kR_DiffNeg3 = 1, kR_Smooth3 = 1, kR_Second3 = 1, kR_Second5 = 2,
          kR_DiffNeg5 = 2, kR_Box5 = 2, kR_Smooth5 = 2;

// Box3 with Const becomes the name "Box3Const", the function FixedRowBox3Const_8u16s_C1R and the
// constants kR_Box3 and kI_Box3. The trailing comma lets the expansions follow one another in the
// initializer list.
#define MEMBER8U(K, RULE, NUM) Member8u{#K #RULE, rym::FixedRow##K##RULE##_8u16s_C1R, NUM, kR_##K, kI_##K},
#define MEMBERS8U3(K) RYM_FIXED_RULES3(MEMBER8U, K)
#define MEMBERS8U5(K) RYM_FIXED_RULES5(MEMBER8U, K)
const std::vector<Member8u> kMembers8u = {RYM_FIXED_KINDS3_8U(MEMBERS8U3) RYM_FIXED_KINDS5(MEMBERS8U5)};

// Takes the top byte of each generator step, since the low bits of such a generator have short
// periods. The seed is passed by value, so equal seeds give equal data.
std::vector<uint8_t> RandomBytes(size_t n, uint64_t seed) {
  std::vector<uint8_t> b(n);
  for (auto& v : b) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    v = uint8_t(seed >> 56);
  }
  return b;
}

std::vector<int64_t> ExtendedWindow(const uint8_t* s, int64_t L, int64_t x, int rule, uint8_t v) {
  // Always five pixels, x - 2 to x + 2, with the centre at index 2. Callers add 2 to the data
  // pointer, which makes p[-2] to p[2] valid; formulas with reach 1 ignore the ends.
  std::vector<int64_t> w(5);
  for (int k = -2; k <= 2; ++k) w[k + 2] = ExtendedPixelGeneric(s, L, x + k, rule, v);
  return w;
}

TEST(SpareRows8u16s, EveryMemberMatchesItsFormula) {
  // The loop below would also pass on a shortened list, so the count is pinned first.
  ASSERT_EQ(kMembers8u.size(), 40u);
  const int64_t gap = 5;
  for (const Member8u& m : kMembers8u) {
    for (int64_t n : {8, 9, 15, 16, 17, 40}) {
      // The passes take n but write n + r pixels: n = 8 gives 9 outputs for a three-tap kind and
      // 10 for a five-tap one.
      const int64_t L = n + m.r;
      const auto src = RandomBytes(size_t(3 * (L + gap)), uint64_t(n * 13 + m.rule));
      std::vector<std::vector<int16_t>> out(3, std::vector<int16_t>(size_t(L + 8), 0x7A7A));
      int16_t* rows[3] = {out[0].data(), out[1].data(), out[2].data()};
      // The bits above the low byte are set on purpose: the border pixel must come out as 201
      // whatever they hold.
      const int64_t value = 0x1234500 + 201;  // low 8 bits: 201
      ASSERT_EQ(m.fn(src.data(), rows, n, 3, gap, value), 0);
      for (int i = 0; i < 3; ++i) {
        // The gap runs from the end of one row to the start of the next, so the pitch is L + gap,
        // not gap itself.
        const uint8_t* s = src.data() + i * (L + gap);
        for (int64_t x = 0; x < L; ++x)
          ASSERT_EQ(out[i][x], m.f(ExtendedWindow(s, L, x, m.rule, 201).data() + 2)) << m.name << " n " << n << " x " << x;
        for (int64_t x = L; x < L + 8; ++x) ASSERT_EQ(out[i][x], 0x7A7A);
      }
    }
  }
}

TEST(SpareRows8u16s, NeighbourCentrePairsAndExamples) {
  int (*const pair[4])(const uint8_t*, int16_t**, int64_t, int64_t, int64_t, int64_t, int64_t) = {
      rym::FixedRowNeighbourCentre3Const_8u16s_C1R, rym::FixedRowNeighbourCentre3Repl_8u16s_C1R,
      rym::FixedRowNeighbourCentre3Wrap_8u16s_C1R, rym::FixedRowNeighbourCentre3Mirror_8u16s_C1R};
  for (int rule = 0; rule < 4; ++rule) {
    const int64_t n = 11, L = 12;
    const auto src = RandomBytes(size_t(2 * L + 5), uint64_t(rule));
    std::vector<int16_t> out(64, 0x5555);
    // Each row owns 32 elements: the neighbour sums start at 0 and the scaled centres at 16. The
    // pass is given that distance in bytes, 16 x 2.
    int16_t* rows[2] = {out.data(), out.data() + 32};
    ASSERT_EQ(pair[rule](src.data(), rows, n, 2, 5, 16 * 2, 77), 0);
    for (int i = 0; i < 2; ++i) {
      const uint8_t* s = src.data() + i * (L + 5);
      for (int64_t x = 0; x < 16; ++x) {
        // Elements 12 to 15 of both halves lie past the row and must keep the fill.
        if (x >= L) {
          ASSERT_EQ(rows[i][x], 0x5555);
          ASSERT_EQ(rows[i][16 + x], 0x5555);
          continue;
        }
        const auto w = ExtendedWindow(s, L, x, rule, 77);
        ASSERT_EQ(rows[i][x], w[1] + w[3]) << rule << " " << x;
        ASSERT_EQ(rows[i][16 + x], 8 * s[x]);
      }
    }
  }
  // Scharr3Const on 255s: 4080 everywhere with value 255; 3315 at both ends with value 0.
  std::vector<uint8_t> bright(9, 255);
  // Inside, 3 x (255 + 255) + 10 x 255 = 4080. With value 0 each end pixel loses one neighbour, 3
  // x 255 = 765, which leaves 3315.
  std::vector<int16_t> out(9);
  int16_t* row[1] = {out.data()};
  rym::FixedRowScharr3Const_8u16s_C1R(bright.data(), row, 8, 1, 0, 255);
  for (int16_t v : out) EXPECT_EQ(v, 4080);
  rym::FixedRowScharr3Const_8u16s_C1R(bright.data(), row, 8, 1, 0, 0);
  EXPECT_EQ(out[0], 3315);
  EXPECT_EQ(out[8], 3315);
  EXPECT_EQ(out[4], 4080);
}

// ---- 32f with caller taps -----------------------------------------------------------------
std::vector<rym::RymRowTapVectors_32f> Slots(std::initializer_list<float> taps) {
  // Each tap is repeated over all four lanes of its slot, so the formulas can read it back from
  // lane 0.
  std::vector<rym::RymRowTapVectors_32f> s;
  for (float t : taps) s.push_back({{t, t, t, t}});
  return s;
}

TEST(SpareRows32f, BorderedMembersMatchTheirFormulas) {
  const float t3[3] = {0.3f, -1.7f, 2.9f};
  const auto t5 = Slots({0.11f, -0.7f, 1.3f, 2.2f, -0.05f});
  // Bits are compared, so these formulas fix the order of additions too. This one adds left,
  // centre, then right.
  const Formula tap3 = [&](const float* p) { return (t3[0] * p[-1] + t3[1] * p[0]) + t3[2] * p[1]; };
  // The symmetric form uses slots 0, 1 and 2 as outer, inner and centre tap. Slots 3 and 4 hold
  // different values, so a pass that read them would not match.
  const float o = t5[0].lane[0], in = t5[1].lane[0], c = t5[2].lane[0];
  const Formula sym5 = [&](const float* p) { return (o * (p[-2] + p[2]) + c * p[0]) + in * (p[-1] + p[1]); };
  auto t = [&](int k) { return t5[size_t(k)].lane[0]; };
  // The products at -2, 0 and +2 are summed first, then the sum of the two odd ones is added.
  const Formula tap5 = [&](const float* p) {
    return ((t(0) * p[-2] + t(2) * p[0]) + t(4) * p[2]) + (t(1) * p[-1] + t(3) * p[1]);
  };
  using Bordered3 = void (*)(const float*, float**, int64_t, int64_t, int64_t, const float*, const float*, int64_t);
  using Bordered5 = void (*)(const float*, float**, int64_t, int64_t, int64_t, const float*,
                             const rym::RymRowTapVectors_32f*, int64_t);
  // Entries follow the rule numbers of ExtendedPixelGeneric. This table stops at Mirror, which is
  // why kind 0 skips rule 4 in the loop.
  const Bordered3 k3[] = {rym::TapRow3Const_32f_C1R, rym::TapRow3Repl_32f_C1R, rym::TapRow3Wrap_32f_C1R,
                          rym::TapRow3Mirror_32f_C1R};
  const Bordered5 ks[] = {rym::SymRow5Const_32f_C1R, rym::SymRow5Repl_32f_C1R, rym::SymRow5Wrap_32f_C1R,
                          rym::SymRow5Mirror_32f_C1R, rym::SymRow5MirrorRepeat_32f_C1R};
  const Bordered5 kt[] = {rym::TapRow5Const_32f_C1R, rym::TapRow5Repl_32f_C1R, rym::TapRow5Wrap_32f_C1R,
                          rym::TapRow5Mirror_32f_C1R, rym::TapRow5MirrorRepeat_32f_C1R};
  const float v = -4.5f;
  for (int rule = 0; rule < 5; ++rule) {
    for (int64_t n : {4, 5, 7, 8, 13, 33}) {
      for (int kind = 0; kind < 3; ++kind) {
        if (kind == 0 && rule == 4) continue;
        const int r = kind == 0 ? 1 : 2;
        const int64_t L = n + r;
        PaddedRows src(L, 2, 2, uint64_t(n + rule * 100 + kind));
        GuardedRows dst(2, L);
        // Both values of the flag must give the same bits, so it may not affect the result.
        for (int inCache : {0, 1}) {
          if (kind == 0) k3[rule](src.row(0), dst.ptrs.data(), n, 2, src.gapBytes(), &v, t3, inCache);
          if (kind == 1) ks[rule](src.row(0), dst.ptrs.data(), n, 2, src.gapBytes(), &v, t5.data(), inCache);
          if (kind == 2) kt[rule](src.row(0), dst.ptrs.data(), n, 2, src.gapBytes(), &v, t5.data(), inCache);
          const Formula& f = kind == 0 ? tap3 : kind == 1 ? sym5 : tap5;
          for (int i = 0; i < 2; ++i)
            for (int64_t x = 0; x < L; ++x) {
              float w[5];
              // The window is five wide even for the three-tap kind, whose formula only touches
              // the middle three.
              for (int k = -2; k <= 2; ++k) w[k + 2] = ExtendedPixelGeneric(src.row(i), L, x + k, rule, v);
              ASSERT_EQ(Bits(dst.ptrs[i][x]), Bits(f(w + 2))) << kind << " rule " << rule << " n " << n << " x " << x;
            }
          ASSERT_TRUE(dst.GuardsIntact());
        }
      }
    }
  }
}

TEST(SpareRows32f, ValidRegionFilters) {
  // No border here: output x reads forward from s[x]. The largest case, 40 outputs with 9 taps,
  // needs 48 of the 64 pixels.
  PaddedRows src(64, 1, 0, 3);
  const float* s = src.row(0);
  const float t3[3] = {0.25f, -1.5f, 3.1f};
  const auto t9 = Slots({0.5f, -0.25f, 1.7f, 2.3f, -0.9f, 0.01f, 4.0f, -3.3f, 0.7f});
  auto t = [&](int k) { return t9[size_t(k)].lane[0]; };
  for (int64_t count : {8, 11, 12, 13, 40}) {
    // Four guard elements follow the outputs. They are checked once, after all the filters have
    // written to the same buffer.
    std::vector<float> d(size_t(count) + 4, GuardedRows::kFill);
    rym::TapRow3Valid_32f(s, d.data(), count, t3, 0);
    for (int64_t x = 0; x < count; ++x)
      ASSERT_EQ(Bits(d[x]), Bits((t3[0] * s[x] + t3[2] * s[x + 2]) + t3[1] * s[x + 1])) << count << " " << x;
    rym::TapRow5Valid_32f(s, d.data(), count, t9.data(), 1);
    for (int64_t x = 0; x < count; ++x) {
      const float* p = s + x;
      ASSERT_EQ(Bits(d[x]), Bits(((t(0) * p[0] + t(3) * p[3]) + t(4) * p[4]) + (t(1) * p[1] + t(2) * p[2])));
    }
    // Unlike the bordered symmetric passes, this one takes the centre from slot 2, the inner tap
    // from slot 3 and the outer from slot 4.
    rym::SymRow5Valid_32f(s, d.data(), count, t9.data(), 0);
    for (int64_t x = 0; x < count; ++x) {
      const float* p = s + x;
      ASSERT_EQ(Bits(d[x]), Bits((t(3) * (p[1] + p[3]) + t(4) * (p[0] + p[4])) + t(2) * p[2]));
    }
    for (int64_t N = 1; N <= 9; ++N) {
      rym::TapRowNValid_32f(s, d.data(), count, t9.data(), N);
      for (int64_t x = 0; x < count; ++x) {
        float acc = 0.0f;
        int64_t k = 0;
        // Taps go in groups of three: the first product joins the running sum, then the sum of the
        // other two. Leftovers are added singly, so N = 8 takes two groups and then taps 6 and 7.
        for (; k + 3 <= N; k += 3)
          acc = (acc + t(int(k)) * s[x + k]) + (t(int(k) + 1) * s[x + k + 1] + t(int(k) + 2) * s[x + k + 2]);
        for (; k < N; ++k) acc = acc + t(int(k)) * s[x + k];
        ASSERT_EQ(Bits(d[x]), Bits(acc)) << N << " " << x;
      }
    }
    for (size_t x = size_t(count); x < d.size(); ++x) ASSERT_EQ(Bits(d[x]), Bits(GuardedRows::kFill));
  }
  // One tap: the sum starts from +0.0, so a product of -0.0 comes out as +0.0.
  const auto one = Slots({-1.0f});
  std::vector<float> zeros(8, 0.0f), d(8);
  rym::TapRowNValid_32f(zeros.data(), d.data(), 8, one.data(), 1);
  for (float f : d) EXPECT_EQ(Bits(f), 0u);
}

// ---- 16s symmetric five taps -------------------------------------------------------------
rym::RymSymRowTaps5_16s TapsBlock(int16_t t0, int16_t t1, int16_t t2) {
  // Words 0 to 4 hold the five taps in order, and words 8, 16 and 24 each start eight copies of
  // one distinct tap. Words 5 to 7 stay zero from the initializer.
  rym::RymSymRowTaps5_16s b{};
  const int16_t w[5] = {t0, t1, t2, t1, t0};
  for (int i = 0; i < 5; ++i) b.word[i] = w[i];
  for (int i = 0; i < 8; ++i) {
    b.word[8 + i] = t0;
    b.word[16 + i] = t1;
    b.word[24 + i] = t2;
  }
  return b;
}

int64_t SymSum(const int16_t* s, int64_t L, int64_t x, const rym::RymSymRowTaps5_16s& t) {
  // Indices outside the row are clamped to its ends, which is the replicate rule.
  auto at = [&](int64_t j) { return int64_t(s[j < 0 ? 0 : j >= L ? L - 1 : j]); };
  return t.word[0] * (at(x - 2) + at(x + 2)) + t.word[1] * (at(x - 1) + at(x + 1)) + t.word[2] * at(x);
}

TEST(SpareSym5_16s, DivideBy16AndScaled) {
  const auto taps = TapsBlock(1, 4, 6);
  for (int64_t n : {0, 1, 7, 8, 9, 15, 16, 17, 30}) {
    // The gap is in bytes: 6 of them are 3 elements, hence the pitch of L + 3. With n = 0 the row
    // still has two pixels, both at a border.
    const int64_t L = n + 2, gap = 6;
    std::vector<int16_t> src(size_t(3 * (L + 3)));
    // Samples run from -2048 to 2046. The taps add up to 16, so neither the shifted nor the scaled
    // result leaves the 16s range.
    for (size_t i = 0; i < src.size(); ++i) src[i] = int16_t(int(i * 977 % 4095) - 2048);
    std::vector<std::vector<int16_t>> out(3, std::vector<int16_t>(size_t(L + 4), 0x3C3C));
    int16_t* rows[3] = {out[0].data(), out[1].data(), out[2].data() + 1};  // one unaligned row
    for (int form = 0; form < 2; ++form) {
      const int64_t r = form == 0 ? rym::SymRow5Div16_16s_C1R(src.data(), rows, n, 3, gap, &taps, 1)
                                  : rym::SymRow5Scaled_16s_C1R(src.data(), rows, n, 3, gap, &taps, 0.3, 0.3);
      ASSERT_EQ(r, 0);
      for (int i = 0; i < 3; ++i) {
        const int16_t* s = src.data() + i * (L + 3);
        for (int64_t x = 0; x < L; ++x) {
          const int64_t S = SymSum(s, L, x, taps);
          // The shift rounds towards minus infinity, while nearbyint rounds to nearest with ties
          // to even in the default rounding mode.
          const int64_t want = form == 0 ? (S >> 4) : int64_t(std::nearbyint(double(S) * 0.3));
          ASSERT_EQ(rows[i][x], want) << form << " n " << n << " x " << x;
        }
        ASSERT_EQ(rows[i][L], 0x3C3C);
      }
    }
  }
  // Scale 1/16: sums 8 and 24 give 0 and 2 (ties to even); scale 4 saturates both ways.
  const auto unit = TapsBlock(0, 0, 1);
  // The unit block passes the centre pixel through, so only the scaling is tested: 8 / 16 = 0.5
  // goes to 0 and 24 / 16 = 1.5 goes to 2.
  const struct {
    int16_t value;
    double scale;
    int16_t want;
  } kScaled[] = {{8, 1.0 / 16, 0}, {24, 1.0 / 16, 2}, {10000, 4, 32767}, {-10000, 4, -32768}};
  for (auto c : kScaled) {
    std::vector<int16_t> s(12, c.value), d(12);
    int16_t* rows[1] = {d.data()};
    rym::SymRow5Scaled_16s_C1R(s.data(), rows, 10, 1, 0, &unit, c.scale, c.scale);
    for (int16_t v : d) EXPECT_EQ(v, c.want) << c.value;
  }
  // A null row pointer ends the call: earlier rows written, later rows untouched, result 1.
  std::vector<int16_t> s(3 * 12, 100);
  std::vector<int16_t> a(12, 0), c(12, 0);
  int16_t* rows[3] = {a.data(), nullptr, c.data()};
  EXPECT_EQ(rym::SymRow5Div16_16s_C1R(s.data(), rows, 10, 3, 0, &taps, 0), 1);
  EXPECT_EQ(rym::SymRow5Scaled_16s_C1R(s.data(), rows, 10, 3, 0, &taps, 1.0, 1.0), 1);
  // The scaled call runs second and overwrites the first row, so 100 x 16 at scale 1 is expected
  // here, not the 100 left by the divided form.
  EXPECT_EQ(a[5], 1600);
  EXPECT_EQ(c[5], 0);
  // A sum of -1 gives -1 (floor), a constant row its value.
  std::vector<int16_t> m1(12, 0);
  // A lone -1 under the unit taps is the smallest case where a shift and a division differ: -1 >>
  // 4 is -1, but -1 / 16 is 0.
  m1[5] = -1;
  std::vector<int16_t> d(12);
  int16_t* one[1] = {d.data()};
  rym::SymRow5Div16_16s_C1R(m1.data(), one, 10, 1, 0, &unit, 0);
  EXPECT_EQ(d[5], -1);
}

}  // namespace
