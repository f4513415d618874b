// Bit-image dilation and erosion (bordered and 64-bit-size forms) and the bordered compound
// operations under random regions, bit offsets, masks, border words and values: every
// accepted call against the 8u operation on the unpacked image (0 / 255 pixels), the source
// exactly the bytes that hold the region and the in-memory sides' reach, every destination bit
// outside the region kept, specs and work buffers exactly as large as the size queries say;
// refused words, in-place calls and regions wider than the spec's leave the destination as it
// was.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "morphology/advanced/advanced_harness.h"

namespace {

using advtest::Op;
using rymfuzz::Exact;
using rymfuzz::Input;

// Draws one random case per input, runs a bit-image operation on it and judges the result against
// the matching 8u operation on the same picture. A draw in the entry point picks single dilation
// or erosion, or the compound operations. Both paths keep one order: draw the arguments and the
// status they must give, size and fill the source, snapshot the destination, query and build the
// spec, call, check the status, then compare every destination bit. Bit reads packed pixels for
// both unpacking and comparing, lowest bit first. It also takes negative positions: -3 is bit 5 of
// the byte before the row pointer.
bool Bit(const uint8_t* row, int64_t pos) { return (row[pos >> 3] >> (pos & 7)) & 1; }

void Run(Input& in) {
  const bool dilate = in.OneIn(2), large = in.OneIn(3);
  const int w = int(in.Int(1, 80)), h = int(in.Int(1, 24));
  const int mw = int(in.Int(1, 9)), mh = int(in.Int(1, 7));
  std::vector<uint8_t> mask(size_t(mw) * mh);
  const int density = int(in.Int(0, 4));
  // Density 0 sets every byte; a density of 4 sets a byte only when the draw is 4. Nothing keeps
  // the mask from coming out all zero, and Init has to accept that as well.
  for (uint8_t& b : mask) b = density == 0 || in.Int(0, 4) >= density ? uint8_t(in.Int(1, 255)) : 0;
  // The low four bits carry the border rule and the high four the in-memory sides: rule 5 with a
  // drawn byte 0x9C gives 0x95. 0xF0 alone means all four sides in memory.
  int word = in.OneIn(8) ? 0xF0 : in.Pick<int>({1, 5, 6}) | (int(in.Byte()) & 0xF0);
  // Zero gets its own draw because a bit image only distinguishes zero from nonzero values.
  const uint8_t value = in.OneIn(2) ? 0 : uint8_t(in.Int(1, 255));
  const int so = int(in.Int(0, 7)), dof = int(in.Int(0, 7));
  RymResult expect = rymOk;
  bool inPlace = false;
  // The spec may be built for a region up to 20 pixels wider than the call's, so an accepted call
  // must also work with a spec larger than it needs.
  RymSize32 specRoi{w + int(in.Int(0, 20)), h};
  // At most one reason for refusal is drawn per case, so the expected status does not depend on
  // the order in which the operation makes its checks.
  switch (in.OneIn(8) ? int(in.Int(1, 3)) : 0) {
    case 1: word = in.Pick<int>({3, 0x13, 0, 2, 0x1000}); expect = rymErrBadBorder; break;
    case 2: inPlace = true; expect = rymErrInPlace; break;
    case 3:
      // A region one pixel wide has no narrower valid spec, so that draw stays an ordinary
      // accepted case.
      if (w > 1) {
        specRoi.width = int(in.Int(1, w - 1));
        expect = rymErrBadSpec;
      }
      break;
    default: break;
  }

  // Reach of each in-memory side, from the anchor of the odd-padded mask.
  const int wo = mw | 1, ho = mh | 1, ax = (wo - 1) >> 1, ay = (ho - 1) >> 1;
  const bool all = word == 0xF0;
  const bool ok = expect == rymOk;
  // A mask 4 wide is padded to 5 with its anchor at 2, so a flagged left or right side reaches 2
  // pixels. Unflagged sides reach 0. A call that must be refused gets no reach at all, whatever
  // its word says, so its source holds only the region's own bytes.
  const int left = ok && (all || (word & 0x40)) ? ax : 0, right = ok && (all || (word & 0x80)) ? wo - 1 - ax : 0;
  const int top = ok && (all || (word & 0x10)) ? ay : 0, bottom = ok && (all || (word & 0x20)) ? ho - 1 - ay : 0;
  // Bytes of a source row, relative to the region's first byte: b0 .. b1.
  const int64_t b0 = (int64_t(so) - left) >> 3, b1 = (int64_t(so) + w - 1 + right) >> 3;
  // The shifts above must round down, which a division would not do for negative positions. With
  // offset 1, width 8 and a reach of 2 on both sides, b0 is -1 >> 3 = -1 and b1 is 10 >> 3 = 1, so
  // a row takes 3 bytes.
  const int64_t rowBytes = b1 - b0 + 1;
  const int64_t step = rowBytes + in.Int(0, 3);
  const int rows = top + h + bottom;
  // The last row is counted without its step padding, so the block ends at the last byte the
  // operation may read.
  Exact src(size_t(rows - 1) * size_t(step) + size_t(rowBytes), size_t(in.Int(0, 15)));
  rymtest::Rng rng(in.Bits32());
  const int ones = int(in.Int(1, 7));  // about ones / 8 of the bits set
  for (size_t i = 0; i < src.size(); ++i) {
    uint8_t b = 0;
    for (int k = 0; k < 8; ++k) b = uint8_t(b | (rng.Int(0, 7) < ones ? 1 << k : 0));
    src.data()[i] = b;
  }
  // b0 is zero or negative, so subtracting it moves forward past the bytes that hold only left
  // reach. The result addresses the byte with the region's first pixel, and rows above it are
  // reached with negative multiples of the step.
  uint8_t* first = src.data() + size_t(top) * size_t(step) - b0;

  // Whole bytes needed for the offset plus the width: offset 7 and width 2 give 16 / 8 = 2 bytes,
  // although only 2 bits are written.
  const int64_t dstRow = (dof + w + 7) / 8, dstep = dstRow + in.Int(0, 3);
  const size_t dstBytes = size_t(h - 1) * size_t(dstep) + size_t(dstRow);
  Exact dst(dstBytes, size_t(in.Int(0, 15)));
  // Random old contents make a stray write outside the region show up, which a cleared destination
  // could hide.
  rng.FillBytes(dst.data(), dstBytes);
  const std::vector<uint8_t> before = dst.Bytes(), srcBefore = src.Bytes();
  // In place, the output takes the source's address, step and bit offset. The separate destination
  // still exists and must stay unchanged too.
  uint8_t* out = inPlace ? first : dst.data();
  const int64_t outStep = inPlace ? step : dstep;
  const int outOffset = inPlace ? so : dof;

  RymResult got;
  const char* target;
  if (!large) {
    int specSize = 0, bufSize = 0;
    RYM_FUZZ_CHECK(rymiMorphologyBorderGetSize_1u_C1R(specRoi, RymSize32{mw, mh}, &specSize, &bufSize) == rymOk,
                   "MorphologyBorderGetSize_1u refused %dx%d mask %dx%d", specRoi.width, h, mw, mh);
    int callSpec = 0, callBuf = 0;
    // The work buffer is sized for the region of the call, while the spec and Init's buffer follow
    // specRoi. When the spec is wider, the operation has to manage with the buffer its own region
    // asks for.
    RYM_FUZZ_CHECK(rymiMorphologyBorderGetSize_1u_C1R(RymSize32{w, h}, RymSize32{mw, mh}, &callSpec, &callBuf) == rymOk,
                   "MorphologyBorderGetSize_1u refused %dx%d", w, h);
    Exact spec(size_t(specSize), size_t(in.Int(0, 15)));
    // Init and the operation get separate blocks, so the operation cannot depend on anything Init
    // left in its buffer.
    Exact initBuf(size_t(bufSize), size_t(in.Int(0, 15))), buf(size_t(callBuf), size_t(in.Int(0, 15)));
    auto* sp = reinterpret_cast<RymMorphBitSpec*>(spec.data());
    RYM_FUZZ_CHECK(rymiMorphologyBorderInit_1u_C1R(specRoi, mask.data(), RymSize32{mw, mh}, sp, initBuf.data()) == rymOk,
                   "MorphologyBorderInit_1u refused %dx%d mask %dx%d", specRoi.width, h, mw, mh);
    // Opened only after the queries and Init and closed with this block, so of the library calls
    // here just the operation under test runs inside the scope; the 8u reference runs after it.
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = dilate ? rymiDilateBorder_1u_C1R(first, int(step), so, out, int(outStep), outOffset, RymSize32{w, h}, word,
                                           value, sp, buf.data())
                 : rymiErodeBorder_1u_C1R(first, int(step), so, out, int(outStep), outOffset, RymSize32{w, h}, word,
                                          value, sp, buf.data());
  } else {
    const RymSize64 roi{w, h}, specRoi64{specRoi.width, specRoi.height}, ms{mw, mh};
    int64_t specSize = 0, bufSize = 0;
    // The spec size comes from the Erode query, the buffer size from the Dilate query and the spec
    // from the Dilate Init, whichever operation follows. The results must therefore be
    // interchangeable between the two.
    RYM_FUZZ_CHECK(rymiErodeGetSpecSize_L(&specRoi64, &ms, &specSize) == rymOk, "ErodeGetSpecSize_L refused");
    RYM_FUZZ_CHECK(rymiDilateGetBufferSize_L(&roi, &ms, rymElem1u, 1, &bufSize) == rymOk,
                   "DilateGetBufferSize_L refused");
    Exact spec(size_t(specSize), size_t(in.Int(0, 15))), buf(size_t(bufSize), size_t(in.Int(0, 15)));
    auto* sp = reinterpret_cast<RymDilateErodeSpec*>(spec.data());
    RYM_FUZZ_CHECK(rymiDilateInit_L(&specRoi64, mask.data(), &ms, sp) == rymOk, "DilateInit_L refused");
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = dilate ? rymiDilate_1u_C1R_L(first, step, so, out, outStep, outOffset, &roi, word, &value, sp, buf.data())
                 : rymiErode_1u_C1R_L(first, step, so, out, outStep, outOffset, &roi, word, &value, sp, buf.data());
  }
  const char* what = dilate ? (large ? "Dilate_1u_L" : "DilateBorder_1u") : (large ? "Erode_1u_L" : "ErodeBorder_1u");
  RYM_FUZZ_CHECK(got == expect, "%s %dx%d mask %dx%d word 0x%X offsets %d/%d (spec %d wide) on %s: status %d, expected %d",
                 what, w, h, mw, mh, word, so, dof, specRoi.width, target, int(got), int(expect));
  if (expect != rymOk) {
    // The source is compared as well because the in-place call had it as its output.
    RYM_FUZZ_CHECK(dst.Bytes() == before && src.Bytes() == srcBefore, "%s: status %d, yet something was written",
                   what, int(got));
    return;
  }

  // The 8u operation on the unpacked image: 255 where a readable bit is set, 0 elsewhere.
  const int margin = 5, uw = w + 2 * margin, uh = h + 2 * margin;
  // The margin of 5 exceeds the largest reach, 4 across for a mask 9 wide and 3 down for one 7
  // high, so the loop below stays inside the image. Pixels beyond the readable reach remain 0.
  std::vector<uint8_t> unpacked(size_t(uw) * uh, 0), ref(size_t(w) * h);
  for (int y = -top; y < h + bottom; ++y)
    for (int x = -left; x < w + right; ++x)
      unpacked[size_t(y + margin) * uw + size_t(x + margin)] =
          Bit(first + int64_t(y) * step, int64_t(so) + x) ? 255 : 0;
  int s8 = 0, b8 = 0;
  // The reference spec is built for exactly the call's region, even where the bit spec was built
  // for a wider one.
  RYM_FUZZ_CHECK(rymiMorphologyBorderGetSize_8u_C1R(RymSize32{w, h}, RymSize32{mw, mh}, &s8, &b8) == rymOk, "8u size");
  std::vector<uint8_t> spec8(static_cast<size_t>(s8)), buf8(static_cast<size_t>(b8));
  auto* sp8 = reinterpret_cast<RymMorphBorderSpec*>(spec8.data());
  RYM_FUZZ_CHECK(rymiMorphologyBorderInit_8u_C1R(RymSize32{w, h}, mask.data(), RymSize32{mw, mh}, sp8, buf8.data()) ==
                     rymOk,
                 "8u Init");
  const uint8_t* u0 = unpacked.data() + size_t(margin) * uw + margin;
  // Any nonzero border value counts as a set bit, so value 1 becomes 255 and the 8u image keeps to
  // two levels.
  const uint8_t v8 = value ? 255 : 0;
  const RymResult r8 = dilate ? rymiDilateBorder_8u_C1R(u0, uw, ref.data(), w, RymSize32{w, h}, word, v8, sp8, buf8.data())
                              : rymiErodeBorder_8u_C1R(u0, uw, ref.data(), w, RymSize32{w, h}, word, v8, sp8, buf8.data());
  RYM_FUZZ_CHECK(r8 == rymOk, "the 8u operation refused word 0x%X", word);
  for (int y = 0; y < h; ++y) {
    const uint8_t* d = dst.data() + int64_t(y) * dstep;
    const uint8_t* o = before.data() + int64_t(y) * dstep;
    // Padding bits are checked in every row but the last, whose padding was not allocated. With
    // offset 3, width 10 and step 4, a middle row checks 32 bits and the last row 16.
    const int64_t bits = (y + 1 < h ? dstep : dstRow) * 8;
    for (int64_t pos = 0; pos < bits; ++pos) {
      const int64_t x = pos - dof;
      // Inside the region the reference decides; outside, the snapshot does. With offset 3 and
      // width 10, bits 0 to 2 and from 13 on must be unchanged.
      const bool want = x >= 0 && x < w ? ref[size_t(y) * w + size_t(x)] != 0 : Bit(o, pos);
      RYM_FUZZ_CHECK(Bit(d, pos) == want,
                     "%s %dx%d mask %dx%d word 0x%X value %d offsets %d/%d on %s: row %d bit %lld is %d, not %d%s", what,
                     w, h, mw, mh, word, int(value), so, dof, target, y, (long long)pos, int(Bit(d, pos)), int(want),
                     x >= 0 && x < w ? "" : " (outside the region)");
    }
  }
}


// Bordered compound operations on bit images against the 8u compound operations on the
// unpacked image, the source readable as far as the first pass's in-memory sides reach.
void RunCompound(Input& in) {
  const Op op = advtest::kOps[in.Int(0, 4)];
  const int w = int(in.Int(1, 80)), h = int(in.Int(1, 24));
  const int mw = int(in.Int(1, 7)), mh = int(in.Int(1, 5));
  std::vector<uint8_t> mask(size_t(mw) * mh);
  const int density = int(in.Int(0, 4));
  for (uint8_t& b : mask) b = density == 0 || in.Int(0, 4) >= density ? uint8_t(in.Int(1, 255)) : 0;
  // Rule 5 is drawn for the other operations but not for the gradient; each word drawn here is
  // expected to be accepted.
  int word = in.OneIn(8) ? 0xF0
             : op == advtest::kGradient ? in.Pick<int>({1, 6}) | (int(in.Byte()) & 0xF0)
                                        : in.Pick<int>({1, 5, 6}) | (int(in.Byte()) & 0xF0);
  RymResult expect = rymOk;
  if (in.OneIn(10)) {
    word = in.Pick<int>({3, 0x33, 0, 0x1000});
    expect = rymErrBadBorder;
  }
  const uint8_t value = in.OneIn(2) ? 0 : uint8_t(in.Int(1, 255));
  const int so = int(in.Int(0, 7)), dof = int(in.Int(0, 7));
  // A refused word gets an empty reach, as in Run, so its source covers only the region.
  const morphtest::Reach r = expect == rymOk ? morphtest::ReachOf(word, mw, mh) : morphtest::Reach{};
  const int64_t b0 = (int64_t(so) - r.left) >> 3, b1 = (int64_t(so) + w - 1 + r.right) >> 3;
  const int64_t rowBytes = b1 - b0 + 1, step = rowBytes + in.Int(0, 3);
  const int rows = r.top + h + r.bottom;
  Exact src(size_t(rows - 1) * size_t(step) + size_t(rowBytes), size_t(in.Int(0, 15)));
  rymtest::Rng rng(in.Bits32());
  const int ones = int(in.Int(1, 7));
  for (size_t i = 0; i < src.size(); ++i) {
    uint8_t b = 0;
    for (int k = 0; k < 8; ++k) b = uint8_t(b | (rng.Int(0, 7) < ones ? 1 << k : 0));
    src.data()[i] = b;
  }
  const uint8_t* first = src.data() + size_t(r.top) * size_t(step) - b0;
  const int64_t dstRow = (dof + w + 7) / 8, dstep = dstRow + in.Int(0, 3);
  const size_t dstBytes = size_t(h - 1) * size_t(dstep) + size_t(dstRow);
  Exact dst(dstBytes, size_t(in.Int(0, 15)));
  rng.FillBytes(dst.data(), dstBytes);
  const std::vector<uint8_t> before = dst.Bytes();

  int specSize = 0, bufSize = 0;
  RYM_FUZZ_CHECK(rymiMorphAdvGetSize_1u_C1R(RymSize32{w, h}, RymSize32{mw, mh}, &specSize, &bufSize) == rymOk,
                 "MorphAdvGetSize_1u refused %dx%d mask %dx%d", w, h, mw, mh);
  // Unlike in Run, one block serves both Init and the operation, so the queried size must be
  // enough for either.
  Exact spec(size_t(specSize), size_t(in.Int(0, 15))), buf(size_t(bufSize), size_t(in.Int(0, 15)));
  auto* sp = reinterpret_cast<RymMorphAdvSpec*>(spec.data());
  RYM_FUZZ_CHECK(rymiMorphAdvInit_1u_C1R(RymSize32{w, h}, mask.data(), RymSize32{mw, mh}, sp, buf.data()) == rymOk,
                 "MorphAdvInit_1u refused %dx%d mask %dx%d", w, h, mw, mh);
  RymResult got;
  const char* target;
  {
    rymfuzz::TargetScope scope(in);
    target = scope.Name();
    got = advtest::BitBorder(op, first, int(step), so, dst.data(), int(dstep), dof, RymSize32{w, h}, word, value, sp,
                             buf.data());
  }
  const char* what = advtest::OpName(op);
  RYM_FUZZ_CHECK(got == expect, "%s_1u %dx%d mask %dx%d word 0x%X offsets %d/%d on %s: status %d, expected %d", what, w,
                 h, mw, mh, word, so, dof, target, int(got), int(expect));
  if (expect != rymOk) {
    // Source and destination are separate blocks in each compound case, so checking the
    // destination is enough.
    RYM_FUZZ_CHECK(dst.Bytes() == before, "%s_1u: status %d, yet the destination changed", what, int(got));
    return;
  }
  // Masks go up to 7 by 5 here, a reach of 3 across and 2 down, which the margin of 4 covers.
  const int margin = 4, uw = w + 2 * margin, uh = h + 2 * margin;
  std::vector<uint8_t> unpacked(size_t(uw) * uh, 0), ref(size_t(w) * h);
  for (int y = -r.top; y < h + r.bottom; ++y)
    for (int x = -r.left; x < w + r.right; ++x)
      unpacked[size_t(y + margin) * uw + size_t(x + margin)] = Bit(first + int64_t(y) * step, int64_t(so) + x) ? 255 : 0;
  int s8 = 0, b8 = 0;
  RYM_FUZZ_CHECK(rymiMorphAdvGetSize_8u_C1R(RymSize32{w, h}, RymSize32{mw, mh}, &s8, &b8) == rymOk, "8u size");
  std::vector<uint8_t> spec8(static_cast<size_t>(s8)), buf8(static_cast<size_t>(b8));
  auto* sp8 = reinterpret_cast<RymMorphAdvSpec*>(spec8.data());
  RYM_FUZZ_CHECK(rymiMorphAdvInit_8u_C1R(RymSize32{w, h}, mask.data(), RymSize32{mw, mh}, sp8, buf8.data()) == rymOk,
                 "8u Init");
  const uint8_t v8 = value ? 255 : 0;
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // arguments.
  RYM_FUZZ_CHECK((advtest::AdvApi<uint8_t, 1>::Border(op, unpacked.data() + size_t(margin) * uw + margin, uw,
                                                       ref.data(), w, RymSize32{w, h}, word, &v8, sp8,
                                                       buf8.data())) == rymOk,
                 "the 8u %s refused word 0x%X", what, word);
  for (int y = 0; y < h; ++y) {
    const uint8_t* d = dst.data() + int64_t(y) * dstep;
    const uint8_t* o = before.data() + int64_t(y) * dstep;
    const int64_t bits = (y + 1 < h ? dstep : dstRow) * 8;
    for (int64_t pos = 0; pos < bits; ++pos) {
      const int64_t x = pos - dof;
      const bool want = x >= 0 && x < w ? ref[size_t(y) * w + size_t(x)] != 0 : Bit(o, pos);
      RYM_FUZZ_CHECK(Bit(d, pos) == want,
                     "%s_1u %dx%d mask %dx%d word 0x%X value %d offsets %d/%d on %s: row %d bit %lld is %d, not %d%s",
                     what, w, h, mw, mh, word, int(value), so, dof, target, y, (long long)pos, int(Bit(d, pos)),
                     int(want), x >= 0 && x < w ? "" : " (outside the region)");
    }
  }
}

}  // namespace

// libFuzzer finds this entry by its unmangled C name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  if (in.OneIn(3))
    RunCompound(in);
  else
    Run(in);
  return 0;
}
