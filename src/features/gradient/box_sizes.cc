// Work-buffer size of the 32f box filter with border: the larger of the band-shaped sum and
// the ring-and-tiles layout the filter carves. Every sum is formed in 64 bits.
#include <algorithm>
#include <cstdint>

#include "common/align.h"
#include "common/checks.h"
#include "features/gradient/gradient.h"

namespace rym {

namespace {

// Sizes widened to 64 bits, with the mask's reach around its anchor: aw columns to the left and
// right columns to the right, so aw + 1 + right = kw; ah and bottom do the same for rows.
struct BoxGeometry {
  int64_t w, h, kw, kh, aw, ah, right, bottom;
};
BoxGeometry Geometry(RymSize32 roi, RymSize32 mask) {
  // An even mask reaches one further right and down: width 4 gives aw = 1 and right = 2, width 3
  // gives 1 and 1, width 1 gives 0 and 0.
  const int64_t aw = (int64_t(mask.width) - 1) >> 1, ah = (int64_t(mask.height) - 1) >> 1;
  return {roi.width, roi.height, mask.width, mask.height, aw, ah, mask.width - aw - 1, mask.height - ah - 1};
}

// Bytes per element; 0 marks an unsupported type, which the public query rejects.
int64_t ElemBytesOf(int32_t type) {
  switch (type) {
    case rymElem8u: return 1;
    case rymElem16u:
    case rymElem16s: return 2;
    case rymElem32f: return 4;
    default: return 0;
  }
}

}  // namespace

// Bytes of one tile of 4-byte elements, or -1 when it has too many. For a 100x50 region, a 3x3
// mask and one channel, the bands need 102 * 3 = 306 and 52 * 3 = 156 elements; the larger takes
// 1224 bytes, rounded to 1280, plus 64.
int64_t BoxFilterTileSize(RymSize32 roi, RymSize32 mask, int32_t channels) {
  const BoxGeometry g = Geometry(roi, mask);
  int64_t n = 0;
  // A mask as large as the region in either dimension takes the whole padded region as one tile.
  if (g.kw >= g.w || g.kh >= g.h) {
    n = (g.w + g.kw - 1) * (g.h + g.kh - 1);
  } else {
    // A mask dimension of 2 takes a band two pixels wide (the mirror rule's), for every rule.
    const int64_t b = g.kh == 2 ? 2 : g.bottom, r = g.kw == 2 ? 2 : g.right;
    if (b > 0) n = (g.w + g.kw - 1) * (g.kh + b - 1);
    if (r > 0) n = std::max(n, (g.h + g.kh - 1) * (g.kw + r - 1));
  }
  // The limit applies to the element count, before channels and element bytes are multiplied in.
  if (n > INT32_MAX) return -1;
  return RoundUpTo(4 * channels * n, 64) + 64;
}

// Five tiles, mask.height rows of the region's width, one row of the mask's width and 64 spare
// bytes; pSize is written only on success.
RymResult BoxFilterRingTileSize(RymSize32 roi, RymSize32 mask, int32_t channels, int64_t* pSize) {
  const int64_t tile = BoxFilterTileSize(roi, mask, channels);
  RYM_RETURN_IF(tile < 0, rymErrSizeOverLimit);
  *pSize = 5 * tile + int64_t(mask.height) * RoundUpTo(4 * int64_t(channels) * roi.width, 64) +
           RoundUpTo(4 * int64_t(channels) * mask.width, 64) + 64;
  return rymOk;
}

// The data type plays no part, as the layout counts 4 bytes an element.
RymResult BoxFilterWorkSize(RymSize32 roi, RymSize32 mask, int32_t, int32_t channels, int64_t* pSize) {
  return BoxFilterRingTileSize(roi, mask, channels, pSize);
}

RymResult BoxFilterBandSizes(RymSize32 roi, RymSize32 mask, int32_t dataType, int32_t channels, int64_t* p0,
                             int64_t* p1, int64_t* p2, int64_t* p3) {
  const BoxGeometry g = Geometry(roi, mask);
  const int64_t c = channels, e = ElemBytesOf(dataType);
  const int64_t across = g.w + g.kw - 1, down = g.h + g.kh - 1;
  *p0 = 4 * c *
        (2 * across * (g.kh - 1 + g.bottom) + 2 * down * (g.kw - 1 + g.right) + (g.kh == 2 ? across : 0) +
         (g.kw == 2 ? down : 0));
  const bool sixteenBit = dataType == rymElem16u || dataType == rymElem16s;
  // Several channels share one formula; type and mask shape matter only for a single channel.
  if (c != 1) {
    *p1 = 16 * (g.w + g.kw + 3);
  } else if (sixteenBit && g.kw == 3 && g.kh == 3) {
    *p1 = RoundUpTo(8 * g.w, 64) + 64;
  } else if (sixteenBit && g.kw == 5 && g.kh == 5) {
    *p1 = RoundUpTo(16 * g.w, 128) + 64;
  } else if (sixteenBit) {
    *p1 = 4 * (g.w + g.kw + 3) + 4 * (g.w + g.kw) + 140;
  } else {
    *p1 = 4 * (g.w + g.kw + 3);
  }
  // A 3x3 mask counts as large from a 6x6 region up; below that, p2 must also cover the whole
  // padded region.
  const bool large = g.w >= 2 * g.kw && g.h >= 2 * g.kh;
  const int64_t rows = (g.ah + 1) * RoundUpTo(c * g.w * e, 32) + 64;
  if (large && dataType == rymElem32f && c == 1) {
    *p2 = 4 * g.kh * RoundUpTo(g.w, 8) + 64;
    *p3 = 0;
  } else {
    *p2 = large ? rows : std::max(rows, e * c * across * down);
    *p3 = 8 * (g.ah + 1);
  }
  return rymOk;
}

RymResult BoxFilterBorderGetBufferSize(RymSize32 roi, RymSize32 mask, int32_t dataType, int32_t numChannels,
                                       int32_t* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(mask.width < 1 || mask.height < 1, rymErrBadMaskSize);
  RYM_RETURN_IF(ElemBytesOf(dataType) == 0, rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1 && numChannels != 3 && numChannels != 4, rymErrChannelCount);
  int64_t p[4], ring = 0;
  // The status can be dropped: this call returns only rymOk and sets all four parts.
  BoxFilterBandSizes(roi, mask, dataType, numChannels, &p[0], &p[1], &p[2], &p[3]);
  RYM_RETURN_IF_ERROR(BoxFilterWorkSize(roi, mask, dataType, numChannels, &ring));
  // The buffer must fit either layout, hence the maximum and not the sum.
  return StoreQueriedSize(std::max(p[0] + p[1] + p[2] + p[3], ring), pBufferSize);
}

}  // namespace rym
