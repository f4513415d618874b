// Speckle marking by runs. A run is a longest stretch of one row whose pixels differ from
// speckleVal and connect each to the next; a region is a set of runs joined through the
// vertical pairs that connect. The regions are the connected sets of the pixel graph, so
// the result is the one any search over that graph gives.
#include <cstring>
#include <type_traits>
#include <utility>

#include "segmentation/speckle/speckle.h"
#include "segmentation/speckle/speckle_kernels.h"

namespace rym {
namespace {

// Union-find over run numbers: parent links with path halving, sizes at the roots.
struct Runs {
  int32_t* parent;
  int32_t* size;
  int32_t Find(int32_t a) const {
    while (parent[a] != a) {
      parent[a] = parent[parent[a]];
      a = parent[a];
    }
    return a;
  }
  void Join(int32_t a, int32_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    if (a > b) std::swap(a, b);  // the earlier run stays the root
    parent[b] = a;
    size[a] += size[b];
  }
};

// Calls f(x) for every x of [0, n) whose byte is non-zero, in increasing order. Break and
// join bytes have one bit set where non-zero, so clearing the lowest bit of a word steps to
// the next one.
template <typename F>
inline void ForEachSet(const uint8_t* b, int64_t n, F&& f) {
  for (int64_t i = 0; i < n; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, b + i, size_t(n - i < 8 ? n - i : 8));
    while (word) {
      f(i + (__builtin_ctzll(word) >> 3));
      word &= word - 1;
    }
  }
}

}  // namespace

template <typename T>
void MarkSpeckles(T* image, int64_t step, RymSize32 roi, T speckleVal, int32_t maxSpeckleSize, T maxPixDiff,
                  uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height, n = w * h;
  const SpeckleKernels<T> k = ChooseSpeckleKernels<T>();
  // 13 W H + 64 bytes: parents and sizes (at most one run a pixel), the run number of every
  // pixel, then a row of break bytes and one of join bytes (no join bytes when H is 1).
  uint8_t* base = pBuffer + ((64 - (reinterpret_cast<uintptr_t>(pBuffer) & 63)) & 63);
  Runs runs{reinterpret_cast<int32_t*>(base), reinterpret_cast<int32_t*>(base + 4 * n)};
  int32_t* ids = reinterpret_cast<int32_t*>(base + 8 * n);
  uint8_t* brk = base + 12 * n;
  uint8_t* join = brk + w;
  auto row = [&](int64_t y) { return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(image) + y * step); };

  // Pass 1: runs, numbered in raster order, each row's joined to the row above.
  int32_t next = 0;
  for (int64_t y = 0; y < h; ++y) {
    const T* r = row(y);
    int32_t* cur = ids + y * w;
    const int32_t rowFirst = next;
    k.breaks(r, size_t(w), speckleVal, maxPixDiff, brk);
    // Branch-free over the pixels: a start (1) opens the next run number; speckleVal pixels
    // (2) belong to none; a run's length is stored at every one of its pixels, the last
    // store holding it. Parent links are set once a run after the loop.
    int64_t x = 0;
    for (; x < w && brk[x] == 2; ++x) cur[x] = -1;
    int32_t id = next - 1, len = 0;
    for (; x < w; ++x) {
      const uint8_t b = brk[x];
      const bool start = b == 1, speckle = b == 2;
      id += start;
      len = (len & -int32_t(!start)) + int32_t(!speckle);
      cur[x] = speckle ? -1 : id;
      runs.size[id] = len;
    }
    next = id + 1;
    for (int32_t i = rowFirst; i < next; ++i) runs.parent[i] = i;
    if (y == 0) continue;
    k.joins(r, row(y - 1), size_t(w), speckleVal, maxPixDiff, join);
    const int32_t* above = cur - w;
    int32_t lastA = -1, lastB = -1;
    ForEachSet(join, w, [&](int64_t x) {
      const int32_t a = cur[x], b = above[x];
      if (a == lastA && b == lastB) return;
      runs.Join(a, b);
      lastA = a;
      lastB = b;
    });
    // The row's runs point straight at their roots, so the next row's searches are short.
    for (int32_t i = rowFirst; i < next; ++i) runs.parent[i] = runs.Find(i);
  }

  // Each run's verdict, in its size slot: 1 where its region has at most maxSpeckleSize
  // pixels. Every parent link points to an earlier run of the same region, whose slot
  // already holds the region's verdict; a root's own slot still holds the region's size.
  for (int32_t i = 0; i < next; ++i) {
    const int32_t p = runs.parent[i];
    runs.size[i] = p == i ? (int64_t(runs.size[i]) <= int64_t(maxSpeckleSize)) : runs.size[p];
  }

  // Pass 2: the pixels of small regions are overwritten.
  for (int64_t y = 0; y < h; ++y) {
    T* r = row(y);
    const int32_t* cur = ids + y * w;
    for (int64_t x = 0; x < w; ++x) {
      const int32_t id = cur[x];
      const bool mark = id >= 0 && runs.size[id];
      if constexpr (std::is_floating_point_v<T>) {
        if (mark) r[x] = speckleVal;
      } else {
        const T v = r[x];
        r[x] = mark ? speckleVal : v;  // written back unchanged where not marked: no branch
      }
    }
  }
}

template void MarkSpeckles<uint8_t>(uint8_t*, int64_t, RymSize32, uint8_t, int32_t, uint8_t, uint8_t*);
template void MarkSpeckles<uint16_t>(uint16_t*, int64_t, RymSize32, uint16_t, int32_t, uint16_t, uint8_t*);
template void MarkSpeckles<int16_t>(int16_t*, int64_t, RymSize32, int16_t, int32_t, int16_t, uint8_t*);
template void MarkSpeckles<float>(float*, int64_t, RymSize32, float, int32_t, float, uint8_t*);

}  // namespace rym
