// 32f column passes of the fixed-kernel engine (column modes 0 to 6). Every column of a row is
// formed with one grouping, so the block and the tail of a row agree bit for bit. The store
// kind (ordinary or non-temporal) never changes a value; ordinary stores serve both.
#include <hwy/cache_control.h>

#include <cmath>
#include <cstdint>

#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_kernels.h"

namespace rym {
namespace {

constexpr float kOneNinth = 1.0f / 9.0f;
constexpr float kOneTwentyFifth = 1.0f / 25.0f;

// Output row y = op(rows y .. y + n - 1, x) for every column. The row pointers are copied
// to a local array first: read through ppRows, every store to the row (which may alias them
// as far as the compiler knows) forced a reload, and the loop stayed scalar (the 5x5 cross
// Sobel ran at half the speed of its 3x3 form).
template <int N, class Op>
void ColumnRows(const float* const* ppRows, float* pDst, int dstStep, RymSize32 size, Op&& op) {
  for (int64_t y = 0; y < size.height; ++y) {
    const float* r[N];
    for (int i = 0; i < N; ++i) r[i] = ppRows[y + i];
    float* out = pDst + y * int64_t(dstStep);
    for (int64_t x = 0; x < size.width; ++x) out[x] = op(r, x, out[x]);
  }
}

void ColumnDiff3(const float* const* ppRows, float* pDst, int64_t dstStepBytes, int64_t width,
                 int64_t rows) {
  for (int64_t y = 0; y < rows; ++y) {
    float* out = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(pDst) + y * dstStepBytes);
    const float* top = ppRows[y];
    const float* bottom = ppRows[y + 2];
    for (int64_t x = 0; x < width; ++x) out[x] = bottom[x] - top[x];
  }
}

}  // namespace

void FixedColumnDiff3_32f_C1R(const float* const* ppRows, float* pDst, int64_t /*dstGap*/,
                              int64_t dstStepBytes, int64_t width, int64_t rows) {
  ColumnDiff3(ppRows, pDst, dstStepBytes, width, rows);
}

void FixedColumnDiff3Stream_32f_C1R(const float* const* ppRows, float* pDst, int64_t /*dstGap*/,
                                    int64_t dstStepBytes, int64_t width, int64_t rows) {
  ColumnDiff3(ppRows, pDst, dstStepBytes, width, rows);
  hwy::FlushStream();
}

void FixedColumnPass_32f_Mode0(const float* const* ppRows, float* pDst, int dstStep,
                               RymSize32 size, void* /*pScratch*/, int inCache) {
  if (size.height < 1) return;
  const int64_t w = size.width;
  const int64_t gap = (int64_t(dstStep) - w) * 4, stepBytes = int64_t(dstStep) * 4;
  if (inCache)
    FixedColumnDiff3_32f_C1R(ppRows, pDst, gap, stepBytes, w, size.height);
  else
    FixedColumnDiff3Stream_32f_C1R(ppRows, pDst, gap, stepBytes, w, size.height);
}

// (r[4] - r[0]) + (d + d), d = r[3] - r[1]: the vector form.
void FixedColumnPass_32f_Mode1(const float* const* ppRows, float* pDst, int dstStep,
                               RymSize32 size, void*, int) {
  ColumnDiff5Rows_32f(ppRows, pDst, dstStep, size.width, size.height);
}

void FixedColumnPass_32f_Mode2(const float* const* ppRows, float* pDst, int dstStep,
                               RymSize32 size, void*, int) {
  ColumnRows<5>(ppRows, pDst, dstStep, size, [](const float* const* r, int64_t x, float) {
    return (r[0][x] + r[4][x]) - (r[2][x] + r[2][x]);
  });
}

void FixedColumnPass_32f_Mode3(const float* const* ppRows, float* pDst, int dstStep,
                               RymSize32 size, void*, int) {
  const int64_t second = (int64_t(size.width) + 3) & ~int64_t(3);
  ColumnRows<3>(ppRows, pDst, dstStep, size, [second](const float* const* r, int64_t x, float) {
    return std::fma(2.0f, r[0][x] + r[2][x], -r[1][second + x]);
  });
}

// Adds onto the destination.
void FixedColumnPass_32f_Mode4(const float* const* ppRows, float* pDst, int dstStep,
                               RymSize32 size, void*, int) {
  ColumnRows<5>(ppRows, pDst, dstStep, size, [](const float* const* r, int64_t x, float old) {
    const float outer = std::fma(4.0f, r[1][x] + r[3][x], r[0][x]);
    const float centre = std::fma(6.0f, r[2][x], r[4][x]);
    return old + (outer + centre);
  });
}

// The row pointers are held in locals: read through ppRows after every store (which might
// alias them), the loop stayed scalar and took over half of a 3x3 low-pass call.
void FixedColumnPass_32f_Mode5(const float* const* ppRows, float* pDst, int dstStep,
                               RymSize32 size, void*, int) {
  for (int64_t y = 0; y < size.height; ++y) {
    const float* r0 = ppRows[y];
    const float* r1 = ppRows[y + 1];
    const float* r2 = ppRows[y + 2];
    float* out = pDst + y * int64_t(dstStep);
    for (int64_t x = 0; x < size.width; ++x) out[x] = ((r0[x] + r1[x]) + r2[x]) * kOneNinth;
  }
}

// One output row over the shared middle sum m = (a + b) + (c + d) and the outer row e:
// (m + e) / 25. The row pointers are locals, as in mode 5, and one output row per loop keeps
// the compiler's overlap checks few enough for it to vectorise.
void Lowpass5Row(const float* a, const float* b, const float* c, const float* d, const float* e, float* out,
                 int64_t w) {
  for (int64_t x = 0; x < w; ++x) out[x] = (((a[x] + b[x]) + (c[x] + d[x])) + e[x]) * kOneTwentyFifth;
}

// Two rows per step share the four middle rows y + 1 .. y + 4: row y adds row y, row y + 1
// adds row y + 5. Each row of the pair is formed in its own loop, the shared sum the same
// way both times; a lone last row uses the first row's grouping.
void FixedColumnPass_32f_Mode6(const float* const* ppRows, float* pDst, int dstStep,
                               RymSize32 size, void*, int) {
  const int64_t w = size.width;
  for (int64_t y = 0; y < size.height; y += 2) {
    const float* r0 = ppRows[y];
    const float* r1 = ppRows[y + 1];
    const float* r2 = ppRows[y + 2];
    const float* r3 = ppRows[y + 3];
    const float* r4 = ppRows[y + 4];
    float* out = pDst + y * int64_t(dstStep);
    Lowpass5Row(r1, r2, r3, r4, r0, out, w);
    if (y + 1 < size.height) Lowpass5Row(r1, r2, r3, r4, ppRows[y + 5], out + dstStep, w);
  }
}

}  // namespace rym
