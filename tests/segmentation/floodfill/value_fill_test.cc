// Value fills and the shared parts of the seed fills: size queries, the check order, the
// worked cases, comparison with a breadth-first reference over sizes that cross every block
// and tail, runs ending around a 16-pixel block, full stacks, and every dispatch target.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "segmentation/floodfill/fill_harness.h"
#include "support/targets.h"

namespace {

using filltest::Family;
using filltest::FillFn;
using filltest::Plain;

// The plain size follows 6 x W x H + 32: 6 + 32 = 38 for one pixel and 96 + 32 = 128 for 4 x 4.
// The Grad size does not grow in step with the pixel count: 89 for one pixel, 356 for sixteen.
TEST(FloodFillSize, ReportedSizesAndChecks) {
  int n = -1;
  EXPECT_EQ(rymiFloodFillGetSize(RymSize32{1, 1}, &n), rymOk);
  EXPECT_EQ(n, 38);
  EXPECT_EQ(rymiFloodFillGetSize(RymSize32{4, 4}, &n), rymOk);
  EXPECT_EQ(n, 128);
  EXPECT_EQ(rymiFloodFillGetSize_Grad(RymSize32{1, 1}, &n), rymOk);
  EXPECT_EQ(n, 89);
  EXPECT_EQ(rymiFloodFillGetSize_Grad(RymSize32{4, 4}, &n), rymOk);
  EXPECT_EQ(n, 356);
  for (auto fn : {rymiFloodFillGetSize, rymiFloodFillGetSize_Grad}) {
    // Two faults at once: the width is zero and the output pointer is null. The pointer has to
    // win, since the size error is only reported once there is somewhere to write a result.
    EXPECT_EQ(fn(RymSize32{0, 4}, nullptr), rymErrNullPointer);
    // Reset to a value no query returns, so that the check after the four refusals also shows that
    // none of them stored anything.
    n = -1;
    EXPECT_EQ(fn(RymSize32{0, 4}, &n), rymErrBadSize);
    EXPECT_EQ(fn(RymSize32{4, -1}, &n), rymErrBadSize);
    // 6 x 20000 x 20000 + 32 and the Grad size pass 2^31: refused, nothing written.
    EXPECT_EQ(fn(RymSize32{20000, 20000}, &n), rymErrSizeOverLimit);
    // The pixel count here is about 4.6e18, which still fits int64_t, but six times that does not.
    // The limit therefore has to hold without first forming the full byte count in 64 bits.
    EXPECT_EQ(fn(RymSize32{INT32_MAX, INT32_MAX}, &n), rymErrSizeOverLimit);
    EXPECT_EQ(n, -1);
  }
  // The largest sizes that fit are reported exactly.
  EXPECT_EQ(rymiFloodFillGetSize(RymSize32{357913935, 1}, &n), rymOk);
  // 6 x 357913935 + 32 = 2147483642, five below INT32_MAX. One more column gives 2147483648,
  // exactly 2^31, so these two widths sit on either side of the limit.
  EXPECT_EQ(n, 6 * 357913935 + 32);
  EXPECT_EQ(rymiFloodFillGetSize(RymSize32{357913936, 1}, &n), rymErrSizeOverLimit);
}

TEST(FloodFillChecks, InDocumentedOrder) {
  // One block of 64 zero bytes serves as 8u, 16u, 32s and 32f image. The alignment keeps the casts
  // below valid, and 64 bytes are just enough for a 4 x 4 one-channel 32f image.
  alignas(16) uint8_t img[64] = {};
  alignas(8) uint8_t buf[1024];
  RymConnectedCompRecord rec;
  const RymSize32 r4{4, 4};
  struct Case {
    const char* what;
    RymResult want;
    // Each lambda has its own type, so std::function is what lets them share one array. They
    // capture by reference and run only in the loop below, after the record and buffer have been
    // repainted.
    std::function<RymResult()> call;
  };
  auto* u16 = reinterpret_cast<uint16_t*>(img);
  auto* f32 = reinterpret_cast<float*>(img);
  const uint8_t v3[3] = {1, 2, 3};
  const float f3[3] = {1, 2, 3};
  // Many rows hold two faults, and the expected code tells which check comes first: null pointers,
  // then size, a step too short for the row, a step that is not a multiple of the element size,
  // the seed position, and last the deltas or the new value. In the row beyond int32, 357913942 x
  // 12 bytes is 2^32 + 8. Cut to 32 bits that would be 8, equal to the step passed, so the row
  // length must be compared in a wider type.
  const Case cases[] = {
      {"null image, zero width", rymErrNullPointer,
       [&] { return rymiFloodFill_4Con_8u_C1IR(nullptr, 4, RymSize32{0, 4}, {0, 0}, 1, &rec, buf); }},
      {"null record", rymErrNullPointer, [&] { return rymiFloodFill_4Con_8u_C1IR(img, 4, r4, {0, 0}, 1, nullptr, buf); }},
      {"null buffer, zero width", rymErrNullPointer,
       [&] { return rymiFloodFill_8Con_32f_C1IR(f32, 16, RymSize32{0, 1}, {0, 0}, 1, &rec, nullptr); }},
      {"null pNewVal", rymErrNullPointer,
       [&] { return rymiFloodFill_4Con_8u_C3IR(img, 12, r4, {0, 0}, nullptr, &rec, buf); }},
      {"zero height", rymErrBadSize, [&] { return rymiFloodFill_4Con_8u_C1IR(img, 0, RymSize32{4, 0}, {9, 9}, 1, &rec, buf); }},
      {"16u odd step, seed outside", rymErrStepNotMultiple,
       [&] { return rymiFloodFill_4Con_16u_C1IR(u16, 9, r4, {7, 7}, 1, &rec, buf); }},
      {"16u step below 2W and odd", rymErrBadStep,
       [&] { return rymiFloodFill_4Con_16u_C1IR(u16, 7, r4, {0, 0}, 1, &rec, buf); }},
      {"8u C3 step 3W - 1", rymErrBadStep, [&] { return rymiFloodFill_4Con_8u_C3IR(img, 11, r4, {0, 0}, v3, &rec, buf); }},
      {"32f C3 step 12W - 4", rymErrBadStep,
       [&] { return rymiFloodFill_8Con_32f_C3IR(f32, 44, r4, {0, 0}, f3, &rec, buf); }},
      {"32f C3 row beyond int32", rymErrBadStep,
       [&] { return rymiFloodFill_4Con_32f_C3IR(f32, 8, RymSize32{357913942, 1}, {0, 0}, f3, &rec, buf); }},
      {"32s step not a multiple of 4", rymErrStepNotMultiple,
       [&] { return rymiFloodFill_4Con_32s_C1IR(reinterpret_cast<int32_t*>(img), 18, r4, {0, 0}, 1, &rec, buf); }},
      {"seed column outside", rymErrOutOfRange, [&] { return rymiFloodFill_4Con_8u_C1IR(img, 4, r4, {4, 0}, 1, &rec, buf); }},
      {"seed row negative", rymErrOutOfRange, [&] { return rymiFloodFill_8Con_8u_C1IR(img, 4, r4, {0, -1}, 1, &rec, buf); }},
      {"range: new value inside", rymErrBadArgument,
       [&] { return rymiFloodFill_Range4Con_8u_C1IR(img, 4, r4, {0, 0}, 0, 0, 0, &rec, buf); }},
      {"range 16u: seed outside before the new value", rymErrOutOfRange,
       [&] { return rymiFloodFill_Range8Con_16u_C1IR(u16, 8, r4, {0, 4}, 0, 0, 0, &rec, buf); }},
      {"range C3: null delta", rymErrNullPointer,
       [&] { return rymiFloodFill_Range4Con_8u_C3IR(img, 12, r4, {0, 0}, v3, v3, nullptr, &rec, buf); }},
      {"grad C3: null minDelta", rymErrNullPointer,
       [&] { return rymiFloodFill_Grad8Con_16u_C3IR(u16, 24, r4, {0, 0}, u16, nullptr, u16, &rec, buf); }},
      {"grad 32f: minDelta -1", rymErrOutOfRange,
       [&] { return rymiFloodFill_Grad4Con_32f_C1IR(f32, 16, r4, {0, 0}, 1, -1.0f, 0, &rec, buf); }},
      {"grad 32f: maxDelta below 0", rymErrOutOfRange,
       [&] { return rymiFloodFill_Grad8Con_32f_C1IR(f32, 16, r4, {0, 0}, 1, 0, -1e-30f, &rec, buf); }},
      {"grad 32f C3: third channel", rymErrOutOfRange, [&] {
         // Only the last channel is negative, so a test of the first channel alone would let it
         // through. Size, step and seed are all valid here, which leaves the delta as the sole
         // reason for refusal.
         const float mn[3] = {0, 0, -2}, mx[3] = {1, 1, 1};
         return rymiFloodFill_Grad4Con_32f_C3IR(f32, 48, RymSize32{1, 1}, {0, 0}, f3, mn, mx, &rec, buf);
       }},
      {"grad 32f: step checked before deltas", rymErrStepNotMultiple,
       [&] { return rymiFloodFill_Grad4Con_32f_C1IR(f32, 18, r4, {0, 0}, 1, -1.0f, 0, &rec, buf); }},
  };
  // One snapshot is enough for all cases because a refused call must not change the image; a case
  // that did would also make the later ones fail.
  std::vector<uint8_t> before(img, img + 64);
  for (const Case& c : cases) {
    // Record and buffer are painted afresh for each case, with different patterns, so a stray
    // write is reported under the case that made it.
    std::memset(&rec, 0x5A, sizeof rec);
    std::memset(buf, 0xC3, sizeof buf);
    EXPECT_EQ(c.call(), c.want) << c.what;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), img)) << c.what;
    // ASSERT rather than EXPECT in the byte loops: the first changed byte ends the test instead of
    // printing a failure for each byte of the record or buffer.
    for (size_t i = 0; i < sizeof rec; ++i) ASSERT_EQ(reinterpret_cast<uint8_t*>(&rec)[i], 0x5A) << c.what;
    for (uint8_t b : buf) ASSERT_EQ(b, 0xC3) << c.what;
  }
  // Accepted: the whole row as the step, -0.0 deltas.
  const uint8_t nv3[3] = {9, 9, 9};
  // A step of 12 is exactly 3 channels x 4 columns, the smallest one allowed; the table above has
  // 11 refused. From here on the image is modified, and only the status is looked at.
  EXPECT_EQ(rymiFloodFill_4Con_8u_C3IR(img, 12, r4, {0, 0}, nv3, &rec, buf), rymOk);
  const float nf3[3] = {9, 9, 9};
  EXPECT_EQ(rymiFloodFill_4Con_32f_C3IR(f32, 48, RymSize32{1, 1}, {0, 0}, nf3, &rec, buf), rymOk);
  // -0.0f < 0 is false, so a negative zero counts as a delta of 0, while -1e-30f in the table is
  // refused. A check of the sign bit would wrongly treat both alike.
  EXPECT_EQ(rymiFloodFill_Grad4Con_32f_C1IR(f32, 16, r4, {0, 0}, 1, -0.0f, -0.0f, &rec, buf), rymOk);
}

// ---- Worked cases ----

TEST(ValueFill, SeedHoldingTheNewValueReturnsAtOnce) {
  uint8_t img[4] = {5, 5, 5, 5};
  alignas(8) uint8_t buf[64];
  RymConnectedCompRecord rec;
  // The early return leaves the record as it was, so rymOk alone does not tell a caller that the
  // area and rectangle are filled in. The paint makes that visible.
  std::memset(&rec, 0x33, sizeof rec);
  EXPECT_EQ(rymiFloodFill_4Con_8u_C1IR(img, 2, RymSize32{2, 2}, {1, 1}, 5, &rec, buf), rymOk);
  for (uint8_t v : img) EXPECT_EQ(v, 5);
  for (size_t i = 0; i < sizeof rec; ++i) EXPECT_EQ(reinterpret_cast<uint8_t*>(&rec)[i], 0x33);
  // -0 on a +0 seed returns at once too; a NaN new value never does.
  float f[2] = {0.0f, -0.0f};
  EXPECT_EQ(rymiFloodFill_4Con_32f_C1IR(f, 8, RymSize32{2, 1}, {0, 0}, -0.0f, &rec, buf), rymOk);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&rec)[0], 0x33);
  // The sign has to be read with signbit, because -0.0f == 0.0f and a plain comparison would pass
  // even if the pixel had been overwritten.
  EXPECT_FALSE(std::signbit(f[0]));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN compares unequal to everything, so the test for a seed that already holds the new value
  // cannot succeed. The record, still painted from above, is now written.
  EXPECT_EQ(rymiFloodFill_8Con_32f_C1IR(f, 8, RymSize32{2, 1}, {0, 0}, nan, &rec, buf), rymOk);
  EXPECT_TRUE(std::isnan(f[0]) && std::isnan(f[1]));  // +0 spreads over -0
  EXPECT_EQ(rec.area, 2.0);
  EXPECT_TRUE(std::isnan(rec.value[0]));
  // A one-channel fill sets the unused entries of value to 0 instead of leaving the 0x33 paint in
  // them.
  EXPECT_EQ(rec.value[1], 0.0);
  // A three-channel new value equal in two channels only fills.
  uint8_t c3[6] = {1, 2, 3, 1, 2, 3};
  // The early return needs equality in all channels. Here 3 against 4 in the last one is enough to
  // make the fill go ahead.
  const uint8_t nv[3] = {1, 2, 4};
  EXPECT_EQ(rymiFloodFill_4Con_8u_C3IR(c3, 6, RymSize32{2, 1}, {0, 0}, nv, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 2.0);
  EXPECT_EQ(c3[5], 4);
  EXPECT_EQ(rec.value[2], 4.0);
}

TEST(ValueFill, WorkedCases) {
  alignas(8) uint8_t buf[4096];
  RymConnectedCompRecord rec;
  // Two pixels that touch at a corner.
  uint8_t corner[4] = {7, 0, 0, 7};
  // The rectangle is the bounding box of the region, so two diagonal pixels give 2 x 2 although
  // the area is only 2.
  EXPECT_EQ(rymiFloodFill_8Con_8u_C1IR(corner, 2, RymSize32{2, 2}, {0, 0}, 9, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 2.0);
  EXPECT_EQ(rec.rect.width, 2);
  EXPECT_EQ(rec.rect.height, 2);
  // A second copy is needed because fills work in place and the first image now holds 9 at both
  // corners.
  uint8_t corner4[4] = {7, 0, 0, 7};
  EXPECT_EQ(rymiFloodFill_4Con_8u_C1IR(corner4, 2, RymSize32{2, 2}, {0, 0}, 9, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 1.0);
  EXPECT_EQ(corner4[3], 7);
  // A NaN seed pixel is replaced alone; NaN pixels never join.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  float f[4] = {nan, nan, nan, nan};
  // The seed is written without being compared with itself, which is why a NaN seed still gives
  // area 1. Its neighbours must pass value == seed, and no NaN does.
  EXPECT_EQ(rymiFloodFill_4Con_32f_C1IR(f, 8, RymSize32{2, 2}, {1, 0}, 3.0f, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 1.0);
  EXPECT_EQ(rec.rect.x, 1);
  EXPECT_EQ(f[1], 3.0f);
  EXPECT_TRUE(std::isnan(f[0]) && std::isnan(f[2]));
  // A neighbour equal in two channels of three is not filled.
  uint16_t c3[6] = {4, 5, 6, 4, 5, 7};
  const uint16_t nv[3] = {0, 0, 0};
  EXPECT_EQ(rymiFloodFill_8Con_16u_C3IR(c3, 12, RymSize32{2, 1}, {0, 0}, nv, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 1.0);
  EXPECT_EQ(c3[3], 4);
  // A one-row region: the seed run, and the work buffer is not written.
  uint8_t row[6] = {1, 2, 2, 2, 1, 2};
  // Painted so that the loop after the fill can show the buffer untouched. With one row there is
  // no row above or below to scan, hence nothing to put on the stack.
  std::memset(buf, 0xEE, sizeof buf);
  // The run covers columns 1 to 3. Column 5 also holds 2, but the 1 at column 4 cuts it off, so
  // the area is 3 and not 4.
  EXPECT_EQ(rymiFloodFill_4Con_8u_C1IR(row, 6, RymSize32{6, 1}, {2, 0}, 0, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 3.0);
  EXPECT_EQ(rec.rect.x, 1);
  EXPECT_EQ(rec.rect.width, 3);
  EXPECT_EQ(rec.rect.height, 1);
  for (uint8_t b : buf) ASSERT_EQ(b, 0xEE);
  uint8_t r2[6] = {1, 2, 2, 2, 1, 2};
  // Deltas of 0 narrow the range to 2..2, and the new value 0 lies outside it, so the call is
  // accepted. The buffer still carries its paint from the previous fill and needs no second
  // memset.
  EXPECT_EQ(rymiFloodFill_Range8Con_8u_C1IR(r2, 6, RymSize32{6, 1}, {2, 0}, 0, 0, 0, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 3.0);
  for (uint8_t b : buf) ASSERT_EQ(b, 0xEE);
  // The whole image, with the seed on the last row (direction -1).
  int32_t s32[12] = {};
  // From the last row the region can only grow upwards, so all the rows above must be reached by
  // scanning towards row 0.
  EXPECT_EQ(rymiFloodFill_4Con_32s_C1IR(s32, 12, RymSize32{3, 4}, {1, 3}, -5, &rec, buf), rymOk);
  EXPECT_EQ(rec.area, 12.0);
  EXPECT_EQ(rec.rect.width, 3);
  EXPECT_EQ(rec.rect.height, 4);
  for (int32_t v : s32) EXPECT_EQ(v, -5);
}

TEST(ValueFill, RoutinesOfTheFamily) {
  // In 0xFFFF7FFF the low fifteen bits are set and bit 15 is clear, giving 15. For 0 the very
  // first bit is already clear, giving 0.
  EXPECT_EQ(rym::FirstZeroBit_64u(0xFFFF7FFFull), 15);
  EXPECT_EQ(rym::FirstZeroBit_64u(0), 0);
  EXPECT_EQ(rym::FirstSetBit_64u(0x100ull), 8);
  EXPECT_EQ(rym::FirstSetBit_64u(1ull << 63), 63);
  float row[7] = {1, 2, 2, 2, 9, 2, 2};
  int32_t l = 2, r = 2;
  // The routine extends a run that is already filled, so the seed pixel gets the new value
  // beforehand and both ends start on it. The 6 passed below is the index of the last of the seven
  // elements.
  row[2] = 5;
  rym::ExtendSeedRun_32f_C1(row, 2.0f, 5.0f, 6, &l, &r);
  EXPECT_EQ(l, 1);
  EXPECT_EQ(r, 3);
  // The run grows from column 2 to columns 1..3 and stops at the 1 and the 9. The 2s in columns 5
  // and 6 lie past the 9 and keep their value.
  const float want[7] = {1, 5, 5, 5, 9, 2, 2};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(row[i], want[i]);
}

// ---- Against the reference ----

#define VALUE_FORM_TEST(tag, T, C, newv, ...)                                                      \
  TEST(ValueFill, MatchesReference_##tag##_C##C) {                                                 \
    const std::vector<T> values = {__VA_ARGS__};                                                   \
    const T nv[3] = {newv, newv, T(newv + 1)};                                                     \
    auto body = [&](const std::string& target) {                                                   \
      filltest::CompareWithReference<T, C>(FILLTEST_VALUE_##C(4, tag, T), Family::kValue, false, values, nv, nullptr, nullptr, "4Con " + target); \
      filltest::CompareWithReference<T, C>(FILLTEST_VALUE_##C(8, tag, T), Family::kValue, true, values, nv, nullptr, nullptr, "8Con " + target);  \
    };                                                                                             \
    if (C == 1) rymtest::ForEachTarget(body); else body("default");                                \
  }
// The arguments after the type are the channel count, the new value and then the pixel values. The
// new value stays out of that list in each form, since a seed already holding it would return
// without filling. In the three-channel forms the last channel gets the new value plus one, so
// swapped channels would show.
VALUE_FORM_TEST(8u, uint8_t, 1, 200, 10, 11, 12)
VALUE_FORM_TEST(16u, uint16_t, 1, 60000, 10, 11, 300)
VALUE_FORM_TEST(32s, int32_t, 1, -7, 10, 11, INT32_MAX)
VALUE_FORM_TEST(32f, float, 1, 2.5f, 0.0f, -0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN())
VALUE_FORM_TEST(8u, uint8_t, 3, 200, 10, 11)
VALUE_FORM_TEST(16u, uint16_t, 3, 60000, 10, 11)
VALUE_FORM_TEST(32f, float, 3, 2.5f, 0.0f, 1.0f)

// Runs longer than one vector block ending inside a 16-pixel block, at a block's end and at
// column W - 1, in the seed row and in the rows scanned from it.
TEST(ValueFill, LongRunsAroundBlockEnds) {
  rymtest::ForEachTarget([](const std::string& target) {
    // 47, 48 and 49 surround three blocks of 16 pixels, and 64 and 65 the end of the fourth, so
    // the rest after the last whole block is empty, one pixel or nearly a block.
    for (int w : {40, 47, 48, 49, 64, 65}) {
      for (int len = 14; len <= w; ++len) {
        Plain<uint8_t, 1> a(w, 3);
        Plain<float, 1> f(w, 3);
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < w; ++x) {
            // Row 1 ends at each column from 14 up to w; at len == w it has no stopping pixel, and
            // the image edge must end the run. Rows 0 and 2 end one to seven columns before the
            // edge, so the scanned rows differ in length from row 1. For w = 40 and len = 20 that
            // is 39 - 6 = 33.
            const int runEnd = y == 1 ? len : w - 1 - (len % 7);
            *a.at(x, y) = x < runEnd ? 4 : 5;
            *f.at(x, y) = x < runEnd ? 4.0f : 5.0f;
          }
        const uint8_t nv = 9;
        const float nf = 9.0f;
        const std::string what = target + " w " + std::to_string(w) + " len " + std::to_string(len);
        // Each row takes a turn as the seed row, so the same run is met once by the seed growth
        // and otherwise by the scan of a neighbouring row. Column 0 belongs to the run in all
        // three rows.
        for (int y = 0; y < 3; ++y) {
          ASSERT_TRUE((filltest::CheckFill<uint8_t, 1>(FILLTEST_VALUE_1(4, 8u, uint8_t), Family::kValue, false, a,
                                                      {0, y}, &nv, nullptr, nullptr, 0, what)));
          ASSERT_TRUE((filltest::CheckFill<float, 1>(FILLTEST_VALUE_1(8, 32f, float), Family::kValue, true, f,
                                                    {0, y}, &nf, nullptr, nullptr, 0, what)));
        }
      }
    }
  });
}

// ---- Full stacks ----

// A 1 x 3 column needs two records; a buffer 1 to 5 bytes past a multiple of 8 holds one.
TEST(FloodFillStack, OneByThreeColumnAtEveryAlignment) {
  const int64_t bytes = rym::FloodFillBufferBytes(1, 3);
  // 64 offsets cover each remainder modulo 8 eight times, so the number of whole records that fit
  // after aligning the start takes both its larger and its smaller value.
  for (size_t off = 0; off < 64; ++off) {
    for (int fam = 0; fam < 2; ++fam) {
      // The seed is the middle pixel, so the region continues both up and down. Losing one
      // direction when the stack is full would give area 2 and leave img[0] or img[2] at 1.
      uint8_t img[3] = {1, 1, 1};
      rymtest::GuardedBuffer buf(size_t(bytes), off);
      RymConnectedCompRecord rec;
      const RymResult st = fam == 0
                               ? rymiFloodFill_4Con_8u_C1IR(img, 1, RymSize32{1, 3}, {0, 1}, 2, &rec, buf.data())
                               : rymiFloodFill_Range8Con_8u_C1IR(img, 1, RymSize32{1, 3}, {0, 1}, 2, 0, 0, &rec,
                                                                 buf.data());
      EXPECT_EQ(st, rymOk);
      EXPECT_EQ(rec.area, 3.0) << off;
      EXPECT_EQ(rec.rect.height, 3) << off;
      EXPECT_TRUE(img[0] == 2 && img[2] == 2) << off;
      // Finding room for the second record by writing past the reported size would still fill the
      // column correctly; only the guards reveal it.
      EXPECT_TRUE(buf.GuardsIntact()) << off;
    }
  }
}

// The 9 x 9 comb: rows 0, 2, .., 8 set at even columns, rows 1, 3, 5, 7 in full, seed (0, 1).
// It needs 22 pending records where its 518-byte buffer holds 21.
TEST(FloodFillStack, NineByNineCombWithGuardPage) {
  Plain<uint8_t, 1> comb(9, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) *comb.at(x, y) = (y % 2 == 1 || x % 2 == 0) ? 1 : 0;
  const int64_t bytes = rym::FloodFillBufferBytes(9, 9);
  // 6 x 81 + 32 = 518. If the size formula changes, the stack may no longer run full here and the
  // test would lose its point, so it stops at once.
  ASSERT_EQ(bytes, 518);
  for (size_t tail = 0; tail < 8; ++tail) {
    for (bool k8 : {false, true}) {
      filltest::GuardPage page(size_t(bytes), tail);
      // The fill overwrites its image, so each pass gets a new copy, and comb stays unchanged as
      // the pattern for the pixel check below.
      auto g = filltest::ToGuarded(comb);
      RymConnectedCompRecord rec;
      const RymResult st = k8 ? rymiFloodFill_8Con_8u_C1IR(g.data(), g.step(), RymSize32{9, 9}, {0, 1}, 7, &rec, page.data())
                              : rymiFloodFill_4Con_8u_C1IR(g.data(), g.step(), RymSize32{9, 9}, {0, 1}, 7, &rec, page.data());
      EXPECT_EQ(st, rymOk);
      // Four full rows of 9 and five rows with 5 set pixels: 36 + 25 = 61. Each tooth in rows 0,
      // 2, .. 8 is a separate one-pixel run, which is what makes the stack grow.
      EXPECT_EQ(rec.area, 9.0 * 4 + 5.0 * 5) << tail;
      EXPECT_EQ(rec.rect.width, 9);
      EXPECT_EQ(rec.rect.height, 9);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(g.at(x, y), *comb.at(x, y) ? 7 : 0) << x << "," << y;
    }
  }
  // Range and floating-range fills of the same comb.
  for (size_t off = 0; off < 64; off += 7) {
    // With both deltas 0 the range and floating-range rules accept equal values only, so they have
    // to find the same comb as the value fill. The new value 7 is outside the range 1..1 and is
    // not refused.
    const uint8_t nv = 7, mn = 0, mx = 0;
    EXPECT_TRUE((filltest::CheckFill<uint8_t, 1>(FILLTEST_DELTA_1(Range, 4, 8u, uint8_t), Family::kRange, false, comb,
                                                {0, 1}, &nv, &mn, &mx, off, "range comb")));
    EXPECT_TRUE((filltest::CheckFill<uint8_t, 1>(FILLTEST_DELTA_1(Grad, 4, 8u, uint8_t), Family::kGrad, false, comb,
                                                {0, 1}, &nv, &mn, &mx, off, "grad comb")));
  }
}

// A stack of one, two or three records (test-only limit) still fills every region whole.
TEST(FloodFillStack, SmallStackLimitsInEveryFamily) {
  // A single generator supplies all images and seed points in loop order, so adding or removing a
  // size changes the data of the combinations after it.
  rymtest::Rng rng(99);
  for (int limit : {1, 2, 3}) {
    for (int w : {1, 2, 15, 17, 33}) {
      // Heights start at 2 because a one-row image never puts a record on the stack, and a limit
      // would then have no effect.
      for (int h : {2, 3, 16, 33}) {
        const auto img = filltest::FewValued<uint8_t, 1>(w, h, rng, {10, 11, 12}, 2);
        const auto f = filltest::FewValued<float, 3>(w, h, rng, {1.0f, 2.0f}, 3);
        const RymPoint32 seed{int(rng.Int(0, w - 1)), int(rng.Int(0, h - 1))};
        // 99 is far from the pixel values 10 to 12, so the range form does not refuse it. The
        // uneven deltas make the floating fill go downwards only: from 12 it reaches 10 by way of
        // an 11, but from 10 it never reaches 11.
        const uint8_t nv = 99, mn = 1, mx = 0;
        // The opposite direction for the float form: a 2 joins next to a 1, but a 1 does not join
        // next to a 2. Which pixels are filled thus depends on the path, and rescanning after a
        // full stack must not lose a path.
        const float nf[3] = {7, 7, 7}, fmn[3] = {0, 0, 0}, fmx[3] = {1, 1, 1};
        const std::string what = std::to_string(w) + "x" + std::to_string(h) + " limit " + std::to_string(limit);
        for (bool k8 : {false, true}) {
          // The public functions have no parameter for a stack limit, so no function is named here
          // and the limit is passed as the last argument.
          ASSERT_TRUE((filltest::CheckFill<uint8_t, 1>({}, Family::kValue, k8, img, seed, &nv, nullptr, nullptr, 3,
                                                      "value " + what, limit)));
          ASSERT_TRUE((filltest::CheckFill<uint8_t, 1>({}, Family::kRange, k8, img, seed, &nv, &mn, &mx, 5,
                                                      "range " + what, limit)));
          ASSERT_TRUE((filltest::CheckFill<uint8_t, 1>({}, Family::kGrad, k8, img, seed, &nv, &mn, &mx, 1,
                                                      "grad " + what, limit)));
          ASSERT_TRUE((filltest::CheckFill<float, 3>({}, Family::kGrad, k8, f, seed, nf, fmn, fmx, 1,
                                                    "grad 32f C3 " + what, limit)));
          ASSERT_TRUE((filltest::CheckFill<float, 3>({}, Family::kValue, k8, f, seed, nf, nullptr, nullptr, 1,
                                                    "value 32f C3 " + what, limit)));
        }
      }
    }
  }
}

}  // namespace
