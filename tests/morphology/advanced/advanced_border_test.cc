// Compound morphology with 32-bit sizes: every op and layout against the plain two-pass
// reference (masks odd, even and asymmetric; every border rule with side flags; sources whose
// unreadable bytes are poisoned, guarded destinations, exact work buffers, every dispatch
// target), the checks in their documented order, in-place calls, the bit forms against the
// byte forms, and the worked sizes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "advanced_harness.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using namespace advtest::names;

// Runs the compound morphology calls and holds them against independent results. For the pixel
// layouts, Sweep pairs masks with border words and Run takes each case through canvas, spec block
// and Border call to a comparison with the two-pass reference. Other tests check ordering between
// source and result, buffer sizes, argument checks, in-place use and tall regions, while the bit
// images are compared with 8u calls on the same pixels. A spec block has to be sized and
// initialised for its region and mask before a Border call, and must outlive it, since the call
// works with the block's spec and buffer.
std::vector<MaskCase> Masks() {
  // The even4x2 mask holds 2, 3, 5 and 7 besides 0 and 1, so the calls and the reference must also
  // agree on mask bytes above 1.
  return {
      {"full3x3", 3, 3, std::vector<uint8_t>(9, 1)},
      {"asym3x3", 3, 3, {1, 1, 0, 0, 1, 0, 0, 1, 1}},
      {"even2x3", 2, 3, {1, 0, 1, 1, 0, 1}},
      {"even4x2", 4, 2, {1, 0, 2, 3, 0, 5, 0, 7}},
      {"row5x1", 5, 1, {1, 0, 1, 1, 1}},
  };
}

// The low four bits choose the rule and the bits from 0x10 up are flags: 0x16 is the constant rule
// with one side flag, 0xF0 sets all four side flags with no rule. 0x1F1 goes past 0xFF, which the
// gradient does not accept.
const int kWords[] = {0x01, 0x03, 0x05, 0x06, 0xF0, 0x16, 0xA3, 0x1F1};
// The 1x1 and 3x9 regions are narrower than the 5x1 mask, so a single window can hang over the
// left and right edges at once.
const RymSize32 kRegions[] = {{19, 7}, {70, 5}, {1, 1}, {3, 9}};

// The expected result of an op over the region, from the plain passes.
template <typename T>
std::vector<T> Expected(Op op, const Plane<T>& src, int w, int h, const MaskCase& m, int word, const T* value) {
  return advtest::Expected<T>(op, src, w, h, m.bytes, m.w, m.h, word, value);
}

// Binds a pixel type and a channel count, so that one sweep serves every layout through AdvApi<T,
// C>.
template <typename T, int C>
struct Runner {
  static void Run(Op op, RymSize32 roi, const MaskCase& m, int word, uint64_t seed, const std::string& target) {
    rymtest::Rng rng(seed);
    // How far past each side this word and mask let the call read. The canvas and the reference
    // get the same reach, so both work from the same readable pixels.
    const Reach reach = morphtest::ReachOf(word, m.w, m.h);
    Canvas<T> src(roi.width, roi.height, C, 4, reach, rng);
    Target<T> dst(roi.width, roi.height, C);
    // Four values are enough for the widest layout, C4; layouts with fewer channels have values to
    // spare.
    T value[4];
    for (auto& v : value) v = rng.Value<T>();
    // Owns the spec and the work buffer. The pointer and reference taken from it below are good
    // only while it lives.
    advtest::AdvSpecBlock block(AdvApi<T, C>::GetSize, AdvApi<T, C>::Init, roi, m.bytes.data(), RymSize32{m.w, m.h},
                                3);
    auto* sp = block.sp();
    auto& buf = block.buf;
    const RymResult r = AdvApi<T, C>::Border(op, src.roi(), int(src.step()), dst.roi(), int(dst.step()), roi, word,
                                             value, sp, buf.data());
    const std::string what = std::string(advtest::OpName(op)) + " " + m.name + " word " + std::to_string(word) +
                             " roi " + std::to_string(roi.width) + "x" + std::to_string(roi.height) + " C" +
                             std::to_string(C) + " " + target;
    // A failed assert returns from Run alone, so the pixels of a refused call are not compared
    // while the sweep goes on to its next case.
    ASSERT_EQ(r, rymOk) << what;
    EXPECT_TRUE(dst.Untouched()) << what;
    const std::vector<T> want =
        Expected<T>(op, advtest::FromCanvas(src, roi.width, roi.height, C, reach), roi.width, roi.height, m, word,
                    value);
    advtest::ExpectPixels(dst, want, what);
  }
  static void Sweep() {
    const auto masks = Masks();
    // The callback returns false for a combination the op does not take, and true once a case has
    // run.
    advtest::SweepCases(masks.size(), std::size(kWords),
                        [&](Op op, size_t mi, size_t wi, uint64_t seed, const std::string& target) {
                          const int word = kWords[wi];
                          // The gradient takes words up to 0xFF and no neutral rule.
                          if (op == advtest::kGradient && (word > 0xFF || (word & 15) == 5)) return false;
                          // The region follows from the sum of the indices instead of a third
                          // loop: 5 masks and 8 words make 40 pairs, and each mask still meets
                          // each region twice. Mask 1 with word 3 gives (1 + 3) % 4 = 0, the 19x7
                          // region.
                          Run(op, kRegions[(mi + wi) % std::size(kRegions)], masks[mi], word, seed, target);
                          return true;
                        });
  }
};

TEST(MorphCompound, Reference8uC1) { Runner<uint8_t, 1>::Sweep(); }
TEST(MorphCompound, Reference8uC3) { Runner<uint8_t, 3>::Sweep(); }
TEST(MorphCompound, Reference8uC4) { Runner<uint8_t, 4>::Sweep(); }
TEST(MorphCompound, Reference16u) { Runner<uint16_t, 1>::Sweep(); }
TEST(MorphCompound, Reference16s) { Runner<int16_t, 1>::Sweep(); }
TEST(MorphCompound, Reference32fC1) { Runner<float, 1>::Sweep(); }
TEST(MorphCompound, Reference32fC3) { Runner<float, 3>::Sweep(); }
TEST(MorphCompound, Reference32fC4) { Runner<float, 4>::Sweep(); }

// An even or asymmetric mask is turned exactly about its anchor: with every side in memory
// (no made-up pixel can win) the opening never exceeds the source, the closing never falls
// below it, and the top-hat and black-hat are plain differences.
TEST(MorphCompound, EvenMasksTurnExactly) {
  for (const MaskCase& m : Masks()) {
    const RymSize32 roi{23, 11};
    // Seeded inside the loop, so all masks work on the same source pixels.
    rymtest::Rng rng(5);
    Reach reach{3, 3, 3, 3};
    Canvas<uint8_t> src(roi.width, roi.height, 1, 4, reach, rng);
    advtest::AdvSpecBlock block(rymiMorphAdvGetSize_8u_C1R, rymiMorphAdvInit_8u_C1R, roi, m.bytes.data(),
                                RymSize32{m.w, m.h});
    auto* sp = block.sp();
    auto& buf = block.buf;
    // Both calls share one spec and one buffer, so the closing runs over whatever the opening left
    // in the buffer.
    Target<uint8_t> open(roi.width, roi.height, 1), close(roi.width, roi.height, 1);
    ASSERT_EQ(rymiMorphOpenBorder_8u_C1R(src.roi(), int(src.step()), open.roi(), int(open.step()), roi, 0xF0, 0, sp,
                                         buf.data()),
              rymOk);
    ASSERT_EQ(rymiMorphCloseBorder_8u_C1R(src.roi(), int(src.step()), close.roi(), int(close.step()), roi, 0xF0, 0,
                                          sp, buf.data()),
              rymOk);
    for (int y = 0; y < roi.height; ++y)
      for (int x = 0; x < roi.width; ++x) {
        // Holds only if the second pass uses the turned mask. Take a mask covering x and x + 1 and
        // the row 1, 9, 9: the erosion at the second pixel gives 9. A dilation looking at x - 1
        // and x keeps the first pixel at or below 1, whereas one looking at x and x + 1 again
        // would lift it to 9.
        EXPECT_LE(open.at(x, y, 0), src.at(x, y, 0)) << m.name << " " << x << "," << y;
        EXPECT_GE(close.at(x, y, 0), src.at(x, y, 0)) << m.name << " " << x << "," << y;
      }
  }
}

TEST(MorphCompound, SpecAndBufferSizes) {
  // A 3x3 mask: spec 7 * 9 + 4 * 3 + 240 = 315 in every byte, 16-bit and float layout.
  using SizeFn = RymResult (*)(RymSize32, RymSize32, int*, int*);
  // This list, pixelBytes and passes are read with the same index, so a layout must stand at the
  // same place in all three.
  const SizeFn fns[] = {rymiMorphAdvGetSize_8u_C1R,  rymiMorphAdvGetSize_8u_C3R,  rymiMorphAdvGetSize_8u_C4R,
                        rymiMorphAdvGetSize_16u_C1R, rymiMorphAdvGetSize_16s_C1R, rymiMorphAdvGetSize_32f_C1R,
                        rymiMorphAdvGetSize_32f_C3R, rymiMorphAdvGetSize_32f_C4R};
  const int pixelBytes[] = {1, 3, 4, 2, 2, 4, 12, 16};
  for (size_t i = 0; i < std::size(fns); ++i) {
    int spec = -1, buf = -1, s = 0, b = 0;
    ASSERT_EQ(fns[i](RymSize32{40, 30}, RymSize32{3, 3}, &spec, &buf), rymOk);
    EXPECT_EQ(spec, 315);
    // The intermediate reservation plus twice the pass buffer for the same region.
    using PassFn = RymResult (*)(RymSize32, RymSize32, int*, int*);
    // The single-pass size queries, asked for the same region and mask as the compound query.
    const PassFn passes[] = {rymiMorphologyBorderGetSize_8u_C1R,  rymiMorphologyBorderGetSize_8u_C3R,
                             rymiMorphologyBorderGetSize_8u_C4R,  rymiMorphologyBorderGetSize_16u_C1R,
                             rymiMorphologyBorderGetSize_16s_C1R, rymiMorphologyBorderGetSize_32f_C1R,
                             rymiMorphologyBorderGetSize_32f_C3R, rymiMorphologyBorderGetSize_32f_C4R};
    ASSERT_EQ(passes[i](RymSize32{40, 30}, RymSize32{3, 3}, &s, &b), rymOk);
    // 16-bit and float layouts also reserve 63 bytes to start the intermediate on 64 bytes.
    const int slack = i >= 3 ? 63 : 0;
    // For 8u C1 the intermediate has 3 + 30 - 1 = 32 rows of 40 + 3 - 1 = 42 bytes, each rounded
    // up to 64, which makes 2048 bytes. For 32f C3 a row of 504 bytes becomes 512, which makes
    // 16384 plus the slack of 63. Twice the pass buffer is added to either.
    EXPECT_EQ(buf, (3 + 30 - 1) * ((42 * pixelBytes[i] + 31) / 32 * 32) + 2 * b + slack);
  }
  // One refused size query; the two flags choose which output pointer is passed as null.
  struct Case {
    const char* what;
    RymSize32 roi, mask;
    bool nullSpec, nullBuf;
    RymResult want;
  };
  // In the last case the intermediate alone breaks the limit: 4098 rows of 1048608 bytes are about
  // 4.3 billion, twice what an int32 holds.
  const Case cases[] = {
      {"null spec size", {4, 4}, {3, 3}, true, false, rymErrNullPointer},
      {"null buffer size", {4, 4}, {3, 3}, false, true, rymErrNullPointer},
      {"zero width", {0, 4}, {3, 3}, false, false, rymErrBadSize},
      {"zero mask height", {4, 4}, {3, 0}, false, false, rymErrBadSize},
      {"mask wider than the row lists", {4, 4}, {65536, 1}, false, false, rymErrBadMaskSize},
      {"beyond int32", {1 << 20, 1 << 12}, {3, 3}, false, false, rymErrSizeOverLimit},
  };
  for (const Case& c : cases) {
    // Marker values. A refused query must leave both outputs alone, including the one whose
    // pointer was good while the other was null.
    int spec = -7, buf = -7;
    EXPECT_EQ(rymiMorphAdvGetSize_8u_C1R(c.roi, c.mask, c.nullSpec ? nullptr : &spec, c.nullBuf ? nullptr : &buf),
              c.want)
        << c.what;
    EXPECT_EQ(spec, -7) << c.what;
    EXPECT_EQ(buf, -7) << c.what;
  }
}

// ---- Checks in their documented order ----

struct Call {
  // The full argument list of one 8u C3 call, kept as plain fields so that a case can change just
  // the ones it is about.
  const uint8_t* src;
  int srcStep;
  uint8_t* dst;
  int dstStep;
  RymSize32 roi;
  int word;
  const uint8_t* value;
  const RymMorphAdvSpec* spec;
  uint8_t* buf;
};

// One way to make a good call fail. Where spoil breaks several arguments at once, the expected
// status shows which check has to come first.
struct CheckCase {
  const char* what;
  Op op;
  RymResult want;
  std::function<void(Call&)> spoil;
};

TEST(MorphCompound, ChecksInOrder) {
  const RymSize32 roi{9, 5};
  const std::vector<uint8_t> mask(9, 1);
  advtest::AdvSpecBlock block(rymiMorphAdvGetSize_8u_C3R, rymiMorphAdvInit_8u_C3R, roi, mask.data(), RymSize32{3, 3});
  auto* sp = block.sp();
  auto& buf = block.buf;
  // Zeroed memory passed as a spec in the last case. That case's lambda holds it by reference, so
  // it must live as long as the table.
  std::vector<uint8_t> bad(64, 0);
  const uint8_t value[3] = {1, 2, 3};
  // A row has 9 * 3 = 27 bytes, so a step of 26 is one short. The gradient cases split that range:
  // 8 is below the 9 bytes of one channel, while 20 lies between 9 and 27. Several cases carry a
  // second error to fix the order, such as a zero height with a source step of 1, or a short
  // source step with the word 0x2000.
  const CheckCase cases[] = {
      {"null source", advtest::kOpen, rymErrNullPointer, [](Call& c) { c.src = nullptr; }},
      {"null destination", advtest::kClose, rymErrNullPointer, [](Call& c) { c.dst = nullptr; }},
      {"null spec before size", advtest::kOpen, rymErrNullPointer, [](Call& c) { c.spec = nullptr; c.roi.width = 0; }},
      {"null buffer", advtest::kGradient, rymErrNullPointer, [](Call& c) { c.buf = nullptr; }},
      {"constant rule, null values", advtest::kTophat, rymErrNullPointer,
       [](Call& c) { c.value = nullptr; c.word = 0x16; c.roi.width = 0; }},
      {"zero height", advtest::kBlackhat, rymErrBadSize, [](Call& c) { c.roi.height = 0; c.srcStep = 1; }},
      {"source step below the row", advtest::kOpen, rymErrBadStep, [](Call& c) { c.srcStep = 26; c.word = 0x2000; }},
      {"destination step below the row", advtest::kClose, rymErrBadStep, [](Call& c) { c.dstStep = 26; }},
      {"gradient step below one channel's row", advtest::kGradient, rymErrBadStep, [](Call& c) { c.dstStep = 8; }},
      {"gradient step below the pixels: refused by the dilation pass", advtest::kGradient, rymErrBadStep,
       [](Call& c) { c.dstStep = 20; }},
      {"word above 0xFFF", advtest::kOpen, rymErrBadBorder, [](Call& c) { c.word = 0x1001; }},
      {"rule 2", advtest::kClose, rymErrBadBorder, [](Call& c) { c.word = 0x42; }},
      {"all sides, rule 2: refused by the first pass", advtest::kOpen, rymErrBadBorder,
       [](Call& c) { c.word = 0xF2; }},
      {"0x1F0: refused by the first pass", advtest::kTophat, rymErrBadBorder, [](Call& c) { c.word = 0x1F0; }},
      {"gradient: neutral rule", advtest::kGradient, rymErrBadBorder, [](Call& c) { c.word = 0x05; }},
      {"gradient: word above 0xFF", advtest::kGradient, rymErrBadBorder, [](Call& c) { c.word = 0x101; }},
      {"top-hat in place", advtest::kTophat, rymErrInPlace,
       [](Call& c) { c.dst = const_cast<uint8_t*>(c.src); }},
      {"gradient in place", advtest::kGradient, rymErrInPlace, [](Call& c) { c.dst = const_cast<uint8_t*>(c.src); }},
      {"spec Init did not write", advtest::kOpen, rymErrBadSpec, [&](Call& c) {
         c.spec = reinterpret_cast<const RymMorphAdvSpec*>(bad.data());
       }},
  };
  for (const CheckCase& k : cases) {
    // Seven rows of 27 bytes and 8 spare ones for a region of five rows. The region starts at the
    // second row, so there is memory above and below it.
    std::vector<uint8_t> src(27 * 7 + 8, 9);
    Target<uint8_t> dst(roi.width, roi.height, 3);
    // A call that would succeed as it stands, so the status below comes from what spoil changes.
    Call c{src.data() + 27, 27, dst.roi(), int(dst.step()), roi, 0x01, value, sp, buf.data()};
    k.spoil(c);
    // Copied after spoil and before the call. In the in-place cases the destination points into
    // this vector, so comparing it later also shows a write through that pointer.
    const std::vector<uint8_t> before = src;
    EXPECT_EQ((AdvApi<uint8_t, 3>::Border(k.op, c.src, c.srcStep, c.dst, c.dstStep, c.roi, c.word, c.value, c.spec,
                                         c.buf)),
              k.want)
        << k.what;
    EXPECT_TRUE(dst.Untouched()) << k.what;
    // A fresh Target of the same size serves as the picture of an unwritten one, which relies on
    // each Target starting with the same bytes.
    const std::vector<uint8_t> empty = Target<uint8_t>(roi.width, roi.height, 3).Bytes();
    EXPECT_EQ(dst.Bytes(), empty) << k.what;
    EXPECT_EQ(src, before) << k.what;
  }
  // 16-bit and float steps must be multiples of the element size.
  std::vector<uint16_t> s16(64, 1), d16(64, 0);
  advtest::AdvSpecBlock b16(rymiMorphAdvGetSize_16u_C1R, rymiMorphAdvInit_16u_C1R, roi, mask.data(), RymSize32{3, 3});
  // The row takes 9 * 2 = 18 bytes, so a step of 19 is long enough and fails for being odd. The
  // region is smaller than the one given to Init, and the step is still what gets reported.
  EXPECT_EQ(rymiMorphOpenBorder_16u_C1R(s16.data(), 19, d16.data(), 18, RymSize32{9, 2}, 1, 0, b16.sp(), b16.buf.data()),
            rymErrStepNotMultiple);
}

// Opening and closing in place give what they give out of place.
TEST(MorphCompound, OpeningAndClosingInPlace) {
  const RymSize32 roi{31, 9};
  const std::vector<uint8_t> mask = {1, 1, 0, 1, 1, 1};  // 3 x 2
  advtest::AdvSpecBlock block(rymiMorphAdvGetSize_32f_C1R, rymiMorphAdvInit_32f_C1R, roi, mask.data(), RymSize32{3, 2});
  auto* sp = block.sp();
  auto& buf = block.buf;
  rymtest::Rng rng(3);
  for (Op op : {advtest::kOpen, advtest::kClose}) {
    std::vector<float> img(size_t(roi.width) * roi.height), out(img.size());
    rng.Fill(img.data(), img.size());
    const int step = roi.width * 4;
    // The out-of-place call has to come first, because the in-place one below overwrites its own
    // source. Word 1 needs no constant, so the null value pointer is accepted.
    ASSERT_EQ((AdvApi<float, 1>::Border(op, img.data(), step, out.data(), step, roi, 1, nullptr, sp, buf.data())),
              rymOk);
    ASSERT_EQ((AdvApi<float, 1>::Border(op, img.data(), step, img.data(), step, roi, 1, nullptr, sp, buf.data())),
              rymOk);
    EXPECT_EQ(img, out) << advtest::OpName(op);
  }
}

// ---- Bit images against the byte forms ----

struct BitImage {
  // A one-bit image with a margin on each side and rows that start at a chosen bit offset.
  // Coordinates count from the region's corner, so the margin has negative ones.
  int w, h, margin, offset;
  int64_t step;
  std::vector<uint8_t> bits;
  BitImage(int aw, int ah, int am, int aoff) : w(aw), h(ah), margin(am), offset(aoff) {
    // The bits of a row rounded up to bytes, plus 3 spare bytes. A width of 21 with margin 3 and
    // offset 10 needs 37 bits, so 5 bytes, and the step is 8.
    step = (int64_t(w) + 2 * margin + offset + 7) / 8 + 3;
    bits.assign(size_t(step * (h + 2 * margin)), 0);
  }
  // Pixel (x, y) of the region, x and y within the margin.
  int64_t Pos(int x) const { return int64_t(offset) + margin + x; }
  // Takes y from -margin on, so row -margin is the first one in memory.
  uint8_t* Row(int y) { return bits.data() + (int64_t(y) + margin) * step; }
  // Points to the first byte of the region's first row, not to the byte that holds its first
  // pixel. RegionBit bridges the rest and can pass 7: offset 10 and margin 3 give bit 13.
  uint8_t* RegionStart() { return Row(0); }
  int RegionBit() const { return offset + margin; }
};

// Draws one random picture into a byte image and a bit image, runs the same op on both, and
// expects each result bit to be set exactly where the result byte is not 0.
void RunBitCase(Op op, const MaskCase& m, int word, uint8_t value, int srcOff, int dstOff, uint64_t seed) {
  const RymSize32 roi{21, 6};
  const int margin = 3;
  rymtest::Rng rng(seed);
  // The byte twin: 0 and 255 in a canvas that holds the margin.
  std::vector<uint8_t> bytes(size_t(roi.width + 2 * margin) * (roi.height + 2 * margin));
  // The destination has no margin, so its rows start at bits.data() and its first pixel sits at
  // bit dstOff.
  BitImage src(roi.width, roi.height, margin, srcOff), dst(roi.width, roi.height, 0, dstOff);
  const int bw = roi.width + 2 * margin;
  for (int y = -margin; y < roi.height + margin; ++y)
    for (int x = -margin; x < roi.width + margin; ++x) {
      // Sets about two pixels in three. The margin is filled too, since words with side flags let
      // the call read there.
      const bool v = rng.Int(0, 2) != 0;
      bytes[size_t(y + margin) * bw + x + margin] = v ? 255 : 0;
      advtest::PutBit(src.Row(y), src.Pos(x), v);
    }
  // Random bits rather than zeros, so that a stray write around the region is likely to change
  // something the copy below can show.
  rng.FillBytes(dst.bits.data(), dst.bits.size());
  const std::vector<uint8_t> dstBefore = dst.bits;
  advtest::AdvSpecBlock b8(rymiMorphAdvGetSize_8u_C1R, rymiMorphAdvInit_8u_C1R, roi, m.bytes.data(),
                           RymSize32{m.w, m.h});
  advtest::AdvSpecBlock b1(rymiMorphAdvGetSize_1u_C1R, rymiMorphAdvInit_1u_C1R, roi, m.bytes.data(),
                           RymSize32{m.w, m.h}, 3);
  auto *sp8 = b8.sp(), *sp1 = b1.sp();
  auto &buf8 = b8.buf, &buf1 = b1.buf;
  std::vector<uint8_t> out8(size_t(roi.width) * roi.height);
  // The bit form's border value on the byte scale, so that both forms extend the picture alike.
  const uint8_t v8 = value ? 255 : 0;
  // The source pointer skips three margin rows of 27 bytes and three margin pixels, 84 bytes in
  // all. From an input of 0 and 255 alone, minima, maxima and their differences are again 0 or
  // 255, so the result maps onto bits without loss.
  ASSERT_EQ((AdvApi<uint8_t, 1>::Border(op, bytes.data() + margin * bw + margin, bw, out8.data(), roi.width, roi,
                                        word, &v8, sp8, buf8.data())),
            rymOk);
  // Offsets of 8 and more are handed over as they are.
  ASSERT_EQ(advtest::BitBorder(op, src.RegionStart(), int(src.step), src.RegionBit(), dst.bits.data(),
                               int(dst.step), dstOff, roi, word, value, sp1, buf1.data()),
            rymOk);
  const std::string what = std::string(advtest::OpName(op)) + " " + m.name + " word " + std::to_string(word) +
                           " offsets " + std::to_string(srcOff) + "," + std::to_string(dstOff);
  for (int y = 0; y < roi.height; ++y) {
    for (int x = 0; x < roi.width; ++x)
      ASSERT_EQ(advtest::GetBit(dst.Row(y), dstOff + x), out8[size_t(y) * roi.width + x] != 0) << what << " " << x;
    // Bits around the region keep their values.
    for (int64_t p = 0; p < dst.step * 8; ++p)
      if (p < dstOff || p >= dstOff + roi.width) {
        // Covers all bits of the row outside the region, from those before dstOff to the spare
        // bytes at its end.
        ASSERT_EQ(advtest::GetBit(dst.Row(y), p), advtest::GetBit(dstBefore.data() + y * dst.step, p)) << what;
      }
  }
}

TEST(MorphCompound, BitFormsEqualByteForms) {
  const int words[] = {0x01, 0x05, 0x06, 0xF0, 0x31, 0xC6};
  // One counter varies the pixels, the border value and both offsets. Seed 10 gives value 0,
  // source offset 10 and destination offset 70 % 13 = 5. The offsets run up to 10 and 12, so some
  // go past the first byte.
  uint64_t seed = 10;
  for (Op op : advtest::kOps)
    for (const MaskCase& m : Masks())
      for (int word : words) {
        // The neutral rule is not valid for the gradient. The skip leaves the seed where it is, so
        // the seeds that are used stay consecutive.
        if (op == advtest::kGradient && (word & 15) == 5) continue;
        RunBitCase(op, m, word, uint8_t(seed & 1), int(seed % 11), int((seed * 7) % 13), seed);
        ++seed;
      }
}

// The closing's second pass works behind the engine area recorded for Init's region: a larger
// region is refused, a smaller one served.
TEST(MorphCompound, BitClosingRegionAgainstInit) {
  const RymSize32 initRoi{16, 6};
  const std::vector<uint8_t> mask(9, 1);
  advtest::AdvSpecBlock block(rymiMorphAdvGetSize_1u_C1R, rymiMorphAdvInit_1u_C1R, initRoi, mask.data(),
                              RymSize32{3, 3});
  auto* sp = block.sp();
  auto& buf = block.buf;
  std::vector<uint8_t> src(64, 0x5A), dst(64, 0x33);
  // One pixel wider than Init's region. The 17 bits fit easily in the step of 4 bytes, so the
  // refusal comes from the region and not from the step.
  EXPECT_EQ(rymiMorphCloseBorder_1u_C1R(src.data(), 4, 0, dst.data(), 4, 0, RymSize32{17, 6}, 1, 0, sp, buf.data()),
            rymErrBadSize);
  EXPECT_EQ(rymiMorphCloseBorder_1u_C1R(src.data(), 4, 0, dst.data(), 4, 0, RymSize32{16, 7}, 1, 0, sp, buf.data()),
            rymErrBadSize);
  EXPECT_EQ(dst, std::vector<uint8_t>(64, 0x33));
  // The first five pixels of 0x5A are 0, 1, 0, 1, 1 in every row. Each has a set pixel beside it
  // or under it, so the dilation sets all five. The erosion then finds no zero, not even past the
  // replicated edges, and the low five bits come out as 0x1F.
  EXPECT_EQ(rymiMorphCloseBorder_1u_C1R(src.data(), 4, 0, dst.data(), 4, 0, RymSize32{5, 3}, 1, 0, sp, buf.data()),
            rymOk);
  // 0x5A rows: closing by a full 3x3 of a stripe pattern with replicated edges.
  EXPECT_EQ(dst[0] & 0x1F, 0x1F);
  // The same call with rule 3 in place of rule 1, so the word alone causes the refusal. The byte
  // forms do take rule 3, as the sweeps above use it.
  EXPECT_EQ(rymiMorphCloseBorder_1u_C1R(src.data(), 4, 0, dst.data(), 4, 0, RymSize32{5, 3}, 3, 0, sp, buf.data()),
            rymErrBadBorder);
}

}  // namespace

// Full odd rectangles with the replicate rule over regions tall enough to run in bands of
// rows: inner band edges, a short last band merged or standing alone, each op (the gradient
// with every rule), every target;
// opening and closing in place give what they give out of place.
TEST(MorphCompound, FullRectanglesOverTallRegions) {
  const MaskCase masks[] = {{"full5x5", 5, 5, std::vector<uint8_t>(25, 1)},
                            {"full7x3", 7, 3, std::vector<uint8_t>(21, 1)},
                            {"full3x9", 3, 9, std::vector<uint8_t>(27, 1)}};
  const RymSize32 regions[] = {{37, 129}, {70, 131}, {17, 200}};
  rymtest::ForEachTarget([&](const std::string& target) {
    // Restarts for each target, so all targets work on the same pixels and a difference between
    // them points to the kernels.
    uint64_t seed = 900;
    for (const MaskCase& m : masks)
      for (const RymSize32 roi : regions)
        for (Op op : {advtest::kOpen, advtest::kClose, advtest::kTophat, advtest::kBlackhat})
          Runner<uint8_t, 1>::Run(op, roi, m, rymBorderReplicate, seed++, target);
    // The gradient of the integer layouts runs in bands with every rule and side flag (the
    // full 3x3 and 5x5 rectangles of 8u through one fused kernel).
    const MaskCase gradientMasks[] = {masks[0], {"full3x3", 3, 3, std::vector<uint8_t>(9, 1)}, masks[1]};
    for (const MaskCase& m : gradientMasks)
      for (const RymSize32 roi : regions)
        for (int word : {0x01, 0x03, 0x06, 0xF0, 0x16, 0xA3}) {
          // The words leave out the neutral rule and anything above 0xFF, which the gradient
          // refuses.
          Runner<uint8_t, 1>::Run(advtest::kGradient, roi, m, word, seed++, target);
          Runner<uint16_t, 1>::Run(advtest::kGradient, roi, m, word, seed++, target);
        }
  });
  const RymSize32 roi{45, 150};
  advtest::AdvSpecBlock block(rymiMorphAdvGetSize_8u_C1R, rymiMorphAdvInit_8u_C1R, roi, masks[0].bytes.data(),
                              RymSize32{5, 5});
  rymtest::Rng rng(31);
  // One spec block made for the 5x5 mask serves both ops and both ways of calling. As the in-place
  // call destroys its source, each op draws a new image and runs out of place first.
  for (Op op : {advtest::kOpen, advtest::kClose}) {
    std::vector<uint8_t> img(size_t(roi.width) * roi.height), out(img.size());
    for (uint8_t& v : img) v = uint8_t(rng.Int(0, 255));
    ASSERT_EQ((AdvApi<uint8_t, 1>::Border(op, img.data(), roi.width, out.data(), roi.width, roi, rymBorderReplicate,
                                          nullptr, block.sp(), block.buf.data())),
              rymOk);
    ASSERT_EQ((AdvApi<uint8_t, 1>::Border(op, img.data(), roi.width, img.data(), roi.width, roi, rymBorderReplicate,
                                          nullptr, block.sp(), block.buf.data())),
              rymOk);
    EXPECT_EQ(img, out) << advtest::OpName(op);
  }
}
