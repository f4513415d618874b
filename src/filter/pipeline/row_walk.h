// The walk over the rows of a row stage that the row engines share. Per row: the left piece
// of the edge layout (row_edges.h), the left outputs from it, the middle outputs straight
// from the source row, the rest of the layout, the right outputs from it. Each row is read
// in address order: reading its end first breaks the streams the hardware prefetches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filter/pipeline/row_edges.h"

namespace rym {

// What a walk needs of its call: the region, the kernel geometry and where the edge layout
// goes. T: source element, O: output element, Rows: the table of output rows (of O* or of
// void* pointing to O).
template <typename T, typename O, typename Rows = O* const*>
struct RowWalk {
  const T* src;
  ptrdiff_t srcStep;   // elements
  Rows dst;
  int32_t w, h, K, a, code;
  const T* values;     // C border values
  T* edge;             // the edge layout
  bool nullRowStops;   // a null destination row ends the walk
};

// edgeRun(window, out, pixels) makes `pixels` outputs from consecutive windows of the edge
// layout; midRun(row, out, pixels) the w - K + 1 middle outputs from the row. Returns false
// when it stopped at a null row (earlier rows are written).
template <int C, typename T, typename O, typename Rows, typename EdgeRun, typename MidRun>
bool WalkRows(const RowWalk<T, O, Rows>& g, const EdgeRun& edgeRun, const MidRun& midRun) {
  const int64_t w = g.w, K = g.K, a = g.a;
  const int64_t nl = a < w ? a : w;
  const int64_t M = w >= K ? w - K + 1 : 0;
  const int64_t rr = (K - 1 - a) < (w - a) ? (K - 1 - a) : (w - a);
  const int64_t nr = rr > 0 ? rr : 0;
  // The layout's sources depend on the width and the code only: found once (while they fit
  // the plan); the builder serves wider layouts. Either puts the right piece at edges.right.
  const RowEdgePlan edges(g.w, g.K, g.a, g.code);
  const T* right = g.edge + ptrdiff_t(edges.right) * C;
  for (int64_t y = 0; y < g.h; ++y) {
    O* out = static_cast<O*>(g.dst[y]);
    if (!out && g.nullRowStops) return false;
    const T* row = g.src + y * g.srcStep;
    if (edges.usable()) {
      edges.GatherLeft<T, C>(row, g.edge, g.values);
    } else {
      BuildRowEdges<T, C>(row, g.edge, g.w, g.K, g.a, g.code, g.values);
    }
    if (nl > 0) edgeRun(static_cast<const T*>(g.edge), out, nl);
    if (M > 0) midRun(row, out + a * C, M);
    if (edges.usable()) edges.GatherRest<T, C>(row, g.edge, g.values);
    if (nr > 0) edgeRun(right, out + (nl + M) * C, nr);
  }
  return true;
}

}  // namespace rym
