// The bordered Gaussian filter's frame: carving of the work buffer, the rows beyond the top
// and bottom edges, and the walk down the image (one pass for images no taller than the
// kernel, bands of k output rows otherwise). The pipeline passes do all pixel arithmetic;
// the columns beyond the left and right edges are the row pass's business.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/border_index.h"
#include "filter/gaussian/gaussian_layout.h"
#include "rymcv.h"

namespace rym {

// Everything the frame needs from an already checked call. bv points to the border value(s)
// (never null; read only under the constant rule).
template <typename M>
struct GaussianCall {
  const typename M::Pixel* src;
  int srcStep;
  typename M::Pixel* dst;
  int dstStep;
  RymSize32 roi;
  const typename M::Pixel* bv;
  const typename M::Tap* taps;
  int k;
  int border;
  int divisor;
  uint8_t* buffer;
  int64_t rowSize, colSize;
};

template <typename M>
RymResult GaussianFrame(const GaussianCall<M>& a) {
  using Pixel = typename M::Pixel;
  using Mid = typename M::Mid;
  using Tap = typename M::Tap;
  constexpr int64_t C = M::kChannels;
  const int64_t W = a.roi.width, H = a.roi.height, k = a.k;
  const GaussianLayout g = CarveGaussianBuffer(reinterpret_cast<uintptr_t>(a.buffer), M::kFloat,
                                               W, H, k, C, a.rowSize, a.colSize);
  const int64_t r = g.r, hb = g.hb, L = g.L;
  Mid* const topArea = reinterpret_cast<Mid*>(a.buffer + g.top);
  Mid* const bottomArea = reinterpret_cast<Mid*>(a.buffer + g.bottom);
  Mid* const band = reinterpret_cast<Mid*>(a.buffer + g.band);
  uint8_t* const rowWork = a.buffer + g.rowArea;
  uint8_t* const colWork = a.buffer + g.colArea;
  Mid** const table = reinterpret_cast<Mid**>(a.buffer + g.table);

  const Tap* taps = a.taps;
  int divisor = a.divisor;
  if constexpr (std::is_same_v<Tap, int16_t>) {
    // A weight of 1.0 is stored as 0x8000, which signed taps would read as -1.0 (16s specs,
    // and 16-bit specs in the 8u members, which read their taps as int16). With every
    // tap even (the checks ensure it), half the taps over half the divisor give the same
    // quotients; they go into the band's last row, which no table entry uses.
    if (std::find(taps, taps + k, int16_t(INT16_MIN)) != taps + k) {
      Tap* halved = reinterpret_cast<Tap*>(band + (hb + k - 1) * L);
      for (int64_t j = 0; j < k; ++j) halved[j] = taps[j] == INT16_MIN ? Tap(16384) : Tap(taps[j] / 2);
      taps = halved;
      divisor >>= 1;
    }
  }

  const BorderAxis vertical = BorderAxis::Vertical(H, a.border);
  const bool topMem = vertical.before, botMem = vertical.after;
  const int vrule = vertical.rule;
  const int32_t Wc = int32_t(W * C);
  const uint8_t* const srcBytes = reinterpret_cast<const uint8_t*>(a.src);
  auto srcRow = [&](int64_t v) {
    return reinterpret_cast<const Pixel*>(srcBytes + v * int64_t(a.srcStep));
  };
  auto rowPass = [&](int64_t firstRow, int64_t rows, int64_t entry) {
    M::Row(srcRow(firstRow), a.srcStep, table + entry, RymSize32{int32_t(W), int32_t(rows)},
           taps, a.k, int(r), a.border, a.bv, divisor, rowWork);
  };
  auto columnPass = [&](Pixel* out, int64_t rows) {
    M::Column(const_cast<const Mid* const*>(table), out, a.dstStep,
              RymSize32{Wc, int32_t(rows)}, taps, a.k, divisor, colWork);
  };
  auto fillEdgeArea = [&](Mid* area) {
    if constexpr (C == 1) {
      M::Fill(area, a.bv, r * L);
    } else {
      for (int64_t m = 0; m < r; ++m) M::Fill(area + m * L, a.bv, W + k);
    }
  };

  // Table set-up: entry i holds the intermediate row of image row y0 - r + i.
  for (int64_t j = 0; j < hb; ++j) table[r + j] = band + (r + j) * L;
  if (topMem) {
    for (int64_t m = 0; m < r; ++m) table[r - 1 - m] = band + m * L;
  } else {
    for (int64_t m = 0; m < r; ++m) table[m] = topArea + m * L;
    if (vrule == rymBorderConstant) fillEdgeArea(topArea);
  }
  if (botMem) {
    for (int64_t m = 0; m < r; ++m) table[r + hb + m] = band + (r + hb + m) * L;
  } else {
    for (int64_t m = 0; m < r; ++m) table[r + hb + m] = bottomArea + m * L;
    if (vrule == rymBorderConstant) fillEdgeArea(bottomArea);
  }

  if (H <= k) {
    // Single pass: the rows beyond a side that is not in memory are aliases of filtered rows
    // (the border index rule; a mirror runs on into the rows of a side in memory).
    if (vrule != rymBorderConstant) {
      if (!topMem)
        for (int64_t m = 0; m < r; ++m) table[m] = table[r + vertical.Source(m - r)];
      if (!botMem)
        for (int64_t m = 0; m < r; ++m) table[r + H + m] = table[r + vertical.Source(H + m)];
    }
    rowPass(topMem ? -r : 0, H + r * (int64_t(topMem) + int64_t(botMem)), topMem ? 0 : r);
    columnPass(a.dst, H);
    return rymOk;
  }

  // Band path: every entry owns its buffer; edge rows are copies.
  const int64_t copyCount = W * C;
  rowPass(topMem ? -r : 0, r + (topMem ? r : 0), topMem ? 0 : r);
  if (!topMem) {
    if (vrule == rymBorderReplicate) {
      for (int64_t m = 0; m < r; ++m) M::Copy(table[r], table[m], copyCount);
    } else if (vrule == rymBorderMirror) {
      for (int64_t j = 0; j + 2 <= r; ++j) M::Copy(table[r + 1 + j], table[r - 1 - j], copyCount);
      rowPass(r, 1, 0);  // row -r takes row r
    }
  }
  int64_t next = r;  // next source row to filter
  const int64_t rem = H % k == 0 ? k : H % k;
  const int64_t nb = (H - rem) / k;
  uint8_t* out = reinterpret_cast<uint8_t*>(a.dst);
  const int64_t bandBytes = k * int64_t(a.dstStep);
  auto makeBelow = [&](int64_t entry, int64_t lastRowEntry, int64_t i) {
    // Row (H - 1 + i) made by the rule from the row at lastRowEntry (row H - 1).
    if (vrule == rymBorderConstant) {
      M::Fill(table[entry], a.bv, W);
    } else if (vrule == rymBorderReplicate) {
      M::Copy(table[lastRowEntry], table[entry], copyCount);
    } else {
      M::Copy(table[lastRowEntry - i], table[entry], copyCount);
    }
  };
  for (int64_t b = 0; b < nb; ++b) {
    const int64_t n = std::min(k, H - next);
    rowPass(next, n, 2 * r);
    next += n;
    if (n < k) {
      if (botMem) {
        rowPass(next, k - n, 2 * r + n);
        next += k - n;
      } else {
        for (int64_t i = 1; i <= k - n; ++i) makeBelow(2 * r + n - 1 + i, 2 * r + n - 1, i);
      }
    }
    columnPass(reinterpret_cast<Pixel*>(out), k);
    out += bandBytes;
    for (int64_t i = 0; i < 2 * r; ++i) std::swap(table[i], table[k + i]);
  }
  // Final band of rem output rows, whose first output row is H - rem. Only rows that exist
  // are read: once the bottom edge was met inside the last full band, no region row remains.
  const int64_t y0 = H - rem;
  if (next < H || (botMem && next < H + r)) {
    const int64_t last = botMem ? H + r : H;
    rowPass(next, last - next, next - y0 + r);
  }
  if (!botMem) {
    const int64_t lastRowEntry = r + rem - 1;  // row H - 1
    for (int64_t i = 0; i < r; ++i) makeBelow(r + rem + i, lastRowEntry, i + 1);
  }
  columnPass(reinterpret_cast<Pixel*>(out), rem);
  return rymOk;
}

}  // namespace rym
