// The bordered Gaussian filter's engine (its frame): carving of the work buffer, the taps as
// the passes take them, and the member's passes, fills and copies handed to the row-table
// walk. The pipeline passes do all pixel arithmetic; the columns beyond the left and right
// edges are the row pass's business.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "common/border_index.h"
#include "filter/gaussian/gaussian_layout.h"
#include "filter/row_table_walk.h"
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
  const int64_t W = a.roi.width, H = a.roi.height, k = a.k;
  const int64_t bandRows =
      GaussianBandRows(M::kFloat, W, H, k, M::kChannels, a.rowSize, a.colSize);
  const GaussianLayout g = CarveGaussianBuffer(reinterpret_cast<uintptr_t>(a.buffer), M::kFloat,
                                               W, H, k, M::kChannels, a.rowSize, a.colSize,
                                               bandRows);
  const int64_t hb = g.hb, L = g.L;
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

  // The member's passes, fills and copies over the rows the walk names.
  struct Ops {
    const GaussianCall<M>& a;
    const Tap* taps;
    int divisor;
    int64_t pitch;
    uint8_t* rowWork;
    uint8_t* colWork;
    void Rows(int64_t firstRow, int64_t count, Mid** entries) const {
      const auto* src = reinterpret_cast<const uint8_t*>(a.src) + firstRow * int64_t(a.srcStep);
      M::Row(reinterpret_cast<const Pixel*>(src), a.srcStep, entries,
             RymSize32{a.roi.width, int32_t(count)}, taps, a.k, a.k / 2, a.border, a.bv, divisor,
             rowWork);
    }
    void Columns(int64_t outRow, int64_t count, const Mid* const* rows) const {
      auto* dst = reinterpret_cast<uint8_t*>(a.dst) + outRow * int64_t(a.dstStep);
      const int32_t elems = int32_t(int64_t(a.roi.width) * M::kChannels);
      M::Column(rows, reinterpret_cast<Pixel*>(dst), a.dstStep, RymSize32{elems, int32_t(count)},
                taps, a.k, divisor, colWork);
    }
    void FillArea(Mid* area) const {
      const int64_t r = a.k / 2;
      if constexpr (M::kChannels == 1) {
        M::Fill(area, a.bv, r * pitch);
      } else {
        for (int64_t m = 0; m < r; ++m) M::Fill(area + m * pitch, a.bv, a.roi.width + a.k);
      }
    }
    void FillRow(Mid* row) const { M::Fill(row, a.bv, a.roi.width); }
    void CopyRow(const Mid* from, Mid* to) const {
      M::Copy(from, to, int64_t(a.roi.width) * M::kChannels);
    }
  };
  Ops ops{a, taps, divisor, L, rowWork, colWork};
  WalkRowTable(RowTableAreas<Mid>{table, band, topArea, bottomArea, L, bandRows}, H, k,
               BorderAxis::Vertical(H, a.border), ops);
  return rymOk;
}

}  // namespace rym
