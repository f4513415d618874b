// Reconstruction passes, row filters and sweeps: the worked cases of the pass routines, the
// mode rule, the window filters against the plain window extremum, and whole reconstructions
// against the fixpoint of the definition and, bit for bit with NaN and signed zeros, against
// an element-by-element model of the passes, on every dispatch target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "morphology/reconstruct/reconstruct.h"
#include "morphology/reconstruct/reconstruct_kernels.h"
#include "morphology/reconstruct/reconstruct_names.h"
#include "morphology/reconstruct/reconstruct_reference.h"
#include "support/fp_compare.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using recontest::Api;
using recontest::Plain;

TEST(ReconstructPasses, OneRowOneWayAndTwoWay) {
  // One row of width 5, flag 1: forward mode 2, then backward mode 2, then forward mode 0.
  const uint8_t mask[5] = {9, 9, 9, 3, 9};
  uint8_t marker[5] = {0, 5, 0, 0, 0};
  uint8_t flags[1] = {1};
  uint8_t cand[5];
  // Rows run from 0 up to but not including 1. The 5 is carried right, cut to 3 by the mask at x =
  // 3, and goes on as 3 although the last mask value is 9. One row changed, and the call returns
  // 1.
  EXPECT_EQ(rym::ReconDilateIterFwdL1_8u(mask, 5, marker, 5, 5, 0, 1, 2, flags, cand), 1);
  EXPECT_EQ(std::vector<uint8_t>(marker, marker + 5), (std::vector<uint8_t>{0, 5, 5, 3, 3}));
  EXPECT_EQ(flags[0], 1);
  // The backward pass runs from row 0 down to the exclusive end -1 and sweeps right to left, so
  // only now does the 5 reach x = 0.
  EXPECT_EQ(rym::ReconDilateIterBwdL1_8u(mask, 5, marker, 5, 5, 0, -1, 2, flags, cand), 1);
  EXPECT_EQ(std::vector<uint8_t>(marker, marker + 5), (std::vector<uint8_t>{5, 5, 5, 3, 3}));
  // Nothing is left to change, so the result is 0, yet the row's flag stays set. Callers have to
  // look at the returned count, not at the flag, to see that this pass did nothing.
  EXPECT_EQ(rym::ReconDilateIterFwdL1_8u(mask, 5, marker, 5, 5, 0, 1, 0, flags, cand), 0);
  EXPECT_EQ(flags[0], 1);
  // mode < 0: the start row is not touched, even when flagged.
  uint8_t fresh[5] = {0, 5, 0, 0, 0};
  EXPECT_EQ(rym::ReconDilateIterFwdL1_8u(mask, 5, fresh, 5, 5, 0, 1, -2, flags, cand), 0);
  EXPECT_EQ(std::vector<uint8_t>(fresh, fresh + 5), (std::vector<uint8_t>{0, 5, 0, 0, 0}));
}

// A single forward pass carries the 7 down the whole diagonal, because each row reads the row
// above after that row was updated. With 4 neighbours the zero mask beside the corner stops it at
// once.
TEST(ReconstructPasses, DiagonalStep) {
  const uint16_t mask[9] = {9, 0, 0, 0, 9, 0, 0, 0, 9};
  for (bool conn8 : {true, false}) {
    uint16_t marker[9] = {7, 0, 0, 0, 0, 0, 0, 0, 0};
    uint8_t flags[3] = {1, 1, 1};
    // The Inf passes take a second scratch row, filt, besides cand; the L1 passes take cand alone.
    uint16_t cand[3], filt[3];
    const int32_t n = conn8 ? rym::ReconDilateIterFwdInf_16u(mask, 3, marker, 3, 3, 0, 3, 2, flags, cand, filt)
                            : rym::ReconDilateIterFwdL1_16u(mask, 3, marker, 3, 3, 0, 3, 2, flags, cand);
    if (!conn8) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(std::vector<uint16_t>(marker, marker + 9), (std::vector<uint16_t>{7, 0, 0, 0, 0, 0, 0, 0, 0}));
      continue;
    }
    // Two rows changed, rows 1 and 2; row 0 held its final value from the start.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::vector<uint16_t>(marker, marker + 9), (std::vector<uint16_t>{7, 0, 0, 0, 7, 0, 0, 0, 7}));
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 3), (std::vector<uint8_t>{1, 1, 1}));
    // A backward pass is given pointers to its start row, here row 2, not to the top of the image.
    // It finds nothing to do, returns 0 and clears the three flags.
    EXPECT_EQ(rym::ReconDilateIterBwdInf_16u(mask + 6, 3, marker + 6, 3, 3, 2, -1, 2, flags, cand, filt), 0);
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 3), (std::vector<uint8_t>{0, 0, 0}));
  }
}

// The 6 sits at the right end of row 1, so only a right-to-left sweep can move it. Forward mode 2
// sweeps left to right alone, changes nothing and clears both flags; mode 0 sweeps both ways and
// fills the row with 6.
TEST(ReconstructPasses, OneWayAgainstTwoWay) {
  const float mask[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  for (int mode : {2, 0}) {
    float marker[8] = {0, 0, 0, 0, 0, 0, 0, 6};
    uint8_t flags[2] = {0, 1};
    float cand[4], filt[4];
    const int32_t n = rym::ReconDilateIterFwdInf_32f(mask, 4, marker, 4, 4, 0, 2, mode, flags, cand, filt);
    if (mode == 2) {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(flags[0] + flags[1], 0);
    } else {
      EXPECT_EQ(n, 1);
      EXPECT_EQ(std::vector<float>(marker + 4, marker + 8), (std::vector<float>{6, 6, 6, 6}));
      // Row 0 began unflagged and ends flagged though just one row changed. The forward pass was
      // already past it, so the flag leaves row 0 to be visited by a later pass.
      EXPECT_EQ(flags[0] + flags[1], 2);
    }
  }
}

// In these cases the answer is true where the second argument reaches the first: 9 against 10 is
// not enough, 10 against 10 is.
TEST(ReconstructPasses, ModeRule) {
  EXPECT_FALSE(rym::ReconLowersMode(10, 9));
  EXPECT_TRUE(rym::ReconLowersMode(10, 10));
  EXPECT_TRUE(rym::ReconLowersMode(1, 1));
  EXPECT_FALSE(rym::ReconLowersMode(5, 0));
}

TEST(ReconstructSweeps, ErosionSweepAndChangeByte) {
  // With an empty target list the loop below would run nothing and the test would pass without
  // checking a single sweep.
  ASSERT_FALSE(rymtest::DispatchTargets().empty());
  rymtest::ForEachTarget([](const std::string& t) {
    // A low value travels the whole row in one right-to-left sweep, not in a left-to-right one.
    for (int W : {4, 10, 11, 40}) {
      // A zero mask never holds the erosion back, so the direction of the sweep alone decides how
      // far the 1 at the right end travels. For W = 4 the row is 9 9 9 1.
      std::vector<uint16_t> mask(W, 0), j(W, 9);
      j[W - 1] = 1;
      // Neither 0 nor 1, so the sweep must write the byte even when nothing changes.
      uint8_t ch = 7;
      rym::ReconErodeSweepRightFlag_16u(j.data(), mask.data(), j.data(), W, &ch);
      EXPECT_EQ(ch, 0) << t;
      EXPECT_EQ(j[0], 9) << t;
      rym::ReconErodeSweepLeftFlag_16u(j.data(), mask.data(), j.data(), W, &ch);
      EXPECT_EQ(ch, 1) << t;
      EXPECT_EQ(j, std::vector<uint16_t>(W, 1)) << t;
      // A mask above the marker everywhere: the sweep makes J = I and reports the change.
      std::vector<uint16_t> high(W, 50);
      rym::ReconErodeSweepRightFlagI_16u(high.data(), j.data(), W, &ch);
      EXPECT_EQ(ch, 1) << t;
      EXPECT_EQ(j, high) << t;
      // The row already equals the mask, so the byte left at 1 by the sweep before must be set
      // back to 0.
      rym::SweepLtrChanged_16u(high.data(), j.data(), W, &ch);
      EXPECT_EQ(ch, 0) << t;
    }
  });
}

// The integer sweeps against the element-by-element definition: every width across the block
// and tail boundaries, rows at odd, even and aligned element offsets, from a separate source
// and in place.
template <typename T, rym::ReconOp kOp, bool kLtr>
void SweepAgainstElements() {
  // One generator feeds all widths, offsets and both placements, so a change to the loops alters
  // the data of the later cases.
  rymtest::Rng rng(77);
  const recontest::Sel<T> s{kOp == rym::ReconOp::kDilate};
  // Widths to 70 each; wider rows where the marker is already nearly the result, so that long
  // unchanged stretches alternate with short changed ones.
  std::vector<std::pair<int, bool>> rows;
  for (int W = 1; W <= 70; ++W) rows.push_back({W, false});
  for (int W : {95, 96, 97, 128, 200, 257}) rows.push_back({W, true});
  for (const auto& row : rows) {
    const int W = row.first;
    const bool nearlyFinal = row.second;
    for (int off = 0; off < 3; ++off) {
      for (bool inPlace : {false, true}) {
        // Three spare elements leave room for offsets 0 to 2 and at least one element outside the
        // swept range. Whole vectors are compared later, so a write outside the range shows as a
        // difference.
        std::vector<T> src(W + 3), mask(W + 3), j(W + 3);
        for (int x = 0; x < W + 3; ++x) {
          src[x] = T(rng.Int(0, 12));
          mask[x] = T(rng.Int(0, 12));
          j[x] = T(rng.Int(0, 12));
        }
        if (nearlyFinal) {
          // j := the sweep of src, then a few elements disturbed.
          T c0 = kLtr ? src[off] : src[off + W - 1];
          for (int k = 0; k < W; ++k) {
            const int x = kLtr ? k : W - 1 - k;
            j[off + x] = c0 = s.Outer(mask[off + x], s.Inner(src[off + x], c0));
          }
          // A few random elements are overwritten, which may by chance leave a value as it was.
          // The change result is therefore taken from the reference loop and not assumed to be
          // true.
          for (int k = int(rng.Int(0, 4)); k > 0; --k) j[off + rng.Int(0, W - 1)] = T(rng.Int(0, 12));
        }
        if (inPlace) src = j;
        std::vector<T> ref = j;
        const T* S = (inPlace ? ref.data() : src.data()) + off;
        // The carry starts as the first source element in sweep order, so that element is combined
        // with itself and takes no value from outside the row.
        T c = kLtr ? S[0] : S[W - 1];
        bool refCh = false;
        for (int k = 0; k < W; ++k) {
          const int x = kLtr ? k : W - 1 - k;
          // In place, S points into ref. That is sound because element x is read here before it is
          // written below, and later steps need only the carry, not the old neighbour.
          const T v = s.Outer(mask[off + x], s.Inner(S[x], c));
          // Change is measured against the old destination value, not against the source, so with
          // a separate source even a copied element can count as a change.
          refCh |= v != ref[off + x];
          ref[off + x] = v;
          c = v;
        }
        rymtest::ForEachTarget([&](const std::string& t) {
          // Each target gets its own copy of the starting row. For the in-place case the source
          // must point into that same copy, or the sweep would not really run in place.
          std::vector<T> got = j;
          const T* src2 = inPlace ? got.data() + off : src.data() + off;
          const bool ch = rym::ReconSweep<T, kOp, kLtr>(src2, mask.data() + off, got.data() + off, W);
          ASSERT_EQ(got, ref) << t << " W " << W << " off " << off;
          ASSERT_EQ(ch, refCh) << t << " W " << W;
        });
      }
    }
  }
}

TEST(ReconstructSweeps, IntegerScanEqualsElementOrder) {
  SweepAgainstElements<uint8_t, rym::ReconOp::kDilate, true>();
  SweepAgainstElements<uint8_t, rym::ReconOp::kDilate, false>();
  SweepAgainstElements<uint8_t, rym::ReconOp::kErode, true>();
  SweepAgainstElements<uint8_t, rym::ReconOp::kErode, false>();
  SweepAgainstElements<uint16_t, rym::ReconOp::kDilate, true>();
  SweepAgainstElements<uint16_t, rym::ReconOp::kDilate, false>();
  SweepAgainstElements<uint16_t, rym::ReconOp::kErode, true>();
  SweepAgainstElements<uint16_t, rym::ReconOp::kErode, false>();
}

// Window extremum of the cut window [x - anchor, x - anchor + taps - 1].
template <typename T>
std::vector<T> PlainWindow(const std::vector<T>& src, int taps, int anchor, bool max) {
  const int W = int(src.size());
  std::vector<T> out(W);
  for (int x = 0; x < W; ++x) {
    // Positions outside the row are skipped, not padded. For width 5, 9 taps and anchor 4, x = 0
    // covers elements 0 to 4. An anchor from 0 to taps - 1 keeps x inside its own window, so the
    // window is never empty.
    T v = src[std::max(0, x - anchor)];
    for (int i = std::max(0, x - anchor); i <= std::min(W - 1, x - anchor + taps - 1); ++i)
      v = max ? std::max(v, src[i]) : std::min(v, src[i]);
    out[x] = v;
  }
  return out;
}

TEST(ReconstructRowFilters, WindowForms) {
  rymtest::Rng rng(5);
  struct Case {
    int width, taps, anchor;
  };
  // Anchors 0 and taps - 1 give windows that lie wholly to one side of x. Rows of 5 and 70 with 9
  // and 130 taps have windows longer than the row, so both ends are cut at once.
  const Case cases[] = {{300, 100, 70}, {300, 63, 31}, {300, 64, 63}, {300, 200, 100}, {300, 63, 0},
                        {300, 63, 62},  {5, 9, 4},     {5, 9, 0},     {5, 9, 8},       {130, 2, 1},
                        {130, 5, 0},    {70, 130, 129}, {70, 130, 3}, {1, 3, 1},       {2, 3, 1}};
  for (const Case& c : cases) {
    std::vector<uint16_t> src(c.width), dst(c.width);
    for (auto& v : src) v = uint16_t(rng.Int(0, 60000));
    rym::RowMaxWindow_16u(src.data(), dst.data(), c.width, c.taps, c.anchor);
    EXPECT_EQ(dst, PlainWindow(src, c.taps, c.anchor, true)) << c.width << "/" << c.taps << "/" << c.anchor;
    std::vector<double> fs(c.width), fd(c.width);
    for (auto& v : fs) v = double(rng.Int(-50, 50));
    rym::RowMinKN_64f(fs.data(), fd.data(), c.width, c.taps, c.anchor);
    EXPECT_EQ(fd, PlainWindow(fs, c.taps, c.anchor, false)) << c.width << "/" << c.taps << "/" << c.anchor;
  }
}

// Three-tap and window forms give the same row at widths 1 to 12 (and the fixed form across
// its vector widths), with equal values of either zero sign resolved the same way.
TEST(ReconstructRowFilters, ThreeTapEqualsWindow) {
  rymtest::Rng rng(9);
  rymtest::ForEachTarget([&](const std::string& t) {
    for (int W = 1; W <= 40; ++W) {
      std::vector<uint8_t> s8(W), a8(W), b8(W);
      std::vector<float> sf(W), af(W), bf(W);
      for (int x = 0; x < W; ++x) {
        s8[x] = uint8_t(rng.Int(0, 255));
        // Most values are zeros of either sign, so many windows hold ties whose sign depends on
        // which operand the filter keeps.
        sf[x] = rng.Int(0, 1) ? 0.0f : -0.0f;
        if (rng.Int(0, 3) == 0) sf[x] = float(rng.Int(-2, 2));
      }
      rym::RowMax3_8u(s8.data(), a8.data(), W, 3, 1);
      rym::RowMaxWindow_8u(s8.data(), b8.data(), W, 3, 1);
      ASSERT_EQ(a8, b8) << t << " W " << W;
      // Checked against the plain loop as well, since two library forms could agree on the same
      // wrong row.
      ASSERT_EQ(a8, PlainWindow(s8, 3, 1, true)) << t;
      rym::RowMinK3_8u(s8.data(), a8.data(), W, 3, 1);
      rym::RowMinKN_8u(s8.data(), b8.data(), W, 3, 1);
      ASSERT_EQ(a8, b8) << t << " W " << W;
      for (bool max : {true, false}) {
        if (max) {
          rym::RowMax3_32f(sf.data(), af.data(), W, 3, 1);
          rym::RowMaxWindow_32f(sf.data(), bf.data(), W, 3, 1);
        } else {
          rym::RowMinK3_32f(sf.data(), af.data(), W, 3, 1);
          rym::RowMinKN_32f(sf.data(), bf.data(), W, 3, 1);
        }
        // Compared as bits because +0.0 == -0.0 would hide a different choice of zero.
        for (int x = 0; x < W; ++x) ASSERT_EQ(rymtest::Bits(af[x]), rymtest::Bits(bf[x])) << t << " W " << W;
      }
    }
  });
}

// Used for widths and heights alike, so single rows and single columns come up with each of the
// lengths.
const int kSizes[] = {1, 2, 3, 4, 5, 8, 10, 11, 16, 17, 31, 33, 100};

// Random images with plateaus: the mask from a few levels, the marker low (dilation) or high
// (erosion) with a few seeds, so values travel far.
template <typename T>
void RandomPair(rymtest::Rng& rng, int W, int H, bool dilate, Plain<T>& mask, Plain<T>& marker) {
  mask = {W, H, std::vector<T>(size_t(W) * H)};
  marker = mask;
  const int levels = int(rng.Int(2, 6));
  for (size_t i = 0; i < mask.px.size(); ++i) {
    // Mask levels are multiples of 40 up to 240. Dilation seeds of 255 lie above every level and
    // must be cut to the mask, while the erosion background of 248 to 250 lies above the mask, as
    // an erosion marker should. All of these fit in 8 bits.
    mask.px[i] = T(rng.Int(0, levels) * 40);
    const bool seed = rng.Int(0, 30) == 0;
    marker.px[i] = dilate ? T(seed ? 255 : rng.Int(0, 2)) : T(seed ? 0 : 250 - rng.Int(0, 2));
  }
}

template <typename T>
std::vector<T> RunLibrary(bool dilate, const Plain<T>& mask, const Plain<T>& marker, int norm) {
  const int W = mask.w, H = mask.h;
  int size = 0;
  EXPECT_EQ(rymiMorphReconstructGetBufferSize({W, H}, static_cast<RymElemType>(Api<T>::kType), 1, &size), rymOk);
  // The extra 31 bytes cover the largest start offset, W % 32, so the reported size is still
  // available after it. A width of 33 starts the buffer one byte in, which varies its alignment
  // with the width.
  std::vector<uint8_t> buf(size_t(size) + 31);
  std::vector<T> j = marker.px;
  const int es = int(sizeof(T));
  EXPECT_EQ(Api<T>::Run(dilate, mask.px.data(), W * es, j.data(), W * es, {W, H}, buf.data() + (W % 32), norm),
            rymOk);
  return j;
}

template <typename T>
void FixpointCase(bool dilate) {
  rymtest::Rng rng(1000 + sizeof(T) * 2 + dilate);
  for (int W : kSizes) {
    for (int H : kSizes) {
      // For example 100x17 is kept because 117 is divisible by 3, while 100x100 is left out
      // because 200 is not.
      if (W * H > 1200 && (W + H) % 3 != 0) continue;  // a spread of the large sizes is enough here
      Plain<T> mask, marker;
      RandomPair(rng, W, H, dilate, mask, marker);
      for (bool conn8 : {true, false}) {
        const Plain<T> ref = recontest::Fixpoint(mask, marker, dilate, conn8);
        const std::vector<T> got = RunLibrary(dilate, mask, marker, conn8 ? rymNormInf : rymNormL1);
        ASSERT_EQ(got, ref.px) << W << "x" << H << (conn8 ? " 8-conn" : " 4-conn") << (dilate ? " dilate" : " erode");
      }
    }
  }
}

TEST(ReconstructReference, EqualsFixpointOfDefinition) {
  for (bool dilate : {true, false}) {
    FixpointCase<uint8_t>(dilate);
    FixpointCase<uint16_t>(dilate);
    FixpointCase<float>(dilate);
    FixpointCase<double>(dilate);
  }
}

// Values that exercise the float selections: NaN, both zeros, ties.
template <typename T>
T SpecialValue(rymtest::Rng& rng) {
  switch (rng.Int(0, 9)) {
    case 0: return std::numeric_limits<T>::quiet_NaN();
    case 1: return T(-0.0);
    case 2: return T(0.0);
    // The narrow range makes equal values common, and it can give a plain zero as well.
    default: return T(rng.Int(-3, 4));
  }
}

// Runs the model once and then the library on each target, comparing bits. A fixpoint compared by
// value would not do here: NaN is unequal to itself, and which operand a selection keeps with NaN
// or mixed zeros depends on the order of the steps.
template <typename T>
void ModelCase(rymtest::Rng& rng, int W, int H, bool dilate, bool conn8, bool special) {
  Plain<T> mask, marker;
  RandomPair(rng, W, H, dilate, mask, marker);
  if constexpr (std::is_floating_point_v<T>) {
    if (special) {
      for (size_t i = 0; i < mask.px.size(); ++i) {
        if (rng.Int(0, 3) == 0) mask.px[i] = SpecialValue<T>(rng);
        if (rng.Int(0, 3) == 0) marker.px[i] = SpecialValue<T>(rng);
      }
    }
  }
  Plain<T> model = marker;
  // The model works on the image passed to it, so the result is read from model after Run; marker
  // stays unchanged as the library's input.
  recontest::PassModel<T> m{{dilate}, conn8, W, H, mask, model, {}, 0};
  ASSERT_TRUE(m.Run(100000)) << "the model did not end, " << W << "x" << H;
  rymtest::ForEachTarget([&](const std::string& t) {
    const std::vector<T> got = RunLibrary(dilate, mask, marker, conn8 ? rymNormInf : rymNormL1);
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(rymtest::Bits(got[i]), rymtest::Bits(model.px[i]))
          << t << " " << W << "x" << H << (conn8 ? " 8-conn" : " 4-conn") << (dilate ? " dilate" : " erode")
          << " at " << i;
  });
}

TEST(ReconstructReference, BitExactWithPassModelEveryTarget) {
  rymtest::Rng rng(4242);
  for (int W : kSizes)
    for (int H : kSizes)
      for (bool dilate : {true, false})
        for (bool conn8 : {true, false}) {
          // Large sizes keep only some of the four combinations. For 100x100 the sum is 800 with
          // both switches false, so only the 4-connected erosion runs there.
          if (W * H > 1200 && (W * 7 + H + dilate + conn8) % 4 != 0) continue;
          // The generator is shared by reference, so adding, removing or reordering a call here
          // changes the images of all later cases.
          ModelCase<uint8_t>(rng, W, H, dilate, conn8, false);
          ModelCase<uint16_t>(rng, W, H, dilate, conn8, false);
          ModelCase<float>(rng, W, H, dilate, conn8, true);
          ModelCase<double>(rng, W, H, dilate, conn8, true);
        }
}

// Images full of NaN and signed zeros come to an end, in the model and in the library.
TEST(ReconstructReference, NaNImagesEnd) {
  rymtest::Rng rng(99);
  for (int k = 0; k < 300; ++k) {
    const int W = int(rng.Int(1, 12)), H = int(rng.Int(1, 12));
    Plain<float> mask{W, H, std::vector<float>(size_t(W) * H)}, marker = mask;
    for (size_t i = 0; i < mask.px.size(); ++i) {
      mask.px[i] = SpecialValue<float>(rng);
      marker.px[i] = SpecialValue<float>(rng);
    }
    for (bool dilate : {true, false})
      for (bool conn8 : {true, false}) {
        Plain<float> model = marker;
        recontest::PassModel<float> m{{dilate}, conn8, W, H, mask, model, {}, 0};
        // NaN != NaN is true, so a change test by value could report a change on each pass and
        // never finish. The limit turns such an endless run of the model into a failure.
        ASSERT_TRUE(m.Run(100000));
        const std::vector<float> got = RunLibrary(dilate, mask, marker, conn8 ? rymNormInf : rymNormL1);
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(rymtest::Bits(got[i]), rymtest::Bits(model.px[i]));
      }
  }
}

}  // namespace
