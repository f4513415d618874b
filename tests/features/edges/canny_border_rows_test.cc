// Row routines of Canny on 8u images: the per-pixel rule (magnitudes, the single-precision
// sector bounds), every gradient row against a plain bordered-window reference under each
// border form, and the suppression and trace rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "features/edges/canny_border_rows.h"
#include "rymcv.h"
#include "support/random.h"
#include "support/targets.h"

namespace {

using rym::CannyBound;

uint8_t CodeOf(int32_t dx, int32_t dy, CannyBound b, int32_t norm = rymMagnitudeL1, float low = 0.0f,
               float* m = nullptr) {
  uint8_t code = 0;
  const float v = rym::CannyBorderPixel(dx, dy, norm, low, b, &code);
  if (m) *m = v;
  return code;
}

TEST(CannyBorderRowsTest, PixelRule) {
  struct Case {
    int32_t dx, dy;
    uint8_t code;
  };
  const Case cases[] = {
      {1, 3, 3},   {5, 1, 1},     {70, 28, 1},   {70, 30, 4},    {12, 30, 3},         {12, 28, 4},
      {12, -6, 2}, {-12, -6, 4},  {0, 7, 3},     {7, 0, 1},      {9, 9, 4},           {9, -9, 2},
      // The single-precision bounds decide at the boundary: an exact test would give 3 and 1.
      {4756, 11482, 4},           {11482, 4756, 4},              {-4756, 11482, 2},   {11482, -4756, 2},
  };
  for (const Case& c : cases)
    for (CannyBound b : {CannyBound::kProduct, CannyBound::kFused}) {
      EXPECT_EQ(CodeOf(c.dx, c.dy, b), c.code) << c.dx << "," << c.dy;
      EXPECT_EQ(CodeOf(c.dx, c.dy, b, rymMagnitudeL2), c.code) << c.dx << "," << c.dy;
    }
  float m = 0.0f;
  CodeOf(4756, 11482, CannyBound::kProduct, rymMagnitudeL1, 0.0f, &m);
  EXPECT_EQ(m, 16238.0f);
  CodeOf(4756, 11482, CannyBound::kFused, rymMagnitudeL2, 0.0f, &m);
  EXPECT_NEAR(m, 12428.027f, 0.001f);
  EXPECT_EQ(m, float(std::sqrt(double(std::fma(4756.0f, 4756.0f, 11482.0f * 11482.0f)))));
  // Not above the low threshold: magnitude 0 and code 4, also for a NaN threshold.
  EXPECT_EQ(CodeOf(30, 20, CannyBound::kFused, rymMagnitudeL1, 50.0f, &m), 4);
  EXPECT_EQ(m, 0.0f);
  EXPECT_EQ(CodeOf(3, 0, CannyBound::kFused, rymMagnitudeL1, std::numeric_limits<float>::quiet_NaN(), &m), 4);
  EXPECT_EQ(m, 0.0f);
  EXPECT_EQ(CodeOf(0, 0, CannyBound::kFused, rymMagnitudeL2, 0.0f, &m), 4);
  EXPECT_EQ(m, 0.0f);
}

// An image with a frame of two pixels around the region, so that every side may be in memory.
struct Framed {
  int w, h;
  int64_t step;
  std::vector<uint8_t> px;
  Framed(int width, int height) : w(width), h(height), step(width + 4), px(size_t(width + 4) * (height + 4)) {}
  uint8_t* At(int r, int c) { return px.data() + (r + 2) * step + c + 2; }
};

// The plain rule: a position inside the rows and columns in memory is read, any other takes
// the replicate rule's clamped pixel or the constant.
struct Reference {
  Framed& img;
  int rowLo, rowHi;  // image rows in memory
  int colLo, colHi;
  bool replicate;
  uint8_t value;
  int32_t P(int r, int c) const {
    if (r >= rowLo && r <= rowHi && c >= colLo && c <= colHi) return *img.At(r, c);
    if (!replicate) return value;
    r = r < rowLo ? rowLo : r > rowHi ? rowHi : r;
    c = c < colLo ? colLo : c > colHi ? colHi : c;
    return *img.At(r, c);
  }
  void Grad(int k, int kind, int y, int x, int32_t* dx, int32_t* dy) const {
    *dx = *dy = 0;
    if (k == 3) {
      const int32_t w[3] = {kind == 2 ? 1 : 3, kind == 2 ? 2 : 10, kind == 2 ? 1 : 3};
      for (int i = -1; i <= 1; ++i) {
        *dx += w[i + 1] * (P(y + i, x + 1) - P(y + i, x - 1));
        *dy += w[i + 1] * (P(y + 1, x + i) - P(y - 1, x + i));
      }
    } else {
      const int32_t s[5] = {1, 4, 6, 4, 1}, d[5] = {-1, -2, 0, 2, 1};
      for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
          *dx += s[i + 2] * d[j + 2] * P(y + i, x + j);
          *dy += d[i + 2] * s[j + 2] * P(y + i, x + j);
        }
    }
  }
};

float RefMagnitude(int32_t dx, int32_t dy, int norm, float low, bool product, uint8_t* code) {
  const float ax = std::fabs(float(dx)), ay = std::fabs(float(dy));
  const float m = norm == rymMagnitudeL1 ? ax + ay : float(std::sqrt(double(std::fma(ax, ax, ay * ay))));
  if (!(m > low)) {
    *code = 4;
    return 0.0f;
  }
  const float t = ax * 0.41421357f;
  const float bound = product ? ax * 2.4142137f : std::fma(2.0f, ax, t);
  *code = ay > bound ? 3 : t > ay ? 1 : ((dx < 0) != (dy < 0) ? 2 : 4);
  return m;
}

enum class Row { k3x3, k3x3First, k3x3Last, k5x5, k5x5First, k5x5Second, k5x5NextToLast, k5x5Last, kWide3x3, kWide5x5 };

struct RowSpec {
  Row row;
  int k;
  int y;       // row produced, of an image of H = 7
  int rowLo, rowHi;
  int minWidth;
};

// Runs one routine on row `y`; mag and codes carry a sentinel on each side.
void RunRow(const RowSpec& s, Framed& img, int kind, int norm, int border, int value, float low, float* mag,
            uint8_t* codes) {
  const int64_t step = img.step;
  const RymSize32 roi{img.w, img.h};
  const bool left = border & rymBorderLeftInMemory;
  float* ring[4] = {nullptr, nullptr, nullptr, mag};
  switch (s.row) {
    case Row::k3x3:
      rym::CannyGradRow3x3_8u32f_C1R(img.At(s.y - 1, left ? -1 : 0), int(step), mag, codes, roi, kind, norm, border,
                                     value, low);
      break;
    case Row::kWide3x3:
      (norm == rymMagnitudeL1 ? rym::CannyGradRow3x3L1_8u32f_C1R : rym::CannyGradRow3x3L2_8u32f_C1R)(
          img.At(s.y - 1, left ? -1 : 0), int(step), mag, codes, roi, kind, border, value, low);
      break;
    case Row::k3x3First:
      rym::CannyGradRow3x3First_8u32f_C1R(img.At(0, 0), int(step), mag, codes, img.w, kind, norm, border, value, low);
      break;
    case Row::k3x3Last:
      rym::CannyGradRow3x3Last_8u32f_C1R(img.At(img.h - 2, 0), int(step), ring, codes, roi, kind, norm, border, value,
                                         low);
      break;
    case Row::k5x5:
      rym::CannyGradRow5x5_8u32f_C1R(img.At(s.y - 2, left ? -2 : 0), int(step), mag, codes, roi, norm, border, value,
                                     low);
      break;
    case Row::kWide5x5:
      (norm == rymMagnitudeL1 ? rym::CannyGradRow5x5L1_8u32f_C1R : rym::CannyGradRow5x5L2_8u32f_C1R)(
          img.At(s.y - 2, left ? -2 : 0), int(step), mag, codes, roi, border, value, low);
      break;
    case Row::k5x5First:
      rym::CannyGradRow5x5First_8u32f_C1R(img.At(0, 0), int(step), mag, codes, img.w, norm, border, value, low);
      break;
    case Row::k5x5Second:
      rym::CannyGradRow5x5Second_8u32f_C1R(img.At(0, 0), int(step), mag, codes, img.w, norm, border, value, low);
      break;
    case Row::k5x5NextToLast:
      rym::CannyGradRow5x5NextToLast_8u32f_C1R(img.At(img.h - 4, 0), int(step), ring, codes, roi, norm, border, value,
                                               low);
      break;
    case Row::k5x5Last:
      rym::CannyGradRow5x5Last_8u32f_C1R(img.At(img.h - 3, 0), int(step), ring, codes, roi, norm, border, value, low);
      break;
  }
}

TEST(CannyBorderRowsTest, RowsMatchReference) {
  constexpr int kH = 7;
  const RowSpec rows[] = {
      {Row::k3x3, 3, 3, 2, 4, 1},          {Row::k3x3First, 3, 0, 0, 1, 1},
      {Row::k3x3Last, 3, kH - 1, kH - 2, kH - 1, 1},
      {Row::k5x5, 5, 3, 1, 5, 1},          {Row::k5x5First, 5, 0, 0, 2, 1},
      {Row::k5x5Second, 5, 1, 0, 3, 1},    {Row::k5x5NextToLast, 5, kH - 2, kH - 4, kH - 1, 1},
      {Row::k5x5Last, 5, kH - 1, kH - 3, kH - 1, 1}, {Row::kWide3x3, 3, 3, 2, 4, 8},
      {Row::kWide5x5, 5, 3, 1, 5, 8},
  };
  const int borders[] = {0x01, 0x06, 0x41, 0x81, 0xC6, 0x46, 0x96, 0xF0, 0x31};
  rymtest::Rng rng(5);
  for (const RowSpec& s : rows)
    for (int w : {1, 2, 3, 5, 7, 8, 9, 10, 15, 16, 17, 24, 33, 47, 70}) {
      if (w < s.minWidth) continue;
      Framed img(w, kH);
      for (auto& p : img.px) p = rng.Int(0, 3) == 0 ? uint8_t(rng.Int(0, 255)) : uint8_t(rng.Int(100, 110));
      for (int border : borders)
        for (int kind : {2, 5})
          for (int norm : {rymMagnitudeL1, rymMagnitudeL2}) {
            if (s.k == 5 && kind == 5) continue;
            // The made-up sides need at least k pixels, as the filter guarantees.
            const bool allIn = border == 0xF0;
            if (!allIn && (w < s.k)) continue;
            const int value = int(rng.Int(0, 255));
            const float low = float(rng.Int(0, 40));
            // Every target (the wide rows' vector groups and their tails).
            rymtest::ForEachTarget([&](const std::string& target) {
            std::vector<float> mag(size_t(w) + 2, -7.0f);
            std::vector<uint8_t> codes(size_t(w) + 2, 0xEE);
            RunRow(s, img, kind, norm, border, value, low, mag.data() + 1, codes.data() + 1);
            const int half = s.k / 2;
            const Reference ref{img,
                                s.rowLo,
                                s.rowHi,
                                (border & 0x40) ? -half : 0,
                                (border & 0x80) ? w - 1 + half : w - 1,
                                (border & 0xF) == 1,
                                uint8_t(value)};
            const bool wide = s.row == Row::kWide3x3 || s.row == Row::kWide5x5;
            for (int x = 0; x < w; ++x) {
              int32_t dx, dy;
              ref.Grad(s.k, kind, s.y, x, &dx, &dy);
              uint8_t code;
              const float m = RefMagnitude(dx, dy, norm, low, wide && x < w / 8 * 8, &code);
              ASSERT_EQ(mag[size_t(x) + 1], m) << int(s.row) << " w" << w << " border " << border << " x" << x << " "
                                               << target;
              ASSERT_EQ(codes[size_t(x) + 1], code) << int(s.row) << " w" << w << " border " << border << " x" << x
                                                    << " " << target;
            }
            EXPECT_EQ(mag[0], -7.0f);
            EXPECT_EQ(mag[size_t(w) + 1], -7.0f);
            EXPECT_EQ(codes[0], 0xEE);
            EXPECT_EQ(codes[size_t(w) + 1], 0xEE);
            });
          }
    }
}

// The ring's squares form of 3x3 Sobel with the L2 norm: roots of the squares up to
// 2 * 1020^2 strictly increase, each threshold maps to the square bound that keeps the same
// pixels, and the squares rows keep the codes and pixels of the root rows on every target.
TEST(CannyBorderRowsTest, SquaresFormMatchesRoots) {
  auto root = [](int64_t q) { return float(std::sqrt(double(q))); };
  constexpr int64_t kMax = 2 * 1020 * 1020;
  for (int64_t q = 1; q <= kMax; ++q) ASSERT_GT(root(q), root(q - 1)) << q;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<float> ts = {nan, -inf, -1.0f, -0.0f, 0.0f, 0.5f, 1.0f, 50.0f, 150.0f, 1442.5f, 2047.9999f, 2048.0f, inf};
  rymtest::Rng rng(17);
  for (int i = 0; i < 200; ++i) {
    const float r = root(rng.Int(0, kMax));
    ts.insert(ts.end(), {r, std::nextafter(r, 0.0f), std::nextafter(r, inf)});
  }
  for (float t : ts) {
    const float bound = rym::CannySquaredThreshold(t);
    const double center = t == t && t > 0.0f && t < 2048.0f ? double(t) * double(t) : 0.0;
    std::vector<int64_t> qs = {0, 1, kMax};
    for (int64_t d = -40; d <= 40; ++d) qs.push_back(int64_t(center) + d);
    for (int64_t q : qs) {
      if (q < 0 || q > kMax) continue;
      EXPECT_EQ(root(q) > t, float(q) > bound) << "t " << t << " q " << q;
    }
  }
  const rym::CannyRingNorm sobel = rym::MakeCannyRingNorm(2, rymMask3x3, rymMagnitudeL2, 50.0f, 150.0f);
  EXPECT_EQ(sobel.norm, rym::kCannyNormSquares);
  EXPECT_EQ(sobel.low, 2500.0f);
  EXPECT_EQ(sobel.high, 22500.0f);
  for (const auto& [kind, mask, norm] : {std::tuple{5, rymMask3x3, rymMagnitudeL2}, {2, rymMask5x5, rymMagnitudeL2},
                                         {2, rymMask3x3, rymMagnitudeL1}})
    EXPECT_EQ(rym::MakeCannyRingNorm(kind, mask, norm, 50.0f, 150.0f).norm, norm);
  // Rows: thresholds at roots that occur, made-up and in-memory sides, groups and tails.
  for (int w : {8, 9, 17, 70})
    for (int border : {0x01, 0x06, 0xF0, 0x41}) {
      Framed img(w, 3);
      for (auto& p : img.px) p = rng.Int(0, 2) == 0 ? uint8_t(rng.Int(0, 255)) : uint8_t(rng.Int(95, 115));
      const bool left = border & rymBorderLeftInMemory;
      const uint8_t* src = img.At(0, left ? -1 : 0);
      std::vector<float> roots(size_t(w) + 2), squares(size_t(w) + 2, -7.0f);
      std::vector<uint8_t> rootCodes(size_t(w), 0), codes(size_t(w) + 2, 0xEE);
      rym::CannyGradRow3x3L2_8u32f_C1R(src, int(img.step), roots.data(), rootCodes.data(), {w, 3}, 2, border, 9, 0.0f);
      const float low = roots[size_t(rng.Int(0, w - 1))];
      rym::CannyGradRow3x3L2_8u32f_C1R(src, int(img.step), roots.data(), rootCodes.data(), {w, 3}, 2, border, 9, low);
      rymtest::ForEachTarget([&](const std::string& target) {
        rym::CannyGradRow3x3Squares_8u32f_C1R(src, int(img.step), squares.data() + 1, codes.data() + 1, {w, 3}, 2,
                                              border, 9, rym::CannySquaredThreshold(low));
        for (int x = 0; x < w; ++x) {
          const float q = squares[size_t(x) + 1];
          ASSERT_EQ(q == 0.0f ? 0.0f : root(int64_t(q)), roots[size_t(x)]) << w << " " << border << " x" << x
                                                                             << " " << target;
          ASSERT_EQ(codes[size_t(x) + 1], rootCodes[size_t(x)]) << w << " " << border << " x" << x << " " << target;
        }
        EXPECT_EQ(squares[0], -7.0f);
        EXPECT_EQ(squares[size_t(w) + 1], -7.0f);
        EXPECT_EQ(codes[0], 0xEE);
        EXPECT_EQ(codes[size_t(w) + 1], 0xEE);
      });
    }
}

TEST(CannyBorderRowsTest, WorkedRows) {
  // A vertical step, 0 up to column 3 and 255 from column 4: columns 3 and 4 get dx = 1020
  // under Sobel (4080 under Scharr), dy = 0, code 1.
  Framed step(8, 3);
  for (int r = -2; r < 5; ++r)
    for (int c = -2; c < 10; ++c) *step.At(r, c) = c <= 3 ? 0 : 255;
  float mag[8];
  uint8_t codes[8];
  for (int kind : {2, 5}) {
    rym::CannyGradRow3x3L1_8u32f_C1R(step.At(0, 0), int(step.step), mag, codes, {8, 3}, kind, 0x01, 0, 10.0f);
    const float want = kind == 2 ? 1020.0f : 4080.0f;
    EXPECT_EQ(mag[3], want);
    EXPECT_EQ(mag[4], want);
    EXPECT_EQ(codes[3], 1);
    EXPECT_EQ(mag[2], 0.0f);
    EXPECT_EQ(codes[2], 4);
  }
  // Constant 0 on a uniform 100 with the left side made up.
  Framed flat(6, 5);
  for (auto& p : flat.px) p = 100;
  rym::CannyGradRow3x3_8u32f_C1R(flat.At(1, 0), int(flat.step), mag, codes, {6, 5}, 2, rymMagnitudeL1, 0x86, 0, 0.0f);
  EXPECT_EQ(mag[0], 400.0f);
  EXPECT_EQ(codes[0], 1);
  rym::CannyGradRow5x5_8u32f_C1R(flat.At(0, 0), int(flat.step), mag, codes, {6, 5}, rymMagnitudeL1, 0x86, 0, 0.0f);
  EXPECT_EQ(mag[0], 4800.0f);
  EXPECT_EQ(mag[1], 1600.0f);
  rym::CannyGradRow5x5_8u32f_C1R(flat.At(0, 0), int(flat.step), mag, codes, {6, 5}, rymMagnitudeL1, 0x81, 0, 0.0f);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(mag[x], 0.0f);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(codes[x], 4);
  // The 5x5 window of the boundary case, in a block column and in a tail column.
  const uint8_t window[5][5] = {{0, 0, 0, 0, 0},
                                {0, 0, 0, 0, 0},
                                {0, 0, 128, 255, 255},
                                {215, 255, 199, 255, 255},
                                {249, 255, 255, 255, 255}};
  for (int x0 : {0, 6}) {
    Framed img(11, 5);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c) *img.At(r, x0 + c) = window[r][c];
    float m[11];
    uint8_t k[11];
    rym::CannyGradRow5x5L1_8u32f_C1R(img.At(0, -2), int(img.step), m, k, {11, 5}, 0xF0, 0, 0.0f);
    EXPECT_EQ(m[x0 + 2], 16238.0f) << x0;
    EXPECT_EQ(k[x0 + 2], 4) << x0;
  }
}

TEST(CannyBorderRowsTest, Suppression) {
  // Row of 8 between zero rows: a run of equal magnitudes with code 1 keeps its leftmost
  // pixel; with code 2 or 4 none; vertical runs with code 3 keep the topmost.
  std::vector<float> rows[3];
  for (auto& r : rows) r.assign(10, 0.0f);
  float* ring[3] = {rows[0].data() + 1, rows[1].data() + 1, rows[2].data() + 1};
  const int32_t offsets[5] = {0, 0, 1, 0, -1};
  {
    for (int x = 2; x <= 5; ++x) ring[1][x] = 50.0f;
    ring[1][1] = ring[1][6] = 10.0f;
    uint8_t codes[8] = {4, 1, 1, 1, 1, 1, 1, 4};
    int32_t stack[32], count = 0;
    rym::CannyNonMaxRow_32f8u_C1R(ring, codes, 8, stack, &count, 20.0f, offsets, 9);
    EXPECT_EQ(codes[2], 0x80);
    for (int x : {1, 3, 4, 5, 6}) EXPECT_EQ(codes[x], 1) << x;
    ASSERT_EQ(count, 2);
    EXPECT_EQ(stack[0], 7);  // the row argument minus 2
    EXPECT_EQ(stack[1], 2);
  }
  // A diagonal run of equal magnitudes along the pixel's own diagonal: it loses (code 4 reads
  // above-left and below-right, code 2 above-right and below-left).
  for (uint8_t code : {2, 4}) {
    for (auto& r : rows) r.assign(10, 0.0f);
    const int o = code == 4 ? -1 : 1;
    ring[0][3 + o] = ring[1][3] = ring[2][3 - o] = 50.0f;
    uint8_t codes[8] = {4, 4, 4, code, 4, 4, 4, 4};
    int32_t stack[8], count = 0;
    rym::CannyNonMaxRow_32f8u_C1R(ring, codes, 8, stack, &count, 20.0f, offsets, 2);
    EXPECT_EQ(codes[3], code);
    EXPECT_EQ(count, 0);
  }
  // Vertical: the same magnitude above and below; only the upper one of a tie survives.
  for (auto& r : rows) r.assign(10, 0.0f);
  ring[0][3] = 40.0f;
  ring[1][3] = 40.0f;
  ring[2][3] = 40.0f;
  uint8_t codes[8] = {4, 4, 4, 3, 4, 4, 4, 4};
  int32_t stack[8], count = 0;
  rym::CannyNonMaxRow_32f8u_C1R(ring, codes, 8, stack, &count, 20.0f, offsets, 2);
  EXPECT_EQ(codes[3], 3);  // equal to the one above: loses
  ring[0][3] = 39.0f;
  rym::CannyNonMaxRow_32f8u_C1R(ring, codes, 8, stack, &count, 20.0f, offsets, 2);
  EXPECT_EQ(codes[3], 0x80);  // ties only on the lower side
  // Neighbours beyond the ends are the zero guards: pixels at both ends survive.
  for (auto& r : rows) r.assign(10, 0.0f);
  ring[1][0] = ring[1][7] = 5.0f;
  uint8_t ends[8] = {1, 4, 4, 4, 4, 4, 4, 1};
  count = 0;
  rym::CannyNonMaxRow_32f8u_C1R(ring, ends, 8, stack, &count, 20.0f, offsets, 2);
  EXPECT_EQ(ends[0], 0x80);
  EXPECT_EQ(ends[7], 0x80);
  EXPECT_EQ(count, 0);
}

// Random rows against the rules written out, on every target and at widths across the
// vector groups and their tails: codes, survivors, the stacked pairs in column order, the
// form without a stack, and a stack that fills (a strong survivor then marked 0xC0).
TEST(CannyBorderRowsTest, SuppressionMatchesReference) {
  rymtest::Rng rng(9);
  const int32_t offsets[5] = {0, 0, 1, 0, -1};
  for (int w : {1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 70}) {
    std::vector<float> rows[3];
    for (auto& r : rows) {
      r.assign(size_t(w) + 2, 0.0f);
      // Few distinct values: ties are common.
      for (int x = 1; x <= w; ++x) r[size_t(x)] = rng.Int(0, 2) == 0 ? 0.0f : float(rng.Int(1, 6) * 10);
    }
    // Odd widths: the middle row flat in every third run of eight columns (groups with nothing
    // to suppress beside ones with work).
    if (w % 2 == 1)
      for (int x = 1; x <= w; ++x)
        if ((x - 1) / 8 % 3 == 1) rows[1][size_t(x)] = 0.0f;
    std::vector<uint8_t> in(static_cast<size_t>(w));
    for (auto& c : in) c = uint8_t(rng.Int(1, 4));
    float* ring[3] = {rows[0].data() + 1, rows[1].data() + 1, rows[2].data() + 1};
    auto M = [&](int r, int x) { return ring[r][x]; };
    std::vector<uint8_t> want = in;
    std::vector<int32_t> wantStack = {-5, -5};
    for (int x = 0; x < w; ++x) {
      const float m = M(1, x);
      if (m == 0.0f) continue;
      bool ok;
      switch (in[size_t(x)]) {
        case 1: ok = m > M(1, x - 1) && m >= M(1, x + 1); break;
        case 3: ok = m > M(0, x) && m >= M(2, x); break;
        case 2: ok = m > M(0, x + 1) && m > M(2, x - 1); break;
        default: ok = m > M(0, x - 1) && m > M(2, x + 1); break;
      }
      if (!ok) continue;
      want[size_t(x)] = 0x80;
      if (m > 35.0f) wantStack.insert(wantStack.end(), {4, x});
    }
    const int64_t strong = int64_t(wantStack.size() - 2) / 2;
    rymtest::ForEachTarget([&](const std::string& target) {
      std::vector<uint8_t> codes = in;
      std::vector<int32_t> stack(size_t(2 * w + 4), -1);
      stack[0] = stack[1] = -5;
      int32_t count = 2;
      rym::CannyNonMaxRow_32f8u_C1R(ring, codes.data(), w, stack.data(), &count, 35.0f, offsets, 6);
      EXPECT_EQ(codes, want) << w << " " << target;
      ASSERT_EQ(count, int32_t(wantStack.size())) << w << " " << target;
      EXPECT_EQ(std::vector<int32_t>(stack.begin(), stack.begin() + count), wantStack) << w << " " << target;
      // Without a stack the strong survivors carry code 0xA0.
      codes = in;
      rym::CannyNonMaxRowMarked_32f8u_C1R(ring, codes.data(), w, 35.0f, offsets);
      std::vector<uint8_t> marked = want;
      for (size_t i = 2; i < wantStack.size(); i += 2) marked[size_t(wantStack[i + 1])] = 0xA0;
      EXPECT_EQ(codes, marked) << w << " " << target;
      if (strong == 0) return;
      // Room for all but the last strong survivor.
      codes = in;
      count = 2;
      bool missed = false;
      rym::CannyNonMaxRowBounded_32f8u_C1R(ring, codes.data(), w, stack.data(), &count, 2 * strong, &missed, 35.0f,
                                           offsets, 6);
      EXPECT_TRUE(missed) << w << " " << target;
      EXPECT_EQ(count, 2 * strong);
      const int32_t last = wantStack.back();
      EXPECT_EQ(codes[size_t(last)], 0xC0) << w << " " << target;
      codes[size_t(last)] = 0x80;
      EXPECT_EQ(codes, want) << w << " " << target;
    });
  }
}

TEST(CannyBorderRowsTest, Trace) {
  // Map 6x4 (stride 8, zero frame): survivors at (1,1), (2,2) (diagonal), (1,4) and (3,5).
  constexpr int kW = 6, kH = 4;
  std::vector<uint8_t> map(size_t(kW + 2) * (kH + 2), 0);
  auto cell = [&](int r, int c) -> uint8_t& { return map[size_t(r + 1) * (kW + 2) + c + 1]; };
  cell(1, 1) = cell(2, 2) = cell(0, 4) = cell(3, 5) = 0x80;
  cell(2, 3) = 3;  // a code, not a survivor
  std::vector<uint8_t> dst(size_t(kW) * kH + 8, 0x77);
  int32_t stack[2 * kW * kH] = {1, 1, 3, 5};
  rym::CannyTraceEdges_8u_C1R(map.data(), {kW, kH}, stack, 4, dst.data(), kW);
  std::vector<uint8_t> want(size_t(kW) * kH, 0);
  want[1 * kW + 1] = want[2 * kW + 2] = want[3 * kW + 5] = 255;
  EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + kW * kH), want);
  EXPECT_EQ(dst[kW * kH], 0x77);
  // An empty stack: all zero.
  rym::CannyTraceEdges_8u_C1R(map.data(), {kW, kH}, stack, 0, dst.data(), kW);
  EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + kW * kH), std::vector<uint8_t>(size_t(kW) * kH, 0));
}

}  // namespace
