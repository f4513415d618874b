// The boundary marking after the distance sweeps, for integer keys and for float
// (level, distance) pairs: wherever two neighbouring pixels carry different labels, the one
// whose path is larger becomes the boundary value (on a tie, the later in raster order).
#pragma once

#include <cstdint>

namespace rym {

// larger(ax, ay, bx, by): pixel a's path is strictly larger than pixel b's. Works in place:
// a pixel marked by an earlier step is a boundary pixel for every later one.
template <typename L, typename Larger>
void MarkBoundaries(L* marker, int64_t ms, int64_t w, int64_t h, L v, bool four, const Larger& larger) {
  auto at = [&](int64_t x, int64_t y) -> L& { return marker[y * ms + x]; };
  // Marks a or b; true when b, the later pixel, was marked.
  auto judge = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    if (larger(ax, ay, bx, by)) {
      at(ax, ay) = v;
      return false;
    }
    at(bx, by) = v;
    return true;
  };
  if (w == 1) four = true;
  for (int64_t x = 0; x + 1 < w;) x += at(x, 0) != at(x + 1, 0) && judge(x, 0, x + 1, 0) ? 2 : 1;
  for (int64_t y = 1; y < h; ++y) {
    bool lastMarked = false;  // (w - 1, y) marked as the right-hand pixel of its pair
    for (int64_t x = 0; x + 1 < w;) {
      const L u = at(x, y - 1);
      if (u != v && u != at(x, y) && judge(x, y - 1, x, y)) {
        ++x;
        continue;
      }
      if (at(x, y) != at(x + 1, y) && judge(x, y, x + 1, y)) {
        lastMarked = x + 1 == w - 1;
        x += 2;
      } else {
        ++x;
      }
    }
    if (!lastMarked) {
      const L u = at(w - 1, y - 1);
      if (u != v && u != at(w - 1, y)) judge(w - 1, y - 1, w - 1, y);
    }
    if (four) continue;
    auto foreign = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
      const L a = at(ax, ay), b = at(bx, by);
      return a != v && b != v && a != b;
    };
    if (foreign(0, y, 1, y - 1)) judge(1, y - 1, 0, y);
    for (int64_t x = 1; x + 1 < w; ++x) {
      if (at(x, y) == v) continue;
      if (foreign(x, y, x - 1, y - 1) && judge(x - 1, y - 1, x, y)) continue;  // (x, y) marked
      if (foreign(x, y, x + 1, y - 1)) judge(x + 1, y - 1, x, y);
    }
    if (foreign(w - 1, y, w - 2, y - 1)) judge(w - 2, y - 1, w - 1, y);
  }
}

}  // namespace rym
