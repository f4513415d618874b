// Gradient-ordered marker growing: free pixels are served in increasing order of their
// difference to the pixel that reached them, and take the label of the neighbour they
// differ least from. Works on a copy of the markers whose outermost ring is held at 255.
#include "segmentation/gradient/gradient.h"

#include <cstring>

#include "common/align.h"
#include "segmentation/watershed/level_queues.h"

namespace rym {
namespace {

constexpr uint8_t kQueued = 255;
constexpr uint8_t kBoundary = 254;

// What the label choice and the boundary judgement read of a marker value: its part of the key
// (no label above all others, the boundary value above the labels), and the value
// as a label of the judgement (1 to 253) or neutral (255 for the least, 0 for the greatest).
constexpr uint32_t kNoKey = 1u << 20;
struct MarkerTraits {
  uint32_t key[256];
  uint8_t lo[256], hi[256];
};
constexpr MarkerTraits MakeMarkerTraits() {
  MarkerTraits t{};
  for (int v = 0; v < 256; ++v) {
    const bool label = v >= 1 && v <= 253;
    t.key[v] = v == 0 || v == kQueued ? kNoKey : uint32_t(v == kBoundary) << 11 | uint32_t(v);
    t.lo[v] = label ? uint8_t(v) : 255;
    t.hi[v] = label ? uint8_t(v) : 0;
  }
  return t;
}
constexpr MarkerTraits kMarkers = MakeMarkerTraits();

inline bool Labelled(uint8_t v) { return v >= 1 && v <= 254; }
inline int AbsDiff(int a, int b) { return a > b ? a - b : b - a; }

// One pixel of the working image: its source value and its marker in one word, so serving a
// pixel touches one line per neighbouring row instead of one for the markers and another for
// the source.
struct Cell {
  uint8_t v[3];
  uint8_t m;
};
static_assert(sizeof(Cell) == 4, "cell record");

template <int C>
inline int Difference(const Cell& a, const Cell& b) {
  int d = AbsDiff(a.v[0], b.v[0]);
  for (int c = 1; c < C; ++c) {
    const int e = AbsDiff(a.v[c], b.v[c]);
    d = e > d ? e : d;
  }
  return d;
}

// What the queues see of the cells: the links of the linked levels, and a prefetch of the
// rows that serving pixel i reads.
struct GrowLayout {
  Cell* cells;
  int64_t w;
  uint32_t* next;
  uint32_t& Next(uint32_t i) const { return next[i]; }
  // A hint only: the addresses are formed as numbers.
  void Prefetch(uint32_t i) const {
    const uintptr_t c = uintptr_t(cells) + uintptr_t(sizeof(Cell)) * (uintptr_t(i) - 1);
    for (int64_t d = -1; d <= 1; ++d) {
      const uintptr_t r = c + uintptr_t(d * w * int64_t(sizeof(Cell)));
      __builtin_prefetch(reinterpret_cast<const void*>(r));
      __builtin_prefetch(reinterpret_cast<const void*>(r + 2 * sizeof(Cell)));
    }
  }
};

// A hint only: the address is formed as a number.
inline void PrefetchRow(uintptr_t a) {
  __builtin_prefetch(reinterpret_cast<const void*>(a - sizeof(Cell)));
  __builtin_prefetch(reinterpret_cast<const void*>(a + sizeof(Cell)));
}

// False when nothing was queued. N: the neighbours that label and queue (4 or 8); J: those that
// judge the boundary (0, 4 or 8).
template <int C, int N, int J, typename Queue>
bool GrowWith(Cell* cells, RymSize32 roi, Queue& queue) {
  const int64_t w = roi.width, h = roi.height;
  constexpr int kReach = J > N ? J : N;  // the neighbours a served pixel reads
  const int64_t off[8] = {-1, 1, -w, w, -w - 1, -w + 1, w - 1, w + 1};

  int lowest = 256;
  for (int64_t y = 1; y < h - 1; ++y) {
    for (int64_t x = 1; x < w - 1; ++x) {
      Cell* p = cells + y * w + x;
      if (p->m != 0) continue;
      int best = 256;
      for (int k = 0; k < N; ++k) {
        if (!Labelled(p[off[k]].m)) continue;
        const int d = Difference<C>(*p, p[off[k]]);
        best = d < best ? d : best;
      }
      if (best == 256) continue;
      queue.Push(best, uint32_t(y * w + x));
      p->m = kQueued;
      lowest = best < lowest ? best : lowest;
    }
  }
  if (lowest == 256) return false;

  for (int cur = lowest;;) {
    while (cur < 256 && queue.Empty(cur)) ++cur;
    if (cur == 256) break;
    const uint32_t i = queue.Pop(cur);
    Cell* p = cells + i;
    const Cell self = *p;
    // The neighbours are read once: serving p changes only p and the free ones it queues.
    uint8_t mk[8];
    int dk[8];
    unsigned open = 0;
    for (int k = 0; k < kReach; ++k) {
      const Cell q = p[off[k]];
      mk[k] = q.m;
      dk[k] = Difference<C>(self, q);
      if (k < N) open |= unsigned(q.m == 0) << k;
    }
    // The label is that of the least key: the least difference, then a label before the
    // boundary value, then the later neighbour. Their minimum compiles to selects, where the
    // comparisons in turn were branches that followed the data and were mispredicted.
    uint32_t best = kNoKey;
    for (int k = 0; k < N; ++k) {
      const uint32_t key = uint32_t(dk[k]) << 12 | uint32_t(7 - k) << 8 | kMarkers.key[mk[k]];
      best = key < best ? key : best;
    }
    uint8_t value = best >= kNoKey ? kBoundary : uint8_t(best);
    // A label next to another label is a boundary: with a label chosen, some neighbour's
    // label differs from it exactly when the least or the greatest of them does.
    uint8_t lo = 255, hi = 0;
    for (int k = 0; k < J; ++k) {
      lo = kMarkers.lo[mk[k]] < lo ? kMarkers.lo[mk[k]] : lo;
      hi = kMarkers.hi[mk[k]] > hi ? kMarkers.hi[mk[k]] : hi;
    }
    value = lo < value || hi > value ? kBoundary : value;
    p->m = value;
    // The free neighbours in order, one branch each instead of one per neighbour.
    for (; open != 0; open &= open - 1) {
      const int k = __builtin_ctz(open);
      const int d = dk[k];
      queue.Push(d, uint32_t(int64_t(i) + off[k]));
      p[off[k]].m = kQueued;
      // A pixel queued below the level in service is served before the queue's fetch ahead
      // reaches it; the row beyond it is the one this pixel's service has not touched.
      if (k >= 2) PrefetchRow(uintptr_t(p) + uintptr_t(2 * off[k] * int64_t(sizeof(Cell))));
      cur = d < cur ? d : cur;
    }
  }
  return true;
}

template <int C, typename Queue>
bool GrowWith(Cell* cells, RymSize32 roi, int norm, int flag, Queue& queue) {
  const int judge = (flag & rymSegmentBorder8) ? 8 : (flag & rymSegmentBorder4) ? 4 : 0;
  if (norm == rymNormInf) {
    if (judge == 8) return GrowWith<C, 8, 8>(cells, roi, queue);
    if (judge == 4) return GrowWith<C, 8, 4>(cells, roi, queue);
    return GrowWith<C, 8, 0>(cells, roi, queue);
  }
  if (judge == 8) return GrowWith<C, 4, 8>(cells, roi, queue);
  if (judge == 4) return GrowWith<C, 4, 4>(cells, roi, queue);
  return GrowWith<C, 4, 0>(cells, roi, queue);
}

// The cells fill the start of the buffer; the levels follow them: FIFOs of pixel indices in
// lists of chunks, whose pixels are fetched some places ahead of their service, where the rest
// of the buffer has room for them, else per-pixel links. A level served one linked node after
// another waited on memory for nearly every pixel (the fronts of all the seeds share the levels).
template <int C>
void Grow(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep, RymSize32 roi, int norm, int flag,
          uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height;
  if (w < 3 || h < 3) return;  // no interior: nothing can be queued
  Cell* cells = AlignUp<Cell>(pBuffer, 16);
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* s = pSrc + y * int64_t(srcStep);
    const uint8_t* mrow = pMarker + y * int64_t(markerStep);
    Cell* row = cells + y * w;
    const bool ring = y == 0 || y == h - 1;
    for (int64_t x = 0; x < w; ++x) {
      Cell cell{};
      for (int c = 0; c < C; ++c) cell.v[c] = s[C * x + c];
      cell.m = ring || x == 0 || x == w - 1 ? kQueued : mrow[x];
      row[x] = cell;
    }
  }

  // The cells take 4 of the 17 bytes per pixel the size query reports (past the alignment).
  uint8_t* rest = reinterpret_cast<uint8_t*>(cells + w * h);
  const int64_t restBytes = 13 * w * h;
  GrowLayout lay{cells, w, AlignUp<uint32_t>(rest, 4)};
  bool grown;
  if (ChunkedQueue<GrowLayout>::Bytes(w * h) <= restBytes) {
    ChunkedQueue<GrowLayout> queue(lay, rest);
    grown = GrowWith<C>(cells, roi, norm, flag, queue);
  } else {
    LinkedQueue<GrowLayout> queue(lay);
    grown = GrowWith<C>(cells, roi, norm, flag, queue);
  }
  if (!grown) return;  // nothing queued: the markers stay as they are
  // The markers go back; ring pixels the caller labelled keep their values, the others are 255.
  for (int64_t y = 0; y < h; ++y) {
    uint8_t* dst = pMarker + y * int64_t(markerStep);
    const Cell* row = cells + y * w;
    if (y == 0 || y == h - 1) {
      for (int64_t x = 0; x < w; ++x)
        if (dst[x] == 0) dst[x] = kQueued;
      continue;
    }
    if (dst[0] == 0) dst[0] = kQueued;
    if (dst[w - 1] == 0) dst[w - 1] = kQueued;
    for (int64_t x = 1; x < w - 1; ++x) dst[x] = row[x].m;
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
