// Edge builders of the row pipeline: for one source row they write only what the kernel
// windows at the two ends of the row need (the border values made up or read from memory
// and the source pixels next to each end), never the whole row.
//
// Layout for width w, kernel size K, anchor a, r = K - 1 - a, in pixels of C elements:
//   w >= K: e(-a) .. e(-1), pixels 0 .. K-2, pixels w-K+1 .. w-1, e(w) .. e(w+r-1);
//           returns C * (a + K - 1), where pixel w-K+1 stands;
//   w <  K: e(-a) .. e(w+r-1), the whole bordered row; returns C * a.
// The builders move element bit patterns and never interpret them (16s and 16u alike).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/border_index.h"
#include "rymcv.h"

namespace rym {

// Writes the edge layout above for C-channel pixels of T and returns the right window's
// element index. `value` holds the C constants (read only under the constant rule).
template <typename T, int C>
inline int BuildRowEdges(const T* src, T* work, int w, int K, int a, int code, const T* value) {
  const BorderAxis br = BorderAxis::Horizontal(w, code);
  const int r = K - 1 - a;
  int64_t o = 0;
  auto put = [&](int64_t p) {
    const int64_t s = br.Source(p);
    // Element copies by memcpy: the caller's rows need not be aligned to the element.
    const T* from = s == BorderAxis::kConstant ? value : src + s * C;
    std::memcpy(work + o, from, sizeof(T) * C);
    o += C;
  };
  for (int64_t p = -a; p < 0; ++p) put(p);
  const int head = w < K - 1 ? w : K - 1;
  for (int64_t p = 0; p < head; ++p) put(p);
  if (w >= K)
    for (int64_t p = w - K + 1; p < w; ++p) put(p);
  for (int64_t p = w; p < int64_t(w) + r; ++p) put(p);
  return w >= K ? C * (a + K - 1) : C * a;
}

// The source pixels of BuildRowEdges' layout, in layout order (BorderAxis::Source, or
// BorderAxis::kConstant): they depend on the row's width and the code only, so a row loop
// finds them once and per row only gathers. Returns the count, or -1 when above cap.
inline int RowEdgeSources(int w, int K, int a, int code, int64_t* idx, int cap) {
  const BorderAxis br = BorderAxis::Horizontal(w, code);
  const int r = K - 1 - a;
  const int head = w < K - 1 ? w : K - 1;
  const int64_t count = int64_t(a) + head + (w >= K ? K - 1 : 0) + r;
  if (count > cap) return -1;
  int n = 0;
  for (int64_t p = -a; p < 0; ++p) idx[n++] = br.Source(p);
  for (int64_t p = 0; p < head; ++p) idx[n++] = br.Source(p);
  if (w >= K)
    for (int64_t p = w - K + 1; p < w; ++p) idx[n++] = br.Source(p);
  for (int64_t p = w; p < int64_t(w) + r; ++p) idx[n++] = br.Source(p);
  return n;
}

// n pixels of C elements from the source pixels idx (from RowEdgeSources) to work.
template <typename T, int C>
inline void GatherRowEdges(const T* src, T* work, const int64_t* idx, int n, const T* value) {
  for (int i = 0; i < n; ++i) {
    const T* from = idx[i] == BorderAxis::kConstant ? value : src + idx[i] * C;
    std::memcpy(work + ptrdiff_t(i) * C, from, sizeof(T) * C);
  }
}

// The sources of one call's edge layout (RowEdgeSources), found once so that each row only
// gathers them. The left piece (what the left outputs read) is gathered before the row's
// interior and the rest after it, so that each row is read in address order: reading its
// end first breaks the streams the hardware prefetches.
struct RowEdgePlan {
  static constexpr int kMaxPixels = 256;
  int count = -1;  // pixels of the layout; -1 above kMaxPixels (the builders serve then)
  int left = 0;    // pixels of the left piece
  int right = 0;   // pixel offset of the right piece (BuildRowEdges' result over C)
  int64_t from[kMaxPixels];

  RowEdgePlan(int w, int K, int a, int code) {
    count = RowEdgeSources(w, K, a, code, from, kMaxPixels);
    right = w >= K ? a + K - 1 : a;
    left = count < 0 ? 0 : (w >= K ? right : count);
  }
  bool usable() const { return count >= 0; }
  template <typename T, int C>
  void GatherLeft(const T* row, T* work, const T* value) const {
    GatherRowEdges<T, C>(row, work, from, left, value);
  }
  template <typename T, int C>
  void GatherRest(const T* row, T* work, const T* value) const {
    if (count > left)
      GatherRowEdges<T, C>(row, work + ptrdiff_t(left) * C, from + left, count - left, value);
  }
};

// Named builders (defined in row_edges.cc from this table). Each fixed-size builder ignores
// its kernel-size argument; a one-channel value passed as an int32 stands for its low bits.
// Canonical name (the BorderRowFilter* name), its value type; second name (the
// BorderRowEdges* name, or none), its value type; element type, channels, kernel size (0: the
// caller's).
#define RYM_ROW_EDGE_BUILDERS(X, NONE)                                                           \
  X(BorderRowFilterK3_16_C1R, uint16_t, BorderRowEdgesK3_16_C1R, uint16_t, uint16_t, 1, 3)       \
  X(BorderRowFilterK5_16_C1R, uint16_t, BorderRowEdgesK5_16_C1R, uint16_t, uint16_t, 1, 5)       \
  X(BorderRowFilterKN_16_C1R, uint16_t, BorderRowEdgesKN_16_C1R, int32_t, uint16_t, 1, 0)        \
  X(BorderRowFilterK3_16_C3R, const uint16_t*, BorderRowEdgesK3_16_C3R, const uint16_t*,         \
    uint16_t, 3, 3)                                                                              \
  X(BorderRowFilterK5_16_C3R, const uint16_t*, BorderRowEdgesK5_16_C3R, const uint16_t*,         \
    uint16_t, 3, 5)                                                                              \
  X(BorderRowFilterKN_16_C3R, const uint16_t*, BorderRowEdgesKN_16_C3R, const uint16_t*,         \
    uint16_t, 3, 0)                                                                              \
  X(BorderRowFilter_8u16s_C1R, uint8_t, BorderRowEdgesK5_8u_C1R, int32_t, uint8_t, 1, 5)         \
  NONE(BorderRowFilterK3_8u_C1R, uint8_t, uint8_t, 1, 3)                                         \
  NONE(BorderRowFilterKN_8u_C1R, uint8_t, uint8_t, 1, 0)                                         \
  NONE(BorderRowFilterK3_8u_C3R, const uint8_t*, uint8_t, 3, 3)                                  \
  NONE(BorderRowFilterK5_8u_C3R, const uint8_t*, uint8_t, 3, 5)                                  \
  NONE(BorderRowFilterKN_8u_C3R, const uint8_t*, uint8_t, 3, 0)                                  \
  NONE(BorderRowFilterK3_32f_C1R, float, float, 1, 3)                                            \
  NONE(BorderRowFilterK5_32f_C1R, float, float, 1, 5)                                            \
  NONE(BorderRowFilterKN_32f_C1R, float, float, 1, 0)                                            \
  NONE(BorderRowFilterK3_32f_C3R, const float*, float, 3, 3)                                     \
  NONE(BorderRowFilterK5_32f_C3R, const float*, float, 3, 5)                                     \
  NONE(BorderRowFilterKN_32f_C3R, const float*, float, 3, 0)

// A builder's signature, and a table row of two names as two rows of one: ONE(name, value
// type, T, C, K) is the caller's macro, defined before the table is expanded.
#define RYM_ROW_EDGE_SIGNATURE(NAME, VALUE, T)                                                 \
  int NAME(const T* pSrcRow, T* pWork, int width, int kernelSize, int anchor, int borderType, \
           VALUE value)
#define RYM_ROW_EDGE_BOTH(NAME, VALUE, SECOND, SECOND_VALUE, T, C, K) \
  RYM_ROW_EDGE_ONE(NAME, VALUE, T, C, K) RYM_ROW_EDGE_ONE(SECOND, SECOND_VALUE, T, C, K)

#define RYM_ROW_EDGE_ONE(NAME, VALUE, T, C, K) RYM_ROW_EDGE_SIGNATURE(NAME, VALUE, T);
RYM_ROW_EDGE_BUILDERS(RYM_ROW_EDGE_BOTH, RYM_ROW_EDGE_ONE)
#undef RYM_ROW_EDGE_ONE

}  // namespace rym
