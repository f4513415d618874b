// The ring engine. Source row q always goes to ring row (q + r) mod k; output row y is made
// with centre ring row (r + y) mod k right after source row y + r has entered the ring, so
// every source row is filtered once and the ring never holds more than k rows.
#include "filter/gaussian/ring/ring_engine.h"

#include <cstdint>
#include <cstring>

#include "filter/gaussian/ring/ring_kernels.h"

namespace rym {

// With neither side in memory n must be at least 2, since the period is 0 for n = 1; both callers
// handle a single row or pixel themselves.
int64_t GaussRingMirror(int64_t x, int64_t n, bool lowInMemory, bool highInMemory) {
  if (!lowInMemory && !highInMemory) {
    // Period 2n - 2 without sides in memory: one step, however far the kernel reaches.
    const int64_t period = 2 * n - 2;
    // The remainder keeps the sign of x, hence the correction below. For n = 5 (period 8), x = -3
    // becomes 5 and folds to 3, and x = 6 folds to 2.
    int64_t q = x % period;
    if (q < 0) q += period;
    return q >= n ? period - q : q;
  }
  // With a side in memory the reflection stops within two steps.
  while (x < 0 || x >= n) {
    if (x >= n) {
      if (highInMemory) return x;
      x = 2 * (n - 1) - x;
    }
    // Tested again in the same pass because the reflection above can land below 0: with n = 4 and
    // only the low side in memory, x = 9 becomes -3, which is returned as a position before the
    // image.
    if (x < 0) {
      if (lowInMemory) return x;
      x = -x;
    }
  }
  return x;
}

namespace {

constexpr int32_t kTop = rymBorderTopInMemory, kBottom = rymBorderBottomInMemory;
constexpr int32_t kLeft = rymBorderLeftInMemory, kRight = rymBorderRightInMemory;

// The step is in bytes, and row may be negative or past the last row where that side lies in
// memory.
template <typename T>
const T* RowAt(const T* src, int64_t step, int64_t row) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + row * step);
}

// Border values enter as floats exactly: 8u and 16u zero-extended, 16s sign-extended, 32f
// bit for bit.
template <typename T, int C>
void FillRing(float* ring, int64_t w, const T* value) {
  float v[C];
  for (int c = 0; c < C; ++c) v[c] = float(value[c]);
  if constexpr (C == 1) {
    for (int64_t x = 0; x < w; ++x) ring[x] = v[0];
  } else {
    for (int64_t x = 0; x < w; ++x)
      for (int c = 0; c < C; ++c) ring[x * C + c] = v[c];
  }
}

// Filters one source row into one ring row. The kernel reads r pixels on both sides of each
// output, so outputs near an edge that is not in memory are made from a bordered copy in the
// scratch row, and the rest straight from the source. The scratch row never holds as many as 4r
// pixels.
template <typename T, int C>
void RowPass(const T* pSrc, int64_t srcStep, int64_t srcRow, float* ring, RymSize64 roi, int32_t sizeIdx,
             int32_t border, const T* value, const float* h, int32_t k, void* pScratch) {
  const int64_t r = k >> 1, w = roi.width;
  const int32_t rule = border & 0x0F;
  const bool left = (border & kLeft) != 0, right = (border & kRight) != 0;
  const T* row = RowAt(pSrc, srcStep, srcRow);
  const GaussRingRowKernel<T> kern = GaussRingRowAt<T>(GaussRingRowEntry(kGaussRingRowGroup<T, C>, sizeIdx));
  if ((border & 0xF0) == 0xF0) {
    kern(row, ring, w, h, k);
    return;
  }
  T* sc = static_cast<T*>(pScratch);
  const auto put = [&](int64_t at, int64_t pixel) { std::memcpy(sc + at * C, row + pixel * C, sizeof(T) * C); };
  const auto putValue = [&](int64_t at) { std::memcpy(sc + at * C, value, sizeof(T) * C); };

  // Below 2r pixels the left and right edge zones would overlap, and the 2r pixels each of them
  // copies would not exist. With k = 7 and w = 5 the scratch row holds 5 + 6 = 11 pixels.
  if (w < 2 * r) {
    // Narrow row: the whole bordered row in the scratch row, then one kernel call.
    for (int64_t p = -r; p < w + r; ++p) {
      const int64_t at = p + r;
      if ((p >= 0 && p < w) || (p < 0 && left) || (p >= w && right)) {
        put(at, p);
      } else if (rule == rymBorderReplicate) {
        put(at, p < 0 ? 0 : w - 1);
      } else if (rule == rymBorderConstant) {
        putValue(at);
      } else if (w == 1) {
        // A single pixel has no mirror period, so the position is reflected about pixel 0: p = -2
        // reads pixel 2 if the right side is in memory, and pixel 0 otherwise.
        const int64_t q = -p;
        put(at, (q > 0 && right) || (q < 0 && left) ? q : 0);
      } else {
        put(at, GaussRingMirror(p, w, left, right));
      }
    }
    kern(sc + r * C, ring, w, h, k);
    return;
  }

  // Counts the output pixels already made by the left zone; it stays 0 when the left side is in
  // memory.
  int64_t lead = 0;
  if (!left) {
    // The first r outputs need pixels -r to 2r - 1. For r = 2, slots 2 to 5 take pixels 0 to 3,
    // and under the mirror rule slots 1 and 0 take pixels 1 and 2.
    for (int64_t i = 0; i < 2 * r; ++i) put(r + i, i);
    for (int64_t d = 1; d <= r; ++d) {
      if (rule == rymBorderReplicate) put(r - d, 0);
      else if (rule == rymBorderMirror) put(r - d, d);
      else putValue(r - d);
    }
    kern(sc + r * C, ring, r, h, k);
    lead = r;
  }
  const int64_t m = w - lead;
  if (right) {
    kern(row + lead * C, ring + lead * C, m, h, k);
    return;
  }
  // The last r outputs are left to the scratch row. Nothing remains for this call when w = 2r and
  // the left zone has already made r outputs.
  if (m > r) kern(row + lead * C, ring + lead * C, m - r, h, k);
  // The last 2r pixels come first, then r border pixels. For r = 2 and w = 10, slots 0 to 3 hold
  // pixels 6 to 9, and mirrored slots 4 and 5 hold pixels 8 and 7.
  for (int64_t i = 0; i < 2 * r; ++i) put(i, w - 2 * r + i);
  for (int64_t d = 1; d <= r; ++d) {
    if (rule == rymBorderReplicate) put(2 * r - 1 + d, w - 1);
    else if (rule == rymBorderMirror) put(2 * r - 1 + d, w - 1 - d);
    else putValue(2 * r - 1 + d);
  }
  kern(sc + r * C, ring + (w - r) * C, r, h, k);
}

// The row that stands for source row x below the image (or x itself inside it).
template <typename T, int C>
void BorderRow(const T* pSrc, int64_t srcStep, int64_t x, float* ring, RymSize64 roi, int32_t sizeIdx,
               int32_t border, const T* value, const float* h, int32_t k, void* pScratch) {
  const int64_t rows = roi.height;
  const int32_t rule = border & 0x0F;
  const bool top = (border & kTop) != 0, bottom = (border & kBottom) != 0;
  int64_t n = x;
  // Also reached during start-up, when the image has fewer rows than the kernel reaches down.
  if (x >= rows) {
    if (rule == rymBorderReplicate) {
      n = bottom ? x : rows - 1;
    } else if (rule == rymBorderConstant) {
      // The ring row takes the border value itself, without a horizontal pass, whatever the left
      // and right flags say.
      if (!bottom) {
        FillRing<T, C>(ring, roi.width, value);
        return;
      }
    } else if (rows == 1) {
      // Mirroring about the only row turns x into -x, which can be read only if the rows above are
      // in memory; otherwise row 0 stands in.
      n = bottom ? x : top ? -x : 0;
    } else {
      n = GaussRingMirror(x, rows, top, bottom);
    }
  }
  RowPass<T, C>(pSrc, srcStep, n, ring, roi, sizeIdx, border, value, h, k, pScratch);
}

// Fills ring rows 0 .. k - 2 with source rows -r .. r - 1.
template <typename T, int C>
void Startup(const T* pSrc, int64_t srcStep, float* pRing, int64_t ringStride, RymSize64 roi, int32_t sizeIdx,
             int32_t border, const T* value, const float* h, int32_t k, void* pScratch) {
  const int64_t r = k >> 1;
  const int64_t n = roi.width * C;
  const auto ringRow = [&](int64_t j) {
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(pRing) + j * ringStride);
  };
  // Rows 0 to r - 1 go in first because the replicate and mirror cases below copy from them.
  // BorderRow is used since an image may have fewer than r rows.
  for (int64_t i = 0; i < r; ++i)
    BorderRow<T, C>(pSrc, srcStep, i, ringRow(r + i), roi, sizeIdx, border, value, h, k, pScratch);
  const int32_t rule = border & 0x0F;
  if (border & kTop) {
    for (int64_t j = 0; j < r; ++j)
      RowPass<T, C>(pSrc, srcStep, j - r, ringRow(j), roi, sizeIdx, border, value, h, k, pScratch);
  } else if (rule == rymBorderReplicate) {
    // Ring row r holds source row 0 already filtered, so copying it saves r row passes.
    for (int64_t j = 0; j < r; ++j) std::memcpy(ringRow(j), ringRow(r), sizeof(float) * size_t(n));
  } else if (rule == rymBorderConstant) {
    for (int64_t j = 0; j < r; ++j) FillRing<T, C>(ringRow(j), roi.width, value);
  } else {
    // Row -r mirrors row r, not yet in the ring; rows -(r-1) .. -1 are copies of rows r-1 .. 1.
    BorderRow<T, C>(pSrc, srcStep, r, ringRow(0), roi, sizeIdx, border, value, h, k, pScratch);
    // Ring row j stands for source row j - r, whose mirror r - j sits in ring row 2r - j. For k =
    // 7, ring row 1 (source row -2) copies ring row 5 (source row 2).
    for (int64_t j = 1; j < r; ++j) std::memcpy(ringRow(j), ringRow(2 * r - j), sizeof(float) * size_t(n));
  }
}

}  // namespace

template <typename T, int C>
void GaussRingRun(const GaussRingCall<T>& c) {
  const int32_t k = c.k;
  const int64_t r = k >> 1, w = c.roi.width, rows = c.roi.height;
  const int32_t sizeIdx = GaussRingSizeIdx(k);
  // Rounding up to 64 bytes can use up to 63 bytes of the buffer, which its size has to include.
  uint8_t* ringBase = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(c.buffer) + 63) & ~uintptr_t(63));
  float* pRing = reinterpret_cast<float*>(ringBase);
  const int64_t stride = GaussRingStride(w, C).value();
  // The scratch row follows the k ring rows.
  void* scratch = ringBase + int64_t(k) * stride;
  const auto ringRow = [&](int64_t j) { return reinterpret_cast<float*>(ringBase + j * stride); };
  const GaussRingRowKernel<T> rowKernel =
      GaussRingRowAt<T>(GaussRingRowEntry(kGaussRingRowGroup<T, C>, sizeIdx));
  // Chosen by output type and size alone: the column pass treats interleaved channels as w * C
  // independent floats.
  const GaussRingColumnKernel<T> columnKernel =
      GaussRingColumnAt<T>(GaussRingColumnEntry(kGaussRingOutput<T>, sizeIdx));
  const int32_t border = c.border;
  const bool allInMemory = border == rymBorderAllInMemory;
  const bool sidesInMemory = (border & 0xC0) == 0xC0;

  if (allInMemory) {
    for (int64_t q = -r; q < r; ++q) rowKernel(RowAt(c.src, c.srcStep, q), ringRow(q + r), w, c.kernel, k);
  } else {
    Startup<T, C>(c.src, c.srcStep, pRing, stride, c.roi, sizeIdx, border, c.borderValue, c.kernel, k, scratch);
  }
  // Start-up leaves ring row k - 1 for source row r, and ring row r holds source row 0. For k = 5,
  // output row 0 writes ring row 4 with centre 2, and row 1 writes ring row 0 with centre 3.
  int32_t ringWrite = k - 1, centre = int32_t(r);
  for (int64_t y = 0; y < rows; ++y) {
    const int64_t q = y + r;
    float* target = ringRow(ringWrite);
    if (allInMemory || (sidesInMemory && q < rows)) {
      rowKernel(RowAt(c.src, c.srcStep, q), target, w, c.kernel, k);
    } else if (q < rows) {
      RowPass<T, C>(c.src, c.srcStep, q, target, c.roi, sizeIdx, border, c.borderValue, c.kernel, k, scratch);
    } else {
      BorderRow<T, C>(c.src, c.srcStep, q, target, c.roi, sizeIdx, border, c.borderValue, c.kernel, k, scratch);
    }
    T* out = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(c.dst) + y * c.dstStep);
    // The general column kernels overwrite the oldest ring row, centre - r, with partial sums.
    // That is the row the next pass refills, so each output row must be finished, and made only
    // once, before the ring advances.
    columnKernel(pRing, stride, centre, out, w * C, c.kernel, k, c.streamFlag);
    if (++ringWrite == k) ringWrite = 0;
    if (++centre == k) centre = 0;
  }
}

// The explicit instantiation lets ring_entry.cc link to GaussRingRun, whose body is only here. The
// named functions give outside callers access to templates in the unnamed namespace.
#define RYM_GAUSS_RING_DEFINE_ENGINE(tn, T, C)                                                   \
  template void GaussRingRun<T, C>(const GaussRingCall<T>&);                                     \
  void GaussRingStartup_##tn##_C##C##R(const T* pSrc, int64_t srcStep, float* pRing,            \
                                        int64_t ringStride, RymSize64 roiSize, int32_t sizeIdx,  \
                                        int32_t border, const T* pBorderValue,                   \
                                        const float* pKernel, int32_t k, void* pScratch) {       \
    Startup<T, C>(pSrc, srcStep, pRing, ringStride, roiSize, sizeIdx, border, pBorderValue,     \
                  pKernel, k, pScratch);                                                         \
  }                                                                                              \
  void GaussRingRowPass_##tn##_C##C##R(const T* pSrc, int64_t srcStep, int64_t srcRow,          \
                                        float* pRingRow, RymSize64 roiSize, int32_t sizeIdx,     \
                                        int32_t border, const T* pBorderValue,                   \
                                        const float* pKernel, int32_t k, void* pScratch) {       \
    RowPass<T, C>(pSrc, srcStep, srcRow, pRingRow, roiSize, sizeIdx, border, pBorderValue,      \
                  pKernel, k, pScratch);                                                         \
  }                                                                                              \
  void GaussRingBorderRow_##tn##_C##C##R(const T* pSrc, int64_t srcStep, int64_t srcRow,        \
                                          float* pRingRow, RymSize64 roiSize, int32_t sizeIdx,   \
                                          int32_t border, const T* pBorderValue,                 \
                                          const float* pKernel, int32_t k, void* pScratch) {     \
    BorderRow<T, C>(pSrc, srcStep, srcRow, pRingRow, roiSize, sizeIdx, border, pBorderValue,    \
                    pKernel, k, pScratch);                                                       \
  }
RYM_GAUSS_RING_ENGINE_FORMS(RYM_GAUSS_RING_DEFINE_ENGINE)
#undef RYM_GAUSS_RING_DEFINE_ENGINE

}  // namespace rym
