// The edge pieces of one bordered 8u (or low-precision 16s) row: the layout and border rules
// of the row pipeline's edge builders, with the channel count given at run time.
#pragma once

#include <cstdint>

#include "filter/pipeline/row_edges.h"

namespace rym {

// Writes the pieces for kernel size k and anchor a at work (C elements per pixel, C = 1 or 3)
// and returns the offset of the right piece in elements. values: C border values.
template <typename T>
inline int32_t BuildEdgePieces(const T* row, T* work, int64_t w, int C, int64_t k, int64_t a,
                               int borderType, const T* values) {
  return C == 3 ? BuildRowEdges<T, 3>(row, work, int(w), int(k), int(a), borderType, values)
                : BuildRowEdges<T, 1>(row, work, int(w), int(k), int(a), borderType, values);
}

// The edge pieces' source pixels, resolved once per call (RowEdgeSources) so that every
// row's pieces are gathered from the table (GatherRowEdges): the same bytes as
// BuildEdgePieces.
struct EdgeGather {
  static constexpr int kMaxPixels = 64;
  int count = 0;              // pixels in the pieces; 0 when the table does not apply
  int32_t right = 0;          // offset of the right piece, in pixels
  int64_t from[kMaxPixels];   // source pixel relative to the row, or RowBorderRule::kConstant
};

inline EdgeGather PlanEdgeGather(int64_t w, int64_t K, int64_t a, int borderType) {
  EdgeGather g;
  if (w > INT32_MAX) return g;
  const int n = RowEdgeSources(int(w), int(K), int(a), borderType, g.from, EdgeGather::kMaxPixels);
  if (n <= 0) return g;
  g.count = n;
  g.right = int32_t(w >= K ? a + K - 1 : a);
  return g;
}

}  // namespace rym
