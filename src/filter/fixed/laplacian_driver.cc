// 32f Laplacian driver: 3x3 (2 0 2 / 0 -8 0 / 2 0 2) and 5x5 kernels with border handling by
// bands. The bands along the edges that need made-up pixels are copied with their border into
// a tile; the interior is read in place. Each source row is filtered horizontally once into
// a ring (neighbour sums for 3x3, three tap rows for 5x5); the passes are vector kernels
// (laplacian32f_kernels-inl.h).
#include <algorithm>
#include <cstdint>

#include "border/border.h"
#include "common/align.h"
#include "common/cache.h"
#include "filter/fixed/fixed.h"
#include "filter/fixed/fixed_kernels.h"

namespace rym {
namespace {

int64_t Align32(int64_t n) { return (n + 31) & ~int64_t(31); }

const float* RowAt(const float* p, int step, int64_t rows) {
  return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(p) + rows * step);
}
float* RowAt(float* p, int step, int64_t rows) {
  return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(p) + rows * step);
}

using PassFn = void (*)(const float*, int, float*, int, RymSize32, float*);

struct BorderCopy {
  int rule;
  float value;
  // Copies srcSize at src into the tile (step = tile width x 4) at (top, left).
  void operator()(const float* src, int srcStep, RymSize32 srcSize, float* tile,
                  RymSize32 tileSize, int top, int left) const {
    const int tileStep = tileSize.width * 4;
    if (rule == rymBorderReplicate)
      CopyReplicateBorder_32f_C1R(src, srcStep, srcSize, tile, tileStep, tileSize, top, left);
    else if (rule == rymBorderConstant)
      CopyConstBorder_32f_C1R(src, srcStep, srcSize, tile, tileStep, tileSize, top, left, value);
    else
      CopyMirrorBorder_32f_C1R(src, srcStep, srcSize, tile, tileStep, tileSize, top, left);
  }
};

}  // namespace

int64_t LaplacianDriverBufferBytes(RymSize32 roiSize, int k) {
  const int64_t W = roiSize.width, H = roiSize.height, a = k >> 1;
  const int64_t ring = (k == 3 ? 3 : 12) * Align32(4 * W);
  int64_t tile;
  if (k >= W || k >= H)
    tile = (W + k - 1) * (H + k - 1);
  else
    tile = std::max((W + k - 1) * (k + a - 1), (k + a - 1) * (H + k - 1));
  return 31 + ring + 4 * tile;
}

RymResult LaplacianDriver_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep,
                                  RymSize32 roiSize, int maskCode, int border,
                                  const float* pBorderValue, uint8_t* pBuffer,
                                  int /*dataType*/, int /*numChannels*/, int /*variant*/) {
  const int k = maskCode == rymMask5x5 ? 5 : 3;
  const int a = k >> 1;
  const PassFn pass = k == 3 ? LaplacianPass3x3_32f_C1R : LaplacianPass5x5_32f_C1R;
  int W = roiSize.width, H = roiSize.height;
  float* ringBase = AlignUp<float>(pBuffer, 32);
  float* tile = ringBase + (k == 3 ? 3 : 12) * (Align32(4 * int64_t(W)) / 4);
  const int flags = border & 0xF0;
  const BorderCopy copy{border & 0xF, (border & 0xF) == rymBorderConstant ? *pBorderValue : 0.0f};
  const bool top = flags & rymBorderTopInMemory, bottom = flags & rymBorderBottomInMemory;
  const bool left = flags & rymBorderLeftInMemory, right = flags & rymBorderRightInMemory;

  if (flags == 0xF0) {
    pass(pSrc, srcStep, pDst, dstStep, roiSize, ringBase);
    return rymOk;
  }
  // Runs the pass from tile row a, column a into dst over outSize.
  auto runTile = [&](RymSize32 tileSize, float* dst, RymSize32 outSize) {
    const int tileStep = tileSize.width * 4;
    pass(tile + int64_t(a) * tileSize.width + a, tileStep, dst, dstStep, outSize, ringBase);
  };
  if (k >= W || k >= H) {
    const float* src = RowAt(pSrc, srcStep, top ? -a : 0) - (left ? a : 0);
    const RymSize32 srcSize{W + (left ? a : 0) + (right ? a : 0), H + (top ? a : 0) + (bottom ? a : 0)};
    const RymSize32 tileSize{W + k - 1, H + k - 1};
    copy(src, srcStep, srcSize, tile, tileSize, top ? 0 : a, left ? 0 : a);
    runTile(tileSize, pDst, roiSize);
    return rymOk;
  }
  const float* src = pSrc;
  float* dst = pDst;
  // Top and bottom bands: all current columns, plus a columns from memory on a flagged side.
  const int bandWidth = W + (left ? a : 0) + (right ? a : 0);
  const RymSize32 rowBandTile{W + k - 1, k + a - 1};
  if (!top) {
    copy(src - (left ? a : 0), srcStep, RymSize32{bandWidth, k - 1}, tile, rowBandTile, a, left ? 0 : a);
    runTile(rowBandTile, dst, RymSize32{W, a});
    src = RowAt(src, srcStep, a);
    dst = RowAt(dst, dstStep, a);
    H -= a;
  }
  if (!bottom) {
    const float* first = RowAt(src, srcStep, H - (k - 1)) - (left ? a : 0);
    copy(first, srcStep, RymSize32{bandWidth, k - 1}, tile, rowBandTile, 0, left ? 0 : a);
    runTile(rowBandTile, RowAt(dst, dstStep, H - a), RymSize32{W, a});
    H -= a;
  }
  // Left and right bands: the remaining rows, a rows above and below read from memory.
  const RymSize32 columnBandTile{k + a - 1, H + k - 1};
  const RymSize32 columnBandSrc{k - 1, H + k - 1};
  if (!left) {
    copy(RowAt(src, srcStep, -a), srcStep, columnBandSrc, tile, columnBandTile, 0, a);
    runTile(columnBandTile, dst, RymSize32{a, H});
    src += a;
    dst += a;
    W -= a;
  }
  if (!right) {
    copy(RowAt(src, srcStep, -a) + (W - (k - 1)), srcStep, columnBandSrc, tile, columnBandTile,
         0, 0);
    runTile(columnBandTile, dst + (W - a), RymSize32{a, H});
    W -= a;
  }
  if (W > 0 && H > 0) pass(src, srcStep, dst, dstStep, RymSize32{W, H}, ringBase);
  return rymOk;
}

int32_t QueryCacheSize() {
  int32_t bytes = 0;
  return QueryMaxCacheSize(&bytes) ? bytes : 0;
}

}  // namespace rym
