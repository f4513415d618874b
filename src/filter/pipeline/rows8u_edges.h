// The edge pieces of one bordered 8u (or low-precision 16s) row: the layout and border rules
// of the row pipeline's edge builders, with the channel count given at run time.
#pragma once

#include <cstdint>
#include <cstring>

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

// Where each pixel of the edge pieces comes from depends on the width, the kernel size, the
// anchor and the border code alone, so a stage resolves the sources once per call and then
// gathers every row's pieces from the table: the same bytes as BuildEdgePieces.
struct EdgeGather {
  static constexpr int kMaxPixels = 64;
  int count = 0;   // pixels in the pieces; 0 when the table does not apply (build per row)
  int32_t right = 0;  // offset of the right piece, in pixels
  int64_t from[kMaxPixels];  // source pixel relative to the row, or RowBorderRule::kConstant
};

inline EdgeGather PlanEdgeGather(int64_t w, int64_t K, int64_t a, int borderType) {
  EdgeGather g;
  const int64_t r = K - 1 - a;
  const int64_t head = w < K - 1 ? w : K - 1;
  const int64_t count = a + head + (w >= K ? K - 1 : 0) + r;
  if (count > EdgeGather::kMaxPixels || w > INT32_MAX) return g;
  const RowBorderRule br(int(w), borderType);
  int n = 0;
  for (int64_t p = -a; p < 0; ++p) g.from[n++] = br.Source(p);
  for (int64_t p = 0; p < head; ++p) g.from[n++] = p;
  if (w >= K)
    for (int64_t p = w - K + 1; p < w; ++p) g.from[n++] = p;
  for (int64_t p = w; p < w + r; ++p) g.from[n++] = br.Source(p);
  g.count = n;
  g.right = int32_t(w >= K ? a + K - 1 : a);
  return g;
}

// Writes the pieces of one row from the table (C elements per pixel).
template <int C, typename T>
inline void GatherEdges(const EdgeGather& g, const T* row, T* work, const T* values) {
  for (int i = 0; i < g.count; ++i) {
    const int64_t s = g.from[i];
    const T* src = s == RowBorderRule::kConstant ? values : row + s * C;
    for (int c = 0; c < C; ++c) std::memcpy(work + i * C + c, src + c, sizeof(T));
  }
}

}  // namespace rym
