// Compound morphology with 64-bit sizes: every op and layout against the plain two-pass
// reference, with the first pass widened over sides in memory (both modes, odd, even and
// asymmetric masks, poisoned sources, guarded destinations, exact work buffers, every target);
// the spec, buffer and mode functions; checks in order; the bit forms against the byte forms.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "advanced_harness.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using namespace advtest::names;

// The order matters to other tests, which take entries by index: [0] is the full 3x3 square, [1]
// the 5x3 mask with no symmetry, [3] the even-width one. The 3 and 5 in the last mask check that
// any nonzero byte counts as set; Pad turns them into 1 for the reference.
std::vector<MaskCase> Masks() {
  return {
      {"full3x3", 3, 3, std::vector<uint8_t>(9, 1)},
      {"asym5x3", 5, 3, {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1}},
      {"even2x2", 2, 2, {0, 1, 1, 1}},
      {"even4x3", 4, 3, {1, 0, 0, 3, 0, 5, 0, 0, 1, 1, 0, 0}},
  };
}

// Bits 0-3 hold the border rule, bits 4-7 mark sides in memory (0x10 top, 0x20 bottom, 0x40 left,
// 0x80 right), and bits 8-11 let the first pass read memory on every side without widening it. So
// 0xA3 is rule 3 with right and bottom in memory. 0xF2 and 0x1F0 split the ops: the gradient
// refuses the first and takes the second, while the other four do the reverse.
const int kWords[] = {0x01, 0x03, 0x05, 0x06, 0x41, 0xF0, 0xF2, 0x106, 0x1F0, 0xA3, 0x56, 0xF5};
// Sweep picks the entry (mask index + word index) % 4. With four masks each word therefore meets
// all four regions, each with a different mask.
const RymSize32 kRegions[] = {{17, 6}, {66, 4}, {1, 1}, {2, 7}};

template <typename T>
constexpr int TypeOf() { return morphtest::ElemTypeOf<T>(); }

// What a call should give: a status, and the pixels when it is rymOk.
template <typename T>
struct Outcome {
  // Refusals carry only a status. Their pixels function stays empty and calling it would throw, so
  // callers test the status first.
  RymResult status = rymOk;
  Reach reach;  // source pixels the call may read beyond the region
  std::function<std::vector<T>(const Canvas<T>&)> pixels;
};

// Models the call without making it: decides whether the word is accepted, how far the source is
// read, and how to compute the pixels later. The split lets a caller build a canvas with just that
// reach before any pixel exists. The lambdas keep the value pointer and not the numbers, so the
// array must outlive the Outcome.
template <typename T>
Outcome<T> Expect(Op op, int w, int h, int c, const MaskCase& m, int word, int mode, const T* value) {
  Outcome<T> o;
  int kind = word & 15;
  const int sides = word & 0xF0, high = word & 0xF00;
  // Rules outside 1, 3, 5 and 6 pass only with all four side flags and no high bit, so 0xF0 and
  // 0xF2 go on and 0x1F0 is refused. The replacement rule 5 then has no effect on the pixels: both
  // passes find every neighbour inside their planes.
  if (!RuleOk(kind)) {
    if (high || sides != 0xF0) return {rymErrBadBorder, {}, {}};
    kind = 5;
  }
  // In mode 0 the second mask is the first turned half a circle about its centre. Even masks need
  // padding at opposite ends for that: {0,1,1,1} becomes rows 000, 001, 011 for the first pass and
  // 110, 100, 000 for the second. Mode 1 uses the first mask twice.
  const advtest::OddMask first = advtest::Pad(m.bytes, m.w, m.h, false);
  const advtest::OddMask second = mode ? first : advtest::Pad(advtest::Turn(m.bytes), m.w, m.h, true);
  const int r1x = first.w / 2, r1y = first.h / 2;
  const bool isFloat = std::is_same_v<T, float>;
  // Both gradient passes read the source directly, so nothing is widened and the mode plays no
  // part. The mask drops the high bits: 0x106 acts as rule 6 and 0x1F0 as 0xF0.
  if (op == advtest::kGradient) {
    const int g = word & 0xFF;
    // The passes take rules 1, 3, 5, 6 with side flags, or 0xF0 itself.
    if (!RuleOk(g & 15) && g != 0xF0) return {rymErrBadBorder, {}, {}};
    const bool all = (g & 0xF0) == 0xF0;
    o.reach = Reach{(all || (g & 0x40)) ? r1x : 0, (all || (g & 0x80)) ? r1x : 0, (all || (g & 0x10)) ? r1y : 0,
                    (all || (g & 0x20)) ? r1y : 0};
    // 0xF0 names no rule of its own, yet RefPass needs one. Any valid rule gives the same pixels,
    // because the reach covers every neighbour.
    const int rule = g == 0xF0 ? 1 : (g & 15);
    // A local copy lets the lambda capture the reach alone and not the whole Outcome.
    const Reach reach = o.reach;
    o.pixels = [=](const Canvas<T>& src) {
      const Plane<T> in = advtest::FromCanvas(src, w, h, c, reach);
      const Plane<T> d = advtest::RefPass(in, 0, w, 0, h, first, rule, value, true);
      const Plane<T> e = advtest::RefPass(in, 0, w, 0, h, first, rule, value, false);
      std::vector<T> out(d.v.size());
      // No raise here: a negative 32f difference is kept, which can happen when rule 5 finds no
      // set mask cell inside the region. For 8u and 16u the type's own range already stops at 0.
      for (size_t i = 0; i < out.size(); ++i) out[i] = advtest::Difference(d.v[i], e.v[i], false);
      return out;
    };
    return o;
  }
  // Widening by the second mask's reach on the sides in memory.
  const int ax = second.w / 2, ay = second.h / 2;
  // The second pass needs true first-pass results beyond a side in memory, so the first pass has
  // to cover them. For word 0xA3 and the 5x3 mask on a 17x6 region, right is 2 and bottom is 1,
  // and the intermediate is 19x7.
  const int left = (sides & 0x40) ? ax : 0, right = (sides & 0x80) ? ax : 0;
  const int top = (sides & 0x10) ? ay : 0, bottom = (sides & 0x20) ? ay : 0;
  // The first pass reads its own reach beyond a side in memory (every side with a high bit).
  auto reach1 = [&](int flag, int r) { return ((sides & flag) || high) ? r : 0; };
  // The two reaches add up, since the outermost intermediate pixel needs its own neighbours. In
  // the 0xA3 example the source is read 4 pixels to the right and 2 below, and not at all to the
  // left or above. Word 0x106 with the same mask reads 2 and 1 pixels beyond every side but keeps
  // the intermediate at region size.
  o.reach = Reach{left + reach1(0x40, r1x), right + reach1(0x80, r1x), top + reach1(0x10, r1y),
                  bottom + reach1(0x20, r1y)};
  const Reach reach = o.reach;
  // Opening and top-hat erode first and then dilate; closing and black-hat do the opposite.
  const bool openLike = op == advtest::kOpen || op == advtest::kTophat;
  o.pixels = [=](const Canvas<T>& src) {
    const Plane<T> in = advtest::FromCanvas(src, w, h, c, reach);
    // The border rule acts at the edge of the plane it is given. On a side without reach that is
    // the region edge; on a side in memory the plane is wide enough that the rule is not needed
    // there.
    const Plane<T> mid = advtest::RefPass(in, -left, w + right, -top, h + bottom, first, kind, value, !openLike);
    // In these forms 16s and 32f hats are raised to 0. The unsigned types get the same result from
    // clamping to their range.
    const bool raise = isFloat || std::is_same_v<T, int16_t>;
    return advtest::FinishHat(op, in, advtest::RefPass(mid, 0, w, 0, h, second, kind, value, openLike), raise);
  };
  return o;
}

// A spec and work buffer of exactly the reported sizes.
struct LargeSpec {
  std::vector<uint8_t> spec, buf;
  // The 5-byte shift puts the spec at an odd address, so the library must work with an unaligned
  // block. Code that looks into the bytes directly has to add the same 5.
  RymMorphSpec* sp() { return reinterpret_cast<RymMorphSpec*>(spec.data() + 5); }
  LargeSpec(RymSize64 roi, const MaskCase& m, int type, int c) {
    const RymSize64 mask{m.w, m.h};
    int64_t s = 0, b = 0;
    // EXPECT and not ASSERT, because a fatal gtest assertion returns from the function and cannot
    // be used in a constructor. After a failure here the test carries on with whatever sizes came
    // back.
    EXPECT_EQ(rymiMorphGetSpecSize_L(&roi, &mask, type, c, &s), rymOk);
    EXPECT_EQ(rymiMorphGetBufferSize_L(&roi, &mask, type, c, &b), rymOk);
    spec.resize(size_t(s) + 5);
    buf.resize(size_t(b));
    EXPECT_EQ(rymiMorphInit_L(&roi, m.bytes.data(), &mask, type, c, sp()), rymOk);
  }
};

template <typename T, int C>
struct Runner {
  // Runs one case: draws the input from the seed, asks Expect for the outcome, makes the call and
  // compares. A failing ASSERT leaves only this function, so the sweep still goes on to the next
  // case.
  static void Run(Op op, RymSize32 roi32, const MaskCase& m, int word, int mode, uint64_t seed,
                  const std::string& target) {
    rymtest::Rng rng(seed);
    // Four values are enough for the widest layout, and smaller ones read just the first C. They
    // are drawn before the canvas, so changing this count changes the image each seed gives.
    T value[4];
    for (auto& v : value) v = rng.Value<T>();
    const Outcome<T> want = Expect<T>(op, roi32.width, roi32.height, C, m, word, mode, value);
    // The expected reach must be known before the source is built, as it tells the canvas which
    // surrounding pixels the call is allowed to read.
    Canvas<T> src(roi32.width, roi32.height, C, 6, want.reach, rng);
    Target<T> dst(roi32.width, roi32.height, C);
    const RymSize64 roi{roi32.width, roi32.height};
    LargeSpec spec(roi, m, TypeOf<T>(), C);
    ASSERT_EQ(rymiMorphSetMode_L(mode, spec.sp()), rymOk);
    const RymResult r = AdvApi<T, C>::Large(op, src.roi(), src.step(), dst.roi(), dst.step(), &roi, word, value,
                                            spec.sp(), spec.buf.data());
    const std::string what = std::string(advtest::OpName(op)) + " " + m.name + " word " + std::to_string(word) +
                             " mode " + std::to_string(mode) + " roi " + std::to_string(roi32.width) + "x" +
                             std::to_string(roi32.height) + " C" + std::to_string(C) + " " + target;
    ASSERT_EQ(r, want.status) << what;
    // Checked before the status is looked at, so the surroundings of the destination must survive
    // refused calls as well.
    EXPECT_TRUE(dst.Untouched()) << what;
    if (r != rymOk) {
      // A refused call may not write a single pixel: the destination must still equal a newly made
      // one.
      EXPECT_EQ(dst.Bytes(), Target<T>(roi32.width, roi32.height, C).Bytes()) << what;
      return;
    }
    advtest::ExpectPixels(dst, want.pixels(src), what);
  }
  static void Sweep() {
    const auto masks = Masks();
    advtest::SweepCases(masks.size(), std::size(kWords),
                        [&](Op op, size_t mi, size_t wi, uint64_t seed, const std::string& target) {
                          // The mode is the lowest seed bit, so neighbouring cases alternate
                          // between the modes, starting with mode 1 at seed 1.
                          Run(op, kRegions[(mi + wi) % std::size(kRegions)], masks[mi], kWords[wi], int(seed & 1),
                              seed, target);
                          // Refused words use up a seed too. A case's seed thus depends only on
                          // its place, 1 + 48 * op + 12 * mask + word index, and can be worked out
                          // from a failure message.
                          return true;
                        });
  }
};

// Each layout has its own test, so a failure names the layout at once. One sweep makes 5 * 4 * 12
// = 240 calls on each target.
TEST(MorphCompoundLarge, Reference8uC1) { Runner<uint8_t, 1>::Sweep(); }
TEST(MorphCompoundLarge, Reference8uC3) { Runner<uint8_t, 3>::Sweep(); }
TEST(MorphCompoundLarge, Reference8uC4) { Runner<uint8_t, 4>::Sweep(); }
TEST(MorphCompoundLarge, Reference16u) { Runner<uint16_t, 1>::Sweep(); }
TEST(MorphCompoundLarge, Reference16s) { Runner<int16_t, 1>::Sweep(); }
TEST(MorphCompoundLarge, Reference32fC1) { Runner<float, 1>::Sweep(); }
TEST(MorphCompoundLarge, Reference32fC3) { Runner<float, 3>::Sweep(); }
TEST(MorphCompoundLarge, Reference32fC4) { Runner<float, 4>::Sweep(); }

// With every side in memory the opening of an interior region is the crop of the opening of
// the whole image.
TEST(MorphCompoundLarge, InteriorRegionIsACrop) {
  // The 5x3 mask reaches 2 pixels sideways and 1 up or down per pass, so two passes carry border
  // effects at most 4 and 2 pixels inwards. The margin k = 5 is beyond both; a larger mask here
  // would need a larger k.
  const MaskCase m = Masks()[1];
  const int W = 40, H = 20, k = 5;
  rymtest::Rng rng(9);
  std::vector<float> img(size_t(W) * H * 3), whole(img.size()), part(img.size(), -1.0f);
  rng.Fill(img.data(), img.size());
  const int64_t step = W * 12;
  const RymSize64 all{W, H}, inner{W - 2 * k, H - 2 * k};
  // One spec sized for the whole image serves both calls, the 40x20 region and the 30x10 interior.
  LargeSpec spec(all, m, rymElem32f, 3);
  for (Op op : {advtest::kOpen, advtest::kClose, advtest::kGradient}) {
    // The extra parentheses keep the comma in AdvApi<float, 3> from splitting the macro's
    // arguments. Rule 1 takes no border values, hence the null pointer.
    ASSERT_EQ((AdvApi<float, 3>::Large(op, img.data(), step, whole.data(), step, &all, 1, nullptr, spec.sp(),
                                       spec.buf.data())),
              rymOk);
    // An index in floats, not bytes: (5 * 40 + 5) * 3 = 615. Source and destination use the same
    // offset so that results land where the whole-image run puts them.
    const size_t at = (size_t(k) * W + k) * 3;
    ASSERT_EQ((AdvApi<float, 3>::Large(op, img.data() + at, step, part.data() + at, step, &inner, 0xF0, nullptr,
                                       spec.sp(), spec.buf.data())),
              rymOk);
    for (int y = k; y < H - k; ++y)
      for (int x = 3 * k; x < 3 * (W - k); ++x)
        ASSERT_EQ(part[size_t(y) * W * 3 + x], whole[size_t(y) * W * 3 + x]) << advtest::OpName(op) << x << "," << y;
  }
}

// The gradient is the dilation minus the erosion of the same mask, whatever the mode.
TEST(MorphCompoundLarge, GradientIsDilationMinusErosion) {
  const MaskCase m = Masks()[3];
  const RymSize64 roi{29, 8}, mask{m.w, m.h};
  rymtest::Rng rng(4);
  std::vector<uint16_t> img(size_t(roi.width * roi.height)), grad(img.size()), d(img.size()), e(img.size());
  rng.Fill(img.data(), img.size());
  LargeSpec spec(roi, m, rymElem16u, 1);
  // Mode 1 would change the second mask of an opening. Setting it here shows that the gradient
  // ignores it.
  ASSERT_EQ(rymiMorphSetMode_L(1, spec.sp()), rymOk);
  const int64_t step = roi.width * 2;
  // The word 0x103 must act like plain rule 3, which the two separate passes below use, because
  // the gradient drops the high bit.
  ASSERT_EQ(rymiMorphGradient_16u_C1R_L(img.data(), step, grad.data(), step, &roi, 0x103, nullptr, spec.sp(),
                                        spec.buf.data()),
            rymOk);
  int64_t s = 0, b = 0;
  ASSERT_EQ(rymiErodeGetSpecSize_L(&roi, &mask, &s), rymOk);
  ASSERT_EQ(rymiErodeGetBufferSize_L(&roi, &mask, rymElem16u, 1, &b), rymOk);
  std::vector<uint8_t> es(static_cast<size_t>(s)), eb(static_cast<size_t>(b));
  // Dilation and erosion share this one spec and buffer, so both use the same mask without turning
  // it.
  auto* esp = reinterpret_cast<RymDilateErodeSpec*>(es.data());
  ASSERT_EQ(rymiErodeInit_L(&roi, m.bytes.data(), &mask, esp), rymOk);
  ASSERT_EQ(rymiDilate_16u_C1R_L(img.data(), step, d.data(), step, &roi, 3, nullptr, esp, eb.data()), rymOk);
  ASSERT_EQ(rymiErode_16u_C1R_L(img.data(), step, e.data(), step, &roi, 3, nullptr, esp, eb.data()), rymOk);
  // The subtraction is done in int, and the cast brings it back to the pixel type. It does not
  // wrap, as a dilation is never below the erosion over the same pixels.
  for (size_t i = 0; i < img.size(); ++i) ASSERT_EQ(grad[i], uint16_t(d[i] - e[i])) << i;
}

// Where a constant border lifts the opening above the source, the 16s top-hat is negative in
// the bordered form and 0 here.
TEST(MorphCompoundLarge, SignedTophatClampsHere) {
  const std::vector<uint8_t> mask(9, 1);
  // Erosion takes the smaller of -5 and the surrounding 100s, giving -5. The dilation then sees
  // 100 outside the single pixel and gives 100. The top-hat is -5 - 100 = -105, which the bordered
  // form stores and the large form raises to 0.
  const int16_t src = -5, border = 100;
  int16_t bordered = 0, large = 0;
  advtest::AdvSpecBlock block(rymiMorphAdvGetSize_16s_C1R, rymiMorphAdvInit_16s_C1R, RymSize32{1, 1}, mask.data(),
                              RymSize32{3, 3});
  ASSERT_EQ(rymiMorphTophatBorder_16s_C1R(&src, 2, &bordered, 2, RymSize32{1, 1}, 6, border, block.sp(),
                                          block.buf.data()),
            rymOk);
  EXPECT_EQ(bordered, -105);
  LargeSpec ls(RymSize64{1, 1}, MaskCase{"full", 3, 3, mask}, rymElem16s, 1);
  const RymSize64 roi{1, 1};
  ASSERT_EQ(rymiMorphTophat_16s_C1R_L(&src, 2, &large, 2, &roi, 6, &border, ls.sp(), ls.buf.data()), rymOk);
  EXPECT_EQ(large, 0);
}

TEST(MorphCompoundLarge, SpecSizesAndMode) {
  const RymSize64 roi{30, 12}, mask{3, 3}, one{1, 1};
  int64_t s = -1, s2 = 0, b = -1;
  // A 1x1 mask: both sub-specs are sized for the region itself.
  ASSERT_EQ(rymiMorphGetSpecSize_L(&roi, &one, rymElem8u, 1, &s), rymOk);
  ASSERT_EQ(rymiErodeGetSpecSize_L(&roi, &one, &s2), rymOk);
  EXPECT_EQ(s, 1 + 2 * s2 + 64);
  // The buffer: the intermediate for the twice-widened region plus twice the largest pass area.
  ASSERT_EQ(rymiMorphGetBufferSize_L(&roi, &mask, rymElem32f, 3, &b), rymOk);
  int64_t best = 0;
  // A 3x3 mask widens the region by 1 pixel per side and pass, so the pass sizes tried are 30x12,
  // 32x14 and 34x16. The largest answer is kept without assuming which size gives it.
  for (int t = 0; t <= 2; ++t) {
    const RymSize64 r{30 + 2 * t, 12 + 2 * t};
    int64_t e = 0;
    ASSERT_EQ(rymiErodeGetBufferSize_L(&r, &mask, rymElem32f, 3, &e), rymOk);
    best = e > best ? e : best;
  }
  // A row of the intermediate takes 3 * 34 * 4 = 408 bytes, rounded up to a multiple of 32, which
  // is 416. Sixteen rows make 6656 bytes.
  EXPECT_EQ(b, 16 * ((3 * 34 * 4 + 31) / 32 * 32) + 2 * best + 63);
  struct Case {
    const char* what;
    RymSize64 roi, mask;
    int type, channels;
    bool nullOut;
    RymResult want;
  };
  // A case with two faults fixes the order of checks: a zero mask width together with the unknown
  // type 99 must report the size.
  const Case cases[] = {
      {"null output", {4, 4}, {3, 3}, rymElem8u, 1, true, rymErrNullPointer},
      {"zero height", {4, 0}, {3, 3}, rymElem8u, 1, false, rymErrBadSize},
      {"zero mask width before the type", {4, 4}, {0, 3}, 99, 1, false, rymErrBadSize},
      {"32s", {4, 4}, {3, 3}, rymElem32s, 1, false, rymErrBadElemType},
      {"64f", {4, 4}, {3, 3}, rymElem64f, 1, false, rymErrBadElemType},
      {"two channels", {4, 4}, {3, 3}, rymElem1u, 2, false, rymErrChannelLayout},
      {"mask wider than the row lists", {4, 4}, {65536, 1}, rymElem8u, 1, false, rymErrBadMaskSize},
  };
  for (const Case& c : cases) {
    // The -7 is a marker: a failing query must leave its output alone.
    int64_t out = -7;
    EXPECT_EQ(rymiMorphGetSpecSize_L(&c.roi, &c.mask, c.type, c.channels, c.nullOut ? nullptr : &out), c.want)
        << c.what;
    // The buffer query sizes any mask width; the spec cannot hold a mask beyond the row lists.
    if (c.want != rymErrBadMaskSize) {
      EXPECT_EQ(rymiMorphGetBufferSize_L(&c.roi, &c.mask, c.type, c.channels, c.nullOut ? nullptr : &out), c.want)
          << c.what;
    }
    EXPECT_EQ(out, -7) << c.what;
    std::vector<uint8_t> block(4096, 0xEE);
    // Nine bytes are far fewer than the 65536 the last case claims, so Init has to refuse by the
    // stated size before it reads the mask.
    const std::vector<uint8_t> m(9, 1);
    if (!c.nullOut) {
      EXPECT_EQ(rymiMorphInit_L(&c.roi, m.data(), &c.mask, c.type, c.channels,
                                reinterpret_cast<RymMorphSpec*>(block.data())),
                c.want)
          << c.what;
      // Filling with 0xEE beforehand makes a write visible: a refusing Init must leave the start
      // of the block as it was.
      EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 64), std::vector<uint8_t>(64, 0xEE)) << c.what;
    }
  }
  // Modes: only bit 0; 1 then 0 gives back the state after Init.
  LargeSpec spec(roi, Masks()[1], rymElem8u, 1);
  // Whole-block copies are compared, so a refused mode must change no byte, and going back to mode
  // 0 must restore them all.
  const std::vector<uint8_t> afterInit = spec.spec;
  for (int mode : {2, 3, -1}) {
    EXPECT_EQ(rymiMorphSetMode_L(mode, spec.sp()), rymErrBadMode) << mode;
    EXPECT_EQ(spec.spec, afterInit) << mode;
  }
  EXPECT_EQ(rymiMorphSetMode_L(0, nullptr), rymErrNullPointer);
  ASSERT_EQ(rymiMorphSetMode_L(1, spec.sp()), rymOk);
  // The block sits at an odd address: its pointers are read with memcpy.
  const void *first = nullptr, *active = nullptr;
  std::memcpy(&first, spec.spec.data() + 5 + offsetof(RymMorphSpec, firstSpec), sizeof first);
  std::memcpy(&active, spec.spec.data() + 5 + offsetof(RymMorphSpec, activeSecondSpec), sizeof active);
  // Mode 1 works by pointing the second pass at the first pass's spec, the same choice Expect
  // makes for its second mask.
  EXPECT_EQ(active, first);
  ASSERT_EQ(rymiMorphSetMode_L(0, spec.sp()), rymOk);
  EXPECT_EQ(spec.spec, afterInit);
}

// ---- Checks in their order ----

struct Call {
  // The arguments of one 32f three-channel call. Each case starts from a valid set and spoils some
  // of them; the region is held by value so that an edit stays within its case.
  const float* src;
  int64_t srcStep;
  float* dst;
  int64_t dstStep;
  RymSize64 roi;
  int word;
  const float* value;
  const RymMorphSpec* spec;
  uint8_t* buf;
};

TEST(MorphCompoundLarge, ChecksInOrder) {
  const RymSize64 roi{7, 4};
  LargeSpec spec(roi, Masks()[0], rymElem32f, 3);
  std::vector<uint8_t> bad(256, 0);
  const float value[3] = {1, 2, 3};
  const int64_t big = 0x7FFFFFFF;
  struct Case {
    const char* what;
    Op op;
    RymResult want;
    std::function<void(Call&)> spoil;
  };
  // Where a case has two faults, the expected status tells which check comes first. A valid row is
  // 7 * 3 * 4 = 84 bytes: step 83 is too short, while 86 is long enough but no multiple of 4. The
  // gradient first compares the step with one channel's row, 7 * 4 = 28 bytes, so 24 fails there
  // and 40 fails only in the dilation pass.
  const Case cases[] = {
      {"top-hat: a huge region before a null pointer", advtest::kTophat, rymErrSizeOverLimit,
       [&](Call& c) { c.roi.width = big; c.src = nullptr; }},
      {"gradient: a huge step before a null pointer", advtest::kGradient, rymErrSizeOverLimit,
       [&](Call& c) { c.dstStep = big; c.buf = nullptr; }},
      {"opening: the null pointer first", advtest::kOpen, rymErrNullPointer,
       [&](Call& c) { c.roi.width = big; c.src = nullptr; }},
      {"closing: rule 6 without values", advtest::kClose, rymErrNullPointer,
       [](Call& c) { c.word = 0x26; c.value = nullptr; c.roi.width = 0; }},
      {"width first", advtest::kOpen, rymErrBadSize, [](Call& c) { c.roi.width = 0; c.srcStep = 0; }},
      {"step below the row", advtest::kBlackhat, rymErrBadStep, [](Call& c) { c.dstStep = 83; }},
      {"step not a multiple of 4", advtest::kOpen, rymErrStepNotMultiple, [](Call& c) { c.srcStep = 86; }},
      {"0x1F0", advtest::kOpen, rymErrBadBorder, [](Call& c) { c.word = 0x1F0; }},
      {"above 0xFFF", advtest::kTophat, rymErrBadBorder, [](Call& c) { c.word = 0x1001; }},
      {"opening: a huge region after the border", advtest::kOpen, rymErrSizeOverLimit,
       [&](Call& c) { c.roi.height = big; }},
      {"gradient 32f C3: the border before the size", advtest::kGradient, rymErrBadBorder,
       [](Call& c) { c.word = 0x02; c.roi.width = 0; }},
      {"gradient: a step below one channel's row", advtest::kGradient, rymErrBadStep,
       [](Call& c) { c.srcStep = 24; }},
      {"gradient: a step below the pixels, from the dilation pass", advtest::kGradient, rymErrBadStep,
       [](Call& c) { c.srcStep = 40; }},
      {"gradient: rule 6 without values, from the dilation pass", advtest::kGradient, rymErrNullPointer,
       [](Call& c) { c.word = 0x06; c.value = nullptr; }},
      {"gradient: 0xF2 refused by the dilation pass", advtest::kGradient, rymErrBadBorder,
       [](Call& c) { c.word = 0xF2; }},
      {"top-hat in place", advtest::kTophat, rymErrInPlace, [](Call& c) { c.dst = const_cast<float*>(c.src); }},
      {"gradient in place", advtest::kGradient, rymErrInPlace, [](Call& c) { c.dst = const_cast<float*>(c.src); }},
      {"a spec Init did not write", advtest::kClose, rymErrBadSpec,
       [&](Call& c) { c.spec = reinterpret_cast<const RymMorphSpec*>(bad.data()); }},
  };
  for (const Case& k : cases) {
    std::vector<float> src(size_t(roi.width * roi.height * 3 + 8), 2.5f);
    Target<float> dst(int(roi.width), int(roi.height), 3);
    // Everything is valid at this point, so the status that comes back is due to what the case
    // spoils.
    Call c{src.data(), roi.width * 12, dst.roi(), dst.step(), roi, 0x01, value, spec.sp(), spec.buf.data()};
    k.spoil(c);
    EXPECT_EQ((AdvApi<float, 3>::Large(k.op, c.src, c.srcStep, c.dst, c.dstStep, &c.roi, c.word, c.value, c.spec,
                                       c.buf)),
              k.want)
        << k.what;
    EXPECT_EQ(dst.Bytes(), Target<float>(int(roi.width), int(roi.height), 3).Bytes()) << k.what;
    EXPECT_TRUE(dst.Untouched()) << k.what;
  }
  // Opening in place equals opening out of place, also on the widened path (which reads two
  // pixels beyond every side here).
  const int W = 11, H = 8;
  std::vector<float> img(size_t(W) * H * 3), out(img.size());
  rymtest::Rng rng(2);
  rng.Fill(img.data(), img.size());
  const RymSize64 inner{5, 2};
  // The region covers x 3 to 7 and y 3 to 4. Two 3x3 passes read x 1 to 9 and y 1 to 6, which
  // stays inside the 11x8 image.
  const size_t at = (size_t(3) * W + 3) * 3;
  // The separate-destination call must come first, because the in-place call overwrites the source
  // pixels it shares with it.
  ASSERT_EQ(rymiMorphOpen_32f_C3R_L(img.data() + at, W * 12, out.data() + at, W * 12, &inner, 0xF3, nullptr, spec.sp(),
                                    spec.buf.data()),
            rymOk);
  ASSERT_EQ(rymiMorphOpen_32f_C3R_L(img.data() + at, W * 12, img.data() + at, W * 12, &inner, 0xF3, nullptr,
                                    spec.sp(), spec.buf.data()),
            rymOk);
  for (int y = 3; y < 5; ++y)
    for (int x = 9; x < 24; ++x) EXPECT_EQ(img[size_t(y) * W * 3 + x], out[size_t(y) * W * 3 + x]);
}

// ---- Bit images against the byte forms ----

void RunBitCase(Op op, const MaskCase& m, int word, int mode, int srcOff, int dstOff, uint64_t seed) {
  const RymSize64 roi{21, 6};
  // A margin of 5 covers the deepest read, two passes of 2 pixels with the 4- and 5-wide masks.
  const int margin = 5, W = int(roi.width), H = int(roi.height);
  rymtest::Rng rng(seed);
  const int bw = W + 2 * margin;
  std::vector<uint8_t> bytes(size_t(bw) * (H + 2 * margin)), out8(size_t(W) * H);
  // Steps of at least W bytes (the stated step check of these forms).
  const int64_t sStep = bw, dStep = W + 2;
  std::vector<uint8_t> sbits(size_t(sStep * (H + 2 * margin)), 0), dbits(size_t(dStep * H));
  for (int y = -margin; y < H + margin; ++y)
    for (int x = -margin; x < W + margin; ++x) {
      const bool v = rng.Int(0, 2) != 0;
      bytes[size_t(y + margin) * bw + x + margin] = v ? 255 : 0;
      // Region pixel 0 sits at bit srcOff + margin, the same offset the call gets below. The left
      // neighbours are therefore lower bits of the same row.
      advtest::PutBit(sbits.data() + (y + margin) * sStep, srcOff + margin + x, v);
    }
  // Random bits in the destination, kept in a copy, show whether the call disturbs bits beside its
  // region.
  rng.FillBytes(dbits.data(), dbits.size());
  const std::vector<uint8_t> before = dbits;
  LargeSpec s8(roi, m, rymElem8u, 1), s1(roi, m, rymElem1u, 1);
  ASSERT_EQ(rymiMorphSetMode_L(mode, s8.sp()), rymOk);
  ASSERT_EQ(rymiMorphSetMode_L(mode, s1.sp()), rymOk);
  // The border constant must mean the same in both forms, so bit 1 pairs with byte 255 and bit 0
  // with byte 0.
  const uint8_t v1 = uint8_t(seed & 1), v8 = v1 ? 255 : 0;
  const std::string what = std::string(advtest::OpName(op)) + " " + m.name + " word " + std::to_string(word) +
                           " mode " + std::to_string(mode) + " offsets " + std::to_string(srcOff) + "," +
                           std::to_string(dstOff);
  ASSERT_EQ((AdvApi<uint8_t, 1>::Large(op, bytes.data() + margin * bw + margin, bw, out8.data(), W, &roi, word, &v8,
                                       s8.sp(), s8.buf.data())),
            rymOk)
      << what;
  ASSERT_EQ(advtest::BitLarge(op, sbits.data() + margin * sStep, sStep, srcOff + margin, dbits.data(), dStep, dstOff,
                              &roi, word, &v1, s1.sp(), s1.buf.data()),
            rymOk)
      << what;
  // Walks all 184 bits of each 23-byte row. With dstOff 3, bits 3 to 23 hold results, and the
  // others must be as they were before.
  for (int y = 0; y < H; ++y)
    for (int64_t p = 0; p < dStep * 8; ++p) {
      const bool got = advtest::GetBit(dbits.data() + y * dStep, p);
      if (p >= dstOff && p < dstOff + W) {
        ASSERT_EQ(got, out8[size_t(y) * W + (p - dstOff)] != 0) << what << " x " << p - dstOff << " y " << y;
      } else {
        ASSERT_EQ(got, advtest::GetBit(before.data() + y * dStep, p)) << what;
      }
    }
}

TEST(MorphCompoundLarge, BitFormsEqualByteForms) {
  // Only words that all five ops accept. 0xF2 and 0x1F0 are left out, as each is refused by some
  // op.
  const int words[] = {0x01, 0x05, 0x06, 0x41, 0x96, 0xF0, 0x106, 0x1F5};
  uint64_t seed = 3;
  for (Op op : advtest::kOps)
    for (const MaskCase& m : Masks())
      for (int word : words) {
        // The mode comes from the second seed bit and the border constant from the lowest, so four
        // successive seeds give all four pairs. Seed 3 means mode 1 with offsets 3 and 3; seed 4
        // means mode 0 with offsets 4 and 8. Offsets past 7 start the region in a later byte.
        RunBitCase(op, m, word, int((seed >> 1) & 1), int(seed % 10), int((seed * 5) % 12), seed);
        ++seed;
      }
}

}  // namespace

namespace {

// The full 3x3 rectangle with the replicate rule (a fused path of its own): widths and heights
// around the vector sizes and the row edges, both families, in place too, every target.
TEST(MorphCompoundLarge, FullRectangleReplicate) {
  const MaskCase m{"full3x3", 3, 3, std::vector<uint8_t>(9, 1)};
  const int widths[] = {1, 2, 3, 15, 17, 33, 34, 64, 65, 130};
  const int heights[] = {1, 2, 3, 5};
  rymtest::ForEachTarget([&](const std::string& target) {
    // Restarts for each target, so all targets get the same images.
    uint64_t seed = 50;
    for (int w : widths)
      for (int h : heights)
        for (Op op : {advtest::kOpen, advtest::kClose, advtest::kTophat, advtest::kBlackhat}) {
          rymtest::Rng rng(seed++);
          Canvas<uint8_t> src(w, h, 1, 2, Reach{}, rng);
          // The null value pointer is fine here, since rule 1 finds a pixel for every neighbour
          // and no constant is read.
          const Outcome<uint8_t> want = Expect<uint8_t>(op, w, h, 1, m, 1, 0, nullptr);
          const std::vector<uint8_t> px = want.pixels(src);
          const std::string what = std::string(advtest::OpName(op)) + " " + std::to_string(w) + "x" +
                                   std::to_string(h) + " " + target;
          const RymSize64 roi{w, h};
          LargeSpec spec(roi, m, rymElem8u, 1);
          Target<uint8_t> dst(w, h, 1);
          ASSERT_EQ((AdvApi<uint8_t, 1>::Large(op, src.roi(), src.step(), dst.roi(), dst.step(), &roi, 1, nullptr,
                                               spec.sp(), spec.buf.data())),
                    rymOk)
              << what;
          // The same expected pixels serve the bordered form below: for 8u both families stop
          // differences at 0, and the full square is unchanged by turning.
          EXPECT_EQ(dst.Bytes(), px) << what;
          EXPECT_TRUE(dst.Untouched()) << what;
          // The bordered form, in place for opening and closing.
          advtest::AdvSpecBlock block(rymiMorphAdvGetSize_8u_C1R, rymiMorphAdvInit_8u_C1R, RymSize32{w, h},
                                      m.bytes.data(), RymSize32{3, 3});
          auto* asp = block.sp();
          auto& ab = block.buf;
          // A tightly packed copy, as the bordered call is given w as its step.
          std::vector<uint8_t> img(size_t(w) * h);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img[size_t(y) * w + x] = src.at(x, y, 0);
          // The hats still need the source after their two passes, so they get a separate output.
          // For opening and closing img is both source and destination, and is the image to
          // compare afterwards.
          const bool inPlace = op == advtest::kOpen || op == advtest::kClose;
          std::vector<uint8_t> out(img.size());
          uint8_t* d = inPlace ? img.data() : out.data();
          ASSERT_EQ((AdvApi<uint8_t, 1>::Border(op, img.data(), w, d, w, RymSize32{w, h}, 1, nullptr, asp, ab.data())),
                    rymOk)
              << what;
          EXPECT_EQ(inPlace ? img : out, px) << what << " bordered";
        }
  });
}

}  // namespace
