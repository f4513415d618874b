// Fused 3x3 cross-derivative driver: the horizontal difference D of every source row once,
// kept in a ring of three rows; output row i = D(i + 1) - D(i - 1).
#include <cstdint>
#include <cstring>

#include "filter/fixed/fixed.h"
#include "filter/fixed/ring_of_three.h"
#include "filter/pipeline/rows/row_edges.h"

namespace rym {
namespace {

// Element i of the scratch row, which lies in the caller's work buffer at any alignment.
float ScratchAt(const float* scratch, int i) {
  float v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(scratch) + 4 * int64_t(i), sizeof v);
  return v;
}

// D of one row of width w: the ends from the builder's scratch, the rest from the row.
void DifferenceRow(const float* row, float* scratch, int w, int anchor, int border, float v,
                   float* d) {
  const int r = BorderRowFilterK3_32f_C1R(row, scratch, w, 3, anchor, border, v);
  d[0] = ScratchAt(scratch, 0) - ScratchAt(scratch, 2);
  for (int x = 1; x < w - 1; ++x) d[x] = row[x - 1] - row[x + 1];
  if (w >= 2) d[w - 1] = ScratchAt(scratch, r) - ScratchAt(scratch, r + 2);
}

}  // namespace

int SobelCrossRowDriver_32f(const float* pSrc, int srcStep, float* pDst, int dstStep,
                            float** ring, void* pScratch, int anchor, RymSize32 size, int border,
                            float borderValue, int inCache) {
  const int w = size.width;
  const int64_t rows = size.height;
  if (int64_t(w) - anchor >= 32 && rows >= 1) {
    kFixedCrossPasses32f[RowPassEntry(border)](
        pSrc, pDst, ring, int64_t(w) - anchor, rows + 1, (int64_t(srcStep) - w) * 4,
        (int64_t(dstStep) - w) * 4, inCache, &borderValue, border);
    return 0;
  }
  float* scratch = static_cast<float*>(pScratch);
  WalkRingOfThree(
      ring, rows,
      [&](int64_t row, float* d) {
        DifferenceRow(pSrc + row * int64_t(srcStep), scratch, w, anchor, border, borderValue, d);
      },
      [&](int64_t i, const float* prev, const float*, const float* next) {
        float* out = pDst + i * int64_t(dstStep);
        for (int x = 0; x < w; ++x) out[x] = next[x] - prev[x];
      });
  return 0;
}

}  // namespace rym
