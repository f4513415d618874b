// The four pass roles of reconstruction by dilation and by erosion, one template each over
// element type, operation, connectivity and direction. Steps are in elements; row offsets are
// formed in pointer width. Nothing is checked: the entry points have checked the images, and
// the driver passes rows inside the image only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/arith.h"
#include "morphology/reconstruct/reconstruct.h"
#include "morphology/reconstruct/reconstruct_kernels.h"
#include "morphology/reconstruct/reconstruct_lattice.h"
#include "morphology/reconstruct/reconstruct_window.h"

namespace rym {

// out = Inner(n, j) element by element (the core's maximum or minimum, n first). The status
// is not looked at: the rows are valid and width >= 1.
template <ReconOp kOp, typename T>
inline void CombineRows(const T* n, const T* j, T* out, int32_t width) {
  const uint32_t len = uint32_t(width);
  if constexpr (kOp == ReconOp::kDilate) {
    if constexpr (std::is_same_v<T, uint8_t>) MaxEvery_8u(n, j, out, len);
    else if constexpr (std::is_same_v<T, uint16_t>) MaxEvery_16u(n, j, out, len);
    else if constexpr (std::is_same_v<T, float>) MaxEvery_32f(n, j, out, len);
    else MaxEvery_64f(n, j, out, len);
  } else {
    if constexpr (std::is_same_v<T, uint8_t>) MinEvery_8u(n, j, out, len);
    else if constexpr (std::is_same_v<T, uint16_t>) MinEvery_16u(n, j, out, len);
    else if constexpr (std::is_same_v<T, float>) MinEvery_32f(n, j, out, len);
    else MinEvery_64f(n, j, out, len);
  }
}

// Three-tap filter of the neighbour row: the fixed three-tap form from width 4 up, the
// general window form below (the same row).
template <ReconOp kOp, typename T>
inline void FilterNeighbourRow(const T* n, T* out, int32_t width) {
  if (width >= 4) {
    ReconRow3<T, kOp>(n, out, width);
  } else {
    ReconRowWindow<T, kOp>(n, out, width, 3, 1);
  }
}

// Rows of one pass: row y of an image at its start-row pointer plus (y - rowBegin) steps.
template <typename T>
struct PassRows {
  const T* mask;
  ptrdiff_t maskStep;
  T* marker;
  ptrdiff_t markerStep;
  int32_t rowBegin;
  const T* Mask(int32_t y) const { return mask + ptrdiff_t(y - rowBegin) * maskStep; }
  T* Marker(int32_t y) const { return marker + ptrdiff_t(y - rowBegin) * markerStep; }
};

// First pass: every row of the range once; each row takes its neighbour row (the row before
// it in the pass) by Inner, then is swept left to right and right to left. A start row taken
// alone is only swept. No flags, no count. With a scratch row rowCand the combined row goes
// there and the first sweep runs from it into the marker row, which gives the same values as
// combining in place and keeps a mask that is the marker image itself unchanged; without one
// (nullptr) the row is combined in place.
template <typename T, ReconOp kOp, ReconConn kConn, bool kForward>
void ReconFirstPass(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,
                    int32_t rowBegin, int32_t rowEnd, int32_t firstRowAlone, T* rowFilt,
                    T* rowCand) {
  const PassRows<T> rows{pMask, maskStep, pMarker, markerStep, rowBegin};
  const int32_t d = kForward ? 1 : -1;
  int32_t y = rowBegin;
  if (firstRowAlone) {
    T* J = rows.Marker(y);
    const T* I = rows.Mask(y);
    ReconSweep<T, kOp, true>(J, I, J, width);
    ReconSweep<T, kOp, false>(J, I, J, width);
    y += d;
  }
  for (; kForward ? y < rowEnd : y > rowEnd; y += d) {
    T* J = rows.Marker(y);
    const T* I = rows.Mask(y);
    const T* N = rows.Marker(y - d);
    T* C = rowCand ? rowCand : J;
    if constexpr (kConn == ReconConn::k8) {
      FilterNeighbourRow<kOp>(N, rowFilt, width);
      CombineRows<kOp>(rowFilt, J, C, width);
    } else {
      CombineRows<kOp>(N, J, C, width);
    }
    ReconSweep<T, kOp, true>(C, I, J, width);
    ReconSweep<T, kOp, false>(J, I, J, width);
  }
}

// Iterative pass: visits the rows whose flag is set or whose preceding row in the pass has
// just changed; mode > 0 sweeps a visited row once in the pass's direction, mode <= 0 left to
// right then right to left. The start row has no neighbour: with mode > 0 it is swept over
// itself when flagged and counts; with mode 0 it is always swept and never counts; with
// mode < 0 it is left alone. A visited row's flag becomes whether it changed, and a change
// also raises the preceding row's flag. Returns the number of changed rows counted.
template <typename T, ReconOp kOp, ReconConn kConn, bool kForward>
int32_t ReconIterPass(const T* pMask, int32_t maskStep, T* pMarker, int32_t markerStep, int32_t width,
                      int32_t rowBegin, int32_t rowEnd, int32_t mode, uint8_t* rowFlags, T* rowCand,
                      T* rowFilt) {
  const PassRows<T> rows{pMask, maskStep, pMarker, markerStep, rowBegin};
  const int32_t d = kForward ? 1 : -1;
  int32_t count = 0;
  bool forced = false;
  {
    T* J = rows.Marker(rowBegin);
    const T* I = rows.Mask(rowBegin);
    if (mode > 0) {
      if (rowFlags[rowBegin]) {
        const bool changed = ReconSweep<T, kOp, kForward>(J, I, J, width);
        rowFlags[rowBegin] = uint8_t(changed);
        count = int32_t(changed);
        forced = changed;
      }
    } else if (mode == 0) {
      const bool changed = ReconSweep<T, kOp, kForward>(J, I, J, width);
      rowFlags[rowBegin] = uint8_t(rowFlags[rowBegin] | uint8_t(changed));
    }
  }
  for (int32_t y = rowBegin + d; kForward ? y < rowEnd : y > rowEnd; y += d) {
    if (!forced && !rowFlags[y]) continue;
    T* J = rows.Marker(y);
    const T* I = rows.Mask(y);
    const T* N = rows.Marker(y - d);
    if constexpr (kConn == ReconConn::k8) {
      FilterNeighbourRow<kOp>(N, rowFilt, width);
      CombineRows<kOp>(rowFilt, J, rowCand, width);
    } else {
      CombineRows<kOp>(N, J, rowCand, width);
    }
    bool changed;
    if (mode > 0) {
      changed = ReconSweep<T, kOp, kForward>(rowCand, I, J, width);
    } else {
      changed = ReconSweep<T, kOp, true>(rowCand, I, J, width);
      changed |= ReconSweep<T, kOp, false>(J, I, J, width);
    }
    rowFlags[y] = uint8_t(changed);
    rowFlags[y - d] = uint8_t(rowFlags[y - d] | uint8_t(changed));
    count += int32_t(changed);
    forced = changed;
  }
  return count;
}

}  // namespace rym
