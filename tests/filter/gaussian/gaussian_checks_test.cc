// Size query and argument checks of the bordered Gaussian filters: worked sizes, the order of
// the checks, blocks that Init did not write, specs of another type (integer specs serve
// every integer member; float and integer specs do not mix), and nothing written on error.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#include <vector>

#include "gaussian_harness.h"
#include "rymcv.h"
#include "support/random.h"

namespace {

using gausstest::Spec;

TEST(GaussianBufferSize, WorkedSizes) {
  // The last two fields are the expected sizes in bytes. For k = 5 the three 8u cases share a spec
  // size of 116, while the buffer size changes with channels (5300 to 13700) and with height (5300
  // to 4244).
  struct SizeCase {
    RymSize32 roi;
    int k, type, channels, spec, buffer;
  };
  const SizeCase cases[] = {
      {{100, 50}, 5, rymElem8u, 1, 116, 5300},
      {{100, 50}, 5, rymElem8u, 3, 116, 13700},
      {{100, 50}, 5, rymElem32f, 1, 192, 7760},
      {{100, 2}, 5, rymElem8u, 1, 116, 4244},
  };
  for (const auto& c : cases) {
    // Starts at -1, which matches no expected size, so an output left unwritten shows up.
    int spec = -1, buffer = -1;
    ASSERT_EQ(rymiFilterGaussianGetBufferSize(c.roi, c.k, static_cast<RymElemType>(c.type), c.channels, &spec, &buffer), rymOk);
    EXPECT_EQ(spec, c.spec);
    EXPECT_EQ(buffer, c.buffer) << c.roi.width << "x" << c.roi.height << " c" << c.channels;
  }
}

TEST(GaussianBufferSize, ChecksInOrder) {
  // nullSpec and nullBuffer make the loop pass a null pointer in place of that output.
  struct SizeCheck {
    const char* what;
    RymResult expected;
    RymSize32 roi;
    int k, type, channels;
    bool nullSpec, nullBuffer;
  };
  // Each error row up to the channel check also carries the faults that later checks look for, so
  // the result shows which check comes first. The "zero height" row, for example, has kernel 2,
  // type 99 and 2 channels as well, yet must report the size. INT_MAX in the last row is odd, so
  // it passes the kernel check and fails on the computed size.
  const SizeCheck cases[] = {
      {"null buffer size", rymErrNullPointer, {0, 0}, 2, 99, 2, false, true},
      {"null spec size", rymErrNullPointer, {0, 0}, 2, 99, 2, true, false},
      {"zero height", rymErrBadSize, {4, 0}, 2, 99, 2, false, false},
      {"negative width", rymErrBadSize, {-4, 4}, 2, 99, 2, false, false},
      {"kernel 1", rymErrBadArgument, {4, 4}, 1, 99, 2, false, false},
      {"kernel 4", rymErrBadArgument, {4, 4}, 4, 99, 2, false, false},
      {"kernel -3", rymErrBadArgument, {4, 4}, -3, 99, 2, false, false},
      {"type 64f", rymErrBadElemType, {4, 4}, 3, rymElem64f, 2, false, false},
      {"two channels", rymErrChannelLayout, {4, 4}, 3, rymElem16s, 2, false, false},
      // Sizes beyond int32: the row-pointer term of a very tall image, a very wide one.
      {"tall", rymErrSizeOverLimit, {1, INT_MAX}, 3, rymElem8u, 1, false, false},
      {"wide", rymErrSizeOverLimit, {INT_MAX / 2, 3}, 3, rymElem32f, 3, false, false},
      {"huge kernel", rymErrSizeOverLimit, {4, 4}, INT_MAX, rymElem16u, 1, false, false},
  };
  for (const auto& c : cases) {
    // The value -7 marks the outputs; both must still hold it after the call, as each row ends in
    // an error.
    int spec = -7, buffer = -7;
    EXPECT_EQ(rymiFilterGaussianGetBufferSize(c.roi, c.k, static_cast<RymElemType>(c.type), c.channels,
                                              c.nullSpec ? nullptr : &spec,
                                              c.nullBuffer ? nullptr : &buffer),
              c.expected)
        << c.what;
    EXPECT_EQ(spec, -7) << c.what;
    EXPECT_EQ(buffer, -7) << c.what;
  }
}

// ---- Filter argument checks --------------------------------------------------------------

template <typename T>
struct Args {
  // A complete set of valid arguments for one filter call. A case spoils some of them and then
  // calls Run. The pointers refer to the object's own vectors, so a copy would still point into
  // the original; build each one in place.
  std::vector<T> src, dst;
  int srcStep, dstStep;
  RymSize32 roi{6, 4};
  T bv[3] = {};
  // bv is an array and cannot itself be null, so this flag makes Run pass a null pointer instead.
  bool nullBv = false;
  std::vector<uint8_t> buffer;
  Spec spec;
  // Kept apart from the storage above, so that a case can set a pointer to null or redirect it
  // without touching the data.
  const T* pSrc;
  T* pDst;
  uint8_t* pBuffer;
  RymFilterGaussianSpec* pSpec;
  int c;
  // The defaults give a valid 3-tap spec of the member's own type; specOffset moves the block in
  // memory.
  Args(int channels, int border, int specType = gausstest::kElemType<T>, int k = 3,
       size_t specOffset = 0)
      : spec(specType, k, 1.0f, border, specOffset), c(channels) {
    // The tightest step that is allowed, without padding: 2 * 6 * 3 = 36 bytes for a 16-bit type
    // with three channels.
    srcStep = dstStep = int(sizeof(T)) * roi.width * c;
    src.assign(size_t(roi.width) * c * roi.height, T(1));
    // The 9s differ from the source's 1s, so a destination that was written to can be told from an
    // untouched one.
    dst.assign(src.size(), T(9));
    // A fixed 65536 bytes, not the queried size; check it against the size query before enlarging
    // roi or the kernel.
    buffer.assign(1 << 16, 0);
    pSrc = src.data();
    pDst = dst.data();
    pBuffer = buffer.data();
    pSpec = spec.get();
  }
  // Reads the fields at the time of the call, so changes made by a case after construction take
  // effect.
  RymResult Run() {
    return gausstest::Filter(pSrc, srcStep, pDst, dstStep, roi, c, nullBv ? nullptr : bv, pSpec,
                             pBuffer);
  }
};

template <typename T>
struct FilterCheck {
  const char* what;
  RymResult expected;
  int channels;
  // Changes a valid Args just before the call; it may introduce several faults at once to test
  // which one is reported.
  std::function<void(Args<T>&)> spoil;
  // The two defaulted fields come last so that rows without a special border or spec type can end
  // at spoil.
  int border = rymBorderReplicate;
  int specType = gausstest::kElemType<T>;
};

template <typename T>
void RunChecks() {
  // The element size in bytes. With 6 pixels the smallest valid step is 6 * e for one channel and
  // 18 * e for three; a case one element short uses 10 instead of 12 bytes for a 16-bit type.
  constexpr int e = int(sizeof(T));
  // Overwrites one 32-bit header field of the finished spec. The cases use offset 0 for the kernel
  // size, 4 for the weights offset, 12 for the border code and 16 for the shift. memcpy makes the
  // write independent of the block's alignment.
  auto setSpecField = [](Args<T>& a, size_t offset, int32_t v) {
    std::memcpy(reinterpret_cast<uint8_t*>(a.pSpec) + offset, &v, 4);
  };
  auto specBytes = [](Args<T>& a) { return a.spec.mem.size(); };
  // Used to choose a shift that is surely not the type's own: 15 if the own one is 12, otherwise
  // 12.
  const int ownShift = rym::GaussianShiftFor(gausstest::kElemType<T>);
  // Rows with several faults fix the order of the checks. "null source" also has an empty region
  // and a negative step, so null pointers come before both; "source step short" has zero height,
  // so the step comes before the size. With zero width a step of 0 is not short, and the size is
  // reported. Null border values are an error only under the constant rule.
  std::vector<FilterCheck<T>> cases = {
      {"null source", rymErrNullPointer, 1, [](Args<T>& a) { a.pSrc = nullptr; a.roi = {0, 0}; a.srcStep = -1; }},
      {"null destination", rymErrNullPointer, 1, [](Args<T>& a) { a.pDst = nullptr; a.pSpec = nullptr; }},
      {"null buffer", rymErrNullPointer, 3, [](Args<T>& a) { a.pBuffer = nullptr; }},
      {"null spec", rymErrNullPointer, 1, [](Args<T>& a) { a.pSpec = nullptr; a.roi = {0, 0}; }},
      {"source step short", rymErrBadStep, 1, [](Args<T>& a) { a.srcStep = e * 6 - e; a.roi.height = 0; }},
      {"destination step short", rymErrBadStep, 3, [](Args<T>& a) { a.dstStep = e * 18 - e; }},
      {"negative step", rymErrBadStep, 1, [](Args<T>& a) { a.srcStep = -e * 6; }},
      {"zero width, any step", rymErrBadSize, 1, [](Args<T>& a) { a.roi.width = 0; a.srcStep = 0; }},
      {"zero height", rymErrBadSize, 3, [](Args<T>& a) { a.roi.height = 0; }},
      {"bad border in spec", rymErrBadBorder, 1, [&](Args<T>& a) { setSpecField(a, 12, 0x10); }},
      {"border 0x105 in spec", rymErrBadBorder, 3, [&](Args<T>& a) { setSpecField(a, 12, 0x105); }},
      {"kernel 4 in spec", rymErrBadArgument, 1, [&](Args<T>& a) { setSpecField(a, 0, 4); }},
      {"kernel 1 in spec", rymErrBadArgument, 3, [&](Args<T>& a) { setSpecField(a, 0, 1); }},
      {"constant rule, null values", rymErrNullPointer, 3, [](Args<T>& a) { a.nullBv = true; }, 0x36},
      {"replicate, null values", rymOk, 3, [](Args<T>& a) { a.nullBv = true; }, 0x01},
      {"mirror, null values", rymOk, 3, [](Args<T>& a) { a.nullBv = true; }, 0x03},
      {"exact steps", rymOk, 3, [](Args<T>&) {}},
      {"shift altered", rymErrBadSpec, 1, [&](Args<T>& a) { setSpecField(a, 16, 11); }},
      {"shift of another type", rymErrBadSpec, 3,
       [&](Args<T>& a) { setSpecField(a, 16, ownShift == 12 ? 15 : 12); }},
      {"weights offset altered", rymErrBadSpec, 1, [&](Args<T>& a) { setSpecField(a, 4, 24); }},
      // Blocks Init never wrote: refused before their border code and kernel size are read.
      {"zeroed spec", rymErrBadSpec, 1, [&](Args<T>& a) { std::memset(a.pSpec, 0, specBytes(a)); }},
      {"zeroed spec", rymErrBadSpec, 3, [&](Args<T>& a) { std::memset(a.pSpec, 0, specBytes(a)); }},
      {"random spec", rymErrBadSpec, 1,
       [&](Args<T>& a) { rymtest::Rng(7).FillBytes(reinterpret_cast<uint8_t*>(a.pSpec), specBytes(a)); }},
      {"random spec", rymErrBadSpec, 3,
       [&](Args<T>& a) { rymtest::Rng(8).FillBytes(reinterpret_cast<uint8_t*>(a.pSpec), specBytes(a)); }},
      {"header of Init, no tag", rymErrBadSpec, 1, [&](Args<T>& a) {
         // The header has to be read before the block is zeroed. Written back, it holds valid
         // fields, so the refusal must come from the rest of what Init writes.
         const auto h = rym::ReadGaussianHeader(a.pSpec);
         std::memset(a.pSpec, 0, specBytes(a));
         rym::WriteGaussianHeader(a.pSpec, h);
       }},
  };
  // With one-byte elements any step is a multiple of the element size, so these cases need a
  // larger type.
  if (e > 1) {
    // One byte more than the exact step, 13 for a 16-bit type, so the step is not too short. The
    // bad border code set as well shows that the step is checked first.
    cases.push_back({"odd source step", rymErrStepNotMultiple, 1,
                     [&](Args<T>& a) { a.srcStep = e * 6 + 1; setSpecField(a, 12, 0x10); }});
    // Again longer than the exact step: 37 bytes for a 16-bit type and 74 for float, neither a
    // multiple of the element size.
    cases.push_back({"odd destination step", rymErrStepNotMultiple, 3,
                     [&](Args<T>& a) { a.dstStep = e * 18 + (e == 4 ? 2 : 1); }});
  }
  // Specs of another type: any integer spec serves an integer member; float and integer specs
  // do not mix, and that is found before the border code.
  const bool floatMember = gausstest::kElemType<T> == rymElem32f;
  for (int other : {rymElem8u, rymElem16u, rymElem16s, rymElem32f}) {
    if (other == gausstest::kElemType<T>) continue;
    // True when exactly one of spec and member is float. An 8u member accepts a 16s spec but
    // refuses a 32f one; the float member refuses all three integer types.
    const bool refused = (other == rymElem32f) != floatMember;
    for (int c : {1, 3}) {
      cases.push_back({"spec of another type", refused ? rymErrBadSpec : rymOk, c,
                       [](Args<T>&) {}, 1, other});
      if (refused) {
        cases.push_back({"spec of another kind, bad border", rymErrBadSpec, c,
                         [&](Args<T>& a) { setSpecField(a, 12, 0x10); }, 1, other});
      }
    }
  }
  // The tag lies before the taps for a block at a 16-byte boundary and behind them for one 12
  // bytes past it.
  for (size_t specOffset : {size_t(0), size_t(12)}) {
    for (const auto& c : cases) {
      // Built afresh for each case, because spoil changes the arguments and the spec in place.
      Args<T> a(c.channels, c.border, c.specType, 3, specOffset);
      ASSERT_EQ(a.spec.status, rymOk);
      c.spoil(a);
      const std::vector<T> before = a.dst;
      EXPECT_EQ(a.Run(), c.expected) << c.what << " c" << c.channels << " spec type " << c.specType
                                     << " at " << specOffset;
      // Only errors must leave the destination as it was; the values of successful runs are
      // compared in the border tests.
      if (c.expected != rymOk) {
        EXPECT_TRUE(a.dst == before) << c.what;
      }
    }
  }
}

TEST(GaussianBorder8u, ChecksInOrder) { RunChecks<uint8_t>(); }
TEST(GaussianBorder16u, ChecksInOrder) { RunChecks<uint16_t>(); }
TEST(GaussianBorder16s, ChecksInOrder) { RunChecks<int16_t>(); }
TEST(GaussianBorder32f, ChecksInOrder) { RunChecks<float>(); }

// A block is read where Init wrote it: copied to an address of the same remainder modulo 16
// it gives the same bytes; copied elsewhere, where its taps would be looked for in another
// place, it is refused. Every starting remainder, one and three channels.
template <typename T>
void CopiedSpecs() {
  for (size_t from = 0; from < 16; ++from) {
    // Float specs start only at multiples of 4, which keeps their taps aligned.
    if (gausstest::kElemType<T> == rymElem32f && from % 4 != 0) continue;
    for (int c : {1, 3}) {
      Args<T> a(c, 0x03, gausstest::kElemType<T>, 5, from);
      // Random pixels instead of the constant 1s, so that the output depends on where each tap is
      // applied.
      rymtest::Rng(from).Fill(a.src.data(), a.src.size());
      ASSERT_EQ(a.Run(), rymOk);
      const std::vector<T> want = a.dst;
      // Only from + 16 keeps the remainder modulo 16. Starting at 5, the copies lie at 21, 6, 9
      // and 17, and only the one at 21 must be accepted.
      for (size_t to : {from + 16, from + 1, from + 4, from + 12}) {
        // Building a spec of the same type and kernel size provides a block of the same size at
        // the new offset; its contents are then overwritten with the original's bytes.
        gausstest::Spec copy(gausstest::kElemType<T>, 5, 1.0f, 0x03, to);
        std::memcpy(copy.mem.data(), a.spec.mem.data(), a.spec.mem.size());
        a.pSpec = copy.get();
        // Clears the previous result, so that a refused call can be seen to have written nothing.
        std::fill(a.dst.begin(), a.dst.end(), T(9));
        const bool same = (to - from) % 16 == 0;
        EXPECT_EQ(a.Run(), same ? rymOk : rymErrBadSpec) << from << " -> " << to << " c" << c;
        const std::vector<T> untouched(a.dst.size(), T(9));
        EXPECT_TRUE(a.dst == (same ? want : untouched)) << from << " -> " << to;
        // copy is destroyed at the end of this pass, so pSpec must not keep pointing into it.
        a.pSpec = a.spec.get();
      }
    }
  }
}

TEST(GaussianBorder8u, SpecsCopiedToOtherAddresses) { CopiedSpecs<uint8_t>(); }
TEST(GaussianBorder16u, SpecsCopiedToOtherAddresses) { CopiedSpecs<uint16_t>(); }
TEST(GaussianBorder16s, SpecsCopiedToOtherAddresses) { CopiedSpecs<int16_t>(); }
TEST(GaussianBorder32f, SpecsCopiedToOtherAddresses) { CopiedSpecs<float>(); }

// The signed-tap members (16s, and 8u given a 16-bit spec) cannot take a tap of 0x8000 beside
// an odd one.
template <typename T>
void RefusesATapOf0x8000BesideAnOddTap(int specType) {
  Args<T> a(1, 1, specType, 3);
  // Writes into the finished spec past its const accessor. Header and tag stay as Init wrote them,
  // so only the tap values can cause the refusal.
  int16_t* taps = const_cast<int16_t*>(a.spec.template taps<int16_t>());
  taps[0] = 1;
  // The bit pattern 0x8000, next to the odd tap 1. It is -32768 as a signed tap and 32768 in an
  // unsigned 16-bit spec.
  taps[1] = INT16_MIN;
  taps[2] = 0;
  const auto before = a.dst;
  EXPECT_EQ(a.Run(), rymErrBadSpec) << specType;
  EXPECT_EQ(a.dst, before);
}

// Both 16-bit spec types are tried, since the signed member also accepts 16u specs.
TEST(GaussianBorder16s, RefusesATapOf0x8000BesideAnOddTap) {
  RefusesATapOf0x8000BesideAnOddTap<int16_t>(rymElem16s);
  RefusesATapOf0x8000BesideAnOddTap<int16_t>(rymElem16u);
}
// The 8u member is tested with the two foreign 16-bit spec types, which it otherwise accepts.
TEST(GaussianBorder8u, RefusesATapOf0x8000BesideAnOddTap) {
  RefusesATapOf0x8000BesideAnOddTap<uint8_t>(rymElem16u);
  RefusesATapOf0x8000BesideAnOddTap<uint8_t>(rymElem16s);
}

}  // namespace
