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

}  // namespace rym
