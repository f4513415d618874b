// 32f box (mean) filter with border. Sides whose outside pixels are not in memory are filtered
// as bands (top, bottom, left, right) from bordered copies in tile 0 of the work buffer; the
// interior runs the driver on the source itself. In place, each band's result waits in a tile
// of its own until the interior is done, so no source pixel a later window reads is replaced.
#include <cstdint>

#include "border/border.h"
#include "common/align.h"
#include "common/checks.h"
#include "core/memory.h"
#include "features/gradient/gradient.h"
#include "features/gradient/box_kernels.h"

namespace rym {

namespace {

constexpr int32_t kTopIn = 0x10, kBottomIn = 0x20, kLeftIn = 0x40, kRightIn = 0x80, kAllIn = 0xF0;
// Outputs of at least this many bytes are written past the caches, which they would not fit.
constexpr int64_t kStreamBytes = int64_t(4) << 20;

// Copies a w x h source block into a tileW x tileH tile (row step tileW floats) at (top, left),
// the rest made up by the rule. The block always fits, so the copy cannot fail.
struct BorderRule {
  int32_t rule;
  float value;
  void operator()(const float* src, int32_t srcStep, int32_t w, int32_t h, float* tile, int32_t tileW,
                  int32_t tileH, int32_t top, int32_t left) const {
    const RymSize32 srcSize{w, h}, tileSize{tileW, tileH};
    const int32_t tileStep = tileW * 4;
    if (rule == 1)
      CopyReplicateBorder_32f_C1R(src, srcStep, srcSize, tile, tileStep, tileSize, top, left);
    else if (rule == 3)
      CopyMirrorBorder_32f_C1R(src, srcStep, srcSize, tile, tileStep, tileSize, top, left);
    else
      CopyConstBorder_32f_C1R(src, srcStep, srcSize, tile, tileStep, tileSize, top, left, value);
  }
};

const float* Offset(const float* p, int64_t step, int64_t rows, int64_t cols) {
  return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(p) + rows * step) + cols;
}
float* Offset(float* p, int64_t step, int64_t rows, int64_t cols) {
  return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(p) + rows * step) + cols;
}

// A band's result copied back from its tile (in place only).
struct PendingBand {
  const float* tile = nullptr;
  int32_t tileStep = 0;
  float* dst = nullptr;
  int32_t w = 0, h = 0;
};

}  // namespace

RymResult BoxFilterBorder_32f_C1R(const float* pSrc, int32_t srcStep, float* pDst, int32_t dstStep,
                                  RymSize32 roiSize, RymSize32 maskSize, int32_t border, const float* pBorderValue,
                                  uint8_t* pBuffer) {
  static constexpr ImageCheck kOrder[] = {ImageCheck::kNull, ImageCheck::kStepPositive, ImageCheck::kStepMultiple,
                                          ImageCheck::kSize, ImageCheck::kStepCoversRow};
  const void* buffer = pBuffer;
  RYM_RETURN_IF(!buffer, rymErrNullPointer);
  RYM_RETURN_IF_ERROR(
      CheckImageCall(kOrder, kImageForm<float, 1>, roiSize, {{pSrc, srcStep}, {pDst, dstStep}}));
  const int32_t W = roiSize.width, H = roiSize.height, kw = maskSize.width, kh = maskSize.height;
  RYM_RETURN_IF(kw < 1 || kh < 1, rymErrBadMaskSize);
  const int32_t ruleCode = border & 0xF;
  RYM_RETURN_IF(ruleCode == 6 && !pBorderValue, rymErrNullPointer);
  // Rules this filter honours: replicate, mirror, constant; no rule at all only with every side
  // in memory.
  RYM_RETURN_IF((border & ~0xFF) != 0 || !(ruleCode == 1 || ruleCode == 3 || ruleCode == 6 ||
                                           (ruleCode == 0 && (border & kAllIn) == kAllIn)),
                rymErrBadBorder);
  RYM_RETURN_IF(pSrc == pDst && srcStep != dstStep, rymErrInPlace);
  // A layout the buffer-size query cannot report (tiles of more than int32 elements, a
  // buffer beyond int32 bytes) is refused, so every tile offset and row step fits.
  int64_t layoutBytes = 0;
  RYM_RETURN_IF_ERROR(BoxFilterRingTileSize(roiSize, maskSize, 1, &layoutBytes));
  RYM_RETURN_IF(layoutBytes > INT32_MAX || int64_t(kw) * kh > INT32_MAX, rymErrSizeOverLimit);
  const int64_t T = BoxFilterTileSize(roiSize, maskSize, 1);

  if (kw == 1 && kh == 1)
    return Copy_8u_C4R(reinterpret_cast<const uint8_t*>(pSrc), srcStep, reinterpret_cast<uint8_t*>(pDst), dstStep,
                       roiSize);

  const bool inPlace = pSrc == pDst;
  const BorderRule copy{ruleCode, ruleCode == 6 ? *pBorderValue : 0.0f};
  uint8_t* const base = AlignUp(pBuffer, 64);
  const int32_t aw = (kw - 1) >> 1, ah = (kh - 1) >> 1;
  const bool bandPath = kw < W && kh < H;
  // With the mirror rule a band must hold one source column (row) more than it mirrors.
  const int32_t right = (ruleCode == 3 && bandPath && kw == 2) ? 2 : kw - aw - 1;
  const int32_t bottom = (ruleCode == 3 && bandPath && kh == 2) ? 2 : kh - ah - 1;
  int32_t flags = border & kAllIn;
  if (aw == 0) flags |= kLeftIn | (right == 0 ? kRightIn : 0);
  if (ah == 0) flags |= kTopIn | (bottom == 0 ? kBottomIn : 0);
  const int64_t ringBytes = int64_t(kh) * RoundUpTo(4 * int64_t(W), 64) + RoundUpTo(4 * int64_t(kw), 64) + 64;
  // The driver over the source itself runs after every band, so tile 0 is free for the
  // running sum of a large output, streamed to a destination of aligned floats.
  float* const run = kh > 1 && T >= 4 * int64_t(W) && 4 * int64_t(W) * H >= kStreamBytes &&
                             IsAligned(pDst, alignof(float))
                         ? reinterpret_cast<float*>(base + ringBytes)
                         : nullptr;
  if (flags == kAllIn) {
    BoxFilterDriverStreamed_32f_C1R(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, base, run);
    return rymOk;
  }

  float* tiles[5];
  for (int i = 0; i < 5; ++i) tiles[i] = reinterpret_cast<float*>(base + ringBytes + i * T);
  float* const tile0 = tiles[0];
  const int32_t across = W + kw - 1;

  if (!bandPath) {
    // The whole bordered image in tile 0; in-memory sides are read instead of made up.
    const int32_t nb = kh - ah - 1, nr = kw - aw - 1;
    const int32_t up = (flags & kTopIn) ? ah : 0, lf = (flags & kLeftIn) ? aw : 0;
    const int32_t rows = H + up + ((flags & kBottomIn) ? nb : 0), cols = W + lf + ((flags & kRightIn) ? nr : 0);
    copy(Offset(pSrc, srcStep, -up, -lf), srcStep, cols, rows, tile0, across, H + kh - 1, ah - up, aw - lf);
    BoxFilterDriver_32f_C1R(tile0 + int64_t(ah) * across + aw, across * 4, pDst, dstStep, roiSize, maskSize, base);
    return rymOk;
  }

  const float* src = pSrc;
  float* dst = pDst;
  int32_t w = W, h = H;
  PendingBand pending[4];
  // Runs the driver over a band whose bordered input is in tile 0 (row step tileW floats),
  // into dst or, in place, into tile `slot` (row step outW floats) for the copy back.
  auto runBand = [&](int slot, int32_t tileW, float* out, int32_t outW, int32_t outH, int32_t outTileW) {
    const float* in = tile0 + int64_t(ah) * tileW + aw;
    if (inPlace) {
      pending[slot - 1] = {tiles[slot], outTileW * 4, out, outW, outH};
      BoxFilterDriver_32f_C1R(in, tileW * 4, tiles[slot], outTileW * 4, {outW, outH}, maskSize, base);
    } else {
      BoxFilterDriver_32f_C1R(in, tileW * 4, out, dstStep, {outW, outH}, maskSize, base);
    }
  };
  const int32_t lf = (flags & kLeftIn) ? aw : 0, rt = (flags & kRightIn) ? kw - aw - 1 : 0;
  if (!(flags & kTopIn)) {
    copy(Offset(src, srcStep, 0, -lf), srcStep, W + lf + rt, kh - 1, tile0, across, kh - 1 + ah, ah, aw - lf);
    runBand(1, across, dst, W, ah, across);
    src = Offset(src, srcStep, ah, 0);
    dst = Offset(dst, dstStep, ah, 0);
    h -= ah;
  }
  if (!(flags & kBottomIn)) {
    const int32_t srcRows = ah + bottom;
    copy(Offset(src, srcStep, h - srcRows, -lf), srcStep, W + lf + rt, srcRows, tile0, across, kh - 1 + bottom, 0,
         aw - lf);
    runBand(2, across, Offset(dst, dstStep, h - bottom, 0), W, bottom, across);
    h -= bottom;
  }
  const int32_t down = kh + h - 1;
  if (!(flags & kLeftIn) && h > 0) {
    const int32_t tileW = aw + kw - 1;
    copy(Offset(src, srcStep, -ah, 0), srcStep, kw - 1, down, tile0, tileW, down, 0, aw);
    runBand(3, tileW, dst, aw, h, tileW);
  }
  if (!(flags & kLeftIn)) {
    src += aw;
    dst += aw;
    w -= aw;
  }
  if (!(flags & kRightIn) && h > 0) {
    const int32_t srcCols = aw + right, tileW = kw - 1 + right;
    copy(Offset(src, srcStep, -ah, w - srcCols), srcStep, srcCols, down, tile0, tileW, down, 0, 0);
    runBand(4, tileW, dst + (w - right), right, h, right);
  }
  if (!(flags & kRightIn)) w -= right;
  if (w > 0 && h > 0) BoxFilterDriverStreamed_32f_C1R(src, srcStep, dst, dstStep, {w, h}, maskSize, base, run);
  for (const PendingBand& b : pending)
    if (b.tile && b.w > 0 && b.h > 0)
      Copy_8u_C1R(reinterpret_cast<const uint8_t*>(b.tile), b.tileStep, reinterpret_cast<uint8_t*>(b.dst), dstStep,
                  {b.w * 4, b.h});
  return rymOk;
}

}  // namespace rym
