// The row engine every row stage runs (16s/16u/32f chains, 8u16s exact sums, low-precision
// Q14 rows): one loop over the rows of a call's descriptor, the arithmetic left to the
// stage's kernel. Per row: the left piece of the edge layout (row_edges.h), the left outputs
// from it, the middle outputs straight from the source row, the rest of the layout, the
// right outputs from it. Each row is read in address order: reading its end first breaks
// the streams the hardware prefetches (about 1.2x slower on images beyond L2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filter/pipeline/rows/row_edges.h"
#include "filter/pipeline/rows/row_stage.h"

namespace rym {

// Pixels of the bordered windows at each end of a row on the merged walk: at least
// kRowEndOutputs outputs (whole vectors and blocks of every target), and at least the anchor
// and the right extent, so the middle run reads only the row; at most 2 kRowEndMaxK.
constexpr int kRowEndOutputs = 64;
constexpr int kRowEndMaxK = 64;

// Runs the rows of g (source element T, output element O, C channels) by kernel `k`:
//   k.Ends(window, out, n)  n outputs from consecutive windows of a bordered window;
//   k.Middle(row, out, n)   the n = w - K + 1 middle outputs straight from the row;
//   Kern::kMayMerge         whether k may make a row as one run (then k.Merges() says
//                           whether this call's ends and middle give the same bits, and
//                           k.Whole(row, out, n) makes n outputs straight from the row).
// Returns false when it stopped at a null row (earlier rows are written).
template <int C, typename T, typename O, class Kern>
bool RunRows(const RowGeometry& g, const Kern& k) {
  const T* src = static_cast<const T*>(g.src);
  const T* values = static_cast<const T*>(g.border);
  const int64_t w = g.w, K = g.K, a = g.a, r = K - 1 - a;
  if constexpr (Kern::kMayMerge) {
    // The middle run starts at a multiple of 32 elements from the row's start, as it would
    // with the edge outputs apart, so its loads and stores keep the alignment they had.
    int64_t L = (kRowEndOutputs + C - 1) / C;
    if (L < a) L = a;
    if (L < r) L = r;
    L = a + (L - a + 31) / 32 * 32;
    if (k.Merges() && K <= kRowEndMaxK && w >= 3 * L + K) {
      // Left window e(-a) .. e(L + K - 2 - a), right window e(w - L - a) .. e(w + r - 1).
      const int64_t span = L + K - 1;
      int64_t lsrc[kRowEndMaxK], rsrc[kRowEndMaxK];
      const BorderAxis br = BorderAxis::Horizontal(w, g.code);
      for (int64_t p = 0; p < a; ++p) lsrc[p] = br.Source(p - a);
      for (int64_t p = 0; p < r; ++p) rsrc[p] = br.Source(w + p);
      T lwin[3 * kRowEndMaxK * C];
      T rwin[3 * kRowEndMaxK * C];
      const int64_t midN = w - 2 * L;
      for (int64_t y = 0; y < g.h; ++y) {
        O* out = static_cast<O*>(g.dst[y]);
        if (!out && g.nullRowStops) return false;
        const T* row = src + y * g.srcStep;
        GatherRowEdges<T, C>(row, lwin, lsrc, int(a), values);
        std::memcpy(lwin + a * C, row, sizeof(T) * size_t(span - a) * C);
        k.Ends(lwin, out, L);
        k.Whole(row + (L - a) * C, out + L * C, midN);
        std::memcpy(rwin, row + (w - L - a) * C, sizeof(T) * size_t(L + a) * C);
        GatherRowEdges<T, C>(row, rwin + (L + a) * C, rsrc, int(r), values);
        k.Ends(rwin, out + (w - L) * C, L);
      }
      return true;
    }
  }
  T* edge = static_cast<T*>(g.edge);
  const int64_t nl = a < w ? a : w;
  const int64_t M = w >= K ? w - K + 1 : 0;
  const int64_t rr = r < (w - a) ? r : (w - a);
  const int64_t nr = rr > 0 ? rr : 0;
  // The layout's sources depend on the width and the code only: found once (while they fit
  // the plan); the builder serves wider layouts. Either puts the right piece at edges.right.
  const RowEdgePlan edges(g.w, g.K, g.a, g.code);
  const T* right = edge + ptrdiff_t(edges.right) * C;
  for (int64_t y = 0; y < g.h; ++y) {
    O* out = static_cast<O*>(g.dst[y]);
    if (!out && g.nullRowStops) return false;
    const T* row = src + y * g.srcStep;
    if (edges.usable()) {
      edges.GatherLeft<T, C>(row, edge, values);
    } else {
      BuildRowEdges<T, C>(row, edge, g.w, g.K, g.a, g.code, values);
    }
    if (nl > 0) k.Ends(static_cast<const T*>(edge), out, nl);
    if (M > 0) k.Middle(row, out + a * C, M);
    if (edges.usable()) edges.GatherRest<T, C>(row, edge, values);
    if (nr > 0) k.Ends(right, out + (nl + M) * C, nr);
  }
  return true;
}

}  // namespace rym
