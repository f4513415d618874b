// Haar classifier specs: sizes, the placement order and corners of both Init functions,
// refusals that leave the block untouched, tilting and the window extent, and the tag that
// refuses unbuilt and moved blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/machine.h"
#include "detection/haar/haar_spec.h"
#include "rymcv.h"

namespace {

using Corners = std::vector<std::pair<int, int>>;

// A block of the reported size inside a larger buffer filled with a pattern.
struct Block {
  std::vector<uint8_t> buf;
  // The default offset of 3 puts the block on an address with no particular alignment, so the
  // tests that use it also show that a spec can be built anywhere in a byte buffer.
  size_t offset, size;
  // `num` must be the same counts later handed to Init, since the reported size depends on them. A
  // failed size query is only recorded, because a fatal gtest assertion cannot be used in a
  // constructor.
  Block(RymElemType type, const std::vector<int32_t>& num, int width = 8, size_t offset = 3) : offset(offset) {
    int32_t bytes = 0;
    EXPECT_EQ(rymiHaarClassifierGetSize(type, {width, 1}, num.data(), int32_t(num.size()), &bytes), rymOk);
    size = size_t(bytes);
    // The `offset` bytes in front and the 64 behind keep the pattern too, so a write outside the
    // reported size shows up as well as one inside it.
    buf.assign(size + offset + 64, 0xCD);
  }
  RymHaarClassifierSpec* spec() { return reinterpret_cast<RymHaarClassifierSpec*>(buf.data() + offset); }
  // Scans the whole buffer, margins included, so it holds only as long as no Init has succeeded on
  // the block.
  bool Untouched() const {
    for (uint8_t b : buf)
      if (b != 0xCD) return false;
    return true;
  }
};

rym::HaarHeader HeaderOf(const RymHaarClassifierSpec* s) { return rym::ReadHaarHeader(s); }
// `k` counts entries in placement order, which for an upright Init differs from the caller's
// classifier order.
rym::HaarEntry EntryOf(const RymHaarClassifierSpec* s, int k) { return rym::ReadHaarEntry(HeaderOf(s), k); }
// Corners come back in stored order. For an upright rectangle that is (x + w, y + h), (x, y + h),
// (x + w, y), (x, y).
Corners CornersOf(const RymHaarClassifierSpec* s, int k, int r) {
  const rym::HaarRect rect = rym::ReadHaarRect(EntryOf(s, k).firstRect, r);
  Corners c;
  for (auto& p : rect.corner) c.push_back({p[0], p[1]});
  return c;
}

// One classifier per count, rectangles from `rects`, weights 1, thresholds i.
struct Stage {
  std::vector<int32_t> num;
  std::vector<RymRect32> rects;
  // `w` has one value per rectangle; `t`, `v1` and `v2` have one per classifier.
  std::vector<float> w, t, v1, v2;
  // A rectangle list shorter than the sum of the counts is filled up with {1, 1, 2, 1}, so a test
  // spells out only the rectangles it cares about.
  explicit Stage(std::vector<int32_t> n, std::vector<RymRect32> r = {}) : num(std::move(n)), rects(std::move(r)) {
    int64_t f = 0;
    for (int32_t c : num) f += c;
    while (int64_t(rects.size()) < f) rects.push_back({1, 1, 2, 1});
    w.assign(size_t(f), 1.0f);
    // Using the index as threshold lets a test tell which caller classifier ended up in which
    // entry.
    for (size_t i = 0; i < num.size(); ++i) t.push_back(float(i)), v1.push_back(1), v2.push_back(2);
  }
  // Returns the status unchecked so that refusals can be tested; `s` must point to a block sized
  // for the same counts.
  RymResult Init(RymHaarClassifierSpec* s, bool tilted) const {
    auto fn = tilted ? rymiTiltedHaarClassifierInit_32f : rymiHaarClassifierInit_32f;
    return fn(s, rects.data(), w.data(), t.data(), v1.data(), v2.data(), num.data(), int32_t(num.size()));
  }
};

// The published block sizes: 32s 64 + 32 n + 52 F + 64; 32f 16 + 2 ((4 W + 15) & ~15) more.
TEST(HaarSpec, SizesFollowThePublishedFormula) {
  const struct {
    std::vector<int32_t> counts;
    int width;
  } cases[] = {{{2}, 10}, {{2}, 1}, {{3, 2}, 4}, {{1, 1, 1}, 17}, {{7}, 640}};
  for (const auto& c : cases) {
    const int64_t n = int64_t(c.counts.size());
    int64_t F = 0;
    for (int32_t k : c.counts) F += k;
    // For width 17 the row is 68 bytes, rounded up to 80, so the 32f block needs 16 + 160 bytes
    // more than the 32s one.
    const int64_t s32 = 64 + 32 * n + 52 * F + 64, f32 = s32 + 16 + 2 * ((4 * int64_t(c.width) + 15) & ~int64_t(15));
    int32_t size = -1;
    EXPECT_EQ(rymiHaarClassifierGetSize(rymElem32s, {c.width, 1}, c.counts.data(), int32_t(n), &size), rymOk);
    EXPECT_EQ(size, s32) << "n " << n << " F " << F;
    EXPECT_EQ(rymiHaarClassifierGetSize(rymElem32f, {c.width, 1}, c.counts.data(), int32_t(n), &size), rymOk);
    EXPECT_EQ(size, f32) << "n " << n << " F " << F << " W " << c.width;
  }
}

TEST(HaarSpec, SizeQuery) {
  const int32_t two[1] = {2}, zero[2] = {2, 0};
  int32_t size = -1;
  EXPECT_EQ(rymiHaarClassifierGetSize(rymElem32s, {10, 1}, two, 1, &size), rymOk);
  // 64 + 32 + 52 * 2 + 64 = 264.
  EXPECT_EQ(size, 264);
  EXPECT_EQ(rymiHaarClassifierGetSize(rymElem32f, {10, 1}, two, 1, &size), rymOk);
  // Width 10 gives 40 bytes, rounded up to 48: 264 + 16 + 2 * 48 = 376.
  EXPECT_EQ(size, 376);
  // Reset here so the last check can prove that none of the refused calls below wrote a size.
  size = -1;
  EXPECT_EQ(rymiHaarClassifierGetSize(rymElem32f, {10, 1}, zero, 2, &size), rymErrBadSize);
  // Pairs of bad arguments fix the order of the checks: a null size pointer is reported ahead of a
  // bad element type, and so is an empty region two lines on.
  EXPECT_EQ(rymiHaarClassifierGetSize(RymElemType(1), {10, 1}, two, 1, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiHaarClassifierGetSize(RymElemType(1), {10, 1}, two, 1, &size), rymErrBadElemType);
  EXPECT_EQ(rymiHaarClassifierGetSize(RymElemType(1), {10, 0}, two, 1, &size), rymErrBadSize);
  EXPECT_EQ(rymiHaarClassifierGetSize(rymElem32s, {10, 1}, two, 0, &size), rymErrBadSize);
  // Sizes beyond int32 are refused, not wrapped: a wide 32f region, many rectangles.
  EXPECT_EQ(rymiHaarClassifierGetSize(rymElem32f, {1 << 29, 1}, two, 1, &size), rymErrSizeOverLimit);
  // 42000000 * 52 is 2184000000, already above the int32 maximum of 2147483647.
  const int32_t many[1] = {42000000};
  EXPECT_EQ(rymiHaarClassifierGetSize(rymElem32s, {1, 1}, many, 1, &size), rymErrSizeOverLimit);
  EXPECT_EQ(size, -1);
}

TEST(HaarSpec, UprightPlacementAndCorners) {
  Stage st({1, 3, 2, 2}, {{0, 0, 1, 1}, {1, 1, 1, 1}, {2, 2, 1, 1}, {3, 3, 1, 1}, {2, 3, 4, 5}, {4, 4, 1, 1},
                          {5, 5, 1, 1}, {6, 6, 1, 1}});
  Block b(rymElem32f, st.num);
  ASSERT_EQ(st.Init(b.spec(), false), rymOk);
  const rym::HaarHeader h = HeaderOf(b.spec());
  EXPECT_EQ(h.n, 4);
  EXPECT_EQ(h.rects, 8);
  // `count2` is the number of two-rectangle classifiers, while `count23` is cumulative: two of
  // them plus one with three rectangles.
  EXPECT_EQ(h.count2, 2);
  EXPECT_EQ(h.count23, 3);
  EXPECT_EQ(h.flags, 0);
  // The header stores absolute addresses, which ties a built block to the place where it was
  // built.
  EXPECT_EQ(h.entries, uint64_t(reinterpret_cast<uintptr_t>(b.spec())) + 64);
  // The work area is aligned to 64 bytes even though the block itself starts at an odd offset.
  EXPECT_EQ(h.work % 64, 0u);
  // Entries take 32 bytes and rectangles 36, and the work area must start after both.
  EXPECT_GE(h.work, h.entries + 4 * 32 + 8 * 36);
  const int order[4] = {2, 3, 1, 0};
  for (int k = 0; k < 4; ++k) {
    const rym::HaarEntry e = EntryOf(b.spec(), k);
    // The tag holds the caller's index times 256; its low bit stays clear for an upright
    // classifier.
    EXPECT_EQ(e.tag, order[k] * 256);
    EXPECT_EQ(e.count, st.num[order[k]]);
    EXPECT_EQ(rym::BitCast<float>(e.threshold), float(order[k]));
  }
  // Classifier 2 is the first entry; its first rectangle is {2, 3, 4, 5}.
  EXPECT_EQ(CornersOf(b.spec(), 0, 0), (Corners{{6, 8}, {2, 8}, {6, 3}, {2, 3}}));
  RymSize32 ext{};
  ASSERT_EQ(rymiGetHaarClassifierSize_32f(b.spec(), &ext), rymOk);
  // The two extents come from different rectangles: width from {6, 6, 1, 1} as 6 + 1, height from
  // {2, 3, 4, 5} as 3 + 5.
  EXPECT_EQ(ext.width, 7);
  EXPECT_EQ(ext.height, 8);
}

TEST(HaarSpec, TiltedCornersAndRefusals) {
  Stage good({2}, {{3, 3, 4, 2}, {1, 0, 3, 2}});
  Block b(rymElem32f, good.num);
  ASSERT_EQ(good.Init(b.spec(), true), rymOk);
  // For {3, 3, 4, 2} the corners are (x + w - h, y + w + h) = (5, 9), (x - h, y + h) = (1, 5), (x
  // + w, y + w) = (7, 7) and (x, y).
  EXPECT_EQ(CornersOf(b.spec(), 0, 0), (Corners{{5, 9}, {1, 5}, {7, 7}, {3, 3}}));
  // Height 2 equals x + 1, the largest allowed, so the left corner lands on column -1 and is still
  // accepted.
  EXPECT_EQ(CornersOf(b.spec(), 0, 1), (Corners{{2, 5}, {-1, 2}, {4, 3}, {1, 0}}));
  EXPECT_EQ(EntryOf(b.spec(), 0).tag, 1);
  EXPECT_EQ(HeaderOf(b.spec()).flags, 1);

  // Each refused rectangle leaves the whole block untouched, wherever it is placed.
  struct Case { RymRect32 bad; bool tilted; };
  const Case cases[] = {
      {{2, 3, 4, 5}, true},            // height above x + 1
      {{-1, 0, 1, 1}, false}, {{0, -1, 1, 1}, false}, {{0, 0, 0, 1}, false}, {{0, 0, 1, 0}, true},
      {{INT32_MAX, 0, 1, 1}, false},  // x + w beyond int32
      {{2, INT32_MAX - 3, 2, 2}, true},
  };
  for (const Case& c : cases) {
    // The bad rectangle comes last, behind five good ones, so Init has to check them all before
    // its first write. In the last case y + w + h is INT32_MAX + 1.
    Stage st({1, 2, 3}, {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, c.bad});
    Block blk(rymElem32f, st.num);
    EXPECT_EQ(st.Init(blk.spec(), c.tilted), rymErrBadArgument) << c.bad.x << " " << c.bad.y;
    EXPECT_TRUE(blk.Untouched());
  }
  Stage st({1});
  Block blk(rymElem32f, st.num);
  // Two counts go with one threshold and one pair of values, so the zero count must be refused
  // before the second classifier's values are read.
  std::vector<int32_t> zero = {1, 0};
  EXPECT_EQ(rymiHaarClassifierInit_32f(blk.spec(), st.rects.data(), st.w.data(), st.t.data(), st.v1.data(),
                                       st.v2.data(), zero.data(), 2),
            rymErrBadSize);
  EXPECT_EQ(rymiHaarClassifierInit_32f(blk.spec(), st.rects.data(), nullptr, st.t.data(), st.v1.data(),
                                       st.v2.data(), st.num.data(), 1),
            rymErrNullPointer);
  EXPECT_TRUE(blk.Untouched());
}

TEST(HaarSpec, TiltingSelectedClassifiers) {
  Stage st({1, 2}, {{1, 1, 3, 2}, {0, 0, 1, 1}, {1, 1, 3, 2}});
  for (const int flag : {1, 0}) {
    // Each flag needs a fresh block, because one that holds a tilted classifier refuses another
    // tilt.
    Block b(rymElem32f, st.num);
    ASSERT_EQ(st.Init(b.spec(), false), rymOk);
    // A marker of 7 shows that the mask is tested for nonzero, not for 1.
    const uint8_t none[2] = {0, 0}, first[2] = {7, 0};
    ASSERT_EQ(rymiTiltHaarFeatures_32f(none, flag, b.spec()), rymOk);  // nothing marked: still tiltable
    EXPECT_EQ(HeaderOf(b.spec()).flags, 0);
    ASSERT_EQ(rymiTiltHaarFeatures_32f(first, flag, b.spec()), rymOk);
    // Caller classifier 0 is entry 1 (the two-rectangle classifier comes first).
    EXPECT_EQ(EntryOf(b.spec(), 1).tag, 1);
    EXPECT_EQ(EntryOf(b.spec(), 0).tag, 256);
    // With flag 1 the rectangle turns about (x, y) and its width runs down to the right. With flag
    // 0 it turns about (x, y + h) = (1, 3) and its width runs up to the right, to (4, 0), so rows
    // can go negative.
    const Corners want = flag ? Corners{{2, 6}, {-1, 3}, {4, 4}, {1, 1}} : Corners{{1, 3}, {-1, 1}, {4, 0}, {2, -2}};
    EXPECT_EQ(CornersOf(b.spec(), 1, 0), want);
    // This is the same rectangle {1, 1, 3, 2} as the marked one, so the difference comes from the
    // mask alone.
    EXPECT_EQ(CornersOf(b.spec(), 0, 1), (Corners{{4, 3}, {1, 3}, {4, 1}, {1, 1}}));  // unmarked: upright
    const std::vector<uint8_t> before(b.buf);
    EXPECT_EQ(rymiTiltHaarFeatures_32s(first, flag, b.spec()), rymErrBadArgument);
    EXPECT_EQ(b.buf, before);
  }
  Block t(rymElem32f, st.num);
  ASSERT_EQ(st.Init(t.spec(), true), rymOk);
  const uint8_t all[2] = {1, 1};
  // A block from the tilted Init is refused in the same way as one tilted afterwards.
  EXPECT_EQ(rymiTiltHaarFeatures_32f(all, 1, t.spec()), rymErrBadArgument);
  EXPECT_EQ(rymiTiltHaarFeatures_32f(nullptr, 1, t.spec()), rymErrNullPointer);
  EXPECT_EQ(rymiTiltHaarFeatures_32f(all, 1, nullptr), rymErrNullPointer);
}

TEST(HaarSpec, WindowExtent) {
  Stage up({2}, {{0, 0, 24, 24}, {4, 6, 10, 3}});
  Block b(rymElem32f, up.num);
  ASSERT_EQ(up.Init(b.spec(), false), rymOk);
  RymSize32 s{};
  // The 32s query works on a 32f block here, unlike the apply functions, which refuse a spec of
  // the other kind.
  ASSERT_EQ(rymiGetHaarClassifierSize_32s(b.spec(), &s), rymOk);
  EXPECT_EQ(s.width, 24);
  EXPECT_EQ(s.height, 24);
  Stage tilted({1}, {{5, 0, 4, 3}});
  Block t(rymElem32f, tilted.num);
  ASSERT_EQ(tilted.Init(t.spec(), true), rymOk);
  ASSERT_EQ(rymiGetHaarClassifierSize_32f(t.spec(), &s), rymOk);
  // The right corner gives x + w = 9 and the bottom one y + w + h = 7.
  EXPECT_EQ(s.width, 9);
  EXPECT_EQ(s.height, 7);
  EXPECT_EQ(rymiGetHaarClassifierSize_32f(t.spec(), nullptr), rymErrNullPointer);
}

// A block no Init built, or one moved after Init, is refused instead of misread.
TEST(HaarSpec, UnbuiltAndMovedBlocksAreRefused) {
  Stage st({2});
  Block b(rymElem32s, st.num);
  std::vector<uint8_t> zeros(b.size + 64, 0);
  auto* unbuilt = reinterpret_cast<RymHaarClassifierSpec*>(zeros.data());
  const uint8_t mask[1] = {1};
  // The 5s are a marker: a refused query must leave the caller's size as it was.
  RymSize32 s{5, 5};
  EXPECT_EQ(rymiTiltHaarFeatures_32s(mask, 1, unbuilt), rymErrBadSpec);
  EXPECT_EQ(rymiGetHaarClassifierSize_32s(unbuilt, &s), rymErrBadSpec);
  EXPECT_EQ(s.width, 5);

  const std::vector<int32_t> w = {1, 1}, t = {0}, v = {0};
  ASSERT_EQ(rymiHaarClassifierInit_32s(b.spec(), st.rects.data(), w.data(), t.data(), v.data(), v.data(),
                                       st.num.data(), 1),
            rymOk);
  std::vector<uint8_t> moved(b.size + 64);
  // The original block stays alive, so the addresses inside the copy still point to readable
  // memory; the refusal has to come from the check, not from a failed read.
  std::memcpy(moved.data() + 5, b.spec(), b.size);
  auto* copy = reinterpret_cast<RymHaarClassifierSpec*>(moved.data() + 5);
  EXPECT_EQ(rymiTiltHaarFeatures_32s(mask, 1, copy), rymErrBadSpec);
  EXPECT_EQ(rymiGetHaarClassifierSize_32s(copy, &s), rymErrBadSpec);
  // The copy still equals the original byte for byte, so neither refused call wrote to it.
  EXPECT_EQ(std::memcmp(moved.data() + 5, b.spec(), b.size), 0);
}

}  // namespace
