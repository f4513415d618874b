// Bit-image dilation and erosion against the 8u operation on the unpacked image (0 / 255
// pixels): bit offsets 0 to 7, masks of every shape, the replicate, neutral and constant rules
// with side flags, regions that take every path; source bytes outside what may be read are
// poisoned, destination bits outside the region must keep their values. Also the spec, the
// row kernels and the check orders.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morph_harness.h"
#include "morphology/dilate_erode/morph.h"
#include "rymcv.h"
#include "support/random.h"

namespace {

// Pixel 0 of a byte is its least significant bit, so position 11 is bit 3 of byte 1. Packed values
// below therefore read right to left: the row 1 1 0 0 is 0x3.
inline bool Bit(const uint8_t* row, int64_t pos) { return (row[pos >> 3] >> (pos & 7)) & 1; }

// Rows of packed bits: region pixel x of row y at bit base + x of that row; readable bytes are
// those holding pixels -left .. w - 1 + right of rows -top .. h - 1 + bottom.
class BitCanvas {
 public:
  // The constructor fills every byte with random values before poisoning, because the fill itself
  // writes to bytes that are off limits afterwards. It then opens the readable bytes row by row.
  BitCanvas(int w, int h, int offset, int margin, morphtest::Reach r, rymtest::Rng& rng) : m_(margin) {
    // Rounds 512 + left up to the next position whose low three bits equal the offset. The
    // remainder of a negative number is negative in C++, hence the + 8 and second % 8. With left 1
    // and offset 0: -513 % 8 is -1, which becomes 7, and the base is 520. At least 512 bits stay
    // in front of the leftmost readable pixel.
    base_ = 512 + r.left + ((offset - (512 + r.left)) % 8 + 8) % 8;
    // Bytes for the row and its right margin, rounded up to a multiple of 64. Base 520, width 37
    // and margin 10 need 71 bytes and get 128.
    step_ = ((base_ + w + margin + 7) / 8 + 63) & ~int64_t(63);
    // The extra 64 bytes leave room for moving the start up to a 64-byte boundary. data_ points
    // into this vector, so it must not be resized later.
    mem_.resize(size_t(step_ * (h + 2 * margin)) + 64);
    data_ = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(mem_.data()) + 63) & ~uintptr_t(63));
    rng.FillBytes(data_, size_t(step_ * (h + 2 * margin)));
    morphtest::Poison(mem_.data(), mem_.size());
    // First and last readable byte, both inclusive. Base 520, width 37 and a reach of 1 on both
    // sides give bytes 64 to 69. Access is granted by whole bytes, so an edge byte can also hold
    // bits beyond the reach; those carry random values.
    const int64_t b0 = (base_ - r.left) >> 3, b1 = (base_ + w - 1 + r.right) >> 3;
    for (int y = -r.top; y < h + r.bottom; ++y) morphtest::Unpoison(row(y) + b0, size_t(b1 - b0 + 1));
  }
  // Runs before the vector is destroyed, so the memory goes back to the allocator without poison
  // on it.
  ~BitCanvas() { morphtest::Unpoison(mem_.data(), mem_.size()); }
  // Accepts y from -margin to h + margin - 1; the first margin rows of the storage lie above the
  // region.
  uint8_t* row(int y) { return data_ + int64_t(y + m_) * step_; }
  const uint8_t* row(int y) const { return data_ + int64_t(y + m_) * step_; }
  // The byte holding pixel 0. It has to be passed together with offset(), which tells where in
  // that byte the pixel sits.
  uint8_t* first() { return row(0) + (base_ >> 3); }
  int offset() const { return int(base_ & 7); }
  int64_t step() const { return step_; }
  // Reads the canvas directly, so it may be called for readable pixels alone; on others it would
  // touch poisoned bytes.
  bool at(int x, int y) const { return Bit(row(y), base_ + x); }

 private:
  int m_;
  int64_t base_ = 0, step_ = 0;
  std::vector<uint8_t> mem_;
  uint8_t* data_ = nullptr;
};

struct BitMask {
  const char* name;
  int w, h;
  std::vector<uint8_t> bytes;
};

// The generator has a fixed seed, so the random masks are the same in each run. A cell counts as
// set when its byte is nonzero, which is why one mask uses 0x80 in place of 1.
std::vector<BitMask> BitMasks() {
  rymtest::Rng rng(3);
  std::vector<uint8_t> r73(21), r95(45);
  for (auto& b : r73) b = rng.Int(0, 1) ? 0x80 : 0;
  for (auto& b : r95) b = rng.Int(0, 2) == 0 ? 1 : 0;
  // Cell 10 is row 1, column 3, the anchor of a 7 x 3 mask. Setting it guarantees that this mask
  // is not empty, whatever the generator gave.
  r73[10] = 1;
  std::vector<uint8_t> far9(9, 0);
  // The one set cell is the last, four pixels right of the anchor at column 4, so each result
  // depends on a pixel at a distance and not on its own.
  far9[8] = 1;
  return {{"full3x3", 3, 3, std::vector<uint8_t>(9, 1)},
          {"hole3x3", 3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1}},
          {"col1x5", 1, 5, std::vector<uint8_t>(5, 1)},
          {"row5x1", 5, 1, std::vector<uint8_t>(5, 1)},
          {"even2x2", 2, 2, {1, 1, 1, 1}},
          {"even4x3", 4, 3, {1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0}},
          {"random7x3", 7, 3, r73},
          {"random9x5", 9, 5, r95},
          {"far9x1", 9, 1, far9},
          {"one1x1", 1, 1, {1}},
          {"zero3x3", 3, 3, std::vector<uint8_t>(9, 0)}};
}

// One combination to try: so and dof are the source and destination bit offsets, word is the
// border word, value the border value, and large selects the 64-bit functions.
struct BitRun {
  bool dilate;
  bool large;
  int w, h, so, dof, word;
  uint8_t value;
};

// Runs the bit operation and the 8u operation on the unpacked canvas and compares.
void RunBit(const BitMask& m, const BitRun& run, uint64_t seed) {
  rymtest::Rng rng(seed);
  // The anchor is the middle cell, rounded down for even sizes: a mask 4 wide has 1 column left of
  // it and 2 to the right.
  const int ax = (m.w - 1) >> 1, ay = (m.h - 1) >> 1, rx = m.w - 1 - ax, by = m.h - 1 - ay;
  const bool all = run.word == 0xF0;
  morphtest::Reach reach;
  // A side flag in the word means that real pixels beyond that side are read, so the reach grows
  // by the mask's extent there. Word 0x26 opens the bottom alone, 0xC6 the left and right.
  if (all || (run.word & 0x40)) reach.left = ax;
  if (all || (run.word & 0x80)) reach.right = rx;
  if (all || (run.word & 0x10)) reach.top = ay;
  if (all || (run.word & 0x20)) reach.bottom = by;
  // Must not be less than the largest mask extent, which is 4 for the masks 9 wide. Otherwise the
  // canvas and the unpacked image would be indexed outside their rows.
  const int margin = 10;
  BitCanvas src(run.w, run.h, run.so, margin, reach, rng);
  const std::string what = std::string(m.name) + " " + std::to_string(run.w) + "x" + std::to_string(run.h) + " word " +
                           std::to_string(run.word) + " so " + std::to_string(run.so) + " do " +
                           std::to_string(run.dof) + (run.dilate ? " dilate" : " erode") + (run.large ? " _L" : "");
  // Destination bits with random neighbours.
  const int64_t dstep = (run.dof + run.w + 7) / 8 + 3;
  std::vector<uint8_t> dst(size_t(dstep * run.h + 8));
  rng.FillBytes(dst.data(), dst.size());
  const std::vector<uint8_t> before = dst;
  RymResult r;
  if (!run.large) {
    int s = 0, b = 0;
    ASSERT_EQ(rymiMorphologyBorderGetSize_1u_C1R({run.w, run.h}, {m.w, m.h}, &s, &b), rymOk);
    // The spec is placed one byte into its vector, so the functions are also exercised with a spec
    // address that is not aligned.
    std::vector<uint8_t> spec(static_cast<size_t>(s) + 1), buf(static_cast<size_t>(b));
    auto* sp = reinterpret_cast<RymMorphBitSpec*>(spec.data() + 1);
    ASSERT_EQ(rymiMorphologyBorderInit_1u_C1R({run.w, run.h}, m.bytes.data(), {m.w, m.h}, sp, buf.data()), rymOk);
    r = run.dilate ? rymiDilateBorder_1u_C1R(src.first(), int(src.step()), src.offset(), dst.data(), int(dstep),
                                             run.dof, {run.w, run.h}, run.word, run.value, sp, buf.data())
                   : rymiErodeBorder_1u_C1R(src.first(), int(src.step()), src.offset(), dst.data(), int(dstep), run.dof,
                                            {run.w, run.h}, run.word, run.value, sp, buf.data());
  } else {
    const RymSize64 roi{run.w, run.h}, ms{m.w, m.h};
    int64_t s = 0, b = 0;
    // Size and init calls of the erosion and dilation families are mixed on purpose of coverage:
    // one spec and one buffer size have to serve both operations. The work buffer starts 3 bytes
    // in, again to give an unaligned address.
    ASSERT_EQ(rymiErodeGetSpecSize_L(&roi, &ms, &s), rymOk);
    ASSERT_EQ(rymiDilateGetBufferSize_L(&roi, &ms, rymElem1u, 1, &b), rymOk);
    std::vector<uint8_t> spec(static_cast<size_t>(s)), buf(static_cast<size_t>(b) + 3);
    auto* sp = reinterpret_cast<RymDilateErodeSpec*>(spec.data());
    ASSERT_EQ(rymiDilateInit_L(&roi, m.bytes.data(), &ms, sp), rymOk);
    r = run.dilate ? rymiDilate_1u_C1R_L(src.first(), src.step(), src.offset(), dst.data(), dstep, run.dof, &roi,
                                         run.word, &run.value, sp, buf.data() + 3)
                   : rymiErode_1u_C1R_L(src.first(), src.step(), src.offset(), dst.data(), dstep, run.dof, &roi,
                                        run.word, &run.value, sp, buf.data() + 3);
  }
  // A fatal assertion leaves this function alone; the caller's loop goes on with the next
  // combination.
  ASSERT_EQ(r, rymOk) << what;
  // The 8u operation on the unpacked image with its margin.
  const int uw = run.w + 2 * margin, uh = run.h + 2 * margin;
  std::vector<uint8_t> unpacked(size_t(uw) * uh), out(size_t(run.w) * run.h);
  for (int y = -margin; y < run.h + margin; ++y)
    for (int x = -margin; x < run.w + margin; ++x) {
      const bool readable = x >= -reach.left && x < run.w + reach.right && y >= -reach.top && y < run.h + reach.bottom;
      // The readable test must come first: its short circuit keeps at() away from poisoned bytes.
      // Pixels out of reach become 0.
      unpacked[size_t(y + margin) * uw + (x + margin)] = readable && src.at(x, y) ? 255 : 0;
    }
  int s = 0, b = 0;
  ASSERT_EQ(rymiMorphologyBorderGetSize_8u_C1R({run.w, run.h}, {m.w, m.h}, &s, &b), rymOk);
  std::vector<uint8_t> spec8(static_cast<size_t>(s)), buf8(static_cast<size_t>(b));
  auto* sp8 = reinterpret_cast<RymMorphBorderSpec*>(spec8.data());
  ASSERT_EQ(rymiMorphologyBorderInit_8u_C1R({run.w, run.h}, m.bytes.data(), {m.w, m.h}, sp8, buf8.data()), rymOk);
  const uint8_t* u0 = unpacked.data() + size_t(margin) * uw + margin;
  // Any nonzero border value stands for a 1 bit, so 0x80 becomes 255 here just as 1 does.
  const uint8_t v8 = run.value ? 255 : 0;
  ASSERT_EQ(run.dilate ? rymiDilateBorder_8u_C1R(u0, uw, out.data(), run.w, {run.w, run.h}, run.word, v8, sp8, buf8.data())
                       : rymiErodeBorder_8u_C1R(u0, uw, out.data(), run.w, {run.w, run.h}, run.word, v8, sp8, buf8.data()),
            rymOk);
  int bad = 0;
  for (int y = 0; y < run.h; ++y) {
    const uint8_t* d = dst.data() + y * dstep;
    const uint8_t* o = before.data() + y * dstep;
    // Walks every bit of the stride, including those before the offset and in the spare bytes.
    // Inside the region the 8u result decides, elsewhere the value saved before the call. At most
    // three mismatches per run are reported.
    for (int64_t pos = 0; pos < dstep * 8; ++pos) {
      const int64_t x = pos - run.dof;
      const bool want = (x >= 0 && x < run.w) ? out[size_t(y) * run.w + size_t(x)] != 0 : Bit(o, pos);
      if (Bit(d, pos) != want && bad++ < 3) ADD_FAILURE() << what << " at bit " << pos << " row " << y;
    }
  }
  for (size_t i = size_t(dstep * run.h); i < dst.size(); ++i) EXPECT_EQ(dst[i], before[i]) << what;
}

TEST(MorphBit, AgainstUnpacked8u) {
  struct Region {
    int w, h;
  };
  const Region regions[] = {{1, 1}, {5, 1}, {16, 3}, {37, 9}, {4, 12}, {20, 2}, {3, 17}};
  const int words[] = {0x01, 0x05, 0x06, 0xF0, 0x11, 0x26, 0x45, 0x81, 0x16, 0x106, 0xC6, 0x31};
  uint64_t seed = 11;
  // 11 masks, 7 regions, 12 words and 2 operations make 1848 runs. The seed goes up by one per
  // run, so inserting an entry in a list changes the offsets, value and pixels of the runs after
  // it.
  for (const BitMask& m : BitMasks())
    for (const Region& g : regions)
      for (int word : words)
        for (int op = 0; op < 2; ++op) {
          ++seed;
          // Everything but mask, region, word and operation is derived from the seed. Seed 12, the
          // first, gives source offset 4, destination offset 1, border value 0 and the 64-bit
          // function.
          const BitRun run{op == 0, seed % 4 == 0, g.w, g.h, int(seed % 8), int((seed / 8) % 8), word,
                           uint8_t(seed % 3 == 0 ? 0 : (seed % 3 == 1 ? 1 : 0x80))};
          RunBit(m, run, seed);
        }
}

TEST(MorphBit, WorkedRows) {
  const BitMask mask3{"row3x1", 3, 1, {1, 1, 1}};
  // Row 1 1 0 0 with a 3 x 1 mask: dilation 1 1 1 0 (constant 1: 1 1 1 1), erosion
  // 1 0 0 0 (replicate, neutral), 0 0 0 0 (constant 0).
  struct Case {
    bool dilate;
    int word;
    uint8_t value;
    uint8_t want;
  };
  // Bit 0 is the leftmost pixel, so 1 1 1 0 is written 0x7. With constant 1 the last pixel has a 1
  // to its right outside the row, hence 0xF. With constant 0 erosion also loses pixel 0, whose
  // left neighbour is then 0.
  const Case cases[] = {{true, 1, 0, 0x7}, {true, 5, 0, 0x7}, {true, 6, 0, 0x7}, {true, 6, 1, 0xF},
                        {false, 1, 0, 0x1}, {false, 5, 0, 0x1}, {false, 6, 0, 0x0}};
  for (const Case& c : cases) {
    int s = 0, b = 0;
    ASSERT_EQ(rymiMorphologyBorderGetSize_1u_C1R({4, 1}, {3, 1}, &s, &b), rymOk);
    std::vector<uint8_t> spec(static_cast<size_t>(s)), buf(static_cast<size_t>(b));
    auto* sp = reinterpret_cast<RymMorphBitSpec*>(spec.data());
    ASSERT_EQ(rymiMorphologyBorderInit_1u_C1R({4, 1}, mask3.bytes.data(), {3, 1}, sp, buf.data()), rymOk);
    const uint8_t src = 0x3;
    // The upper four bits lie outside the 4-pixel region and have to survive, so they are set
    // beforehand and expected again in the result.
    uint8_t dst = 0xF0;
    ASSERT_EQ(c.dilate ? rymiDilateBorder_1u_C1R(&src, 1, 0, &dst, 1, 0, {4, 1}, c.word, c.value, sp, buf.data())
                       : rymiErodeBorder_1u_C1R(&src, 1, 0, &dst, 1, 0, {4, 1}, c.word, c.value, sp, buf.data()),
              rymOk);
    EXPECT_EQ(dst, 0xF0 | c.want) << c.dilate << " " << c.word;
  }
  // A 3 x 3 full mask on one pixel with constant 1: dilation gives 1 whatever the pixel.
  const uint8_t m9[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  int s = 0, b = 0;
  ASSERT_EQ(rymiMorphologyBorderGetSize_1u_C1R({1, 1}, {3, 3}, &s, &b), rymOk);
  std::vector<uint8_t> spec(static_cast<size_t>(s)), buf(static_cast<size_t>(b));
  auto* sp = reinterpret_cast<RymMorphBitSpec*>(spec.data());
  ASSERT_EQ(rymiMorphologyBorderInit_1u_C1R({1, 1}, m9, {3, 3}, sp, buf.data()), rymOk);
  const uint8_t zero = 0;
  uint8_t dst = 0;
  ASSERT_EQ(rymiDilateBorder_1u_C1R(&zero, 1, 0, &dst, 1, 0, {1, 1}, 6, 1, sp, buf.data()), rymOk);
  EXPECT_EQ(dst, 1);
  // The erosion row kernel: 3 x 1 mask, source 0xF6 0xFF, width 6, destination 0x80 -> 0xB0.
  const uint8_t row[2] = {0xF6, 0xFF}, unset[3] = {0, 0, 0};
  uint8_t d = 0x80;
  // Result x combines source pixels x to x + 2. From the low bit up, 0xF6 is 0 1 1 0 1 1 1 1, so
  // only x = 4 and 5 see three ones, giving 0x30. Bits 6 and 7 are beyond the width and keep their
  // old values, which adds 0x80.
  rym::ErodeBitRow_1u(row, 2, 0, &d, 0, 6, unset, 3, 1);
  EXPECT_EQ(d, 0xB0);
  // Destination offset 3, eight results from an aligned source.
  const uint8_t ones[2] = {0xFF, 0x00}, set1[1] = {0xFF};
  uint8_t two[2] = {0x05, 0xA8};
  // The eight ones go to bits 3 to 10: 0x05 | 0xF8 is 0xFD and 0xA8 | 0x07 is 0xAF. The low three
  // bits of the first byte and the high five of the second are kept.
  rym::DilateBitRow_1u(ones, 1, 0, two, 3, 8, set1, 1, 1);
  EXPECT_EQ(two[0], 0xFD);
  EXPECT_EQ(two[1], 0xAF);
}

TEST(MorphBit, Spec) {
  const uint8_t m[9] = {1, 0, 2, 3, 0, 5, 0, 7, 0};
  // 112 bytes up to the mask copy, then three arrays of 9 bytes that start 16 bytes apart, which
  // ends at 160.
  std::vector<uint8_t> block(160);
  uint8_t buf[8];
  ASSERT_EQ(rymiMorphologyBorderInit_1u_C1R({20, 4}, m, {3, 3}, reinterpret_cast<RymMorphBitSpec*>(block.data()), buf),
            rymOk);
  RymMorphBitSpec s;
  // Copied out because a byte vector is not a spec object. The pointers inside the copy still
  // refer to the block, which the next checks rely on.
  std::memcpy(&s, block.data(), sizeof s);
  EXPECT_EQ(s.maskData, block.data() + 112);
  EXPECT_EQ(s.unsetTable, block.data() + 128);
  EXPECT_EQ(s.setTable, block.data() + 144);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 112, block.begin() + 121), std::vector<uint8_t>(m, m + 9));
  // The mask is stored unchanged, while the tables reduce it to 0 and 0xFF: unsetTable has 0xFF
  // where the mask byte is 0, setTable is its complement.
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 128, block.begin() + 137),
            (std::vector<uint8_t>{0, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 144, block.begin() + 153),
            (std::vector<uint8_t>{0xFF, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0xFF, 0}));
  EXPECT_EQ(s.bandStride, 32);
  EXPECT_EQ(s.rightExtent, 1);
  EXPECT_EQ(s.bottomExtent, 1);
  EXPECT_EQ(s.shapeCode, 0);
  EXPECT_EQ(s.roiWidth, 20);
  EXPECT_EQ(s.reserved4, 1);
  EXPECT_EQ(s.reserved5, -1);
  const uint8_t m43[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(rymiMorphologyBorderInit_1u_C1R({20, 4}, m43, {4, 3}, reinterpret_cast<RymMorphBitSpec*>(block.data()), buf),
            rymOk);
  std::memcpy(&s, block.data(), sizeof s);
  EXPECT_EQ(s.anchorX, 1);
  EXPECT_EQ(s.anchorY, 1);
  EXPECT_EQ(s.rightExtent, 2);
  EXPECT_EQ(s.bottomExtent, 1);
  const uint8_t z[9] = {};
  // The block still holds the previous spec, so the null tables and zero fields checked below must
  // be written by the init call and cannot be left over from fresh memory.
  ASSERT_EQ(rymiMorphologyBorderInit_1u_C1R({20, 4}, z, {3, 3}, reinterpret_cast<RymMorphBitSpec*>(block.data()), buf),
            rymOk);
  std::memcpy(&s, block.data(), sizeof s);
  EXPECT_EQ(s.shapeCode, 3);
  EXPECT_EQ(s.unsetTable, nullptr);
  EXPECT_EQ(s.setTable, nullptr);
  EXPECT_EQ(s.reserved1, static_cast<const void*>(block.data() + 112));
  EXPECT_EQ(s.bandStride, 0);
  EXPECT_EQ(s.anchorX, 0);
}

TEST(MorphBit, Checks) {
  const uint8_t m9[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::vector<uint8_t> spec(4096), buf(4096), src(64, 0xFF), dst(64, 0);
  auto* sp = reinterpret_cast<RymMorphBitSpec*>(spec.data());
  ASSERT_EQ(rymiMorphologyBorderInit_1u_C1R({16, 4}, m9, {3, 3}, sp, buf.data()), rymOk);
  const uint8_t* s = src.data() + 8;
  uint8_t* d = dst.data() + 8;
  // Fixes erosion and border value 1; the calls below differ from a valid one in the argument
  // under test, except where two errors compete.
  auto run = [&](const uint8_t* a, int as, int ao, uint8_t* b, int bs, int bo, RymSize32 r, int w,
                 const RymMorphBitSpec* p, uint8_t* bf) { return rymiErodeBorder_1u_C1R(a, as, ao, b, bs, bo, r, w, 1, p, bf); };
  EXPECT_EQ(run(nullptr, 2, 0, d, 2, 0, {16, 4}, 1, sp, buf.data()), rymErrNullPointer);
  EXPECT_EQ(run(s, 2, 0, d, 2, 0, {16, 4}, 1, sp, nullptr), rymErrNullPointer);
  EXPECT_EQ(run(s, 2, -1, d, 2, 0, {16, 4}, 1, sp, buf.data()), rymErrBadSize);
  EXPECT_EQ(run(s, 2, 0, d, 2, 8, {16, 4}, 1, sp, buf.data()), rymErrBadSize);
  EXPECT_EQ(run(s, 2, 0, d, 2, 0, {0, 4}, 1, sp, buf.data()), rymErrBadSize);
  // 16 pixels at offset 0 need 2 bytes per row, so a step of 1 is too short.
  EXPECT_EQ(run(s, 1, 0, d, 2, 0, {16, 4}, 1, sp, buf.data()), rymErrBadStep);
  EXPECT_EQ(run(s, 2, 0, d, 2, 0, {16, 4}, 0x13, sp, buf.data()), rymErrBadBorder);
  EXPECT_EQ(run(s, 2, 0, d, 2, 0, {16, 4}, 0x1006, sp, buf.data()), rymErrBadBorder);
  EXPECT_EQ(run(s, 2, 0, d, 2, 0, {16, 4}, 0x1F0, sp, buf.data()), rymErrBadBorder);
  // Both the border word and the in-place use are wrong here. The border error must win; the next
  // call, with a valid word, shows the in-place error.
  EXPECT_EQ(run(s, 2, 0, const_cast<uint8_t*>(s), 2, 0, {16, 4}, 0x13, sp, buf.data()), rymErrBadBorder);
  EXPECT_EQ(run(s, 2, 0, const_cast<uint8_t*>(s), 2, 0, {16, 4}, 1, sp, buf.data()), rymErrInPlace);
  // The steps are 3 because 17 pixels take 3 bytes; with 2 the step error could hide the spec
  // error.
  EXPECT_EQ(run(s, 3, 0, d, 3, 0, {17, 4}, 1, sp, buf.data()), rymErrBadSpec);  // wider than the spec
  // An exact copy at another address is refused: the spec holds pointers into its own block and
  // must be used where it was initialised.
  std::vector<uint8_t> moved(spec);
  EXPECT_EQ(run(s, 2, 0, d, 2, 0, {16, 4}, 1, reinterpret_cast<RymMorphBitSpec*>(moved.data()), buf.data()),
            rymErrBadSpec);
  // Has to stay ahead of the first successful call, since it shows that none of the rejected calls
  // wrote to the destination.
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0), 64);
  EXPECT_EQ(run(s, 2, 0, d, 2, 0, {16, 4}, 0x106, sp, buf.data()), rymOk);
  // 64-bit forms: the null value and in-place order differs between the two.
  const RymSize64 roi{16, 4}, ms{3, 3};
  std::vector<uint8_t> spec64(8192);
  auto* sp64 = reinterpret_cast<RymDilateErodeSpec*>(spec64.data());
  ASSERT_EQ(rymiErodeInit_L(&roi, m9, &ms, sp64), rymOk);
  // Word 6 needs a border value, so null is an error here, whereas the last call passes null with
  // word 1 and succeeds.
  EXPECT_EQ(rymiErode_1u_C1R_L(s, 2, 0, const_cast<uint8_t*>(s), 2, 0, &roi, 6, nullptr, sp64, buf.data()),
            rymErrNullPointer);
  EXPECT_EQ(rymiDilate_1u_C1R_L(s, 2, 0, const_cast<uint8_t*>(s), 2, 0, &roi, 6, nullptr, sp64, buf.data()),
            rymErrInPlace);
  const RymSize64 huge{0x7FFFFFFF, 4};
  // The steps are large enough for the huge width, so the size limit is what gets reported, even
  // though the spec was made for a width of 16.
  EXPECT_EQ(rymiDilate_1u_C1R_L(s, int64_t(1) << 40, 0, d, int64_t(1) << 40, 0, &huge, 1, nullptr, sp64, buf.data()),
            rymErrSizeOverLimit);
  EXPECT_EQ(rymiErode_1u_C1R_L(s, int64_t(1) << 40, 0, d, int64_t(1) << 40, 0, &huge, 1, nullptr, sp64, buf.data()),
            rymErrSizeOverLimit);
  EXPECT_EQ(rymiErode_1u_C1R_L(s, 2, 0, d, 2, 0, &roi, 3, nullptr, sp64, buf.data()), rymErrBadBorder);
  EXPECT_EQ(rymiErode_1u_C1R_L(s, 2, 0, d, 2, 0, &roi, 1, nullptr, sp64, buf.data()), rymOk);
}

}  // namespace
