// The boundary marking after the distance sweeps, stated plainly for the tests: pairs in
// raster order, the pixel with the larger path marked (on a tie the later one).
#pragma once

#include <cstdint>
#include <vector>

namespace rymtest {

// larger(ax, ay, bx, by): pixel a's path is strictly larger than b's.
template <typename L, typename Larger>
void ReferenceBoundaries(std::vector<L>& label, int W, int H, L V, bool four, const Larger& larger) {
  if (W == 1) four = true;
  auto M = [&](int x, int y) -> L& { return label[size_t(y) * W + x]; };
  auto markPair = [&](int ax, int ay, int bx, int by) {  // true when b was marked
    if (larger(ax, ay, bx, by)) {
      M(ax, ay) = V;
      return false;
    }
    M(bx, by) = V;
    return true;
  };
  for (int x = 0; x <= W - 2; ++x)
    if (M(x, 0) != M(x + 1, 0) && markPair(x, 0, x + 1, 0)) ++x;
  for (int y = 1; y < H; ++y) {
    bool skipLast = false;
    for (int x = 0; x <= W - 2; ++x) {
      const L u = M(x, y - 1), c = M(x, y);
      if (!(u == V || u == c)) {
        if (!larger(x, y - 1, x, y)) {
          M(x, y) = V;
          continue;
        }
        M(x, y - 1) = V;
      }
      if (M(x, y) != M(x + 1, y) && markPair(x, y, x + 1, y)) {
        if (x + 1 == W - 1) skipLast = true;
        ++x;
      }
    }
    if (!skipLast && !(M(W - 1, y - 1) == V || M(W - 1, y - 1) == M(W - 1, y))) markPair(W - 1, y - 1, W - 1, y);
    if (four) continue;
    if (!(M(0, y) == V || M(1, y - 1) == V || M(1, y - 1) == M(0, y))) markPair(1, y - 1, 0, y);
    for (int x = 1; x <= W - 2; ++x) {
      if (M(x, y) == V) continue;
      if (!(M(x - 1, y - 1) == V || M(x - 1, y - 1) == M(x, y))) {
        if (!larger(x - 1, y - 1, x, y)) {
          M(x, y) = V;
          continue;
        }
        M(x - 1, y - 1) = V;
      }
      if (!(M(x + 1, y - 1) == V || M(x + 1, y - 1) == M(x, y))) markPair(x + 1, y - 1, x, y);
    }
    if (!(M(W - 1, y) == V || M(W - 2, y - 1) == V || M(W - 2, y - 1) == M(W - 1, y))) markPair(W - 2, y - 1, W - 1, y);
  }
}

}  // namespace rymtest
