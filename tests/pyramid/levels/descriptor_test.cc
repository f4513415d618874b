// Pyramid descriptor: sizes, the levels and scales Init lists, the array placement at every
// address remainder, and the checks in order with nothing written on error.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"

namespace {

// Both start at -1, which matches none of the sizes checked below, so an output that the call
// leaves unwritten shows up in the comparison.
struct Sizes {
  int spec = -1, buffer = -1;
};
Sizes QuerySizes(int level, RymSize32 base, float rate) {
  Sizes s;
  EXPECT_EQ(rymiPyramidGetSize(&s.spec, &s.buffer, level, base, rate), rymOk);
  return s;
}

TEST(PyramidDescriptor, WorkedSizes) {
  Sizes s = QuerySizes(3, {640, 480}, 2.0f);
  // The spec sizes in this test fit 152 + 52 * L, where L is the level count after clamping: 152 +
  // 52 * 3 = 308. The buffer sizes fit 8 bytes per column of the base: 8 * 640 = 5120.
  EXPECT_EQ(s.spec, 308);
  EXPECT_EQ(s.buffer, 5120);
  // Halving 640x480 reaches 1x1 after 10 steps, so a request for 20 levels is sized for 10: 152 +
  // 520 = 672.
  EXPECT_EQ(QuerySizes(20, {640, 480}, 2.0f).spec, 672);
  s = QuerySizes(5, {1, 1}, 2.0f);
  EXPECT_EQ(s.spec, 152);
  EXPECT_EQ(s.buffer, 8);
  int spec = 0, buf = 0;
  // At 8 bytes a column, a width of 2^28 needs 2^31 bytes, one more than an int can return.
  EXPECT_EQ(rymiPyramidGetSize(&spec, &buf, 3, {1 << 28, 1}, 2.0f), rymErrSizeOverLimit);
}

// The pointers inside spec lead into the block that BuildAt owns and dangle once it returns, so
// its callers may use spec.level but must not follow the arrays. sizes and scales are copies taken
// while the block was alive.
struct Built {
  RymPyramidSpec spec;
  std::vector<RymSize32> sizes;
  std::vector<double> scales;
};

// Builds a descriptor at `offset` bytes past a 64-byte boundary inside guards, checks that
// the arrays lie where the layout puts them and that nothing past them was written.
Built BuildAt(int level, RymSize32 base, float rate, size_t offset) {
  const Sizes s = QuerySizes(level, base, rate);
  rymtest::GuardedBuffer mem(size_t(s.spec), offset);
  rymtest::GuardedBuffer buf(size_t(s.buffer));
  std::memset(mem.data(), 0x5A, mem.size());
  RymPyramidSpec* out = nullptr;
  EXPECT_EQ(rymiPyramidInit(&out, level, base, rate, mem.data(), buf.data()), rymOk);
  EXPECT_EQ(static_cast<void*>(out), mem.data());
  EXPECT_TRUE(mem.GuardsIntact());
  EXPECT_TRUE(buf.GuardsIntact());
  Built b;
  // The header is copied out because the block may start at an odd address, where access through a
  // RymPyramidSpec pointer would be misaligned.
  std::memcpy(&b.spec, mem.data(), sizeof b.spec);
  const int L = b.spec.level;
  // The arrays begin after the 48 header bytes, rounded up to a multiple of 8. For a block 3 bytes
  // past such a multiple, 3 + 48 = 51 goes up to 56, which leaves a gap of 5.
  const uintptr_t sizesAt = (reinterpret_cast<uintptr_t>(mem.data()) + 48 + 7) & ~uintptr_t(7);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.spec.sizes), sizesAt);
  // Each array takes L + 2 slots of 8 bytes. With L = 3 that is 40 bytes, so the four arrays start
  // 0, 40, 80 and 120 bytes after sizesAt.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.spec.images), sizesAt + 8 * (L + 2));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.spec.scales), sizesAt + 16 * (L + 2));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.spec.steps), sizesAt + 24 * (L + 2));
  EXPECT_EQ(b.spec.state, nullptr);
  // Init leaves the last four bytes of the header alone, so the 0x5A fill has to survive there.
  uint32_t reserved;
  std::memcpy(&reserved, mem.data() + 44, 4);
  EXPECT_EQ(reserved, 0x5A5A5A5Au);
  for (int i = 0; i <= L; ++i) {
    RymSize32 sz;
    double sc;
    void* img;
    int32_t step;
    std::memcpy(&sz, b.spec.sizes + i, sizeof sz);
    std::memcpy(&sc, b.spec.scales + i, sizeof sc);
    std::memcpy(&img, b.spec.images + i, sizeof img);
    std::memcpy(&step, b.spec.steps + i, sizeof step);
    b.sizes.push_back(sz);
    b.scales.push_back(sc);
    EXPECT_EQ(img, nullptr);
    EXPECT_EQ(step, 0);
  }
  // The spare entry after the last of each array keeps the caller's bytes.
  for (const uint8_t* spare : {reinterpret_cast<const uint8_t*>(b.spec.sizes + L + 1),
                               reinterpret_cast<const uint8_t*>(b.spec.images + L + 1),
                               reinterpret_cast<const uint8_t*>(b.spec.scales + L + 1)})
    for (int i = 0; i < 8; ++i) EXPECT_EQ(spare[i], 0x5A);
  EXPECT_LE(sizesAt + 32 * (L + 2), reinterpret_cast<uintptr_t>(mem.data()) + size_t(s.spec));
  return b;
}

TEST(PyramidDescriptor, LevelsAndScales) {
  // These offsets leave gaps of 0, 7, 5, 4 and 1 bytes between header and arrays, which includes
  // the smallest and the largest possible.
  for (size_t offset : {0, 1, 3, 4, 7}) {
    Built b = BuildAt(3, {640, 480}, 2.0f, offset);
    ASSERT_EQ(b.spec.level, 3);
    const RymSize32 expected[] = {{640, 480}, {320, 240}, {160, 120}, {80, 60}};
    const double scales[] = {1.0, 0.5, 0.25, 0.125};
    for (int i = 0; i <= 3; ++i) {
      EXPECT_EQ(b.sizes[i].width, expected[i].width);
      EXPECT_EQ(b.sizes[i].height, expected[i].height);
      EXPECT_EQ(b.scales[i], scales[i]);
    }
  }
  Built b = BuildAt(20, {640, 480}, 2.0f, 0);
  EXPECT_EQ(b.spec.level, 10);
  EXPECT_EQ(b.sizes[10].width, 1);
  EXPECT_EQ(b.sizes[10].height, 1);

  b = BuildAt(5, {1, 1}, 2.0f, 5);
  EXPECT_EQ(b.spec.level, 0);
  EXPECT_EQ(b.sizes[0].width, 1);

  // At a rate this close to 1 a level loses just one column. The chain from 100 could run for 99
  // steps, so the 50 requested levels are all kept.
  b = BuildAt(50, {100, 1}, 1.0001f, 2);
  ASSERT_EQ(b.spec.level, 50);
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(b.sizes[i].width, 100 - i);

  b = BuildAt(4, {300, 200}, 3.0f, 0);
  // 1/3 has no exact double, so the expected value is built by repeated multiplication. Dividing
  // by 3 or calling pow could differ in the last bit and fail the exact comparison.
  double expectedScale = 1.0;
  for (int i = 0; i <= b.spec.level; ++i) {
    EXPECT_EQ(b.scales[i], expectedScale);
    expectedScale *= 1.0 / double(3.0f);
  }
}

TEST(PyramidDescriptor, GetSizeChecksInOrder) {
  int spec = -1, buf = -1;
  struct Case {
    const char* what;
    bool nullSpec, nullBuf;
    int level;
    RymSize32 base;
    float rate;
    RymResult expected;
  };
  // The null rows also carry a zero size, level 0 and rate 1.0, and the zero-size rows a bad level
  // and rate. The code returned therefore proves that pointers come before size, and size before
  // level and rate.
  const Case cases[] = {
      {"null spec size", true, false, 0, {0, 0}, 1.0f, rymErrNullPointer},
      {"null buffer size", false, true, 0, {0, 0}, 1.0f, rymErrNullPointer},
      {"height 0 before level", false, false, 0, {4, 0}, 1.0f, rymErrBadSize},
      {"width 0", false, false, 0, {0, 4}, 1.0f, rymErrBadSize},
      {"level 0 before rate", false, false, 0, {4, 4}, 1.0f, rymErrBadArgument},
      {"rate 1.0", false, false, 1, {4, 4}, 1.0f, rymErrBadArgument},
      {"rate 10.5", false, false, 1, {4, 4}, 10.5f, rymErrBadArgument},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rymiPyramidGetSize(c.nullSpec ? nullptr : &spec, c.nullBuf ? nullptr : &buf, c.level,
                                 c.base, c.rate),
              c.expected)
        << c.what;
    EXPECT_EQ(spec, -1);
    EXPECT_EQ(buf, -1);
  }
}

TEST(PyramidDescriptor, InitChecksInOrderWriteNothing) {
  std::vector<uint8_t> mem(1024, 0x11), buf(64, 0x22);
  // The address 1 is only compared, never followed. It differs from null and from mem.data(), so a
  // store of either on an error path would be noticed.
  RymPyramidSpec* out = reinterpret_cast<RymPyramidSpec*>(0x1);
  struct Case {
    const char* what;
    bool nullOut, nullMem, nullBuf;
    int level;
    RymSize32 base;
    float rate;
    RymResult expected;
  };
  const Case cases[] = {
      {"null out", true, true, true, 0, {0, 0}, 1.0f, rymErrNullPointer},
      {"null memory", false, true, true, 0, {0, 0}, 1.0f, rymErrNullPointer},
      {"null buffer even for 1x1", false, false, true, 1, {1, 1}, 2.0f, rymErrNullPointer},
      {"height 0", false, false, false, 0, {4, 0}, 1.0f, rymErrBadSize},
      {"width 0", false, false, false, 0, {0, 4}, 1.0f, rymErrBadSize},
      {"bad rate", false, false, false, 1, {4, 4}, 1.0f, rymErrBadArgument},
      {"level 0", false, false, false, 0, {4, 4}, 2.0f, rymErrBadArgument},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rymiPyramidInit(c.nullOut ? nullptr : &out, c.level, c.base, c.rate,
                              c.nullMem ? nullptr : mem.data(), c.nullBuf ? nullptr : buf.data()),
              c.expected)
        << c.what;
    EXPECT_EQ(out, reinterpret_cast<RymPyramidSpec*>(0x1));
    // ASSERT stops at the first changed byte instead of reporting up to 1024 of them.
    for (uint8_t b : mem) ASSERT_EQ(b, 0x11) << c.what;
    for (uint8_t b : buf) ASSERT_EQ(b, 0x22) << c.what;
  }
}

}  // namespace
