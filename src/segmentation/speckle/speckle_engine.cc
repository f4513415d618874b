// Speckle marking by runs. A run is a longest stretch of one row whose pixels differ from
// speckleVal and connect each to the next; a region is a set of runs joined through the
// vertical pairs that connect. The regions are the connected sets of the pixel graph, so
// the result is the one any search over that graph gives.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "segmentation/speckle/speckle.h"

namespace rym {
namespace {

// a and b are 4-adjacent pixels of one region (both differ from speckleVal).
template <typename T>
inline bool Connects(T a, T b, T maxPixDiff) {
  if constexpr (std::is_same_v<T, float>) {
    return maxPixDiff >= std::fabs(a - b);
  } else {
    const int32_t d = int32_t(a) - int32_t(b);
    return (d < 0 ? -d : d) <= int32_t(maxPixDiff);
  }
}

// End (exclusive) of the run that starts at column x0 (a pixel other than speckleVal).
template <typename T>
inline int64_t RunEnd(const T* r, int64_t x0, int64_t w, T speckleVal, T maxPixDiff) {
  int64_t x = x0 + 1;
  while (x < w && !(r[x] == speckleVal) && Connects(r[x - 1], r[x], maxPixDiff)) ++x;
  return x;
}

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

}  // namespace

template <typename T>
void MarkSpeckles(T* image, int64_t step, RymSize32 roi, T speckleVal, int32_t maxSpeckleSize, T maxPixDiff,
                  uint8_t* pBuffer) {
  const int64_t w = roi.width, h = roi.height, n = w * h;
  // 13 W H + 64 bytes: parents and sizes (at most one run a pixel), then the run numbers of
  // the pixels of two rows (one row when H is 1).
  uint8_t* base = pBuffer + ((64 - (reinterpret_cast<uintptr_t>(pBuffer) & 63)) & 63);
  Runs runs{reinterpret_cast<int32_t*>(base), reinterpret_cast<int32_t*>(base + 4 * n)};
  int32_t* rowRuns[2] = {reinterpret_cast<int32_t*>(base + 8 * n),
                         reinterpret_cast<int32_t*>(base + 8 * n + (h > 1 ? 4 * w : 0))};
  auto row = [&](int64_t y) { return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(image) + y * step); };

  // Pass 1: runs, numbered in raster order, each row's joined to the row above.
  int32_t next = 0;
  for (int64_t y = 0; y < h; ++y) {
    const T* r = row(y);
    int32_t* cur = rowRuns[y & 1];
    for (int64_t x = 0; x < w;) {
      if (r[x] == speckleVal) {
        cur[x++] = -1;
        continue;
      }
      const int64_t e = RunEnd(r, x, w, speckleVal, maxPixDiff);
      runs.parent[next] = next;
      runs.size[next] = int32_t(e - x);
      for (; x < e; ++x) cur[x] = next;
      ++next;
    }
    if (y == 0) continue;
    const T* up = row(y - 1);
    const int32_t* above = rowRuns[(y - 1) & 1];
    int32_t lastA = -1, lastB = -1;
    for (int64_t x = 0; x < w; ++x) {
      const int32_t a = cur[x], b = above[x];
      if (a < 0 || b < 0 || (a == lastA && b == lastB) || !Connects(r[x], up[x], maxPixDiff)) continue;
      runs.Join(a, b);
      lastA = a;
      lastB = b;
    }
  }

  // Pass 2: the same runs again, in the same order; those of small regions are overwritten.
  next = 0;
  for (int64_t y = 0; y < h; ++y) {
    T* r = row(y);
    for (int64_t x = 0; x < w;) {
      if (r[x] == speckleVal) {
        ++x;
        continue;
      }
      const int64_t e = RunEnd(r, x, w, speckleVal, maxPixDiff);
      if (int64_t(runs.size[runs.Find(next)]) <= int64_t(maxSpeckleSize)) {
        for (int64_t i = x; i < e; ++i) r[i] = speckleVal;
      }
      ++next;
      x = e;
    }
  }
}

template void MarkSpeckles<uint8_t>(uint8_t*, int64_t, RymSize32, uint8_t, int32_t, uint8_t, uint8_t*);
template void MarkSpeckles<uint16_t>(uint16_t*, int64_t, RymSize32, uint16_t, int32_t, uint16_t, uint8_t*);
template void MarkSpeckles<int16_t>(int16_t*, int64_t, RymSize32, int16_t, int32_t, int16_t, uint8_t*);
template void MarkSpeckles<float>(float*, int64_t, RymSize32, float, int32_t, float, uint8_t*);

}  // namespace rym
