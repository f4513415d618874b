// Haar classifier specs: the size query, the upright and tilted Init functions, tilting of
// selected classifiers and the window extent. Sizes, F and corner sums are formed in 64
// bits; Init checks every rectangle before it writes a byte, so a refused call leaves the
// block as it was.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/checks.h"
#include "common/size_math.h"
#include "common/status.h"
#include "detection/haar/haar_spec.h"
#include "rymcv.h"

namespace rym {
namespace {

// Block bytes of a spec with n classifiers and F rectangles; 32f specs add the 16 bytes
// behind the offsets and two f32 rows of `width` elements, each rounded up to 16 bytes.
CheckedSize HaarBlockBytes(HaarKind kind, int64_t n, int64_t rects, int64_t width) {
  CheckedSize s = CheckedSize(64) + CheckedSize(32) * n + CheckedSize(36) * rects + 64 + CheckedSize(16) * rects;
  if (kind == HaarKind::k32f) s += CheckedSize(16) + CheckedSize(2) * (CheckedSize(4) * width).AlignedUp(16);
  return s;
}

// Sum of the counts, after every count has been checked to be at least 1.
RymResult CheckCounts(const int32_t* pNum, int32_t length, int64_t* rects) {
  int64_t f = 0;
  for (int32_t i = 0; i < length; ++i) {
    RYM_RETURN_IF(pNum[i] < 1, rymErrBadSize);
    f += pNum[i];
  }
  *rects = f;
  return rymOk;
}

using Corners = int64_t[4][2];

// The corners of a caller rectangle in the upright or tilted layout, in 64 bits.
void CornersOf(const RymRect32& r, bool tilted, Corners c) {
  const int64_t x = r.x, y = r.y, w = r.width, h = r.height;
  if (tilted) {
    const int64_t t[4][2] = {{x + w - h, y + w + h}, {x - h, y + h}, {x + w, y + w}, {x, y}};
    std::memcpy(c, t, sizeof t);
  } else {
    const int64_t t[4][2] = {{x + w, y + h}, {x, y + h}, {x + w, y}, {x, y}};
    std::memcpy(c, t, sizeof t);
  }
}

bool RectAcceptable(const RymRect32& r, bool tilted) {
  if (r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1) return false;
  if (tilted && int64_t(r.height) > int64_t(r.x) + 1) return false;
  Corners c;
  CornersOf(r, tilted, c);
  for (auto& p : c)
    for (int64_t v : p)
      if (v > INT32_MAX || v < INT32_MIN) return false;
  return true;
}

// The placement of classifiers: upright specs take count 2, then 3, then the rest; tilted
// specs keep the caller order. Calls visit(i, first) for each classifier in that order, with
// the index of its first rectangle in the caller's arrays.
template <typename Visit>
void ForEachPlaced(const int32_t* pNum, int32_t length, bool tilted, Visit visit) {
  for (int pass = tilted ? 3 : 0; pass < (tilted ? 4 : 3); ++pass) {
    int64_t first = 0;
    for (int32_t i = 0; i < length; first += pNum[i], ++i) {
      const int32_t c = pNum[i];
      if (pass == 3 || (pass == 0 && c == 2) || (pass == 1 && c == 3) || (pass == 2 && c != 2 && c != 3))
        visit(i, first);
    }
  }
}

template <typename T>
uint32_t BitsOf(T v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

template <typename T>
RymResult InitHaar(void* pState, const RymRect32* pFeature, const T* pWeight, const T* pThreshold, const T* pVal1,
                   const T* pVal2, const int32_t* pNum, int32_t length, bool tilted) {
  RYM_RETURN_IF(!pState || !pFeature || !pWeight || !pThreshold || !pVal1 || !pVal2 || !pNum, rymErrNullPointer);
  RYM_RETURN_IF(length < 1, rymErrBadSize);
  int64_t rects = 0;
  RYM_RETURN_IF_ERROR(CheckCounts(pNum, length, &rects));
  const HaarKind kind = std::is_same_v<T, float> ? HaarKind::k32f : HaarKind::k32s;
  // A block the size query cannot report (its width-free part already beyond int32).
  RYM_RETURN_IF(!HaarBlockBytes(kind, length, rects, 0).FitsInt32(), rymErrSizeOverLimit);

  // Every rectangle in placement order before anything is written.
  bool bad = false;
  ForEachPlaced(pNum, length, tilted, [&](int32_t i, int64_t s) {
    if (bad) return;
    for (int32_t r = 0; r < pNum[i] && !bad; ++r) bad = !RectAcceptable(pFeature[s + r], tilted);
  });
  RYM_RETURN_IF(bad, rymErrBadArgument);

  const uintptr_t base = reinterpret_cast<uintptr_t>(pState);
  HaarHeader h{};
  h.n = length;
  h.rects = int32_t(rects);
  h.entries = base + 64;
  uintptr_t entryAt = base + 64;
  uintptr_t rectAt = base + uintptr_t(64 + 32 * int64_t(length));
  int32_t placed = 0;
  ForEachPlaced(pNum, length, tilted, [&](int32_t i, int64_t s) {
    HaarEntry e{};
    e.count = pNum[i];
    e.firstRect = rectAt;
    e.threshold = BitsOf(pThreshold[i]);
    e.val1 = BitsOf(pVal1[i]);
    e.val2 = BitsOf(pVal2[i]);
    e.tag = int32_t(uint32_t(i) << 8) | (tilted ? kHaarTagTilted : 0);
    StoreAt(entryAt, e);
    entryAt += sizeof(HaarEntry);
    for (int32_t r = 0; r < pNum[i]; ++r) {
      Corners c;
      CornersOf(pFeature[s + r], tilted, c);
      HaarRect rec{};
      for (int k = 0; k < 4; ++k) {
        rec.corner[k][0] = int32_t(c[k][0]);
        rec.corner[k][1] = int32_t(c[k][1]);
      }
      rec.weight = BitsOf(pWeight[s + r]);
      StoreAt(rectAt, rec);
      rectAt += sizeof(HaarRect);
    }
    ++placed;
    if (!tilted && pNum[i] == 2) h.count2 = placed;
    if (!tilted && (pNum[i] == 2 || pNum[i] == 3)) h.count23 = placed;
  });
  h.flags = tilted ? int32_t(kHaarFlagTilted) : 0;
  h.work = (base + uintptr_t(HaarRectsEnd(length, rects)) + 63) & ~uintptr_t(63);
  h.kind = uint32_t(kind);
  h.self = base;
  StoreAt(base, h);
  return rymOk;
}

RymResult TiltHaar(const uint8_t* pMask, int flag, void* pState) {
  RYM_RETURN_IF(!pState, rymErrNullPointer);
  RYM_RETURN_IF(!pMask, rymErrNullPointer);
  HaarHeader h = ReadHaarHeader(pState);
  RYM_RETURN_IF(h.flags & kHaarFlagTilted, rymErrBadArgument);
  RYM_RETURN_IF(!HaarSpecBuiltHere(pState, h), rymErrBadSpec);
  bool any = false;
  for (int32_t i = 0; i < h.n; ++i) any = any || pMask[i] != 0;
  if (!any) return rymOk;
  // Each caller position appears in exactly one entry, so one pass over the entries tilts
  // the same classifiers as a search per marked position.
  for (int32_t k = 0; k < h.n; ++k) {
    HaarEntry e = ReadHaarEntry(h, k);
    if (!pMask[e.tag >> 8]) continue;
    e.tag |= kHaarTagTilted;
    StoreAt(uintptr_t(h.entries) + uintptr_t(k) * sizeof(HaarEntry), e);
    for (int32_t r = 0; r < e.count; ++r) {
      HaarRect rec = ReadHaarRect(e.firstRect, r);
      // Corner arithmetic wraps like the machine: the caller keeps the corners in range.
      const uint32_t x = uint32_t(rec.corner[3][0]), y = uint32_t(rec.corner[3][1]);
      const uint32_t w = uint32_t(rec.corner[0][0]) - x, hh = uint32_t(rec.corner[0][1]) - y;
      const uint32_t up[4][2] = {{x + w - hh, y + w + hh}, {x - hh, y + hh}, {x + w, y + w}, {x, y}};
      const uint32_t down[4][2] = {{x, y + hh}, {x - hh, y}, {x + w, y + hh - w}, {x + w - hh, y - w}};
      const auto& c = flag != 0 ? up : down;
      for (int q = 0; q < 4; ++q) {
        rec.corner[q][0] = int32_t(c[q][0]);
        rec.corner[q][1] = int32_t(c[q][1]);
      }
      StoreAt(uintptr_t(e.firstRect) + uintptr_t(r) * sizeof(HaarRect), rec);
    }
  }
  h.flags |= int32_t(kHaarFlagTilted);
  StoreAt(reinterpret_cast<uintptr_t>(pState), h);
  return rymOk;
}

RymResult HaarExtent(const void* pState, RymSize32* pSize) {
  RYM_RETURN_IF(!pState || !pSize, rymErrNullPointer);
  const HaarHeader h = ReadHaarHeader(pState);
  RYM_RETURN_IF(!HaarSpecBuiltHere(pState, h), rymErrBadSpec);
  int32_t w = 0, hh = 0;
  for (int32_t k = 0; k < h.n; ++k) {
    const HaarEntry e = ReadHaarEntry(h, k);
    for (int32_t r = 0; r < e.count; ++r) {
      const HaarRect rec = ReadHaarRect(e.firstRect, r);
      if (rec.corner[2][0] > w) w = rec.corner[2][0];
      if (rec.corner[0][1] > hh) hh = rec.corner[0][1];
    }
  }
  *pSize = {w, hh};
  return rymOk;
}

}  // namespace
}  // namespace rym

extern "C" {

RYM_API RymResult rymiHaarClassifierGetSize(RymElemType type, RymSize32 roiSize, const int32_t* pNum, int32_t length,
                                            int32_t* pSize) {
  RYM_RETURN_IF(!pNum || !pSize, rymErrNullPointer);
  RYM_RETURN_IF(length < 1 || roiSize.width < 1 || roiSize.height < 1, rymErrBadSize);
  int64_t rects = 0;
  RYM_RETURN_IF_ERROR(rym::CheckCounts(pNum, length, &rects));
  RYM_RETURN_IF(type != rymElem32s && type != rymElem32f, rymErrBadElemType);
  const rym::HaarKind kind = type == rymElem32f ? rym::HaarKind::k32f : rym::HaarKind::k32s;
  return rym::StoreSize32(rym::HaarBlockBytes(kind, length, rects, roiSize.width), pSize);
}

#define RYM_HAAR_INIT_EXPORT(name, T, tilted)                                                                   \
  RYM_API RymResult name(RymHaarClassifierSpec* pState, const RymRect32* pFeature, const T* pWeight,           \
                         const T* pThreshold, const T* pVal1, const T* pVal2, const int32_t* pNum,             \
                         int32_t length) {                                                                      \
    return rym::InitHaar<T>(pState, pFeature, pWeight, pThreshold, pVal1, pVal2, pNum, length, tilted);         \
  }
RYM_HAAR_INIT_EXPORT(rymiHaarClassifierInit_32f, float, false)
RYM_HAAR_INIT_EXPORT(rymiHaarClassifierInit_32s, int32_t, false)
RYM_HAAR_INIT_EXPORT(rymiTiltedHaarClassifierInit_32f, float, true)
RYM_HAAR_INIT_EXPORT(rymiTiltedHaarClassifierInit_32s, int32_t, true)

RYM_API RymResult rymiTiltHaarFeatures_32f(const uint8_t* pMask, int flag, RymHaarClassifierSpec* pState) {
  return rym::TiltHaar(pMask, flag, pState);
}
RYM_API RymResult rymiTiltHaarFeatures_32s(const uint8_t* pMask, int flag, RymHaarClassifierSpec* pState) {
  return rym::TiltHaar(pMask, flag, pState);
}
RYM_API RymResult rymiGetHaarClassifierSize_32f(const RymHaarClassifierSpec* pState, RymSize32* pSize) {
  return rym::HaarExtent(pState, pSize);
}
RYM_API RymResult rymiGetHaarClassifierSize_32s(const RymHaarClassifierSpec* pState, RymSize32* pSize) {
  return rym::HaarExtent(pState, pSize);
}

}  // extern "C"
