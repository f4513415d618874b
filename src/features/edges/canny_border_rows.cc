// Gradient rows, suppression and trace of Canny on an 8u image. Every gradient row applies one
// per-pixel rule to a window whose rows and columns are read from memory where available and
// made up by the border rule elsewhere; the routines differ only in the window they describe.
#include <cmath>
#include <cstdint>

#include "core/memory.h"
#include "features/edges/canny_border_rows.h"
#include "features/edges/canny_kernels.h"

namespace rym {

namespace {

constexpr int64_t kSquaresEnd = int64_t(1) << 22;

float RootOf(int64_t q) { return float(std::sqrt(double(q))); }

}  // namespace

float CannySquaredThreshold(float t) {
  if (!(t == t)) return t;  // a NaN keeps nothing either way
  if (t < 0.0f) return -1.0f;
  if (t >= 2048.0f) return float(kSquaresEnd);  // no root of a square up to 2^22 exceeds it
  // The largest square whose root is not above t: near t^2, then a step or two to the exact one.
  int64_t c = int64_t(double(t) * double(t));
  while (c + 1 <= kSquaresEnd && !(RootOf(c + 1) > t)) ++c;
  while (c > 0 && RootOf(c) > t) --c;
  return float(c);
}

CannyRingNorm MakeCannyRingNorm(int32_t filterKind, int32_t mask, int32_t norm, float low, float high) {
  if (filterKind != 2 || mask != rymMask3x3 || norm != rymMagnitudeL2) return CannyRingNorm{norm, low, high};
  return CannyRingNorm{kCannyNormSquares, CannySquaredThreshold(low), CannySquaredThreshold(high)};
}

float CannyBorderPixel(int32_t dx, int32_t dy, int32_t norm, float lowThreshold, CannyBound bound, uint8_t* code) {
  const float ax = float(dx < 0 ? -dx : dx), ay = float(dy < 0 ? -dy : dy);
  float m;
  if (norm == rymMagnitudeL1) {
    m = ax + ay;
  } else if (norm == kCannyNormSquares) {
    m = float(int64_t(dx) * dx + int64_t(dy) * dy);
  } else {
    // fma(ax, ax, q) rounded once: ax * ax and the sum are exact in f64 for the kernels'
    // integer gradients (below 2^14). The root is the correctly rounded f64 one (Sqrt_64f's).
    const float q = ay * ay;
    m = float(std::sqrt(double(float(double(ax) * double(ax) + double(q)))));
  }
  if (!(m > lowThreshold)) {
    *code = kCannyDiagonalSame;
    return 0.0f;
  }
  const float t = ax * 0.41421357f;
  // The fused form 2 ax + t rounded once (the f64 sum is exact in this range).
  const float b = bound == CannyBound::kProduct ? ax * 2.4142137f : float(2.0 * double(ax) + double(t));
  if (ay > b) {
    *code = kCannyVertical;
  } else if (t > ay) {
    *code = kCannyHorizontal;
  } else {
    *code = (dx < 0) != (dy < 0) ? kCannyDiagonalOpp : kCannyDiagonalSame;
  }
  return m;
}

namespace {

// A k x k window around the pixels of one image row: its rows (column 0 of each, null for a
// made-up row), the columns available in memory, and the rule for the rest.
struct Window {
  const uint8_t* rows[5];
  int replicateRow[5];  // the row a made-up row repeats under the replicate rule
  int64_t colLo, colHi;
  bool replicate;
  uint8_t value;
  int half;

  int32_t At(int i, int64_t c) const {
    const bool inColumns = c >= colLo && c <= colHi;
    if (rows[i] && inColumns) return rows[i][c];
    if (!replicate) return value;
    const uint8_t* r = rows[i] ? rows[i] : rows[replicateRow[i]];
    return r[c < colLo ? colLo : c > colHi ? colHi : c];
  }
};

// The window of a k x k kernel for the row whose top window row is `top` (column 0); rows
// first .. last of the window (0 .. k-1) are in memory, the others repeat the nearest one.
Window MakeWindow(const uint8_t* top, int64_t step, int k, int first, int last, int64_t width, int32_t border,
                  int32_t borderValue) {
  Window w;
  w.half = k / 2;
  for (int i = 0; i < 5; ++i) {
    w.rows[i] = i >= first && i <= last && i < k ? top + step * i : nullptr;
    w.replicateRow[i] = i < first ? first : last;
  }
  w.colLo = (border & rymBorderLeftInMemory) ? -w.half : 0;
  w.colHi = (border & rymBorderRightInMemory) ? width - 1 + w.half : width - 1;
  w.replicate = (border & 0xF) == rymBorderReplicate;
  w.value = uint8_t(borderValue);
  return w;
}

struct Kernel {
  int size;           // 3 or 5
  int32_t smooth[5];  // across the derivative
};
Kernel Kernel3x3(int32_t filterKind) {
  return filterKind == 2 ? Kernel{3, {1, 2, 1, 0, 0}} : Kernel{3, {3, 10, 3, 0, 0}};
}
constexpr Kernel kSobel5x5{5, {1, 4, 6, 4, 1}};
constexpr int32_t kDeriv5[5] = {-1, -2, 0, 2, 1};

void Gradient(const Window& w, const Kernel& k, int64_t x, int32_t* dx, int32_t* dy) {
  int32_t gx = 0, gy = 0;
  if (k.size == 3) {
    for (int i = 0; i < 3; ++i) {
      gx += k.smooth[i] * (w.At(i, x + 1) - w.At(i, x - 1));
      gy += k.smooth[i] * (w.At(2, x + i - 1) - w.At(0, x + i - 1));
    }
  } else {
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        const int32_t p = w.At(i, x + j - 2);
        gx += kSobel5x5.smooth[i] * kDeriv5[j] * p;
        gy += kDeriv5[i] * kSobel5x5.smooth[j] * p;
      }
  }
  *dx = gx;
  *dy = gy;
}

// The gradient of column x from the window rows directly (every position in memory).
inline void GradientInside(const Window& w, const Kernel& k, int64_t x, int32_t* dx, int32_t* dy) {
  int32_t gx = 0, gy = 0;
  if (k.size == 3) {
    const uint8_t *a = w.rows[0] + x, *b = w.rows[1] + x, *c = w.rows[2] + x;
    gx = k.smooth[0] * (a[1] - a[-1]) + k.smooth[1] * (b[1] - b[-1]) + k.smooth[2] * (c[1] - c[-1]);
    gy = k.smooth[0] * (c[-1] - a[-1]) + k.smooth[1] * (c[0] - a[0]) + k.smooth[2] * (c[1] - a[1]);
  } else {
    int32_t colDiff[5], colSum[5];
    for (int j = 0; j < 5; ++j) {
      int32_t d = 0, sm = 0;
      for (int i = 0; i < 5; ++i) {
        const int32_t p = w.rows[i][x + j - 2];
        d += kDeriv5[i] * p;
        sm += kSobel5x5.smooth[i] * p;
      }
      colDiff[j] = d;
      colSum[j] = sm;
    }
    for (int j = 0; j < 5; ++j) {
      gx += kDeriv5[j] * colSum[j];
      gy += kSobel5x5.smooth[j] * colDiff[j];
    }
  }
  *dx = gx;
  *dy = gy;
}

// One row: the first `blockEnd` columns with the bound of the eight-column blocks. Columns whose
// whole window is in memory take the direct form.
void GradRow(const Window& w, const Kernel& k, int64_t width, int64_t blockEnd, int32_t norm, float low, float* mag,
             uint8_t* codes) {
  bool rowsInMemory = true;
  for (int i = 0; i < k.size; ++i) rowsInMemory = rowsInMemory && w.rows[i] != nullptr;
  const int64_t half = k.size / 2;
  const int64_t inLo = rowsInMemory ? w.colLo + half : width, inHi = rowsInMemory ? w.colHi - half : -1;
  // Columns whose window columns are in memory, in vector groups: a made-up row under the
  // replicate rule reads the row it repeats. The block columns take the product bound, the
  // others the fused one.
  int64_t spans[2][2] = {{width, width}, {width, width}};  // columns done: [from, to) twice
  if (rowsInMemory || w.replicate) {
    const uint8_t* rows[5] = {};
    for (int i = 0; i < k.size; ++i) rows[i] = w.rows[i] ? w.rows[i] : w.rows[w.replicateRow[i]];
    const int64_t lo = w.colLo + half < 0 ? 0 : w.colLo + half;
    const int64_t hi = w.colHi - half + 1 < width ? w.colHi - half + 1 : width;
    const int64_t split = blockEnd < lo ? lo : blockEnd > hi ? hi : blockEnd;
    for (int s = 0; s < 2; ++s) {
      const int64_t from = s == 0 ? lo : split, to = s == 0 ? split : hi;
      if (from >= to) continue;
      spans[s][0] = from;
      spans[s][1] = k.size == 3 ? CannyGradRow3x3Groups(rows[0], rows[1], rows[2], k.smooth[0], k.smooth[1], norm,
                                                        s == 1, low, mag, codes, from, to)
                                : CannyGradRow5x5Groups(rows, norm, s == 1, low, mag, codes, from, to);
    }
  }
  for (int64_t x = 0; x < width; ++x) {
    for (const auto& span : spans)
      if (x == span[0]) x = span[1];
    if (x >= width) break;
    int32_t dx, dy;
    if (x >= inLo && x <= inHi) {
      GradientInside(w, k, x, &dx, &dy);
    } else {
      Gradient(w, k, x, &dx, &dy);
    }
    mag[x] = CannyBorderPixel(dx, dy, norm, low, x < blockEnd ? CannyBound::kProduct : CannyBound::kFused, codes + x);
  }
}

// The window's top row at column 0, where the general and wide rows point at the first
// column read.
const uint8_t* ColumnZero(const uint8_t* src, int32_t border, int half) {
  return (border & rymBorderLeftInMemory) ? src + half : src;
}

// A 5x5 row whose window rows first .. last (from `top`, column 0) are in memory.
void Edge5x5(const uint8_t* top, int32_t srcStep, int first, int last, int64_t width, int32_t norm, int32_t border,
             int32_t borderValue, float low, float* mag, uint8_t* codes) {
  const Window w = MakeWindow(top, srcStep, 5, first, last, width, border, borderValue);
  GradRow(w, kSobel5x5, width, 0, norm, low, mag, codes);
}

void WideRow(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roi, const Kernel& k,
             int32_t norm, int32_t border, int32_t borderValue, float low) {
  const Window w = MakeWindow(ColumnZero(src, border, k.size / 2), srcStep, k.size, 0, k.size - 1, roi.width, border,
                              borderValue);
  GradRow(w, k, roi.width, roi.width / 8 * 8, norm, low, mag, codes);
}

}  // namespace

void CannyGradRow3x3_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                               int32_t filterKind, int32_t norm, int32_t border, int32_t borderValue,
                               float lowThreshold) {
  const Window w = MakeWindow(ColumnZero(src, border, 1), srcStep, 3, 0, 2, roiSize.width, border, borderValue);
  GradRow(w, Kernel3x3(filterKind), roiSize.width, 0, norm, lowThreshold, mag, codes);
}

void CannyGradRow3x3First_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, int32_t width,
                                    int32_t filterKind, int32_t norm, int32_t border, int32_t borderValue,
                                    float lowThreshold) {
  const Window w = MakeWindow(src - int64_t(srcStep), srcStep, 3, 1, 2, width, border, borderValue);
  GradRow(w, Kernel3x3(filterKind), width, 0, norm, lowThreshold, mag, codes);
}

void CannyGradRow3x3Last_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* const* magRing, uint8_t* codes,
                                   RymSize32 roiSize, int32_t filterKind, int32_t norm, int32_t border,
                                   int32_t borderValue, float lowThreshold) {
  const Window w = MakeWindow(src, srcStep, 3, 0, 1, roiSize.width, border, borderValue);
  GradRow(w, Kernel3x3(filterKind), roiSize.width, 0, norm, lowThreshold, magRing[3], codes);
}

void CannyGradRow5x5_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                               int32_t norm, int32_t border, int32_t borderValue, float lowThreshold) {
  Edge5x5(ColumnZero(src, border, 2), srcStep, 0, 4, roiSize.width, norm, border, borderValue, lowThreshold, mag,
          codes);
}

// The edge rows of 5x5 describe their window by the rows in memory; `src` is the first of them.
void CannyGradRow5x5First_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, int32_t width,
                                    int32_t norm, int32_t border, int32_t borderValue, float lowThreshold) {
  Edge5x5(src - 2 * int64_t(srcStep), srcStep, 2, 4, width, norm, border, borderValue, lowThreshold, mag, codes);
}

void CannyGradRow5x5Second_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, int32_t width,
                                     int32_t norm, int32_t border, int32_t borderValue, float lowThreshold) {
  Edge5x5(src - int64_t(srcStep), srcStep, 1, 4, width, norm, border, borderValue, lowThreshold, mag, codes);
}

void CannyGradRow5x5NextToLast_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* const* magRing,
                                         uint8_t* codes, RymSize32 roiSize, int32_t norm, int32_t border,
                                         int32_t borderValue, float lowThreshold) {
  Edge5x5(src, srcStep, 0, 3, roiSize.width, norm, border, borderValue, lowThreshold, magRing[3], codes);
}

void CannyGradRow5x5Last_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* const* magRing, uint8_t* codes,
                                   RymSize32 roiSize, int32_t norm, int32_t border, int32_t borderValue,
                                   float lowThreshold) {
  Edge5x5(src, srcStep, 0, 2, roiSize.width, norm, border, borderValue, lowThreshold, magRing[3], codes);
}

void CannyGradRow3x3L1_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                                 int32_t filterKind, int32_t border, int32_t borderValue, float lowThreshold) {
  WideRow(src, srcStep, mag, codes, roiSize, Kernel3x3(filterKind), rymMagnitudeL1, border, borderValue, lowThreshold);
}
void CannyGradRow3x3L2_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                                 int32_t filterKind, int32_t border, int32_t borderValue, float lowThreshold) {
  WideRow(src, srcStep, mag, codes, roiSize, Kernel3x3(filterKind), rymMagnitudeL2, border, borderValue, lowThreshold);
}
void CannyGradRow3x3Squares_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes,
                                      RymSize32 roiSize, int32_t filterKind, int32_t border, int32_t borderValue,
                                      float lowThreshold) {
  WideRow(src, srcStep, mag, codes, roiSize, Kernel3x3(filterKind), kCannyNormSquares, border, borderValue,
          lowThreshold);
}
void CannyGradRow5x5L1_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                                 int32_t border, int32_t borderValue, float lowThreshold) {
  WideRow(src, srcStep, mag, codes, roiSize, kSobel5x5, rymMagnitudeL1, border, borderValue, lowThreshold);
}
void CannyGradRow5x5L2_8u32f_C1R(const uint8_t* src, int32_t srcStep, float* mag, uint8_t* codes, RymSize32 roiSize,
                                 int32_t border, int32_t borderValue, float lowThreshold) {
  WideRow(src, srcStep, mag, codes, roiSize, kSobel5x5, rymMagnitudeL2, border, borderValue, lowThreshold);
}

namespace {

// The suppression rows; a null stack marks strong survivors 0xA0 instead of stacking them.
void NonMaxRow(float* const* ring, uint8_t* codes, int32_t width, int32_t* stack, int32_t* count, int64_t capacity,
               bool* missed, float highThreshold, const int32_t* offsets, int32_t rowArg) {
  const float* above = ring[0];
  const float* cur = ring[1];
  const float* below = ring[2];
  int64_t n = *count;
  const int64_t x0 =
      CannyNonMaxGroups_32f8u(above, cur, below, codes, width, stack, &n, capacity, missed, highThreshold, rowArg - 2);
  for (int64_t x = x0; x < width; ++x) {
    const float m = cur[x];
    if (m == 0.0f) continue;
    const uint8_t c = codes[x];
    bool survives;
    if (c == kCannyHorizontal) {
      survives = m > cur[x - 1] && m >= cur[x + 1];
    } else {
      const int64_t o = offsets[c];
      survives = c == kCannyVertical ? m > above[x] && m >= below[x] : m > above[x + o] && m > below[x - o];
    }
    if (!survives) continue;
    codes[x] = kCannySurvivor;
    if (!(m > highThreshold)) continue;
    if (!stack) {
      codes[x] = kCannyStrongSurvivor;
      continue;
    }
    if (n + 2 > capacity) {
      codes[x] = kCannySurvivor | 0x40;
      *missed = true;
      continue;
    }
    stack[n] = rowArg - 2;
    stack[n + 1] = int32_t(x);
    n += 2;
  }
  *count = int32_t(n);
}

}  // namespace

void CannyNonMaxRowBounded_32f8u_C1R(float* const* ring, uint8_t* codes, int32_t width, int32_t* stack,
                                     int32_t* count, int64_t capacity, bool* missed, float highThreshold,
                                     const int32_t* offsets, int32_t rowArg) {
  NonMaxRow(ring, codes, width, stack, count, capacity, missed, highThreshold, offsets, rowArg);
}

void CannyNonMaxRowMarked_32f8u_C1R(float* const* ring, uint8_t* codes, int32_t width, float highThreshold,
                                    const int32_t* offsets) {
  int32_t count = 0;
  bool missed = false;
  NonMaxRow(ring, codes, width, nullptr, &count, 0, &missed, highThreshold, offsets, 0);
}

void CannyNonMaxRow_32f8u_C1R(float* const* ring, uint8_t* codes, int32_t width, int32_t* stack, int32_t* count,
                              float highThreshold, const int32_t* offsets, int32_t rowArg) {
  bool missed = false;
  CannyNonMaxRowBounded_32f8u_C1R(ring, codes, width, stack, count, INT32_MAX, &missed, highThreshold, offsets,
                                  rowArg);
}

void CannyTraceEdgesBounded_8u_C1R(const uint8_t* map, RymSize32 roiSize, int32_t* stack, int32_t count,
                                   int64_t capacity, bool missed, uint8_t* dst, int32_t dstStep) {
  Set_8u_C1R(0, dst, dstStep, roiSize);
  const int64_t w = roiSize.width, h = roiSize.height, stride = w + 2;
  auto cell = [&](int64_t r, int64_t c) { return map[(r + 1) * stride + c + 1]; };
  for (int32_t i = 0; i < count; i += 2) dst[int64_t(stack[i]) * dstStep + stack[i + 1]] = 255;
  int64_t n = count;
  // Follows the stack; a neighbour that finds it full is marked only, and `missed` set.
  auto follow = [&]() {
    while (n > 0) {
      n -= 2;
      const int64_t r = stack[n], c = stack[n + 1];
      for (int64_t rr = r - 1; rr <= r + 1; ++rr)
        for (int64_t cc = c - 1; cc <= c + 1; ++cc) {
          if (rr == r && cc == c) continue;
          if (!(cell(rr, cc) & kCannySurvivor)) continue;
          uint8_t& d = dst[rr * dstStep + cc];
          if (d != 0) continue;
          d = 255;
          if (n + 2 > capacity) {
            missed = true;
            continue;
          }
          stack[n] = int32_t(rr);
          stack[n + 1] = int32_t(cc);
          n += 2;
        }
    }
  };
  follow();
  // Strong survivors that were not stacked (0xC0), and marked pixels whose neighbours were not
  // followed: raster passes until one changes nothing.
  while (missed) {
    missed = false;
    bool changed = false;
    for (int64_t r = 0; r < h; ++r)
      for (int64_t c = 0; c < w; ++c) {
        uint8_t& d = dst[r * dstStep + c];
        if (d == 0 && cell(r, c) == (kCannySurvivor | 0x40)) d = 255;
        if (d == 0) continue;
        bool open = false;
        for (int64_t rr = r - 1; rr <= r + 1 && !open; ++rr)
          for (int64_t cc = c - 1; cc <= c + 1; ++cc)
            if ((cell(rr, cc) & kCannySurvivor) && !(rr == r && cc == c) && rr >= 0 && rr < h && cc >= 0 && cc < w &&
                dst[rr * dstStep + cc] == 0) {
              open = true;
              break;
            }
        if (!open || n + 2 > capacity) {
          if (open) missed = true;
          continue;
        }
        stack[n] = int32_t(r);
        stack[n + 1] = int32_t(c);
        n += 2;
        changed = true;
        follow();
      }
    if (!changed) break;
  }
}

void CannyTraceEdges_8u_C1R(const uint8_t* map, RymSize32 roiSize, int32_t* stack, int32_t count, uint8_t* dst,
                            int32_t dstStep) {
  // Every survivor is stacked at most once, so a stack of W x H pairs never fills.
  CannyTraceEdgesBounded_8u_C1R(map, roiSize, stack, count, INT64_MAX, false, dst, dstStep);
}

}  // namespace rym
