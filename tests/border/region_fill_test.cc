// Multi-channel region fills: every pixel gets the value in channel order and nothing else
// is written, on every path and target; the path follows the alignment, size and cache rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "border/border.h"
#include "support/cache_control.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rym::RegionFillPath;
using rymtest::GuardedImage;

struct Fill {
  const char* name;
  int pixel;      // bytes
  int unit;       // bytes of the counting unit
  int elem;       // element bytes
  int unitsPerPixel;
  void (*fn)(const void* value, void* dst, int step, RymSize32 roi);
};

const Fill kFills[] = {
    {"Set_16u_C4R", 8, 8, 2, 1,
     [](const void* v, void* d, int s, RymSize32 r) {
       rym::Set_16u_C4R(static_cast<const uint16_t*>(v), static_cast<uint16_t*>(d), s, r);
     }},
    {"Set_16u_C3R", 6, 2, 2, 3,
     [](const void* v, void* d, int s, RymSize32 r) {
       rym::Set_16u_C3R(static_cast<const uint16_t*>(v), static_cast<uint16_t*>(d), s, r);
     }},
    {"Set_32f_C3R", 12, 4, 4, 3,
     [](const void* v, void* d, int s, RymSize32 r) {
       rym::Set_32f_C3R(static_cast<const uint32_t*>(v), static_cast<uint32_t*>(d), s, r);
     }},
};

// Fills a guarded region and checks every pixel and every guard byte.
void CheckFill(const Fill& f, int width, int height, int pad, size_t offset, rymtest::Rng& rng) {
  std::vector<uint8_t> value(size_t(f.pixel));
  rng.FillBytes(value.data(), value.size());
  GuardedImage<uint8_t> img(width * f.pixel, height > 0 ? height : 1, 1, pad, offset);
  f.fn(value.data(), img.data(), img.step(), {width, height});
  if (height == 0) {
    const std::vector<uint8_t> untouched(img.rowBytes(), rymtest::kGuardByte);
    EXPECT_EQ(img.PixelBytes(), untouched);
  } else {
    std::vector<uint8_t> expected;
    for (int i = 0; i < width * height; ++i) expected.insert(expected.end(), value.begin(), value.end());
    EXPECT_TRUE(img.PixelBytes() == expected);
  }
  EXPECT_TRUE(img.GuardsIntact());
}

TEST(RegionFill, EveryPixelInChannelOrderOnEveryTarget) {
  rymtest::Rng rng(31);
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const Fill& f : kFills) {
      for (int width : {1, 2, 3, 5, 11, 21, 64, 100}) {
        for (int height : {0, 1, 3}) {
          for (int pad : {0, 1, 6, 12}) {
            for (size_t offset : {0, 1, 2, 4, 6, 9}) {
              SCOPED_TRACE(std::string(f.name) + " on " + target + " " + std::to_string(width) + "x" +
                           std::to_string(height) + " pad " + std::to_string(pad) + " offset " +
                           std::to_string(offset));
              CheckFill(f, width, height, pad, offset, rng);
            }
          }
        }
      }
    }
  });
}

struct PathCase {
  const char* what;
  int fill;  // index into kFills
  uintptr_t address;
  int step;
  int64_t width;
  int height;
  rymtest::CacheCase cache;
  RegionFillPath expected;
  bool asks;
};

TEST(RegionFill, PathFollowsAlignmentSizeAndCache) {
  const int32_t k8MiB = 8 << 20, k4MiB = 4 << 20;
  const rymtest::CacheCase eight{"8 MiB", rymcoreTestForce, k8MiB}, four{"4 MiB", rymcoreTestForce, k4MiB},
      fails{"fails", rymcoreTestFail, 0}, zero{"zero", rymcoreTestForce, 0}, negative{"-64", rymcoreTestForce, -64};
  const PathCase cases[] = {
      // 524,289 three-float pixels: 12 bytes more than 6 MiB.
      {"32f, 6 MiB + 12, 8 MiB cache", 2, 64, 1 << 30, 524289, 1, eight, RegionFillPath::kPlain, true},
      {"32f, 6 MiB + 12, 4 MiB cache", 2, 64, 1 << 30, 524289, 1, four, RegionFillPath::kStreaming, true},
      {"32f, 6 MiB + 12, query fails", 2, 64, 1 << 30, 524289, 1, fails, RegionFillPath::kPlain, true},
      {"32f, exactly 6 MiB", 2, 64, 1 << 30, 524288, 1, four, RegionFillPath::kPlain, false},
      {"32f, above 6 MiB, cache 0", 2, 64, 1 << 30, 524289, 1, zero, RegionFillPath::kStreaming, true},
      {"32f, above 6 MiB, negative cache", 2, 64, 1 << 30, 524289, 1, negative, RegionFillPath::kStreaming, true},
      {"32f, address not a multiple of 4", 2, 66, 1 << 30, 524289, 1, four, RegionFillPath::kOrdinary, false},
      {"32f, step not a multiple of 4", 2, 64, (1 << 30) + 2, 524289, 1, four, RegionFillPath::kOrdinary, false},
      // Over many rows: n counts the whole region.
      {"16u C4, 0xC0000 pixels", 0, 8, 8000, 1000, 786, four, RegionFillPath::kPlain, false},
      {"16u C4, 0xC0001 pixels, cache equal", 0, 8, 8, 0xC0001, 1, {"n x 8", rymcoreTestForce, 0xC0001 * 8},
       RegionFillPath::kStreaming, true},
      {"16u C4, 0xC0001 pixels, cache one pixel more", 0, 8, 8, 0xC0001, 1,
       {"n x 8 + 8", rymcoreTestForce, 0xC0002 * 8}, RegionFillPath::kPlain, true},
      {"16u C4, odd address", 0, 9, 8, 0xC0001, 1, four, RegionFillPath::kOrdinary, false},
      {"16u C3, exactly 6 MiB", 1, 2, 6, 0x100000, 1, four, RegionFillPath::kPlain, false},
      {"16u C3, 6 MiB + 6", 1, 2, 6, 0x100001, 1, four, RegionFillPath::kStreaming, true},
      // Unit counts that may not fit 31 bits stream without asking.
      {"16u C3, huge", 1, 64, 6, int64_t(1) << 30, 4, eight, RegionFillPath::kStreaming, false},
      {"32f C3, huge", 2, 64, 12, int64_t(1) << 28, 1 << 4, eight, RegionFillPath::kStreaming, false},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Fill& f = kFills[c.fill];
    const rymtest::CacheAnswer answer = rymtest::Apply(c.cache);
    const RegionFillPath path = rym::ChooseRegionFillPath(reinterpret_cast<const void*>(c.address), c.step,
                                                          c.width * f.unitsPerPixel, c.height, f.unit, f.elem);
    EXPECT_EQ(int(path), int(c.expected));
    EXPECT_EQ(answer.Calls(), c.asks ? 1 : 0);
  }
}

// Streamed regions, also with rows only a few pixels wide that end inside the head or the
// tail, write every pixel and no byte beyond any row.
TEST(RegionFill, StreamedRegionsWriteExactlyTheRegion) {
  rymtest::Rng rng(32);
  struct Big {
    int fill, width, height, pad;
    size_t offset;
  };
  const Big bigs[] = {
      {2, 524289, 1, 0, 0},  // one row of 6 MiB + 12
      {1, 5, 230000, 4, 2},   // rows of 30 bytes
      {0, 3, 270000, 2, 2},   // rows of 24 bytes starting 2 past an 8-byte boundary
      {0, 1000, 800, 0, 6},   // contiguous rows merged into one
      {2, 7, 80000, 5, 1},    // unaligned: ordinary stores, no query
  };
  const rymtest::CacheAnswer small = rymtest::CacheAnswer::Value(4096);
  rymtest::ForEachTarget([&](const std::string& target) {
    for (const Big& b : bigs) {
      const Fill& f = kFills[b.fill];
      SCOPED_TRACE(std::string(f.name) + " on " + target + " " + std::to_string(b.width) + "x" +
                   std::to_string(b.height));
      CheckFill(f, b.width, b.height, b.pad, b.offset, rng);
    }
  });
}

}  // namespace
