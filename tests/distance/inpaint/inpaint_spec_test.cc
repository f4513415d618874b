// Inpainting size query and Inits: checks in their order with nothing written, the empty
// spec, the neighbour tables, the band, the fill order, radii and maps that are refused, and
// every part of a built block inside the reported size at any block alignment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "distance/inpaint/inpaint_support.h"
#include "rymcv.h"
#include "support/guarded.h"

namespace {

using inpainttest::Built;
using inpainttest::Query;
using inpainttest::Sizes;
using rymtest::GuardedBuffer;

// Checks the size query and the initialiser of the inpainting spec on small masks whose answers
// can be worked out by hand. The two helpers make a mask with one set pixel and a distance map
// that is positive exactly where a mask is set. The refusal tests run tables of bad arguments and
// compare the returned code, then confirm that the outputs kept their starting values. The other
// tests build a spec, copy its header out and compare its fields, tables and pointers with values
// derived in the test.
std::vector<uint8_t> OnePixel(int W, int H, int x, int y) {
  std::vector<uint8_t> m(size_t(W) * H, 0);
  m[size_t(y) * W + x] = 7;
  return m;
}
// Outside the mask the map holds -1, so just the mask pixels count as positions to fill.
std::vector<float> PositiveAt(const std::vector<uint8_t>& mask) {
  std::vector<float> d(mask.size(), -1.0f);
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) d[i] = 1.0f;
  return d;
}

// The early rows carry later bad arguments as well, so the returned code shows which check came
// first. The null mask row, for example, also has a negative step, an empty region and null
// outputs.
TEST(InpaintGetSize, ChecksInOrder) {
  const std::vector<uint8_t> mask = OnePixel(4, 4, 1, 1);
  // Arbitrary starting values, compared after each call to show that a refused one wrote nothing.
  int s = 5, b = 6;
  struct Case {
    const char* what;
    bool nullMask;
    int step;
    RymSize32 roi;
    bool nullSpec, nullBuffer;
    float radius;
    int method, channels;
    RymResult expected;
  };
  // NaN compares false with everything, so a check written as radius < 1 would let it pass.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"null mask", true, -1, {0, 0}, true, true, 0, 9, 9, rymErrNullPointer},
      {"negative step before zero width", false, -5, {0, 4}, true, true, 0, 9, 9, rymErrBadStep},
      {"zero width", false, 4, {0, 4}, true, true, 0, 9, 9, rymErrBadSize},
      {"zero height", false, 4, {4, 0}, true, true, 0, 9, 9, rymErrBadSize},
      {"null spec size", false, 4, {4, 4}, true, false, 0, 9, 9, rymErrNullPointer},
      {"null buffer size", false, 4, {4, 4}, false, true, 0, 9, 9, rymErrNullPointer},
      {"radius 0.999", false, 4, {4, 4}, false, false, 0.999f, 9, 9, rymErrBadArgument},
      {"NaN radius", false, 4, {4, 4}, false, false, nan, 0, 1, rymErrBadArgument},
      {"method 2", false, 4, {4, 4}, false, false, 1.0f, 2, 9, rymErrBadArgument},
      {"channels 2", false, 4, {4, 4}, false, false, 1.0f, 1, 2, rymErrChannelLayout},
      {"radius beyond the square's limit", false, 4, {4, 4}, false, false, 5000.0f, 0, 1, rymErrSizeOverLimit},
      {"infinite radius", false, 4, {4, 4}, false, false, INFINITY, 1, 3, rymErrSizeOverLimit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rymiInpaintGetSize(c.nullMask ? nullptr : mask.data(), c.step, c.roi, c.radius, static_cast<RymInpaintMethod>(c.method), c.channels,
                                 c.nullSpec ? nullptr : &s, c.nullBuffer ? nullptr : &b),
              c.expected);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(b, 6);
  }
  // An empty mask: 192 and 0, after the same argument checks.
  const std::vector<uint8_t> empty(16, 0);
  // An empty mask does not skip the argument checks: radius 0.5 is still refused.
  EXPECT_EQ(rymiInpaintGetSize(empty.data(), 4, {4, 4}, 0.5f, rymInpaintFrontNormal, 1, &s, &b), rymErrBadArgument);
  EXPECT_EQ(rymiInpaintGetSize(empty.data(), 4, {4, 4}, 1.0f, rymInpaintFrontNormal, 1, &s, &b), rymOk);
  EXPECT_EQ(s, 192);
  EXPECT_EQ(b, 0);
}

// Here an empty region is reported before a bad step, the reverse of the size query: step -5 with
// zero width gives rymErrBadSize.
TEST(InpaintInit, ChecksInOrderWriteNothing) {
  const int W = 5, H = 4;
  const std::vector<uint8_t> mask = OnePixel(W, H, 2, 2);
  std::vector<float> dist = PositiveAt(mask);
  const Sizes sz = Query(mask, W, H, 3.0f, 0, 3);
  std::vector<uint8_t> block(size_t(sz.spec), 0xC3), buffer(size_t(sz.buffer), 0x3C);
  // A marker address that the test never dereferences. It is that of the vector object, not of its
  // data, so a spec pointer set to the block would differ from it.
  RymInpaintSpec* out = reinterpret_cast<RymInpaintSpec*>(&block);
  struct Case {
    const char* what;
    bool nullMask, nullDist, nullOut, nullBlock, nullBuffer;
    int maskStep;
    RymSize32 roi;
    int distStep;
    float radius;
    int method;
    float distance;  // at the mask pixel
    RymResult expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With W = 5 a map row takes 20 bytes: a step of 16 is too short, while 22 is long enough but
  // not a multiple of 4. In the last two rows the distance at the mask pixel is the only bad
  // input.
  const Case cases[] = {
      {"null mask", true, true, true, true, true, -1, {0, 0}, 0, 0, 9, 1, rymErrNullPointer},
      {"zero width before the step", false, true, true, true, true, -5, {0, H}, 0, 0, 9, 1, rymErrBadSize},
      {"mask step", false, true, true, true, true, W - 1, {W, H}, 0, 0, 9, 1, rymErrBadStep},
      {"null map", false, true, false, false, false, W, {W, H}, 0, 0, 9, 1, rymErrNullPointer},
      {"null spec pointer", false, false, true, false, false, W, {W, H}, 0, 0, 9, 1, rymErrNullPointer},
      {"map step below 4W", false, false, false, true, true, W, {W, H}, 4 * W - 4, 0, 9, 1, rymErrBadStep},
      {"map step 4W + 2", false, false, false, true, true, W, {W, H}, 4 * W + 2, 0, 9, 1, rymErrStepNotMultiple},
      {"null block", false, false, false, true, true, W, {W, H}, 4 * W, 0, 9, 1, rymErrNullPointer},
      {"null buffer", false, false, false, false, true, W, {W, H}, 4 * W, 0, 9, 1, rymErrNullPointer},
      {"radius", false, false, false, false, false, W, {W, H}, 4 * W, -1.0f, 9, 1, rymErrBadArgument},
      {"method", false, false, false, false, false, W, {W, H}, 4 * W, 3.0f, -1, 1, rymErrBadArgument},
      {"radius beyond the square's limit", false, false, false, false, false, W, {W, H}, 4 * W, 4e4f, 0, 1,
       rymErrSizeOverLimit},
      {"infinite distance", false, false, false, false, false, W, {W, H}, 4 * W, 3.0f, 0, INFINITY,
       rymErrBadArgument},
      {"NaN distance", false, false, false, false, false, W, {W, H}, 4 * W, 3.0f, 1, nan, rymErrBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Index 12 is the pixel (2, 2), the only one masked.
    dist[2 * W + 2] = c.distance;
    EXPECT_EQ(rymiInpaintInit_8u_C3R(c.nullOut ? nullptr : &out, c.nullDist ? nullptr : dist.data(), c.distStep,
                                     c.nullMask ? nullptr : mask.data(), c.maskStep, c.roi, c.radius, static_cast<RymInpaintMethod>(c.method),
                                     c.nullBlock ? nullptr : block.data(), c.nullBuffer ? nullptr : buffer.data()),
              c.expected);
    EXPECT_EQ(out, reinterpret_cast<RymInpaintSpec*>(&block));
    // Infinity and NaN can be found only by reading the map, so this also requires the map to be
    // checked before the block or the buffer is touched.
    for (uint8_t v : block) ASSERT_EQ(v, 0xC3);
    for (uint8_t v : buffer) ASSERT_EQ(v, 0x3C);
  }
}

TEST(InpaintInit, EmptySpec) {
  const std::vector<uint8_t> mask(20, 0);
  const std::vector<float> dist(20, 0.0f);
  // 192 bytes is what the query reports for an empty mask; it reports 0 for the buffer, which is
  // passed as null below.
  GuardedBuffer block(192, 5);
  RymInpaintSpec* spec = nullptr;
  ASSERT_EQ(rymiInpaintInit_8u_C3R(&spec, dist.data(), 20, mask.data(), 5, {5, 4}, 2.0f, rymInpaintIsophote, block.data(), nullptr),
            rymOk);
  ASSERT_EQ(reinterpret_cast<uint8_t*>(spec), block.data());
  RymInpaintSpec h;
  // A byte copy works whatever the alignment of the block.
  std::memcpy(&h, spec, sizeof h);
  EXPECT_EQ(h.bandMask, nullptr);
  EXPECT_EQ(h.orderKeys, nullptr);
  EXPECT_EQ(h.squareSpec, nullptr);
  EXPECT_EQ(h.roiSize.width, 5);
  EXPECT_EQ(h.roiSize.height, 4);
  EXPECT_EQ(h.bandSize.width, 0);
  EXPECT_EQ(h.channels, 3);
  EXPECT_EQ(h.method, 1);
  EXPECT_EQ(h.keyCount, 0);
  // The OR is 0 only when each of the fields is 0.
  EXPECT_EQ(h.bandRect.x | h.bandRect.y | h.bandRect.width | h.bandRect.height, 0);
  EXPECT_EQ(h.radius, 2.0f);
  EXPECT_EQ(h.neighbourCount | h.maskPlaneStep | h.gradientPlaneStep | h.distanceGradientPlaneStep, 0);
  EXPECT_TRUE(block.GuardsIntact());
}

// The pixel lies far enough inside 12 x 12 that the band is not clipped at the radii tested.
TEST(InpaintInit, NeighbourTables) {
  const int W = 12, H = 12;
  const std::vector<uint8_t> mask = OnePixel(W, H, 6, 6);
  const std::vector<float> dist = PositiveAt(mask);
  struct Case {
    float radius;
    int method, C, count;
    float side, diagonal;
  };
  // The counts are the offsets with 0 < d2 <= radius squared. For 2.7 the limit is 7.29, so of the
  // 24 offsets around the centre of a 5 x 5 square the four corners (d2 = 8) drop out, leaving 20.
  // The front-normal weight is 1 / (d * d2), or 0.3536 at d2 = 2; the isophote weight is 1 / (d *
  // (d2 * d2 + 1)), or 0.1414 there.
  const Case cases[] = {
      {1.0f, rymInpaintFrontNormal, 1, 4, 1.0f, 0},    {1.0f, rymInpaintIsophote, 3, 4, 0.5f, 0},
      {1.5f, rymInpaintFrontNormal, 3, 8, 1.0f, 0.35355338f}, {1.5f, rymInpaintIsophote, 1, 8, 0.5f, 0.14142136f},
      {2.7f, rymInpaintFrontNormal, 1, 20, 1.0f, 0.35355338f}, {2.7f, rymInpaintIsophote, 3, 20, 0.5f, 0.14142136f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    Built b(mask, dist, W, H, c.radius, c.method, c.C);
    ASSERT_EQ(b.status, rymOk);
    RymInpaintSpec h;
    std::memcpy(&h, b.spec, sizeof h);
    ASSERT_EQ(h.neighbourCount, c.count);
    const int R = int(c.radius);
    // want walks the whole square in row order while i moves only past kept offsets, so the table
    // must be in row order with no gaps. With R = 2, want = 7 stands for dx = 0, dy = -1.
    for (int i = 0, want = 0; want < (2 * R + 1) * (2 * R + 1); ++want) {
      const int dx = want % (2 * R + 1) - R, dy = want / (2 * R + 1) - R, d2 = dx * dx + dy * dy;
      if (d2 == 0 || float(d2) > c.radius * c.radius) continue;
      const RymInpaintNeighbour& e = h.neighbours[i++];
      EXPECT_EQ(e.toCentreX, -dx);
      EXPECT_EQ(e.toCentreY, -dy);
      // Offsets count elements while plane steps count bytes, hence the division by 4 for
      // distances and by 2 for gradients, which hold 2 * C values per pixel.
      EXPECT_EQ(e.maskOffset, dy * h.maskPlaneStep + dx);
      EXPECT_EQ(e.distanceOffset, dy * h.distancePlaneStep / 4 + dx);
      EXPECT_EQ(e.gradientOffset, dy * h.gradientPlaneStep / 2 + 2 * c.C * dx);
      // At d2 = 4 the two formulas give 1 / 8 = 0.125 and 1 / (2 * 17) = 0.0294.
      const float at4 = c.method == rymInpaintFrontNormal ? 0.125f : 0.029411765f;
      EXPECT_EQ(e.weight, d2 == 1 ? c.side : d2 == 2 ? c.diagonal : d2 == 4 ? at4 : e.weight);
    }
    // Radius 1: (0, -1), (-1, 0), (1, 0), (0, 1) in table order.
    if (c.count == 4) {
      EXPECT_EQ(h.neighbours[0].toCentreY, 1);
      EXPECT_EQ(h.neighbours[1].toCentreX, 1);
      EXPECT_EQ(h.neighbours[2].toCentreX, -1);
      EXPECT_EQ(h.neighbours[3].toCentreY, -1);
    }
  }
}

TEST(InpaintInit, BandAndFillOrder) {
  struct Case {
    int W, H, x, y;
    float radius;
    RymRect32 band;
  };
  // The pixel widens by int(radius) + 1 on each side and is cut at the region. In the last case
  // 2.9 counts as 2, so x would run from 26 to 32 but stops at 29: the band is 4 wide and 7 high.
  const Case cases[] = {{5, 5, 0, 0, 1.0f, {0, 0, 3, 3}}, {30, 30, 10, 10, 2.0f, {7, 7, 7, 7}},
                        {30, 30, 29, 10, 2.9f, {26, 7, 4, 7}}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> mask = OnePixel(c.W, c.H, c.x, c.y);
    Built b(mask, PositiveAt(mask), c.W, c.H, c.radius, 0, 1);
    ASSERT_EQ(b.status, rymOk);
    const RymInpaintSpec h = inpainttest::Header(b.spec);
    EXPECT_EQ(h.bandRect.x, c.band.x);
    EXPECT_EQ(h.bandRect.y, c.band.y);
    EXPECT_EQ(h.bandSize.width, c.band.width);
    EXPECT_EQ(h.bandSize.height, c.band.height);
    EXPECT_EQ(h.keyCount, 1);
  }
  // Keys: ascending distance, equal distances by band index; as many as the map's positive
  // pixels within the band; none when the map is positive nowhere.
  const int W = 6, H = 5;
  std::vector<uint8_t> mask(size_t(W) * H, 0);
  std::vector<float> dist(size_t(W) * H, 0.0f);
  const int px[][2] = {{2, 1}, {3, 1}, {2, 2}, {3, 3}};
  const float d[] = {2.0f, 1.0f, 2.0f, 1.0f};
  for (int i = 0; i < 4; ++i) mask[size_t(px[i][1]) * W + px[i][0]] = 1, dist[size_t(px[i][1]) * W + px[i][0]] = d[i];
  Built b(mask, dist, W, H, 1.0f, 1, 1);
  ASSERT_EQ(b.status, rymOk);
  const RymInpaintSpec h = inpainttest::Header(b.spec);
  ASSERT_EQ(h.keyCount, 4);
  const int bw = h.bandSize.width, bx = h.bandRect.x, by = h.bandRect.y;
  // The band is the full 6 x 5 region, where the four pixels have indices 8, 9, 14 and 21.
  // Distance 1 puts 9 and 21 first, then distance 2 puts 8 and 14.
  const int order[] = {1, 3, 0, 2};
  for (int i = 0; i < 4; ++i) {
    const uint64_t key = h.orderKeys[i];
    // The low 28 bits of a key hold the band index, the others the top bits of the distance as a
    // double. A float widened to double leaves the low 29 bits zero, so the distance loses
    // nothing. Positive doubles order like their bit patterns, so comparing keys as integers sorts
    // by distance and then by index.
    const uint32_t idx = uint32_t(key & 0xFFFFFFF);
    EXPECT_EQ(int(idx % bw) + bx, px[order[i]][0]);
    EXPECT_EQ(int(idx / bw) + by, px[order[i]][1]);
    double v;
    const uint64_t high = key & ~uint64_t(0xFFFFFFF);
    std::memcpy(&v, &high, 8);
    EXPECT_EQ(v, double(d[order[i]]));
  }
  // The mask still has its four pixels, but without a positive distance none becomes a key, and
  // the init succeeds all the same.
  std::vector<float> none(dist.size(), -2.0f);
  Built e(mask, none, W, H, 1.0f, 1, 1);
  ASSERT_EQ(e.status, rymOk);
  EXPECT_EQ(inpainttest::Header(e.spec).keyCount, 0);
}

TEST(InpaintInit, PartsWithinTheReportedSize) {
  const int W = 37, H = 23;
  std::vector<uint8_t> mask(size_t(W) * H, 0);
  for (int x = 5; x < 30; ++x) mask[size_t(11) * W + x] = 1;
  const std::vector<float> dist = PositiveAt(mask);
  for (int method : {0, 1})
    for (int C : {1, 3})
      for (size_t offset = 0; offset < 64; ++offset) {
        Built b(mask, dist, W, H, 3.5f, method, C, offset);
        ASSERT_EQ(b.status, rymOk);
        const RymInpaintSpec h = inpainttest::Header(b.spec);
        // s points to a local copy of the header, but the pointers in it still lead into b.block.
        const RymInpaintSpec* s = &h;
        const uint8_t* lo = b.block.data();
        const uint8_t* hi = lo + b.block.size();
        // 64 bits wide, so the plane sizes below are multiplied without int overflow.
        const int64_t bh = s->bandSize.height;
        // Tests both ends of a part and that it starts on a 64-byte boundary, whatever the offset
        // of the block.
        const auto inside = [&](const void* p, int64_t bytes) {
          const auto* q = static_cast<const uint8_t*>(p);
          return q >= lo && q + bytes <= hi && (reinterpret_cast<uintptr_t>(q) & 63) == 0;
        };
        // The nested spec and the header sit at fixed distances from the start of the block, so
        // they move with its offset and are not held to the 64-byte boundary.
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(s->squareSpec), lo + 144);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(b.spec), lo);
        EXPECT_TRUE(inside(s->neighbours, 28 * int64_t(s->neighbourCount)));
        EXPECT_TRUE(inside(s->orderKeys, 8 * int64_t(s->keyCount)));
        EXPECT_TRUE(inside(s->bandMask, s->maskPlaneStep * bh));
        EXPECT_TRUE(inside(s->workMask, s->maskPlaneStep * bh));
        EXPECT_TRUE(inside(s->distances, s->distancePlaneStep * bh));
        EXPECT_TRUE(inside(s->gradients, s->gradientPlaneStep * bh));
        // For the isophote method the step is 0, so this only requires that the pointer does not
        // pass the end of the block.
        EXPECT_LE(reinterpret_cast<const uint8_t*>(s->distanceGradients) + s->distanceGradientPlaneStep * bh, hi);
        EXPECT_EQ(s->distanceGradientPlaneStep == 0, method == 1);
        EXPECT_TRUE(b.block.GuardsIntact());
        EXPECT_TRUE(b.buffer.GuardsIntact());
      }
}

}  // namespace
