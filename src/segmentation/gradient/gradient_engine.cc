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

// One pixel of the working image: its marker and its differences to the neighbours to the
// right, below, below right and below left (the first two where N is 4; the other bytes pad
// the cell to 8 or 4), so serving a pixel reads one line per neighbouring row and computes no
// difference: they are found once per row, in loops the compiler vectorizes.
template <int N>
struct Cell {
  uint8_t m;
  uint8_t e[N == 8 ? 7 : 3];
};
static_assert(sizeof(Cell<4>) == 4 && sizeof(Cell<8>) == 8, "cell records");

// The difference of a pixel's cell p to its neighbour k (left, right, up, down, up-left,
// up-right, down-left, down-right) is in p, or for the neighbours of the upper left in the
// neighbour's cell q.
constexpr bool kEdgeInSelf[8] = {false, true, false, true, false, false, true, true};
constexpr int kEdgeIndex[8] = {0, 0, 1, 1, 2, 3, 3, 2};
template <int N>
inline uint8_t Edge(const Cell<N>& p, const Cell<N>& q, int k) {
  return (kEdgeInSelf[k] ? p : q).e[kEdgeIndex[k]];
}

// What the queues see of the cells: the links of the linked levels, and a prefetch of the
// rows that serving pixel i reads.
template <int N>
struct GrowLayout {
  Cell<N>* cells;
  int64_t w;
  uint32_t* next;
  uint32_t& Next(uint32_t i) const { return next[i]; }
  // A hint only: the addresses are formed as numbers.
  void Prefetch(uint32_t i) const {
    const uintptr_t c = uintptr_t(cells) + uintptr_t(sizeof(Cell<N>)) * (uintptr_t(i) - 1);
    for (int64_t d = -1; d <= 1; ++d) {
      const uintptr_t r = c + uintptr_t(d * w * int64_t(sizeof(Cell<N>)));
      __builtin_prefetch(reinterpret_cast<const void*>(r));
      __builtin_prefetch(reinterpret_cast<const void*>(r + 2 * sizeof(Cell<N>)));
    }
  }
};

// A hint only: the address is formed as a number.
template <int N>
inline void PrefetchRow(uintptr_t a) {
  __builtin_prefetch(reinterpret_cast<const void*>(a - sizeof(Cell<N>)));
  __builtin_prefetch(reinterpret_cast<const void*>(a + sizeof(Cell<N>)));
}

// e[x] = the greatest over the channels of |a[C x + c] - b[C x + c]|, for n pixels; t holds
// the byte differences.
template <int C>
void PixelDifferences(const uint8_t* a, const uint8_t* b, int64_t n, uint8_t* t, uint8_t* e) {
  for (int64_t j = 0; j < C * n; ++j) {
    const uint8_t hi = a[j] > b[j] ? a[j] : b[j], lo = a[j] > b[j] ? b[j] : a[j];
    t[j] = uint8_t(hi - lo);
  }
  for (int64_t x = 0; x < n; ++x) {
    uint8_t d = t[C * x];
    for (int c = 1; c < C; ++c) d = t[C * x + c] > d ? t[C * x + c] : d;
    e[x] = d;
  }
}

// Room for one row's differences, in the part of the buffer the levels take later.
struct RowScratch {
  uint8_t* bytes;  // C w
  uint8_t* edge[4];  // w each: to the right, below, below right, below left
};

// The cells of row y: the markers, with the ring at 255, and the differences to the next row
// and along the row. The differences of the last row and column to pixels outside are never
// read, and are 0.
template <int C, int N>
void FillRow(const uint8_t* s, const uint8_t* below, const uint8_t* mrow, int64_t w, bool ring,
             const RowScratch& r, Cell<N>* row) {
  r.edge[0][w - 1] = 0;
  PixelDifferences<C>(s, s + C, w - 1, r.bytes, r.edge[0]);
  if (below) {
    PixelDifferences<C>(s, below, w, r.bytes, r.edge[1]);
    if (N == 8) {
      r.edge[2][w - 1] = 0;
      PixelDifferences<C>(s, below + C, w - 1, r.bytes, r.edge[2]);
      r.edge[3][0] = 0;
      PixelDifferences<C>(s + C, below, w - 1, r.bytes, r.edge[3] + 1);
    }
  } else {
    for (int j = 1; j < N / 2; ++j) std::memset(r.edge[j], 0, size_t(w));
  }
  for (int64_t x = 0; x < w; ++x) {
    Cell<N> cell{};
    cell.m = ring || x == 0 || x == w - 1 ? kQueued : mrow[x];
    for (int j = 0; j < N / 2; ++j) cell.e[j] = r.edge[j][x];
    row[x] = cell;
  }
}

// False when nothing was queued. N: the neighbours that label and queue (4 or 8); J: those that
// judge the boundary (0, 4 or 8).
template <int N, int J, typename Queue>
bool GrowWith(Cell<N>* cells, RymSize32 roi, Queue& queue) {
  const int64_t w = roi.width, h = roi.height;
  constexpr int kReach = J > N ? J : N;  // the neighbours a served pixel reads
  const int64_t off[8] = {-1, 1, -w, w, -w - 1, -w + 1, w - 1, w + 1};

  int lowest = 256;
  for (int64_t y = 1; y < h - 1; ++y) {
    for (int64_t x = 1; x < w - 1; ++x) {
      Cell<N>* p = cells + y * w + x;
      if (p->m != 0) continue;
      int best = 256;
      for (int k = 0; k < N; ++k) {
        if (!Labelled(p[off[k]].m)) continue;
        const int d = Edge<N>(*p, p[off[k]], k);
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
    Cell<N>* p = cells + i;
    const Cell<N> self = *p;
    // The neighbours are read once: serving p changes only p and the free ones it queues.
    uint8_t mk[8];
    int dk[8];
    unsigned open = 0;
    for (int k = 0; k < kReach; ++k) {
      const Cell<N> q = p[off[k]];
      mk[k] = q.m;
      if (k < N) {
        dk[k] = Edge<N>(self, q, k);
        open |= unsigned(q.m == 0) << k;
      }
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
      if (k >= 2) PrefetchRow<N>(uintptr_t(p) + uintptr_t(2 * off[k] * int64_t(sizeof(Cell<N>))));
      cur = d < cur ? d : cur;
    }
  }
  return true;
}

template <int N, typename Queue>
bool GrowWith(Cell<N>* cells, RymSize32 roi, int flag, Queue& queue) {
  if (flag & rymSegmentBorder8) return GrowWith<N, 8>(cells, roi, queue);
  if (flag & rymSegmentBorder4) return GrowWith<N, 4>(cells, roi, queue);
  return GrowWith<N, 0>(cells, roi, queue);
}

// The cells fill the start of the buffer; the levels follow them: FIFOs of pixel indices in
// lists of chunks, whose pixels are fetched some places ahead of their service, where the rest
// of the buffer has room for them, else per-pixel links. A level served one linked node after
// another waited on memory for nearly every pixel (the fronts of all the seeds share the levels).
template <int C, int N>
void Grow(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep, RymSize32 roi, int flag,
          uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height;
  Cell<N>* cells = AlignUp<Cell<N>>(pBuffer, 16);
  // The cells take 4 or 8 of the 17 bytes per pixel the size query reports (past the alignment);
  // the rest, at least 9 w h bytes, holds the row differences (C + 4) w first.
  uint8_t* rest = reinterpret_cast<uint8_t*>(cells + w * h);
  const RowScratch scratch{rest, {rest + C * w, rest + (C + 1) * w, rest + (C + 2) * w, rest + (C + 3) * w}};
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* s = pSrc + y * int64_t(srcStep);
    FillRow<C, N>(s, y + 1 < h ? s + srcStep : nullptr, pMarker + y * int64_t(markerStep), w, y == 0 || y == h - 1,
                  scratch, cells + y * w);
  }

  const int64_t restBytes = (17 - int64_t(sizeof(Cell<N>))) * w * h;
  GrowLayout<N> lay{cells, w, AlignUp<uint32_t>(rest, 4)};
  bool grown;
  if (ChunkedQueue<GrowLayout<N>>::Bytes(w * h) <= restBytes) {
    ChunkedQueue<GrowLayout<N>> queue(lay, rest);
    grown = GrowWith<N>(cells, roi, flag, queue);
  } else {
    LinkedQueue<GrowLayout<N>> queue(lay);
    grown = GrowWith<N>(cells, roi, flag, queue);
  }
  if (!grown) return;  // nothing queued: the markers stay as they are
  // The markers go back; ring pixels the caller labelled keep their values, the others are 255.
  for (int64_t y = 0; y < h; ++y) {
    uint8_t* dst = pMarker + y * int64_t(markerStep);
    const Cell<N>* row = cells + y * w;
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

template <int C>
void Grow(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep, RymSize32 roi, int norm, int flag,
          uint8_t* pBuffer) {
  if (roi.width < 3 || roi.height < 3) return;  // no interior: nothing can be queued
  if (norm == rymNormInf) {
    Grow<C, 8>(pSrc, srcStep, pMarker, markerStep, roi, flag, pBuffer);
  } else {
    Grow<C, 4>(pSrc, srcStep, pMarker, markerStep, roi, flag, pBuffer);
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
