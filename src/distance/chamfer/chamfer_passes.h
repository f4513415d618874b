// The per-pixel passes of the chamfer transforms, one template for the 16u, 8u and 32f
// results: forward and backward raster rows over a neighbour list, the bottom-band relaxation
// of irregular 5x5 weights and the sweeps of small images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "distance/chamfer/chamfer.h"
#include "distance/chamfer/chamfer_kernels.h"

namespace rym {

template <typename T>
struct ChamferValue {
  using V = int32_t;
  static constexpr V kCap = V((T(~T(0))));  // 255 or 65535
};
template <>
struct ChamferValue<float> {
  using V = float;
  static constexpr V kCap = kChamferFar;
};

// Smaller of two distances; distances are never NaN (NaN weights are refused).
template <typename V>
inline V ChamferMin(V x, V y) {
  return y < x ? y : x;
}

// A neighbour of a pass: offset and weight. A diagonal step whose knight-move detours
// (P + (2dx, -dy) and P + (-dx, 2dy) from the neighbour P) both leave the image costs
// `alone` instead of `w`.
template <typename V>
struct ChamferStep {
  int dx, dy;
  V w;
  V alone;
  bool detour;
};
template <typename V>
constexpr ChamferStep<V> Step(int dx, int dy, V w) {
  return ChamferStep<V>{dx, dy, w, w, false};
}
template <typename V>
constexpr ChamferStep<V> DetourStep(int dx, int dy, V w, V alone) {
  return ChamferStep<V>{dx, dy, w, alone, true};
}

template <typename T>
class ChamferGrid {
 public:
  using V = typename ChamferValue<T>::V;
  static constexpr V kCap = ChamferValue<T>::kCap;

  explicit ChamferGrid(const ChamferCall<T>& c)
      : W(c.W), H(c.H), src_(c.src), srcStep_(c.srcStep), dst_(c.dst),
        stride_(c.dstStep / int64_t(sizeof(T))) {}

  bool Inside(int64_t x, int64_t y) const { return x >= 0 && x < W && y >= 0 && y < H; }
  bool Zero(int64_t x, int64_t y) const { return src_[y * srcStep_ + x] == 0; }
  T* Row(int64_t y) const { return dst_ + y * stride_; }
  const uint8_t* SrcRow(int64_t y) const { return src_ + y * srcStep_; }
  V Get(int64_t x, int64_t y) const { return V(dst_[y * stride_ + x]); }
  void Put(int64_t x, int64_t y, V v) { dst_[y * stride_ + x] = T(ChamferMin(v, kCap)); }
  int64_t stride() const { return stride_; }

  // Minimum of `best` and every in-image neighbour + its step.
  V MinChecked(int64_t x, int64_t y, const ChamferStep<V>* s, int n, V best) const {
    for (int i = 0; i < n; ++i) {
      const int64_t nx = x + s[i].dx, ny = y + s[i].dy;
      if (!Inside(nx, ny)) continue;
      V w = s[i].w;
      if (s[i].detour) {
        const int64_t dx = x - nx, dy = y - ny;
        if (!Inside(nx + 2 * dx, ny - dy) && !Inside(nx - dx, ny + 2 * dy)) w = s[i].alone;
      }
      best = ChamferMin(best, V(Get(nx, ny) + w));
    }
    return best;
  }

  const int64_t W, H;

 private:
  const uint8_t* src_;
  int64_t srcStep_;
  T* dst_;
  int64_t stride_;
};

// Columns [lo, hi) of row y where every step stays inside the image (rows included), so the
// neighbours need no test; every detour of a diagonal step there lies inside as well.
template <typename G, typename V>
inline void ChamferInterior(const G& g, int64_t y, const ChamferStep<V>* s, int n, int64_t& lo,
                            int64_t& hi) {
  int minDx = 0, maxDx = 0;
  bool rows = true;
  for (int i = 0; i < n; ++i) {
    minDx = s[i].dx < minDx ? s[i].dx : minDx;
    maxDx = s[i].dx > maxDx ? s[i].dx : maxDx;
    rows = rows && y + s[i].dy >= 0 && y + s[i].dy < g.H;
  }
  lo = rows ? -minDx : g.W;
  hi = rows ? g.W - maxDx : g.W;
  if (hi < lo) hi = lo;
}

// Calls fn with the step count as a constant, so the interior loops below unroll.
template <typename Fn>
inline void ChamferByCount(int n, Fn&& fn) {
  switch (n) {
    case 1: fn(std::integral_constant<int, 1>{}); break;
    case 2: fn(std::integral_constant<int, 2>{}); break;
    case 3: fn(std::integral_constant<int, 3>{}); break;
    case 4: fn(std::integral_constant<int, 4>{}); break;
    case 5: fn(std::integral_constant<int, 5>{}); break;
    case 8: fn(std::integral_constant<int, 8>{}); break;
    case 12: fn(std::integral_constant<int, 12>{}); break;
    default: fn(std::integral_constant<int, 0>{}); break;  // the count at run time
  }
}

// Interior columns [x, hi) of a forward row: no neighbour test. kN is the step count, or 0
// for a count n known only at run time.
template <int kN, typename T, typename V>
inline void ChamferForwardInterior(T* row, const uint8_t* srow, const int64_t* off, const ChamferStep<V>* s,
                                   int n, int64_t& x, int64_t hi) {
  const int count = kN > 0 ? kN : n;
  for (; x < hi; ++x) {
    if (srow[x] == 0) {
      row[x] = T(0);
      continue;
    }
    V best = ChamferValue<T>::kCap;
    for (int i = 0; i < count; ++i) best = ChamferMin(best, V(V(row[x + off[i]]) + s[i].w));
    row[x] = T(best);
  }
}

// Interior columns x down to lo of a backward row.
template <int kN, typename T, typename V>
inline void ChamferBackwardInterior(T* row, const int64_t* off, const ChamferStep<V>* s, int n, V M,
                                    int64_t& x, int64_t lo) {
  const int count = kN > 0 ? kN : n;
  for (; x >= lo; --x) {
    V best = V(row[x]);
    if (!(best > M)) continue;
    for (int i = 0; i < count; ++i) best = ChamferMin(best, V(V(row[x + off[i]]) + s[i].w));
    row[x] = T(best);
  }
}

// Interior columns [x, hi) of a 16u row: the terms of the other rows for all columns at once,
// then the chain along the row (dx < 0 forward, dx > 0 backward) one pixel at a time. Integer
// sums saturate at the cap and the minimum of integers does not depend on its order, so this
// gives the per-pixel values. A backward value at or below M keeps itself either way, as no
// step weighs less than M. Returns false, doing nothing, where a weight leaves [M, cap].
template <typename T, typename V>
inline bool ChamferInterior16u(T* row, const uint8_t* srow, const int64_t* off, const ChamferStep<V>* s,
                               int n, V M, int64_t& x, int64_t hi, bool forward) {
  static_assert(std::is_same_v<T, uint16_t>);
  int64_t termOff[12], chainOff[12];
  uint16_t termW[12];
  V chainW[12];
  int nt = 0, nc = 0;
  for (int i = 0; i < n; ++i) {
    if (s[i].w < M || s[i].w < 0 || s[i].w > ChamferValue<T>::kCap) return false;
    if (s[i].dy == 0) {
      chainOff[nc] = off[i];
      chainW[nc++] = s[i].w;
    } else {
      termOff[nt] = off[i];
      termW[nt++] = uint16_t(s[i].w);
    }
  }
  if (x >= hi) return true;
  ChamferRowTerms16u(row + x, forward ? srow + x : nullptr, termOff, termW, nt, hi - x);
  // The usual single side step: carry the neighbour in a register, not through memory.
  if (nc == 1 && chainOff[0] == (forward ? -1 : 1)) {
    const V a = chainW[0];
    if (forward) {
      V prev = V(row[x - 1]);
      for (; x < hi; ++x) {
        prev = ChamferMin(V(row[x]), V(prev + a));
        row[x] = T(prev);
      }
    } else {
      V prev = V(row[hi]);
      for (int64_t p = hi - 1; p >= x; --p) {
        prev = ChamferMin(V(row[p]), V(prev + a));
        row[p] = T(prev);
      }
    }
    return true;
  }
  auto chain = [&](int64_t p) {
    V best = V(row[p]);
    for (int i = 0; i < nc; ++i) best = ChamferMin(best, V(V(row[p + chainOff[i]]) + chainW[i]));
    row[p] = T(best);
  };
  if (forward) {
    for (; x < hi; ++x) chain(x);
  } else {
    for (int64_t p = hi - 1; p >= x; --p) chain(p);
  }
  return true;
}

// Forward pass over columns [x0, x1) of row y, left to right: 0 at zero pixels, otherwise the
// minimum of the candidates (the cap when there is none).
template <typename T, typename V>
void ChamferForwardRow(ChamferGrid<T>& g, int64_t y, const ChamferStep<V>* s, int n, int64_t x0,
                       int64_t x1) {
  int64_t lo, hi;
  ChamferInterior(g, y, s, n, lo, hi);
  if (lo < x0) lo = x0;
  if (hi > x1) hi = x1;
  if (hi < lo) hi = lo;
  T* row = g.Row(y);
  const uint8_t* srow = g.SrcRow(y);
  int64_t off[12];
  for (int i = 0; i < n; ++i) off[i] = s[i].dy * g.stride() + s[i].dx;
  auto checked = [&](int64_t x) {
    g.Put(x, y, srow[x] == 0 ? V(0) : g.MinChecked(x, y, s, n, ChamferGrid<T>::kCap));
  };
  int64_t x = x0;
  for (; x < lo && x < x1; ++x) checked(x);
  bool done = false;
  if constexpr (std::is_same_v<T, uint16_t>) done = ChamferInterior16u(row, srow, off, s, n, V(0), x, hi, true);
  if (!done) {
    ChamferByCount(n, [&](auto kN) { ChamferForwardInterior<kN.value>(row, srow, off, s, n, x, hi); });
  }
  for (; x < x1; ++x) checked(x);
}

// Backward pass over columns [x0, x1) of row y, right to left: a value above M takes the
// minimum of itself and its candidates; no step is cheaper than M, so the rest cannot change.
template <typename T, typename V>
void ChamferBackwardRow(ChamferGrid<T>& g, int64_t y, const ChamferStep<V>* s, int n, V M,
                        int64_t x0, int64_t x1) {
  int64_t lo, hi;
  ChamferInterior(g, y, s, n, lo, hi);
  if (lo < x0) lo = x0;
  if (hi > x1) hi = x1;
  if (hi < lo) hi = lo;
  T* row = g.Row(y);
  int64_t off[12];
  for (int i = 0; i < n; ++i) off[i] = s[i].dy * g.stride() + s[i].dx;
  auto checked = [&](int64_t x) {
    const V v = g.Get(x, y);
    if (v > M) g.Put(x, y, g.MinChecked(x, y, s, n, v));
  };
  int64_t x = x1 - 1;
  for (; x >= hi && x >= x0; --x) checked(x);
  bool done = false;
  if constexpr (std::is_same_v<T, uint16_t>) {
    // Columns lo..x; afterwards x is lo - 1, as after the loop below.
    int64_t from = lo;
    done = x >= lo ? ChamferInterior16u(row, nullptr, off, s, n, M, from, x + 1, false) : false;
    if (done) x = lo - 1;
  }
  if (!done) {
    ChamferByCount(n, [&](auto kN) { ChamferBackwardInterior<kN.value>(row, off, s, n, M, x, lo); });
  }
  for (; x >= x0; --x) checked(x);
}

// Relaxes pixel (x, y) against the listed neighbours; a candidate replaces the value only when
// strictly smaller. Returns whether the value changed.
template <typename T, typename V>
bool ChamferRelax(ChamferGrid<T>& g, int64_t x, int64_t y, const ChamferStep<V>* s, int n) {
  const V v = g.Get(x, y);
  const V m = g.MinChecked(x, y, s, n, v);
  if (m < v) {
    g.Put(x, y, m);
    return true;
  }
  return false;
}

// ---- Neighbour lists ----------------------------------------------------------------------

template <typename V>
struct ChamferSteps {
  ChamferStep<V> s[12];
  int n = 0;
  void Add(ChamferStep<V> st) { s[n++] = st; }
};

template <typename V>
ChamferSteps<V> ChamferCityForward(const ChamferWeights<V>& w) {
  ChamferSteps<V> l;
  l.Add(Step<V>(-1, 0, w.a));
  l.Add(Step<V>(0, -1, w.a));
  return l;
}
template <typename V>
ChamferSteps<V> Mirror(const ChamferSteps<V>& f) {
  ChamferSteps<V> l = f;
  for (int i = 0; i < l.n; ++i) {
    l.s[i].dx = -l.s[i].dx;
    l.s[i].dy = -l.s[i].dy;
  }
  return l;
}
template <typename V>
ChamferSteps<V> Chamfer3x3Forward(const ChamferWeights<V>& w) {
  ChamferSteps<V> l;
  l.Add(Step<V>(-1, 0, w.a));
  l.Add(Step<V>(-1, -1, w.b));
  l.Add(Step<V>(0, -1, w.a));
  l.Add(Step<V>(1, -1, w.b));
  return l;
}
template <typename V>
ChamferSteps<V> Chamfer5x5Forward(const ChamferWeights<V>& w) {
  ChamferSteps<V> l;
  l.Add(Step<V>(-1, 0, w.a));
  l.Add(Step<V>(0, -1, w.a));
  l.Add(Step<V>(-1, -1, w.D));
  l.Add(Step<V>(1, -1, w.D));
  l.Add(Step<V>(-2, -1, w.c));
  l.Add(Step<V>(2, -1, w.c));
  l.Add(Step<V>(-1, -2, w.c));
  l.Add(Step<V>(1, -2, w.c));
  return l;
}
// Irregular 5x5 weights: derived steps; a diagonal step costs B where a knight detour fits.
template <typename V>
ChamferSteps<V> Chamfer5x5GeneralForward(const ChamferWeights<V>& w) {
  ChamferSteps<V> l;
  l.Add(Step<V>(-1, 0, w.A));
  l.Add(Step<V>(-2, 0, w.S));
  l.Add(Step<V>(0, -1, w.A));
  l.Add(DetourStep<V>(-1, -1, w.B, w.D));
  l.Add(DetourStep<V>(1, -1, w.B, w.D));
  l.Add(Step<V>(-2, -1, w.c));
  l.Add(Step<V>(2, -1, w.c));
  l.Add(Step<V>(0, -2, w.S));
  l.Add(Step<V>(-1, -2, w.c));
  l.Add(Step<V>(1, -2, w.c));
  l.Add(Step<V>(-2, -2, w.Q));
  l.Add(Step<V>(2, -2, w.Q));
  return l;
}

// ---- Passes -------------------------------------------------------------------------------

// Row 0 of a forward pass: the side-step chain from the left.
template <typename T, typename V>
void ChamferForwardRow0(ChamferGrid<T>& g, V side) {
  const ChamferStep<V> left[1] = {Step<V>(-1, 0, side)};
  ChamferForwardRow(g, 0, left, 1, 0, g.W);
}

// ChamferRelax with only the neighbours in rows top and below.
template <typename T, typename V>
bool ChamferRelaxBand(ChamferGrid<T>& g, int64_t x, int64_t y, int64_t top, ChamferSteps<V>& l) {
  int k = 0;
  for (int i = 0; i < l.n; ++i)
    if (y + l.s[i].dy >= top) l.s[k++] = l.s[i];
  l.n = k;
  return ChamferRelax(g, x, y, l.s, l.n);
}

// Bottom band of irregular 5x5 weights (rows H-4..H-1): column sweeps forward then backward,
// repeated until an iteration changes nothing. On an image of exactly four rows a diagonal
// step between the corner and the pixel diagonally inside costs D, as neither knight detour
// fits there.
template <typename T, typename V>
void ChamferBottomBand(ChamferGrid<T>& g, const ChamferWeights<V>& w) {
  const int64_t W = g.W, H = g.H, top = H - 4;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int64_t x = 0; x < W; ++x) {
      for (int64_t y = top; y < H; ++y) {
        ChamferSteps<V> l;
        if (x == 0) {
          l.Add(Step<V>(0, -1, w.A));
          l.Add(Step<V>(0, -2, w.S));
        } else if (x == 1) {
          l.Add(Step<V>(-1, 0, w.A));
          l.Add(Step<V>(0, -1, w.A));
          l.Add(Step<V>(-1, -1, y - 2 < 0 ? w.D : w.B));
          l.Add(Step<V>(0, -2, w.S));
          l.Add(Step<V>(-1, -2, w.c));
          l.Add(Step<V>(-1, 1, y == H - 2 ? w.D : w.B));
          l.Add(Step<V>(-1, 2, w.c));
        } else {
          l.Add(Step<V>(-1, 0, w.A));
          l.Add(Step<V>(-2, 0, w.S));
          l.Add(Step<V>(0, -1, w.A));
          l.Add(Step<V>(-1, -1, w.D));
          l.Add(Step<V>(-2, -1, w.c));
          l.Add(Step<V>(0, -2, w.S));
          l.Add(Step<V>(-1, -2, w.c));
          l.Add(Step<V>(-2, -2, w.Q));
          l.Add(Step<V>(-1, 1, (x == W - 1 && y == 0) ? w.D : w.B));
          l.Add(Step<V>(-2, 1, w.c));
          l.Add(Step<V>(-1, 2, w.c));
          l.Add(Step<V>(-2, 2, w.Q));
        }
        changed |= ChamferRelaxBand(g, x, y, top, l);
      }
    }
    for (int64_t x = W - 1; x >= 0; --x) {
      for (int64_t y = H - 1; y >= top; --y) {
        ChamferSteps<V> l;
        if (x == W - 1) {
          l.Add(Step<V>(0, 1, w.A));
          l.Add(Step<V>(0, 2, w.S));
        } else if (x == W - 2) {
          l.Add(Step<V>(1, 0, w.A));
          l.Add(Step<V>(0, 1, w.A));
          l.Add(Step<V>(1, 1, y == H - 2 ? w.D : w.B));
          l.Add(Step<V>(0, 2, w.S));
          l.Add(Step<V>(1, 2, w.c));
          l.Add(Step<V>(1, -1, w.D));
          l.Add(Step<V>(1, -2, w.c));
        } else {
          l.Add(Step<V>(1, 0, w.A));
          l.Add(Step<V>(2, 0, w.S));
          l.Add(Step<V>(0, 1, w.A));
          l.Add(Step<V>(1, 1, (x == 0 && y == 0) ? w.D : w.B));
          l.Add(Step<V>(2, 1, w.c));
          l.Add(Step<V>(0, 2, w.S));
          l.Add(Step<V>(1, 2, w.c));
          l.Add(Step<V>(2, 2, w.Q));
          l.Add(Step<V>(1, -1, w.D));
          l.Add(Step<V>(2, -1, w.c));
          l.Add(Step<V>(1, -2, w.c));
          l.Add(Step<V>(2, -2, w.Q));
        }
        changed |= ChamferRelaxBand(g, x, y, top, l);
      }
    }
  }
}

// Small images (W or H below 4), 5x5 mask: the whole 5x5 square with steps a, D, c, 2a, 2D.
// Regular weights take one forward and one backward sweep in row order; irregular weights
// repeat the pair until it changes nothing, in row order when W < 4, else in column order.
template <typename T, typename V>
void ChamferSmall5x5(ChamferGrid<T>& g, const ChamferWeights<V>& w) {
  for (int64_t y = 0; y < g.H; ++y)
    for (int64_t x = 0; x < g.W; ++x) g.Put(x, y, g.Zero(x, y) ? V(0) : ChamferGrid<T>::kCap);
  const bool byColumns = !w.regular && g.W >= 4;
  // The twelve neighbours that come before a pixel in the sweep order.
  ChamferSteps<V> before;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const bool earlier = byColumns ? (dx < 0 || (dx == 0 && dy < 0)) : (dy < 0 || (dy == 0 && dx < 0));
      if (!earlier) continue;
      const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
      V s;
      if (ax + ay == 1) s = w.a;
      else if (ax == 1 && ay == 1) s = w.D;
      else if (ax == 2 && ay == 2) s = w.twoD;
      else if (ax == 0 || ay == 0) s = w.twoA;
      else s = w.c;
      before.Add(Step<V>(dx, dy, s));
    }
  }
  const ChamferSteps<V> after = Mirror(before);
  const int64_t outer = byColumns ? g.W : g.H, inner = byColumns ? g.H : g.W;
  auto sweep = [&](const ChamferSteps<V>& l, bool forward) {
    bool changed = false;
    for (int64_t i = 0; i < outer; ++i) {
      for (int64_t j = 0; j < inner; ++j) {
        const int64_t o = forward ? i : outer - 1 - i, k = forward ? j : inner - 1 - j;
        const int64_t x = byColumns ? o : k, y = byColumns ? k : o;
        changed |= ChamferRelax(g, x, y, l.s, l.n);
      }
    }
    return changed;
  };
  if (w.regular) {
    sweep(before, true);
    sweep(after, false);
    return;
  }
  for (;;) {
    bool changed = sweep(before, true);
    changed |= sweep(after, false);
    if (!changed) break;
  }
}

}  // namespace rym
