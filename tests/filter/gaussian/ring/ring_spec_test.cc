// Spec and size queries of the ring filter and the half kernel Init writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "core/arith.h"
#include "filter/gaussian/ring/ring_spec.h"
#include "rymcv.h"

namespace {

// The expected spec sizes fit 128 + 4 x (k / 2 + 1) bytes, one float for each weight of the half
// kernel on top of a fixed part. Size 3 has two weights, 128 + 8 = 136; size 5 has three, 140.
// Element type and channel count do not change these results.
TEST(GaussRingSpecSize, ValuesAndChecks) {
  int64_t spec = -1, init = -1;
  ASSERT_EQ(rymiFilterGaussianGetSpecSize_L(3, rymElem8u, 1, &spec, &init), rymOk);
  EXPECT_EQ(spec, 136);
  EXPECT_EQ(init, 64);
  ASSERT_EQ(rymiFilterGaussianGetSpecSize_L(5, rymElem32f, 3, &spec, &init), rymOk);
  EXPECT_EQ(spec, 140);
  // INT32_MAX / 2 + 1 is 2^30 weights, so the weights alone take 2^32 bytes and the size has to be
  // computed in 64 bits.
  ASSERT_EQ(rymiFilterGaussianGetSpecSize_L(INT32_MAX, rymElem16s, 1, &spec, &init), rymOk);
  EXPECT_EQ(spec, 4 * (int64_t(1) << 30) + 128);

  struct Case { int32_t k; int type; int32_t ch; bool nullSpec, nullInit; RymResult want; };
  // The last row is wrong in kernel size, type and channels at once, and its result pins the
  // kernel size as the first of the three to be tested.
  const Case cases[] = {
      {3, rymElem8u, 1, true, false, rymErrNullPointer}, {3, rymElem8u, 1, false, true, rymErrNullPointer},
      {1, rymElem8u, 1, false, false, rymErrBadArgument}, {4, rymElem8u, 1, false, false, rymErrBadArgument},
      {3, rymElem32s, 1, false, false, rymErrBadElemType}, {3, rymElem16u, 4, false, false, rymErrChannelLayout},
      {2, rymElem32s, 4, false, false, rymErrBadArgument},
  };
  for (const Case& c : cases) {
    // Both outputs restart at -1, so a case with one null pointer also shows that the other output
    // was left alone.
    spec = init = -1;
    EXPECT_EQ(rymiFilterGaussianGetSpecSize_L(c.k, RymElemType(c.type), c.ch, c.nullSpec ? nullptr : &spec,
                                              c.nullInit ? nullptr : &init),
              c.want);
    EXPECT_EQ(spec, -1);
    EXPECT_EQ(init, -1);
  }
}

TEST(GaussRingBufferSize, ValuesAndChecks) {
  RymSize64 roi{100, 7};
  int64_t size = -1;
  // The stride is 100 floats, 400 bytes, rounded up to a multiple of 64. The six rows are k + 1
  // and the 60 bytes are 12 x k, terms that also fit the next expectation.
  ASSERT_EQ(rymiFilterGaussianGetBufferSize_L(&roi, 5, rymElem8u, rymBorderReplicate, 1, &size), rymOk);
  EXPECT_EQ(size, 2812);  // ringStride 448: 6 x 448 + 60 + 64
  // Beyond int32 is fine; beyond int64 is not.
  roi = {int64_t(1) << 31, 1};
  ASSERT_EQ(rymiFilterGaussianGetBufferSize_L(&roi, 3, rymElem32f, rymBorderAllInMemory, 3, &size), rymOk);
  EXPECT_EQ(size, 4 * 12 * (int64_t(1) << 31) + 36 + 64);
  roi = {int64_t(1) << 61, 1};  // 4 bytes a pixel leave int64
  size = -1;
  EXPECT_EQ(rymiFilterGaussianGetBufferSize_L(&roi, 3, rymElem8u, rymBorderMirror, 1, &size), rymErrSizeOverLimit);
  // One ring row still fits here, 2^42 bytes, but about 2^31 rows of it pass int64, so the product
  // needs its own check besides the stride.
  roi = {int64_t(1) << 40, 1};
  EXPECT_EQ(rymiFilterGaussianGetBufferSize_L(&roi, INT32_MAX, rymElem8u, rymBorderMirror, 1, &size),
            rymErrSizeOverLimit);
  // Covers both refused calls above, since size was last set before the first of them.
  EXPECT_EQ(size, -1);

  // The arguments go to spoil by reference, the two pointers included, so a case can null a
  // pointer or change what it points at.
  struct Case { const char* what; RymResult want; std::function<void(RymSize64*&, int32_t&, int&, int&, int32_t&, int64_t*&)> spoil; };
  const Case cases[] = {
      {"null size", rymErrNullPointer, [](auto&, auto&, auto&, auto&, auto&, int64_t*& p) { p = nullptr; }},
      {"null roi", rymErrNullPointer, [](RymSize64*& r, auto&, auto&, auto&, auto&, auto&) { r = nullptr; }},
      {"height 0", rymErrBadSize, [](RymSize64*& r, auto&, auto&, auto&, auto&, auto&) { r->height = 0; }},
      {"width -1", rymErrBadSize, [](RymSize64*& r, auto&, auto&, auto&, auto&, auto&) { r->width = -1; }},
      {"kernel 4", rymErrBadArgument, [](auto&, int32_t& k, auto&, auto&, auto&, auto&) { k = 4; }},
      {"type 32s", rymErrBadElemType, [](auto&, auto&, int& t, auto&, auto&, auto&) { t = rymElem32s; }},
      {"channels 4", rymErrChannelLayout, [](auto&, auto&, auto&, auto&, int32_t& c, auto&) { c = 4; }},
      {"border 0x100", rymErrBadBorder, [](auto&, auto&, auto&, int& b, auto&, auto&) { b = 0x100; }},
      {"border 0xC0", rymErrBadBorder, [](auto&, auto&, auto&, int& b, auto&, auto&) { b = 0xC0; }},
      {"border 2", rymErrBadBorder, [](auto&, auto&, auto&, int& b, auto&, auto&) { b = 2; }},
      {"size before kernel", rymErrBadSize, [](RymSize64*& r, int32_t& k, auto&, auto&, auto&, auto&) { r->width = 0; k = 2; }},
  };
  for (const Case& c : cases) {
    RymSize64 region{10, 10};
    RymSize64* pr = &region;
    int32_t k = 3, ch = 1;
    int type = rymElem8u, border = rymBorderMirror;
    int64_t out = -1;
    int64_t* po = &out;
    c.spoil(pr, k, type, border, ch, po);
    EXPECT_EQ(rymiFilterGaussianGetBufferSize_L(pr, k, RymElemType(type), RymBorderKind(border), ch, po), c.want)
        << c.what;
    EXPECT_EQ(out, -1) << c.what;
  }
  // Accepted codes: 0xF6 (every side in memory, low nibble unread), side flags with a rule.
  for (int border : {0xF0, 0xF6, 0xF2, 0xC1, 0x36, 0x03}) {
    // Side flags short of all four still need a border rule in the low nibble: 0xC1 passes here
    // while 0xC0 is refused above.
    RymSize64 r{4, 4};
    EXPECT_EQ(rymiFilterGaussianGetBufferSize_L(&r, 3, rymElem8u, RymBorderKind(border), 1, &size), rymOk) << border;
  }
}

// A spec block of the reported size at `offset` past a 64-byte boundary.
struct SpecBlock {
  // A constructor cannot use ASSERT_EQ, which returns from its function, so a failed size query is
  // recorded and construction goes on.
  explicit SpecBlock(int k, size_t offset = 0, uint8_t fill = 0xEE) {
    int64_t size = 0, init = 0;
    EXPECT_EQ(rymiFilterGaussianGetSpecSize_L(k, rymElem32f, 1, &size, &init), rymOk);
    // The 128 spare bytes cover up to 63 lost to alignment plus the offset: with offset 44 the
    // block starts at most 107 bytes in and still ends inside storage.
    storage.assign(size_t(size) + 128, fill);
    const uintptr_t base = (reinterpret_cast<uintptr_t>(storage.data()) + 63) & ~uintptr_t(63);
    at = reinterpret_cast<uint8_t*>(base + offset);
  }
  RymFilterGaussianSpec_L* spec() { return reinterpret_cast<RymFilterGaussianSpec_L*>(at); }
  std::vector<uint8_t> storage;
  // Points into storage's heap memory, so a copied SpecBlock would still refer to the original's
  // bytes. The helpers below take the block by reference.
  uint8_t* at;
};

// Fixes every argument but kernel size and sigma. The 64-byte init buffer matches the init size
// expected in the first test, and rymElem16s is the value the header check looks for.
RymResult Init(SpecBlock& b, int k, float sigma) {
  RymSize64 roi{10, 10};
  uint8_t initBuf[64];
  return rymiFilterGaussianInit_L(&roi, k, sigma, rymBorderReplicate, rymElem16s, 1, b.spec(), initBuf);
}

// Copies the k / 2 + 1 weights out of the block, outermost first and centre last; k = 7 gives four
// floats.
std::vector<float> Weights(SpecBlock& b, int k) {
  std::vector<float> h(size_t(k / 2 + 1));
  std::memcpy(h.data(), rym::GaussRingKernelOf(b.spec()), h.size() * 4);
  return h;
}

TEST(GaussRingInit, HalfKernelAndHeader) {
  SpecBlock b(3);
  ASSERT_EQ(Init(b, 3, 1.0f), rymOk);
  // With sigma 1 the divisor 2 x sigma^2 is 2 and the outer distance is 1, hence exp(-1 / 2). The
  // comparisons are exact, so the steps here must round as Init's do: the weights come out near
  // 0.274 and 0.452.
  const float e = rym::Exp_32f(-0.5f);
  const float rec = 1.0f / (1.0f + std::fma(2.0f, e, 0.0f));
  const std::vector<float> h = Weights(b, 3);
  EXPECT_EQ(h[0], e * rec);
  EXPECT_EQ(h[1], 1.0f * rec);
  int32_t words[5];
  // Five words are 20 bytes. The block sits on a 64-byte boundary here, which puts the kernel at
  // byte 64, clear of them.
  std::memcpy(words, b.at, sizeof words);
  EXPECT_EQ(words[0], 3);
  EXPECT_EQ(words[1], 64);
  EXPECT_EQ(words[2], rymElem16s);
  EXPECT_EQ(uint32_t(words[3]), 0xEEEEEEEEu);  // word 4 keeps what the block held
  EXPECT_EQ(words[4], 0);

  // Tiny sigma: every off-centre weight underflows, 0 .. 0, 1.
  SpecBlock tiny(7);
  // d is 0.0002, so even the nearest neighbour gets exp(-5000), which is 0 in float. The sum stays
  // 0 and the centre keeps exactly 1.
  ASSERT_EQ(Init(tiny, 7, 0.01f), rymOk);
  EXPECT_EQ(Weights(tiny, 7), (std::vector<float>{0, 0, 0, 1}));
  // Infinite sigma: equal weights 1 / k; NaN passes and gives NaN weights.
  SpecBlock flat(5);
  // Dividing by an infinite d makes each exponent zero and each raw weight 1; the sum is 2 + 2 and
  // the scale 1 / (1 + 4).
  ASSERT_EQ(Init(flat, 5, std::numeric_limits<float>::infinity()), rymOk);
  for (float w : Weights(flat, 5)) EXPECT_EQ(w, 1.0f * (1.0f / 5.0f));
  SpecBlock nan(5);
  ASSERT_EQ(Init(nan, 5, std::nanf("")), rymOk);
  // A NaN scale reaches the centre weight too. NaN differs from itself, so equality could not test
  // this.
  for (float w : Weights(nan, 5)) EXPECT_TRUE(std::isnan(w));
}

TEST(GaussRingInit, KernelPlacementFollowsTheBlockAddress) {
  SpecBlock at44(3, 44), at0(3, 0);
  ASSERT_EQ(Init(at44, 3, 1.0f), rymOk);
  ASSERT_EQ(Init(at0, 3, 1.0f), rymOk);
  // The kernel starts at the first 64-byte boundary at or after byte 20 of the block. From offset
  // 44 that is 44 + 20 = 64, right behind the header; from offset 0 it is byte 64. Moving a block
  // to an address with another alignment would therefore misplace its kernel.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(rym::GaussRingKernelOf(at44.spec())) - at44.at, 20);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(rym::GaussRingKernelOf(at0.spec())) - at0.at, 64);
  EXPECT_EQ(Weights(at44, 3), Weights(at0, 3));
}

// From the width case on, a row also carries errors that belong to later checks, so its result
// pins the order: size, kernel, type, channels, sigma, border. Width 0, for instance, comes with
// kernel 2, sigma 0 and border 0x100.
TEST(GaussRingInit, ChecksInOrderWriteNothing) {
  struct Case { const char* what; RymResult want; int k; float sigma; int border, type, ch; bool nullSpec, nullInit, nullRoi; int64_t w; };
  const Case cases[] = {
      {"null spec", rymErrNullPointer, 3, 1, 1, rymElem8u, 1, true, false, false, 5},
      {"null init buffer", rymErrNullPointer, 3, 1, 1, rymElem8u, 1, false, true, false, 5},
      {"null roi", rymErrNullPointer, 3, 1, 1, rymElem8u, 1, false, false, true, 5},
      {"width 0", rymErrBadSize, 2, 0, 0x100, rymElem8u, 1, false, false, false, 0},
      {"kernel 2", rymErrBadArgument, 2, 0, 0x100, 99, 9, false, false, false, 5},
      {"type", rymErrBadElemType, 3, 0, 0x100, 99, 9, false, false, false, 5},
      {"channels", rymErrChannelLayout, 3, 0, 0x100, rymElem8u, 2, false, false, false, 5},
      {"sigma 0", rymErrBadArgument, 3, 0, 0x100, rymElem8u, 1, false, false, false, 5},
      {"sigma -1", rymErrBadArgument, 3, -1, 1, rymElem8u, 1, false, false, false, 5},
      {"border 0x100", rymErrBadBorder, 3, 1, 0x100, rymElem8u, 1, false, false, false, 5},
      {"border 0xC0", rymErrBadBorder, 3, 1, 0xC0, rymElem8u, 1, false, false, false, 5},
  };
  for (const Case& c : cases) {
    SpecBlock b(5);
    // The copy takes in the padding around the block, so a stray write before or after the spec
    // shows up as well.
    const std::vector<uint8_t> before = b.storage;
    RymSize64 roi{c.w, 4};
    uint8_t initBuf[64];
    EXPECT_EQ(rymiFilterGaussianInit_L(c.nullRoi ? nullptr : &roi, c.k, c.sigma, RymBorderKind(c.border),
                                       RymElemType(c.type), c.ch, c.nullSpec ? nullptr : b.spec(),
                                       c.nullInit ? nullptr : initBuf),
              c.want)
        << c.what;
    EXPECT_EQ(b.storage, before) << c.what;
  }
}

}  // namespace
