// Gradient-ordered growing: the size query and check order, the worked choices (later label
// at equal difference, boundary neighbours, three-channel difference), the kept ring labels,
// and equality with a plain reference over random sources and markers of both layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "rymcv.h"
#include "support/guarded.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

// The growing written out plainly, on coordinates, with the ring rule of the result: caller values on
// the ring are kept, its zeros come back as 255.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& src, int c, std::vector<uint8_t> m, int w, int h, int norm,
                               int flag) {
  if (w < 3 || h < 3) return m;
  const std::vector<uint8_t> entry = m;
  auto at = [&](int x, int y) -> uint8_t& { return m[size_t(y) * w + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) at(x, y) = 255;
  auto diff = [&](int ax, int ay, int bx, int by) {
    int d = 0;
    for (int k = 0; k < c; ++k)
      d = std::max(d, std::abs(int(src[(size_t(ay) * w + ax) * c + k]) - int(src[(size_t(by) * w + bx) * c + k])));
    return d;
  };
  const int dx[8] = {-1, 1, 0, 0, -1, 1, -1, 1}, dy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
  const int n = norm == rymNormInf ? 8 : 4;
  auto labelled = [](uint8_t v) { return v >= 1 && v <= 254; };
  std::deque<std::pair<int, int>> level[256];
  bool any = false;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      if (at(x, y)) continue;
      int best = 999;
      for (int k = 0; k < n; ++k)
        if (labelled(at(x + dx[k], y + dy[k]))) best = std::min(best, diff(x, y, x + dx[k], y + dy[k]));
      if (best == 999) continue;
      level[best].push_back({x, y});
      at(x, y) = 255;
      any = true;
    }
  if (!any) return entry;
  for (int cur = 0; cur < 256;) {
    if (level[cur].empty()) {
      ++cur;
      continue;
    }
    const auto [px, py] = level[cur].front();
    level[cur].pop_front();
    int m0 = 999;
    for (int k = 0; k < n; ++k)
      if (labelled(at(px + dx[k], py + dy[k]))) m0 = std::min(m0, diff(px, py, px + dx[k], py + dy[k]));
    uint8_t v = 254;
    for (int k = 0; k < n; ++k) {
      const uint8_t u = at(px + dx[k], py + dy[k]);
      if (labelled(u) && u != 254 && diff(px, py, px + dx[k], py + dy[k]) == m0) v = u;
    }
    if (flag & 0xC0)
      for (int k = 0; k < ((flag & 0x80) ? 8 : 4); ++k) {
        const uint8_t u = at(px + dx[k], py + dy[k]);
        if (u >= 1 && u <= 253 && u != v) v = 254;
      }
    at(px, py) = v;
    for (int k = 0; k < n; ++k) {
      const int qx = px + dx[k], qy = py + dy[k];
      if (at(qx, qy)) continue;
      const int d = diff(px, py, qx, qy);
      level[d].push_back({qx, qy});
      at(qx, qy) = 255;
      cur = std::min(cur, d);
    }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && entry[size_t(y) * w + x]) at(x, y) = entry[size_t(y) * w + x];
  return m;
}

RymResult Grow(const uint8_t* s, int ss, int c, uint8_t* m, int ms, RymSize32 r, int norm, int flag, uint8_t* b) {
  return c == 1 ? rymiSegmentGradient_8u_C1IR(s, ss, m, ms, r, static_cast<RymNormCode>(norm), flag, b)
                : rymiSegmentGradient_8u_C3IR(s, ss, m, ms, r, static_cast<RymNormCode>(norm), flag, b);
}

TEST(SegmentGradient, SizeAndChecksInOrder) {
  int n = -1;
  EXPECT_EQ(rymiSegmentGradientGetBufferSize_8u_C1R(RymSize32{3, 2}, &n), rymOk);
  EXPECT_EQ(n, 17 * 6 + 115);
  EXPECT_EQ(rymiSegmentGradientGetBufferSize_8u_C3R(RymSize32{3, 2}, nullptr), rymErrNullPointer);
  EXPECT_EQ(rymiSegmentGradientGetBufferSize_8u_C3R(RymSize32{3, 0}, &n), rymErrBadSize);
  EXPECT_EQ(rymiSegmentGradientGetBufferSize_8u_C1R(RymSize32{11300, 11300}, &n), rymErrSizeOverLimit);
  EXPECT_EQ(n, 17 * 6 + 115);
  uint8_t src[48] = {}, m[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
  alignas(16) uint8_t buf[1024];
  const RymSize32 r{4, 4};
  struct Case {
    const char* what;
    RymResult want;
    std::function<RymResult()> call;
  };
  const Case cases[] = {
      {"null source", rymErrNullPointer, [&] { return Grow(nullptr, 4, 1, m, 4, RymSize32{0, 0}, 9, 0, buf); }},
      {"null marker", rymErrNullPointer, [&] { return Grow(src, 4, 3, nullptr, 4, r, 9, 0, buf); }},
      {"null buffer", rymErrNullPointer, [&] { return Grow(src, 4, 1, m, 4, r, 9, 0, nullptr); }},
      {"zero height", rymErrBadSize, [&] { return Grow(src, 0, 1, m, 0, RymSize32{4, 0}, 9, 0, buf); }},
      {"C1 srcStep below W", rymErrBadStep, [&] { return Grow(src, 3, 1, m, 4, r, 9, 0, buf); }},
      {"C3 srcStep below 3W", rymErrBadStep, [&] { return Grow(src, 11, 3, m, 4, r, 9, 0, buf); }},
      {"markerStep below W", rymErrBadStep, [&] { return Grow(src, 12, 3, m, 3, r, 9, 0, buf); }},
      {"norm 2", rymErrBadArgument, [&] { return Grow(src, 4, 1, m, 4, r, 2, 0, buf); }},
  };
  for (const Case& c : cases) {
    std::memset(buf, 0x3C, sizeof buf);
    EXPECT_EQ(c.call(), c.want) << c.what;
    EXPECT_EQ(m[0], 0) << c.what;
    for (uint8_t b : buf) ASSERT_EQ(b, 0x3C) << c.what;
  }
}

TEST(SegmentGradient, WorkedChoices) {
  alignas(16) uint8_t buf[4096];
  // Labels 3 (left) and 7 (right) at the same difference: the later one in the order wins.
  {
    const uint8_t src[15] = {0, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0};
    uint8_t m[15] = {0, 0, 0, 0, 0, 0, 3, 0, 7, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(rymiSegmentGradient_8u_C1IR(src, 5, m, 5, RymSize32{5, 3}, rymNormL1, 0, buf), rymOk);
    EXPECT_EQ(m[7], 7);
    EXPECT_EQ(m[0], 255);  // the ring comes back as 255 ...
    EXPECT_EQ(m[6], 3);    // ... except where the caller had a label
  }
  // A boundary neighbour at the same difference loses; at a strictly smaller one it wins.
  for (int closer : {0, 1}) {
    const uint8_t src[15] = {0, 0, 0, 0, 0, 0, 4, 5, uint8_t(6 - closer), 0, 0, 0, 0, 0, 0};
    uint8_t m[15] = {0, 0, 0, 0, 0, 0, 3, 0, 254, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(rymiSegmentGradient_8u_C1IR(src, 5, m, 5, RymSize32{5, 3}, rymNormL1, 0, buf), rymOk);
    EXPECT_EQ(m[7], closer ? 254 : 3) << closer;
  }
  // Three channels: (10, 0, 3) apart is a difference of 10, so the label 2 side at 9 wins.
  {
    uint8_t src[45] = {};
    const uint8_t px[3][3] = {{10, 0, 3}, {0, 0, 0}, {9, 9, 9}};
    for (int i = 0; i < 3; ++i) std::memcpy(src + 15 + 3 * i, px[i], 3);
    uint8_t m[15] = {0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(rymiSegmentGradient_8u_C3IR(src, 15, m, 5, RymSize32{5, 3}, rymNormL1, 0, buf), rymOk);
    EXPECT_EQ(m[6], 2);
  }
  // 0xC0 judges boundaries over the 8-neighbourhood under rymNormL1 too: the one free pixel
  // sees label 2 only diagonally.
  {
    const uint8_t src[20] = {};
    uint8_t m[20] = {};
    m[6] = 1, m[13] = 2, m[8] = m[11] = m[12] = 255;
    uint8_t m4[20];
    std::memcpy(m4, m, 20);
    ASSERT_EQ(rymiSegmentGradient_8u_C1IR(src, 5, m, 5, RymSize32{5, 4}, rymNormL1, 0xC0, buf), rymOk);
    ASSERT_EQ(rymiSegmentGradient_8u_C1IR(src, 5, m4, 5, RymSize32{5, 4}, rymNormL1, 0x40, buf), rymOk);
    EXPECT_EQ(m[7], 254);
    EXPECT_EQ(m4[7], 1);
  }
  // Nothing to grow (labels only on the ring, or a region below 3 x 3): unchanged.
  for (const RymSize32 r : {RymSize32{4, 4}, RymSize32{2, 5}, RymSize32{5, 2}}) {
    const uint8_t src[25] = {};
    uint8_t m[25] = {6};
    ASSERT_EQ(rymiSegmentGradient_8u_C1IR(src, r.width, m, r.width, r, rymNormInf, 0x80, buf), rymOk);
    EXPECT_EQ(m[0], 6);
    for (int i = 1; i < 25; ++i) ASSERT_EQ(m[i], 0) << i;
  }
}

TEST(SegmentGradient, MatchesReference) {
  rymtest::ForEachTarget([](const std::string& target) {
    rymtest::Rng rng(17);
    for (int c : {1, 3})
      // 130 x 100 is large enough for the chunked levels; the smaller regions link pixels.
      for (int h : {1, 2, 3, 5, 31, 32, 33, 64, 100})
        for (int w : {1, 2, 3, 5, 31, 32, 33, 64, 130}) {
          const int norm = int(rng.Int(0, 1)), flag = int(rng.Int(0, 3)) << 6;
          std::vector<uint8_t> src(size_t(w) * h * c), m(size_t(w) * h);
          const int range = int(rng.Int(1, 255));
          for (auto& v : src) v = uint8_t(rng.Int(0, range));
          for (auto& v : m) {
            const int64_t r = rng.Int(0, 40);
            v = r == 0 ? 255 : r == 1 ? 254 : r < 4 ? uint8_t(rng.Int(1, 6)) : 0;
          }
          const auto want = Reference(src, c, m, w, h, norm, flag);
          int size = 0;
          ASSERT_EQ(rymiSegmentGradientGetBufferSize_8u_C1R(RymSize32{w, h}, &size), rymOk);
          rymtest::GuardedBuffer buf(size_t(size), size_t(rng.Int(0, 63)));
          // Every row ends at an inaccessible page.
          rymtest::GuardedImage<uint8_t> s(w, h, c, rymtest::Guard::kPageAfterEachRow),
              mk(w, h, 1, rymtest::Guard::kPageAfterEachRow);
          for (int y = 0; y < h; ++y) {
            std::memcpy(s.row(y), src.data() + size_t(y) * w * c, size_t(w) * c);
            std::memcpy(mk.row(y), m.data() + size_t(y) * w, size_t(w));
          }
          ASSERT_EQ(Grow(s.data(), s.step(), c, mk.data(), mk.step(), RymSize32{w, h}, norm, flag, buf.data()), rymOk);
          const std::string what = target + " C" + std::to_string(c) + " " + std::to_string(w) + "x" + std::to_string(h);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(mk.at(x, y), want[size_t(y) * w + x]) << what << " " << x << "," << y;
          EXPECT_TRUE(mk.GuardsIntact()) << what;
          EXPECT_TRUE(buf.GuardsIntact()) << what;
        }
  });
}

}  // namespace
