// Gradient-ordered marker growing: free pixels are served in increasing order of their
// difference to the pixel that reached them, and take the label of the neighbour they
// differ least from. Works on a copy of the markers whose outermost ring is held at 255.
#include "segmentation/gradient/gradient.h"

#include <cstring>

#include "common/align.h"
#include "segmentation/watershed/level_queues.h"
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

// What serving a pixel reads: its copy value and its source pixel, with their neighbours.
// Pixel i of the copy is (i mod W, i / W); its source pixel is at y srcStep + C x.
template <int C>
struct GrowLayout {
  uint8_t* copy;
  const uint8_t* src;
  int64_t w, ss;
  uint32_t* next;  // the per-pixel links of the linked levels
  int64_t SrcOffset(uint32_t i) const {
    const uint32_t y = i / uint32_t(w), x = i - y * uint32_t(w);
    return int64_t(y) * ss + C * int64_t(x);
  }
  uint32_t& Next(uint32_t i) const { return next[i]; }
  // A hint only: the addresses are formed as numbers.
  void Prefetch(uint32_t i) const {
    const uintptr_t c = uintptr_t(copy) + i, s = uintptr_t(src) + uintptr_t(SrcOffset(i));
    for (int64_t d = -1; d <= 1; ++d) {
      __builtin_prefetch(reinterpret_cast<const void*>(c + uintptr_t(d * w)));
      __builtin_prefetch(reinterpret_cast<const void*>(s + uintptr_t(d * ss)));
    }
  }
};

// False when nothing was queued.
template <int C, typename Queue>
bool GrowWith(const GrowLayout<C>& lay, RymSize32 roi, int norm, int flag, Queue& queue) {
  const int64_t w = roi.width, h = roi.height;
  uint8_t* copy = lay.copy;
  const uint8_t* pSrc = lay.src;
  const int n = norm == rymNormInf ? 8 : 4;
  const int judge = (flag & rymSegmentBorder8) ? 8 : (flag & rymSegmentBorder4) ? 4 : 0;
  const int64_t ss = lay.ss;
  const int64_t mOff[8] = {-1, 1, -w, w, -w - 1, -w + 1, w - 1, w + 1};
  const int64_t sOff[8] = {-C, C, -ss, ss, -ss - C, -ss + C, ss - C, ss + C};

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
      queue.Push(best, uint32_t(y * w + x));
      *p = kQueued;
      lowest = best < lowest ? best : lowest;
    }
  }
  if (lowest == 256) return false;

  for (int cur = lowest;;) {
    while (cur < 256 && queue.Empty(cur)) ++cur;
    if (cur == 256) break;
    const uint32_t i = queue.Pop(cur);
    const int64_t srcOff = lay.SrcOffset(i);
    const uint8_t* s = pSrc + srcOff;
    uint8_t* p = copy + i;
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
      queue.Push(d, uint32_t(int64_t(i) + mOff[k]));
      *q = kQueued;
      cur = d < cur ? d : cur;
    }
  }
  return true;
}

// The levels are FIFOs of pixel indices in the node area of the buffer: lists of chunks, whose
// pixels are fetched some places ahead of their service, where the area has room for them,
// else per-pixel links. A level served one linked node after another waited on memory for
// nearly every pixel (the fronts of all the seeds share the levels).
template <int C>
void Grow(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep, RymSize32 roi, int norm, int flag,
          uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height;
  if (w < 3 || h < 3) return;  // no interior: nothing can be queued
  uint8_t* nodes = AlignUp<uint8_t>(pBuffer, 16);
  const int64_t nodeBytes = int64_t(sizeof(RymSegmentQueueNode)) * w * h;
  uint8_t* copy = nodes + nodeBytes;
  for (int64_t y = 0; y < h; ++y) std::memcpy(copy + y * w, pMarker + y * int64_t(markerStep), size_t(w));
  std::memset(copy, kQueued, size_t(w));
  std::memset(copy + (h - 1) * w, kQueued, size_t(w));
  for (int64_t y = 1; y < h - 1; ++y) copy[y * w] = copy[y * w + w - 1] = kQueued;

  GrowLayout<C> lay{copy, pSrc, w, srcStep, AlignUp<uint32_t>(nodes, 4)};
  bool grown;
  if (ChunkedQueue<GrowLayout<C>>::Bytes(w * h) <= nodeBytes) {
    ChunkedQueue<GrowLayout<C>> queue(lay, nodes);
    grown = GrowWith<C>(lay, roi, norm, flag, queue);
  } else {
    LinkedQueue<GrowLayout<C>> queue(lay);
    grown = GrowWith<C>(lay, roi, norm, flag, queue);
  }
  if (!grown) return;  // nothing queued: the markers stay as they are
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
