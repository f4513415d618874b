// Queue mode of the watershed: flooding from the markers in increasing order of the 8u
// source value, with a bucket queue of 256 levels over a bordered copy of the markers.
//
// A level's FIFO jumps between the fronts of all the markers, so the pixel it serves next is
// usually out of cache: the flood is bound by memory latency. Where the buffer has room, each
// level is a list of chunks of pixel indices beside a compact copy (label and source value)
// of the bordered region, and the rows of the pixel served eight places ahead are fetched
// while the current one is served. Smaller buffers link each level through a per-pixel
// `next` word (every pixel is queued at most once, so the pixel is its own node), kept in one
// 8-byte record with the label and source value or, where even that does not fit, in planes.
#include <cstring>

#include "common/align.h"
#include "segmentation/watershed/level_queues.h"
#include "segmentation/watershed/watershed.h"

namespace rym {
namespace {

// Label, source value and link of each pixel of the bordered region in one record.
// Label and source value of each bordered pixel (the chunked queues keep the links).
template <typename L>
struct CompactLayout {
  struct Record {
    L label;
    uint8_t src;
  };
  Record* r;
  int64_t ms;
  static int64_t Bytes(int64_t n) { return int64_t(sizeof(Record)) * n + 15; }
  CompactLayout(uint8_t* buf, int64_t ms_) : r(AlignUp<Record>(buf, 16)), ms(ms_) {}
  uint8_t* End(int64_t n) const { return reinterpret_cast<uint8_t*>(r + n); }
  L& Label(int64_t i) const { return r[i].label; }
  uint8_t& Src(int64_t i) const { return r[i].src; }
  // The rows a pixel's service reads: its own and its neighbours' neighbourhoods (a hint
  // only, so the address is formed as a number: rows beyond the ring are never read).
  void Prefetch(int64_t i) const {
    for (int64_t d = -2; d <= 2; ++d)
      __builtin_prefetch(reinterpret_cast<const void*>(uintptr_t(r) + uintptr_t((i + d * ms) * int64_t(sizeof(Record)))));
  }
};

// Label, source value and link in one record.
template <typename L>
struct PackedLayout {
  struct Record {
    uint32_t next;
    L label;
    uint8_t src;
  };
  static_assert(sizeof(Record) == 8, "packed record");
  Record* r;
  static int64_t Bytes(int64_t n) { return 8 * n + 15; }
  PackedLayout(uint8_t* buf, int64_t) : r(AlignUp<Record>(buf, 16)) {}
  L& Label(int64_t i) const { return r[i].label; }
  uint8_t& Src(int64_t i) const { return r[i].src; }
  uint32_t& Next(int64_t i) const { return r[i].next; }
};

// The same in three planes: links, source copy, label copy.
template <typename L>
struct PlanarLayout {
  uint32_t* next;
  uint8_t* src;
  L* label;
  PlanarLayout(uint8_t* buf, int64_t n)
      : next(AlignUp<uint32_t>(buf, 16)),
        src(reinterpret_cast<uint8_t*>(next + n)),
        label(AlignUp<L>(src + n, sizeof(L))) {}
  L& Label(int64_t i) const { return label[i]; }
  uint8_t& Src(int64_t i) const { return src[i]; }
  uint32_t& Next(int64_t i) const { return next[i]; }
};

// How a newly reached pixel is labelled: by the popped pixel, or by the single real label
// of its 4- or 8-neighbourhood.
enum class Reach { kPopped, kUnique4, kUnique8 };

// Formed without branches (the neighbour values are unpredictable): the smallest and the
// largest real label around n agree when there is exactly one.
template <typename L, int N, typename Layout>
inline L UniqueLabel(const Layout& lay, int64_t n, const int64_t* off, L boundary) {
  L lo = boundary, hi = 0;
  for (int k = 0; k < N; ++k) {
    const L v = lay.Label(n + off[k]);
    const bool real = v != 0 && v != boundary;
    lo = real && v < lo ? v : lo;
    hi = real && v > hi ? v : hi;
  }
  return hi != 0 && lo == hi ? lo : boundary;
}

template <typename L, bool K8, Reach R, typename Layout, typename Queue>
void Flood(const Layout& lay, const int64_t* off, Queue& queue) {
  constexpr L kBoundary = L(~L(0));
  constexpr int kN = K8 ? 8 : 4;
  int cur = 0;
  for (;;) {
    while (cur < 256 && queue.Empty(cur)) ++cur;
    if (cur == 256) return;
    const uint32_t p = queue.Pop(cur);
    const L c = lay.Label(p);
    // The free neighbours first, as a mask: labelling one never makes another unfree.
    uint32_t free = 0;
    for (int k = 0; k < kN; ++k) free |= uint32_t(lay.Label(int64_t(p) + off[k]) == 0) << k;
    while (free) {
      const int k = __builtin_ctz(free);
      free &= free - 1;
      const int64_t n = int64_t(p) + off[k];
      const int s = lay.Src(n);
      queue.Push(s > cur ? s : cur, uint32_t(n));
      if constexpr (R == Reach::kPopped) {
        lay.Label(n) = c;
      } else {
        lay.Label(n) = UniqueLabel<L, R == Reach::kUnique8 ? 8 : 4>(lay, n, off, kBoundary);
      }
    }
  }
}

template <typename L, typename Layout, typename Queue>
void FloodCopy(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RymSize32 roi, int norm, int flag,
               const Layout& lay, Queue& queue) {
  constexpr L kBoundary = L(~L(0));
  const int64_t w = roi.width, h = roi.height, ms = w + 2;
  // The bordered copy: the ring holds the boundary value, so no neighbour is ever free
  // outside the region and no access needs a bounds test.
  for (int64_t i = 0; i < ms; ++i) lay.Label(i) = lay.Label((h + 1) * ms + i) = kBoundary;
  for (int64_t y = 0; y < h; ++y) {
    const int64_t row = (y + 1) * ms + 1;
    const L* m = reinterpret_cast<const L*>(reinterpret_cast<const uint8_t*>(pMarker) + y * int64_t(markerStep));
    const uint8_t* s = pSrc + y * int64_t(srcStep);
    lay.Label(row - 1) = lay.Label(row + w) = kBoundary;
    for (int64_t x = 0; x < w; ++x) {
      lay.Label(row + x) = m[x];
      lay.Src(row + x) = s[x];
    }
  }
  const int64_t off[8] = {-1, 1, -ms, ms, -ms - 1, -ms + 1, ms - 1, ms + 1};
  const bool k8 = norm == rymNormInf;
  const bool b4 = (flag & rymSegmentBorder4) != 0, b8 = (flag & rymSegmentBorder8) != 0;
  const int seedJudge = b8 ? 8 : b4 ? 4 : 0;
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0, p = (y + 1) * ms + 1; x < w; ++x, ++p) {
      L& v = lay.Label(p);
      if (v == 0) continue;
      bool free = false;
      for (int k = 0; k < (k8 ? 8 : 4); ++k) free |= lay.Label(p + off[k]) == 0;
      if (free) queue.Push(lay.Src(p), uint32_t(p));
      if (seedJudge && v != kBoundary) {
        for (int k = 0; k < seedJudge; ++k) {
          const L u = lay.Label(p + off[k]);
          if (u != 0 && u != kBoundary && u != v) {
            v = kBoundary;
            break;
          }
        }
      }
    }
  }
  if (k8) {
    if (!b4 && !b8) Flood<L, true, Reach::kPopped>(lay, off, queue);
    else if (b4) Flood<L, true, Reach::kUnique4>(lay, off, queue);
    else Flood<L, true, Reach::kUnique8>(lay, off, queue);
  } else {
    if (!b4 && !b8) Flood<L, false, Reach::kPopped>(lay, off, queue);
    else if (b4) Flood<L, false, Reach::kUnique4>(lay, off, queue);
    else Flood<L, false, Reach::kUnique8>(lay, off, queue);
  }
  for (int64_t y = 0; y < h; ++y) {
    const int64_t row = (y + 1) * ms + 1;
    L* m = reinterpret_cast<L*>(reinterpret_cast<uint8_t*>(pMarker) + y * int64_t(markerStep));
    for (int64_t x = 0; x < w; ++x) m[x] = lay.Label(row + x);
  }
}

template <typename L>
RymResult SegmentWatershedQueue(const uint8_t* pSrc, int srcStep, L* pMarker, int markerStep, RymSize32 roi,
                                int norm, int flag, uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height, n = (w + 2) * (h + 2);
  const int64_t room = WatershedBufferBytes(w, h, int(sizeof(L))).value();
  // The reported size always covers the planes (4 + 1 + sizeof(L) bytes per bordered pixel
  // and the alignment).
  if (CompactLayout<L>::Bytes(n) + ChunkedQueue<CompactLayout<L>>::Bytes(w * h) <= room) {
    const CompactLayout<L> lay(pBuffer, w + 2);
    ChunkedQueue<CompactLayout<L>> queue(lay, lay.End(n));
    FloodCopy<L>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, lay, queue);
  } else if (PackedLayout<L>::Bytes(n) <= room) {
    const PackedLayout<L> lay(pBuffer, n);
    LinkedQueue<PackedLayout<L>> queue(lay);
    FloodCopy<L>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, lay, queue);
  } else {
    const PlanarLayout<L> lay(pBuffer, n);
    LinkedQueue<PlanarLayout<L>> queue(lay);
    FloodCopy<L>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, lay, queue);
  }
  return rymOk;
}

}  // namespace

RymResult SegmentWatershedQueue_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                        RymSize32 roi, int norm, int flag, uint8_t* pBuffer) {
  return SegmentWatershedQueue<uint8_t>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
}
RymResult SegmentWatershedQueue_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker, int markerStep,
                                           RymSize32 roi, int norm, int flag, uint8_t* pBuffer) {
  return SegmentWatershedQueue<uint16_t>(pSrc, srcStep, pMarker, markerStep, roi, norm, flag, pBuffer);
}

}  // namespace rym
