// The 32f derivative filters with border against a plain reference on the bordered image,
// their worked values, in-place filtering, the guard page, and every dispatch target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "features/gradient/gradient.h"
#include "gradient_harness.h"
#include "support/cache_control.h"
#include "support/guarded.h"
#include "support/targets.h"

namespace {

using gradtest::Canvas;

enum class Filter { kSobelXNeg, kSobelX, kSobelY, kScharrX, kScharrY };

struct FilterCase {
  const char* name;
  Filter filter;
  decltype(&rym::SobelXBorder_32f_C1R) fn;
  int mask;
};
const FilterCase kFilters[] = {
    {"SobelXNeg33", Filter::kSobelXNeg, rym::SobelXNegBorder_32f_C1R, 33},
    {"SobelXNeg55", Filter::kSobelXNeg, rym::SobelXNegBorder_32f_C1R, 55},
    {"SobelX33", Filter::kSobelX, rym::SobelXBorder_32f_C1R, 33},
    {"SobelX55", Filter::kSobelX, rym::SobelXBorder_32f_C1R, 55},
    {"SobelY33", Filter::kSobelY, rym::SobelYBorder_32f_C1R, 33},
    {"SobelY55", Filter::kSobelY, rym::SobelYBorder_32f_C1R, 55},
    {"ScharrX33", Filter::kScharrX, rym::ScharrXBorder_32f_C1R, 33},
    {"ScharrY33", Filter::kScharrY, rym::ScharrYBorder_32f_C1R, 33},
};

bool IsY(Filter f) { return f == Filter::kSobelY || f == Filter::kScharrY; }

// The row pass on pixels q[-r] .. q[r] and the column combine of k rows, as the filters state
// them (the small-image Scharr paths round in their own order).
float RowFormula(Filter f, int k, bool small, const float* q) {
  switch (f) {
    case Filter::kSobelXNeg:
      return k == 3 ? q[-1] - q[1] : std::fma(2.0f, q[-1] - q[1], q[-2] - q[2]);
    case Filter::kSobelX:
      return k == 3 ? q[1] - q[-1] : std::fma(2.0f, q[1] - q[-1], q[2] - q[-2]);
    case Filter::kSobelY:
      return k == 3 ? std::fma(2.0f, q[0], q[-1] + q[1])
                    : std::fma(4.0f, q[-1] + q[1], std::fma(6.0f, q[0], q[-2] + q[2]));
    case Filter::kScharrX:
      return small ? q[1] - q[-1] : q[-1] - q[1];
    case Filter::kScharrY:
      return small ? std::fma(3.0f, q[-1] + q[1], 10.0f * q[0]) : std::fma(10.0f, q[0], 3.0f * (q[-1] + q[1]));
  }
  return 0;
}
float ColFormula(Filter f, int k, bool small, const float* c) {  // c[0] top .. c[k-1]
  switch (f) {
    case Filter::kSobelXNeg:
    case Filter::kSobelX:
      return k == 3 ? std::fma(2.0f, c[1], c[0] + c[2])
                    : std::fma(4.0f, c[1] + c[3], std::fma(6.0f, c[2], c[0] + c[4]));
    case Filter::kSobelY:
      return k == 3 ? c[2] - c[0] : std::fma(2.0f, c[3] - c[1], c[4] - c[0]);
    case Filter::kScharrX:
      return small ? std::fma(3.0f, c[0] + c[2], 10.0f * c[1]) : std::fma(-10.0f, c[1], -3.0f * (c[0] + c[2]));
    case Filter::kScharrY:
      return c[2] - c[0];
  }
  return 0;
}

bool SmallPath(int k, int w, int h) { return k == 3 ? (w <= 16 || h <= 1) : (w <= 20 || h <= 4); }

// Output of a filter by its definition on the bordered image that GetBorderPixel_32f reads.
// The small-image path under the mirror rule without the bottom forms its last row from the
// ring: rows H and H+1 stand as the row-pass results of rows H-2 and H-3.
std::vector<float> Reference(const FilterCase& fc, const float* src, int step, int w, int h, int code,
                             float value) {
  const int k = fc.mask == 33 ? 3 : 5, r = k / 2;
  const int flags = code & 0xF0;
  const int rule = flags == 0xF0 ? 0xF0 : code & 0x0F;
  const bool small = SmallPath(k, w, h);
  const RymSize32 roi{w, h};
  std::vector<std::vector<float>> rows(size_t(h + 2 * r), std::vector<float>(size_t(w)));
  for (int j = -r; j < h + r; ++j)
    for (int x = 0; x < w; ++x) {
      float q[5];
      for (int i = -r; i <= r; ++i) rym::GetBorderPixel_32f(src, step, roi, x + i, j, &q[i + 2], rule, flags, value);
      rows[size_t(j + r)][size_t(x)] = RowFormula(fc.filter, k, small, q + 2);
    }
  std::vector<float> out(size_t(w) * h);
  const bool mirrorLast = small && rule == 3 && !(flags & 0x20);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float c[5];
      for (int i = 0; i < k; ++i) {
        int j = y - r + i;
        if (mirrorLast && y == h - 1 && j >= h) j = 2 * (h - 1) - j;  // H -> H-2, H+1 -> H-3
        c[i] = rows[size_t(j + r)][size_t(x)];
      }
      out[size_t(y) * w + x] = (mirrorLast && y == h - 1 && IsY(fc.filter)) ? 0.0f : ColFormula(fc.filter, k, small, c);
    }
  return out;
}

std::vector<uint8_t> Buffer(const FilterCase& fc, int w, int h) {
  int32_t size = 0;
  EXPECT_EQ(rym::DerivBorderGetBufferSize({w, h}, fc.mask, rymElem32f, rymElem32f, 1, &size), rymOk);
  return std::vector<uint8_t>(size_t(size));
}

// Runs one filter into a guarded destination; empty on a failed status or damaged guards.
std::vector<float> RunFilter(const FilterCase& fc, Canvas<float>& src, int code, float value, size_t dstOffset = 0) {
  const int w = src.width, h = src.height;
  rymtest::GuardedImage<float> dst(w, h, 1, 20, dstOffset);
  std::vector<uint8_t> buf = Buffer(fc, w, h);
  const RymResult st = fc.fn(src.region(), src.step(), dst.data(), dst.step(), {w, h}, fc.mask, code, value, buf.data());
  EXPECT_EQ(st, rymOk);
  EXPECT_TRUE(dst.GuardsIntact());
  if (st != rymOk || !dst.GuardsIntact()) return {};
  std::vector<float> out;
  for (int y = 0; y < h; ++y) out.insert(out.end(), dst.row(y), dst.row(y) + w);
  return out;
}

// The first element whose bits differ; `numeric`: whose values differ (the whole-image path
// rounds in its own order, and on integers may differ from the ring in the sign of a zero).
int FirstMismatch(const std::vector<float>& a, const std::vector<float>& b, bool numeric = false) {
  if (a.size() != b.size()) return -2;
  for (size_t i = 0; i < a.size(); ++i)
    if (numeric ? a[i] != b[i] : !gradtest::Same(a[i], b[i])) return int(i);
  return -1;
}

const int kSizes[] = {1, 2, 3, 4, 5, 8, 9, 16, 17, 20, 21, 50};

// Every size pair, rule and the side flags one at a time, in pairs and all together; the
// paths through the ring and the small image are exact on any data, the whole-image path
// (every side in memory) on integers, where its own rounding order makes no difference.
TEST(DerivFilter, MatchesReferenceOverSizesRulesAndFlags) {
  uint64_t seed = 1;
  for (const FilterCase& fc : kFilters)
    for (int w : kSizes)
      for (int h : kSizes)
        for (int code : gradtest::SomeBorderCodes()) {
          const bool direct = (code & 0xF0) == 0xF0 && !SmallPath(fc.mask == 33 ? 3 : 5, w, h);
          Canvas<float> src(w, h, ++seed, direct);
          const float value = direct ? 7.0f : -3.25f;
          const int bad = FirstMismatch(RunFilter(fc, src, code, value, seed % 16 * 4),
                                        Reference(fc, src.region(), src.step(), w, h, code, value), direct);
          ASSERT_EQ(bad, -1) << fc.name << " " << w << "x" << h << " code 0x" << std::hex << code;
        }
}

// Every combination of side flags with each rule, across both paths and both bottom forms.
TEST(DerivFilter, EverySideFlagCombination) {
  uint64_t seed = 100;
  for (const FilterCase& fc : kFilters)
    for (auto [w, h] : {std::pair{9, 7}, std::pair{24, 2}, std::pair{33, 9}, std::pair{23, 6}})
      for (int code : gradtest::AllBorderCodes()) {
        const bool direct = (code & 0xF0) == 0xF0 && !SmallPath(fc.mask == 33 ? 3 : 5, w, h);
        Canvas<float> src(w, h, ++seed, direct);
        const int bad =
            FirstMismatch(RunFilter(fc, src, code, 11.5f), Reference(fc, src.region(), src.step(), w, h, code, 11.5f), direct);
        ASSERT_EQ(bad, -1) << fc.name << " " << w << "x" << h << " code 0x" << std::hex << code;
      }
}

// Same bits on every dispatch target, at destination rows on every 4-byte offset, with
// ordinary stores and with the stores past the caches that large images take.
TEST(DerivFilter, EveryTargetAndDestinationOffset) {
  for (const rymtest::CacheCase& cc : rymtest::kCacheCases)
    for (const FilterCase& fc : kFilters)
      for (int code : {0x01, 0x03, 0xC6, 0xF0, 0xF3})
        for (int w : {17, 21, 40, 77}) {
          Canvas<float> src(w, 9, uint64_t(w) * 31 + code, (code & 0xF0) == 0xF0);
          const std::vector<float> want = Reference(fc, src.region(), src.step(), w, 9, code, 2.0f);
          const rymtest::CacheAnswer answer = cc.mode == rymcoreTestFail ? rymtest::CacheAnswer::Fail()
                                              : cc.mode == rymcoreTestForce ? rymtest::CacheAnswer::Value(cc.value)
                                                                            : rymtest::CacheAnswer::Measured();
          rymtest::ForEachTarget([&](const std::string& target) {
            for (size_t offset = 0; offset < 64; offset += 4)
              ASSERT_EQ(FirstMismatch(RunFilter(fc, src, code, 2.0f, offset), want, (code & 0xF0) == 0xF0), -1)
                  << fc.name << " " << target << " cache " << cc.name << " w " << w << " offset " << offset
                  << " code " << code;
          });
        }
}

// pSrc == pDst with equal steps gives the out-of-place values (every side in memory runs the
// ring, which the reference follows for any data).
TEST(DerivFilter, InPlaceEqualsOutOfPlace) {
  for (const FilterCase& fc : kFilters)
    for (auto [w, h] : {std::pair{10, 3}, std::pair{5, 2}, std::pair{30, 12}, std::pair{21, 5}, std::pair{17, 2}})
      for (int code : {0x01, 0x03, 0x06, 0x13, 0x23, 0xF0, 0x56, 0xA1}) {
        Canvas<float> src(w, h, uint64_t(w * h + code), false);
        const std::vector<float> want = Reference(fc, src.region(), src.step(), w, h, code, 0.5f);
        std::vector<uint8_t> buf = Buffer(fc, w, h);
        ASSERT_EQ(fc.fn(src.region(), src.step(), src.region(), src.step(), {w, h}, fc.mask, code, 0.5f, buf.data()),
                  rymOk);
        std::vector<float> got;
        for (int y = 0; y < h; ++y) got.insert(got.end(), &src.at(0, y), &src.at(0, y) + w);
        ASSERT_EQ(FirstMismatch(got, want), -1) << fc.name << " " << w << "x" << h << " code " << code;
      }
}

// Ramps: a unit slope gives 8 (3x3), 128 (5x5), 32 (Scharr); -8 left minus right.
TEST(DerivFilter, RampsWithEverySideInMemory) {
  struct Ramp {
    const FilterCase* fc;
    float expected;
  };
  const Ramp ramps[] = {{&kFilters[0], -8}, {&kFilters[1], -128}, {&kFilters[2], 8}, {&kFilters[3], 128},
                        {&kFilters[4], 8},  {&kFilters[5], 128},  {&kFilters[6], 32}, {&kFilters[7], 32}};
  for (const Ramp& rp : ramps)
    for (auto [w, h] : {std::pair{12, 3}, std::pair{45, 9}}) {
      Canvas<float> src(w, h, 1);
      for (int y = -3; y < h + 3; ++y)
        for (int x = -3; x < w + 3; ++x) src.at(x, y) = float(IsY(rp.fc->filter) ? y : x);
      const std::vector<float> out = RunFilter(*rp.fc, src, 0xF0, 0);
      for (float v : out) ASSERT_EQ(v, rp.expected) << rp.fc->name << " " << w << "x" << h;
    }
}

// Constant rule around an image of ones with value 0 (3x3): the edge columns (x filters) or
// rows (y filters) carry the step, corners the weights of the rows left.
TEST(DerivFilter, ConstantRuleEdgesOfOnes) {
  struct EdgeCase {
    const FilterCase* fc;
    float edge, corner;  // first column (x) or first row (y); the last one is negated
  };
  const EdgeCase cases[] = {{&kFilters[0], -4, -3}, {&kFilters[2], 4, 3}, {&kFilters[4], 4, 3},
                            {&kFilters[6], 16, 13}, {&kFilters[7], 16, 13}};
  for (const EdgeCase& c : cases)
    for (int w : {6, 30}) {
      const int h = 5;
      Canvas<float> src(w, h, 2);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.at(x, y) = 1.0f;
      const std::vector<float> out = RunFilter(*c.fc, src, rymBorderConstant, 0.0f);
      const bool y = IsY(c.fc->filter);
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
          const int along = y ? j : i, across = y ? i : j, n = y ? h : w, m = y ? w : h;
          const bool cornerPos = across == 0 || across == m - 1;
          float want = 0;
          if (along == 0) want = cornerPos ? c.corner : c.edge;
          if (along == n - 1) want = -(cornerPos ? c.corner : c.edge);
          ASSERT_EQ(out[size_t(j) * w + i], want) << c.fc->name << " at " << i << "," << j;
        }
    }
}

// 5x5 on two rows under the mirror rule: the last row takes row -1 (row 1) in place of row 3,
// 8 D(1) + 8 D(0) for the x filters, and 0 for the y filter.
TEST(DerivFilter, TwoRowMirrorLastRowFromRing) {
  Canvas<float> src(25, 2, 3, true);
  for (int x = 0; x < 25; ++x) {
    src.at(x, 0) = float(x);
    src.at(x, 1) = float(3 * x);
  }
  // D5 of a ramp of slope s is 8 s away from the edges: row 0 gives 8, row 1 gives 24.
  const std::vector<float> sobelX = RunFilter(kFilters[3], src, rymBorderMirror, 0);
  EXPECT_EQ(sobelX[25 + 10], 8 * 24.0f + 8 * 8.0f);
  EXPECT_EQ(sobelX[10], 9 * 24.0f + 7 * 8.0f);
  const std::vector<float> sobelY = RunFilter(kFilters[5], src, rymBorderMirror, 0);
  for (int x = 0; x < 25; ++x) EXPECT_EQ(sobelY[25 + x], 0.0f);
}

// Rows that end at an inaccessible page: no read passes what the code makes readable (the
// region's last pixel, or the frame around it when every side is in memory).
TEST(DerivFilter, GuardPageAfterLastRow) {
  for (const FilterCase& fc : kFilters)
    for (int code : {0x01, 0x03, 0x06, 0xF0})
      for (auto [w, h] : {std::pair{40, 7}, std::pair{23, 6}, std::pair{9, 3}}) {
        const int r = fc.mask == 33 ? 1 : 2, frame = code == 0xF0 ? r : 0;
        const int stride = w + 2 * frame, rows = h + 2 * frame;
        gradtest::GuardPage page(size_t(stride) * rows * 4);
        float* all = reinterpret_cast<float*>(page.data());
        rymtest::Rng rng(uint64_t(w) * 7 + h);
        for (int i = 0; i < stride * rows; ++i) all[i] = float(rng.Int(-20, 20));
        // With a frame the region's last frame pixel is the last float of the page.
        float* region = all + frame * stride + frame;
        rymtest::GuardedImage<float> dst(w, h);
        std::vector<uint8_t> buf = Buffer(fc, w, h);
        ASSERT_EQ(fc.fn(region, stride * 4, dst.data(), dst.step(), {w, h}, fc.mask, code, 1.0f, buf.data()), rymOk);
        std::vector<float> got;
        for (int y = 0; y < h; ++y) got.insert(got.end(), dst.row(y), dst.row(y) + w);
        ASSERT_EQ(FirstMismatch(got, Reference(fc, region, stride * 4, w, h, code, 1.0f), code == 0xF0), -1)
            << fc.name << " " << w << "x" << h << " code " << code;
      }
}

// The bordered pixel read: single reflection, clamped at the opposite edge unless flagged.
TEST(DerivFilter, BorderPixelRead) {
  Canvas<float> src(3, 3, 4);
  for (int y = -3; y < 6; ++y)
    for (int x = -3; x < 6; ++x) src.at(x, y) = float(100 * y + x);
  struct PixelCase {
    int w, h, x, y, rule, flags;
    float expected;
  };
  const PixelCase cases[] = {
      {1, 3, -1, 0, 3, 0, 0},    {1, 3, -2, 0, 3, 0, 0},     {1, 3, 2, 0, 3, 0, 0},
      {2, 3, -2, 0, 3, 0, 1},    {2, 3, 3, 0, 3, 0, 0},      {3, 3, 0, 3, 3, 0, 100},
      {3, 3, 0, 4, 3, 0, 0},     {3, 2, 0, 3, 3, 0x10, -100}, {3, 2, 0, 3, 3, 0, 0},
      {3, 3, 1, -1, 6, 0x40, 9}, {3, 3, -2, -1, 1, 0x40, -2}, {3, 3, 5, 5, 0xF0, 0xF0, 505},
      {3, 3, -1, -1, 1, 0, 0},   {3, 3, 4, 4, 3, 0, 0},      {3, 3, -1, 1, 6, 0, 9},
  };
  for (const PixelCase& c : cases) {
    float out = -1;
    rym::GetBorderPixel_32f(src.region(), src.step(), {c.w, c.h}, c.x, c.y, &out, c.rule, c.flags, 9.0f);
    EXPECT_EQ(out, c.expected) << c.w << "x" << c.h << " (" << c.x << "," << c.y << ") rule " << c.rule;
  }
}

}  // namespace
