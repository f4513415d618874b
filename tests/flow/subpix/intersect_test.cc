// Clipped sub-pixel copies: check order, the placement examples, band rounding, far and
// non-finite centres, the band kernels' edge values, and a bit-exact sweep against the
// scalar model on every target, sources allocated to exactly their region.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "flow/subpix/subpix.h"
#include "flow/subpix/subpix_kernels.h"
#include "flow/subpix/subpix_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using subpixref::Kind;

// Pixel pointers are untyped so that one table can drive every form. The tests fill the fields by
// position, so a new or moved field has to be matched in those brace lists. sf reaches the 8u16u
// form alone.
struct Args {
  const void* src;
  int srcStep;
  RymSize32 srcRoi;
  void* dst;
  int dstStep;
  RymSize32 dstRoi;
  RymPoint32f point;
  RymPoint32* pMin;
  RymPoint32* pMax;
  int sf;
};
using Caller = std::function<RymResult(const Args&)>;

struct Form {
  const char* name;
  Kind kind;
  int srcBytes, dstBytes;
  Caller call;
};

// Builds a table row for a form without a scale factor. The lambda restores the pixel types S and
// D before forwarding. SB and DB are given by hand and must equal the sizes of S and D, because
// the tests derive steps and expected errors from them.
#define RYM_INTERSECT_FORM(NAME, KIND, S, D, SB, DB, CALL_TAIL)                                               \
  Form {                                                                                                     \
    NAME, KIND, SB, DB, [](const Args& a) {                                                                  \
      return CALL_TAIL(static_cast<const S*>(a.src), a.srcStep, a.srcRoi, static_cast<D*>(a.dst), a.dstStep, \
                       a.dstRoi, a.point, a.pMin, a.pMax);                                                   \
    }                                                                                                        \
  }
const Form kForms[] = {
    RYM_INTERSECT_FORM("8u", Kind::k8u, uint8_t, uint8_t, 1, 1, rymiCopySubpixIntersect_8u_C1R),
    Form{"8u16u", Kind::k8u16u, 1, 2,
         [](const Args& a) {
           return rymiCopySubpixIntersect_8u16u_C1R_Sfs(static_cast<const uint8_t*>(a.src), a.srcStep, a.srcRoi,
                                                        static_cast<uint16_t*>(a.dst), a.dstStep, a.dstRoi,
                                                        a.point, a.pMin, a.pMax, a.sf);
         }},
    RYM_INTERSECT_FORM("8u32f", Kind::k8u32f, uint8_t, float, 1, 4, rymiCopySubpixIntersect_8u32f_C1R),
    RYM_INTERSECT_FORM("16u", Kind::k16u, uint16_t, uint16_t, 2, 2, rymiCopySubpixIntersect_16u_C1R),
    RYM_INTERSECT_FORM("16u32f", Kind::k16u32f, uint16_t, float, 2, 4, rymiCopySubpixIntersect_16u32f_C1R),
    RYM_INTERSECT_FORM("32f", Kind::k32f, float, float, 4, 4, rymiCopySubpixIntersect_32f_C1R),
};
#undef RYM_INTERSECT_FORM

// Runs the model and then the library form on the same random source. The ASSERT macros return
// from this helper alone, so a caller that loops has to look at HasFatalFailure to stop.
template <typename S, typename D>
void CompareOne(const Form& f, int srcW, int srcH, int W, int H, RymPoint32f pt, int sf, rymtest::Rng& rng,
                const std::string& tag) {
  const int srcStep = srcW * int(sizeof(S));
  std::vector<S> src(size_t(srcW) * size_t(srcH));  // exactly the region
  if constexpr (std::is_floating_point_v<S>) {
    for (auto& v : src) v = S(rng.Real(-1000, 1000));
  } else {
    rng.Fill(src.data(), src.size());
  }
  rymtest::GuardedImage<D> got(W, H, 1, 8), want(W, H, 1, 8);
  subpixref::Placement p{};
  subpixref::CopySubpixIntersect<S, D>(f.kind, src.data(), srcStep, srcW, srcH, want.data(), want.step(), W, H, pt.x,
                                       pt.y, sf, &p);
  // Preset to a value the model cannot produce: its minimum is 0 or more and its maximum -1 or
  // more. A point that the call leaves unwritten therefore shows as a mismatch.
  RymPoint32 mn{-7, -7}, mx{-7, -7};
  ASSERT_EQ(f.call({src.data(), srcStep, {srcW, srcH}, got.data(), got.step(), {W, H}, pt, &mn, &mx, sf}), rymOk);
  const std::string where = std::string(f.name) + " " + tag + " src " + std::to_string(srcW) + "x" +
                            std::to_string(srcH) + " win " + std::to_string(W) + "x" + std::to_string(H) +
                            " at " + std::to_string(pt.x) + "," + std::to_string(pt.y);
  ASSERT_TRUE(got.GuardsIntact()) << where;
  ASSERT_EQ(mn.x, p.minX) << where;
  ASSERT_EQ(mn.y, p.minY) << where;
  ASSERT_EQ(mx.x, p.maxX) << where;
  ASSERT_EQ(mx.y, p.maxY) << where;
  // Bytes are compared, not values, so for float outputs even 0 and -0 count as different.
  ASSERT_EQ(got.PixelBytes(), want.PixelBytes()) << where;
}

void CompareForm(const Form& f, int srcW, int srcH, int W, int H, RymPoint32f pt, int sf, rymtest::Rng& rng,
                 const std::string& tag) {
  switch (f.kind) {
    case Kind::k8u: return CompareOne<uint8_t, uint8_t>(f, srcW, srcH, W, H, pt, sf, rng, tag);
    case Kind::k8u16u: return CompareOne<uint8_t, uint16_t>(f, srcW, srcH, W, H, pt, sf, rng, tag);
    case Kind::k8u32f: return CompareOne<uint8_t, float>(f, srcW, srcH, W, H, pt, sf, rng, tag);
    case Kind::k16u: return CompareOne<uint16_t, uint16_t>(f, srcW, srcH, W, H, pt, sf, rng, tag);
    case Kind::k16u32f: return CompareOne<uint16_t, float>(f, srcW, srcH, W, H, pt, sf, rng, tag);
    case Kind::k32f: return CompareOne<float, float>(f, srcW, srcH, W, H, pt, sf, rng, tag);
  }
}

TEST(CopySubpixIntersect, ChecksInDocumentedOrder) {
  std::vector<uint8_t> src(4096, 1), dst(4096, 7);
  // One broken call: spoil damages a valid argument set, expected gives the result for a form.
  // Several cases break two things at once, so the result shows which check comes first.
  struct Case {
    const char* what;
    std::function<void(Args&, const Form&)> spoil;
    std::function<RymResult(const Form&)> expected;
  };
  auto always = [](RymResult r) { return [r](const Form&) { return r; }; };
  // For 16u the short destination step is 6 * 2 - 1 = 11, and source step 65 is no multiple of 2,
  // yet rymErrBadStep is expected: length is checked before divisibility. The size cases carry a
  // zero source step, which puts the size check before the step checks.
  const Case cases[] = {
      {"null source", [](Args& a, const Form&) { a.src = nullptr; a.pMin = nullptr; }, always(rymErrNullPointer)},
      {"null destination", [](Args& a, const Form&) { a.dst = nullptr; a.srcRoi.width = 0; }, always(rymErrNullPointer)},
      {"null pMax", [](Args& a, const Form&) { a.pMax = nullptr; a.srcRoi.width = 0; }, always(rymErrNullPointer)},
      {"source height", [](Args& a, const Form&) { a.srcRoi.height = 0; a.srcStep = 0; }, always(rymErrBadSize)},
      {"window width", [](Args& a, const Form&) { a.dstRoi.width = 0; a.srcStep = 0; }, always(rymErrBadSize)},
      {"short source step", [](Args& a, const Form& f) { a.srcStep = 10 * f.srcBytes - 1; a.dstStep = 1; },
       always(rymErrBadStep)},
      {"short destination step", [](Args& a, const Form& f) { a.dstStep = 6 * f.dstBytes - 1; a.srcStep = 65; },
       always(rymErrBadStep)},
      {"odd steps", [](Args& a, const Form&) { a.srcStep = 65; a.dstStep = 66; a.point.x = NAN; },
       [](const Form& f) {
         // Step 65 is no multiple of 2 or 4; 66 is a multiple of 2 but not of 4. Forms with a
         // wider source or a float destination stop at the steps, while 8u and 8u16u pass them and
         // reach the NaN centre.
         return f.srcBytes > 1 || f.dstBytes == 4 ? rymErrStepNotMultiple : rymErrBadArgument;
       }},
      {"NaN centre", [](Args& a, const Form&) { a.point.y = NAN; }, always(rymErrBadArgument)},
      {"infinite centre", [](Args& a, const Form&) { a.point.x = INFINITY; }, always(rymErrBadArgument)},
  };
  for (const Form& f : kForms)
    for (const Case& c : cases) {
      RymPoint32 mn{-9, -9}, mx{-9, -9};
      // Rebuilt for each case, so a spoiled argument does not carry over. Unspoiled it suits every
      // form: the widest source row takes 10 * 4 = 40 of the 64 bytes per step.
      Args a{src.data(), 64, {10, 8}, dst.data(), 64, {6, 4}, {3.5f, 2.5f}, &mn, &mx, 0};
      c.spoil(a, f);
      const std::vector<uint8_t> before = dst;
      EXPECT_EQ(f.call(a), c.expected(f)) << f.name << ": " << c.what;
      EXPECT_EQ(dst, before) << f.name << ": " << c.what;
      EXPECT_EQ(mn.x, -9) << f.name << ": " << c.what;
      EXPECT_EQ(mx.y, -9) << f.name << ": " << c.what;
    }
}

// The 5x5 window on a 100x100 32f source whose pixel (x, y) holds 1000 y + x.
class Window5 : public ::testing::Test {
 protected:
  Window5() : src(100 * 100) {
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) src[size_t(y) * 100 + x] = float(1000 * y + x);
  }
  RymResult Run(RymPoint32f pt) {
    return rymiCopySubpixIntersect_32f_C1R(src.data(), 400, {100, 100}, dst, 20, {5, 5}, pt, &mn, &mx);
  }
  float S(int x, int y) const { return src[size_t(y) * 100 + x]; }
  std::vector<float> src;
  float dst[25];
  RymPoint32 mn{}, mx{};
};

// The corner is the centre minus (5 - 1) / 2 = 2. Centre 0 puts it at -2, so window positions 0
// and 1 lie before the source and the minimum is 2. Centre 150 puts it at 148, past the last
// column 99, so the maximum becomes -1. Centre -50.5 puts it at -52.5, and the minimum stops at
// the window size 5.
TEST_F(Window5, Placement) {
  struct Case {
    RymPoint32f pt;
    RymPoint32 mn, mx;
  } const cases[] = {
      {{10.0f, 10.0f}, {0, 0}, {4, 4}},
      {{0.0f, 0.0f}, {2, 2}, {4, 4}},
      {{150.0f, 10.0f}, {0, 0}, {-1, 4}},
      {{-50.5f, 0.0f}, {5, 2}, {4, 4}},
      {{10.0f, -40.0f}, {0, 5}, {4, 4}},        // wholly above
      {{10.0f, 200.0f}, {0, 0}, {4, -1}},       // wholly below
      {{1e20f, -1e30f}, {0, 5}, {-1, 4}},       // far outside: placed in 64 bits
      {{3e9f, 10.0f}, {0, 0}, {-1, 4}},
  };
  // An empty intersection shows as a minimum above the maximum: 5 against 4 when the window lies
  // left or above, 0 against -1 when it lies right or below. The call still returns rymOk.
  for (const auto& c : cases) {
    ASSERT_EQ(Run(c.pt), rymOk);
    EXPECT_EQ(mn.x, c.mn.x) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(mn.y, c.mn.y) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(mx.x, c.mx.x) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(mx.y, c.mx.y) << c.pt.x << "," << c.pt.y;
  }
}

TEST_F(Window5, ContentOfWorkedWindows) {
  ASSERT_EQ(Run({10.0f, 10.0f}), rymOk);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst[y * 5 + x], S(8 + x, 8 + y));
  ASSERT_EQ(Run({0.0f, 0.0f}), rymOk);  // rows 0, 1 repeat source row 0; columns 0, 1 repeat column 0
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst[y * 5 + x], S(x < 2 ? 0 : x - 2, y < 2 ? 0 : y - 2));
  ASSERT_EQ(Run({150.0f, 10.0f}), rymOk);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst[y * 5 + x], S(99, 8 + y));
  ASSERT_EQ(Run({1e20f, -1e30f}), rymOk);  // the top right corner everywhere
  for (float v : dst) EXPECT_EQ(v, S(99, 0));
}

// Centre (-50.5, 0): rows 0..2 hold pixel (0, 0), rows 3 and 4 pixels (0, 1) and (0, 2), in
// every form (8u16u at scale factor 0).
TEST(CopySubpixIntersect, WindowLeftAndAbove) {
  std::vector<uint8_t> s8(20 * 20);
  for (size_t i = 0; i < s8.size(); ++i) s8[i] = uint8_t(i * 37 + 11);
  std::vector<uint16_t> s16(s8.begin(), s8.end());
  std::vector<float> s32(s8.begin(), s8.end());
  for (const Form& f : kForms) {
    const void* src = f.srcBytes == 1 ? static_cast<const void*>(s8.data())
                                      : f.srcBytes == 2 ? static_cast<const void*>(s16.data()) : s32.data();
    uint8_t dst[25 * 4];
    RymPoint32 mn{}, mx{};
    ASSERT_EQ(f.call({src, 20 * f.srcBytes, {20, 20}, dst, 5 * f.dstBytes, {5, 5}, {-50.5f, 0.0f}, &mn, &mx, 0}),
              rymOk);
    EXPECT_EQ(mn.x, 5);
    EXPECT_EQ(mn.y, 2);
    EXPECT_EQ(mx.x, 4);
    EXPECT_EQ(mx.y, 4);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        // x does not enter: all columns lie left of the source and repeat column 0, so the
        // horizontal fraction 0.5 has no effect. Vertically the corner is -2 with fraction 0,
        // which makes window row 3 source row 1.
        const double want = s8[size_t(y < 2 ? 0 : y - 2) * 20];
        double got;
        const int i = y * 5 + x;
        if (f.dstBytes == 1) got = dst[i];
        else if (f.dstBytes == 2) got = reinterpret_cast<uint16_t*>(dst)[i];
        else got = reinterpret_cast<float*>(dst)[i];
        EXPECT_EQ(got, want) << f.name << " " << x << "," << y;
      }
  }
}

// 16u at fx = 0.5 on the pair 1, 2: 1 in the band above (1.5 truncated), 2 inside (rounded
// to even).
TEST(CopySubpixIntersect, Band16uTruncatesInsideRounds) {
  // Both rows are equal, so the vertical blend cannot alter the value and the two calls differ by
  // rounding alone.
  const uint16_t src[2 * 2] = {1, 2, 1, 2};
  uint16_t dst[2 * 2];
  RymPoint32 mn{}, mx{};
  // 1x2 window centred at (0.5, 0): column 0 samples 0.5; row 0 lies above (iy = -1, fy = 0.5)
  ASSERT_EQ(rymiCopySubpixIntersect_16u_C1R(src, 4, {2, 2}, dst, 2, {1, 2}, {0.5f, 0.0f}, &mn, &mx), rymOk);
  EXPECT_EQ(mn.y, 1);
  EXPECT_EQ(dst[0], 1);  // above: 1.5 truncated
  // With one row instead of two the corner moves from y = -0.5 to y = 0. The row now lies inside,
  // and the same 0.5 * 1 + 0.5 * 2 = 1.5 gives 2.
  ASSERT_EQ(rymiCopySubpixIntersect_16u_C1R(src, 4, {2, 2}, dst, 2, {1, 1}, {0.5f, 0.0f}, &mn, &mx), rymOk);
  EXPECT_EQ(mn.y, 0);
  EXPECT_EQ(mx.y, 0);
  EXPECT_EQ(dst[0], 2);  // inside, fy = 0: 1.5 to even
}

// The 16u band kernel: 2.5 -> 2, 3.5 -> 4, and 65535.5 or more -> 65535, in the runs and the
// bilinear run alike; rows = 0 writes nothing.
TEST(CopySubpixIntersect, Kernel16uRounding) {
  rymtest::ForEachTarget([](const std::string& target) {
    alignas(16) rym::RymIntersectWeights32f w{};
    // These weights do not sum to 1: the factors 1 and 0.5 make halves out of whole pixels and
    // carry 65535 past the 16-bit range.
    for (int i = 0; i < 4; ++i) w.w00[i] = 1.0f, w.w10[i] = 0.5f, w.w01[i] = 0.0f, w.w11[i] = 0.0f;
    w.wy0 = 1.0f;
    w.wy1 = 0.5f;
    // U: 2, 1, 3, 1, ...; L = 1: bilinear U[k] + 0.5 U[k+1], runs U + 0.5.
    std::vector<uint16_t> src(2 * 34);
    // By k modulo 4 the upper row holds 2, 1, 3, 1, so the bilinear sums are 2.5, 2.5, 3.5, 2 and
    // round to 2, 2, 4, 2. The lower row is 1 throughout and counts in the runs alone, as its
    // bilinear weights are 0.
    for (int k = 0; k < 34; ++k) src[size_t(k)] = uint16_t(k % 2 == 0 ? 2 + k % 4 / 2 : 1), src[34 + size_t(k)] = 1;
    src[33] = 65535;  // right run: 65535 + 0.5
    uint16_t dst[40 + 1];
    dst[40] = 0xBEEF;
    // The 40 outputs are 2 of the left run, 33 bilinear ones and 5 of the right run. Steps are
    // bytes: 34 pixels make 68, 40 pixels make 80.
    rym::CopySubpixIntersectKernel_16u_C1R(src.data(), dst, &w, 68 - 66, 0, 1, 40, 68, 80, 2, 34);
    EXPECT_EQ(dst[0], 2) << target;   // 2.5
    EXPECT_EQ(dst[1], 2) << target;
    for (int k = 0; k < 33; ++k) {
      const float v = float(src[size_t(k)]) + 0.5f * float(src[size_t(k) + 1]);
      EXPECT_EQ(dst[2 + k], uint16_t(std::nearbyint(v < 65535.0f ? v : 65535.0f))) << target << " " << k;
    }
    EXPECT_EQ(dst[35], 65535) << target;
    EXPECT_EQ(dst[39], 65535) << target;
    EXPECT_EQ(dst[40], 0xBEEF) << target;
    uint16_t untouched = 77;
    rym::CopySubpixIntersectKernel_16u_C1R(src.data(), &untouched, &w, 0, 0, 0, 1, 68, 2, 0, 0);
    EXPECT_EQ(untouched, 77) << target;
  });
}

// sf -9 on white: the exact 130560 saturates to 65535 (once stored as 65024).
TEST(CopySubpixIntersect, ScaleFactorOutsideRange) {
  // On a flat source neither the weights nor the clipping matter, since the weights sum to 16384
  // and border pixels repeat the same 255. What remains is the scaling: 255 * 2^9 = 130560 at sf
  // -9, but 255 * 2^8 = 65280 still fits at sf -8.
  const std::vector<uint8_t> white(6 * 6, 255);
  uint16_t dst[3 * 3];
  RymPoint32 mn{}, mx{};
  for (int sf : {-9, -20}) {
    ASSERT_EQ(rymiCopySubpixIntersect_8u16u_C1R_Sfs(white.data(), 6, {6, 6}, dst, 6, {3, 3}, {0.3f, 2.7f}, &mn, &mx,
                                                    sf),
              rymOk);
    for (uint16_t v : dst) EXPECT_EQ(v, 65535) << sf;
  }
  ASSERT_EQ(rymiCopySubpixIntersect_8u16u_C1R_Sfs(white.data(), 6, {6, 6}, dst, 6, {3, 3}, {0.3f, 2.7f}, &mn, &mx, -8),
            rymOk);
  for (uint16_t v : dst) EXPECT_EQ(v, 65280);
}

TEST(CopySubpixIntersect, MatchesModelOnEveryTarget) {
  const float fracs[] = {0.0f, 0x1p-24f, 0.5f, 1.0f - 0x1p-24f, 0.37f};
  rymtest::ForEachTarget([&](const std::string& target) {
    // Seeded inside the loop, so each target meets the same sources and centres.
    rymtest::Rng rng(21);
    for (const Form& f : kForms) {
      int k = 0;
      // Windows of widths 1..140 overhanging each side in turn, over small and one-pixel sources.
      for (int W = 1; W <= 140; ++W) {
        const int H = 1 + k % 6;
        // k grows with W, and the differing moduli keep heights, source sizes, fractions and scale
        // factors from moving in step. A one-pixel width comes at k = 0, 11, 22 and so on; such a
        // source has no right neighbour to blend with.
        const int srcW = k % 11 == 0 ? 1 : 2 + k % 150, srcH = k % 13 == 0 ? 1 : 2 + k % 9;
        // The window leaves the source once its centre is about (W + srcW) / 2 away from the
        // middle. The factor 0.7 exceeds that half, so the offsets range from full overlap to none
        // on either side.
        const float over = float(rng.Real(-0.7, 0.7)) * float(W + srcW);
        const float px = float(srcW) * 0.5f + over + fracs[k % 5];
        const float py = float(rng.Real(-3, srcH + 3)) + fracs[(k / 5) % 5];
        const int sf = f.kind == Kind::k8u16u ? int(k % 13) - 8 : 0;
        ++k;
        CompareForm(f, srcW, srcH, W, H, {px, py}, sf, rng, target);
        if (::testing::Test::HasFatalFailure()) return;
      }
      // The window on the 200x80 source stays inside at both heights. On the 30x30 source 64
      // columns overhang left and right; 65 rows overhang above and below, while 7 rows start at
      // 15 - 3 = 12 and stay inside.
      for (int H : {65, 7}) {
        CompareForm(f, 200, 80, 140, H, {100.25f, 40.75f}, 0, rng, target);
        CompareForm(f, 30, 30, 64, H, {15.0f, 15.0f}, 0, rng, target);  // overhangs all four sides
        if (::testing::Test::HasFatalFailure()) return;
      }
      // A 1x1 source with a 3x3 window.
      CompareForm(f, 1, 1, 3, 3, {0.0f, 0.0f}, 0, rng, target);
    }
  });
}

}  // namespace
