// What Harris and line suppression share before any pixel is touched: the window geometry,
// the interior tile shape, the work-buffer needs of the pieces, the size query and the
// argument checks.
#include <cstdint>

#include "common/border_code.h"
#include "common/checks.h"
#include "core/arith.h"
#include "features/corners/harris.h"
#include "features/gradient/gradient.h"

namespace rym {

HarrisGeometry MakeHarrisGeometry(int32_t mask, int64_t A) {
  HarrisGeometry g{};
  g.A = A;
  g.r = mask == rymMask5x5 ? 2 : 1;
  g.a1 = (A - 1) / 2;
  g.a2 = A / 2;
  g.mT = g.a1 + g.r;
  g.mB = g.a2 + g.r;
  return g;
}

HarrisTileSize HarrisTileShape(int32_t budget, const HarrisGeometry& g) {
  // The side of a square of `budget` pixels, the width rounded up to whole 16-pixel vectors and
  // the height keeping the extended tile within the budget; neither below 8 windows.
  const int64_t s = int64_t(Sqrt_32f1(float(budget)));
  const int64_t reach = g.a1 + g.a2;
  const int64_t narrow = s - reach > 0 ? s - reach : 0;
  const int64_t tw0 = (narrow + 15) / 16 * 16;
  const int64_t th0 = budget / (tw0 + reach) - reach;
  return HarrisTileSize{tw0 > 8 * g.A ? tw0 : 8 * g.A, th0 > 8 * g.A ? th0 : 8 * g.A};
}

namespace {

int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }

// The needs of a piece of w x h pixels whose planes span eW x eH; a border piece also holds
// the bordered product plane (w + a1 + a2) x (h + a1 + a2) ahead of the box filter's buffer.
RymResult NeedOf(int64_t w, int64_t h, int64_t eW, int64_t eH, bool border, const HarrisGeometry& g, int32_t mask,
                 int32_t elemBytes, int64_t* pBytes) {
  const int64_t bW = w + g.a1 + g.a2, bH = h + g.a1 + g.a2;
  RYM_RETURN_IF(bW > INT32_MAX || bH > INT32_MAX || g.A > INT32_MAX, rymErrSizeOverLimit);
  const int32_t dataType = elemBytes == 1 ? rymElem8u : rymElem32f;
  int32_t grad = 0, box = 0;
  RYM_RETURN_IF_ERROR(GradientBorderGetBufferSize(RymSize32{int32_t(eW), int32_t(eH)}, mask, dataType, 1, &grad));
  RYM_RETURN_IF_ERROR(BoxFilterBorderGetBufferSize(RymSize32{int32_t(w), int32_t(h)},
                                                   RymSize32{int32_t(g.A), int32_t(g.A)}, rymElem32f, 1, &box));
  const HarrisPlaneLayout l = MakeHarrisLayout(eW, eH, elemBytes == 1 ? 2 : 4);
  int64_t scratch = Max(grad, box);
  if (border) {
    // A one-pixel plane of the central differences may take a bordered source block.
    const int64_t block = (eW == 1 || eH == 1) ? (w + 2) * (h + 2) * elemBytes : 0;
    scratch = Max(Max(grad, block), bH * HarrisA32(4 * bW) + box);
  }
  *pBytes = l.scratch + scratch + 64;
  return rymOk;
}

// Distinct piece shapes seen so far (the tiles of a call repeat a handful of shapes).
struct ShapeMemo {
  int64_t w[8], h[8];
  int32_t code[8];
  int n = 0;
  bool Seen(const HarrisPiece& p) {
    for (int i = 0; i < n; ++i)
      if (w[i] == p.w && h[i] == p.h && code[i] == p.code) return true;
    if (n < 8) w[n] = p.w, h[n] = p.h, code[n] = p.code, ++n;
    return false;
  }
};

}  // namespace

RymResult HarrisPieceNeed(const HarrisPiece& p, const HarrisGeometry& g, int32_t mask, int32_t elemBytes,
                          int64_t* pBytes) {
  if (p.interior) return NeedOf(p.w, p.h, p.w + g.a1 + g.a2, p.h + g.a1 + g.a2, false, g, mask, elemBytes, pBytes);
  const int64_t eW = p.w + ((p.code & rymBorderLeftInMemory) ? g.a1 : 0) + ((p.code & rymBorderRightInMemory) ? g.a2 : 0);
  const int64_t eH = p.h + ((p.code & rymBorderTopInMemory) ? g.a1 : 0) + ((p.code & rymBorderBottomInMemory) ? g.a2 : 0);
  return NeedOf(p.w, p.h, eW, eH, true, g, mask, elemBytes, pBytes);
}

RymResult HarrisCallNeed(RymSize32 roi, int32_t border, const HarrisGeometry& g, int32_t mask, int32_t elemBytes,
                         int64_t* pBytes) {
  ShapeMemo memo;
  int64_t most = 0;
  RYM_RETURN_IF_ERROR(ForEachHarrisPiece(roi, border, g, elemBytes == 1 ? kHarrisBudget8u : kHarrisBudget32f,
                                         [&](const HarrisPiece& p) -> RymResult {
                                           if (memo.Seen(p)) return rymOk;
                                           int64_t need = 0;
                                           RYM_RETURN_IF_ERROR(HarrisPieceNeed(p, g, mask, elemBytes, &need));
                                           most = Max(most, need);
                                           return rymOk;
                                         }));
  RYM_RETURN_IF(ExceedsInt32(most), rymErrSizeOverLimit);
  *pBytes = most;
  return rymOk;
}

RymResult HarrisBufferSize(RymSize32 roi, int32_t mask, uint32_t avgWndSize, int32_t dataType, int32_t numChannels,
                           int32_t* pBufferSize) {
  RYM_RETURN_IF(!pBufferSize, rymErrNullPointer);
  RYM_RETURN_IF(roi.width < 1 || roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF(mask != rymMask3x3 && mask != rymMask5x5, rymErrBadMaskSize);
  RYM_RETURN_IF(dataType != rymElem8u && dataType != rymElem32f, rymErrBadElemType);
  RYM_RETURN_IF(numChannels != 1, rymErrChannelCount);
  // The operations refuse windows of 2^31 and more, so no size is given for them either.
  RYM_RETURN_IF(avgWndSize == 0 || avgWndSize > uint32_t(INT32_MAX), rymErrBadSize);
  const int32_t e = dataType == rymElem8u ? 1 : 4;
  const HarrisGeometry g = MakeHarrisGeometry(mask, avgWndSize);
  const int64_t W = roi.width, H = roi.height, reach = g.a1 + g.a2;

  // The published formula: the whole region as one bordered piece, or the tile shapes
  // (clamped to the region) and the four bands, each with its full window margins.
  int64_t size = 0;
  const auto take = [&](int64_t w, int64_t h, bool border) -> RymResult {
    int64_t need = 0;
    RYM_RETURN_IF_ERROR(NeedOf(w, h, w + reach, h + reach, border, g, mask, e, &need));
    size = Max(size, need);
    return rymOk;
  };
  if (W <= g.mT + g.mB || H <= g.mT + g.mB) {
    RYM_RETURN_IF_ERROR(take(W, H, true));
  } else {
    const HarrisTileSize t = HarrisTileShape(e == 1 ? kHarrisBudget8u : kHarrisBudget32f, g);
    const int64_t TW = t.tw < W ? t.tw : W, TH = t.th < H ? t.th : H;
    const int64_t restW = W % TW, restH = H % TH;
    RYM_RETURN_IF_ERROR(take(TW, TH, false));
    if (restH > 0) RYM_RETURN_IF_ERROR(take(TW, restH, false));
    if (restW > 0) RYM_RETURN_IF_ERROR(take(restW, TH, false));
    if (restW > 0 && restH > 0) RYM_RETURN_IF_ERROR(take(restW, restH, false));
    RYM_RETURN_IF_ERROR(take(W, g.mT, true));
    RYM_RETURN_IF_ERROR(take(g.mT, H, true));
    RYM_RETURN_IF_ERROR(take(g.mB, H, true));
    RYM_RETURN_IF_ERROR(take(W, g.mB, true));
  }
  // What the pieces of a call truly take, for every combination of side flags: never less
  // than the formula, more where a piece's own scratch is larger.
  for (int32_t flags = 0; flags < 16; ++flags) {
    int64_t need = 0;
    RYM_RETURN_IF_ERROR(HarrisCallNeed(roi, rymBorderReplicate | (flags << 4), g, mask, e, &need));
    size = Max(size, need);
  }
  return StoreQueriedSize(size, pBufferSize);
}

RymResult CheckHarrisCall(const HarrisCheckArgs& a) {
  RYM_RETURN_IF(!a.src || !a.dst || (a.hasFeature && !a.feature) || !a.buffer, rymErrNullPointer);
  RYM_RETURN_IF(a.roi.width < 1 || a.roi.height < 1, rymErrBadSize);
  RYM_RETURN_IF((a.srcStepMultiple4 && a.srcStep % 4 != 0) || (a.dstStepMultiple4 && a.dstStep % 4 != 0),
                rymErrStepNotMultiple);
  const bool mask33 = a.mask == rymMask3x3, mask55 = a.mask == rymMask5x5;
  if (a.kind == kHarrisSobel) {
    RYM_RETURN_IF(!mask33 && !mask55, rymErrBadMaskSize);
  } else if (a.kind == kHarrisScharr || a.kind == kHarrisCentral) {
    RYM_RETURN_IF(!mask33, rymErrBadMaskSize);
  } else {
    return rymErrBadFilterKind;
  }
  RYM_RETURN_IF(!IsPipelineBorderCode(a.border) ||
                    (!a.mirrorAllowed && a.border != rymBorderAllInMemory && BorderRule(a.border) == rymBorderMirror),
                rymErrBadBorder);
  RYM_RETURN_IF(int32_t(a.avgWndSize) < 1, rymErrBadSize);
  // Steps shorter than a row (a step of 0 included) would read rows over one another.
  const int64_t W = a.roi.width;
  RYM_RETURN_IF(a.srcStep < W * a.srcBytes || (a.hasFeature && a.featureStep < W) || a.dstStep < W * a.dstBytes,
                rymErrBadStep);
  RYM_RETURN_IF(a.hasFeature && a.feature == a.dst, rymErrInPlace);
  // Pieces read the source around themselves after earlier pieces wrote their results.
  RYM_RETURN_IF(a.src == a.dst, rymErrInPlace);
  // A region the size query refuses has no buffer large enough for it, whatever this call's
  // own layout needs.
  int32_t reported = 0;
  RYM_RETURN_IF_ERROR(HarrisBufferSize(a.roi, a.mask, a.avgWndSize, a.srcBytes == 1 ? rymElem8u : rymElem32f, 1,
                                       &reported));
  const HarrisGeometry g = MakeHarrisGeometry(a.mask, a.avgWndSize);
  int64_t need = 0;
  return HarrisCallNeed(a.roi, a.border, g, a.mask, a.srcBytes, &need);
}

}  // namespace rym
