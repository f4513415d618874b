// Harris corner response and line suppression: one pipeline (gradients, products, window
// means) run piece by piece over the region, with the last step (the response, or the line
// test) as a parameter. The region is cut into border bands, whose sides beyond the image
// are made up by the border rule, and interior tiles read wholly from memory.
#pragma once

#include <cstdint>

#include "rymcv.h"

namespace rym {

// Gradient filters of both operations.
enum HarrisGradKind : int32_t { kHarrisSobel = 2, kHarrisScharr = 5, kHarrisCentral = 8 };

// Reach of the gradient (r) and of the window (a1 left and up, a2 right and down), and the
// margins a piece reads above/left (mT) and below/right (mB) of itself.
struct HarrisGeometry {
  int64_t A, r, a1, a2, mT, mB;
};
HarrisGeometry MakeHarrisGeometry(int32_t mask, int64_t A);

// Pixel budget of an interior tile, window margins included: 8u and 32f sources.
constexpr int32_t kHarrisBudget8u = 8827;   // 256000 / 29
constexpr int32_t kHarrisBudget32f = 7111;  // 256000 / 36

// Interior tile width and height, before clamping to the middle region.
struct HarrisTileSize {
  int64_t tw, th;
};
HarrisTileSize HarrisTileShape(int32_t budget, const HarrisGeometry& g);

// One piece: w x h destination pixels at (x0, y0) of the region; a border piece carries its
// border code (the caller's rule, with the flags of the sides that lie inside the image).
struct HarrisPiece {
  int64_t x0, y0, w, h;
  int32_t code;
  bool interior;
};

// Calls visit(piece) for every piece in processing order (bands: top, left, right, bottom;
// then the tiles row by row); stops at the first status other than rymOk and returns it.
template <class Visit>
RymResult ForEachHarrisPiece(RymSize32 roi, int32_t border, const HarrisGeometry& g, int32_t budget, Visit&& visit) {
  const int64_t W = roi.width, H = roi.height;
  if (W <= g.mT + g.mB || H <= g.mT + g.mB) return visit(HarrisPiece{0, 0, W, H, border, false});
  const int64_t tB = (border & rymBorderTopInMemory) ? 0 : g.mT;
  const int64_t bB = (border & rymBorderBottomInMemory) ? 0 : g.mB;
  const int64_t lB = (border & rymBorderLeftInMemory) ? 0 : g.mT;
  const int64_t rB = (border & rymBorderRightInMemory) ? 0 : g.mB;
  const int64_t midH = H - tB - bB, midW = W - lB - rB;
  const HarrisPiece bands[4] = {{0, 0, W, tB, border | 0x20, false},
                                {0, tB, lB, midH, border | 0xB0, false},
                                {W - rB, tB, rB, midH, border | 0x70, false},
                                {0, H - bB, W, bB, border | 0x10, false}};
  for (const HarrisPiece& b : bands)
    if (b.w > 0 && b.h > 0) {
      const RymResult st = visit(b);
      if (st != rymOk) return st;
    }
  const HarrisTileSize t = HarrisTileShape(budget, g);
  const int64_t TW = t.tw < midW ? t.tw : midW, TH = t.th < midH ? t.th : midH;
  for (int64_t y = 0; y < midH; y += TH) {
    const int64_t h = midH - y < TH ? midH - y : TH;
    for (int64_t x = 0; x < midW; x += TW) {
      const int64_t w = midW - x < TW ? midW - x : TW;
      const RymResult st = visit(HarrisPiece{lB + x, tB + y, w, h, rymBorderAllInMemory, true});
      if (st != rymOk) return st;
    }
  }
  return rymOk;
}

// Planes of one piece, in bytes from the 64-aligned buffer start: dx, dy (g-byte elements),
// the three products, then the scratch of the services; rows start on 32-byte boundaries.
struct HarrisPlaneLayout {
  int64_t gStride, pStride;
  int64_t dx, dy, xx, xy, yy, scratch;
};
inline int64_t HarrisA32(int64_t n) { return (n + 31) & ~int64_t(31); }
inline HarrisPlaneLayout MakeHarrisLayout(int64_t eW, int64_t eH, int64_t g) {
  HarrisPlaneLayout l{};
  l.gStride = HarrisA32(g * eW);
  l.pStride = HarrisA32(4 * eW);
  l.dx = 0;
  l.dy = l.gStride * eH;
  l.xx = 2 * l.gStride * eH;
  l.xy = l.xx + l.pStride * eH;
  l.yy = l.xy + l.pStride * eH;
  l.scratch = l.yy + l.pStride * eH;
  return l;
}

// Work-buffer bytes one piece needs (its planes, the scratch of the services it calls, and
// 64 for the rounding of the buffer start); elemBytes 1 (8u sources) or 4 (32f). A service
// size query that fails gives its status.
RymResult HarrisPieceNeed(const HarrisPiece& p, const HarrisGeometry& g, int32_t mask, int32_t elemBytes,
                          int64_t* pBytes);
// The largest piece need of a call with this border code (a layout beyond int32 bytes is
// refused with rymErrSizeOverLimit).
RymResult HarrisCallNeed(RymSize32 roi, int32_t border, const HarrisGeometry& g, int32_t mask, int32_t elemBytes,
                         int64_t* pBytes);
// The shared size query (checks included) of Harris and line suppression.
RymResult HarrisBufferSize(RymSize32 roi, int32_t mask, uint32_t avgWndSize, int32_t dataType, int32_t numChannels,
                           int32_t* pBufferSize);

// The arguments both operations check, and the order: null pointers (source, destination,
// feature image when present, buffer); size; steps not a multiple of 4 (where asked); filter
// kind and mask; border code (mirror only where allowed); window; steps below the row;
// feature image at the destination; source at the destination; a layout beyond int32 bytes.
struct HarrisCheckArgs {
  const void* src;
  int64_t srcStep;
  int32_t srcBytes;  // element bytes of the source
  const void* feature;
  int64_t featureStep;
  bool hasFeature;
  const void* dst;
  int64_t dstStep;
  int32_t dstBytes;
  RymSize32 roi;
  int32_t kind, mask, border;
  uint32_t avgWndSize;
  const void* buffer;
  bool srcStepMultiple4, dstStepMultiple4, mirrorAllowed;
};
RymResult CheckHarrisCall(const HarrisCheckArgs& a);

// ---- The pipeline ----

// Last steps: one row of w pixels at (x, y) of the region from the three window means.
struct HarrisResponseStep {
  float k, c;  // c = A^4 scale
  float* dst;
  int64_t dstStep;
};
struct LineTestStep {
  float threshold;
  const uint8_t* feature;
  int64_t featureStep;
  uint8_t* dst;
  int64_t dstStep;
};
// The scalar forms of the dispatched rows of harris_kernels.h, which match them bit for bit.
void HarrisResponseRowScalar_32f(const float* sxx, const float* sxy, const float* syy, float* dst, int64_t n,
                                 float k, float c);
void LineTestRowScalar_8u(const float* sxx, const float* sxy, const float* syy, const uint8_t* feature,
                          uint8_t* dst, int64_t n, float threshold);

// A checked call of the pipeline: source, gradient choice, window and border; work is the
// caller's buffer (rounded up to 64 bytes here).
template <typename T>
struct HarrisSource {
  const T* src;
  int64_t srcStep;
  RymSize32 roi;
  int32_t kind, mask;
  HarrisGeometry g;
  int32_t border;
  T borderValue;
  uint8_t* work;
};

// The named tile routines: one border piece (or the whole region) with its code, or one
// interior tile read wholly from memory.
RymResult HarrisCornerBorderTile_32f_C1R(const HarrisSource<float>& s, const HarrisResponseStep& out,
                                         const HarrisPiece& p);
RymResult HarrisCornerBorderTile_8u32f_C1R(const HarrisSource<uint8_t>& s, const HarrisResponseStep& out,
                                           const HarrisPiece& p);
RymResult HarrisCornerTile_32f_C1R(const HarrisSource<float>& s, const HarrisResponseStep& out, const HarrisPiece& p);
RymResult HarrisCornerTile_8u32f_C1R(const HarrisSource<uint8_t>& s, const HarrisResponseStep& out,
                                     const HarrisPiece& p);
RymResult LineSuppressionBorderTile_8u_C1R(const HarrisSource<uint8_t>& s, const LineTestStep& out,
                                           const HarrisPiece& p);
RymResult LineSuppressionTile_8u_C1R(const HarrisSource<uint8_t>& s, const LineTestStep& out, const HarrisPiece& p);

// Central differences dx = P(x+1) - P(x-1), dy = P(y-1) - P(y+1) of a region, P read from
// memory inside it and beyond flagged sides, else by the rule (1: the edge pixel; 3: the
// difference across the edge is 0; 6: the value). Steps in bytes.
void CentralDiffBorder_32f_C1R(const float* src, int64_t srcStep, float* dx, int64_t dxStep, float* dy,
                               int64_t dyStep, RymSize32 size, int32_t code, float value);
void CentralDiffBorder_8u16s_C1R(const uint8_t* src, int64_t srcStep, int16_t* dx, int64_t dxStep, int16_t* dy,
                                 int64_t dyStep, RymSize32 size, int32_t code, uint8_t value);

// Runs every piece of a checked call through the named tile routines.
RymResult RunHarris_32f(const HarrisSource<float>& s, const HarrisResponseStep& out);
RymResult RunHarris_8u32f(const HarrisSource<uint8_t>& s, const HarrisResponseStep& out);
RymResult RunLineSuppression_8u(const HarrisSource<uint8_t>& s, const LineTestStep& out);

}  // namespace rym
