// Layer-down spec: the published sizes, the kernel copy and tables Init writes, the carve at
// every address remainder inside the reported size, a work room that covers every source no
// larger than the region, and the checks of both functions in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "pyramid/down/layer_down_spec.h"
#include "pyramid/levels/level_sizes.h"
#include "rymcv.h"
#include "support/guarded.h"

namespace {

using GetSizeFn = RymResult (*)(RymSize32, float, int, int*, int*);
using InitI16Fn = RymResult (*)(RymPyramidLayerDownSpec**, RymSize32, float, const int16_t*, int, int,
                                uint8_t*, uint8_t*);
using InitF32Fn = RymResult (*)(RymPyramidLayerDownSpec**, RymSize32, float, const float*, int, int,
                                uint8_t*, uint8_t*);

// Each table row leaves one of initI16 and initF32 null. Init chooses the call by testing initI16,
// so a new variant must fill exactly one of them.
struct Variant {
  const char* name;
  rym::LayerDownForm form;
  GetSizeFn getSize;
  InitI16Fn initI16;
  InitF32Fn initF32;
};
const Variant kVariants[] = {
    {"8u_C1R", rym::kLayerDown8uC1, rymiPyramidLayerDownGetSize_8u_C1R, rymiPyramidLayerDownInit_8u_C1R, nullptr},
    {"8u_C3R", rym::kLayerDown8uC3, rymiPyramidLayerDownGetSize_8u_C3R, rymiPyramidLayerDownInit_8u_C3R, nullptr},
    {"16u_C1R", rym::kLayerDown16uC1, rymiPyramidLayerDownGetSize_16u_C1R, rymiPyramidLayerDownInit_16u_C1R, nullptr},
    {"16u_C3R", rym::kLayerDown16uC3, rymiPyramidLayerDownGetSize_16u_C3R, rymiPyramidLayerDownInit_16u_C3R, nullptr},
    {"32f_C1R", rym::kLayerDown32fC1, rymiPyramidLayerDownGetSize_32f_C1R, nullptr, rymiPyramidLayerDownInit_32f_C1R},
    {"32f_C3R", rym::kLayerDown32fC3, rymiPyramidLayerDownGetSize_32f_C3R, nullptr, rymiPyramidLayerDownInit_32f_C3R},
};
// An unmatched name returns the 8u_C1R entry, so the names passed here have to match the table
// exactly.
const Variant& V(const char* name) {
  for (const Variant& v : kVariants)
    if (std::string(v.name) == name) return v;
  return kVariants[0];
}

// k is passed apart from the taps so that a case can claim a size the list does not have; an empty
// list stands for a null kernel pointer.
RymResult Init(const Variant& v, RymPyramidLayerDownSpec** out, RymSize32 roi, float rate,
               const std::vector<double>& taps, int k, int mode, uint8_t* mem, uint8_t* buf) {
  if (v.initI16) {
    // Integer taps keep their low 16 bits (large binomial taps pass int16).
    std::vector<int16_t> t;
    // The centre of the 33-tap binomial, 601080390, becomes -15802. The step through int64 matters
    // because converting an out-of-range double straight to a 16-bit type is undefined.
    for (double x : taps) t.push_back(int16_t(uint16_t(int64_t(x))));
    return v.initI16(out, roi, rate, taps.empty() ? nullptr : t.data(), k, mode, mem, buf);
  }
  std::vector<float> t(taps.begin(), taps.end());
  return v.initF32(out, roi, rate, taps.empty() ? nullptr : t.data(), k, mode, mem, buf);
}

// Builds a row of Pascal's triangle in place. i runs downwards so that t[i - 1] still holds the
// previous row's value; k = 5 passes through 1 2 1 and 1 3 3 1 to 1 4 6 4 1.
std::vector<double> Binomial(int k) {
  std::vector<double> t(size_t(k), 1.0);
  for (int n = 1; n < k; ++n)
    for (int i = n - 1; i > 0; --i) t[size_t(i)] += t[size_t(i - 1)];
  return t;
}

// One spec built in guarded memory of exactly the reported size.
struct Built {
  RymResult status = rymErrBadArgument;
  RymPyramidLayerDownSpec header{};
  int specBytes = 0, bufBytes = 0;
  // Members are initialised in declaration order, and Query fills specBytes and bufBytes while mem
  // is being constructed. If those two were declared after mem, their own initialisers would set
  // them back to 0.
  rymtest::GuardedBuffer mem;
  rym::LayerDownLayout layout{};
  Built(const Variant& v, RymSize32 roi, float rate, const std::vector<double>& taps, size_t offset)
      : mem(Query(v, roi, rate, int(taps.size())), offset) {
    rymtest::GuardedBuffer buf(size_t(std::max(bufBytes, 1)));
    // A field that Init leaves unwritten then reads as 0xC3 bytes and not as a chance zero, which
    // the tests for null pointers and zero flags rely on.
    std::memset(mem.data(), 0xC3, mem.size());
    RymPyramidLayerDownSpec* out = nullptr;
    const int k = int(taps.size());
    status = Init(v, &out, roi, rate, taps, k, 2, mem.data(), buf.data());
    EXPECT_EQ(static_cast<void*>(out), mem.data());
    EXPECT_TRUE(mem.GuardsIntact()) << v.name << " " << roi.width << "x" << roi.height << " k " << k;
    EXPECT_TRUE(buf.GuardsIntact());
    // Copied out because mem may start at any offset, where reading the struct in place could be
    // misaligned.
    std::memcpy(&header, mem.data(), sizeof header);
    // The layout is computed a second time from the same address, and the tests compare the
    // pointers stored by Init with it. A small region passes 0 levels.
    const int64_t n = rym::IsLargeLayerDownRegion(roi, k) ? rym::PyramidStepsTo1x1(roi, rate, INT64_MAX) : 0;
    layout = rym::LayerDownLayoutAt(v.form, mem.data(), roi, k, n);
  }
  size_t Query(const Variant& v, RymSize32 roi, float rate, int k) {
    EXPECT_EQ(v.getSize(roi, rate, k, &specBytes, &bufBytes), rymOk);
    return size_t(specBytes);
  }
  const RymPyramidLayerDownTables& tables() const {
    return *reinterpret_cast<const RymPyramidLayerDownTables*>(header.tables);
  }
  int16_t KernelI16(int i) const {
    int16_t t;
    std::memcpy(&t, static_cast<const uint8_t*>(header.kernel) + 2 * i, 2);
    return t;
  }
  float KernelF32(int i) const { return static_cast<const float*>(header.kernel)[i]; }
};

TEST(PyramidLayerDownSpec, PublishedSizes) {
  struct Case {
    const char* variant;
    RymSize32 roi;
    int k;
    int spec, buffer;
  };
  // In these rows the buffer takes eight bytes per pixel of width for one and three channels
  // alike: 100 gives 800 and 5 gives 40. The 5x5 and 6x6 regions stand on either side of the
  // five-tap limit, where the 16u_C1R spec grows from 1486 to 2394 bytes.
  const Case cases[] = {
      {"16u_C1R", {100, 80}, 5, 36058, 800}, {"8u_C1R", {100, 80}, 5, 20638, 800},
      {"16u_C1R", {5, 5}, 5, 1486, 40},      {"16u_C1R", {6, 6}, 5, 2394, 48},
      {"8u_C1R", {5, 5}, 5, 1416, 40},       {"8u_C3R", {5, 5}, 5, 2196, 40},
      {"16u_C3R", {5, 5}, 5, 2406, 40},      {"32f_C1R", {5, 5}, 5, 1636, 40},
      {"32f_C3R", {5, 5}, 5, 2836, 40},
  };
  for (const Case& c : cases) {
    int spec = -1, buf = -1;
    ASSERT_EQ(V(c.variant).getSize(c.roi, 2.0f, c.k, &spec, &buf), rymOk) << c.variant;
    EXPECT_EQ(spec, c.spec) << c.variant << " " << c.roi.width << "x" << c.roi.height;
    EXPECT_EQ(buf, c.buffer) << c.variant;
  }
}

TEST(PyramidLayerDownSpec, LevelTableAndHeader) {
  Built b(V("16u_C1R"), {100, 80}, 2.0f, Binomial(5), 0);
  ASSERT_EQ(b.status, rymOk);
  // Each side is halved rounding up, 25 to 13 and 13 to 7, until both are 1. levelCount counts the
  // seven steps, so the table holds eight sizes with the region itself first.
  const RymSize32 levels[] = {{100, 80}, {50, 40}, {25, 20}, {13, 10}, {7, 5}, {4, 3}, {2, 2}, {1, 1}};
  ASSERT_EQ(b.header.levelCount, 7);
  for (int i = 0; i < 8; ++i) {
    RymSize32 s;
    std::memcpy(&s, b.header.levelSizes + i, sizeof s);
    EXPECT_EQ(s.width, levels[i].width);
    EXPECT_EQ(s.height, levels[i].height);
  }
  EXPECT_EQ(b.header.kernelSize, 5);
  EXPECT_EQ(b.header.elemType, rymElem16u);
  EXPECT_EQ(b.header.width, 100);
  EXPECT_EQ(b.header.height, 80);
  EXPECT_EQ(b.header.mode, 2);
  EXPECT_EQ(b.header.rate, 2.0f);
  EXPECT_EQ(b.header.ready, 1);
  // The taps 1 4 6 4 1 sum to 16 and the 16u copy scales them to 4096: 6 * 4096 / 16 = 1536. The
  // 8u copy below is scaled to 8192, which doubles each tap.
  const int16_t copy16[] = {256, 1024, 1536, 1024, 256};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.KernelI16(i), copy16[i]);

  Built b8(V("8u_C1R"), {100, 80}, 2.0f, Binomial(5), 0);
  const int16_t copy8[] = {512, 2048, 3072, 2048, 512};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b8.KernelI16(i), copy8[i]);
}

TEST(PyramidLayerDownSpec, KernelCopies) {
  // Not symmetric: the left half and the centre, mirrored, and the warning.
  Built b(V("16u_C1R"), {40, 40}, 2.0f, {3, 2, 5, 7, 9, 11, 13}, 0);
  EXPECT_EQ(b.status, rymWarnKernelNotSymmetric);
  // Mirroring gives 3 2 5 7 5 2 3 with sum 27, not the 50 of the taps passed in. Each is scaled by
  // 4096 / 27 and truncated, 7 giving 1061 from 1061.9, so this copy sums to 4093.
  const int16_t copy[] = {455, 303, 758, 1061, 758, 303, 455};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(b.KernelI16(i), copy[i]);
  // The half tables run from the centre outwards, with each tap repeated across eight int16 lanes,
  // or four lanes in the float table.
  const int16_t half[] = {1061, 758, 303, 455};
  for (int j = 0; j < 4; ++j)
    for (int lane = 0; lane < 8; ++lane) {
      EXPECT_EQ(static_cast<const int16_t*>(b.tables().halfTaps)[8 * j + lane], half[j]);
      if (lane < 4) {
        EXPECT_EQ(static_cast<const float*>(b.tables().halfTapsF32)[4 * j + lane], float(half[j]));
      }
    }

  // Taps summing to zero are kept as they are.
  Built z(V("16u_C1R"), {40, 40}, 2.0f, {-1, 2, -1}, 0);
  // A zero sum leaves nothing to divide by, and it is not an error or a warning.
  EXPECT_EQ(z.status, rymOk);
  EXPECT_EQ(z.KernelI16(0), -1);
  EXPECT_EQ(z.KernelI16(1), 2);
  EXPECT_EQ(z.KernelI16(2), -1);

  // f32: divided by the sum in single precision; wide taps hold every entry in 8 lanes.
  Built f(V("32f_C1R"), {40, 40}, 2.0f, {1, 4, 6, 4, 1}, 0);
  EXPECT_EQ(f.status, rymOk);
  // The sum 16 is a power of two, so these quotients are exact and can be compared for equality.
  const float expect[] = {1.0f / 16, 4.0f / 16, 6.0f / 16, 4.0f / 16, 1.0f / 16};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.KernelF32(i), expect[i]);
    for (int lane = 0; lane < 8; ++lane)
      EXPECT_EQ(static_cast<const float*>(f.tables().wideTaps)[8 * i + lane], expect[i]);
  }
  // For 32f the half table holds floats, here taps 2, 3 and 4 of the five, and the separate float
  // table is absent.
  for (int j = 0; j < 3; ++j)
    for (int lane = 0; lane < 4; ++lane)
      EXPECT_EQ(static_cast<const float*>(f.tables().halfTaps)[4 * j + lane], expect[2 + j]);
  EXPECT_EQ(f.tables().halfTapsF32, nullptr);
  // A difference of no more than the smallest normal float still counts as symmetric.
  Built g(V("32f_C1R"), {40, 40}, 2.0f, {1.0, 2.0, 1.0 + 1e-30}, 0);
  EXPECT_EQ(g.status, rymOk);
  // 1e-6 survives in float, whose steps just above 1 are about 1.2e-7, so the outer taps really
  // differ when Init compares them.
  Built h(V("32f_C1R"), {40, 40}, 2.0f, {1.0, 2.0, 1.0 + 1e-6}, 0);
  EXPECT_EQ(h.status, rymWarnKernelNotSymmetric);
}

TEST(PyramidLayerDownSpec, FastPathFlag) {
  struct Case {
    float rate;
    int fastPath;
  };
  // The flag is expected at 1e-5 from 2 on either side, but not at 1.99998f and 2.00002f.
  const Case cases[] = {{2.0f, 1}, {1.99999f, 1}, {2.00001f, 1}, {1.99998f, 0}, {2.00002f, 0}, {2.5f, 0}, {1.5f, 0}};
  for (const Variant& v : kVariants)
    for (const Case& c : cases) {
      Built b(v, {20, 12}, c.rate, Binomial(3), 0);
      EXPECT_EQ(b.tables().fastPath, c.fastPath) << v.name << " " << c.rate;
      EXPECT_EQ(b.tables().rowOffset, 0);
    }
}

// Every area lies inside the reported size at every address remainder, is 32-byte aligned,
// and the row-pointer arrays point into their areas; the channel tag sits after the kernel.
TEST(PyramidLayerDownSpec, CarveFitsAtEveryAddress) {
  const RymSize32 rois[] = {{4, 4}, {3, 50}, {60, 2}, {9, 9}, {17, 10}, {40, 33}, {71, 64}};
  for (const Variant& v : kVariants)
    for (int k : {3, 5, 7, 9, 15, 33})
      for (const RymSize32& roi : rois)
        for (size_t offset = 0; offset < 32; offset += (k == 5 ? 1 : 7)) {
          // k = 5 walks all 32 address remainders; the other kernels sample 0, 7, 14, 21 and 28.
          Built b(v, roi, 2.0f, Binomial(k), offset);
          ASSERT_EQ(b.status, rymOk);
          const uintptr_t start = reinterpret_cast<uintptr_t>(b.mem.data());
          const rym::LayerDownLayout& L = b.layout;
          // The padding needed for alignment depends on the start address, which GetSize is not
          // given, so its one answer has to cover the worst remainder.
          ASSERT_LE(L.end, start + uintptr_t(b.specBytes)) << v.name << " k " << k << " " << roi.width << "x" << roi.height;
          EXPECT_EQ(reinterpret_cast<uintptr_t>(b.header.kernel), L.kernel);
          EXPECT_EQ(reinterpret_cast<uintptr_t>(b.header.work), L.work);
          EXPECT_EQ(L.work % 32, 0u);
          EXPECT_EQ(reinterpret_cast<const uint8_t*>(L.channelTag)[0], uint8_t(v.form.channels));
          EXPECT_LT(L.channelTag, start + uintptr_t(96 + k * v.form.tapBytes));
          // A small region has no level table, and the checks of the row pointers and strips do
          // not apply to it.
          if (!rym::IsLargeLayerDownRegion(roi, k)) {
            EXPECT_EQ(b.header.levelSizes, nullptr);
            continue;
          }
          const RymPyramidLayerDownTables& t = b.tables();
          for (uintptr_t p : {L.tables, L.ring, L.leftStrips, L.rightStrips, L.halfTaps, L.secondTaps})
            EXPECT_EQ(p % 32, 0u);
          void* slot0;
          std::memcpy(&slot0, t.blocks, sizeof slot0);
          EXPECT_EQ(slot0, b.header.tables);
          EXPECT_EQ(reinterpret_cast<uintptr_t>(t.blocks), L.blockList);
          EXPECT_EQ(reinterpret_cast<uintptr_t>(t.srcRows), L.tables + 72);
          for (int i = 0; i < k; ++i) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(t.leftRows[i]), L.leftStrips + uintptr_t(i * L.stripPitch));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(t.rightRows[i]), L.rightStrips + uintptr_t(i * L.stripPitch));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(t.ringRows[i]), L.ring + uintptr_t(i * L.ringPitch));
          }
          // Ring, left strips, right strips and half taps follow one another, and all k rows of an
          // area must end before the next one starts.
          EXPECT_LE(L.ring + uintptr_t(k * L.ringPitch), L.leftStrips);
          EXPECT_LE(L.leftStrips + uintptr_t(k * L.stripPitch), L.rightStrips);
          EXPECT_LE(L.rightStrips + uintptr_t(k * L.stripPitch), L.halfTaps);
        }
}

// The work room holds what a call on any source no larger than the region writes there.
TEST(PyramidLayerDownSpec, WorkRoomCoversEverySource) {
  for (const Variant& v : kVariants)
    for (int k : {3, 5, 7})
      for (RymSize32 roi : {RymSize32{4, 30}, RymSize32{30, 4}, RymSize32{11, 40}, RymSize32{25, 25}}) {
        Built b(v, roi, 1.0001f, Binomial(k), 3);
        // In a large region the work room must stop where the block list begins; in a small one it
        // may use the rest of the memory.
        const uintptr_t roomEnd = rym::IsLargeLayerDownRegion(roi, k)
                                      ? b.layout.blockList
                                      : reinterpret_cast<uintptr_t>(b.mem.data()) + uintptr_t(b.specBytes);
        // Smaller sources are tried one by one because a smaller size is not assumed to need less
        // room: one no wider than the kernel goes through a different filter.
        for (int H = 1; H <= roi.height; ++H)
          for (int W = 1; W <= roi.width; ++W)
            ASSERT_LE(b.layout.work + uintptr_t(rym::LayerDownWorkNeed(v.form, W, H, k).value()), roomEnd)
                << v.name << " k " << k << " region " << roi.width << "x" << roi.height << " source " << W << "x" << H;
      }
  // The regions whose stated room falls short: a tall narrow small region, and the small-image
  // filter of a large region's own 5x994 level.
  Built narrow(V("32f_C1R"), {4, 1000}, 2.0f, Binomial(5), 0);
  EXPECT_GT(narrow.specBytes, 41184);
  EXPECT_LE(narrow.layout.work + uintptr_t(rym::LayerDownWorkNeed(rym::kLayerDown32fC1, 4, 1000, 5).value()),
            reinterpret_cast<uintptr_t>(narrow.mem.data()) + uintptr_t(narrow.specBytes));
  for (const char* name : {"16u_C1R", "32f_C1R"}) {
    // At a rate this near 1 each level loses one pixel a side, so six steps take 11x1000 to 5x994.
    // That width no longer exceeds the five taps, which brings in the small-image filter.
    Built tall(V(name), {11, 1000}, 1.0001f, Binomial(5), 0);
    EXPECT_EQ(rym::LayerDownWorkNeed(V(name).form, 5, 994, 5).value(), 55808);
    EXPECT_LE(tall.layout.work + 55808, tall.layout.blockList) << name;
  }
}

TEST(PyramidLayerDownSpec, SizesBeyondInt32) {
  for (const Variant& v : kVariants) {
    int spec = -1, buf = -1;
    // 40000 x 40000 is 1.6e9 pixels, so two bytes a pixel already pass 2147483647. In the next
    // case 1 << 29 pixels at four bytes make 2^31, one past that limit.
    EXPECT_EQ(v.getSize({40000, 40000}, 2.0f, 5, &spec, &buf), rymErrSizeOverLimit) << v.name;
    EXPECT_EQ(v.getSize({1 << 29, 1}, 2.0f, 5, &spec, &buf), rymErrSizeOverLimit) << v.name;
    EXPECT_EQ(spec, -1);
    EXPECT_EQ(buf, -1);
    std::vector<uint8_t> mem(256, 0x77), b(64, 0x77);
    RymPyramidLayerDownSpec* out = nullptr;
    EXPECT_EQ(Init(v, &out, {40000, 40000}, 2.0f, Binomial(5), 5, 2, mem.data(), b.data()), rymErrSizeOverLimit);
    // Init has to refuse before its first write, since mem is only a token 256 bytes here.
    for (uint8_t x : mem) ASSERT_EQ(x, 0x77);
    for (uint8_t x : b) ASSERT_EQ(x, 0x77);
  }
}

TEST(PyramidLayerDownSpec, GetSizeChecksInOrder) {
  // NaN fails each ordered comparison, so a check written as rate <= 1 would let it through; this
  // value pins its rejection.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    bool nullSpec, nullBuf;
    RymSize32 roi;
    float rate;
    int k;
    RymResult expected;
  };
  // Rows carry later faults as well, so the status shows which check ran first: with a null
  // pointer, a 0x0 region, rate 1.0 and k = 4 together, the null pointer must win, and a zero side
  // must win over the rate.
  const Case cases[] = {
      {"null spec size", true, true, {0, 0}, 1.0f, 4, rymErrNullPointer},
      {"null buffer size", false, true, {0, 0}, 1.0f, 4, rymErrNullPointer},
      {"height 0", false, false, {5, 0}, 1.0f, 4, rymErrBadSize},
      {"width 0", false, false, {0, 5}, 1.0f, 4, rymErrBadSize},
      {"rate 1.0 before kernel", false, false, {5, 5}, 1.0f, 4, rymErrBadArgument},
      {"rate NaN", false, false, {5, 5}, nan, 5, rymErrBadArgument},
      {"kernel 1", false, false, {5, 5}, 2.0f, 1, rymErrBadArgument},
      {"kernel 4", false, false, {5, 5}, 2.0f, 4, rymErrBadArgument},
  };
  for (const Variant& v : kVariants)
    for (const Case& c : cases) {
      int spec = -1, buf = -1;
      EXPECT_EQ(v.getSize(c.roi, c.rate, c.k, c.nullSpec ? nullptr : &spec, c.nullBuf ? nullptr : &buf),
                c.expected)
          << v.name << ": " << c.what;
      EXPECT_EQ(spec, -1);
      EXPECT_EQ(buf, -1);
    }
}

TEST(PyramidLayerDownSpec, InitChecksInOrderWriteNothing) {
  struct Case {
    const char* what;
    int mode;
    bool nullOut, nullTaps, nullMem, nullBuf;
    RymSize32 roi;
    float rate;
    int k;
    RymResult expected;
  };
  // The expected order is mode, pointers, region, then rate and kernel. In the row with a null
  // buffer and k = 4, the region is compared with k to decide whether a buffer is needed before k
  // itself is rejected, so the null pointer wins.
  const Case cases[] = {
      {"mode 1 before pointers", 1, true, true, true, true, {0, 0}, 1.0f, 4, rymErrBadArgument},
      {"null out", 2, true, false, false, false, {0, 0}, 1.0f, 4, rymErrNullPointer},
      {"null kernel", 2, false, true, false, false, {0, 0}, 1.0f, 4, rymErrNullPointer},
      {"null memory", 2, false, false, true, false, {0, 0}, 1.0f, 4, rymErrNullPointer},
      {"null buffer, large region", 2, false, false, false, true, {100, 80}, 2.0f, 5, rymErrNullPointer},
      {"null buffer, invalid k compared", 2, false, false, false, true, {100, 80}, 2.0f, 4, rymErrNullPointer},
      {"height 0", 2, false, false, false, false, {5, 0}, 1.0f, 4, rymErrBadSize},
      {"width 0", 2, false, false, false, false, {0, 5}, 1.0f, 4, rymErrBadSize},
      {"rate 10.5", 2, false, false, false, false, {5, 5}, 10.5f, 4, rymErrBadArgument},
      {"kernel 4", 2, false, false, false, false, {5, 5}, 2.0f, 4, rymErrBadArgument},
      {"kernel 1", 2, false, false, false, false, {5, 5}, 2.0f, 1, rymErrBadArgument},
  };
  for (const Variant& v : kVariants)
    for (const Case& c : cases) {
      std::vector<uint8_t> mem(64, 0x77), buf(64, 0x77);
      // This value is compared and not dereferenced; unlike a null start value, it also reveals a
      // failing Init that stores null.
      RymPyramidLayerDownSpec* out = reinterpret_cast<RymPyramidLayerDownSpec*>(0x1);
      const std::vector<double> taps = c.nullTaps ? std::vector<double>{} : Binomial(5);
      RymResult r = Init(v, c.nullOut ? nullptr : &out, c.roi, c.rate, taps, c.k, c.mode,
                         c.nullMem ? nullptr : mem.data(), c.nullBuf ? nullptr : buf.data());
      EXPECT_EQ(r, c.expected) << v.name << ": " << c.what;
      EXPECT_EQ(out, reinterpret_cast<RymPyramidLayerDownSpec*>(0x1));
      for (uint8_t x : mem) ASSERT_EQ(x, 0x77) << c.what;
      for (uint8_t x : buf) ASSERT_EQ(x, 0x77) << c.what;
    }
  // A small region needs no work buffer.
  int spec = 0, bufBytes = 0;
  ASSERT_EQ(rymiPyramidLayerDownGetSize_16u_C1R({5, 100}, 2.0f, 5, &spec, &bufBytes), rymOk);
  std::vector<uint8_t> mem(static_cast<size_t>(spec));
  RymPyramidLayerDownSpec* out = nullptr;
  // A region 5 wide does not exceed the five taps, so the null buffer refused at 100x80 is
  // accepted here.
  EXPECT_EQ(Init(V("16u_C1R"), &out, {5, 100}, 2.0f, Binomial(5), 5, 2, mem.data(), nullptr), rymOk);
}

}  // namespace
