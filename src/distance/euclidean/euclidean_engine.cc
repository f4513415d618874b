// The passes of the exact Euclidean distance transform. The column pass runs along rows, all
// columns at once, with the destination holding each column's counts between its two
// sweeps: the same values as a column-at-a-time walk, with every access sequential.
#include <cfloat>
#include <cstdint>

#include "common/align.h"
#include "core/arith.h"
#include "distance/euclidean/euclidean.h"

namespace rym {
namespace {

template <typename T>
T* RowAt(T* base, int64_t step, int64_t y) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + y * step);
}

// Squared vertical distance to the nearest zero pixel of the column, FLT_MAX for a column
// without one. The start values put virtual zero pixels height rows beyond each end; every
// run of height or more marks a column without zero pixels.
void ColumnPass(const uint8_t* src, int64_t srcStep, float* dst, int64_t dstStep, int32_t W, int32_t H,
                int32_t* count) {
  for (int32_t x = 0; x < W; ++x) count[x] = H - 1;
  for (int64_t y = H - 1; y >= 0; --y) {
    const uint8_t* s = src + y * srcStep;
    int32_t* d = reinterpret_cast<int32_t*>(RowAt(dst, dstStep, y));
    for (int32_t x = 0; x < W; ++x) {
      count[x] = s[x] == 0 ? 0 : count[x] + 1;
      d[x] = count[x];
    }
  }
  for (int32_t x = 0; x < W; ++x) count[x] = H - 1;
  for (int64_t y = 0; y < H; ++y) {
    float* d = RowAt(dst, dstStep, y);
    const int32_t* c = reinterpret_cast<const int32_t*>(d);
    for (int32_t x = 0; x < W; ++x) {
      const int32_t run = count[x] + 1 < c[x] ? count[x] + 1 : c[x];
      count[x] = run;
      // float(run) is exact, so the product is run^2 rounded once, as the square table holds it.
      d[x] = run < H ? float(run) * float(run) : FLT_MAX;
    }
  }
}

struct RowTables {
  float* square;  // i^2
  float* half;    // 0.5 / d
  float* copy;    // the row as the column pass left it
  float* z;       // envelope boundaries
  int32_t* v;     // envelope columns
};

// Lower envelope of the parabolas (q - p)^2 + f(p) of one row, each step in single precision
// in the stated order.
void RowEnvelope(float* f, int32_t n, const RowTables& t) {
  int32_t k = 0;
  t.v[0] = 0;
  t.z[0] = -FLT_MAX;
  t.z[1] = FLT_MAX;
  t.copy[0] = f[0];
  for (int32_t q = 1; q < n; ++q) {
    t.copy[q] = f[q];
    const float a = f[q] + t.square[q];
    float s;
    for (;;) {
      const int32_t p = t.v[k];
      s = ((a - f[p]) - t.square[p]) * t.half[q - p];
      if (s > t.z[k]) break;
      --k;
    }
    ++k;
    t.v[k] = q;
    t.z[k] = s;
    t.z[k + 1] = FLT_MAX;
  }
  k = 0;
  for (int32_t q = 0; q < n; ++q) {
    while (float(q) > t.z[k + 1]) ++k;
    const int32_t p = t.v[k];
    f[q] = t.square[q > p ? q - p : p - q] + t.copy[p];
  }
}

}  // namespace

void TrueDistanceTransform(const uint8_t* src, int64_t srcStep, float* dst, int64_t dstStep, int32_t width,
                           int32_t height, uint8_t* buffer) {
  uint8_t* area = AlignUp(buffer, 16);
  ColumnPass(src, srcStep, dst, dstStep, width, height, reinterpret_cast<int32_t*>(area));

  const int64_t B = RoundUpTo(width, 4);
  float* e = reinterpret_cast<float*>(area);
  const RowTables t{e, e + B, e + 2 * B, e + 3 * B, reinterpret_cast<int32_t*>(e + 4 * B + 1)};
  for (int32_t i = 0; i < width; ++i) t.square[i] = float(i) * float(i);
  t.half[0] = 0.0f;
  for (int32_t d = 1; d < width; ++d) t.half[d] = 0.5f / float(d);
  for (int64_t y = 0; y < height; ++y) RowEnvelope(RowAt(dst, dstStep, y), width, t);
  for (int64_t y = 0; y < height; ++y) Sqrt_32f(RowAt(dst, dstStep, y), RowAt(dst, dstStep, y), width);
}

}  // namespace rym
