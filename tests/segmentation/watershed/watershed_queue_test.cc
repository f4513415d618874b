// Watershed queue mode and the shared entry checks: the size queries, the check order of the
// 8u-source entry points, the worked rows, and equality with a plain bucket-queue reference
// (levels as FIFOs of coordinates) over random sources and seeds, buffer offsets and targets.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "rymcv.h"
#include "segmentation/watershed/watershed_calls.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// Flooding written out plainly: bordered copy, raster seeding, levels served first in first out.
template <typename L>
std::vector<L> QueueReference(const std::vector<uint8_t>& src, std::vector<L> m, int w, int h, int norm, int flag) {
  // All bits set, 255 or 65535: the boundary value, and also the filling of the frame around the
  // image.
  const L V = L(~L(0));
  const int bw = w + 2;
  // The frame lets every neighbour be read without a bounds check. As it is never 0, it is never
  // flooded, so src is never read outside the image.
  std::vector<L> c(size_t(bw) * (h + 2), V);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c[size_t(y + 1) * bw + x + 1] = m[size_t(y) * w + x];
  auto at = [&](int x, int y) -> L& { return c[size_t(y + 1) * bw + x + 1]; };
  // The four straight neighbours come first, so a count of 4 or 8 selects the neighbourhood. The
  // order also fixes the order of queueing, and with it which label wins a tie.
  const int dx[8] = {-1, 1, 0, 0, -1, 1, -1, 1}, dy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
  const int n = norm == rymNormInf ? 8 : 4;
  const bool b4 = flag & rymSegmentBorder4, b8 = flag & rymSegmentBorder8;
  // One queue for each 8-bit source value.
  std::deque<std::pair<int, int>> level[256];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (at(x, y) == 0) continue;
      bool free = false;
      for (int k = 0; k < n; ++k) free = free || at(x + dx[k], y + dy[k]) == 0;
      // Only labelled pixels with an open neighbour can spread, so the others are not queued. A
      // seed holding the boundary value is queued as well.
      if (free) level[src[size_t(y) * w + x]].push_back({x, y});
      // Marks touching seeds in place during the raster scan, so later pixels see the marks
      // already made and ignore them. A pixel queued just above stays queued. With both border
      // bits this step looks at eight neighbours, whereas the flood below looks at four.
      if ((b4 || b8) && at(x, y) != V)
        for (int k = 0; k < (b8 ? 8 : 4); ++k) {
          const L v = at(x + dx[k], y + dy[k]);
          if (v != 0 && v != V && v != at(x, y)) {
            at(x, y) = V;
            break;
          }
        }
    }
  // cur moves on only when its queue is empty. Pushes go to cur or higher, so no queue already
  // passed is filled again.
  for (int cur = 0; cur < 256;) {
    if (level[cur].empty()) {
      ++cur;
      continue;
    }
    const auto [px, py] = level[cur].front();
    level[cur].pop_front();
    for (int k = 0; k < n; ++k) {
      const int qx = px + dx[k], qy = py + dy[k];
      if (at(qx, qy) != 0) continue;
      // A pixel lower than the current level joins the current queue: a source of 3 reached at
      // level 10 is served at 10. It gets a nonzero value in the same step, so it is queued only
      // once.
      level[std::max<int>(src[size_t(qy) * w + qx], cur)].push_back({qx, qy});
      if (!b4 && !b8) {
        // Without border bits the label of the pixel being served is copied, so ties go to the
        // pixel queued first.
        at(qx, qy) = at(px, py);
        continue;
      }
      // Looks at all neighbours, not just the one being served. Two different labels make a
      // boundary; so does finding none, which happens when the flood arrives from a boundary pixel
      // with no label nearby.
      L found = 0;
      bool many = false;
      for (int j = 0; j < (b4 ? 4 : 8); ++j) {
        const L v = at(qx + dx[j], qy + dy[j]);
        if (v == 0 || v == V) continue;
        if (found && v != found) many = true;
        found = v;
      }
      at(qx, qy) = many || !found ? V : found;
    }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m[size_t(y) * w + x] = at(x, y);
  return m;
}

TEST(WatershedQueue, BufferSizes) {
  int n = -1;
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32{1, 1}, &n), rymOk);
  EXPECT_EQ(n, 323);
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32{1, 1}, &n), rymOk);
  EXPECT_EQ(n, 323);
  // 640 x 480: the queue form is the larger.
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32{640, 480}, &n), rymOk);
  // 16 bytes a pixel plus a label plane with a one-pixel frame, hence 642 * 482. For 16u labels
  // below, that plane counts twice.
  EXPECT_EQ(n, 16 * 640 * 480 + 642 * 482 + 48);
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32{100, 3}, &n), rymOk);
  // Here the queue form gives 4800 + 1020 + 48 = 5868 against 4549 for the other, so the queue
  // form decides.
  EXPECT_EQ(n, std::max(16 * 300 + 2 * 102 * 5 + 48, 3 + 6 * 3 * 224 + 2 * 224 + 66));
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_32f16u_C1R(RymSize32{5, 2}, &n), rymOk);
  EXPECT_EQ(n, 2 + 9 * 2 * 8 + 66);
  // Reset so that the last check can show that no failing query wrote a size.
  n = -1;
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32{1, 1}, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32{0, 1}, &n), rymErrBadSize);
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32{1, 0}, &n), rymErrBadSize);
  // 16 * 12000 * 12000 is 2304000000, above INT32_MAX.
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u_C1R(RymSize32{12000, 12000}, &n), rymErrSizeOverLimit);
  // 46341 squared is 2147488281, so the pixel count alone no longer fits in 32 signed bits.
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32{46341, 46341}, &n), rymErrSizeOverLimit);
  // 240 million pixels fit, but at 9 bytes each they come to 2160000000.
  EXPECT_EQ(rymiSegmentWatershedGetBufferSize_32f16u_C1R(RymSize32{20000, 12000}, &n), rymErrSizeOverLimit);
  EXPECT_EQ(n, -1);
}

TEST(WatershedQueue, ChecksInOrder) {
  alignas(16) uint8_t src[64] = {};
  alignas(16) uint8_t m8[64] = {1};
  alignas(16) uint16_t m16[64] = {1};
  alignas(16) uint8_t buf[4096];
  const RymSize32 r{4, 4};
  struct Case {
    const char* what;
    RymResult want;
    std::function<RymResult()> call;
  };
  // The pointer, size and step cases mostly carry a bad norm or no mode bit too, so they fail with
  // the expected code only if the earlier check comes first. The marker step of 7 is both too
  // small and odd, and too small wins.
  const Case cases[] = {
      {"null source", rymErrNullPointer, [&] { return rymiSegmentWatershed_8u_C1IR(nullptr, 4, m8, 4, RymSize32{0, 0}, static_cast<RymNormCode>(9), 0, buf); }},
      {"null marker", rymErrNullPointer, [&] { return rymiSegmentWatershed_8u16u_C1IR(src, 4, nullptr, 8, r, rymNormInf, 1, buf); }},
      {"null buffer", rymErrNullPointer, [&] { return rymiSegmentWatershed_8u_C1IR(src, 4, m8, 4, r, rymNormInf, 1, nullptr); }},
      {"zero width", rymErrBadSize, [&] { return rymiSegmentWatershed_8u_C1IR(src, 0, m8, 0, RymSize32{0, 4}, static_cast<RymNormCode>(9), 0, buf); }},
      {"zero height", rymErrBadSize, [&] { return rymiSegmentWatershed_8u16u_C1IR(src, 0, m16, 1, RymSize32{4, 0}, rymNormInf, 1, buf); }},
      {"srcStep below W", rymErrBadStep, [&] { return rymiSegmentWatershed_8u_C1IR(src, 3, m8, 4, r, static_cast<RymNormCode>(9), 0, buf); }},
      {"8u markerStep below W", rymErrBadStep, [&] { return rymiSegmentWatershed_8u_C1IR(src, 4, m8, 3, r, static_cast<RymNormCode>(9), 0, buf); }},
      {"16u markerStep below 2W, odd", rymErrBadStep, [&] { return rymiSegmentWatershed_8u16u_C1IR(src, 4, m16, 7, r, static_cast<RymNormCode>(9), 0, buf); }},
      {"16u markerStep odd above 2W", rymErrStepNotMultiple,
       [&] { return rymiSegmentWatershed_8u16u_C1IR(src, 4, m16, 9, r, static_cast<RymNormCode>(9), 0, buf); }},
      {"queue with norm 2", rymErrBadArgument, [&] { return rymiSegmentWatershed_8u_C1IR(src, 4, m8, 4, r, rymNormL2, 0x1, buf); }},
      {"distance with norm 4", rymErrBadArgument, [&] { return rymiSegmentWatershed_8u16u_C1IR(src, 4, m16, 8, r, static_cast<RymNormCode>(4), 0x2, buf); }},
      {"distance with norm -1", rymErrBadArgument, [&] { return rymiSegmentWatershed_8u_C1IR(src, 4, m8, 4, r, static_cast<RymNormCode>(-1), 0x2, buf); }},
      {"border bit alone", rymErrBadArgument, [&] { return rymiSegmentWatershed_8u_C1IR(src, 4, m8, 4, r, rymNormInf, 0x40, buf); }},
  };
  for (const Case& c : cases) {
    // The pattern proves that a refused call leaves the work buffer alone; the seeds are checked
    // with it.
    std::memset(buf, 0x5C, sizeof buf);
    EXPECT_EQ(c.call(), c.want) << c.what;
    EXPECT_EQ(m8[0], 1) << c.what;
    EXPECT_EQ(m16[0], 1) << c.what;
    for (uint8_t b : buf) ASSERT_EQ(b, 0x5C) << c.what;
  }
  // Both mode bits run queue mode: norm 2 is refused there, though distance mode takes it.
  EXPECT_EQ(rymiSegmentWatershed_8u_C1IR(src, 4, m8, 4, r, rymNormL2, 0x3, buf), rymErrBadArgument);
  // The same call with the queue bit removed is accepted, so the refusal above comes from the mode
  // and not from the other arguments.
  EXPECT_EQ(rymiSegmentWatershed_8u_C1IR(src, 4, m8, 4, r, rymNormL2, 0x2, buf), rymOk);
}

// The row of seven: seeds 1 and 2 at the ends of a flat source.
TEST(WatershedQueue, WorkedRows) {
  alignas(16) uint8_t buf[4096];
  const uint8_t src[7] = {};
  struct Row {
    int flag, norm;
    uint8_t want[7];
  };
  // The two seeds are served in turn, so x = 1, 5, 2 and 4 fill in that order. x = 2 was queued
  // before x = 4 and reaches the middle first, giving it label 1. With a border bit the middle
  // sees both 1 and 2 and becomes 255.
  const Row rows[] = {
      {0x1, rymNormL1, {1, 1, 1, 1, 2, 2, 2}},
      {0x1 | 0x40, rymNormL1, {1, 1, 1, 255, 2, 2, 2}},
      {0x3, rymNormInf, {1, 1, 1, 1, 2, 2, 2}},
  };
  for (const Row& row : rows) {
    uint8_t m[7] = {1, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(rymiSegmentWatershed_8u_C1IR(src, 7, m, 7, RymSize32{7, 1}, static_cast<RymNormCode>(row.norm), row.flag, buf), rymOk);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(m[x], row.want[x]) << row.flag << " x " << x;
  }
  // 16u: 255 is an ordinary label, only 65535 is the boundary.
  uint16_t m16[7] = {255, 0, 0, 0, 0, 0, 2};
  EXPECT_EQ(rymiSegmentWatershed_8u16u_C1IR(src, 7, m16, 14, RymSize32{7, 1}, rymNormL1, 0x41, buf), rymOk);
  const uint16_t want16[7] = {255, 255, 255, 65535, 2, 2, 2};
  for (int x = 0; x < 7; ++x) EXPECT_EQ(m16[x], want16[x]) << x;
  // All seeds with a boundary bit: of two touching labels the one met first becomes boundary.
  uint8_t all[4] = {1, 2, 3, 3};
  // Pixel 0 sees label 2 and is marked; pixel 1 ignores that mark but sees 3 and is marked too;
  // pixel 2 sees only a mark and its own label, so it stays.
  EXPECT_EQ(rymiSegmentWatershed_8u_C1IR(src, 4, all, 4, RymSize32{4, 1}, rymNormL1, 0x41, buf), rymOk);
  const uint8_t wantAll[4] = {255, 255, 3, 3};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(all[x], wantAll[x]) << x;
}

// Sizes across the row blocks, and regions large enough for the chunked level lists.
std::vector<RymSize32> CompareSizes() {
  std::vector<RymSize32> sizes;
  for (int h : {1, 2, 3, 5, 31, 32, 33, 64})
    for (int w : {1, 2, 3, 5, 31, 32, 33, 64}) sizes.push_back({w, h});
  sizes.push_back({181, 97});
  sizes.push_back({256, 130});
  return sizes;
}

// Takes the generator by reference, so successive calls go on with its sequence and draw different
// images.
template <typename L>
void CompareWithReference(const std::string& target, rymtest::Rng& rng) {
  for (const RymSize32 size : CompareSizes()) {
    const int w = size.width, h = size.height;
      // Only Inf and L1, as queue mode refuses the other norms.
      const int norm = int(rng.Int(0, 1));
      // The distance bit is added at random and must make no difference, because the queue bit
      // takes precedence in these entry points.
      const int flag = 0x1 | (int(rng.Int(0, 3)) << 6) | (rng.Int(0, 1) ? 0x2 : 0);
      std::vector<uint8_t> src(size_t(w) * h);
      std::vector<L> m(size_t(w) * h);
      // One level gives a flat source, where the order of queueing alone shapes the result; 256
      // levels use every queue.
      const int levels = int(rng.Int(1, 256));
      for (auto& v : src) v = uint8_t(rng.Int(0, levels - 1));
      for (auto& v : m) v = rng.Int(0, 30) == 0 ? L(rng.Int(1, 6)) : L(0);
      // Now and then a seed holds the boundary value itself, which must spread as the reference
      // does it.
      if (rng.Int(0, 5) == 0) m[size_t(rng.Int(0, w * h - 1))] = L(~L(0));
      // The seeds go in by value, so m still holds them for the library run below.
      const auto want = QueueReference<L>(src, m, w, h, norm, flag);
      rymtest::GuardedBuffer buf(size_t(rymtest::WatershedBufferSize<L>(w, h)), size_t(rng.Int(0, 63)));
      // Every row ends at an inaccessible page.
      rymtest::GuardedImage<uint8_t> s(w, h, 1, rymtest::Guard::kPageAfterEachRow);
      rymtest::GuardedImage<L> mk(w, h, 1, rymtest::Guard::kPageAfterEachRow);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.at(x, y) = src[size_t(y) * w + x], mk.at(x, y) = m[size_t(y) * w + x];
      ASSERT_EQ(rymtest::Watershed<L>(s.data(), s.step(), mk.data(), mk.step(), RymSize32{w, h}, norm, flag, buf.data()), rymOk);
      const std::string what = target + " " + std::to_string(w) + "x" + std::to_string(h) + " flag " + std::to_string(flag);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(mk.at(x, y), want[size_t(y) * w + x]) << what << " at " << x << "," << y;
      EXPECT_TRUE(mk.GuardsIntact()) << what;
      EXPECT_TRUE(s.GuardsIntact()) << what;
      EXPECT_TRUE(buf.GuardsIntact()) << what;
    }
}

TEST(WatershedQueue, MatchesReference) {
  rymtest::ForEachTarget([](const std::string& target) {
    // Restarted for each target, so all targets are compared on the same inputs.
    rymtest::Rng rng(7);
    CompareWithReference<uint8_t>(target, rng);
    CompareWithReference<uint16_t>(target, rng);
  });
}

// The work buffer may start at any address; results do not depend on it.
TEST(WatershedQueue, BufferOffsetsAgree) {
  const int w = 37, h = 23;
  rymtest::Rng rng(3);
  std::vector<uint8_t> src(size_t(w) * h), m0(size_t(w) * h);
  for (auto& v : src) v = uint8_t(rng.Int(0, 40));
  for (auto& v : m0) v = rng.Int(0, 40) == 0 ? uint8_t(rng.Int(1, 5)) : 0;
  // One flag for queue mode and one for distance mode, each with a border bit.
  for (int flag : {0x1 | 0x80, 0x2 | 0x40}) {
    int size = 0;
    ASSERT_EQ(rymiSegmentWatershedGetBufferSize_8u16u_C1R(RymSize32{w, h}, &size), rymOk);
    std::vector<uint16_t> first;
    for (int off = 0; off < 64; ++off) {
      rymtest::GuardedBuffer buf{size_t(size), size_t(off)};
      // The call overwrites the markers, so each offset starts from a fresh copy of the seeds.
      std::vector<uint16_t> m(m0.begin(), m0.end());
      ASSERT_EQ(rymiSegmentWatershed_8u16u_C1IR(src.data(), w, m.data(), 2 * w, RymSize32{w, h}, rymNormInf, flag,
                                                buf.data()),
                rymOk);
      EXPECT_TRUE(buf.GuardsIntact()) << off;
      // Offset 0 sets the result that the other 63 must repeat.
      if (off == 0) first = m;
      ASSERT_EQ(m, first) << "offset " << off << " flag " << flag;
    }
  }
}

// Every mode works inside the size its query reports: the buffer ends at an inaccessible
// page, at start offsets across 64, in shapes of every queue layout.
TEST(WatershedQueue, BuffersEndAtTheirSize) {
  rymtest::Rng rng(13);
  for (const RymSize32 r : {RymSize32{1, 1}, RymSize32{40, 1}, RymSize32{1, 40}, RymSize32{7, 5}, RymSize32{33, 17},
                           RymSize32{200, 100}}) {
    const int w = r.width, h = r.height;
    std::vector<uint8_t> src(size_t(w) * h);
    std::vector<float> fsrc(size_t(w) * h);
    std::vector<uint16_t> seeds(size_t(w) * h, 0);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(rng.Int(0, 9)), fsrc[i] = float(src[i]);
    // Seeds at opposite corners make two labels meet. In the 1 x 1 region both are the same pixel,
    // which ends up as 2.
    seeds[0] = 1, seeds.back() = 2;
    const std::vector<uint8_t> seeds8(seeds.begin(), seeds.end());
    // Steps of 9 give 0, 9, 18 and so on to 63, which covers every remainder modulo 8 in eight
    // runs.
    for (size_t tail = 0; tail < 64; tail += 9) {
      for (int flag : {0x1 | 0x80, 0x2 | 0x40}) {
        // Sized by the query and nothing more, so a single byte used beyond the reported size
        // faults.
        rymtest::GuardPage a(size_t(rymtest::WatershedBufferSize<uint8_t>(w, h)), tail);
        std::vector<uint8_t> m8 = seeds8;
        EXPECT_EQ(rymtest::Watershed<uint8_t>(src.data(), w, m8.data(), w, r, rymNormInf, flag, a.data()), rymOk);
        rymtest::GuardPage b(size_t(rymtest::WatershedBufferSize<uint16_t>(w, h)), tail);
        std::vector<uint16_t> m16 = seeds;
        EXPECT_EQ(rymtest::Watershed<uint16_t>(src.data(), w, m16.data(), 2 * w, r, rymNormL1, flag, b.data()), rymOk);
      }
      int size = 0;
      ASSERT_EQ(rymiSegmentWatershedGetBufferSize_32f16u_C1R(r, &size), rymOk);
      rymtest::GuardPage c(size_t(size), tail);
      std::vector<uint16_t> m = seeds;
      // Fast marching with both border bits, so the boundary pass too has to fit in the reported
      // size.
      EXPECT_EQ(rymiSegmentWatershed_32f16u_C1IR(fsrc.data(), 4 * w, m.data(), 2 * w, r, rymNormFastMarching, 0xC2,
                                                 c.data()),
                rymOk);
      // The gradient entry point has its own size query and is held to the same rule; size is
      // reused for it.
      ASSERT_EQ(rymiSegmentGradientGetBufferSize_8u_C3R(r, &size), rymOk);
      rymtest::GuardPage d(size_t(size), tail);
      std::vector<uint8_t> rgb(src.size() * 3, 5), mg = seeds8;
      EXPECT_EQ(rymiSegmentGradient_8u_C3IR(rgb.data(), 3 * w, mg.data(), w, r, rymNormInf, 0x80, d.data()), rymOk);
    }
  }
}

}  // namespace
