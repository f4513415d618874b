// 8u-source stages of the fixed-kernel engine: row passes from 8u rows into 16-bit ring rows
// (slots 0 to 6), the column passes that turn ring rows into 16s or 8u destination rows, and
// the fused 3x3 cross Sobel driver. Every row pass makes up the pixels beyond the row ends by
// the common border index rule (memory on a flagged side), so narrow and wide rows give the
// same values; the store kind never changes a value.
#include <hwy/cache_control.h>

#include <algorithm>
#include <cstdint>

#include "common/border_index.h"
#include "common/machine.h"
#include "filter/fixed/fixed_row_engine.h"
#include "filter/fixed/fixed_stages_8u.h"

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

}  // namespace

// Row slots 0 to 5: routine name, kind.
#define RYM_FIXED_ROW8U_SLOTS(X) \
  X(FixedRowDiff3_8u16s, KindDiffNeg3) X(FixedRowDeriv5_8u16s, KindDiffNeg5) X(FixedRowSecond5_8u16s, KindSecond5) \
  X(FixedRowBinom5_8u16s, KindSmooth5) X(FixedRowBoxSum3_8u16s, KindBox3) X(FixedRowBoxSum5_8u16s, KindBox5)
#define RYM_FIXED_ROW8U_SLOT_DEF(NAME, KIND)                                                              \
  void NAME(const uint8_t* src, int16_t** dstRows, uint8_t* rowBuf, int srcStep, int anchor, RymSize32 roi, \
            int border, uint8_t borderValue) {                                                             \
    RowPass8u<KIND>(src, dstRows, rowBuf, srcStep, anchor, roi, border, borderValue);                      \
  }
RYM_FIXED_ROW8U_SLOTS(RYM_FIXED_ROW8U_SLOT_DEF)
#undef RYM_FIXED_ROW8U_SLOT_DEF
#undef RYM_FIXED_ROW8U_SLOTS

// First half p[x-1] + p[x+1]; second half, align8(width) elements on, 8 p[x].
void FixedRowLaplace3_8u16s(const uint8_t* src, int16_t** dstRows, uint8_t*, int srcStep, int, RymSize32 roi,
                            int border, uint8_t value) {
  const int64_t second = Align8(roi.width);
  for (int64_t i = 0; i < roi.height; ++i) {
    int16_t* __restrict a = dstRows[i];
    FilterRow8u<1>(src + i * srcStep, roi.width, border, value, [a, second](const uint8_t* p, int x) {
      a[x] = int16_t(KindNeighbourCentre3::At<int32_t>(p));
      a[second + x] = int16_t(KindNeighbourCentre3::Centre<int32_t>(p));
    });
  }
}

void FixedColumnDiff3_16s(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int inCache) {
  Columns16<3>(r, dst, dstStep, roi, [](const auto& w, int64_t x, int16_t) {
    return int16_t(w[2][x] - w[0][x]);
  });
  if (!inCache) hwy::FlushStream();
}
void FixedColumnDeriv5_16s(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int inCache) {
  Columns16<5>(r, dst, dstStep, roi, [](const auto& w, int64_t x, int16_t) {
    return int16_t(w[4][x] - w[0][x] + 2 * (w[3][x] - w[1][x]));
  });
  if (!inCache) hwy::FlushStream();
}
void FixedColumnSecond5_16s(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int inCache) {
  Columns16<5>(r, dst, dstStep, roi, [](const auto& w, int64_t x, int16_t) {
    return int16_t(w[0][x] + w[4][x] - 2 * w[2][x]);
  });
  if (!inCache) hwy::FlushStream();
}
void FixedColumnLaplace3_16s(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int inCache) {
  const int64_t second = Align8(roi.width);
  Columns16<3>(r, dst, dstStep, roi, [second](const auto& w, int64_t x, int16_t) {
    return int16_t(2 * (w[0][x] + w[2][x]) - w[1][second + x]);
  });
  if (!inCache) hwy::FlushStream();
}
// Adds to the destination in 16-bit wrap-around arithmetic.
void FixedColumnBinom5Add_16s(const int16_t* const* r, int16_t* dst, int dstStep, RymSize32 roi, void*, int) {
  Columns16<5>(r, dst, dstStep, roi, [](const auto& w, int64_t x, int16_t old) {
    return Wrap16(int64_t(old) + w[0][x] + 4 * w[1][x] + 6 * w[2][x] + 4 * w[3][x] + w[4][x]);
  });
}
void FixedColumnMean3_16s8u(const int16_t* const* r, uint8_t* dst, int dstStep, RymSize32 roi, void*, int inCache) {
  Columns16<3>(r, dst, dstStep, roi, [](const auto& w, int64_t x, uint8_t) {
    const int32_t s = int32_t(w[0][x]) + w[1][x] + w[2][x];
    return ClampToU8(((s + 5) * 7280) >> 16);
  });
  if (!inCache) hwy::FlushStream();
}
// S / 25 rounded to nearest (S is never a tie): (S + 12) / 25 as a multiply and shift, exact
// for every sum below 32768 (the ring values keep S within 0 .. 6375).
void FixedColumnMean5_16s8u(const int16_t* const* r, uint8_t* dst, int dstStep, RymSize32 roi, void*, int inCache) {
  Columns16<5>(r, dst, dstStep, roi, [](const auto& w, int64_t x, uint8_t) {
    const int32_t s = int32_t(w[0][x]) + w[1][x] + w[2][x] + w[3][x] + w[4][x];
    return ClampToU8(((s + 12) * 5243) >> 17);
  });
  if (!inCache) hwy::FlushStream();
}

int SobelCross3x3Driver_8u16s(const uint8_t* src, int srcStep, int16_t* dst, int dstStep, int16_t** ring,
                              uint8_t*, int, RymSize32 roi, int border, uint8_t value, int) {
  const int w = roi.width;
  auto difference = [&](int64_t row, int16_t* d) {
    FilterRow8u<1>(src + row * srcStep, w, border, value, [&](const uint8_t* p, int x) {
      d[x] = int16_t(KindDiffNeg3::At<int32_t>(p));
    });
  };
  int16_t* prev = ring[0];
  int16_t* cur = ring[1];
  int16_t* next = ring[2];
  difference(0, cur);
  for (int64_t i = 0; i < roi.height; ++i) {
    difference(i + 1, next);
    int16_t* out = dst + i * int64_t(dstStep);
    for (int x = 0; x < w; ++x) out[x] = int16_t(next[x] - prev[x]);
    int16_t* const oldPrev = prev;
    prev = cur;
    cur = next;
    next = oldPrev;
  }
  // All three written back, so the ring never names one row twice.
  ring[0] = prev;
  ring[1] = cur;
  ring[2] = next;
  return 0;
}

const FixedRowPass8uFn kFixedRowPasses8u[7] = {
    FixedRowDiff3_8u16s,   FixedRowDeriv5_8u16s,  FixedRowSecond5_8u16s, FixedRowBinom5_8u16s,
    FixedRowBoxSum3_8u16s, FixedRowBoxSum5_8u16s, FixedRowLaplace3_8u16s};
const FixedColumnPass16sFn kFixedColumnPasses8u16s[5] = {FixedColumnDiff3_16s, FixedColumnDeriv5_16s,
                                                         FixedColumnSecond5_16s, FixedColumnLaplace3_16s,
                                                         FixedColumnBinom5Add_16s};
const FixedColumnPass8uFn kFixedColumnPasses8u[2] = {FixedColumnMean3_16s8u, FixedColumnMean5_16s8u};

}  // namespace rym
