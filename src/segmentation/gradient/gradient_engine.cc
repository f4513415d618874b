// Gradient-ordered marker growing: free pixels are served in increasing order of their
// difference to the pixel that reached them, and take the label of the neighbour they
// differ least from. Works on a copy of the markers whose outermost ring is held at 255.
#include "segmentation/gradient/gradient.h"

#include <cstring>

#include "common/align.h"
#include "segmentation/watershed/watershed.h"

namespace rym {
namespace {

constexpr uint8_t kQueued = 255;
constexpr uint8_t kBoundary = 254;

inline bool Labelled(uint8_t v) { return v >= 1 && v <= 254; }
inline int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

template <int C>
inline int Difference(const uint8_t* a, const uint8_t* b) {
  int d = AbsDiff(a[0], b[0]);
  for (int c = 1; c < C; ++c) {
    const int e = AbsDiff(a[c], b[c]);
    d = e > d ? e : d;
  }
  return d;
}

template <int C>
void Grow(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep, RymSize32 roi, int norm, int flag,
          uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height;
  if (w < 3 || h < 3) return;  // no interior: nothing can be queued
  auto* nodes = AlignUp<RymSegmentQueueNode>(pBuffer, 16);
  uint8_t* copy = reinterpret_cast<uint8_t*>(nodes + w * h);
  for (int64_t y = 0; y < h; ++y) std::memcpy(copy + y * w, pMarker + y * int64_t(markerStep), size_t(w));
  std::memset(copy, kQueued, size_t(w));
  std::memset(copy + (h - 1) * w, kQueued, size_t(w));
  for (int64_t y = 1; y < h - 1; ++y) copy[y * w] = copy[y * w + w - 1] = kQueued;

  const int n = norm == rymNormInf ? 8 : 4;
  const int judge = (flag & rymSegmentBorder8) ? 8 : (flag & rymSegmentBorder4) ? 4 : 0;
  const int64_t ss = srcStep;
  const int64_t mOff[8] = {-1, 1, -w, w, -w - 1, -w + 1, w - 1, w + 1};
  const int64_t sOff[8] = {-C, C, -ss, ss, -ss - C, -ss + C, ss - C, ss + C};

  QueuePool pool(nodes);
  RymSegmentQueueLevel levels[256];
  std::memset(levels, 0, sizeof levels);
  int lowest = 256;
  for (int64_t y = 1; y < h - 1; ++y) {
    for (int64_t x = 1; x < w - 1; ++x) {
      uint8_t* p = copy + y * w + x;
      if (*p != 0) continue;
      const uint8_t* s = pSrc + y * ss + C * x;
      int best = 256;
      for (int k = 0; k < n; ++k) {
        if (!Labelled(p[mOff[k]])) continue;
        const int d = Difference<C>(s, s + sOff[k]);
        best = d < best ? d : best;
      }
      if (best == 256) continue;
      pool.Append(levels[best], pool.Take(y * ss + C * x, int32_t(y * w + x)));
      *p = kQueued;
      lowest = best < lowest ? best : lowest;
    }
  }
  if (lowest == 256) return;  // nothing queued: the markers stay as they are

  for (int cur = lowest;;) {
    while (cur < 256 && !levels[cur].first) ++cur;
    if (cur == 256) break;
    const uint32_t id = pool.Pop(levels[cur]);
    const int64_t srcOff = pool[id].srcOffset;  // the node is reused by the next Take
    const uint8_t* s = pSrc + srcOff;
    uint8_t* p = copy + pool[id].markerOffset;
    int m = 256;
    uint8_t value = kBoundary;
    for (int k = 0; k < n; ++k) {
      const uint8_t v = p[mOff[k]];
      if (!Labelled(v)) continue;
      const int d = Difference<C>(s, s + sOff[k]);
      if (d < m) {
        m = d;
        value = v;
      } else if (d == m && v != kBoundary) {
        value = v;
      }
    }
    *p = value;
    for (int k = 0; k < judge && *p != kBoundary; ++k) {
      const uint8_t v = p[mOff[k]];
      if (v >= 1 && v <= 253 && v != *p) *p = kBoundary;
    }
    for (int k = 0; k < n; ++k) {
      uint8_t* q = p + mOff[k];
      if (*q != 0) continue;
      const int d = Difference<C>(s, s + sOff[k]);
      pool.Append(levels[d], pool.Take(srcOff + sOff[k], int32_t(q - copy)));
      *q = kQueued;
      cur = d < cur ? d : cur;
    }
  }
  // The copy goes back; ring pixels the caller labelled keep their values, the others are 255.
  for (int64_t y = 0; y < h; ++y) {
    uint8_t* dst = pMarker + y * int64_t(markerStep);
    const uint8_t* row = copy + y * w;
    if (y == 0 || y == h - 1) {
      for (int64_t x = 0; x < w; ++x)
        if (dst[x] == 0) dst[x] = kQueued;
      continue;
    }
    if (dst[0] == 0) dst[0] = kQueued;
    if (dst[w - 1] == 0) dst[w - 1] = kQueued;
    std::memcpy(dst + 1, row + 1, size_t(w - 2));
  }
}

}  // namespace

void SegmentGradient_8u_C1IR_Engine(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                    RymSize32 roi, int norm, int flag, uint8_t* pBuffer) {
  Grow<1>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
}
void SegmentGradient_8u_C3IR_Engine(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                    RymSize32 roi, int norm, int flag, uint8_t* pBuffer) {
  Grow<3>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
}

}  // namespace rym
