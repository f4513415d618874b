// Row filter over any window: dst[x] = Inner over src[max(0, x - anchor)] ..
// src[min(W - 1, x - anchor + taps - 1)], combined in the order of the elements (so NaN-free
// floats, signed zeros included, give the same bits in every grouping). Callers pass width >= 1,
// taps >= 2, 0 <= anchor < taps, src and dst distinct.
//
// Block method with a scratch of at most 63 elements: windows of up to 63 taps take the
// suffix extremum of one block and the running extremum of the next, about three selections
// per output; longer windows are built from the 63-tap result by in-place doubling steps.
#pragma once

#include <algorithm>
#include <cstdint>

#include "morphology/reconstruct/reconstruct_lattice.h"

namespace rym {

template <typename T, ReconOp kOp>
void ReconRowWindow(const T* src, T* dst, int32_t width, int32_t taps, int32_t anchor) {
  using L = ReconLattice<T, kOp>;
  constexpr int64_t kBlock = 63;
  const int64_t W = width;
  const int64_t K1 = std::min<int64_t>(taps, kBlock);
  const int64_t A1 = (taps > kBlock && anchor >= kBlock) ? kBlock - 1 : anchor;

  // Windows [x - A1, x - A1 + K1 - 1]. Outputs whose window starts at or before column 0.
  T acc = src[0];
  for (int64_t i = 1; i <= std::min(K1 - A1 - 1, W - 1); ++i) acc = L::Inner(acc, src[i]);
  dst[0] = acc;
  int64_t x = 1;
  for (; x <= A1 && x < W; ++x) {
    const int64_t r = x - A1 + K1 - 1;
    if (r <= W - 1) acc = L::Inner(acc, src[r]);
    dst[x] = acc;
  }
  const int64_t leftEnd = x;
  // Outputs from rightBegin on have windows that reach the last column.
  const int64_t rightBegin = std::max(leftEnd, W - K1 + A1);

  // Whole windows in between, by blocks of K1 window starts.
  T suffix[kBlock];
  for (int64_t b = leftEnd - A1; b < rightBegin - A1; b += K1) {
    const int64_t bEnd = b + K1 - 1;
    suffix[K1 - 1] = src[bEnd];
    for (int64_t j = K1 - 2; j >= 0; --j) suffix[j] = L::Inner(src[b + j], suffix[j + 1]);
    dst[b + A1] = suffix[0];
    const int64_t last = std::min(bEnd, rightBegin - 1 - A1);
    T run = src[0];
    for (int64_t l = b + 1; l <= last; ++l) {
      const T e = src[l + K1 - 1];
      run = l == b + 1 ? e : L::Inner(run, e);
      dst[l + A1] = L::Inner(suffix[l - b], run);
    }
  }

  if (rightBegin <= W - 1) {
    acc = src[W - 1];
    for (int64_t i = W - 2; i >= std::max<int64_t>(0, W - 1 - A1); --i) acc = L::Inner(src[i], acc);
    dst[W - 1] = acc;
    for (int64_t y = W - 2; y >= rightBegin; --y) {
      if (y - A1 >= 0) acc = L::Inner(src[y - A1], acc);
      dst[y] = acc;
    }
  }

  if (taps <= kBlock) return;
  // Widen in place. Each step reads only values of the step before: descending order for the
  // leftward steps, ascending for the rightward ones.
  int64_t covered = kBlock;
  if (anchor >= kBlock) {
    while (covered <= anchor) {  // [x - covered + 1, x] -> [x - covered - s + 1, x]
      const int64_t s = std::min<int64_t>(anchor + 1 - covered, covered);
      for (int64_t y = W - 1; y >= s; --y) dst[y] = L::Inner(dst[y - s], dst[y]);
      covered += s;
    }
  }
  while (covered < taps) {  // right end of the window moves s columns further
    const int64_t s = std::min<int64_t>(taps - covered, covered);
    int64_t y = 0;
    for (; y + s <= W - 1; ++y) dst[y] = L::Inner(dst[y], dst[y + s]);
    for (; y <= W - 2; ++y) dst[y] = L::Inner(dst[y], dst[W - 1]);
    covered += s;
  }
}

}  // namespace rym
