// Chamfer distance transforms: checks in their order, the worked examples, integer results
// against the shortest chain inside the image, 32f results bit for bit against a scalar model
// of the passes, in place against separate, on every target, with guard bytes after each row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "distance/chamfer/chamfer_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using chamfertest::kFar;
using chamfertest::kUnreached;
using rymtest::GuardedImage;

// Checks the public distance transforms against fixed tables and against the references in
// chamfertest. RunInt and Run32f take a packed W * H source, copy it into a page-guarded image,
// call one form, check its status and guards, and return the pixels packed again, so that results
// line up index by index with the references. Most comparisons run inside ForEachTarget, once per
// target. Argument checks go another way: RunChecks spoils a valid call in one manner after
// another and compares the error code.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The source from packed bytes, in rows that each end at an inaccessible page.
GuardedImage<uint8_t> SourceImage(const std::vector<uint8_t>& px, int W, int H) {
  return rymtest::PageGuardedCopy(px.data(), W, W, H);
}
constexpr auto kPaged = rymtest::Guard::kPageAfterEachRow;

template <typename T>
std::vector<T> Pixels(const GuardedImage<T>& img) {
  std::vector<T> out;
  for (int y = 0; y < img.height(); ++y) out.insert(out.end(), img.row(y), img.row(y) + img.width());
  return out;
}

// Runs one integer form on a guarded destination; in place when dst is null.
enum class Form { k16u, k8u, k8uInPlace };

std::vector<int64_t> RunInt(Form form, bool five, const std::vector<uint8_t>& px, int W, int H,
                            const int32_t* m) {
  GuardedImage<uint8_t> src = SourceImage(px, W, H);
  // Widens 16u and 8u results to int64_t, so one vector type serves all three forms. Callers pass
  // two weights for 3x3 and three for 5x5.
  std::vector<int64_t> out;
  if (form == Form::k16u) {
    GuardedImage<uint16_t> dst(W, H, 1, kPaged);
    const RymResult st = five ? rymiDistanceTransform_5x5_8u16u_C1R(src.data(), src.step(), dst.data(), dst.step(), {W, H}, m)
                              : rymiDistanceTransform_3x3_8u16u_C1R(src.data(), src.step(), dst.data(), dst.step(), {W, H}, m);
    EXPECT_EQ(st, rymOk);
    EXPECT_TRUE(dst.GuardsIntact());
    for (uint16_t v : Pixels(dst)) out.push_back(v);
  } else if (form == Form::k8u) {
    GuardedImage<uint8_t> dst(W, H, 1, kPaged);
    const RymResult st = five ? rymiDistanceTransform_5x5_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), {W, H}, m)
                              : rymiDistanceTransform_3x3_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), {W, H}, m);
    EXPECT_EQ(st, rymOk);
    EXPECT_TRUE(dst.GuardsIntact());
    for (uint8_t v : Pixels(dst)) out.push_back(v);
  } else {
    // Overwrites the guarded copy and not px, so a caller can run further forms on the same px.
    const RymResult st = five ? rymiDistanceTransform_5x5_8u_C1IR(src.data(), src.step(), {W, H}, m)
                              : rymiDistanceTransform_3x3_8u_C1IR(src.data(), src.step(), {W, H}, m);
    EXPECT_EQ(st, rymOk);
    EXPECT_TRUE(src.GuardsIntact());
    for (uint8_t v : Pixels(src)) out.push_back(v);
  }
  return out;
}

std::vector<float> Run32f(bool five, const std::vector<uint8_t>& px, int W, int H, const float* m) {
  GuardedImage<uint8_t> src = SourceImage(px, W, H);
  GuardedImage<float> dst(W, H, 1, kPaged);
  const RymResult st = five ? rymiDistanceTransform_5x5_8u32f_C1R(src.data(), src.step(), dst.data(), dst.step(), {W, H}, m)
                            : rymiDistanceTransform_3x3_8u32f_C1R(src.data(), src.step(), dst.data(), dst.step(), {W, H}, m);
  EXPECT_EQ(st, rymOk);
  EXPECT_TRUE(dst.GuardsIntact());
  return Pixels(dst);
}

// ---- Checks -------------------------------------------------------------------------------

struct CheckArgs {
  const uint8_t* src;
  int srcStep;
  void* dst;
  int dstStep;
  RymSize32 roi;
  // Untyped, as dst is, so one table of cases serves int32_t and float weights; the RYM_CHECK_FN
  // wrappers cast back.
  const void* m;
};
struct CheckCase {
  const char* what;
  RymResult want;
  // Plants the fault, often with a second one that ranks later, so that want shows which check
  // comes first.
  void (*spoil)(CheckArgs&, int elem);
};

// The order expected here is null pointers, then sizes, then steps: the first case has a null
// source and width 0 and must report the pointer. The destination step 4 * e - e is one element
// short of a row of four. In the last case the source step equals the width, so it is the
// destination step that is too short. For 16u and 32f the row length in bytes, 2147483647 * elem,
// no longer fits a 32-bit int.
const CheckCase kChecks[] = {
    {"null source first", rymErrNullPointer, [](CheckArgs& a, int) { a.src = nullptr; a.roi.width = 0; }},
    {"null destination", rymErrNullPointer, [](CheckArgs& a, int) { a.dst = nullptr; a.roi.height = 0; }},
    {"null weights", rymErrNullPointer, [](CheckArgs& a, int) { a.m = nullptr; a.roi.width = -1; }},
    {"zero width", rymErrBadSize, [](CheckArgs& a, int) { a.roi.width = 0; a.srcStep = -1; }},
    {"zero height", rymErrBadSize, [](CheckArgs& a, int) { a.roi.height = 0; a.dstStep = 0; }},
    {"source step below width", rymErrBadStep, [](CheckArgs& a, int) { a.srcStep = 3; a.dstStep = 1; }},
    {"negative source step", rymErrBadStep, [](CheckArgs& a, int) { a.srcStep = -4; }},
    {"destination step below the row", rymErrBadStep, [](CheckArgs& a, int e) { a.dstStep = 4 * e - e; }},
    {"huge width, step below", rymErrBadStep, [](CheckArgs& a, int) { a.roi.width = 0x7FFFFFFF; a.srcStep = 0x7FFFFFFF; }},
};

template <typename Wt>
void RunChecks(RymResult (*fn)(const uint8_t*, int, void*, int, RymSize32, const void*), int elem,
               const Wt* good, int nWeights, const char* name) {
  uint8_t src[64] = {};
  alignas(16) uint8_t dst[256];
  // A refused call must not write to the destination, which the loop at the end checks against
  // this fill.
  std::memset(dst, 0x5A, sizeof(dst));
  const CheckArgs base{src, 4, dst, 4 * elem + (elem == 1 ? 0 : elem), RymSize32{4, 4}, good};
  for (const CheckCase& c : kChecks) {
    CheckArgs a = base;
    c.spoil(a, elem);
    EXPECT_EQ(fn(a.src, a.srcStep, a.dst, a.dstStep, a.roi, a.m), c.want) << name << ": " << c.what;
  }
  if (elem > 1) {
    CheckArgs a = base;
    // 9 bytes for 16u and 18 for 32f: long enough for the row, yet not a whole number of elements.
    // One-byte pixels have no such case.
    a.dstStep = 4 * elem + elem / 2;
    EXPECT_EQ(fn(a.src, a.srcStep, a.dst, a.dstStep, a.roi, a.m), rymErrStepNotMultiple) << name;
  }
  // Weights one at a time, in order, after everything else.
  for (int i = 0; i < nWeights; ++i) {
    Wt w[3] = {good[0], good[1], nWeights == 3 ? good[2] : Wt(1)};
    // Zeroes weight i and those after it and keeps the ones before it valid: with three weights, i
    // = 1 gives {good[0], 0, 0}.
    for (int j = i; j < nWeights; ++j) w[j] = Wt(0);
    CheckArgs a = base;
    a.m = w;
    EXPECT_EQ(fn(a.src, a.srcStep, a.dst, a.dstStep, a.roi, a.m), rymErrBadMetrics) << name << " weight " << i;
    if (i == 0) {
      // A step of 1 is too short as well, and that must be reported ahead of the weights.
      a.dstStep = 1;
      EXPECT_EQ(fn(a.src, a.srcStep, a.dst, a.dstStep, a.roi, a.m), rymErrBadStep) << name;
    }
  }
  for (uint8_t b : dst) ASSERT_EQ(b, 0x5A) << name;
}

// A lambda without captures converts to the function pointer RunChecks takes, so differently typed
// functions fit one signature.
#define RYM_CHECK_FN(fn, T, Wt) \
  [](const uint8_t* s, int ss, void* d, int ds, RymSize32 r, const void* m) { \
    return fn(s, ss, static_cast<T*>(d), ds, r, static_cast<const Wt*>(m)); }

TEST(ChamferTransform, ChecksInOrder) {
  const int32_t wi[3] = {3, 4, 7};
  const float wf[3] = {1.0f, 1.5f, 2.2f};
  RunChecks(RYM_CHECK_FN(rymiDistanceTransform_3x3_8u16u_C1R, uint16_t, int32_t), 2, wi, 2, "3x3 16u");
  RunChecks(RYM_CHECK_FN(rymiDistanceTransform_5x5_8u16u_C1R, uint16_t, int32_t), 2, wi, 3, "5x5 16u");
  RunChecks(RYM_CHECK_FN(rymiDistanceTransform_3x3_8u32f_C1R, float, float), 4, wf, 2, "3x3 32f");
  RunChecks(RYM_CHECK_FN(rymiDistanceTransform_5x5_8u32f_C1R, float, float), 4, wf, 3, "5x5 32f");
  RunChecks(RYM_CHECK_FN(rymiDistanceTransform_3x3_8u_C1R, uint8_t, int32_t), 1, wi, 2, "3x3 8u");
  RunChecks(RYM_CHECK_FN(rymiDistanceTransform_5x5_8u_C1R, uint8_t, int32_t), 1, wi, 3, "5x5 8u");

  // 32f: NaN weights are refused; the worked step values.
  uint8_t src[35] = {};
  float dst[40];
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN in each position in turn. A test such as w <= 0 is false for NaN, so on its own it would
  // let these through.
  const float bad[3][3] = {{nan, 1, 2}, {1, nan, 2}, {1, 1.5f, nan}};
  for (const auto& w : bad) EXPECT_EQ(rymiDistanceTransform_5x5_8u32f_C1R(src, 7, dst, 28, {7, 1}, w), rymErrBadMetrics);
  EXPECT_EQ(rymiDistanceTransform_3x3_8u32f_C1R(src, 7, dst, 28, {7, 1}, bad[1]), rymErrBadMetrics);
  // A row takes 28 bytes: 24 is too short, 30 is long enough but not a multiple of 4, and 28 is
  // accepted.
  EXPECT_EQ(rymiDistanceTransform_3x3_8u32f_C1R(src, 7, dst, 4 * 7 - 4, {7, 1}, wf), rymErrBadStep);
  EXPECT_EQ(rymiDistanceTransform_3x3_8u32f_C1R(src, 7, dst, 4 * 7 + 2, {7, 1}, wf), rymErrStepNotMultiple);
  EXPECT_EQ(rymiDistanceTransform_3x3_8u32f_C1R(src, 7, dst, 4 * 7, {7, 1}, wf), rymOk);
  // The in-place forms: the separate form's checks with one image.
  const int32_t zero[3] = {1, 0, 1};
  // The second weight in zero is bad, so the first three calls also show that size, step and
  // pointer are checked before the weights.
  EXPECT_EQ(rymiDistanceTransform_3x3_8u_C1IR(src, 7, {0, 1}, zero), rymErrBadSize);
  EXPECT_EQ(rymiDistanceTransform_3x3_8u_C1IR(src, 6, {7, 1}, zero), rymErrBadStep);
  EXPECT_EQ(rymiDistanceTransform_5x5_8u_C1IR(nullptr, 7, {7, 1}, zero), rymErrNullPointer);
  EXPECT_EQ(rymiDistanceTransform_5x5_8u_C1IR(src, 7, {7, 1}, zero), rymErrBadMetrics);
}

// ---- Worked examples ----------------------------------------------------------------------

std::vector<uint8_t> OneZero(int W, int H, int x, int y) {
  std::vector<uint8_t> px(size_t(W) * H, 1);
  px[size_t(y) * W + x] = 0;
  return px;
}

TEST(ChamferTransform, WorkedIntegerExamples) {
  struct Case { const char* what; bool five; int W, H, zx, zy; int32_t m[3]; std::vector<int64_t> rows; };
  // In the (9, 27, 4) cases, corner (3, 0) lies diagonally from the zero at (2, 1). Both
  // two-knight detours leave the image, so the best chain is a side plus a knight, 9 + 4 = 13,
  // while (1, 0) gets 4 + 4 = 8. With (3, 2) on 5x2, pixel (4, 1) gets 4 by two diagonals through
  // row 0 instead of 6.
  const std::vector<Case> cases = {
      {"3x3 (3,4) 5x5", false, 5, 5, 2, 2, {3, 4},
       {8, 7, 6, 7, 8, 7, 4, 3, 4, 7, 6, 3, 0, 3, 6, 7, 4, 3, 4, 7, 8, 7, 6, 7, 8}},
      {"3x3 correction (3,2) 5x2", false, 5, 2, 2, 1, {3, 2}, {5, 2, 3, 2, 5, 4, 3, 0, 3, 4}},
      {"3x3 city (2,5) 4x3", false, 4, 3, 0, 0, {2, 5}, {0, 2, 4, 6, 2, 4, 6, 8, 4, 6, 8, 10}},
      {"one column (3,1)", false, 1, 5, 0, 2, {3, 1}, {6, 3, 0, 3, 6}},
      {"5x5 irregular (9,27,4) 4x4, mended", true, 4, 4, 2, 1, {9, 27, 4},
       {4, 8, 9, 13, 8, 9, 0, 9, 4, 8, 9, 8, 13, 4, 8, 4}},
      {"5x5 irregular (9,27,4) 4x5", true, 4, 5, 2, 1, {9, 27, 4},
       {4, 8, 9, 13, 8, 9, 0, 9, 4, 8, 9, 8, 13, 4, 8, 4, 12, 8, 12, 8}},
      {"5x5 small (10,14,6) 3x5", true, 3, 5, 0, 0, {10, 14, 6},
       {0, 10, 12, 10, 14, 6, 12, 6, 16, 18, 12, 18, 12, 18, 12}},
      {"5x5 small (5,7,11) 6x2", true, 6, 2, 0, 0, {5, 7, 11},
       {0, 5, 10, 15, 20, 25, 5, 7, 11, 16, 21, 26}},
      {"5x5 hand-over (3,4,7) 5x4", true, 5, 4, 2, 1, {3, 4, 7},
       {7, 4, 3, 4, 7, 6, 3, 0, 3, 6, 7, 4, 3, 4, 7, 8, 7, 6, 7, 8}},
  };
  rymtest::ForEachTarget([&](const std::string& t) {
    for (const Case& c : cases) {
      const auto px = OneZero(c.W, c.H, c.zx, c.zy);
      for (Form f : {Form::k16u, Form::k8u, Form::k8uInPlace})
        EXPECT_EQ(RunInt(f, c.five, px, c.W, c.H, c.m), c.rows) << c.what << " " << t;
    }
    // 9x9 centre, (5, 7, 11): the middle row and the top row.
    const auto px = OneZero(9, 9, 4, 4);
    const int32_t m[3] = {5, 7, 11};
    const auto d = RunInt(Form::k16u, true, px, 9, 9, m);
    // Index 36 is the start of row 4. In the top row, 28 is four diagonals, 25 a knight plus two
    // diagonals (11 + 14), 22 two knights and 21 a knight plus two sides.
    EXPECT_EQ(std::vector<int64_t>(d.begin() + 36, d.begin() + 45), (std::vector<int64_t>{20, 15, 10, 5, 0, 5, 10, 15, 20}));
    EXPECT_EQ(std::vector<int64_t>(d.begin(), d.begin() + 9), (std::vector<int64_t>{28, 25, 22, 21, 20, 21, 22, 25, 28}));
    // (10, 14, 6) 7x7 centre: sides 10, diagonals 12, knights 6; 6x6 corner: (1, 1) gets 14.
    const int32_t irr[3] = {10, 14, 6};
    const auto e = RunInt(Form::k8u, true, OneZero(7, 7, 3, 3), 7, 7, irr);
    EXPECT_EQ(e[3 * 7 + 4], 10);
    EXPECT_EQ(e[2 * 7 + 3], 10);
    EXPECT_EQ(e[2 * 7 + 2], 12);
    EXPECT_EQ(e[4 * 7 + 4], 12);
    EXPECT_EQ(e[1 * 7 + 4], 6);
    EXPECT_EQ(e[2 * 7 + 5], 6);
    // Index 7 is (1, 1) in rows of six. Both knight detours from the corner leave the image, so it
    // costs 14 and not 12.
    EXPECT_EQ(RunInt(Form::k16u, true, OneZero(6, 6, 0, 0), 6, 6, irr)[7], 14);
    // Saturation.
    const int32_t big[2] = {65534, 65535};
    // Pixel (1, 1) reaches 65535 exactly by one diagonal; (2, 0) would be 131068 and stops at the
    // cap.
    EXPECT_EQ(RunInt(Form::k16u, false, OneZero(3, 2, 0, 0), 3, 2, big),
              (std::vector<int64_t>{0, 65534, 65535, 65534, 65535, 65535}));
    // Two such weights already pass the int32_t range, so sums have to saturate and not wrap. All
    // pixels but the zero at index 43 must hold the cap.
    const int32_t maxw[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
    for (Form f : {Form::k16u, Form::k8u}) {
      const auto s = RunInt(f, true, OneZero(20, 5, 3, 2), 20, 5, maxw);
      for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i], i == 2 * 20 + 3 ? 0 : (f == Form::k16u ? 65535 : 255));
    }
  });
}

TEST(ChamferTransform, Worked32fExamples) {
  rymtest::ForEachTarget([&](const std::string& t) {
    const float w[2] = {1.0f, 1.5f};
    const auto d = Run32f(false, OneZero(7, 5, 3, 2), 7, 5, w);
    const std::vector<float> want = {4, 3, 2.5f, 2, 2.5f, 3, 4, 3.5f, 2.5f, 1.5f, 1, 1.5f, 2.5f, 3.5f,
                                     3, 2, 1, 0, 1, 2, 3, 3.5f, 2.5f, 1.5f, 1, 1.5f, 2.5f, 3.5f,
                                     4, 3, 2.5f, 2, 2.5f, 3, 4};
    EXPECT_EQ(d, want) << t;
    const float corr[2] = {3, 2}, plain[2] = {3, 4};
    // Only b differs between the two calls: with (3, 2) the ends of the last row are 4, two
    // diagonals through row 0, and with (3, 4) they are 6, two side steps.
    EXPECT_EQ(Run32f(false, OneZero(5, 2, 2, 1), 5, 2, corr), (std::vector<float>{5, 2, 3, 2, 5, 4, 3, 0, 3, 4}));
    EXPECT_EQ(Run32f(false, OneZero(5, 2, 2, 1), 5, 2, plain), (std::vector<float>{7, 4, 3, 4, 7, 6, 3, 0, 3, 6}));
    const float city[2] = {1, 2.5f};
    EXPECT_EQ(Run32f(false, OneZero(5, 3, 2, 1), 5, 3, city),
              (std::vector<float>{3, 2, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 2, 3}));
    const float small[3] = {10, 14, 6};
    // Width 3 rules out some detours: (1, 1) is two rows above the zero, and two knight moves (12)
    // would pass column 3 or -1, so it gets 6 + 10 = 16.
    EXPECT_EQ(Run32f(true, OneZero(3, 7, 1, 3), 3, 7, small),
              (std::vector<float>{12, 18, 12, 6, 16, 6, 12, 10, 12, 10, 0, 10, 12, 10, 12, 6, 16, 6, 12, 18, 12}));
    const float irr[3] = {9, 27, 4};
    EXPECT_EQ(Run32f(true, OneZero(4, 4, 2, 1), 4, 4, irr),
              (std::vector<float>{4, 8, 9, 13, 8, 9, 0, 9, 4, 8, 9, 8, 13, 4, 8, 4}));
    // No zero pixel: FAR everywhere, for every path and size; FAR also for huge weights.
    const std::vector<uint8_t> none(40 * 6, 9);
    // A third weight of 0 selects 3x3. The sets cover plain 3x3, side steps only, a > b, and
    // regular and irregular 5x5. FAR + 2^103 is a tie that rounds to infinity, so the last set
    // fails unless sums are capped, while FAR + 1e30 rounds back to FAR.
    const float weights[][3] = {{1, 1.5f, 0}, {1, 1, 0}, {1, 3, 0}, {3, 2, 0}, {1, 1.4f, 2.1969f},
                                {10, 14, 6}, {1e30f, 1.5e30f, 2.2e30f}, {std::ldexp(1.0f, 103), std::ldexp(1.5f, 103), 0}};
    for (const auto& wt : weights)
      for (int W : {1, 3, 4, 5, 17, 40})
        for (int H : {1, 2, 3, 4, 6}) {
          const bool five = wt[2] != 0;
          for (float v : Run32f(five, none, W, H, wt)) ASSERT_EQ(Bits(v), 0x7F7FFFFFu) << W << "x" << H << " " << t;
        }
    // Weights from 2^103 (and infinite ones) stop at FAR rather than infinity.
    const float inf = std::numeric_limits<float>::infinity();
    const float huge[][3] = {{std::ldexp(1.0f, 103), std::ldexp(1.0f, 104), 0}, {inf, inf, 0}, {1, inf, 0}, {inf, inf, inf}};
    for (const auto& wt : huge) {
      const bool five = wt[2] != 0;
      // Fails for NaN as well as for infinity, since a comparison with NaN is false.
      for (float v : Run32f(five, OneZero(33, 5, 7, 2), 33, 5, wt)) ASSERT_LE(v, kFar) << t;
    }
    const float allZero[2] = {1, 1.5f};
    // Comparing bits refuses -0.0, which a comparison by value would accept.
    for (float v : Run32f(false, std::vector<uint8_t>(20 * 3, 0), 20, 3, allZero)) ASSERT_EQ(Bits(v), 0u);
  });
}

// ---- Sweeps over sizes and weights ----------------------------------------------------------

const int kWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 26, 31, 32, 33, 34, 35, 64, 65};

std::vector<uint8_t> RandomSource(rymtest::Rng& rng, int W, int H, int zeroPercent) {
  std::vector<uint8_t> px(size_t(W) * H);
  // Nonzero bytes span 1 to 255, because only zero against nonzero may matter. Small images can
  // end up without a zero pixel, which brings in the results for unreached pixels.
  for (auto& p : px) p = rng.Int(0, 99) < zeroPercent ? 0 : uint8_t(rng.Int(1, 255));
  return px;
}

TEST(ChamferTransform, IntegerEqualsShortestChain) {
  struct Weights { bool five; int32_t m[3]; };
  // Some sets lie near or above the 8u cap: with (300, 200) a single diagonal still fits and two
  // do not, and with (300, 500, 260) each step passes 255, so 8u output holds just 0 and 255.
  const Weights weights[] = {
      {false, {1, 1}}, {false, {1, 2}}, {false, {3, 4}}, {false, {3, 2}}, {false, {2, 5}}, {false, {5, 7}},
      {false, {40, 57}}, {false, {300, 200}},
      {true, {5, 7, 11}}, {true, {3, 4, 7}}, {true, {10, 14, 6}}, {true, {9, 27, 4}}, {true, {1, 1, 2}},
      {true, {20, 28, 44}}, {true, {3, 10, 8}}, {true, {2, 3, 1}}, {true, {7, 10, 15}}, {true, {4, 9, 5}},
      {true, {60, 85, 130}}, {true, {300, 500, 260}},
  };
  rymtest::Rng rng(27);
  std::vector<std::string> targets;
  for (int W : kWidths)
    for (int H = 1; H <= 9; ++H)
      for (int zeros : {2, 12}) {
        const auto px = RandomSource(rng, W, H, zeros);
        for (const Weights& w : weights) {
          const auto exact = chamfertest::ShortestChains(px, W, H, w.m[0], w.m[1], w.five ? w.m[2] : 0);
          auto saturate = [&](int64_t cap) {
            std::vector<int64_t> s(exact.size());
            // Chains stay exact in 64 bits and are cut only here, so one search serves both caps.
            for (size_t i = 0; i < s.size(); ++i) s[i] = exact[i] == kUnreached || exact[i] > cap ? cap : exact[i];
            return s;
          };
          const auto want16 = saturate(65535), want8 = saturate(255);
          // 16u runs once here, outside ForEachTarget; Integer16uOnEveryTarget repeats it per
          // target.
          ASSERT_EQ(RunInt(Form::k16u, w.five, px, W, H, w.m), want16)
              << W << "x" << H << " (" << w.m[0] << "," << w.m[1] << "," << (w.five ? w.m[2] : 0) << ")";
          rymtest::ForEachTarget([&](const std::string& t) {
            ASSERT_EQ(RunInt(Form::k8u, w.five, px, W, H, w.m), want8)
                << W << "x" << H << " (" << w.m[0] << "," << w.m[1] << "," << (w.five ? w.m[2] : 0) << ") " << t;
            ASSERT_EQ(RunInt(Form::k8uInPlace, w.five, px, W, H, w.m), want8) << W << "x" << H << " " << t;
          });
        }
      }
}

TEST(ChamferTransform, FloatEqualsModel) {
  struct Weights { bool five; float m[3]; };
  // Reaches the model's branches: (0.3, 0.7) takes side steps only, (3, 2) is the a > b case, (3,
  // 4, 7) and (1, 1, 2) hand over to 3x3, (0.3, 0.41, 0.67) is regular, and (0.1, 0.3, 0.29) is
  // irregular because D becomes 0.2 and 1.5 * 0.2 exceeds 0.29.
  const Weights weights[] = {
      {false, {1, 1.5f}}, {false, {0.7f, 0.7f}}, {false, {0.3f, 0.7f}}, {false, {3, 2}}, {false, {0.955f, 1.3693f}},
      {false, {0.1f, 0.13f}}, {true, {1, 1.4f, 2.1969f}}, {true, {0.3f, 0.41f, 0.67f}}, {true, {10, 14, 6}},
      {true, {9, 27, 4}}, {true, {3, 4, 7}}, {true, {0.7f, 0.99f, 0.55f}}, {true, {1, 1, 2}}, {true, {0.1f, 0.3f, 0.29f}},
  };
  rymtest::Rng rng(2027);
  for (int W : kWidths)
    for (int H = 1; H <= 9; ++H)
      for (int zeros : {3, 15}) {
        const auto px = RandomSource(rng, W, H, zeros);
        for (const Weights& w : weights) {
          const auto want = w.five ? chamfertest::Model5x5(W, H, px, w.m[0], w.m[1], w.m[2])
                                   : chamfertest::Model3x3(W, H, px, w.m[0], w.m[1]);
          rymtest::ForEachTarget([&](const std::string& t) {
            const auto got = Run32f(w.five, px, W, H, w.m);
            // Weights like 0.1 and 0.7 have no exact float form, so the order of additions can
            // show in the last bit, and comparing bits catches it.
            for (size_t i = 0; i < got.size(); ++i)
              ASSERT_EQ(Bits(got[i]), Bits(want[i])) << W << "x" << H << " (" << w.m[0] << "," << w.m[1] << ","
                                                     << w.m[2] << ") pixel " << i << " " << t;
          });
        }
      }
}

// A larger image with long rows: every target gives the same bytes for each form.
TEST(ChamferTransform, TargetsAgreeOnLargeImages) {
  rymtest::Rng rng(99);
  const int W = 203, H = 37;
  // About 75 zero pixels among 7511, so many chains run far along the rows.
  const auto px = RandomSource(rng, W, H, 1);
  const float wf[3] = {1.0f, 1.4f, 2.1969f};
  const int32_t wi[3] = {5, 7, 11};
  const auto f3 = rymtest::ResultsPerTarget([&] { return Run32f(false, px, W, H, wf); });
  const auto f5 = rymtest::ResultsPerTarget([&] { return Run32f(true, px, W, H, wf); });
  const auto i5 = rymtest::ResultsPerTarget([&] { return RunInt(Form::k8u, true, px, W, H, wi); });
  // Result 0 is the baseline. Agreement alone would not notice an error shared by all targets, so
  // f5 is also compared with the model afterwards.
  for (size_t i = 1; i < f3.size(); ++i) {
    EXPECT_EQ(f3[i], f3[0]);
    EXPECT_EQ(f5[i], f5[0]);
    EXPECT_EQ(i5[i], i5[0]);
  }
  EXPECT_EQ(f5[0], chamfertest::Model5x5(W, H, px, wf[0], wf[1], wf[2]));
}

// 16u on every target, rows of several vectors with odd tails, sparse zero pixels so the
// chains run long, and weights whose sums pass the cap.
TEST(ChamferTransform, Integer16uOnEveryTarget) {
  struct Weights { bool five; int32_t m[3]; };
  // At 20000 per side step, three steps give 60000 and a fourth passes 65535, so exact and capped
  // values can stand in one image.
  const Weights weights[] = {
      {false, {2, 3}}, {false, {3, 2}}, {false, {1, 2}}, {false, {20000, 28000}},
      {true, {5, 7, 11}}, {true, {9, 27, 4}}, {true, {20000, 28000, 44000}},
  };
  rymtest::Rng rng(47);
  for (int W : {70, 131})
    for (int zeros : {1, 20}) {
      const int H = 13;
      const auto px = RandomSource(rng, W, H, zeros);
      for (const Weights& w : weights) {
        auto want = chamfertest::ShortestChains(px, W, H, w.m[0], w.m[1], w.five ? w.m[2] : 0);
        for (auto& v : want) v = v == kUnreached || v > 65535 ? 65535 : v;
        rymtest::ForEachTarget([&](const std::string& t) {
          ASSERT_EQ(RunInt(Form::k16u, w.five, px, W, H, w.m), want)
              << W << "x" << H << " (" << w.m[0] << "," << w.m[1] << "," << (w.five ? w.m[2] : 0) << ") " << t;
        });
      }
    }
}

}  // namespace
