// References of the chamfer tests: the shortest chain of mask steps inside the image
// (Dijkstra over the mask's moves) and a plain scalar model of the 32f passes.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

namespace chamfertest {

// Computes the expected results that the chamfer tests compare library output with. The integer
// side is a shortest path search over mask steps that stay in the image. The 32f side replays
// forward and backward passes with a fixed order of additions, because float sums depend on that
// order and results are compared bit for bit. Model holds the source by reference and the
// distances that the passes update in place. Model5x5 picks a branch from weights and size, and
// hands over to Model3x3 when the knight move saves nothing.
constexpr int64_t kUnreached = std::numeric_limits<int64_t>::max();

// Exact length of the cheapest chain from a zero pixel, side steps a, diagonal steps b and,
// when c > 0, knight moves c; kUnreached where no zero pixel exists.
inline std::vector<int64_t> ShortestChains(const std::vector<uint8_t>& src, int W, int H, int64_t a,
                                           int64_t b, int64_t c) {
  // Distances are 64 bit so that chains of weights near INT32_MAX add up without wrapping.
  // kUnreached never enters a sum, since only reached pixels are queued.
  std::vector<int64_t> d(size_t(W) * H, kUnreached);
  using Item = std::pair<int64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
  for (int i = 0; i < W * H; ++i)
    if (src[i] == 0) {
      d[i] = 0;
      q.push({0, i});
    }
  struct Move { int dx, dy; int64_t w; };
  std::vector<Move> moves;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      // ax + ay is 1 for a side step and 3 for a knight move. The offsets (2, 0) and (2, 2) add no
      // move, as chains of shorter steps reach them.
      const int ax = std::abs(dx), ay = std::abs(dy);
      if (ax + ay == 1) moves.push_back({dx, dy, a});
      else if (ax == 1 && ay == 1) moves.push_back({dx, dy, b});
      else if (c > 0 && ax + ay == 3) moves.push_back({dx, dy, c});
    }
  while (!q.empty()) {
    auto [dist, i] = q.top();
    q.pop();
    // A pixel is queued again when a shorter chain is found, so an entry that no longer matches d
    // is out of date.
    if (dist != d[i]) continue;
    const int x = i % W, y = i / W;
    for (const Move& m : moves) {
      const int nx = x + m.dx, ny = y + m.dy;
      if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
      const int j = ny * W + nx;
      if (dist + m.w < d[j]) {
        d[j] = dist + m.w;
        q.push({d[j], j});
      }
    }
  }
  return d;
}

// ---- 32f model ------------------------------------------------------------------------------

constexpr float kFar = 3.4028235e38f;

// Image and distance buffer shared by the passes. s refers to the caller's vector, which must
// outlive the model. At and Zero do no range check, while C tests In first.
struct Model {
  int W, H;
  const std::vector<uint8_t>& s;
  std::vector<float> d;
  Model(int w, int h, const std::vector<uint8_t>& src) : W(w), H(h), s(src), d(size_t(w) * h, 0.0f) {}
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  bool Zero(int x, int y) const { return s[size_t(y) * W + x] == 0; }
  float& At(int x, int y) { return d[size_t(y) * W + x]; }
  // best = min(best, pixel (x + dx, y + dy) + w) when that pixel lies in the image.
  void C(float& best, int x, int y, int dx, int dy, float w) {
    if (In(x + dx, y + dy)) {
      const float v = At(x + dx, y + dy) + w;
      // The strict test keeps best at FAR when v is FAR plus a weight: that sum is FAR again or
      // infinity, and neither is below FAR.
      if (v < best) best = v;
    }
  }
};

inline float Mn(float x, float y) { return y < x ? y : x; }

// Start values of a group of four: 0 at zero pixels, previous + a after one, FAR before.
inline void Starts(const Model& m, int x, int y, float a, float out[4]) {
  bool seen = false;
  float v = kFar;
  for (int j = 0; j < 4; ++j) {
    if (m.s[size_t(y) * m.W + x + j] == 0) {
      v = 0;
      seen = true;
    } else if (seen) {
      v = v + a;
    }
    out[j] = seen ? v : kFar;
  }
}

// kind 0: 3x3 with diagonal b; 1: side steps only; 2: regular 5x5 (diagonal D, knight c).
inline void ForwardGroupedRow(Model& m, int y, int kind, float a, float b, float c) {
  // Takes pixels 0 to 3 one by one, then groups of four, then the rest one by one. Needs y >= 1,
  // and y >= 2 for kind 2, since groups read the rows above unchecked.
  const int W = m.W;
  auto pixel = [&](int x) {
    if (m.Zero(x, y)) {
      m.At(x, y) = 0;
      return;
    }
    float best = kFar;
    m.C(best, x, y, -1, 0, a);
    m.C(best, x, y, 0, -1, a);
    if (kind != 1) {
      m.C(best, x, y, -1, -1, b);
      m.C(best, x, y, 1, -1, b);
    }
    if (kind == 2) {
      m.C(best, x, y, -2, -1, c);
      m.C(best, x, y, 2, -1, c);
      m.C(best, x, y, -1, -2, c);
      m.C(best, x, y, 1, -2, c);
    }
    m.At(x, y) = best;
  };
  // Last column a group may cover: its last pixel reads one column to the right in the row above
  // for kind 0 and two for kind 2. With W = 10 and kind 2, last is 7, so one group covers 4 to 7
  // and pixels 8 and 9 go singly.
  const int last = kind == 1 ? W - 1 : (kind == 0 ? W - 2 : W - 3);
  const float K[4] = {a, a + a, (a + a) + a, 4 * a};
  int x = 0;
  for (; x < 4 && x < W; ++x) pixel(x);
  if (x == 4) {
    for (; x + 3 <= last; x += 4) {
      float P[4];
      Starts(m, x, y, a, P);
      // A group sees the pixels to its left only through L. L + K[j] rounds once, where stepping
      // pixel by pixel would round after each addition, so the grouping can change the last bit.
      const float L = m.At(x - 1, y);
      float o[4];
      for (int j = 0; j < 4; ++j) {
        float up = m.At(x + j, y - 1) + a;
        if (kind != 1) up = Mn(up, Mn(m.At(x + j - 1, y - 1), m.At(x + j + 1, y - 1)) + b);
        if (kind == 2)
          up = Mn(up, Mn(Mn(m.At(x + j - 2, y - 1), m.At(x + j + 2, y - 1)),
                         Mn(m.At(x + j - 1, y - 2), m.At(x + j + 1, y - 2))) + c);
        // A zero pixel needs no test of its own, since P[j] is then 0 and nothing is smaller. The
        // outer FAR stops sums that reached infinity.
        o[j] = Mn(Mn(L + K[j], Mn(up, P[j])), kFar);
      }
      for (int j = 0; j < 4; ++j) m.At(x + j, y) = o[j];
    }
  }
  for (; x < W; ++x) pixel(x);
}

inline void Row0Chain(Model& m, float a) {
  m.At(0, 0) = m.Zero(0, 0) ? 0 : kFar;
  for (int x = 1; x < m.W; ++x) m.At(x, 0) = m.Zero(x, 0) ? 0 : Mn(m.At(x - 1, 0) + a, kFar);
}

inline std::vector<float> Model3x3(int W, int H, const std::vector<uint8_t>& src, float a, float b) {
  Model m(W, H, src);
  const float twoA = a + a;
  Row0Chain(m, a);
  // When b is at least 2a, a diagonal never beats two side steps, and a single column has no
  // diagonals, so side steps alone are enough.
  if (W == 1 || b >= twoA) {
    for (int y = 1; y < H; ++y) {
      if (W == 1) {
        m.At(0, y) = m.Zero(0, y) ? 0 : Mn(m.At(0, y - 1) + a, kFar);
      } else {
        ForwardGroupedRow(m, y, 1, a, b, 0);
      }
    }
    for (int y = H - 1; y >= 0; --y)
      for (int x = W - 1; x >= 0; --x) {
        float v = m.At(x, y);
        // No neighbour is below 0, so a step can't give less than a, and smaller values are left
        // as they are.
        if (!(v > a)) continue;
        m.C(v, x, y, 1, 0, a);
        m.C(v, x, y, 0, 1, a);
        m.At(x, y) = v;
      }
    return m.d;
  }
  // With a > b, two diagonals through a neighbouring row beat two side steps. Weights (3, 2) give
  // T2 = 4 against 6, and M becomes b, the smallest step.
  const bool corr = a > b && H >= 2;
  const float M = corr ? b : a, T2 = corr ? b + b : twoA;
  for (int y = 1; y + 1 < H; ++y) ForwardGroupedRow(m, y, 0, a, b, 0);
  if (H >= 2) {
    const int y = H - 1;
    for (int x = 0; x < W; ++x) {
      if (m.Zero(x, y)) {
        m.At(x, y) = 0;
        continue;
      }
      float best = kFar;
      m.C(best, x, y, -1, 0, a);
      m.C(best, x, y, -1, -1, b);
      m.C(best, x, y, 0, -1, a);
      m.C(best, x, y, 1, -1, b);
      // The last row has no row below from which the backward pass could bring a second diagonal,
      // so the two-column step T2 stands in for it. With a zero at x = 2 and weights (3, 2), pixel
      // 4 gets 0 + 4 instead of 3 + 3.
      m.C(best, x, y, -2, 0, T2);
      m.At(x, y) = best;
    }
  }
  for (int x = W - 2; x >= 0; --x) {
    float v = m.At(x, H - 1);
    if (!(v > M)) continue;
    m.C(v, x, H - 1, 1, 0, a);
    if (corr) m.C(v, x, H - 1, 2, 0, T2);
    m.At(x, H - 1) = v;
  }
  for (int y = H - 2; y >= 0; --y)
    for (int x = W - 1; x >= 0; --x) {
      float v = m.At(x, y);
      if (!(v > M)) continue;
      m.C(v, x, y, 1, 0, a);
      m.C(v, x, y, 1, 1, b);
      m.C(v, x, y, 0, 1, a);
      m.C(v, x, y, -1, 1, b);
      m.At(x, y) = v;
    }
  return m.d;
}

inline std::vector<float> Model5x5(int W, int H, const std::vector<uint8_t>& src, float a, float b, float c) {
  const float twoA = a + a;
  const float D = twoA < b ? twoA : b;
  // The knight move is dropped when it costs at least a side plus a diagonal, within a relative
  // margin for rounding: (3, 4, 7) gives 7 - 3 - 4 = 0 and goes to the 3x3 model.
  if (double((c - a) - D) > -1e-7 * double(std::fabs(a + D))) return Model3x3(W, H, src, a, b);
  // Regular means a < D, 2a < c and 1.5 D < c by a small margin. (5, 7, 11) passes, with 10 and
  // 10.5 below 11; (7, 10, 15) fails because 1.5 * 10 equals c. Three infinite weights give NaN
  // differences, which compare false and so count as regular.
  const bool regular = !(double(a - D) > -1e-7 * std::fabs(double(D)) ||
                         double(twoA - c) > -1e-7 * std::fabs(double(c)) ||
                         (1.5 * double(D) - double(c)) > -1e-7 * std::fabs(double(c)));
  Model m(W, H, src);
  if (W < 4 || H < 4) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) m.At(x, y) = m.Zero(x, y) ? 0 : kFar;
    const bool cols = !regular && W >= 4;
    auto weight = [&](int dx, int dy) {
      const int ax = std::abs(dx), ay = std::abs(dy);
      if (ax + ay == 1) return a;
      if (ax == 1 && ay == 1) return D;
      if (ax == 2 && ay == 2) return D + D;
      if (ax == 0 || ay == 0) return a + a;
      return c;
    };
    auto sweep = [&](bool fwd) {
      bool changed = false;
      const int outer = cols ? W : H, inner = cols ? H : W;
      for (int i = 0; i < outer; ++i)
        for (int j = 0; j < inner; ++j) {
          const int o = fwd ? i : outer - 1 - i, k = fwd ? j : inner - 1 - j;
          const int x = cols ? o : k, y = cols ? k : o;
          float v = m.At(x, y);
          for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
              const bool before = cols ? (dx < 0 || (dx == 0 && dy < 0)) : (dy < 0 || (dy == 0 && dx < 0));
              if ((dx || dy) && before == fwd) m.C(v, x, y, dx, dy, weight(dx, dy));
            }
          if (v < m.At(x, y)) {
            m.At(x, y) = v;
            changed = true;
          }
        }
      return changed;
    };
    if (regular) {
      sweep(true);
      sweep(false);
    } else {
      // With irregular weights one pair of sweeps may not settle each chain. Values only fall, and
      // both sweeps run in each round before the exit test.
      for (;;) {
        bool ch = sweep(true);
        ch |= sweep(false);
        if (!ch) break;
      }
    }
    return m.d;
  }
  if (regular) {
    Row0Chain(m, a);
    for (int y = 1; y < H; ++y) {
      if (y >= 2 && W >= 5) {
        ForwardGroupedRow(m, y, 2, a, D, c);
        continue;
      }
      for (int x = 0; x < W; ++x) {
        if (m.Zero(x, y)) {
          m.At(x, y) = 0;
          continue;
        }
        float best = kFar;
        m.C(best, x, y, -1, 0, a);
        m.C(best, x, y, 0, -1, a);
        m.C(best, x, y, -1, -1, D);
        m.C(best, x, y, 1, -1, D);
        m.C(best, x, y, -2, -1, c);
        m.C(best, x, y, 2, -1, c);
        m.C(best, x, y, -1, -2, c);
        m.C(best, x, y, 1, -2, c);
        m.At(x, y) = best;
      }
    }
    for (int y = H - 1; y >= 0; --y)
      for (int x = W - 1; x >= 0; --x) {
        float v = m.At(x, y);
        if (!(v > a)) continue;
        m.C(v, x, y, 1, 0, a);
        m.C(v, x, y, 0, 1, a);
        m.C(v, x, y, -1, 1, D);
        m.C(v, x, y, 1, 1, D);
        m.C(v, x, y, -2, 1, c);
        m.C(v, x, y, 2, 1, c);
        m.C(v, x, y, -1, 2, c);
        m.C(v, x, y, 1, 2, c);
        m.At(x, y) = v;
      }
    return m.d;
  }
  // Irregular weights.
  const float threeC = c * 3, twoC = c + c;
  const float A = threeC < a ? threeC : a, B = twoC < D ? twoC : D;
  // Each weight is the cheapest way to make its step: three knight moves make a side step, two
  // make a diagonal. (10, 14, 6) gives A = 10, B = 12, S = 12, Q = 16 and M = 6.
  const float S = Mn(twoC, Mn(B + B, A + A)), Q = Mn(c + A, B + B), M = Mn(c, Mn(B, a));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (m.Zero(x, y)) {
        m.At(x, y) = 0;
        continue;
      }
      // Diagonal steps without a knight detour inside the image cost D.
      const float ul = (y == 1 && x == 1) || (y == H - 1 && x == W - 1) ? D : B;
      const float ur = (y == 1 && x == W - 2) || (y == H - 1 && x == 0) ? D : B;
      float best = kFar;
      m.C(best, x, y, -1, 0, A);
      m.C(best, x, y, -2, 0, S);
      m.C(best, x, y, 0, -1, A);
      m.C(best, x, y, -1, -1, ul);
      m.C(best, x, y, 1, -1, ur);
      m.C(best, x, y, -2, -1, c);
      m.C(best, x, y, 2, -1, c);
      m.C(best, x, y, 0, -2, S);
      m.C(best, x, y, -1, -2, c);
      m.C(best, x, y, 1, -2, c);
      m.C(best, x, y, -2, -2, Q);
      m.C(best, x, y, 2, -2, Q);
      m.At(x, y) = best;
    }
  // Bottom band, rows H-4..H-1; on four rows the corner diagonals cost D.
  const int top = H - 4;
  auto bc = [&](float& v, int x, int y, int dx, int dy, float w) {
    if (y + dy >= top) m.C(v, x, y, dx, dy, w);
  };
  // Repeats a left-to-right and a right-to-left sweep until neither lowers a value, so chains may
  // go up and down within the band. bc keeps rows above top out of it.
  for (bool changed = true; changed;) {
    changed = false;
    for (int x = 0; x < W; ++x)
      for (int y = top; y < H; ++y) {
        float v = m.At(x, y);
        if (x == 0) {
          bc(v, x, y, 0, -1, A);
          bc(v, x, y, 0, -2, S);
        } else if (x == 1) {
          bc(v, x, y, -1, 0, A);
          bc(v, x, y, 0, -1, A);
          bc(v, x, y, -1, -1, y == 1 && H == 4 ? D : B);
          bc(v, x, y, 0, -2, S);
          bc(v, x, y, -1, -2, c);
          bc(v, x, y, -1, 1, y == H - 2 ? D : B);
          bc(v, x, y, -1, 2, c);
        } else {
          bc(v, x, y, -1, 0, A);
          bc(v, x, y, -2, 0, S);
          bc(v, x, y, 0, -1, A);
          bc(v, x, y, -1, -1, D);
          bc(v, x, y, -2, -1, c);
          bc(v, x, y, 0, -2, S);
          bc(v, x, y, -1, -2, c);
          bc(v, x, y, -2, -2, Q);
          bc(v, x, y, -1, 1, x == W - 1 && y == 0 ? D : B);
          bc(v, x, y, -2, 1, c);
          bc(v, x, y, -1, 2, c);
          bc(v, x, y, -2, 2, Q);
        }
        if (v < m.At(x, y)) {
          m.At(x, y) = v;
          changed = true;
        }
      }
    for (int x = W - 1; x >= 0; --x)
      for (int y = H - 1; y >= top; --y) {
        float v = m.At(x, y);
        if (x == W - 1) {
          bc(v, x, y, 0, 1, A);
          bc(v, x, y, 0, 2, S);
        } else if (x == W - 2) {
          bc(v, x, y, 1, 0, A);
          bc(v, x, y, 0, 1, A);
          bc(v, x, y, 1, 1, y == H - 2 ? D : B);
          bc(v, x, y, 0, 2, S);
          bc(v, x, y, 1, 2, c);
          bc(v, x, y, 1, -1, D);
          bc(v, x, y, 1, -2, c);
        } else {
          bc(v, x, y, 1, 0, A);
          bc(v, x, y, 2, 0, S);
          bc(v, x, y, 0, 1, A);
          bc(v, x, y, 1, 1, x == 0 && y == 0 ? D : B);
          bc(v, x, y, 2, 1, c);
          bc(v, x, y, 0, 2, S);
          bc(v, x, y, 1, 2, c);
          bc(v, x, y, 2, 2, Q);
          bc(v, x, y, 1, -1, D);
          bc(v, x, y, 2, -1, c);
          bc(v, x, y, 1, -2, c);
          bc(v, x, y, 2, -2, Q);
        }
        if (v < m.At(x, y)) {
          m.At(x, y) = v;
          changed = true;
        }
      }
  }
  // Rows above the band get one backward pass, bottom up from H - 5, after the band has settled.
  // Only the two top corners can lack a knight detour here, hence dr and dl.
  for (int y = H - 5; y >= 0; --y)
    for (int x = W - 1; x >= 0; --x) {
      float v = m.At(x, y);
      if (!(v > M)) continue;
      const float dr = y == 0 && x == 0 ? D : B, dl = y == 0 && x == W - 1 ? D : B;
      m.C(v, x, y, 1, 0, A);
      m.C(v, x, y, 2, 0, S);
      m.C(v, x, y, 0, 1, A);
      m.C(v, x, y, 1, 1, dr);
      m.C(v, x, y, -1, 1, dl);
      m.C(v, x, y, -2, 1, c);
      m.C(v, x, y, 2, 1, c);
      m.C(v, x, y, 0, 2, S);
      m.C(v, x, y, -1, 2, c);
      m.C(v, x, y, 1, 2, c);
      m.C(v, x, y, -2, 2, Q);
      m.C(v, x, y, 2, 2, Q);
      m.At(x, y) = v;
    }
  return m.d;
}

}  // namespace chamfertest
