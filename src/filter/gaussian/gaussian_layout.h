// Carving of the Gaussian filter's work buffer, shared by the size query and the filters.
//
// In order, each area starting on a 16-byte boundary: r rows for the rows above the region,
// r rows for the rows below it, the band of hb + k rows, the row-pass work area, the
// column-pass work area and the table of hb + 2r row pointers, where hb = min(H, k) for the
// size query and bands of k rows, and more where the engine takes taller bands (see
// RowTableBandHeight). Rows hold L = roundup8((W + k) c) intermediate elements. The float form
// starts the row-pass area 64 bytes after the band and aligns the pointer table to 32 bytes.
// All offsets are 64-bit.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/align.h"
#include "filter/row_table_walk.h"

namespace rym {

struct GaussianLayout {
  int64_t r, hb, L;           // radius, band height, elements per intermediate row
  int64_t top, bottom, band;  // byte offsets from the buffer start
  int64_t rowArea, colArea, table;
  int64_t end;                // one past the last byte used
};

inline int64_t GaussianRowElems(int64_t W, int64_t k, int64_t channels) {
  return RoundUpTo((W + k) * channels, 8);
}

inline GaussianLayout CarveGaussianBuffer(uintptr_t base, bool isFloat, int64_t W, int64_t H,
                                          int64_t k, int64_t channels, int64_t rowSize,
                                          int64_t colSize, int64_t bandRows = 0) {
  auto up = [base](int64_t off, uintptr_t m) { return AlignUpOffset(base, off, m); };
  GaussianLayout g;
  const int64_t e = isFloat ? 4 : 2;
  g.r = k / 2;
  g.hb = RowTableBandHeight(H, k, bandRows);
  g.L = GaussianRowElems(W, k, channels);
  const int64_t edgeBytes = g.r * g.L * e;
  g.top = up(0, 16);
  g.bottom = up(g.top + edgeBytes, 16);
  g.band = up(g.bottom + edgeBytes, 16);
  const int64_t bandEnd = g.band + (g.hb + k) * g.L * e;
  g.rowArea = up(bandEnd + (isFloat ? 64 : 0), 16);
  g.colArea = up(g.rowArea + rowSize, 16);
  g.table = up(g.colArea + colSize, isFloat ? 32 : 16);
  g.end = g.table + 8 * (g.hb + 2 * g.r);
  return g;
}

// The most the carving can use, whatever the buffer's alignment.
inline int64_t GaussianCarvingBound(bool isFloat, int64_t W, int64_t H, int64_t k,
                                    int64_t channels, int64_t rowSize, int64_t colSize,
                                    int64_t bandRows = 0) {
  const GaussianLayout g =
      CarveGaussianBuffer(0, isFloat, W, H, k, channels, rowSize, colSize, bandRows);
  return g.end + 15 + 15 + 31;
}

}  // namespace rym

namespace rym {

// Work-buffer bytes the size query reports (64-bit): the published formula, or what the
// carving can use where that is more.
inline int64_t GaussianBufferBytes(bool isFloat, int64_t W, int64_t H, int64_t k,
                                   int64_t channels, int64_t rowSize, int64_t colSize) {
  const int64_t hb = std::min(H, k), r = k / 2, L = GaussianRowElems(W, k, channels);
  const int64_t formula =
      isFloat ? 4 * L * (hb + k) + 4 * k * L + 96 + rowSize + 32 + colSize + 32 + 8 * (hb + k) + 32
              : 2 * L * (hb + k) + 4 * r * L + 96 + rowSize + 32 + colSize + 32 + 8 * (H + k) + 32;
  const int64_t initScratch = 4 * k + 15;
  return std::max({formula, GaussianCarvingBound(isFloat, W, H, k, channels, rowSize, colSize),
                   initScratch});
}

// Output rows per band: k, or more where the buffer the size query reported leaves room for
// them (its formula reserves a pointer per image row, so tall images have rows to spare).
// Taller bands mean fewer and longer pass calls; the bits do not depend on the bands.
inline int64_t GaussianBandRows(bool isFloat, int64_t W, int64_t H, int64_t k, int64_t channels,
                                int64_t rowSize, int64_t colSize) {
  if (H <= k) return k;
  const int64_t reported = GaussianBufferBytes(isFloat, W, H, k, channels, rowSize, colSize);
  const int64_t perRow = GaussianRowElems(W, k, channels) * (isFloat ? 4 : 2) + 8;
  const int64_t atK = GaussianCarvingBound(isFloat, W, H, k, channels, rowSize, colSize, k);
  int64_t b = std::min(H, k + std::max<int64_t>(0, reported - atK) / perRow);
  while (b > k && GaussianCarvingBound(isFloat, W, H, k, channels, rowSize, colSize, b) > reported)
    --b;
  return b;
}

}  // namespace rym
