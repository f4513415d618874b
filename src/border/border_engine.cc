// Row loops of the constant, replicate and mirror rules, out of place and in place.
#include "border/border_engine.h"

#include <cstring>
#include <type_traits>

#include "border/border.h"
#include "border/border_kernels.h"
#include "common/border_index.h"
#include "core/memory.h"

namespace rym {
namespace {

// The shared byte copies take int32 lengths; longer rows go in pieces below 2^31 bytes.
constexpr int64_t kCopyPiece = (int64_t(1) << 31) - 64;

void CopyBytesSmall(uint8_t* dst, const uint8_t* src, int64_t n) {
  while (n > kCopyPiece) {
    CopyRow_8u_Small(src, dst, int32_t(kCopyPiece));
    src += kCopyPiece;
    dst += kCopyPiece;
    n -= kCopyPiece;
  }
  if (n > 0) CopyRow_8u_Small(src, dst, int32_t(n));
}

void CopyBytesLarge(uint8_t* dst, const uint8_t* src, int64_t n) {
  if (n < kCopyLargeFrom) {
    if (n > 0) CopyRow_8u_Small(src, dst, int32_t(n));  // the large copy's first choice, inline
    return;
  }
  while (n > kCopyPiece) {
    CopyLarge_8u(src, dst, int32_t(kCopyPiece));
    src += kCopyPiece;
    dst += kCopyPiece;
    n -= kCopyPiece;
  }
  if (n > 0) CopyLarge_8u(src, dst, int32_t(n));
}

// Widths of the four borders, all in 64 bits.
struct Geometry {
  int64_t srcW, srcH, dstW, dstH, top, left, right, bottom;
  Geometry(RymSize32 s, RymSize32 d, int32_t t, int32_t l)
      : srcW(s.width), srcH(s.height), dstW(d.width), dstH(d.height), top(t), left(l),
        right(int64_t(d.width) - l - s.width), bottom(int64_t(d.height) - t - s.height) {}
};

// The mirror along one axis of extent n, as a phase k in [0, 2n - 2): the source index of
// phase k is k on the rising half and 2n - 2 - k on the falling half. Consecutive offsets
// have consecutive phases, so a border is a walk of runs with no division per pixel.
struct MirrorAxis {
  int64_t n, p;
  explicit MirrorAxis(int64_t extent) : n(extent), p(MirrorPeriod(extent)) {}
  // Phase of the first pixel of a border `width` pixels wide before the source.
  int64_t PhaseBefore(int64_t width) const { return MirrorPhase(-width, n); }
  // Phase of the first pixel after the source: n, which wraps to 0 only for n = 2.
  int64_t PhaseAfter() const { return MirrorPhase(n, n); }
  int64_t Index(int64_t k) const { return MirrorPhaseIndex(k, n); }
  int64_t Next(int64_t k) const {
    if (n == 1) return 0;
    return k + 1 == p ? 0 : k + 1;
  }
};

// Writes `count` mirrored pixels of the source row `row` from phase k on: rising runs as
// block copies, falling runs reversed.
template <int P>
void MirrorWalkRuns(uint8_t* dst, const uint8_t* row, const MirrorAxis& ax, int64_t k, int64_t count) {
  if (count <= 0) return;
  if (ax.n == 1) {
    FillPixels<P>(dst, row, count);
    return;
  }
  while (count > 0) {
    int64_t len;
    if (k < ax.n) {
      len = ax.n - k < count ? ax.n - k : count;
      std::memcpy(dst, row + k * P, size_t(len) * P);
    } else {
      len = ax.p - k < count ? ax.p - k : count;
      ReversePixels<P>(dst, row + (ax.p - k) * P, len);
    }
    k += len;
    if (k >= ax.p) k -= ax.p;
    dst += len * P;
    count -= len;
  }
}

// The same, with the usual case inline: a border narrower than the source is one falling
// run.
template <int P>
inline void MirrorWalk(uint8_t* dst, const uint8_t* row, const MirrorAxis& ax, int64_t k, int64_t count) {
  if (ax.n > 1 && k >= ax.n && count <= ax.p - k) {
    ReversePixels<P>(dst, row + (ax.p - k) * P, count);
    return;
  }
  MirrorWalkRuns<P>(dst, row, ax, k, count);
}

// The whole-row copies that make the top and bottom rows from finished band rows.
inline void MirrorBorderRowsFromBand(uint8_t* dst, int32_t step, const Geometry& g, int64_t rowBytes) {
  for (int64_t i = 0; i < g.bottom; ++i) {
    CopyBytesLarge(RowAt(dst, step, g.top + g.srcH + i), RowAt(dst, step, g.top + g.srcH - 2 - i), rowBytes);
  }
  for (int64_t i = 0; i < g.top; ++i) {
    CopyBytesLarge(RowAt(dst, step, i), RowAt(dst, step, 2 * g.top - i), rowBytes);
  }
}

// The memory a call reads and the memory it writes do not meet: the band kernel copies
// rows forwards by whole vectors, which overlapping rows would not survive.
bool Disjoint(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, const Geometry& g, int P) {
  const uintptr_t s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
  const uintptr_t sEnd = s + uintptr_t((g.srcH - 1) * int64_t(srcStep) + g.srcW * P);
  const uintptr_t dEnd = d + uintptr_t((g.dstH - 1) * int64_t(dstStep) + g.dstW * P);
  return sEnd <= d || dEnd <= s;
}

// A band of all the call's destination rows; the caller sets what its rules need more.
BorderBand Band(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, const Geometry& g, int P,
                BandSides sides, BandRows rule, void (*copyLong)(uint8_t*, const uint8_t*, int64_t)) {
  return BorderBand{.dst = dst, .dstStep = dstStep, .src = src, .srcStep = srcStep, .rows = g.dstH,
                    .srcW = g.srcW, .srcH = g.srcH, .left = g.left, .right = g.right, .top = g.top, .phase = 0,
                    .pixelBytes = P, .sides = sides, .rowRule = rule, .pattern = nullptr, .cycle = 0,
                    .copyLong = copyLong};
}

template <typename T, int C>
constexpr bool kUsesRegionFill =
    (std::is_same_v<T, uint16_t> && (C == 3 || C == 4)) || (std::is_same_v<T, float> && C == 3);

template <typename T, int C>
void FillBorderRows(const T* pValue, uint8_t* first, int32_t step, int64_t dstW, int64_t rows,
                    const PixelPattern& pat) {
  if constexpr (kUsesRegionFill<T, C>) {
    const RymSize32 region{int32_t(dstW), int32_t(rows)};
    if constexpr (std::is_same_v<T, float>) {
      Set_32f_C3R(reinterpret_cast<const uint32_t*>(pValue), reinterpret_cast<uint32_t*>(first), step, region);
    } else if constexpr (C == 3) {
      Set_16u_C3R(pValue, reinterpret_cast<uint16_t*>(first), step, region);
    } else {
      Set_16u_C4R(pValue, reinterpret_cast<uint16_t*>(first), step, region);
    }
  } else {
    constexpr int P = int(sizeof(T)) * C;
    for (int64_t r = 0; r < rows; ++r) FillPixels<P>(RowAt(first, step, r), pat, dstW);
  }
}

}  // namespace

// ---- Constant rule ----

template <typename T, int C>
RymResult ConstBorderEngine(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst, int32_t dstStep,
                            RymSize32 dstSize, int32_t top, int32_t left, const T* pValue) {
  constexpr int P = int(sizeof(T)) * C;
  const Geometry g(srcSize, dstSize, top, left);
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  const PixelPattern pat(pValue, P);

  FillBorderRows<T, C>(pValue, dst, dstStep, g.dstW, g.top, pat);
  if (Disjoint(src, srcStep, dst, dstStep, g, P)) {
    BorderBand band = Band(src, srcStep, RowAt(dst, dstStep, g.top), dstStep, g, P, BandSides::kPattern,
                           BandRows::kDirect, CopyBytesSmall);
    band.rows = g.srcH;
    band.pattern = pat.bytes;
    band.cycle = pat.cycle;
    BorderBuildBand(band);
  } else {
    for (int64_t y = 0; y < g.srcH; ++y) {
      uint8_t* d = RowAt(dst, dstStep, g.top + y);
      FillPixels<P>(d, pat, g.left);
      CopyBytesSmall(d + g.left * P, RowAt(src, srcStep, y), g.srcW * P);
      FillPixels<P>(d + (g.left + g.srcW) * P, pat, g.right);
    }
  }
  FillBorderRows<T, C>(pValue, RowAt(dst, dstStep, g.top + g.srcH), dstStep, g.dstW, g.bottom, pat);
  return rymOk;
}

// ---- Replicate rule ----

template <typename T, int C>
RymResult ReplicateBorderEngine(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst, int32_t dstStep,
                                RymSize32 dstSize, int32_t top, int32_t left) {
  constexpr int P = int(sizeof(T)) * C;
  const Geometry g(srcSize, dstSize, top, left);
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  const int64_t rowBytes = g.dstW * P;

  auto build = [&](uint8_t* d, const uint8_t* s) {
    FillPixels<P>(d, s, g.left);
    CopyBytesSmall(d + g.left * P, s, g.srcW * P);
    FillPixels<P>(d + (g.left + g.srcW) * P, s + (g.srcW - 1) * P, g.right);
  };

  if (Disjoint(src, srcStep, dst, dstStep, g, P)) {
    // Every row built from its source row in one band; no destination row is read back.
    BorderBuildBand(Band(src, srcStep, dst, dstStep, g, P, BandSides::kReplicate, BandRows::kReplicate,
                         CopyBytesSmall));
  } else if constexpr (std::is_same_v<T, uint8_t> && C == 1) {
    for (int64_t y = 0; y < g.dstH; ++y) {
      build(RowAt(dst, dstStep, y), RowAt(src, srcStep, ReplicateIndex(y - g.top, g.srcH)));
    }
  } else {
    for (int64_t y = 0; y < g.srcH; ++y) build(RowAt(dst, dstStep, g.top + y), RowAt(src, srcStep, y));
    const uint8_t* last = RowAt(dst, dstStep, g.top + g.srcH - 1);
    for (int64_t r = g.top + g.srcH; r < g.dstH; ++r) CopyBytesSmall(RowAt(dst, dstStep, r), last, rowBytes);
    const uint8_t* first = RowAt(dst, dstStep, g.top);
    for (int64_t r = 0; r < g.top; ++r) CopyBytesSmall(RowAt(dst, dstStep, r), first, rowBytes);
  }
  return rymOk;
}

template <typename T, int C>
RymResult ReplicateBorderInPlaceEngine(T* pSrcDst, int32_t step, RymSize32 srcSize, RymSize32 dstSize,
                                       int32_t top, int32_t left) {
  constexpr int P = int(sizeof(T)) * C;
  const Geometry g(srcSize, dstSize, top, left);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pSrcDst) - g.top * int64_t(step) - g.left * P;
  const int64_t rowBytes = g.dstW * P;

  // Side borders first: the row copies below take the band rows whole.
  for (int64_t y = 0; y < g.srcH; ++y) {
    uint8_t* d = RowAt(dst, step, g.top + y);
    FillPixels<P>(d, d + g.left * P, g.left);
    FillPixels<P>(d + (g.left + g.srcW) * P, d + (g.left + g.srcW - 1) * P, g.right);
  }
  const uint8_t* first = RowAt(dst, step, g.top);
  for (int64_t r = 0; r < g.top; ++r) CopyBytesSmall(RowAt(dst, step, r), first, rowBytes);
  const uint8_t* last = RowAt(dst, step, g.top + g.srcH - 1);
  for (int64_t r = g.top + g.srcH; r < g.dstH; ++r) CopyBytesSmall(RowAt(dst, step, r), last, rowBytes);
  return rymOk;
}

// ---- Mirror rule ----

template <typename T, int C>
RymResult MirrorBorderEngine(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst, int32_t dstStep,
                             RymSize32 dstSize, int32_t top, int32_t left) {
  constexpr int P = int(sizeof(T)) * C;
  const Geometry g(srcSize, dstSize, top, left);
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  const MirrorAxis ax(g.srcW), ay(g.srcH);
  const int64_t kLeft = ax.PhaseBefore(g.left), kRight = ax.PhaseAfter();

  auto build = [&](uint8_t* d, const uint8_t* s) {
    MirrorWalk<P>(d, s, ax, kLeft, g.left);
    CopyBytesLarge(d + g.left * P, s, g.srcW * P);
    MirrorWalk<P>(d + (g.left + g.srcW) * P, s, ax, kRight, g.right);
  };

  const bool oneRunSides = (g.left == 0 && g.right == 0) || (g.left < g.srcW && g.right < g.srcW);
  if (oneRunSides && Disjoint(src, srcStep, dst, dstStep, g, P)) {
    // Each side one reversed run: every row from its source row in one band.
    BorderBand band = Band(src, srcStep, dst, dstStep, g, P, BandSides::kMirror, BandRows::kMirror, CopyBytesLarge);
    band.phase = ay.PhaseBefore(g.top);
    BorderBuildBand(band);
  } else if (g.top < g.srcH && g.bottom < g.srcH && !(std::is_same_v<T, uint8_t> && C == 1)) {
    // Every top and bottom row mirrors a band row: build the band, then copy rows. One-byte
    // pixels build every row from its source row instead, as the replicate rule does.
    for (int64_t i = 0; i < g.srcH; ++i) build(RowAt(dst, dstStep, g.top + i), RowAt(src, srcStep, i));
    MirrorBorderRowsFromBand(dst, dstStep, g, g.dstW * P);
  } else {
    int64_t k = ay.PhaseBefore(g.top);
    for (int64_t y = 0; y < g.dstH; ++y) {
      build(RowAt(dst, dstStep, y), RowAt(src, srcStep, ay.Index(k)));
      k = ay.Next(k);
    }
  }
  return rymOk;
}

template <typename T, int C>
RymResult MirrorBorderInPlaceEngine(T* pSrcDst, int32_t step, RymSize32 srcSize, RymSize32 dstSize,
                                    int32_t top, int32_t left) {
  constexpr int P = int(sizeof(T)) * C;
  const Geometry g(srcSize, dstSize, top, left);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pSrcDst) - g.top * int64_t(step) - g.left * P;
  const MirrorAxis ax(g.srcW), ay(g.srcH);
  const int64_t kLeft = ax.PhaseBefore(g.left), kRight = ax.PhaseAfter();
  const int64_t srcBytes = g.srcW * P;

  if (g.top < g.srcH && g.bottom < g.srcH) {
    if (g.left < g.srcW && g.right < g.srcW) {
      // No reflection wraps: each side is one reversed run of the row's own pixels.
      for (int64_t i = 0; i < g.srcH; ++i) {
        uint8_t* d = RowAt(dst, step, g.top + i);
        if (g.left > 0) ReversePixels<P>(d, d + 2 * g.left * P, g.left);
        if (g.right > 0) ReversePixels<P>(d + (g.left + g.srcW) * P, d + (g.left + g.srcW - 2) * P, g.right);
      }
    } else {
      for (int64_t i = 0; i < g.srcH; ++i) {
        uint8_t* d = RowAt(dst, step, g.top + i);
        const uint8_t* s = d + g.left * P;
        MirrorWalk<P>(d, s, ax, kLeft, g.left);
        MirrorWalk<P>(d + (g.left + g.srcW) * P, s, ax, kRight, g.right);
      }
    }
    MirrorBorderRowsFromBand(dst, step, g, g.dstW * P);
    return rymOk;
  }

  // Every row from its band row's source pixels, which no step writes.
  int64_t k = ay.PhaseBefore(g.top);
  for (int64_t y = 0; y < g.dstH; ++y) {
    const int64_t r = ay.Index(k);
    const uint8_t* s = RowAt(dst, step, g.top + r) + g.left * P;
    uint8_t* d = RowAt(dst, step, y);
    MirrorWalk<P>(d, s, ax, kLeft, g.left);
    if (y < g.top || y >= g.top + g.srcH) CopyBytesLarge(d + g.left * P, s, srcBytes);
    MirrorWalk<P>(d + (g.left + g.srcW) * P, s, ax, kRight, g.right);
    k = ay.Next(k);
  }
  return rymOk;
}

// ---- Instantiations and the named mirror kernels ----

#define RYM_BORDER_INSTANTIATE(E, T, C)                                                                \
  template RymResult ConstBorderEngine<T, C>(const T*, int32_t, RymSize32, T*, int32_t, RymSize32,     \
                                             int32_t, int32_t, const T*);                              \
  template RymResult ReplicateBorderEngine<T, C>(const T*, int32_t, RymSize32, T*, int32_t, RymSize32, \
                                                 int32_t, int32_t);                                    \
  template RymResult ReplicateBorderInPlaceEngine<T, C>(T*, int32_t, RymSize32, RymSize32, int32_t,    \
                                                        int32_t);                                      \
  template RymResult MirrorBorderEngine<T, C>(const T*, int32_t, RymSize32, T*, int32_t, RymSize32,    \
                                              int32_t, int32_t);                                       \
  template RymResult MirrorBorderInPlaceEngine<T, C>(T*, int32_t, RymSize32, RymSize32, int32_t,       \
                                                     int32_t);                                         \
  RymResult MirrorBorderKernel_##E##_C##C##R(const T* pSrc, int32_t srcStep, RymSize32 srcSize, T* pDst, \
                                             int32_t dstStep, RymSize32 dstSize, int32_t top,          \
                                             int32_t left) {                                           \
    return MirrorBorderEngine<T, C>(pSrc, srcStep, srcSize, pDst, dstStep, dstSize, top, left);        \
  }                                                                                                    \
  RymResult MirrorBorderKernel_##E##_C##C##IR(T* pSrcDst, int32_t step, RymSize32 srcSize,             \
                                              RymSize32 dstSize, int32_t top, int32_t left) {          \
    return MirrorBorderInPlaceEngine<T, C>(pSrcDst, step, srcSize, dstSize, top, left);                \
  }

RYM_BORDER_FORMS(RYM_BORDER_INSTANTIATE)

#undef RYM_BORDER_INSTANTIATE

}  // namespace rym
