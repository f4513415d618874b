// The walk down an image of a separable filter whose row pass writes intermediate rows and
// whose column pass reads them through a table of row pointers: table entry i holds the
// intermediate row of image row y0 - r + i for the first output row y0 of the current band.
//
// Images no taller than the kernel take one pass, in which the rows beyond a side that is
// not in memory are aliases of filtered rows (the border index rule of the vertical axis).
// Taller ones go in bands of b output rows (b >= k, as the caller's rows allow): every entry
// then owns its row, the rows beyond the edges are made by copies (or fills, for the
// constant rule), and after each band the table's last 2r entries move to its front, so no
// row is filtered twice.
//
// The caller provides the rows and the pixel work through Ops:
//   Rows(firstRow, count, Row** entries)       filter image rows firstRow .. firstRow + count
//                                              - 1 (rows of a side in memory included) into
//                                              the rows entries[0 .. count - 1]
//   Columns(outRow, count, const Row* const*)  output rows outRow .. outRow + count - 1 from
//                                              count + k - 1 table entries
//   FillArea(Row* area)                        the r rows of an edge area, for the constant rule
//   FillRow(Row* row), CopyRow(from, to)       one intermediate row
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/border_index.h"
#include "rymcv.h"

namespace rym {

// Where the walk's rows live, for bands of bandRows (at least k) output rows. With hb =
// min(H, k) for images no taller than k, else min(H, bandRows): table: hb + 2r entries;
// band: hb + 2r rows; above and below: r rows each, for the rows beyond a side that is not
// in memory. Rows of one area are pitch elements apart.
template <typename Row>
struct RowTableAreas {
  Row** table;
  Row* band;
  Row* above;
  Row* below;
  int64_t pitch;
  int64_t bandRows;
};

// hb of RowTableAreas: the rows of one band.
inline int64_t RowTableBandHeight(int64_t H, int64_t k, int64_t bandRows) {
  return std::min(H, H <= k ? k : std::max(k, bandRows));
}

template <typename Row, typename Ops>
void WalkRowTable(const RowTableAreas<Row>& a, int64_t H, int64_t k, const BorderAxis& vertical,
                  Ops& ops) {
  const int64_t r = k / 2, hb = RowTableBandHeight(H, k, a.bandRows), L = a.pitch;
  const int64_t b = std::max(k, a.bandRows);
  Row** const table = a.table;
  const bool topMem = vertical.before, botMem = vertical.after;
  const int vrule = vertical.rule;

  for (int64_t j = 0; j < hb; ++j) table[r + j] = a.band + (r + j) * L;
  if (topMem) {
    for (int64_t m = 0; m < r; ++m) table[r - 1 - m] = a.band + m * L;
  } else {
    for (int64_t m = 0; m < r; ++m) table[m] = a.above + m * L;
    if (vrule == rymBorderConstant) ops.FillArea(a.above);
  }
  if (botMem) {
    for (int64_t m = 0; m < r; ++m) table[r + hb + m] = a.band + (r + hb + m) * L;
  } else {
    for (int64_t m = 0; m < r; ++m) table[r + hb + m] = a.below + m * L;
    if (vrule == rymBorderConstant) ops.FillArea(a.below);
  }
  auto rows = [&](int64_t firstRow, int64_t count, int64_t entry) {
    ops.Rows(firstRow, count, table + entry);
  };
  auto columns = [&](int64_t outRow, int64_t count) {
    ops.Columns(outRow, count, const_cast<const Row* const*>(table));
  };

  if (H <= k) {
    // A mirror runs on into the rows of a side in memory.
    if (vrule != rymBorderConstant) {
      if (!topMem)
        for (int64_t m = 0; m < r; ++m) table[m] = table[r + vertical.Source(m - r)];
      if (!botMem)
        for (int64_t m = 0; m < r; ++m) table[r + H + m] = table[r + vertical.Source(H + m)];
    }
    rows(topMem ? -r : 0, H + r * (int64_t(topMem) + int64_t(botMem)), topMem ? 0 : r);
    columns(0, H);
    return;
  }

  rows(topMem ? -r : 0, r + (topMem ? r : 0), topMem ? 0 : r);
  if (!topMem) {
    if (vrule == rymBorderReplicate) {
      for (int64_t m = 0; m < r; ++m) ops.CopyRow(table[r], table[m]);
    } else if (vrule == rymBorderMirror) {
      for (int64_t j = 0; j + 2 <= r; ++j) ops.CopyRow(table[r + 1 + j], table[r - 1 - j]);
      rows(r, 1, 0);  // row -r takes row r
    }
  }
  // Row H - 1 + i made by the rule from the row at lastRowEntry (row H - 1).
  auto makeBelow = [&](int64_t entry, int64_t lastRowEntry, int64_t i) {
    if (vrule == rymBorderConstant) {
      ops.FillRow(table[entry]);
    } else if (vrule == rymBorderReplicate) {
      ops.CopyRow(table[lastRowEntry], table[entry]);
    } else {
      ops.CopyRow(table[lastRowEntry - i], table[entry]);
    }
  };
  int64_t next = r;  // next source row to filter
  const int64_t rem = H % b == 0 ? b : H % b;
  const int64_t nb = (H - rem) / b;
  for (int64_t band = 0; band < nb; ++band) {
    const int64_t n = std::min(b, H - next);
    rows(next, n, 2 * r);
    next += n;
    if (n < b) {
      if (botMem) {
        rows(next, b - n, 2 * r + n);
        next += b - n;
      } else {
        for (int64_t i = 1; i <= b - n; ++i) makeBelow(2 * r + n - 1 + i, 2 * r + n - 1, i);
      }
    }
    columns(band * b, b);
    for (int64_t i = 0; i < 2 * r; ++i) std::swap(table[i], table[b + i]);
  }
  // Final band of rem output rows, whose first output row is H - rem. Only rows that exist
  // are read: once the bottom edge was met inside the last full band, no region row remains.
  const int64_t y0 = H - rem;
  if (next < H || (botMem && next < H + r)) {
    const int64_t last = botMem ? H + r : H;
    rows(next, last - next, next - y0 + r);
  }
  if (!botMem) {
    const int64_t lastRowEntry = r + rem - 1;  // row H - 1
    for (int64_t i = 0; i < r; ++i) makeBelow(r + rem + i, lastRowEntry, i + 1);
  }
  columns(y0, rem);
}

}  // namespace rym
