// The resampling stage of the layer-down: 2:1 decimation, or bilinear
// interpolation at x * rate, first along the rows (in place through a one-row scratch), then
// down the columns into the destination. 8u and 16u work values are eight times the pixel; each pass
// keeps integers, and the output is (v + 4) >> 3 clamped to the pixel range.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "common/machine.h"
#include "pyramid/down/layer_down.h"
#include "pyramid/down/resample/resample_kernels.h"

namespace rym {
namespace {

template <typename T>
using WorkOf = std::conditional_t<std::is_same_v<T, float>, float,
                                  std::conditional_t<std::is_same_v<T, uint8_t>, int16_t, int32_t>>;

// 8u: int16 work values, eight times the pixel, to bytes.
inline uint8_t Out(int16_t v) {
  const int32_t s = int32_t(v + 4) >> 3;
  return uint8_t(s < 0 ? 0 : (s > 255 ? 255 : s));
}

inline uint16_t Out(int32_t v) {
  const int32_t s = int32_t(uint32_t(v) + 4u) >> 3;
  return uint16_t(s < 0 ? 0 : (s > 65535 ? 65535 : s));
}
inline float Out(float v) { return v; }

// Position of destination index x: source index sx and fraction f (the last index takes its
// fraction from the rounded product, the others from the exact one, rounded once).
struct Position {
  int64_t sx;
  float f;
};
inline Position PositionOf(int64_t x, bool last, float rate) {
  const float xf = float(x);
  const float p = xf * rate;
  const int64_t sx = CvtTruncToI32(p);
  const float f = last ? p - float(sx) : FusedMulAdd(xf, rate, -float(sx));
  return {sx, f};
}

// Between two values, + 0.5 and truncated; an int16 pair gives an int16 value.
inline int32_t Lerp(int32_t a, int32_t b, float f) {
  const float g = 1.0f - f;
  return CvtTruncToI32(FusedMulAdd(g, float(a), FusedMulAdd(f, float(b), 0.5f)));
}
inline float Lerp(float a, float b, float f) { return FusedMulAdd(-f, a - b, a); }

// Value at position pos between elements at `at(sx)` and `at(sx + 1)` of a line of n; the
// last index takes sx alone when sx + 1 is past the line, and a position past the line (which
// the level sizes never give) is held at its last element.
template <typename V, typename At>
V Sample(const Position& pos, int64_t n, At&& at) {
  const int64_t sx = pos.sx < n ? pos.sx : n - 1;
  if (sx + 1 >= n) return at(sx);
  return static_cast<V>(Lerp(at(sx), at(sx + 1), pos.f));
}

// One channel: a work row of srcW values resampled along the row into out (dstW values).
template <typename V>
void ResampleRowC1(const V* row, V* out, int64_t srcW, int64_t dstW, float rate) {
  const bool vector = dstW >= 2 && PositionOf(dstW - 2, false, rate).sx + 1 < srcW;
  for (int64_t x = vector ? RowLerpC1Vec(row, out, dstW - 1, srcW, rate) : 0; x < dstW; ++x)
    out[x] = Sample<V>(PositionOf(x, x == dstW - 1, rate), srcW, [&](int64_t i) { return row[i]; });
}

// The rows dst row i reads: sy (the position held inside the image) and, unless sy is the
// last row, sy + 1.
struct RowPair {
  Position pos;
  int64_t sy, last;
};
inline RowPair RowsOf(int64_t i, int64_t dstH, int64_t srcH, float rate) {
  const Position pos = PositionOf(i, i == dstH - 1, rate);
  const int64_t sy = pos.sx < srcH ? pos.sx : srcH - 1;
  return {pos, sy, sy + 1 >= srcH ? sy : sy + 1};
}

template <typename T>
struct RowResampler {
  using V = WorkOf<T>;
  int64_t srcW, srcH, dstW, dstH;
  float rate;
  T* dst;
  int64_t dstStep;
  V* ring[2];    // the resampled work rows y - 1 and y, by y's parity
  int64_t next;  // the first destination row not yet formed

  static bool Need(void* ctx, int64_t y) {
    const auto* r = static_cast<const RowResampler*>(ctx);
    return r->next < r->dstH && RowsOf(r->next, r->dstH, r->srcH, r->rate).sy <= y;
  }
  static void Take(void* ctx, int64_t y, const V* row) {
    auto* r = static_cast<RowResampler*>(ctx);
    if (row) ResampleRowC1(row, r->ring[y & 1], r->srcW, r->dstW, r->rate);
    for (; r->next < r->dstH; ++r->next) {
      const RowPair p = RowsOf(r->next, r->dstH, r->srcH, r->rate);
      if (p.last > y) break;
      const V* r0 = r->ring[p.sy & 1];
      const V* r1 = p.last == p.sy ? nullptr : r->ring[p.last & 1];
      T* d = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(r->dst) + r->next * r->dstStep);
      for (int64_t x = ColLerpVec(r0, r1, d, r->dstW, p.pos.f); x < r->dstW; ++x)
        d[x] = Out(r1 ? static_cast<V>(Lerp(r0[x], r1[x], p.pos.f)) : r0[x]);
    }
  }
};

}  // namespace

template <typename T>
void LayerDownFilterResampleC1(const T* pSrc, int srcStep, const RymPyramidLayerDownTables* tb, void* work,
                               RymSize32 src, int k, T* pDst, int dstStep, RymSize32 dst, float rate) {
  using V = WorkOf<T>;
  // Work area: one formed work row, then the two resampled rows.
  V* rowBuf = static_cast<V*>(work);
  const int64_t rowRoom = (int64_t(src.width) + 15) & ~int64_t(15);
  RowResampler<T> r{src.width, src.height, dst.width, dst.height, rate, pDst, dstStep,
                    {rowBuf + rowRoom, rowBuf + rowRoom + ((int64_t(dst.width) + 15) & ~int64_t(15))}, 0};
  const WorkRowSink<V> sink{&r, &RowResampler<T>::Need, &RowResampler<T>::Take};
  LayerDownFilterRows(pSrc, srcStep, tb, src, k, rowBuf, sink);
}

template void LayerDownFilterResampleC1<uint8_t>(const uint8_t*, int, const RymPyramidLayerDownTables*, void*, RymSize32,
                                                 int, uint8_t*, int, RymSize32, float);
template void LayerDownFilterResampleC1<uint16_t>(const uint16_t*, int, const RymPyramidLayerDownTables*, void*,
                                                  RymSize32, int, uint16_t*, int, RymSize32, float);
template void LayerDownFilterResampleC1<float>(const float*, int, const RymPyramidLayerDownTables*, void*, RymSize32,
                                               int, float*, int, RymSize32, float);

template <typename T, int C>
void LayerDownResample(void* work, int L, RymSize32 src, T* pDst, int dstStep, RymSize32 dst,
                       float rate, bool decimate, void* scratch) {
  using V = WorkOf<T>;
  V* w = static_cast<V*>(work);
  V* tmp = static_cast<V*>(scratch);
  auto dstRow = [&](int64_t y) {
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pDst) + y * int64_t(dstStep));
  };
  if (decimate) {
    for (int64_t y = 0; y < dst.height; ++y) {
      const V* r = w + 2 * y * L;
      T* d = dstRow(y);
      for (int64_t x = 0; x < dst.width; ++x)
        for (int c = 0; c < C; ++c) d[x * C + c] = Out(r[2 * x * C + c]);
    }
    return;
  }
  // One channel: whole vectors of columns whose source pair lies inside the row (the
  // positions grow with the column, so the last but one decides).
  int64_t rowVector = 0;
  if (C == 1 && dst.width >= 2 && PositionOf(dst.width - 2, false, rate).sx + 1 < src.width) rowVector = dst.width - 1;
  for (int64_t r = 0; r < src.height; ++r) {
    V* row = w + r * L;
    const int64_t done = rowVector > 0 ? RowLerpC1Vec(row, tmp, rowVector, src.width, rate) : 0;
    for (int64_t x = done; x < dst.width; ++x) {
      const Position pos = PositionOf(x, x == dst.width - 1, rate);
      for (int c = 0; c < C; ++c)
        tmp[x * C + c] = Sample<V>(pos, src.width, [&](int64_t i) { return row[i * C + c]; });
    }
    std::memcpy(row, tmp, sizeof(V) * size_t(dst.width) * C);
  }
  // Down the columns, a destination row at a time: every value depends on its column alone.
  const int64_t n = int64_t(dst.width) * C;
  for (int64_t y = 0; y < dst.height; ++y) {
    const Position pos = PositionOf(y, y == dst.height - 1, rate);
    T* d = dstRow(y);
    const int64_t sy = pos.sx < src.height ? pos.sx : src.height - 1;
    const V* r0 = w + sy * L;
    const V* r1 = sy + 1 >= src.height ? nullptr : r0 + L;
    for (int64_t x = ColLerpVec(r0, r1, d, n, pos.f); x < n; ++x)
      d[x] = Out(Sample<V>(pos, src.height, [&](int64_t i) { return w[i * L + x]; }));
  }
}

template void LayerDownResample<uint8_t, 1>(void*, int, RymSize32, uint8_t*, int, RymSize32, float, bool, void*);
template void LayerDownResample<uint8_t, 3>(void*, int, RymSize32, uint8_t*, int, RymSize32, float, bool, void*);
template void LayerDownResample<uint16_t, 1>(void*, int, RymSize32, uint16_t*, int, RymSize32, float, bool, void*);
template void LayerDownResample<uint16_t, 3>(void*, int, RymSize32, uint16_t*, int, RymSize32, float, bool, void*);
template void LayerDownResample<float, 1>(void*, int, RymSize32, float*, int, RymSize32, float, bool, void*);
template void LayerDownResample<float, 3>(void*, int, RymSize32, float*, int, RymSize32, float, bool, void*);

}  // namespace rym
