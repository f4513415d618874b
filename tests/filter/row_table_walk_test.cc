// The row-table walk with a row pass that writes each row's image index and a column pass
// that records the rows it was given: every output row must see, for each of its k taps,
// the row the vertical border index rule names (a side in memory: the row beyond the edge
// itself; the constant rule: a filled row), for heights on both sides of the kernel size,
// every rule, every combination of sides in memory and bands of k and more rows. Rows
// filtered are also counted: a band never filters a row twice, beyond the one extra row a
// mirror's top needs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/border_index.h"
#include "filter/row_table_walk.h"
#include "rymcv.h"

namespace {

using rym::BorderAxis;

constexpr int64_t kFilled = -1000000;  // what FillArea and FillRow write
constexpr int64_t kUnset = -2000000;   // rows no step wrote

struct RecordingOps {
  int64_t H, k;
  std::vector<std::vector<int64_t>> seen;  // seen[y][i]: the row output y took as tap i
  int64_t rowsFiltered = 0;
  bool badRow = false;
  void Rows(int64_t firstRow, int64_t count, int64_t** entries) {
    for (int64_t i = 0; i < count; ++i) {
      const int64_t row = firstRow + i;
      if (row < -k / 2 || row >= H + k / 2) badRow = true;
      entries[i][0] = row;
    }
    rowsFiltered += count;
  }
  void Columns(int64_t outRow, int64_t count, const int64_t* const* rows) {
    for (int64_t o = 0; o < count; ++o) {
      ASSERT_LT(outRow + o, H);
      ASSERT_TRUE(seen[size_t(outRow + o)].empty()) << "output row " << outRow + o << " twice";
      for (int64_t i = 0; i < k; ++i) seen[size_t(outRow + o)].push_back(rows[o + i][0]);
    }
  }
  void FillArea(int64_t* area) {
    for (int64_t m = 0; m < k / 2; ++m) area[m] = kFilled;
  }
  void FillRow(int64_t* row) { row[0] = kFilled; }
  void CopyRow(const int64_t* from, int64_t* to) { to[0] = from[0]; }
};

TEST(RowTableWalk, EveryOutputSeesTheRowsOfTheBorderRule) {
  const int kRules[] = {rymBorderReplicate, rymBorderMirror, rymBorderConstant};
  const int kSides[] = {0, rymBorderTopInMemory, rymBorderBottomInMemory,
                        rymBorderTopInMemory | rymBorderBottomInMemory};
  for (int64_t k : {3, 5, 7, 13}) {
    for (int64_t H = 1; H <= 4 * k + 3; ++H) {
      for (int64_t bandRows : {k, k + 1, k + 2, 3 * k + 1}) {
        for (int rule : kRules) {
          for (int sides : kSides) {
            const int code = rule | sides;
            const BorderAxis axis = BorderAxis::Vertical(H, code);
            const int64_t r = k / 2, hb = rym::RowTableBandHeight(H, k, bandRows);
            std::vector<int64_t> band(size_t(hb + 2 * r), kUnset), above(size_t(r), kUnset),
                below(size_t(r), kUnset);
            std::vector<int64_t*> table(size_t(hb + 2 * r), nullptr);
            RecordingOps ops{H, k, std::vector<std::vector<int64_t>>(size_t(H))};
            rym::WalkRowTable(rym::RowTableAreas<int64_t>{table.data(), band.data(), above.data(),
                                                          below.data(), 1, bandRows},
                              H, k, axis, ops);
            const std::string what = "k " + std::to_string(k) + " H " + std::to_string(H) +
                                     " band " + std::to_string(bandRows) + " code " +
                                     std::to_string(code);
            ASSERT_FALSE(ops.badRow) << what;
            const int64_t inMemory = r * (int64_t(axis.before) + int64_t(axis.after));
            const int64_t extra = H > k && !axis.before && axis.rule == rymBorderMirror ? 1 : 0;
            EXPECT_EQ(ops.rowsFiltered, H + inMemory + extra) << what;
            for (int64_t y = 0; y < H; ++y) {
              ASSERT_EQ(ops.seen[size_t(y)].size(), size_t(k)) << what << " y " << y;
              for (int64_t i = 0; i < k; ++i) {
                const int64_t source = axis.Source(y - r + i);
                const int64_t expected = source == BorderAxis::kConstant ? kFilled : source;
                ASSERT_EQ(ops.seen[size_t(y)][size_t(i)], expected)
                    << what << " y " << y << " tap " << i;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
