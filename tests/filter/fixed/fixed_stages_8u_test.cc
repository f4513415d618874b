// The vector 8u stages against their plain scalar forms, on every dispatch target: every row
// slot over the border rules and side flags, every column mode, at widths across each vector
// seam and tail and at odd source offsets; the bytes beside each output row stay untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "filter/fixed/fixed_stages_8u.h"
#include "support/targets.h"

namespace {

// Widths around 8, 16 and 32 lanes of 16 bits and their multiples, with every tail length
// for the narrow ones.
const int kWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33, 34, 35, 63, 64, 65, 66, 67, 100, 257};
constexpr int kRows = 3;
constexpr int kSlack = 40;  // elements beside each output row that must stay as they were
constexpr int16_t kMark = 0x5A5A;

// Source rows with kMargin readable pixels on each side (for the sides flagged in memory).
struct Source {
  static constexpr int kMargin = 3;
  int step;
  std::vector<uint8_t> bytes;
  Source(int width, int offset, uint32_t seed) : step(width + 2 * kMargin + offset), bytes(size_t(step) * kRows + 64) {
    std::mt19937 gen(seed);
    for (auto& b : bytes) b = uint8_t(gen());
  }
  const uint8_t* first(int offset) const { return bytes.data() + kMargin + offset; }
};

// Row stages write rows of twice the aligned width (slot 6 fills both halves).
std::vector<int16_t> RunRow(rym::FixedRowPass8uFn pass, const Source& s, int offset, int width, int border) {
  const int64_t stride = 2 * ((width + 7) & ~7) + kSlack;
  std::vector<int16_t> out(size_t(stride) * kRows, kMark);
  int16_t* rows[kRows];
  for (int i = 0; i < kRows; ++i) rows[i] = out.data() + i * stride;
  pass(s.first(offset), rows, nullptr, s.step, 0, RymSize32{width, kRows}, border, uint8_t(201));
  return out;
}

TEST(FixedStages8u, RowPassesMatchTheScalarForms) {
  rymtest::ForEachTarget([](const std::string& target) {
    for (int slot = 0; slot < 7; ++slot)
      for (int width : kWidths)
        for (int offset : {0, 1})
          for (int rule : {1, 3, 6})
            for (int flags : {0x00, 0x40, 0x80, 0xC0}) {
              const Source s(width, offset, uint32_t(width * 131 + slot * 7 + rule + flags));
              const int border = rule | flags;
              ASSERT_EQ(RunRow(rym::kFixedRowPasses8u[slot], s, offset, width, border),
                        RunRow(rym::kFixedRowPasses8uScalar[slot], s, offset, width, border))
                  << target << " slot " << slot << " width " << width << " offset " << offset << " border "
                  << border;
            }
  });
}

// Ring rows of the widest window (5) with values in `range` (the 8u means take row sums of
// 8u pixels); the destination rows start at `offset` elements and keep kSlack marked
// elements after each row.
template <typename Dst, typename Pass>
std::vector<Dst> RunColumn(Pass pass, int width, int offset, int range, bool lowOnly, uint32_t seed) {
  const int64_t stride = 2 * ((width + 7) & ~7) + 16;
  std::mt19937 gen(seed);
  std::vector<int16_t> ring(size_t(stride) * (kRows + 4));
  for (auto& v : ring) v = lowOnly ? int16_t(gen() % uint32_t(range + 1)) : int16_t(gen());
  const int16_t* rows[kRows + 4];
  for (int i = 0; i < kRows + 4; ++i) rows[i] = ring.data() + i * stride;
  const int dstStep = offset + width + kSlack;
  std::vector<Dst> out(size_t(dstStep) * kRows);
  for (auto& v : out) v = Dst(gen());  // the additive mode reads what is there
  pass(rows, out.data() + offset, dstStep, RymSize32{width, kRows}, nullptr, 1);
  return out;
}

TEST(FixedStages8u, ColumnPassesMatchTheScalarForms) {
  rymtest::ForEachTarget([](const std::string& target) {
    for (int width : kWidths)
      for (int offset : {0, 1, 3}) {
        const uint32_t seed = uint32_t(width * 17 + offset);
        for (int mode = 0; mode < 5; ++mode)
          ASSERT_EQ(RunColumn<int16_t>(rym::kFixedColumnPasses8u16s[mode], width, offset, 0, false, seed),
                    RunColumn<int16_t>(rym::kFixedColumnPasses8u16sScalar[mode], width, offset, 0, false, seed))
              << target << " 16s mode " << mode << " width " << width << " offset " << offset;
        // Row sums of three and of five 8u pixels.
        for (int mode = 0; mode < 2; ++mode) {
          const int range = mode == 0 ? 765 : 1275;
          ASSERT_EQ(RunColumn<uint8_t>(rym::kFixedColumnPasses8u[mode], width, offset, range, true, seed),
                    RunColumn<uint8_t>(rym::kFixedColumnPasses8uScalar[mode], width, offset, range, true, seed))
              << target << " 8u mode " << mode << " width " << width << " offset " << offset;
        }
      }
  });
}

// The top of each mean's range: the largest sums round to 255, the smallest to 0.
TEST(FixedStages8u, MeansAtTheEndsOfTheirRange) {
  rymtest::ForEachTarget([](const std::string& target) {
    for (int mode = 0; mode < 2; ++mode)
      for (int16_t v : {int16_t(0), int16_t(mode == 0 ? 765 : 1275)}) {
        std::vector<int16_t> ring(5 * 40, v);
        const int16_t* rows[5];
        for (int i = 0; i < 5; ++i) rows[i] = ring.data() + i * 40;
        std::vector<uint8_t> out(40, 7);
        rym::kFixedColumnPasses8u[mode](rows, out.data(), 40, RymSize32{33, 1}, nullptr, 1);
        for (int x = 0; x < 33; ++x) ASSERT_EQ(out[x], v == 0 ? 0 : 255) << target << " mode " << mode;
        for (int x = 33; x < 40; ++x) ASSERT_EQ(out[x], 7) << target << " mode " << mode;
      }
  });
}

}  // namespace
