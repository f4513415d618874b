// Accumulation into 32f images: the formulas bit for bit on every target, at any accumulator
// address and across the vector and tail boundaries; the worked values; the check orders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "rymcv.h"
#include "statistics/accumulate_forms.h"
#include "statistics/byte_image.h"
#include "support/fp_compare.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rymtest::ByteImage;

using rymtest::Args;
using rymtest::Form;
using rymtest::Op;
using rymtest::ResultBits;
// The table shared by these tests. Each entry is called through the same Args, and the tests
// select entries by op, elemBytes and masked.
const auto& kForms = rymtest::kAccumulateForms;

// Forwards to the shared reference. d is the accumulator value before the call, so callers must
// keep a copy of it: the in-place forms overwrite theirs.
float Reference(Op op, bool masked, float x1, float x2, float d, uint8_t maskByte, float alpha) {
  return rymtest::AccumulateReference(op, masked, x1, x2, d, maskByte, alpha);
}

// Replaces about one value in sixteen by a special one. The caller has already drawn v, so a
// replacement discards that draw. 1e-40 is subnormal and reveals a target that flushes such values
// to zero.
float SpecialOr(rymtest::Rng& rng, float v) {
  static const float kSpecials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(), -0.0f, 0.0f, 3.4e38f, 1e-40f};
  if (rng.Int(0, 15) != 0) return v;
  return kSpecials[rng.Int(0, 6)];
}

// A source image of `elemBytes` elements held as floats for the reference.
struct Source {
  // All three images exist whatever the element size; elemBytes decides which one At, data and
  // step use. Those three must agree, or the reference would read other pixels than the call under
  // test.
  ByteImage<uint8_t> b8;
  ByteImage<uint16_t> b16;
  ByteImage<float> b32;
  int elemBytes;
  Source(int w, int h, int elemBytes, size_t offset)
      : b8(w, h, offset), b16(w, h, offset), b32(w, h, offset), elemBytes(elemBytes) {}
  // Fills all three images on every call, so the random sequence, and with it the mask and
  // accumulator drawn later, does not depend on the element size.
  void Fill(rymtest::Rng& rng) {
    for (int y = 0; y < b8.height(); ++y)
      for (int x = 0; x < b8.width(); ++x) {
        b8.Set(x, y, uint8_t(rng.Int(0, 255)));
        // 65535 is made frequent because its square, 4294836225, needs 32 significant bits and a
        // float holds 24, so the rounding of products gets exercised.
        b16.Set(x, y, rng.Int(0, 7) == 0 ? uint16_t(65535) : uint16_t(rng.Int(0, 65535)));
        b32.Set(x, y, SpecialOr(rng, float(rng.Real(-3e4, 3e4))));
      }
  }
  // Every 8 and 16 bit integer is exactly representable as a float, so this conversion adds no
  // rounding of its own to the reference.
  float At(int x, int y) const {
    return elemBytes == 1 ? float(b8.Get(x, y)) : elemBytes == 2 ? float(b16.Get(x, y)) : b32.Get(x, y);
  }
  const void* data() { return elemBytes == 1 ? (const void*)b8.data() : elemBytes == 2 ? (const void*)b16.data() : (const void*)b32.data(); }
  int step() const { return elemBytes == 1 ? b8.step() : elemBytes == 2 ? b16.step() : b32.step(); }
};

// Runs one form over a w x h region with the accumulator `accOffset` bytes past a 64-byte
// boundary, on every target, and compares with the reference.
void ExpectFormulaBits(const Form& f, int w, int h, size_t accOffset, float alpha, uint64_t seed) {
  // The seed fixes sources, mask and initial accumulator together, so a failing combination can be
  // run again alone.
  rymtest::Rng rng(seed);
  // Different odd offsets put the two sources at unaligned addresses that also differ from each
  // other.
  Source s1(w, h, f.elemBytes, 1), s2(w, h, f.elemBytes, 3);
  s1.Fill(rng);
  s2.Fill(rng);
  ByteImage<uint8_t> mask(w, h, rymtest::Guard::kPageAfterEachRow);  // each row ends at an inaccessible page
  ByteImage<float> init(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // About a third of the pixels are unselected. The others take any value from 1 to 255, since
      // a nonzero mask byte counts as one and must not scale the term.
      mask.Set(x, y, rng.Int(0, 2) == 0 ? 0 : uint8_t(rng.Int(1, 255)));
      init.Set(x, y, SpecialOr(rng, float(rng.Real(-1e5, 1e5))));
    }
  // For the three-image form, the second source takes the accumulator's values.
  if (f.op == Op::kWeighted3)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) s2.b32.Set(x, y, init.Get(x, y));
  rymtest::ForEachTarget([&](const std::string& target) {
    // The call updates the accumulator in place, so each target starts from its own copy of init.
    ByteImage<float> acc(w, h, accOffset);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) acc.Set(x, y, init.Get(x, y));
    // Every field is filled whatever the form, so one initializer serves the whole table; an
    // unmasked form, for instance, has no use for the mask.
    const Args a{s1.data(), s1.step(), s2.data(), s2.step(), mask.data(), mask.step(),
                 acc.data(), acc.step(), {w, h}, alpha};
    // A failed ASSERT inside the lambda leaves just the lambda, not the enclosing function.
    ASSERT_EQ(f.call(a), rymOk) << f.name;
    ASSERT_TRUE(acc.GuardsIntact()) << f.name << " " << target;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The old value comes from init because acc already holds the result here.
        const float want = Reference(f.op, f.masked, s1.At(x, y), s2.At(x, y), init.Get(x, y), mask.Get(x, y), alpha);
        ASSERT_EQ(ResultBits(acc.Get(x, y)), ResultBits(want))
            << f.name << " " << target << " w " << w << " offset " << accOffset << " at " << x << "," << y
            << " got " << acc.Get(x, y) << " want " << want;
      }
  });
}

TEST(Accumulate, FormulaBitsAtEveryWidthAndAddress) {
  std::vector<int> widths;
  for (int w = 1; w <= 31; ++w) widths.push_back(w);
  // Each edge is tried with both neighbours, so 257 stands for 256, 257 and 258. Together with 1
  // to 31 this makes 61 widths.
  for (int edge : {257, 139, 385, 203, 161, 406, 225, 321, 427, 1505})
    for (int d : {-1, 0, 1}) widths.push_back(edge + d);
  uint64_t seed = 1;
  for (const Form& f : kForms)
    for (int w : widths)
      for (size_t offset : {0, 4, 2}) ExpectFormulaBits(f, w, 2, offset, 0.375f, seed++);
}

// The unmasked 32f forms run whole vectors four at a time from a 64-byte boundary of the
// accumulator: widths around two groups of 4, 8 and 16 lanes and with every remainder after
// the groups, at accumulator addresses that give every head length (and none, off the float
// grid).
TEST(Accumulate, Float32GroupsHeadsAndTails) {
  std::vector<int> widths;
  for (int w = 31; w <= 70; ++w) widths.push_back(w);
  for (int w : {127, 128, 129, 160, 191}) widths.push_back(w);
  uint64_t seed = 500;
  for (const Form& f : kForms) {
    // Keeps the unmasked forms with float sources, the ones that the grouping described above
    // applies to.
    if (f.elemBytes != 4 || f.masked) continue;
    // The head runs up to the next 64-byte boundary: offset 36 leaves 28 bytes or 7 floats, offset
    // 60 leaves one float, and offset 2 can't reach a boundary in whole floats.
    for (int w : widths)
      for (size_t offset : {0, 4, 16, 36, 60, 2}) ExpectFormulaBits(f, w, 3, offset, 0.375f, seed++);
  }
}

TEST(Accumulate, AnyAlpha) {
  for (const Form& f : kForms) {
    // The remaining operations do not depend on alpha, so other values would repeat earlier runs.
    if (f.op != Op::kWeighted && f.op != Op::kWeighted3) continue;
    // Covers alphas outside 0 to 1 and the tempting shortcuts 0 and 1, which must still follow the
    // full formula when a pixel or accumulator is infinite or NaN.
    for (float alpha : {-2.5f, 1.0f, 0.0f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()})
      ExpectFormulaBits(f, 45, 3, 4, alpha, 99);
  }
}

TEST(Accumulate, ThreeImageFormWritesOverEitherSource) {
  // The generator is shared by all runs of the lambda, so each target gets new images. The
  // expected values are therefore computed inside it.
  rymtest::Rng rng(7);
  const int h = 3;
  for (int w : {37, 133})
    for (int over = 1; over <= 2; ++over)
      rymtest::ForEachTarget([&](const std::string& target) {
        ByteImage<float> a(w, h), b(w, h);
        std::vector<float> want;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            a.Set(x, y, float(rng.Real(-100, 100)));
            b.Set(x, y, float(rng.Real(-100, 100)));
            // Must be stored before the call, which overwrites one of the two inputs. The zeros
            // fill the accumulator and mask parameters.
            want.push_back(Reference(Op::kWeighted3, false, a.Get(x, y), b.Get(x, y), 0, 0, 0.25f));
          }
        // The destination has exactly the source's address and step, so every pixel is written
        // over the one it was read from.
        float* dst = over == 1 ? a.data() : b.data();
        const int dstStep = over == 1 ? a.step() : b.step();
        ASSERT_EQ(rymiAddWeighted_32f_C1R(a.data(), a.step(), b.data(), b.step(), dst, dstStep, {w, h}, 0.25f), rymOk);
        ByteImage<float>& out = over == 1 ? a : b;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(ResultBits(out.Get(x, y)), ResultBits(want[size_t(y) * w + x]))
                << target << " w " << w << " over " << over;
      });
}

// The masked square rounds x x first: 65535^2 + 128 rounds up once unmasked, down twice masked.
TEST(Accumulate, MaskedSquareRoundsTwice) {
  // Floats just below 2^32 are 256 apart. Unmasked, the exact sum 4294836353 lies 129 above
  // 4294836224 and rounds up to 4294836480. Masked, the square first rounds to 4294836224; adding
  // 128 is then a tie, which goes to the even neighbour, 4294836224 again.
  rymtest::ForEachTarget([&](const std::string& target) {
    // One pixel can't fill a vector, while forty can, so both code paths must round the same way.
    for (int w : {1, 40}) {
      std::vector<uint16_t> src(size_t(w), 65535);
      std::vector<uint8_t> mask(size_t(w), 255);
      std::vector<float> plain(size_t(w), 128.0f), masked(size_t(w), 128.0f);
      const int s = 2 * w, m = w, d = 4 * w;
      ASSERT_EQ(rymiAddSquare_16u32f_C1IR(src.data(), s, plain.data(), d, {w, 1}), rymOk);
      ASSERT_EQ(rymiAddSquare_16u32f_C1IMR(src.data(), s, mask.data(), m, masked.data(), d, {w, 1}), rymOk);
      for (int x = 0; x < w; ++x) {
        EXPECT_EQ(plain[size_t(x)], 4294836480.0f) << target;
        EXPECT_EQ(masked[size_t(x)], 4294836224.0f) << target;
      }
    }
  });
}

// 8u squares and products are exact, so a full mask gives the unmasked result.
TEST(Accumulate, EightBitFormsAgreeMaskedAndUnmasked) {
  // The largest product, 255 x 255 = 65025, fits easily in a float's 24 bits, so rounding it
  // separately changes nothing and just the final addition rounds.
  const int w = 300, h = 2;
  rymtest::Rng rng(3);
  std::vector<uint8_t> a(size_t(w) * h), b(size_t(w) * h), mask(size_t(w) * h, 1);
  std::vector<float> init(size_t(w) * h);
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = uint8_t(rng.Int(0, 255));
    b[i] = uint8_t(rng.Int(0, 255));
    // Fractional accumulators make that addition round: near 65025 floats are 1/256 apart, so
    // finer digits are lost.
    init[i] = float(rng.Real(-1e7, 1e7));
  }
  // Four equal copies, because each call accumulates in place and the pairs must start from the
  // same values.
  std::vector<float> p1 = init, p2 = init, q1 = init, q2 = init;
  const RymSize32 roi{w, h};
  ASSERT_EQ(rymiAddSquare_8u32f_C1IR(a.data(), w, p1.data(), 4 * w, roi), rymOk);
  ASSERT_EQ(rymiAddSquare_8u32f_C1IMR(a.data(), w, mask.data(), w, p2.data(), 4 * w, roi), rymOk);
  ASSERT_EQ(rymiAddProduct_8u32f_C1IR(a.data(), w, b.data(), w, q1.data(), 4 * w, roi), rymOk);
  ASSERT_EQ(rymiAddProduct_8u32f_C1IMR(a.data(), w, b.data(), w, mask.data(), w, q2.data(), 4 * w, roi), rymOk);
  // Rows are packed, so the buffers hold nothing but pixels and can be compared whole, bit for
  // bit.
  EXPECT_EQ(0, std::memcmp(p1.data(), p2.data(), p1.size() * 4));
  EXPECT_EQ(0, std::memcmp(q1.data(), q2.data(), q1.size() * 4));
}

// Where the product is exact (8u times 8u, and the mask factor 0 or 1 times anything), the
// fused step is taken as a multiply and an add on targets without FMA. At the largest
// products, 255 x 255, with accumulators whose sums round (ties at 2^24 and 2^25, a sum that
// cancels to zero, huge, subnormal, signed-zero, infinite and NaN accumulators), every form
// that relies on it matches the fused reference on every target, in vectors and in tails.
TEST(Accumulate, ExactProductsAtTheirBounds) {
  const float inf = std::numeric_limits<float>::infinity();
  // 2^24 + 65025 is odd where floats are 2 apart, a tie. At 2^25 they are 4 apart, so adding 254
  // ties there. -65025 + 65025 cancels to zero, and -65024 leaves 1.
  const float accs[] = {0x1p24f,  0x1p24f + 2.0f, 0x1p25f, 0x1p25f + 4.0f, -65025.0f, -65024.0f, -0.0f,
                        3.4e38f,  -3.4e38f,       1e-40f,  -1e-40f,        inf,       -inf,      std::nanf("")};
  const int n = int(std::size(accs));
  // n is 14, so w is 47. The second row starts at index 47, which is accumulator 5, so the values
  // sit in other columns than in the first row.
  const int w = 3 * n + 5, h = 2;  // every accumulator in a vector and in the tail
  std::vector<uint8_t> x(size_t(w) * h), mask(size_t(w) * h);
  std::vector<float> init(size_t(w) * h);
  for (int i = 0; i < w * h; ++i) {
    x[size_t(i)] = i % 5 == 4 ? uint8_t(254) : uint8_t(255);
    // The mask switches after each full run through accs, so every accumulator is met both
    // unselected and selected. Selected pixels carry 1 or 200, which must act alike.
    mask[size_t(i)] = (i / n) % 2 == 0 ? uint8_t(0) : uint8_t(i % 3 == 0 ? 1 : 200);
    init[size_t(i)] = accs[i % n];
  }
  for (const Form& f : kForms) {
    // Leaves out the unmasked 16u and 32f forms: their products can be inexact in general, so they
    // do not rely on the exactness tested here.
    if (f.elemBytes != 1 && !f.masked) continue;
    // A weighted step multiplies by alpha, so its product isn't exact in general either.
    if (f.op == Op::kWeighted || f.op == Op::kWeighted3) continue;
    rymtest::ForEachTarget([&](const std::string& target) {
      // 16u and 32f sources hold the same values, 255 x 255 at most.
      std::vector<uint16_t> x16(x.begin(), x.end());
      // The accumulator is copied inside the lambda, since the previous target has changed its
      // own.
      std::vector<float> x32(x.begin(), x.end()), acc = init;
      const void* src = f.elemBytes == 1 ? static_cast<const void*>(x.data())
                        : f.elemBytes == 2 ? static_cast<const void*>(x16.data())
                                           : static_cast<const void*>(x32.data());
      const int step = w * f.elemBytes;
      // Both sources are the same array, so the product forms also reach 255 x 255. Alpha is 0
      // because the weighted forms were skipped.
      const Args a{src, step, src, step, mask.data(), w, acc.data(), 4 * w, {w, h}, 0.0f};
      ASSERT_EQ(f.call(a), rymOk) << f.name;
      for (int i = 0; i < w * h; ++i) {
        const float v = float(x[size_t(i)]);
        const float want = Reference(f.op, f.masked, v, v, init[size_t(i)], mask[size_t(i)], 0.0f);
        ASSERT_EQ(ResultBits(acc[size_t(i)]), ResultBits(want))
            << f.name << " " << target << " at " << i << " acc " << init[size_t(i)];
      }
    });
  }
}

// Unselected pixels receive d + 0 t.
TEST(Accumulate, UnselectedPixelsTakeZeroTimesTheTerm) {
  const float inf = std::numeric_limits<float>::infinity();
  // Five pixels: an infinite term, a positive one on a normal accumulator, both signs on -0, and
  // one selected pixel for contrast.
  const float src[] = {inf, 5.0f, 5.0f, -5.0f, 7.0f};
  const float init[] = {1.0f, 2.0f, -0.0f, -0.0f, 9.0f};
  const uint8_t mask[] = {0, 0, 0, 0, 200};
  rymtest::ForEachTarget([&](const std::string& target) {
    float acc[5];
    std::memcpy(acc, init, sizeof acc);
    ASSERT_EQ(rymiAdd_32f_C1IMR(src, 20, mask, 5, acc, 20, {5, 1}), rymOk);
    // 0 x infinity is NaN. Code that skipped unselected pixels would leave 1 here.
    EXPECT_TRUE(std::isnan(acc[0])) << target;
    EXPECT_EQ(rymtest::Bits(acc[1]), rymtest::Bits(2.0f)) << target;
    EXPECT_EQ(rymtest::Bits(acc[2]), rymtest::Bits(0.0f)) << target;   // -0.0 + 0 x 5
    EXPECT_EQ(rymtest::Bits(acc[3]), rymtest::Bits(-0.0f)) << target;  // -0.0 + (-0) stays
    // The mask byte 200 counts as one: 9 + 7 = 16, not 9 + 200 x 7.
    EXPECT_EQ(acc[4], 16.0f) << target;
  });
}

TEST(Accumulate, WeightedAverageWorkedValues) {
  const float inf = std::numeric_limits<float>::infinity();
  rymtest::ForEachTarget([&](const std::string& target) {
    const uint8_t src[] = {10, 200, 255, 0};
    // Alpha 0 keeps finite accumulators but is no shortcut for doing nothing: the infinite one
    // must become NaN. The -0 entry is compared with ==, which accepts a zero of either sign.
    float keep[] = {3.5f, -0.0f, inf, 100.0f};
    ASSERT_EQ(rymiAddWeighted_8u32f_C1IR(src, 4, keep, 16, {4, 1}, 0.0f), rymOk);
    EXPECT_EQ(keep[0], 3.5f) << target;
    EXPECT_EQ(keep[1], 0.0f) << target;
    EXPECT_TRUE(std::isnan(keep[2])) << target;
    EXPECT_EQ(keep[3], 100.0f) << target;
    // Alpha 1 must give the source exactly, even from an accumulator as far away as 1e6.
    float copy[] = {7.0f, -300.0f, 1e6f, 0.0f};
    ASSERT_EQ(rymiAddWeighted_8u32f_C1IR(src, 4, copy, 16, {4, 1}, 1.0f), rymOk);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy[i], float(src[i])) << target;
    // Fifty pixels give room for whole vectors as well as a remainder; half of 255 is 127.5, exact
    // in a float.
    std::vector<uint8_t> white(50, 255);
    std::vector<float> half(50, 0.0f);
    ASSERT_EQ(rymiAddWeighted_8u32f_C1IR(white.data(), 50, half.data(), 200, {50, 1}, 0.5f), rymOk);
    for (float v : half) EXPECT_EQ(v, 127.5f) << target;
  });
}

// Argument checks in their documented order; nothing is written on error.
struct CheckCase {
  // Each case starts from arguments that are valid for the named form, and spoil then damages one
  // or more of them.
  const char* what;
  const char* form;
  RymResult expected;
  void (*spoil)(Args&);
};
// The steps refer to the 40 x 2 region of the test below: the minima are 40 bytes for 8u and
// masks, 80 for 16u, and 160 for 32f and accumulators. Double faults pin the order. For 8u, mask
// step 39 beats accumulator step 162, so lengths come before multiples; for 16u, the odd source
// step 81 is reported ahead of mask step 1.
const CheckCase kChecks[] = {
    {"null source", "Add_8u32f_C1IR", rymErrNullPointer, [](Args& a) { a.src1 = nullptr; a.roi.width = 0; }},
    {"null second source", "AddProduct_32f_C1IR", rymErrNullPointer, [](Args& a) { a.src2 = nullptr; a.roi.width = 0; }},
    {"null mask", "Add_8u32f_C1IMR", rymErrNullPointer, [](Args& a) { a.mask = nullptr; a.roi.height = 0; }},
    {"null accumulator", "AddWeighted_32f_C1IMR", rymErrNullPointer, [](Args& a) { a.acc = nullptr; }},
    {"null destination", "AddWeighted_32f_C1R", rymErrNullPointer, [](Args& a) { a.acc = nullptr; }},
    {"zero width", "AddSquare_16u32f_C1IR", rymErrBadSize, [](Args& a) { a.roi.width = 0; a.src1Step = 0; }},
    {"negative height", "AddProduct_8u32f_C1IMR", rymErrBadSize, [](Args& a) { a.roi.height = -1; }},
    {"8u source step below W", "Add_8u32f_C1IMR", rymErrBadStep, [](Args& a) { a.src1Step = 39; a.accStep = 161; }},
    {"8u mask step below W before acc multiple", "Add_8u32f_C1IMR", rymErrBadStep,
     [](Args& a) { a.maskStep = 39; a.accStep = 162; }},
    {"8u acc step below 4 W", "AddWeighted_8u32f_C1IR", rymErrBadStep, [](Args& a) { a.accStep = 159; }},
    {"8u acc step not a multiple of 4", "AddSquare_8u32f_C1IR", rymErrStepNotMultiple, [](Args& a) { a.accStep = 162; }},
    {"16u source step 2W + 1 before a short mask step", "Add_16u32f_C1IMR", rymErrStepNotMultiple,
     [](Args& a) { a.src1Step = 81; a.maskStep = 1; a.accStep = 4; }},
    {"16u second source odd", "AddProduct_16u32f_C1IMR", rymErrStepNotMultiple,
     [](Args& a) { a.src2Step = 83; a.maskStep = 1; }},
    {"16u source step below 2W", "AddProduct_16u32f_C1IR", rymErrBadStep, [](Args& a) { a.src2Step = 79; }},
    {"16u short mask step before acc", "AddWeighted_16u32f_C1IMR", rymErrBadStep,
     [](Args& a) { a.maskStep = 39; a.accStep = 4; }},
    {"16u acc step below 4W", "AddWeighted_16u32f_C1IR", rymErrBadStep, [](Args& a) { a.accStep = 158; }},
    {"16u acc step not a multiple of 4", "Add_16u32f_C1IR", rymErrStepNotMultiple, [](Args& a) { a.accStep = 162; }},
    {"32f acc step 4W + 2 with a short mask step", "Add_32f_C1IMR", rymErrBadStep,
     [](Args& a) { a.accStep = 162; a.maskStep = 39; }},
    {"32f acc step 4W + 2", "Add_32f_C1IMR", rymErrStepNotMultiple, [](Args& a) { a.accStep = 162; }},
    {"32f source step 4W + 1", "AddSquare_32f_C1IR", rymErrStepNotMultiple, [](Args& a) { a.src1Step = 161; }},
    {"32f second source below 4W", "AddProduct_32f_C1IMR", rymErrBadStep, [](Args& a) { a.src2Step = 156; }},
    {"32f destination step 4W + 2", "AddWeighted_32f_C1R", rymErrStepNotMultiple, [](Args& a) { a.accStep = 162; }},
    {"32f second source below 4W (three images)", "AddWeighted_32f_C1R", rymErrBadStep,
     [](Args& a) { a.src2Step = 159; a.accStep = 162; }},
};

TEST(Accumulate, ChecksInOrderWriteNothing) {
  const int w = 40, h = 2;
  std::vector<uint8_t> src(4 * 80 * h, 1), mask(80 * h, 255);
  for (const CheckCase& c : kChecks) {
    const Form* f = nullptr;
    for (const Form& g : kForms)
      if (std::string(g.name) == c.form) f = &g;
    // A form name in kChecks that matches no table entry stops the test here, before f is
    // dereferenced.
    ASSERT_NE(f, nullptr) << c.form;
    ByteImage<float> acc(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) acc.Set(x, y, 1.0f);
    // The smallest valid steps, so that lowering one by a single byte is already an error.
    Args a{src.data(), f->elemBytes * w, src.data(), f->elemBytes * w, mask.data(), w, acc.data(), 4 * w,
           {w, h}, 0.5f};
    c.spoil(a);
    EXPECT_EQ(f->call(a), c.expected) << c.what;
    // Reads the image itself rather than a.acc, which some cases have set to null. Any value other
    // than 1 means that a rejected call wrote.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(acc.Get(x, y), 1.0f) << c.what;
    EXPECT_TRUE(acc.GuardsIntact()) << c.what;
  }
}

// Step minima are formed in 64 bits: 4 W of 536870912 is not INT32_MIN.
TEST(Accumulate, StepMinimaDoNotWrap) {
  // These tiny buffers suffice because the calls must fail before they read or write a pixel.
  static uint8_t src[16];
  static float acc[4];
  const RymSize32 wide{536870912, 2};
  // The source step equals the width and is valid, so the error must come from the accumulator
  // step: 4 is far below the required 2147483648.
  EXPECT_EQ(rymiAdd_8u32f_C1IR(src, 536870912, acc, 4, wide), rymErrBadStep);
  EXPECT_EQ(rymiAdd_8u32f_C1IMR(src, 536870912, src, 536870912, acc, 4, wide), rymErrBadStep);
  const RymSize32 wide16{1073741824, 1};  // 2 W wraps to INT32_MIN
  // In 32 bits both minima would wrap, 2 W to INT32_MIN and 4 W to 0, and the steps of 4 would
  // pass.
  EXPECT_EQ(rymiAdd_16u32f_C1IR(reinterpret_cast<const uint16_t*>(src), 4, acc, 4, wide16), rymErrBadStep);
}

}  // namespace
