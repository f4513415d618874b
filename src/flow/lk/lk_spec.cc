// The tracking spec: its size query, the three Init functions and the work-area layout that
// the size query and every tracking call share.
#include <cstdint>
#include <cstring>

#include "common/checks.h"
#include "common/size_math.h"
#include "common/status.h"
#include "features/gradient/gradient.h"
#include "flow/lk/lk.h"
#include "rymcv.h"

namespace rym {
namespace {

// Sizes, lays out and initialises one caller-supplied block: a spec header followed by an aligned
// work area. LkSpecSize runs MakeLkLayout on the largest planes the image size can need, and both
// the size query and InitPyrLK rely on its result. InitPyrLK allocates nothing; it builds the
// header on the stack, points it at the work area and copies it to the front of the block. Callers
// ask for the size first, then call the Init of the same element type with the same window and
// image size.
bool IsTrackedType(int32_t t) { return t == rymElem8u || t == rymElem16u || t == rymElem32f; }

}  // namespace

// Offsets count from the start of the work area. For 8u and winSize 5 a window takes 7 * 7 * 2 =
// 98 bytes, so the windows start at 640, scratch0 at 1032, scratch1 at 1480 and the planes at
// 1928. Zero plane sides leave out both the planes and the filter buffer.
LkLayout MakeLkLayout(int32_t elemType, int64_t winSize, int64_t planeW, int64_t planeH, int64_t filterBytes) {
  const bool is8u = elemType == rymElem8u;
  const CheckedSize w = winSize, w2 = CheckedSize(winSize) + 2;
  const int64_t winElem = is8u ? 2 : 4;
  LkLayout l{};
  // Ten pointer tables of 64 bytes (one slot), then the four windows.
  CheckedSize at = 640;
  const CheckedSize win = w2 * w2 * winElem;
  const CheckedSize scratch = is8u ? (w + 3) * ((w * 2) + 4) * 4 : (w + 3) * ((w * 4) + 8) * 4;
  l.windows = at.value();
  l.winBytes = win.value();
  at = (at + win * 4).AlignedUp(4);
  l.scratch0 = at.value();
  at = (at + scratch).AlignedUp(4);
  l.scratch1 = at.value();
  at = at + scratch;
  l.planes = at.value();
  if (planeW > 0 && planeH > 0) {
    const int64_t count = elemType == rymElem16u ? 3 : 2;
    const CheckedSize plane = CheckedSize(planeW) * planeH * winElem;
    l.planeBytes = plane.value();
    at = at + plane * count;
    l.filterBuf = at.value();
    at = at + filterBytes;
  } else {
    l.filterBuf = at.value();
  }
  // Stored without value(), so an overflow in any step above is still visible to LkSpecSize
  // through over().
  l.end = at;
  return l;
}

CheckedSize LkFilterBytes(int32_t elemType, int64_t width, int64_t height) {
  // LkSpecSize adds 5 to each side in 64 bits, so a side near INT32_MAX can exceed int32 here and
  // must be caught before the narrowing casts.
  if (width > INT32_MAX || height > INT32_MAX) return CheckedSize::Over();
  const bool is8u = elemType == rymElem8u;
  int32_t n = 0;
  const RymResult st = ScharrBorderGetBufferSize(RymSize32{int32_t(width), int32_t(height)}, rymMask3x3,
                                                 is8u ? rymElem8u : rymElem32f, is8u ? rymElem16s : rymElem32f, 1,
                                                 &n);
  if (st != rymOk) return CheckedSize::Over();
  return n;
}

CheckedSize LkSpecSize(int32_t elemType, int64_t winSize, RymSize32 roiSize) {
  const int64_t W5 = int64_t(roiSize.width) + 5, H5 = int64_t(roiSize.height) + 5;
  const CheckedSize t = (CheckedSize(winSize) + 3) * (CheckedSize(winSize) + 3);
  const CheckedSize n = LkFilterBytes(elemType, W5, H5);
  const CheckedSize wh = CheckedSize(W5) * H5;
  CheckedSize formula;
  if (elemType == rymElem8u)
    formula = t * 40 + n * 2 + wh * 4 + 130;
  else if (elemType == rymElem16u)
    formula = t * 48 + n * 4 + wh * 12 + 124;
  else
    formula = t * 48 + n * 4 + wh * 8 + 124;
  // The largest gradient-image level is smaller than roiSize in both sides.
  const int64_t pw = roiSize.width > 1 && roiSize.height > 1 ? W5 - 1 : 0;
  // A 640 x 480 image reserves planes of 644 x 484, which is 623392 bytes each for 8u. An image
  // one pixel wide or high has no smaller level and gets no planes.
  const int64_t ph = pw > 0 ? H5 - 1 : 0;
  // Passing 0 for an overflowed n loses nothing, because n is also a term of formula and makes
  // that one overflow.
  const LkLayout l = MakeLkLayout(elemType, winSize, pw, ph, n.over() ? 0 : n.value());
  const CheckedSize need = CheckedSize(kLkHeaderBytes) + 15 + l.end;
  if (formula.over() || need.over()) return CheckedSize::Over();
  // The larger of the two wins, so the block holds the real layout even where the formula gives
  // less.
  return formula.value() >= need.value() ? formula : need;
}

}  // namespace rym

namespace {

RymResult InitPyrLK(int32_t elemType, RymOpticalFlowPyrLKSpec** ppSpec, RymSize32 roiSize, int winSize, int hint,
                    uint8_t* pMem) {
  RYM_RETURN_IF(winSize <= 0 || roiSize.height <= 0 || roiSize.width <= 0, rymErrBadSize);
  RYM_RETURN_IF(!ppSpec || !pMem, rymErrNullPointer);
  RYM_RETURN_IF(!rym::LkSpecSize(elemType, winSize, roiSize).FitsInt32(), rymErrSizeOverLimit);
  RymOpticalFlowPyrLKSpec h{};
  h.roiSize = roiSize;
  h.slotCount = 1;
  h.elemType = elemType;
  h.hint = hint;
  h.winSize = winSize;
  // The work area starts at the next multiple of 16 after the header: a header ending at 0x1008
  // gives 0x1010. This can skip up to 15 bytes, which LkSpecSize has added. The stored address is
  // absolute, so the block must stay where it is after Init.
  const uintptr_t end = reinterpret_cast<uintptr_t>(pMem) + uintptr_t(rym::kLkHeaderBytes);
  h.work = reinterpret_cast<void*>((end + 15) & ~uintptr_t(15));
  std::memcpy(pMem, &h, sizeof(h));  // the header need not be aligned
  *ppSpec = reinterpret_cast<RymOpticalFlowPyrLKSpec*>(pMem);
  return rymOk;
}

}  // namespace

extern "C" RYM_API RymResult rymiOpticalFlowPyrLKGetSize(int winSize, RymSize32 roiSize, RymElemType elemType,
                                                         int hint, int* pSize) {
  (void)hint;
  RYM_RETURN_IF(winSize <= 0 || roiSize.height <= 0 || roiSize.width <= 0, rymErrBadSize);
  RYM_RETURN_IF(!rym::IsTrackedType(int32_t(elemType)), rymErrBadElemType);
  RYM_RETURN_IF(!pSize, rymErrNullPointer);
  return rym::StoreSize32(rym::LkSpecSize(int32_t(elemType), winSize, roiSize), pSize);
}

extern "C" RYM_API RymResult rymiOpticalFlowPyrLKInit_8u_C1R(RymOpticalFlowPyrLKSpec** ppSpec, RymSize32 roiSize,
                                                             int winSize, int hint, uint8_t* pMem) {
  return InitPyrLK(rymElem8u, ppSpec, roiSize, winSize, hint, pMem);
}
extern "C" RYM_API RymResult rymiOpticalFlowPyrLKInit_16u_C1R(RymOpticalFlowPyrLKSpec** ppSpec,
                                                              RymSize32 roiSize, int winSize, int hint,
                                                              uint8_t* pMem) {
  return InitPyrLK(rymElem16u, ppSpec, roiSize, winSize, hint, pMem);
}
extern "C" RYM_API RymResult rymiOpticalFlowPyrLKInit_32f_C1R(RymOpticalFlowPyrLKSpec** ppSpec,
                                                              RymSize32 roiSize, int winSize, int hint,
                                                              uint8_t* pMem) {
  return InitPyrLK(rymElem32f, ppSpec, roiSize, winSize, hint, pMem);
}
