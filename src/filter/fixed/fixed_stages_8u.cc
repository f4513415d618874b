// 8u-source stages of the fixed-kernel engine: row passes from 8u rows into 16-bit ring rows
// (slots 0 to 6), the column passes that turn ring rows into 16s or 8u destination rows, the
// ring-of-three driver and the fused 3x3 cross Sobel driver on it. The named stages run the
// vector forms (fixed_stages_8u_dispatch.cc); the plain scalar forms here are their
// definition. Every row pass makes up the pixels beyond the row ends by the common border
// index rule (memory on a flagged side), so narrow and wide rows give the same values; the
// store kind never changes a value.
#include <hwy/cache_control.h>

#include <algorithm>
#include <cstdint>

#include "common/border_index.h"
#include "common/machine.h"
#include "filter/fixed/fixed_kernels.h"
#include "filter/fixed/fixed_row_engine.h"
#include "filter/fixed/fixed_stages_8u.h"
#include "filter/fixed/ring_of_three.h"

namespace rym {
namespace {

// emit(p, x) with p[-R] .. p[R] the row extended by the border index rule.
template <int R, typename Emit>
void FilterRow8u(const uint8_t* row, int width, int border, uint8_t value, Emit&& emit) {
  const BorderAxis axis = BorderAxis::Horizontal(width, border);
  uint8_t win[2 * R + 1];
  auto edge = [&](int x) {
    for (int j = -R; j <= R; ++j) {
      const int64_t s = axis.Source(x + j);
      win[j + R] = s == BorderAxis::kConstant ? value : row[s];
    }
    emit(win + R, x);
  };
  const int head = std::min(R, width);
  for (int x = 0; x < head; ++x) edge(x);
  // The interior straight from the row; the edges through the window.
  const uint8_t* __restrict body = row;
  for (int x = R; x < width - R; ++x) emit(body + x, x);
  for (int x = std::max(head, width - R); x < width; ++x) edge(x);
}

template <class Kind>
void RowPass8u(const uint8_t* src, int16_t** dstRows, uint8_t*, int srcStep, int, RymSize32 roi,
               int border, uint8_t value) {
  for (int64_t i = 0; i < roi.height; ++i) {
    int16_t* __restrict out = dstRows[i];
    FilterRow8u<Kind::R>(src + i * srcStep, roi.width, border, value, [out](const uint8_t* p, int x) {
      out[x] = int16_t(Kind::template At<int32_t>(p));
    });
  }
}

// Saturation in 32 bits, which the column loops vectorise.
inline uint8_t ClampToU8(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

int64_t Align8(int64_t w) { return (w + 7) & ~int64_t(7); }

// Column passes over windows of ring rows: out = op(w, x, old) for each output row, with the
// window's row pointers taken out of the array before the row loop (so the loop vectorises).
template <int N, typename D, class Op>
void Columns16(const int16_t* const* r0, D* dst, int dstStep, RymSize32 roi, Op&& op) {
  for (int64_t y = 0; y < roi.height; ++y) {
    const int16_t* w[N];
    for (int k = 0; k < N; ++k) w[k] = r0[y + k];
    D* __restrict out = dst + y * int64_t(dstStep);
    for (int64_t x = 0; x < roi.width; ++x) out[x] = op(w, x, out[x]);
  }
}

// First half p[x-1] + p[x+1]; second half, align8(width) elements on, 8 p[x].
void RowLaplace3(const uint8_t* src, int16_t** dstRows, uint8_t*, int srcStep, int, RymSize32 roi, int border,
                 uint8_t value) {
  const int64_t second = Align8(roi.width);
  for (int64_t i = 0; i < roi.height; ++i) {
    int16_t* __restrict a = dstRows[i];
    FilterRow8u<1>(src + i * srcStep, roi.width, border, value, [a, second](const uint8_t* p, int x) {
      a[x] = int16_t(KindNeighbourCentre3::At<int32_t>(p));
      a[second + x] = int16_t(KindNeighbourCentre3::Centre<int32_t>(p));
    });
  }
}

void ColumnDiff3(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int) {
  Columns16<3>(r, dst, dstStep, roi, [](const auto& w, int64_t x, int16_t) {
    return int16_t(w[2][x] - w[0][x]);
  });
}
void ColumnDeriv5(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int) {
  Columns16<5>(r, dst, dstStep, roi, [](const auto& w, int64_t x, int16_t) {
    return int16_t(w[4][x] - w[0][x] + 2 * (w[3][x] - w[1][x]));
  });
}
void ColumnSecond5(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int) {
  Columns16<5>(r, dst, dstStep, roi, [](const auto& w, int64_t x, int16_t) {
    return int16_t(w[0][x] + w[4][x] - 2 * w[2][x]);
  });
}
void ColumnLaplace3(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int) {
  const int64_t second = Align8(roi.width);
  Columns16<3>(r, dst, dstStep, roi, [second](const auto& w, int64_t x, int16_t) {
    return int16_t(2 * (w[0][x] + w[2][x]) - w[1][second + x]);
  });
}
// Adds to the destination in 16-bit wrap-around arithmetic.
void ColumnBinom5Add(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int) {
  Columns16<5>(r, dst, dstStep, roi, [](const auto& w, int64_t x, int16_t old) {
    return Wrap16(int64_t(old) + w[0][x] + 4 * w[1][x] + 6 * w[2][x] + 4 * w[3][x] + w[4][x]);
  });
}
void ColumnMean3(const int16_t* const* r, uint8_t* dst, int dstStep, RymSize32 roi, void*, int) {
  Columns16<3>(r, dst, dstStep, roi, [](const auto& w, int64_t x, uint8_t) {
    const int32_t s = int32_t(w[0][x]) + w[1][x] + w[2][x];
    return ClampToU8(((s + 5) * 7280) >> 16);
  });
}
// S / 25 rounded to nearest (S is never a tie): (S + 12) / 25 as a multiply and shift, exact
// for every sum below 32768 (the ring values keep S within 0 .. 6375).
void ColumnMean5(const int16_t* const* r, uint8_t* dst, int dstStep, RymSize32 roi, void*, int) {
  Columns16<5>(r, dst, dstStep, roi, [](const auto& w, int64_t x, uint8_t) {
    const int32_t s = int32_t(w[0][x]) + w[1][x] + w[2][x] + w[3][x] + w[4][x];
    return ClampToU8(((s + 12) * 5243) >> 17);
  });
}

}  // namespace

// The named stages run the vector forms; the column passes fence their stores where the
// image does not fit the cache.
#define RYM_FIXED_ROW8U_SLOT_DEF(SLOT, NAME, KIND)                                                          \
  void NAME(const uint8_t* src, int16_t** dstRows, uint8_t*, int srcStep, int, RymSize32 roi, int border,   \
            uint8_t borderValue) {                                                                          \
    FixedRows8uLanes(SLOT, src, dstRows, srcStep, roi, border, borderValue);                                \
  }
RYM_FIXED_ROW8U_SLOTS(RYM_FIXED_ROW8U_SLOT_DEF)
RYM_FIXED_ROW8U_SLOT_DEF(6, FixedRowLaplace3_8u16s, )
#undef RYM_FIXED_ROW8U_SLOT_DEF

// The column passes.
#define RYM_FIXED_COLUMN8U_DEF(NAME, DST, LANES, MODE)                                                   \
  void NAME(const int16_t* const* r, DST* dst, int dstStep, RymSize32 roi, void*, int inCache) {          \
    LANES(MODE, r, dst, dstStep, roi);                                                                    \
    if (!inCache) hwy::FlushStream();                                                                     \
  }
RYM_FIXED_COLUMN8U_PASSES(RYM_FIXED_COLUMN8U_DEF)
#undef RYM_FIXED_COLUMN8U_DEF

template <typename Dst>
void RingOfThree8u(const uint8_t* src, int srcStep, Dst* dst, int dstStep, int16_t** ring, int rowSlot,
                   void (*column)(const int16_t* const*, Dst*, int, RymSize32, void*, int), RymSize32 roi,
                   int border, uint8_t value, int inCache) {
  const RymSize32 oneRow{roi.width, 1};
  WalkRingOfThree(
      ring, roi.height,
      [&](int64_t row, int16_t* d) {
        FixedRows8uLanes(rowSlot, src + row * srcStep, &d, srcStep, oneRow, border, value);
      },
      [&](int64_t i, const int16_t* prev, const int16_t* cur, const int16_t* next) {
        const int16_t* const window[3] = {prev, cur, next};
        column(window, dst + i * int64_t(dstStep), dstStep, oneRow, nullptr, inCache);
      });
}
template void RingOfThree8u<int16_t>(const uint8_t*, int, int16_t*, int, int16_t**, int, FixedColumnPass16sFn,
                                     RymSize32, int, uint8_t, int);
template void RingOfThree8u<uint8_t>(const uint8_t*, int, uint8_t*, int, int16_t**, int, FixedColumnPass8uFn,
                                     RymSize32, int, uint8_t, int);

// Row differences p[x-1] - p[x+1]; each output row is next - prev.
int SobelCross3x3Driver_8u16s(const uint8_t* src, int srcStep, int16_t* dst, int dstStep, int16_t** ring,
                              uint8_t*, int, RymSize32 roi, int border, uint8_t value, int inCache) {
  RingOfThree8u(src, srcStep, dst, dstStep, ring, 0, FixedColumnDiff3_16s, roi, border, value, inCache);
  return 0;
}

const FixedRowPass8uFn kFixedRowPasses8u[7] = {
    FixedRowDiff3_8u16s,   FixedRowDeriv5_8u16s,  FixedRowSecond5_8u16s, FixedRowBinom5_8u16s,
    FixedRowBoxSum3_8u16s, FixedRowBoxSum5_8u16s, FixedRowLaplace3_8u16s};
const FixedColumnPass16sFn kFixedColumnPasses8u16s[5] = {FixedColumnDiff3_16s, FixedColumnDeriv5_16s,
                                                         FixedColumnSecond5_16s, FixedColumnLaplace3_16s,
                                                         FixedColumnBinom5Add_16s};
const FixedColumnPass8uFn kFixedColumnPasses8u[2] = {FixedColumnMean3_16s8u, FixedColumnMean5_16s8u};

#define RYM_FIXED_ROW8U_SCALAR(SLOT, NAME, KIND) RowPass8u<KIND>,
const FixedRowPass8uFn kFixedRowPasses8uScalar[7] = {RYM_FIXED_ROW8U_SLOTS(RYM_FIXED_ROW8U_SCALAR) RowLaplace3};
#undef RYM_FIXED_ROW8U_SCALAR
const FixedColumnPass16sFn kFixedColumnPasses8u16sScalar[5] = {ColumnDiff3, ColumnDeriv5, ColumnSecond5,
                                                               ColumnLaplace3, ColumnBinom5Add};
const FixedColumnPass8uFn kFixedColumnPasses8uScalar[2] = {ColumnMean3, ColumnMean5};

}  // namespace rym
