// Spec initialisation: the taps in every format, the header, the argument checks, and writes
// that stay inside the block at every address.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/arith.h"
#include "filter/gaussian/gaussian_spec.h"
#include "rymcv.h"
#include "support/guarded.h"

namespace {

// Builds Gaussian specs with rymiFilterGaussianInit and checks both the bytes it leaves behind and
// the calls it refuses. The tests of tap values and header fields go through Build, which owns the
// storage, and read integer taps back through IntTaps, which finds them from the header. The tests
// of refusals and of block limits call Init directly on memory that was filled or guarded
// beforehand, so that a stray write shows.
constexpr RymSize32 kRoi{100, 50};

struct BuiltSpec {
  std::vector<uint8_t> storage;
  // The pointer leads into storage, so it holds only until the next Build on the same object,
  // which may reallocate.
  RymFilterGaussianSpec* spec() { return reinterpret_cast<RymFilterGaussianSpec*>(storage.data()); }
};

// Builds a spec in 16-byte-aligned storage of ample size; returns the Init status.
RymResult Build(BuiltSpec& b, int k, float sigma, int type, int border = rymBorderReplicate) {
  // A 32f tap takes 32 bytes, the widest case; the extra 64 cover the 20-byte header and up to 15
  // bytes of padding before the taps.
  b.storage.assign(32 * size_t(k) + 64, 0);
  std::vector<uint8_t> scratch(4 * size_t(k) + 16);
  return rymiFilterGaussianInit(kRoi, k, sigma, border, static_cast<RymElemType>(type), 1, b.spec(), scratch.data());
}

// For integer specs only. The taps are read as unsigned even for 16s, so a centre weight of 0x8000
// comes out as 32768 and not as -32768.
std::vector<int> IntTaps(BuiltSpec& b) {
  const auto h = rym::ReadGaussianHeader(b.spec());
  const auto* t = reinterpret_cast<const uint16_t*>(
      rym::GaussianTapAddress(b.spec(), h.weightsOffset, h.elemType, h.kernelSize));
  return std::vector<int>(t, t + h.kernelSize);
}

struct TapCase {
  int type;
  int k;
  float sigma;
  std::vector<int> taps;
};

TEST(GaussianInit, FixedPointTapsOfTheWorkedExamples) {
  // Each tap is weight / sum, scaled by 4096 for 8u or 32768 for 16u and 16s, then rounded by
  // itself. With k 3 and sigma 1 the outer weight 0.274069 gives 1122.58 -> 1123 and 8980.68 ->
  // 8981. The total may therefore miss the scale: 1123 + 1851 + 1123 = 4097, and 3 * 1365 = 4095.
  const TapCase cases[] = {
      {rymElem8u, 3, 1.0f, {1123, 1851, 1123}},
      {rymElem16u, 3, 1.0f, {8981, 14807, 8981}},
      {rymElem16s, 3, 1.0f, {8981, 14807, 8981}},
      {rymElem8u, 5, 1.0f, {223, 1000, 1649, 1000, 223}},
      {rymElem16u, 5, 1.0f, {1785, 8002, 13193, 8002, 1785}},
      {rymElem8u, 3, 0.2f, {0, 4096, 0}},
      {rymElem8u, 3, 1000.0f, {1365, 1365, 1365}},
      // A weight that rounds to 1.0 keeps its low 16 bits.
      {rymElem16s, 3, 0.1f, {0, 0x8000, 0}},
      // d = sigma * 2 sigma underflows to 0: the centre weight stays 1, the others 0.
      {rymElem8u, 5, 1e-30f, {0, 0, 4096, 0, 0}},
  };
  for (const auto& c : cases) {
    BuiltSpec b;
    ASSERT_EQ(Build(b, c.k, c.sigma, c.type), rymOk);
    EXPECT_EQ(IntTaps(b), c.taps) << "type " << c.type << " k " << c.k << " sigma " << c.sigma;
  }
}

TEST(GaussianInit, FloatTapsStoredEightTimes) {
  BuiltSpec b;
  ASSERT_EQ(Build(b, 3, 1.0f, rymElem32f), rymOk);
  // The header ends at byte 20, and the next 16-byte boundary of the aligned storage is byte 32.
  // Tap j fills the eight floats from t[8 * j].
  const auto* t = reinterpret_cast<const float*>(b.storage.data() + 32);
  const float expect[3] = {0.27406862f, 0.45186275f, 0.27406862f};
  for (int j = 0; j < 3; ++j)
    for (int c = 0; c < 8; ++c) EXPECT_NEAR(t[8 * j + c], expect[j], 1e-8f) << j << "," << c;
  // The stored taps are w_j / sum of the raw weights, in single precision.
  const float w1 = rym::Exp_32f(-0.5f);
  // The comparisons below are exact, so the order of the additions matters, as does taking the
  // exponential from the library's own Exp_32f.
  const float sum = (w1 + 1.0f) + w1;
  EXPECT_EQ(t[0], w1 / sum);
  EXPECT_EQ(t[8], 1.0f / sum);
}

TEST(GaussianInit, HeaderFields) {
  const int types[] = {rymElem8u, rymElem16u, rymElem16s, rymElem32f};
  const int shifts[] = {12, 15, 15, 0};
  for (int i = 0; i < 4; ++i) {
    BuiltSpec b;
    // 0x36 joins rule 6 with the side flags 0x10 and 0x20; the header must keep the whole value,
    // flags included.
    ASSERT_EQ(Build(b, 7, 1.5f, types[i], 0x36), rymOk);
    const RymFilterGaussianSpec* s = b.spec();
    EXPECT_EQ(s->kernelSize, 7);
    EXPECT_EQ(s->weightsOffset, 20);
    EXPECT_EQ(s->elemType, types[i]);
    EXPECT_EQ(s->borderType, 0x36);
    EXPECT_EQ(s->shift, shifts[i]);
  }
}

TEST(GaussianInit, WeightsAreSymmetricAndNearlySumToOne) {
  for (int k = 3; k <= 31; k += 2) {
    for (float sigma : {0.5f, 1.0f, 2.5f, 8.0f}) {
      BuiltSpec b;
      ASSERT_EQ(Build(b, k, sigma, rymElem16u), rymOk);
      const auto t = IntTaps(b);
      int64_t sum = 0;
      for (int j = 0; j < k; ++j) {
        EXPECT_EQ(t[j], t[k - 1 - j]);
        sum += t[j];
      }
      // Each tap is off by at most half a unit from rounding, so k taps are off by at most k / 2
      // in all. The integer division drops the half and the + 1 makes up for it: for k 3 the error
      // can reach 1.5 and the bound is 2.
      EXPECT_LE(std::llabs(sum - 32768), k / 2 + 1) << k << " " << sigma;
    }
  }
}

struct InitCheck {
  const char* what;
  RymResult expected;
  RymSize32 roi;
  int k;
  float sigma;
  int border;
  int type;
  int channels;
  bool nullSpec;
  bool nullBuffer;
};

TEST(GaussianInit, ChecksInOrderWriteNothing) {
  const float nan = std::nanf("");
  // The failing rows pin the order of the checks: pointers, size, kernel, type, channels, sigma,
  // border. Up to the sigma rows, each one also breaks the checks that come after its own, so a
  // reordered check would return another status. NaN has its own row because it compares false
  // with everything and would slip past a plain sigma <= 0. 0x106 would pass as 0x06 if the border
  // were cut to a byte, and 0xF0 needs no rule since all four sides are read from memory.
  const InitCheck cases[] = {
      {"null spec", rymErrNullPointer, {0, 0}, 2, -1, 0x10, 99, 2, true, false},
      {"null buffer", rymErrNullPointer, {0, 0}, 2, -1, 0x10, 99, 2, false, true},
      {"zero height", rymErrBadSize, {5, 0}, 2, -1, 0x10, 99, 2, false, false},
      {"zero width", rymErrBadSize, {0, 5}, 2, -1, 0x10, 99, 2, false, false},
      {"kernel 1", rymErrBadArgument, {5, 5}, 1, -1, 0x10, 99, 2, false, false},
      {"kernel 2", rymErrBadArgument, {5, 5}, 2, -1, 0x10, 99, 2, false, false},
      {"kernel 4", rymErrBadArgument, {5, 5}, 4, -1, 0x10, 99, 2, false, false},
      {"kernel -3", rymErrBadArgument, {5, 5}, -3, -1, 0x10, 99, 2, false, false},
      {"type 32s", rymErrBadElemType, {5, 5}, 3, -1, 0x10, rymElem32s, 2, false, false},
      {"two channels", rymErrChannelLayout, {5, 5}, 3, -1, 0x10, rymElem8u, 2, false, false},
      {"four channels", rymErrChannelLayout, {5, 5}, 3, -1, 0x10, rymElem8u, 4, false, false},
      {"sigma 0", rymErrBadArgument, {5, 5}, 3, 0.0f, 0x10, rymElem8u, 3, false, false},
      {"sigma -1", rymErrBadArgument, {5, 5}, 3, -1.0f, 0x10, rymElem8u, 3, false, false},
      {"sigma NaN", rymErrBadArgument, {5, 5}, 3, nan, 0x10, rymElem8u, 3, false, false},
      {"border 0x10", rymErrBadBorder, {5, 5}, 3, 1.0f, 0x10, rymElem8u, 1, false, false},
      {"border 0x02", rymErrBadBorder, {5, 5}, 3, 1.0f, 0x02, rymElem8u, 1, false, false},
      {"border 256", rymErrBadBorder, {5, 5}, 3, 1.0f, 256, rymElem8u, 1, false, false},
      {"border 0x106", rymErrBadBorder, {5, 5}, 3, 1.0f, 0x106, rymElem8u, 1, false, false},
      {"border -1", rymErrBadBorder, {5, 5}, 3, 1.0f, -1, rymElem8u, 1, false, false},
      {"border 0xF0", rymOk, {5, 5}, 3, 1.0f, 0xF0, rymElem8u, 1, false, false},
      {"border 0x31", rymOk, {5, 5}, 3, 1.0f, 0x31, rymElem16s, 3, false, false},
      {"border 0xF6", rymOk, {5, 5}, 3, 1.0f, 0xF6, rymElem32f, 1, false, false},
  };
  for (const auto& c : cases) {
    // Both blocks are filled with a known byte, so a refused call that wrote to either one shows
    // up in the comparison below. 256 bytes also hold the largest accepted case, 32f with k 3.
    std::vector<uint8_t> spec(256, 0x5A), buf(256, 0x5A);
    const RymResult st = rymiFilterGaussianInit(
        c.roi, c.k, c.sigma, c.border, static_cast<RymElemType>(c.type), c.channels,
        c.nullSpec ? nullptr : reinterpret_cast<RymFilterGaussianSpec*>(spec.data()),
        c.nullBuffer ? nullptr : buf.data());
    EXPECT_EQ(st, c.expected) << c.what;
    if (c.expected != rymOk) {
      EXPECT_EQ(spec, std::vector<uint8_t>(256, 0x5A)) << c.what;
      EXPECT_EQ(buf, std::vector<uint8_t>(256, 0x5A)) << c.what;
    }
  }
}

// A block of exactly the reported size at any address: Init writes only inside it, and the
// taps land where every reader looks for them.
TEST(GaussianInit, WritesStayInsideTheReportedSizeAtAnyAddress) {
  const int types[] = {rymElem8u, rymElem16u, rymElem16s, rymElem32f};
  for (int type : types) {
    for (int k : {3, 5, 9, 31}) {
      BuiltSpec ref;
      ASSERT_EQ(Build(ref, k, 1.3f, type), rymOk);
      const size_t specBytes = size_t(rym::GaussianSpecBytes(type, k));
      const size_t tapBytes = (type == rymElem32f ? 32 : 2) * size_t(k);
      const uint8_t* refTaps = reinterpret_cast<const uint8_t*>(
          rym::GaussianTapAddress(ref.spec(), 20, type, k));
      for (size_t offset = 0; offset < 16; ++offset) {
        rymtest::GuardedBuffer spec(specBytes, offset);
        // Four bytes per tap, plus the 15 that may be needed to reach a 16-byte boundary. As 7 is
        // odd, offset * 7 mod 16 takes each of the 16 offsets once, mostly different from the
        // spec's own.
        rymtest::GuardedBuffer scratch(4 * size_t(k) + 15, (offset * 7) % 16);
        ASSERT_EQ(rymiFilterGaussianInit(kRoi, k, 1.3f, 1, static_cast<RymElemType>(type), 1,
                                         reinterpret_cast<RymFilterGaussianSpec*>(spec.data()),
                                         scratch.data()),
                  rymOk);
        EXPECT_TRUE(spec.GuardsIntact()) << type << " k " << k << " offset " << offset;
        EXPECT_TRUE(scratch.GuardsIntact()) << type << " k " << k << " offset " << offset;
        const uintptr_t at = rym::GaussianTapAddress(spec.data(), 20, type, k);
        const uintptr_t start = reinterpret_cast<uintptr_t>(spec.data());
        EXPECT_GE(at, start + 20);
        // Intact guards only rule out writes beyond the block; this also catches a tap address
        // whose range would run past its end.
        EXPECT_LE(at - start + tapBytes, specBytes);
        // Integer taps stay on a 16-byte boundary whatever the block's address, while 32f taps are
        // only required to be 4-byte aligned.
        EXPECT_EQ(at % (type == rymElem32f ? 4 : 16), 0u);
        EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(at), refTaps, tapBytes), 0);
        // Where the block starts on a 4-byte boundary the taps sit at the 16-byte boundary.
        if (offset % 4 == 0) {
          // At offset 4 the header ends at 24 and the taps start at 32, 28 bytes into the block;
          // at offset 12 it ends at 32 and they follow at once.
          EXPECT_EQ(at, (start + 20 + 15) & ~uintptr_t(15));
        }
      }
    }
  }
}

// Kernel sizes whose spec or buffer the size query cannot report: Init refuses them with the
// query's status before it writes the scratch area or the block.
TEST(GaussianInitLimits, KernelsTheQueryRefusesAreRefused) {
  // Both sizes are odd and above 1, so they pass the kernel check and fail on size alone. For (1
  // << 28) + 1 the 32f taps need 2^33 + 32 bytes, which 32-bit arithmetic would wrap to a
  // harmless-looking 32.
  for (const int k : {INT32_MAX, (1 << 28) + 1}) {
    int specSize = 0, bufferSize = 0;
    EXPECT_EQ(rymiFilterGaussianGetBufferSize(kRoi, k, rymElem32f, 1, &specSize, &bufferSize), rymErrSizeOverLimit)
        << k;
    rymtest::GuardedBuffer block(4096), scratch(4096);
    // The inside is filled as well as the guards, so the loops below can prove that not one byte
    // of either block was touched.
    std::memset(block.data(), rymtest::kGuardByte, block.size());
    std::memset(scratch.data(), rymtest::kGuardByte, scratch.size());
    EXPECT_EQ(rymiFilterGaussianInit(kRoi, k, 1.0f, rymBorderReplicate, rymElem32f, 1,
                                     reinterpret_cast<RymFilterGaussianSpec*>(block.data()), scratch.data()),
              rymErrSizeOverLimit)
        << k;
    for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block.data()[i], rymtest::kGuardByte) << k;
    for (size_t i = 0; i < scratch.size(); ++i) ASSERT_EQ(scratch.data()[i], rymtest::kGuardByte) << k;
    EXPECT_TRUE(block.GuardsIntact() && scratch.GuardsIntact());
  }
}

}  // namespace
