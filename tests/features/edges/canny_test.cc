// Canny from caller derivatives: argument checks in order, the buffer sizes, the tie and
// threshold rules, and bit-exact agreement with a plain reference (magnitude image, sector
// suppression, flood of the candidates from the strong pixels) on every dispatch target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "features/edges/canny.h"
#include "features/edges/canny_reference.h"
#include "support/guarded.h"
#include "support/random.h"
#include "rymcv.h"
#include "support/targets.h"

namespace {

using cannytest::Reference;
using rymtest::GuardedBuffer;
using rymtest::GuardedImage;

enum class Form { k16s, k32f, k16sL1Long, k16sL2Long };


// Derivatives and a destination in rows that each end at an inaccessible page, and a work
// buffer of exactly the reported size.
template <typename D>
struct Case {
  static constexpr auto kPaged = rymtest::Guard::kPageAfterEachRow;
  int w, h;
  GuardedImage<D> dx, dy;
  GuardedImage<uint8_t> dst;
  GuardedBuffer buffer;
  Case(int width, int height, size_t bufferOffset = 0)
      : w(width), h(height), dx(width, height, 1, kPaged), dy(width, height, 1, kPaged), dst(width, height, 1, kPaged),
        buffer(BufferBytes(width, height), bufferOffset) {
    for (int y = 0; y < h; ++y) std::memset(dst.row(y), 0x5A, size_t(w));
  }
  static size_t BufferBytes(int width, int height) {
    int64_t n = 0;
    const RymSize64 roi{width, height};
    EXPECT_EQ(rymiCannyGetSize_L(&roi, &n), rymOk);
    return size_t(n);
  }
  std::vector<D> Plain(const GuardedImage<D>& img) const {
    std::vector<D> v;
    for (int y = 0; y < h; ++y) v.insert(v.end(), img.row(y), img.row(y) + w);
    return v;
  }
  RymResult Run(Form f, float low, float high) {
    const RymSize32 roi{w, h};
    const RymSize64 roi64{w, h};
    if constexpr (sizeof(D) == 2) {
      if (f == Form::k16s)
        return rymiCanny_16s8u_C1R(dx.data(), dx.step(), dy.data(), dy.step(), dst.data(), dst.step(), roi, low, high,
                                   buffer.data());
      return rymiCanny_16s8u_C1R_L(dx.data(), dx.step(), dy.data(), dy.step(), dst.data(), dst.step(), &roi64, low,
                                   high, f == Form::k16sL2Long ? rymMagnitudeL2 : rymMagnitudeL1, buffer.data());
    } else {
      return rymiCanny_32f8u_C1R(dx.data(), dx.step(), dy.data(), dy.step(), dst.data(), dst.step(), roi, low, high,
                                 buffer.data());
    }
  }
  bool Intact() const { return dx.GuardsIntact() && dy.GuardsIntact() && dst.GuardsIntact() && buffer.GuardsIntact(); }
};

template <typename D>
void FillDerivatives(Case<D>& c, rymtest::Rng& rng) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      D a, b;
      if constexpr (sizeof(D) == 2) {
        // Mostly moderate values, many zeros and repeats (ties), a few extremes.
        const int64_t k = rng.Int(0, 19);
        a = k < 4 ? 0 : k == 19 ? -32768 : k == 18 ? 32767 : D(rng.Int(-40, 40) * 8);
        b = k < 2 ? 0 : k == 19 ? -32768 : D(rng.Int(-40, 40) * 8);
      } else {
        const int64_t k = rng.Int(0, 19);
        a = k < 3 ? (k == 0 ? -0.0f : 0.0f) : float(rng.Int(-80, 80)) * 0.5f;
        b = k < 2 ? 0.0f : float(rng.Int(-80, 80)) * 0.5f;
      }
      c.dx.at(x, y) = a;
      c.dy.at(x, y) = b;
    }
}

template <typename D>
void CompareWithReference(Form f, uint64_t seed) {
  rymtest::Rng rng(seed);
  const bool l2 = f == Form::k16sL2Long;
  int64_t edges = 0, pixels = 0;
  for (int h : {1, 2, 3, 4, 5, 9})
    for (int w : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31}) {
      Case<D> c(w, h, size_t(w + h) % 7);
      FillDerivatives(c, rng);
      const float low = l2 ? 20000.0f : sizeof(D) == 2 ? 120.0f : 30.0f;
      const float high = l2 ? 90000.0f : sizeof(D) == 2 ? 400.0f : 60.0f;
      const auto want = Reference(c.Plain(c.dx), c.Plain(c.dy), w, h, low, high, l2);
      const auto got = rymtest::ResultsPerTarget([&] {
        EXPECT_EQ(c.Run(f, low, high), rymOk);
        EXPECT_TRUE(c.Intact());
        return c.dst.PixelBytes();
      });
      for (const auto& g : got) ASSERT_EQ(g, want) << w << "x" << h;
      for (uint8_t v : want) edges += v != 0;
      pixels += int64_t(want.size());
    }
  // The data reach both outcomes often.
  EXPECT_GT(edges, pixels / 20);
  EXPECT_LT(edges, pixels / 2);
}

TEST(CannyTest, MatchesReference16s) { CompareWithReference<int16_t>(Form::k16s, 1); }
TEST(CannyTest, MatchesReference32f) { CompareWithReference<float>(Form::k32f, 2); }
TEST(CannyTest, MatchesReference16sLongL1) { CompareWithReference<int16_t>(Form::k16sL1Long, 3); }
TEST(CannyTest, MatchesReference16sLongL2) { CompareWithReference<int16_t>(Form::k16sL2Long, 4); }

// Outlines of random rectangles, weak but for one strong side pixel in some of them: long
// runs across 64-column words in both directions, paths that climb back to rows above their
// strong pixel, merging outlines, widths past the narrow rows' scratch, and a map large enough
// for the edges to be written past the cache.
template <typename D>
void CompareOutlines(Form f, uint64_t seed) {
  rymtest::Rng rng(seed);
  const bool l2 = f == Form::k16sL2Long;
  for (const auto& [w, h] : {std::pair{65, 33}, std::pair{130, 61}, std::pair{1100, 24}, std::pair{64, 70},
                             std::pair{1031, 1024}}) {
    Case<D> c(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.dx.at(x, y) = c.dy.at(x, y) = D(0);
    int64_t edges = 0;
    for (int n = 0; n < w * h / 150; ++n) {
      const int x0 = int(rng.Int(0, w - 3)), y0 = int(rng.Int(0, h - 3));
      const int x1 = int(rng.Int(x0 + 2, w - 1)), y1 = int(rng.Int(y0 + 2, h - 1));
      for (int x = x0; x <= x1; ++x) c.dy.at(x, y0) = c.dy.at(x, y1) = D(200);  // vertical sector
      for (int y = y0; y <= y1; ++y) c.dx.at(x0, y) = c.dx.at(x1, y) = D(200);  // horizontal sector
      for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x0, y1}, std::pair{x1, y1}})
        c.dx.at(x, y) = c.dy.at(x, y) = D(200);
      if (rng.Int(0, 2) != 0) c.dy.at(int(rng.Int(x0 + 1, x1 - 1)), rng.Int(0, 1) ? y0 : y1) = D(500);
    }
    const float low = l2 ? 20000.0f : 120.0f, high = l2 ? 90000.0f : 400.0f;
    const auto want = Reference(c.Plain(c.dx), c.Plain(c.dy), w, h, low, high, l2);
    const auto got = rymtest::ResultsPerTarget([&] {
      EXPECT_EQ(c.Run(f, low, high), rymOk);
      EXPECT_TRUE(c.Intact());
      return c.dst.PixelBytes();
    });
    for (const auto& g : got) ASSERT_EQ(g, want) << w << "x" << h;
    for (uint8_t v : want) edges += v != 0;
    EXPECT_GT(edges, w * h / 20) << w << "x" << h;
  }
}

TEST(CannyTest, TracesLongPaths) {
  CompareOutlines<int16_t>(Form::k16s, 5);
  CompareOutlines<float>(Form::k32f, 6);
  CompareOutlines<int16_t>(Form::k16sL2Long, 7);
}

// A path down and up the columns 1, 3, 5, .. of w x h, joined by turns along the bottom and
// top rows, strong only at its free top end in column 1: every column needs a pass of its
// own, more than the passes over the edge bits are allowed, so the walk in the map ends it.
struct Serpentine {
  int w, h;
  std::vector<uint8_t> cand, strong;  // w x h
  std::vector<std::pair<int, int>> columns, turns, corners;
  Serpentine(int width, int height) : w(width), h(height), cand(size_t(w) * h), strong(size_t(w) * h) {
    const int n = (w - 1) / 2;
    for (int i = 0; i < n; ++i) {
      const int x = 1 + 2 * i;
      for (int y = 0; y < h; ++y) {
        const bool bottom = y == h - 1 && (i % 2 == 0 ? i + 1 < n : true);
        const bool top = y == 0 && (i % 2 == 1 ? i + 1 < n : i > 0);
        (bottom || top ? corners : columns).push_back({x, y});
      }
      if (i + 1 < n) turns.push_back({x + 1, i % 2 == 0 ? h - 1 : 0});
    }
    for (const auto& v : {columns, turns, corners})
      for (const auto& [x, y] : v) cand[size_t(y) * w + x] = 1;
    strong[1] = 1;
  }
};

TEST(CannyTest, TracesPathsTurningManyTimes) {
  const Serpentine s(128, 100);
  Case<int16_t> c(s.w, s.h);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) c.dx.at(x, y) = c.dy.at(x, y) = 0;
  for (const auto& [x, y] : s.columns) c.dx.at(x, y) = 200;  // horizontal sector
  for (const auto& [x, y] : s.turns) c.dy.at(x, y) = 200;    // vertical sector
  for (const auto& [x, y] : s.corners) c.dx.at(x, y) = c.dy.at(x, y) = 200;
  c.dx.at(1, 0) = 500;
  const auto want = Reference(c.Plain(c.dx), c.Plain(c.dy), s.w, s.h, 120.0f, 400.0f, false);
  EXPECT_EQ(want, cannytest::Hysteresis(s.cand, s.strong, s.w, s.h));
  int64_t edges = 0;
  for (uint8_t v : want) edges += v != 0;
  EXPECT_EQ(edges, int64_t(s.columns.size() + s.turns.size() + s.corners.size()));
  for (Form f : {Form::k16s, Form::k16sL1Long}) {
    const auto got = rymtest::ResultsPerTarget([&] {
      EXPECT_EQ(c.Run(f, 120.0f, 400.0f), rymOk);
      EXPECT_TRUE(c.Intact());
      return c.dst.PixelBytes();
    });
    for (const auto& g : got) ASSERT_EQ(g, want);
  }
}

// The same path straight on a candidate map: the passes stop unfinished (every edge they found
// right) and the walk in the map, with the planes' room as its stack, completes the edges.
TEST(CannyTest, WalkEndsUnfinishedPasses) {
  const Serpentine s(128, 100);
  const int64_t stride = s.w + 2, p = stride * (s.h + 2);
  const auto want = cannytest::Hysteresis(s.cand, s.strong, s.w, s.h);
  const auto got = rymtest::ResultsPerTarget([&] {
    std::vector<uint8_t> map(size_t(p), 0), dst(size_t(s.w) * s.h, 0x5A);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const size_t i = size_t(y) * s.w + x;
        map[size_t((y + 1) * stride + x + 1)] = s.strong[i] ? rym::kCannyStrong : s.cand[i] ? rym::kCannyCandidate : 0;
      }
    GuardedBuffer area(size_t(4 * p));
    rym::CannyPlanes planes;
    EXPECT_TRUE(rym::CarveCannyPlanes(area.data(), 4 * p, s.w, s.h, &planes));
    for (int y = 0; y < s.h; ++y) rym::CannyTraceRowBits(map.data() + (y + 1) * stride + 1, &planes, y);
    EXPECT_FALSE(rym::CannySettlePlanes(&planes));
    rym::CannyFinishInMap(map.data(), &planes, reinterpret_cast<uint32_t*>(area.data()));
    rym::CannyWriteEdges(map.data(), s.w, s.h, dst.data(), s.w);
    EXPECT_TRUE(area.GuardsIntact());
    return dst;
  });
  for (const auto& g : got) ASSERT_EQ(g, want);
}

TEST(CannyTest, BufferSizes) {
  int n = 0;
  EXPECT_EQ(rymiCannyGetSize({65532, 1}, &n), rymOk);
  EXPECT_EQ(n, 2031682);
  EXPECT_EQ(rymiCannyGetSize({65533, 1}, &n), rymOk);
  EXPECT_EQ(n, 2818133);
  EXPECT_EQ(rymiCannyGetSize({1, 1}, &n), rymOk);
  EXPECT_EQ(n, 5 * 9 + 16 + 160);
  n = 7;
  EXPECT_EQ(rymiCannyGetSize({40000, 40000}, &n), rymErrSizeOverLimit);
  EXPECT_EQ(rymiCannyGetSize({0, 1}, &n), rymErrBadSize);
  EXPECT_EQ(rymiCannyGetSize({1, 0}, &n), rymErrBadSize);
  EXPECT_EQ(rymiCannyGetSize({1, 1}, nullptr), rymErrNullPointer);
  EXPECT_EQ(n, 7);
  int64_t m = 0;
  RymSize64 roi{40000, 40000};
  EXPECT_EQ(rymiCannyGetSize_L(&roi, &m), rymOk);
  EXPECT_EQ(m, 5 * int64_t(40002) * 40002 + 16 * 40000 + 160);
  roi = {65533, 1};
  EXPECT_EQ(rymiCannyGetSize_L(&roi, &m), rymOk);
  EXPECT_EQ(m, 2818133);
  EXPECT_EQ(rymiCannyGetSize_L(nullptr, &m), rymErrNullPointer);
  EXPECT_EQ(rymiCannyGetSize_L(&roi, nullptr), rymErrNullPointer);
  roi = {1, 0};
  EXPECT_EQ(rymiCannyGetSize_L(&roi, &m), rymErrBadSize);
  roi = {INT64_MAX / 4, INT64_MAX / 4};
  EXPECT_EQ(rymiCannyGetSize_L(&roi, &m), rymErrSizeOverLimit);
}

// The 32-bit stack entries of sides from 65533 on, against the reference.
TEST(CannyTest, WideRowUsesLongStack) {
  for (Form f : {Form::k16s, Form::k16sL1Long}) {
    Case<int16_t> c(65533, 2);
    rymtest::Rng rng(9);
    FillDerivatives(c, rng);
    ASSERT_EQ(c.Run(f, 120.0f, 400.0f), rymOk);
    EXPECT_TRUE(c.Intact());
    EXPECT_EQ(c.dst.PixelBytes(), Reference(c.Plain(c.dx), c.Plain(c.dy), c.w, c.h, 120.0f, 400.0f, false));
  }
}

// Two equal horizontal neighbours: the left one is the candidate; an equal diagonal pair in the
// same-signs sector: neither. Isolated strong pixels come out alone.
TEST(CannyTest, TiesAndSectors) {
  Case<int16_t> c(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) c.dx.at(x, y) = c.dy.at(x, y) = 0;
  c.dx.at(1, 1) = c.dx.at(2, 1) = 500;  // horizontal sector, equal magnitudes
  c.dx.at(4, 0) = c.dy.at(4, 0) = 300;  // diagonal, same signs
  c.dx.at(5, 1) = c.dy.at(5, 1) = 300;
  ASSERT_EQ(c.Run(Form::k16s, 10.0f, 100.0f), rymOk);
  std::vector<uint8_t> want(24, 0);
  want[1 * 6 + 1] = 255;
  EXPECT_EQ(c.dst.PixelBytes(), want);
}

// 16s drops a magnitude equal to the low threshold, 32f keeps it: here as a weak candidate
// that touches a strong pixel diagonally, so the hysteresis reaches it (also with equal
// thresholds, where the 32f pixel at the threshold is weak).
TEST(CannyTest, MagnitudeEqualToLowThreshold) {
  for (float high : {150.0f, 50.0f}) {
    Case<int16_t> a(3, 2);
    Case<float> b(3, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        a.dx.at(x, y) = a.dy.at(x, y) = 0;
        b.dx.at(x, y) = b.dy.at(x, y) = 0.0f;
      }
    a.dy.at(0, 0) = 200;  // strong, vertical sector
    b.dy.at(0, 0) = 200.0f;
    a.dy.at(1, 1) = 50;
    b.dy.at(1, 1) = 50.0f;
    ASSERT_EQ(a.Run(Form::k16s, 50.0f, high), rymOk);
    ASSERT_EQ(b.Run(Form::k32f, 50.0f, high), rymOk);
    EXPECT_EQ(a.dst.PixelBytes(), (std::vector<uint8_t>{255, 0, 0, 0, 0, 0}));
    EXPECT_EQ(b.dst.PixelBytes(), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0}));
  }
}

// -32768 in both derivatives: 65535 in a column of the groups of eight, 65536 after them;
// 2 * 32767^2 with the sum of squares.
TEST(CannyTest, ExtremeDerivatives) {
  Case<int16_t> c(9, 1);
  for (int x = 0; x < 9; ++x) c.dx.at(x, 0) = c.dy.at(x, 0) = 0;
  c.dx.at(0, 0) = c.dy.at(0, 0) = -32768;
  c.dx.at(8, 0) = c.dy.at(8, 0) = -32768;
  ASSERT_EQ(c.Run(Form::k16s, 0.0f, 65535.0f), rymOk);
  EXPECT_EQ(c.dst.at(0, 0), 0);
  EXPECT_EQ(c.dst.at(8, 0), 255);
  ASSERT_EQ(c.Run(Form::k16sL2Long, 0.0f, 2147352577.0f), rymOk);
  EXPECT_EQ(c.dst.at(0, 0), 255);  // the float threshold is 2147352576
  ASSERT_EQ(c.Run(Form::k16sL2Long, 0.0f, 2147352578.0f), rymOk);
  EXPECT_EQ(c.dst.at(0, 0), 255);  // rounds to 2147352576 as well
  // Thresholds of 2^31 and more compare exactly: nothing passes.
  ASSERT_EQ(c.Run(Form::k16sL2Long, 3.0e9f, 3.0e9f), rymOk);
  EXPECT_EQ(c.dst.PixelBytes(), std::vector<uint8_t>(9, 0));
}

// A 1x1 region: an edge exactly when its magnitude is above the high threshold.
TEST(CannyTest, SinglePixel) {
  Case<float> c(1, 1);
  c.dx.at(0, 0) = 3.0f;
  c.dy.at(0, 0) = -4.0f;
  ASSERT_EQ(c.Run(Form::k32f, 1.0f, 6.5f), rymOk);
  EXPECT_EQ(c.dst.at(0, 0), 255);
  ASSERT_EQ(c.Run(Form::k32f, 1.0f, 7.0f), rymOk);
  EXPECT_EQ(c.dst.at(0, 0), 0);
}

// Checks in their documented order; nothing is written on an error.
struct CheckArgs {
  const int16_t* dx;
  int64_t dxStep;
  const int16_t* dy;
  int64_t dyStep;
  uint8_t* dst;
  int64_t dstStep;
  RymSize64 roi;
  float low, high;
  int norm;
  uint8_t* buffer;
  bool nullRoi;
};

struct CheckCase {
  const char* what;
  RymResult expected;
  std::function<void(CheckArgs&)> spoil;
  bool longOnly;
};

TEST(CannyTest, ArgumentChecksInOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const CheckCase cases[] = {
      {"null dx", rymErrNullPointer, [](CheckArgs& a) { a.dx = nullptr; a.roi.width = 0; }, false},
      {"null dy", rymErrNullPointer, [](CheckArgs& a) { a.dy = nullptr; a.roi.width = 0; }, false},
      {"null dst", rymErrNullPointer, [](CheckArgs& a) { a.dst = nullptr; a.roi.width = 0; }, false},
      {"null buffer", rymErrNullPointer, [](CheckArgs& a) { a.buffer = nullptr; a.roi.width = 0; }, false},
      {"null roi", rymErrNullPointer, [](CheckArgs& a) { a.nullRoi = true; }, true},
      {"zero width", rymErrBadSize, [](CheckArgs& a) { a.roi.width = 0; a.dxStep = 0; }, false},
      {"zero height", rymErrBadSize, [](CheckArgs& a) { a.roi.height = 0; a.dxStep = 0; }, false},
      {"width 2^31", rymErrBadSize, [](CheckArgs& a) { a.roi.width = int64_t(1) << 31; }, true},
      {"dx step short", rymErrBadStep, [](CheckArgs& a) { a.dxStep = 2 * 8 - 2; a.dyStep = 3; }, false},
      {"dy step short", rymErrBadStep, [](CheckArgs& a) { a.dyStep = 15; a.dxStep = 17; }, false},
      {"dst step short", rymErrBadStep, [](CheckArgs& a) { a.dstStep = 7; a.dxStep = 17; }, false},
      {"dx step odd", rymErrStepNotMultiple, [](CheckArgs& a) { a.dxStep = 17; a.low = -1.0f; }, false},
      {"dy step odd", rymErrStepNotMultiple, [](CheckArgs& a) { a.dyStep = 19; a.low = -1.0f; }, false},
      {"step 2^31", rymErrBadStep, [](CheckArgs& a) { a.dstStep = int64_t(1) << 31; a.low = -1.0f; }, true},
      {"low negative", rymErrBadArgument, [](CheckArgs& a) { a.low = -0.5f; a.norm = 3; }, false},
      {"low NaN", rymErrBadArgument, [nan](CheckArgs& a) { a.low = nan; }, false},
      {"low above high", rymErrBadArgument, [](CheckArgs& a) { a.low = 5.0f; a.high = 4.0f; a.norm = 3; }, false},
      {"high NaN", rymErrBadArgument, [nan](CheckArgs& a) { a.high = nan; }, false},
      {"norm 3", rymErrBadNorm, [](CheckArgs& a) { a.norm = 3; }, true},
  };
  GuardedImage<int16_t> dx(8, 4), dy(8, 4);
  GuardedImage<uint8_t> dst(8, 4);
  GuardedBuffer buffer(4096);
  for (int y = 0; y < 4; ++y) std::memset(dst.row(y), 0x5A, 8);
  const auto before = dst.PixelBytes();
  for (const CheckCase& k : cases)
    for (int form = 0; form < 2; ++form) {
      if (k.longOnly && form == 0) continue;
      CheckArgs a{dx.data(), 16, dy.data(), 16, dst.data(), 8, {8, 4}, 1.0f, 2.0f, rymMagnitudeL2, buffer.data(), false};
      k.spoil(a);
      RymResult got;
      if (form == 0) {
        got = rymiCanny_16s8u_C1R(a.dx, int(a.dxStep), a.dy, int(a.dyStep), a.dst, int(a.dstStep),
                                  {int(a.roi.width), int(a.roi.height)}, a.low, a.high, a.buffer);
      } else {
        got = rymiCanny_16s8u_C1R_L(a.dx, a.dxStep, a.dy, a.dyStep, a.dst, a.dstStep, a.nullRoi ? nullptr : &a.roi,
                                    a.low, a.high, static_cast<RymMagnitudeNorm>(a.norm), a.buffer);
      }
      EXPECT_EQ(got, k.expected) << k.what << (form ? " (_L)" : "");
      EXPECT_EQ(dst.PixelBytes(), before) << k.what;
    }
  // The 32f steps count four bytes an element.
  GuardedImage<float> fx(8, 4), fy(8, 4);
  EXPECT_EQ(rymiCanny_32f8u_C1R(fx.data(), 31, fy.data(), 32, dst.data(), 8, {8, 4}, 1, 2, buffer.data()),
            rymErrBadStep);
  EXPECT_EQ(rymiCanny_32f8u_C1R(fx.data(), 34, fy.data(), 32, dst.data(), 8, {8, 4}, 1, 2, buffer.data()),
            rymErrStepNotMultiple);
  EXPECT_EQ(rymiCanny_32f8u_C1R(fx.data(), 32, fy.data(), 32, dst.data(), 8, {8, 4}, 1, 2, buffer.data()), rymOk);
}

}  // namespace
