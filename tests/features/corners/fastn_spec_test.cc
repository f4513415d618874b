// FAST-N spec block: size query and Init checks in their order, the block's placement and
// fields, the circle tables and the work-buffer size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "features/corners/fastn.h"
#include "rymcv.h"
#include "support/guarded.h"

namespace {

// Checks the functions that size and fill a FAST-N spec block, together with the circle tables and
// the work-buffer query. The default arguments form a valid call, and a test changes just the ones
// it is about. GetSize and Init pass the same bundle on, so one edit can be tried on both.
// RecordOf then reads the record back through the lead stored in byte 0 of the block. Buffers are
// pre-filled with a known byte wherever a test must show that something was not written.
struct SpecArgs {
  RymSize32 roi{64, 48};
  int radius = 3, arc = 9, bins = 8;
  uint32_t mode = 0x25;
  float threshold = 20.0f;
  int elemType = rymElem8u, channels = 1;
};

// The size query takes no threshold, so a.threshold has no effect here.
RymResult GetSize(const SpecArgs& a, int* size) {
  return rymiFastNGetSize(a.roi, a.radius, a.arc, a.bins, a.mode, static_cast<RymElemType>(a.elemType), a.channels, size);
}
RymResult Init(const SpecArgs& a, uint8_t* block) {
  return rymiFastNInit(a.roi, a.radius, a.arc, a.bins, a.mode, a.threshold, static_cast<RymElemType>(a.elemType), a.channels, block);
}

// Byte 0 holds the distance from the block's start to the record. The copy lets callers pass a
// block at any address.
RymFastNSpec RecordOf(const uint8_t* block) {
  RymFastNSpec r;
  std::memcpy(&r, block + block[0], sizeof r);
  return r;
}

TEST(FastNSpec, SizesPerRadius) {
  // The arcs are the shortest for each circle, half its points plus one. A size is 8 bytes for the
  // largest lead, 56 for the record, two float tables of P entries and one float: radius 3 has 16
  // points, so 8 + 56 + 128 + 4 = 196.
  const int radii[] = {1, 2, 3, 5, 7, 9}, arcs[] = {5, 7, 9, 15, 21, 27}, sizes[] = {132, 164, 196, 292, 388, 484};
  for (int k = 0; k < 6; ++k) {
    SpecArgs a;
    a.radius = radii[k], a.arc = arcs[k];
    int size = 0;
    ASSERT_EQ(GetSize(a, &size), rymOk);
    EXPECT_EQ(size, sizes[k]) << "radius " << radii[k];
  }
}

// Each row breaks one argument of a valid call; both functions report the same status, except
// the threshold (Init only) which comes before the element type.
TEST(FastNSpec, ChecksInOrder) {
  struct Case {
    const char* what;
    void (*edit)(SpecArgs&);
    RymResult status;
  };
  // Rows with two broken arguments pin the order, as the status must belong to the check that
  // comes first. Channels 3 with mode 0 must report the channel count.
  const Case cases[] = {
      {"width 0", [](SpecArgs& a) { a.roi.width = 0; }, rymErrBadSize},
      {"height -1 before a bad type", [](SpecArgs& a) { a.roi.height = -1, a.elemType = rymElem32f; }, rymErrBadSize},
      {"elem type", [](SpecArgs& a) { a.elemType = rymElem16u; }, rymErrBadElemType},
      {"channels before mode", [](SpecArgs& a) { a.channels = 3, a.mode = 0; }, rymErrChannelCount},
      {"mode 0", [](SpecArgs& a) { a.mode = 0x0; }, rymErrBadArgument},
      {"mode 0x6", [](SpecArgs& a) { a.mode = 0x6; }, rymErrBadArgument},
      {"mode 0xC", [](SpecArgs& a) { a.mode = 0xC; }, rymErrBadArgument},
      {"mode 0x44", [](SpecArgs& a) { a.mode = 0x44; }, rymErrBadArgument},
      {"bins 65 before radius", [](SpecArgs& a) { a.mode = 0x5, a.bins = 65, a.radius = 4; }, rymErrOutOfRange},
      {"bins 0 with orientation", [](SpecArgs& a) { a.bins = 0; }, rymErrOutOfRange},
      {"radius 4", [](SpecArgs& a) { a.radius = 4; }, rymErrBadArgument},
      {"radius 3, N 8", [](SpecArgs& a) { a.arc = 8; }, rymErrOutOfRange},
      {"radius 3, N 17", [](SpecArgs& a) { a.arc = 17; }, rymErrOutOfRange},
      {"radius 1, N 4", [](SpecArgs& a) { a.radius = 1, a.arc = 4; }, rymErrOutOfRange},
  };
  for (const Case& c : cases) {
    SpecArgs a;
    c.edit(a);
    // A value no query returns, so a failed call that still wrote the size would show.
    int size = -7;
    EXPECT_EQ(GetSize(a, &size), c.status) << c.what;
    EXPECT_EQ(size, -7) << c.what;
    // 512 bytes hold even the largest block, 484 bytes for radius 9, and the whole buffer is
    // compared after the failed call.
    std::vector<uint8_t> block(512, 0x5A);
    EXPECT_EQ(Init(a, block.data()), c.status) << c.what;
    EXPECT_EQ(block, std::vector<uint8_t>(512, 0x5A)) << c.what;
  }
  SpecArgs a;
  EXPECT_EQ(GetSize(a, nullptr), rymErrNullPointer);
  EXPECT_EQ(Init(a, nullptr), rymErrNullPointer);

  // Init's threshold checks sit between the size and the element type.
  struct ThresholdCase {
    float threshold;
    RymResult status;
  };
  // 2147483648 is 2^31, the first float above the int32 range, and the record also keeps the
  // threshold as an integer.
  const ThresholdCase thresholds[] = {{-0.5f, rymErrNegativeThreshold}, {NAN, rymErrBadArgument},
                                      {2147483648.0f, rymErrBadArgument}, {INFINITY, rymErrBadArgument}};
  for (const ThresholdCase& t : thresholds) {
    a.threshold = t.threshold;
    // The element type is broken as well, so getting the threshold's status proves that the
    // threshold is checked first.
    a.elemType = rymElem32f;
    std::vector<uint8_t> block(512, 0x5A);
    EXPECT_EQ(Init(a, block.data()), t.status) << t.threshold;
    EXPECT_EQ(block[0], 0x5A);
    // With the width broken too, the size error must win over the threshold's.
    a.roi.width = 0;
    EXPECT_EQ(Init(a, block.data()), rymErrBadSize);
    // The bundle is reused, so the width must be valid again for the next threshold.
    a.roi.width = 64;
  }
}

TEST(FastNSpec, AcceptedWords) {
  // Bit 0x4 is set in each accepted word, and 0x2 appears only together with 0x20, which is why
  // 0x6 is refused above.
  for (uint32_t mode : {0x4u, 0x5u, 0x24u, 0x25u, 0x26u, 0x27u}) {
    SpecArgs a;
    a.mode = mode;
    int size = 0;
    EXPECT_EQ(GetSize(a, &size), rymOk) << mode;
  }
  SpecArgs a;
  a.mode = 0x24, a.bins = 0;  // bins are not checked without orientation
  int size = 0;
  EXPECT_EQ(GetSize(a, &size), rymOk);
  // Radius 1 has 8 points, so its arcs run from 5 up to the full circle.
  for (int arc = 5; arc <= 8; ++arc) {
    a.radius = 1, a.arc = arc;
    EXPECT_EQ(GetSize(a, &size), rymOk) << arc;
  }
}

// The record lands on the first multiple of 8 after byte 0 and fits the reported size at
// every offset; fields and tables are as documented.
TEST(FastNSpec, PlacementAndFields) {
  for (int radius : {1, 3, 9}) {
    SpecArgs a;
    a.radius = radius, a.arc = radius == 1 ? 5 : radius == 3 ? 12 : 40, a.mode = 0x25, a.bins = 12;
    // The fraction shows the two stored forms apart: threshold keeps 10.9 and thresholdInt is cut
    // to 10.
    a.threshold = 10.9f;
    int size = 0;
    ASSERT_EQ(GetSize(a, &size), rymOk);
    const int P = rym::FindFastNCircle(radius)->points;
    for (size_t offset = 0; offset < 8; ++offset) {
      // The buffer has exactly the reported size, so a write past it at any of the eight offsets
      // damages a guard.
      rymtest::GuardedBuffer block(size_t(size), offset);
      std::memset(block.data(), 0, block.size());
      ASSERT_EQ(Init(a, block.data()), rymOk);
      EXPECT_TRUE(block.GuardsIntact()) << radius << " " << offset;
      // The lead runs from 8 at offset 0 down to 1 at offset 7. It is never 0, so the record
      // cannot cover the byte that stores it.
      EXPECT_EQ(block.data()[0], 8 - offset);
      const RymFastNSpec r = RecordOf(block.data());
      EXPECT_EQ(r.tag, 0x4B617390u);
      EXPECT_EQ(r.elemType, rymElem8u);
      EXPECT_EQ(r.numChannels, 1);
      EXPECT_EQ(r.width, 64);
      EXPECT_EQ(r.height, 48);
      EXPECT_EQ(r.circleRadius, radius);
      EXPECT_EQ(r.arcLength, a.arc);
      EXPECT_EQ(r.orientationBins, 12);
      EXPECT_EQ(r.mode, 0x25u);
      EXPECT_EQ(r.threshold, 10.9f);
      EXPECT_EQ(r.thresholdInt, 10);
      // Behind the 56-byte record come P sines, P cosines and then the bin scale, at byte 8 * P of
      // the tables.
      const uint8_t* tables = block.data() + block.data()[0] + 56;
      const float step = 6.2831855f / float(P);
      for (int i = 0; i < P; ++i) {
        float s, c;
        std::memcpy(&s, tables + 4 * i, 4);
        std::memcpy(&c, tables + 4 * (P + i), 4);
        // The angle is rounded to float before the sine is taken, as a step computed in double
        // would give slightly different angles.
        EXPECT_NEAR(s, std::sin(double(step * float(i))), 1e-7);
        EXPECT_NEAR(c, std::cos(double(step * float(i))), 1e-7);
      }
      float binScale;
      std::memcpy(&binScale, tables + 8 * P, 4);
      // The scale is bins / (2 pi), so angle times scale gives the bin: half a turn with 12 bins
      // is 6.
      EXPECT_EQ(binScale, 12.0f * 0.15915494f);
    }
  }
}

TEST(FastNSpec, NothingPastTheOffsetsWithoutOrientation) {
  SpecArgs a;
  a.mode = 0x24, a.threshold = 0.9f;
  std::vector<uint8_t> block(200, 0xEE);
  ASSERT_EQ(Init(a, block.data()), rymOk);
  const size_t lead = block[0];
  EXPECT_EQ(RecordOf(block.data()).thresholdInt, 0);
  // Mode 0x24 has no orientation bit, so the sine and cosine tables and the bin scale must not be
  // written.
  for (size_t i = lead + 56; i < block.size(); ++i) ASSERT_EQ(block[i], 0xEE) << i;
  // The gap between the lead byte and the record keeps its old bytes too.
  for (size_t i = 1; i < lead; ++i) ASSERT_EQ(block[i], 0xEE) << i;
  for (size_t i = lead + 36; i < lead + 40; ++i) ASSERT_EQ(block[i], 0xEE) << "reserved word " << i;
}

TEST(FastNSpec, CircleTables) {
  for (int radius : {1, 2, 3, 5, 7, 9}) {
    const rym::FastNCircle* c = rym::FindFastNCircle(radius);
    ASSERT_NE(c, nullptr);
    const int P = c->points;
    EXPECT_EQ(c->offsets[0][0], 0);
    EXPECT_EQ(c->offsets[0][1], radius);
    for (int i = 0; i < P; ++i) {
      // A quarter of the points further on, (x, y) becomes (-y, x), and half way round it becomes
      // (-x, -y). For radius 3, point 0 is (0, 3), point 4 is (-3, 0) and point 8 is (0, -3).
      const auto* q = c->offsets[(i + P / 4) % P];
      const auto* h = c->offsets[(i + P / 2) % P];
      EXPECT_EQ(q[0], -c->offsets[i][1]) << radius << " " << i;
      EXPECT_EQ(q[1], c->offsets[i][0]) << radius << " " << i;
      EXPECT_EQ(h[0], -c->offsets[i][0]);
      EXPECT_EQ(h[1], -c->offsets[i][1]);
      // Compares each point with the earlier ones, so no pixel of the circle is counted twice.
      for (int j = 0; j < i; ++j)
        EXPECT_FALSE(c->offsets[i][0] == c->offsets[j][0] && c->offsets[i][1] == c->offsets[j][1]);
    }
  }
  for (int radius : {0, 4, 6, 8, 10}) EXPECT_EQ(rym::FindFastNCircle(radius), nullptr);
}

TEST(FastNSpec, BufferSize) {
  uint8_t spec[8] = {};  // not read
  int size = 0;
  EXPECT_EQ(rymiFastNGetBufferSize(spec, RymSize32{1, 1}, &size), rymOk);
  // Both sizes fit 636 + 6 * width: 642 for width 1 and 4476 for width 640.
  EXPECT_EQ(size, 642);
  EXPECT_EQ(rymiFastNGetBufferSize(spec, RymSize32{640, 1}, &size), rymOk);
  EXPECT_EQ(size, 4476);
  size = -1;
  EXPECT_EQ(rymiFastNGetBufferSize(nullptr, RymSize32{1, 1}, &size), rymErrNullPointer);
  EXPECT_EQ(rymiFastNGetBufferSize(spec, RymSize32{1, 1}, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiFastNGetBufferSize(spec, RymSize32{1, 0}, &size), rymErrBadSize);
  // At six bytes per pixel of width, this width takes the size far beyond what an int can hold, so
  // the call must fail rather than wrap.
  EXPECT_EQ(rymiFastNGetBufferSize(spec, RymSize32{0x7FFFFFFF, 1}, &size), rymErrSizeOverLimit);
  // None of the failed calls above may have stored a size.
  EXPECT_EQ(size, -1);
}

}  // namespace
