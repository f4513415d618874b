// 32f row drivers of the fixed-kernel engine (row modes 0 to 6) and the engine's stage table.
// Narrow rows are filtered here one at a time with the row ends made up by the bordered-row
// builders; wider rows go, all rows at once, to the mode's hand-tuned pass.
#include <algorithm>
#include <cstdint>

#include "common/align.h"
#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_row_engine.h"
#include "filter/pipeline/rows/row_edges.h"

namespace rym {
namespace {

// The narrow path's arithmetic where it groups differently from the hand-tuned passes.
struct NarrowSecond5 {
  template <typename A, typename T> static A At(const T* p) {
    return (A(p[-2]) - (A(p[0]) + A(p[0]))) + A(p[2]);
  }
};
// Float addition is not associative, so the grouping is part of the result: for 1e8, -1e8, 1 the
// left pair first gives 1, while the right pair first gives 0.
struct NarrowBox3 {
  template <typename A, typename T> static A At(const T* p) {
    return (A(p[-1]) + A(p[0])) + A(p[1]);
  }
};

// The limit is inclusive. It also keeps short rows away from the wide passes, which return without
// writing when n is under their minimum (4 or 8).
struct RowMode {
  int k;            // kernel length
  int narrowLimit;  // widths up to this take the narrow path
};

// The step counts floats here, not bytes, and the product is formed in 64 bits so that large
// images do not overflow it.
const float* SourceRow(const float* pSrc, int srcStep, int64_t i) {
  return pSrc + i * int64_t(srcStep);
}

// The return value is used as the scratch index where the window of the first right-hand column
// starts; the left-hand windows start at scratch[0].
int BuildEdges(int k, const float* row, float* scratch, int width, int anchor, int border,
               float value) {
  return k == 3 ? BorderRowFilterK3_32f_C1R(row, scratch, width, 3, anchor, border, value)
                : BorderRowFilterK5_32f_C1R(row, scratch, width, 5, anchor, border, value);
}

// Both paths write ppDst[i][0 .. w-1]. The wide passes take the row length as n + R, so anchor
// must equal the kernel radius.
template <class Narrow>
void RunRowMode(RowMode mode, FixedRowPassFn pass, const float* pSrc, float** ppDst,
                void* pBuffer, int srcStep, int anchor, RymSize32 size, int border, float v) {
  const int w = size.width;
  if (w > mode.narrowLimit) {
    // The pass wants the bytes between rows, not the step. With w = 100 and srcStep = 128 floats
    // the gap is 112 bytes, and 100 * 4 + 112 gives back 512 = 128 * 4.
    pass(pSrc, ppDst, int64_t(w) - anchor, size.height, (int64_t(srcStep) - w) * 4, &v, border);
    return;
  }
  const int k = mode.k, a = anchor;
  // One scratch area serves every row, so its edge windows are valid only until the next
  // BuildEdges call.
  float* scratch = AlignUp<float>(pBuffer, 16);
  for (int64_t i = 0; i < size.height; ++i) {
    const float* row = SourceRow(pSrc, srcStep, i);
    float* out = ppDst[i];
    const int r = BuildEdges(k, row, scratch, w, a, border, v);
    // Scratch begins a pixels left of column 0, hence the centre at x + a. The min keeps rows
    // narrower than the anchor from being written past their end.
    for (int x = 0; x < std::min(w, a); ++x) out[x] = Narrow::template At<float>(scratch + x + a);
    // These columns have all their neighbours inside the row; the loop is empty when w <= 2a.
    for (int x = a; x < w - a; ++x) out[x] = Narrow::template At<float>(row + x);
    // The max stops the right-hand columns from redoing left-hand ones. For k = 5, a = 2, w = 3:
    // columns 0 and 1 are done on the left, first = max(1, 2) = 2, and one column remains. For w =
    // 1 the count is negative and nothing runs.
    const int first = std::max(w - (k - 1 - a), a);
    for (int u = 0; u < std::min(k - 1 - a, w - a); ++u)
      out[first + u] = Narrow::template At<float>(scratch + r + u + a);
  }
}

// Indexed by row mode. The narrowest row sent to a wide pass has 11 pixels, so with anchor 2 n is
// 9, still above the largest minimum of 8.
constexpr RowMode kRowModes[6] = {{3, 20}, {5, 10}, {5, 10}, {5, 10}, {3, 10}, {5, 10}};

}  // namespace

#define RYM_ROW_DRIVER_DEF(M, NARROW)                                                        \
  void FixedRowDriver_32f_Mode##M(const float* pSrc, float** ppDst, void* pBuffer, int srcStep, \
                                  int anchor, RymSize32 size, int border, float borderValue) { \
    RunRowMode<NARROW>(kRowModes[M], kFixedRowPasses32f[M][RowPassEntry(border)], pSrc, ppDst, \
                       pBuffer, srcStep, anchor, size, border, borderValue);                  \
  }
// The mode number also picks the row of kFixedRowPasses32f, so this order must match that table: a
// narrow kind paired with another kernel's pass would change results with the width.
RYM_ROW_DRIVER_DEF(0, KindDiffNeg3)
RYM_ROW_DRIVER_DEF(1, KindDiffNeg5)
RYM_ROW_DRIVER_DEF(2, NarrowSecond5)
RYM_ROW_DRIVER_DEF(3, KindSmooth5)
RYM_ROW_DRIVER_DEF(4, NarrowBox3)
RYM_ROW_DRIVER_DEF(5, KindBox5)
#undef RYM_ROW_DRIVER_DEF

void NeighbourCentreRow3_32f(const float* pSrc, float** ppDst, void* pBuffer, int srcStep,
                             int anchor, RymSize32 size, int border, float borderValue) {
  const int w = size.width;
  // The centre half starts at the width rounded up to 4 floats: w = 10 puts it at 12, so an output
  // row needs room for 22 floats.
  const int64_t second = (int64_t(w) + 3) & ~int64_t(3);
  float* scratch = AlignUp<float>(pBuffer, 16);
  for (int64_t i = 0; i < size.height; ++i) {
    const float* row = SourceRow(pSrc, srcStep, i);
    float* a = ppDst[i];
    float* b = a + second;
    const int r = BorderRowFilterK3_32f_C1R(row, scratch, w, 3, anchor, border, borderValue);
    a[0] = scratch[0] + scratch[2];
    b[0] = 8.0f * scratch[1];
    for (int x = 1; x < w - 1; ++x) {
      a[x] = row[x - 1] + row[x + 1];
      b[x] = 8.0f * row[x];
    }
    // With w = 1, column 0 is also the last column and its window already held both made-up
    // neighbours. With w = 2 the interior loop is empty and this block completes the row.
    if (w >= 2) {
      a[w - 1] = scratch[r] + scratch[r + 2];
      b[w - 1] = 8.0f * scratch[r + 1];
    }
  }
}

void FixedRowDriver_32f_Mode6(const float* pSrc, float** ppDst, void* pBuffer, int srcStep,
                              int anchor, RymSize32 size, int border, float borderValue) {
  const int w = size.width;
  if (w >= 256) {
    // The same rounding as in the narrow routine, but in bytes: w = 258 gives 260 * 4 = 1040. The
    // two must agree, since readers of the row cannot tell which path filled it.
    const int64_t offset = ((int64_t(w) + 3) & ~int64_t(3)) * 4;
    kFixedRowPairPasses32f[RowPassEntry(border)](pSrc, ppDst, int64_t(w) - anchor, size.height,
                                                 (int64_t(srcStep) - w) * 4, offset,
                                                 &borderValue, border);
    return;
  }
  NeighbourCentreRow3_32f(pSrc, ppDst, pBuffer, srcStep, anchor, size, border, borderValue);
}

// Row mode m is entry m and column mode m is entry 7 + m; the slot a stage does not serve is null.
const FixedStage32f kFixedStages32f[14] = {
    {FixedRowDriver_32f_Mode0, nullptr},    {FixedRowDriver_32f_Mode1, nullptr},
    {FixedRowDriver_32f_Mode2, nullptr},    {FixedRowDriver_32f_Mode3, nullptr},
    {FixedRowDriver_32f_Mode4, nullptr},    {FixedRowDriver_32f_Mode5, nullptr},
    {FixedRowDriver_32f_Mode6, nullptr},    {nullptr, FixedColumnPass_32f_Mode0},
    {nullptr, FixedColumnPass_32f_Mode1},   {nullptr, FixedColumnPass_32f_Mode2},
    {nullptr, FixedColumnPass_32f_Mode3},   {nullptr, FixedColumnPass_32f_Mode4},
    {nullptr, FixedColumnPass_32f_Mode5},   {nullptr, FixedColumnPass_32f_Mode6},
};

}  // namespace rym
