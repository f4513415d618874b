// The passes of the exact Euclidean distance transform, dispatched per target, and the rows
// of work memory they use.
#pragma once

#include <cstdint>

namespace rym {

// Rows of the work buffer, each at least the width long (z one more).
struct EdtTables {
  int32_t* count;  // each column's run to its nearest zero pixel so far
  float* half;     // 0.5 / d
  float* f;        // the row as the column pass leaves it
  float* z;        // envelope boundaries
  int32_t* v;      // envelope columns
  float* vf;       // f at the envelope columns
};

// The column pass and, row by row, the envelope and its roots, over a checked call.
void TrueDistanceRows(const uint8_t* src, int64_t srcStep, float* dst, int64_t dstStep, int32_t width,
                      int32_t height, const EdtTables& t);

}  // namespace rym
