// Plain sub-pixel copies: check order, the weights, worked examples, the scale-factor range,
// and a bit-exact sweep against the scalar model on every target with exact-size sources.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "flow/subpix/subpix.h"
#include "flow/subpix/subpix_reference.h"
#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using subpixref::Kind;

// One call of a form on untyped buffers, so one table serves all six.
struct Args {
  const void* src;
  int srcStep;
  void* dst;
  int dstStep;
  RymSize32 roi;
  float dx, dy;
  int sf;
};
using Caller = std::function<RymResult(const Args&)>;

struct Form {
  const char* name;
  Kind kind;
  int srcBytes, dstBytes;
  Caller call;
};

// sf is handed on by the 8u16u entry alone. srcBytes and dstBytes must agree with the casts in the
// lambda, since the tests derive steps from them.
const Form kForms[] = {
    {"8u", Kind::k8u, 1, 1,
     [](const Args& a) {
       return rymiCopySubpix_8u_C1R(static_cast<const uint8_t*>(a.src), a.srcStep, static_cast<uint8_t*>(a.dst),
                                    a.dstStep, a.roi, a.dx, a.dy);
     }},
    {"8u16u", Kind::k8u16u, 1, 2,
     [](const Args& a) {
       return rymiCopySubpix_8u16u_C1R_Sfs(static_cast<const uint8_t*>(a.src), a.srcStep,
                                           static_cast<uint16_t*>(a.dst), a.dstStep, a.roi, a.dx, a.dy, a.sf);
     }},
    {"8u32f", Kind::k8u32f, 1, 4,
     [](const Args& a) {
       return rymiCopySubpix_8u32f_C1R(static_cast<const uint8_t*>(a.src), a.srcStep, static_cast<float*>(a.dst),
                                       a.dstStep, a.roi, a.dx, a.dy);
     }},
    {"16u", Kind::k16u, 2, 2,
     [](const Args& a) {
       return rymiCopySubpix_16u_C1R(static_cast<const uint16_t*>(a.src), a.srcStep, static_cast<uint16_t*>(a.dst),
                                     a.dstStep, a.roi, a.dx, a.dy);
     }},
    {"16u32f", Kind::k16u32f, 2, 4,
     [](const Args& a) {
       return rymiCopySubpix_16u32f_C1R(static_cast<const uint16_t*>(a.src), a.srcStep, static_cast<float*>(a.dst),
                                        a.dstStep, a.roi, a.dx, a.dy);
     }},
    {"32f", Kind::k32f, 4, 4,
     [](const Args& a) {
       return rymiCopySubpix_32f_C1R(static_cast<const float*>(a.src), a.srcStep, static_cast<float*>(a.dst),
                                     a.dstStep, a.roi, a.dx, a.dy);
     }},
};

// Runs the library form and the model on one random source of exactly (W+1) x (H+1) pixels
// (the library reads it from rows that each end at an inaccessible page, so an over-read
// faults) and compares the bytes; the destination is guarded.
template <typename S, typename D>
void CompareOne(const Form& f, int W, int H, float dx, float dy, int sf, rymtest::Rng& rng, const std::string& tag) {
  // One column and one row more than the output, because an output blends pixel (x, y) with its
  // right and lower neighbours even at zero offset.
  const int srcStep = (W + 1) * int(sizeof(S));
  std::vector<S> src(size_t(W + 1) * size_t(H + 1));
  if constexpr (std::is_floating_point_v<S>) {
    for (auto& v : src) v = S(rng.Real(-1000, 1000));
  } else {
    rng.Fill(src.data(), src.size());
  }
  const auto paged = rymtest::PageGuardedCopy(src.data(), srcStep, W + 1, H + 1);
  rymtest::GuardedImage<D> got(W, H, 1, rymtest::Guard::kPageAfterEachRow);
  rymtest::GuardedImage<D> want(W, H, 1, 12);
  subpixref::CopySubpix<S, D>(f.kind, src.data(), srcStep, want.data(), want.step(), W, H, dx, dy, sf);
  // The library gets the paged copy with its own step, the model the packed original, so the two
  // steps must not be mixed up.
  ASSERT_EQ(f.call({paged.data(), paged.step(), got.data(), got.step(), {W, H}, dx, dy, sf}), rymOk) << tag;
  ASSERT_TRUE(got.GuardsIntact()) << tag;
  // A float result that differs in rounding alone fails here. The model therefore has to pick the
  // same row form, direct or ratio, as the library for the given W and H.
  ASSERT_EQ(got.PixelBytes(), want.PixelBytes()) << f.name << " " << tag << " W=" << W << " H=" << H << " dx=" << dx
                                                 << " dy=" << dy << " sf=" << sf;
}

// Selects the template types from the kind; they have to match the casts of the form's caller.
void CompareForm(const Form& f, int W, int H, float dx, float dy, int sf, rymtest::Rng& rng, const std::string& tag) {
  switch (f.kind) {
    case Kind::k8u: return CompareOne<uint8_t, uint8_t>(f, W, H, dx, dy, sf, rng, tag);
    case Kind::k8u16u: return CompareOne<uint8_t, uint16_t>(f, W, H, dx, dy, sf, rng, tag);
    case Kind::k8u32f: return CompareOne<uint8_t, float>(f, W, H, dx, dy, sf, rng, tag);
    case Kind::k16u: return CompareOne<uint16_t, uint16_t>(f, W, H, dx, dy, sf, rng, tag);
    case Kind::k16u32f: return CompareOne<uint16_t, float>(f, W, H, dx, dy, sf, rng, tag);
    case Kind::k32f: return CompareOne<float, float>(f, W, H, dx, dy, sf, rng, tag);
  }
}

TEST(CopySubpix, ChecksInDocumentedOrder) {
  std::vector<uint8_t> src(4096, 1), dst(4096, 7);
  struct Case {
    const char* what;
    std::function<void(Args&, const Form&)> spoil;
    std::function<RymResult(const Form&)> expected;
  };
  auto always = [](RymResult r) { return [r](const Form&) { return r; }; };
  // Pairs of faults fix the order: null pointers come before sizes, sizes before steps, a short
  // step before an uneven one, and steps before offsets. For 16u, destination step 19 is short
  // while source step 65 is uneven, and rymErrBadStep is expected.
  const Case cases[] = {
      {"null source", [](Args& a, const Form&) { a.src = nullptr; a.roi.height = 0; }, always(rymErrNullPointer)},
      {"null destination", [](Args& a, const Form&) { a.dst = nullptr; a.srcStep = 0; }, always(rymErrNullPointer)},
      {"zero height before steps", [](Args& a, const Form&) { a.roi.height = 0; a.srcStep = 0; }, always(rymErrBadSize)},
      {"zero width", [](Args& a, const Form&) { a.roi.width = 0; }, always(rymErrBadSize)},
      {"short source step", [](Args& a, const Form& f) { a.srcStep = 10 * f.srcBytes - 1; a.dstStep = 3; },
       always(rymErrBadStep)},
      {"short destination step", [](Args& a, const Form& f) { a.dstStep = 10 * f.dstBytes - 1; a.srcStep += 1; },
       always(rymErrBadStep)},
      {"odd source step", [](Args& a, const Form&) { a.srcStep += 1; a.dstStep += 1; },
       [](const Form& f) { return f.srcBytes > 1 ? rymErrStepNotMultiple : f.dstBytes > 1 ? rymErrStepNotMultiple : rymOk; }},
      {"odd destination step", [](Args& a, const Form&) { a.dstStep += 2; a.dx = NAN; },
       [](const Form& f) { return f.dstBytes == 4 ? rymErrStepNotMultiple : rymErrBadArgument; }},
      {"NaN dx", [](Args& a, const Form&) { a.dx = NAN; }, always(rymErrBadArgument)},
      {"infinite dy", [](Args& a, const Form&) { a.dy = -INFINITY; }, always(rymErrBadArgument)},
  };
  for (const Form& f : kForms)
    for (const Case& c : cases) {
      // Valid for every form: a source row reads 11 pixels, at most 44 of the 64 bytes, and 6 such
      // rows fit well within 4096 bytes.
      Args a{src.data(), 64, dst.data(), 64, {10, 5}, 0.25f, 0.5f, 0};
      c.spoil(a, f);
      const std::vector<uint8_t> before = dst;
      const RymResult want = c.expected(f);
      EXPECT_EQ(f.call(a), want) << f.name << ": " << c.what;
      // Not every case is refused: with one-byte pixels 65 is a valid step, so 8u succeeds in the
      // odd source step case and writes its destination.
      if (want != rymOk) {
        EXPECT_EQ(dst, before) << f.name << ": " << c.what;
      }
    }
}

// A row of 10 pixels takes 20 bytes. 21 is long enough but odd; 19 is odd as well as short, and
// there the length decides.
TEST(CopySubpix, StepOf16uDestination) {
  std::vector<uint16_t> src(64 * 8), dst(64 * 8);
  // Odd but long enough: not a multiple; short: the step check comes first.
  EXPECT_EQ(rymiCopySubpix_16u_C1R(src.data(), 64, dst.data(), 21, {10, 2}, 0, 0), rymErrStepNotMultiple);
  EXPECT_EQ(rymiCopySubpix_16u_C1R(src.data(), 64, dst.data(), 19, {10, 2}, 0, 0), rymErrBadStep);
}

TEST(CopySubpix, Q14Weights) {
  struct Case {
    int32_t x, y, w00, w10, w01, w11;
  } const cases[] = {
      {0, 0, 16381, 1, 1, 1},           // excess 4 from w00
      {8192, 8192, 4093, 4097, 4097, 4097},
      {1, 1, 16381, 1, 1, 1},           // 16383, 1, 1, 1: excess 2
      {16384, 0, 1, 16381, 1, 1},       // the largest is w10
  };
  // At (8192, 8192) each product gives 4096 + 1 = 4097, and the excess of 4 comes off w00, the
  // first of four equal weights. The sum has to be exactly 16384, or a flat area would change its
  // value.
  for (const Case& c : cases) {
    const rym::Q14Weights w = rym::MakeQ14Weights(c.x, c.y);
    EXPECT_EQ(w.w00, c.w00) << c.x;
    EXPECT_EQ(w.w10, c.w10) << c.x;
    EXPECT_EQ(w.w01, c.w01) << c.x;
    EXPECT_EQ(w.w11, c.w11) << c.x;
    EXPECT_EQ(w.w00 + w.w10 + w.w01 + w.w11, 16384);
  }
}

// Only the fraction of an offset counts, for every form.
TEST(CopySubpix, IntegerPartsDoNotCount) {
  rymtest::Rng rng(3);
  const int W = 37, H = 9;
  std::vector<float> src32(size_t(W + 1) * (H + 1));
  std::vector<uint8_t> bytes(src32.size() * 4);
  rng.FillBytes(bytes.data(), bytes.size());
  for (auto& v : src32) v = float(rng.Real(0, 255));
  // The fractions of a and b agree exactly in float: -0.25 + 1 = 0.75, and 3e9 is whole. 3e9 also
  // exceeds a 32-bit int, so the whole part cannot be taken off through one.
  struct Pair {
    float a, b;
  } const pairs[] = {{2.25f, 0.25f}, {-0.25f, 0.75f}, {-1.0f, 0.0f}, {3e9f, 0.0f}, {-7.5f, 0.5f}};
  for (const Form& f : kForms) {
    // Random bytes read as floats could be NaN or infinity, so 32f gets real numbers instead.
    const void* src = f.kind == Kind::k32f ? static_cast<const void*>(src32.data()) : bytes.data();
    const int srcStep = (W + 1) * f.srcBytes;
    for (const Pair& p : pairs) {
      // Sized for 4-byte pixels; with narrower forms the zeroed tail stays equal in both, so whole
      // vectors can be compared.
      std::vector<uint8_t> d1(size_t(W) * H * 4), d2(d1.size());
      ASSERT_EQ(f.call({src, srcStep, d1.data(), W * f.dstBytes, {W, H}, p.a, 0.6f, 0}), rymOk);
      ASSERT_EQ(f.call({src, srcStep, d2.data(), W * f.dstBytes, {W, H}, p.b, 0.6f, 0}), rymOk);
      EXPECT_EQ(d1, d2) << f.name << " dx " << p.a;
      ASSERT_EQ(f.call({src, srcStep, d1.data(), W * f.dstBytes, {W, H}, 0.3f, p.a, 0}), rymOk);
      ASSERT_EQ(f.call({src, srcStep, d2.data(), W * f.dstBytes, {W, H}, 0.3f, p.b, 0}), rymOk);
      EXPECT_EQ(d1, d2) << f.name << " dy " << p.a;
    }
  }
}

TEST(CopySubpix, Q14FormsAtZeroOffset) {
  rymtest::Rng rng(5);
  const int W = 40, H = 7;
  std::vector<uint8_t> src(size_t(W + 1) * (H + 1));
  rng.FillBytes(src.data(), src.size());
  std::vector<uint8_t> d8(size_t(W) * H);
  ASSERT_EQ(rymiCopySubpix_8u_C1R(src.data(), W + 1, d8.data(), W, {W, H}, 0.0f, 0.0f), rymOk);
  std::vector<uint16_t> d16(size_t(W) * H);
  ASSERT_EQ(rymiCopySubpix_8u16u_C1R_Sfs(src.data(), W + 1, d16.data(), 2 * W, {W, H}, 0.0f, 0.0f, 0), rymOk);
  // The weights at zero offset are 16381, 1, 1, 1. The three neighbours and the 3 taken from the
  // pixel shift the sum by at most 3 * 255 = 765, below the half step 8192, so the pixel comes
  // back exactly.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      EXPECT_EQ(d8[size_t(y) * W + x], src[size_t(y) * (W + 1) + x]);
      EXPECT_EQ(d16[size_t(y) * W + x], src[size_t(y) * (W + 1) + x]);
    }
}

// sf -8..17 keep (sum + round) >> shift; outside it the exact quotient, rounded half up and
// saturated (a shift of 5 once stored 130560 as 65024).
TEST(CopySubpix, ScaleFactorRange) {
  // White gives the sum 255 * 16384 for any weights. At sf -8 the shift is 6 and the result 65280;
  // at sf -9 the quotient is 130560 and saturates; at sf 17 the shift is 31 and the quotient
  // rounds to 0.
  const std::vector<uint8_t> white(3 * 3, 255);
  struct Case {
    int sf;
    uint16_t want;
  } const cases[] = {{-8, 65280}, {0, 255}, {17, 0}, {-9, 65535}, {-14, 65535}, {-40, 65535}, {18, 0}, {40, 0}};
  for (const Case& c : cases) {
    // Starts at 1, so that an expected 0 has to be written by the call.
    std::vector<uint16_t> d(4, 1);
    ASSERT_EQ(rymiCopySubpix_8u16u_C1R_Sfs(white.data(), 3, d.data(), 4, {2, 2}, 0.3f, 0.7f, c.sf), rymOk);
    for (uint16_t v : d) EXPECT_EQ(v, c.want) << "sf " << c.sf;
  }
  // Outside the range a small value is not lost: 1 at sf -12 is 16384 / 4 = 4096 exactly.
  std::vector<uint8_t> one(2 * 2, 1);
  uint16_t d = 0;
  ASSERT_EQ(rymiCopySubpix_8u16u_C1R_Sfs(one.data(), 2, &d, 2, {1, 1}, 0.0f, 0.0f, -12), rymOk);
  EXPECT_EQ(d, 4096);
}

TEST(CopySubpix, MatchesModelOnEveryTarget) {
  // -2^-26 is a negative offset whose fraction rounds to 1, the upper end of the range; 1 - 2^-24
  // is the largest float below 1.
  const float fracs[] = {0.0f, 0x1p-24f, 0.5f, 1.0f - 0x1p-24f, 0.3141f, -0x1p-26f, 0.87f};
  // These heights cross the limits of 2 and 4 rows at which ratio pairs begin, and include odd
  // ones, whose last row has no partner.
  const int heights[] = {1, 2, 3, 4, 5, 6};
  rymtest::ForEachTarget([&](const std::string& target) {
    rymtest::Rng rng(11);
    for (const Form& f : kForms) {
      int k = 0;
      for (int W = 1; W <= 140; ++W)
        for (int H : heights) {
          // dx is moved by -1, 0 or 1 whole pixels and the sum is rounded to float; dy takes the
          // raw fractions, so the tiny ones reach the call unchanged there.
          const float dx = fracs[k % 7] + float(k % 3) - 1.0f, dy = fracs[(k / 7) % 7];
          const int sf = f.kind == Kind::k8u16u ? int(k % 13) - 8 : 0;
          ++k;
          CompareForm(f, W, H, dx, dy, sf, rng, target);
          if (HasFatalFailure()) return;
        }
      // Taller patches: the ratio thresholds of 64/65 rows and 128/129 columns.
      for (int W : {1, 5, 64, 65, 128, 129, 140})
        for (int H : {64, 65}) {
          // For 32f the ratio rows end when either side passes 64, for 16u32f when the width
          // passes 128. The model switches at these points, so both sides of each limit are
          // compared.
          CompareForm(f, W, H, float(rng.Real(-3, 3)), float(rng.Real(-3, 3)), 0, rng, target);
          if (HasFatalFailure()) return;
        }
    }
  });
}

}  // namespace
