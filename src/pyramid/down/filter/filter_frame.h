// The row frame shared by the filter-stage kernels: a window of k row-filtered source rows,
// mirrored at the top and bottom without repeating the edge row, that moves down one row per
// output row. Each source row entering the window is filtered once into the ring row its
// leaving row freed; the ring is addressed through the tables' srcRows array (scratch during
// a call), so the ring-row array Init built is never permuted.
#pragma once

#include <hwy/cache_control.h>

#include <cstdint>

#include "pyramid/down/layer_down_spec.h"

namespace rym {

// When a row pass runs: for the first window, for a row of the region entering below, or for
// a mirrored row entering below the region (some 32f forms differ by phase).
enum class RowPhase { kFirstWindow, kEntering, kMirrored };

// rowPass(const T* srcRow, B* buf, RowPhase) filters one row; colPass(B* const* window,
// int64_t y) forms work row y from the k window rows, top first. With evenRowsOnly the
// column pass runs for the even rows alone (a 2:1 decimation needs no other).
template <typename T, typename B, typename RowPass, typename ColPass>
void RunLayerDownFrame(const T* pSrc, int64_t srcStep, int64_t H, int64_t k,
                       const RymPyramidLayerDownTables* tables, bool evenRowsOnly, RowPass&& rowPass,
                       ColPass&& colPass) {
  const int64_t a = k / 2;
  B** window = reinterpret_cast<B**>(tables->srcRows);
  void* const* ring = tables->ringRows;
  auto row = [&](int64_t y) { return pSrc + y * srcStep; };
  for (int64_t i = 0; i < k; ++i) {
    const int64_t y = i < a ? a - i : i - a;
    window[i] = static_cast<B*>(ring[i]);
    rowPass(row(y), window[i], RowPhase::kFirstWindow);
  }
  colPass(window, int64_t(0));
  for (int64_t y = 1; y < H; ++y) {
    B* freed = window[0];
    for (int64_t i = 0; i + 1 < k; ++i) window[i] = window[i + 1];
    window[k - 1] = freed;
    const int64_t enter = y + a;
    if (enter < H) {
      rowPass(row(enter), freed, RowPhase::kEntering);
    } else {
      rowPass(row(2 * (H - 1) - enter), freed, RowPhase::kMirrored);
    }
    if (!evenRowsOnly || y % 2 == 0) colPass(window, y);
  }
}

// Software prefetch of source rows [from, to) below H (rowBytes each), for a column pass to
// issue for the rows the next row passes read: on long rows the hardware's stream starts late
// on each. Measured: 1.3x on the 8u and 16u three-channel forms at 1920x1080; no gain on the
// one-channel rows of 8u/16u, and the 32f one-channel form ran 1.1x slower with it at 1920x1080
// and 3840x2160 on a core without AVX-512 (1.15x faster at 3840x2160 on one with it).
template <typename T>
void PrefetchSourceRows(const T* pSrc, int64_t srcStep, int64_t from, int64_t to, int64_t H, int64_t rowBytes) {
  for (int64_t r = from; r < to && r < H; ++r) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(pSrc + r * srcStep);
    for (int64_t off = 0; off < rowBytes; off += 64) hwy::Prefetch(at + off);
  }
}

// Mirror without repeating the edge, for one reflection (|i| < n).
inline int64_t MirrorOnce(int64_t i, int64_t n) { return i < 0 ? -i : (i >= n ? 2 * (n - 1) - i : i); }

}  // namespace rym
