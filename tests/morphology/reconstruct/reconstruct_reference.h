// Plain references of reconstruction for the tests: the fixpoint iteration of the definition
// and an element-by-element model of the raster passes and their driver.
#pragma once

#include <cstdint>
#include <vector>

#include "rymcv.h"

namespace recontest {

// The exported forms of one element type.
template <typename T>
struct Api;
#define RECON_API(sfx, T, code)                                                                \
  template <>                                                                                  \
  struct Api<T> {                                                                              \
    static constexpr int kType = code;                                                         \
    static RymResult Run(bool dilate, const T* m, int ms, T* j, int js, RymSize32 r, uint8_t* b, \
                         int norm) {                                                           \
      return dilate ? rymiMorphReconstructDilate_##sfx##_C1IR(m, ms, j, js, r, b, static_cast<RymNormCode>(norm))       \
                    : rymiMorphReconstructErode_##sfx##_C1IR(m, ms, j, js, r, b, static_cast<RymNormCode>(norm));       \
    }                                                                                          \
  };
RECON_API(8u, uint8_t, rymElem8u)
RECON_API(16u, uint16_t, rymElem16u)
RECON_API(32f, float, rymElem32f)
RECON_API(64f, double, rymElem64f)
#undef RECON_API

// A W x H image in a plain vector, row after row.
template <typename T>
struct Plain {
  int w = 0, h = 0;
  std::vector<T> px;
  T& at(int x, int y) { return px[size_t(y) * w + x]; }
  T at(int x, int y) const { return px[size_t(y) * w + x]; }
};

template <typename T>
struct Sel {
  bool dilate;
  T Inner(T a, T b) const { return dilate ? (a > b ? a : b) : (a < b ? a : b); }
  T Outer(T m, T t) const { return dilate ? (m < t ? m : t) : (m > t ? m : t); }
};

// J := Outer(I, Inner over the pixel and its neighbours of J) from J = Outer(I, marker) until
// nothing changes (numeric comparison; for NaN-free images).
template <typename T>
Plain<T> Fixpoint(const Plain<T>& mask, Plain<T> j, bool dilate, bool conn8) {
  const Sel<T> s{dilate};
  const int W = mask.w, H = mask.h;
  for (size_t i = 0; i < j.px.size(); ++i) j.px[i] = s.Outer(mask.px[i], j.px[i]);
  for (bool changed = true; changed;) {
    changed = false;
    Plain<T> next = j;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        T v = j.at(x, y);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if (!conn8 && dx != 0 && dy != 0) continue;
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
            v = s.Inner(v, j.at(xx, yy));
          }
        v = s.Outer(mask.at(x, y), v);
        if (!(v == j.at(x, y))) changed = true;
        next.at(x, y) = v;
      }
    j = next;
  }
  return j;
}

// The raster passes element by element, with their flags, counts and mode, as a plain model.
template <typename T>
struct PassModel {
  Sel<T> s;
  bool conn8;
  int W, H;
  const Plain<T>& I;
  Plain<T>& J;
  std::vector<uint8_t> flags;
  int passes = 0;

  static bool Changed(T a, T b) {
    if (a == b) return false;
    return !(a != a && b != b);
  }
  // Sweep of src into row y of J; src may alias that row.
  bool Sweep(const T* src, int y, bool ltr) {
    T* r = &J.px[size_t(y) * W];
    const T* m = &I.px[size_t(y) * W];
    bool ch = false;
    T c = ltr ? src[0] : src[W - 1];
    for (int k = 0; k < W; ++k) {
      const int x = ltr ? k : W - 1 - k;
      const T v = s.Outer(m[x], s.Inner(src[x], c));
      ch |= Changed(r[x], v);
      r[x] = v;
      c = v;
    }
    return ch;
  }
  std::vector<T> Candidate(int y, int n) {
    const T* nr = &J.px[size_t(n) * W];
    std::vector<T> f(nr, nr + W), out(W);
    if (conn8) {
      for (int x = 0; x < W; ++x) {
        T v = x > 0 ? s.Inner(nr[x - 1], nr[x]) : nr[x];
        if (x + 1 < W) v = s.Inner(v, nr[x + 1]);
        f[x] = v;
      }
    }
    for (int x = 0; x < W; ++x) out[x] = s.Inner(f[x], J.at(x, y));
    return out;
  }
  void First(bool fwd) {
    const int d = fwd ? 1 : -1;
    int y = fwd ? 0 : H - 2;
    if (fwd) {
      Sweep(&J.px[0], 0, true);
      Sweep(&J.px[0], 0, false);
      y = 1;
    }
    for (; fwd ? y < H : y >= 0; y += d) {
      const std::vector<T> c = Candidate(y, y - d);
      for (int x = 0; x < W; ++x) J.at(x, y) = c[x];
      Sweep(&J.px[size_t(y) * W], y, true);
      Sweep(&J.px[size_t(y) * W], y, false);
    }
  }
  int Iter(bool fwd, int mode) {
    const int d = fwd ? 1 : -1, s0 = fwd ? 0 : H - 1;
    int count = 0;
    bool forced = false;
    T* r0 = &J.px[size_t(s0) * W];
    if (mode > 0) {
      if (flags[s0]) {
        const bool ch = Sweep(r0, s0, fwd);
        flags[s0] = ch;
        count = ch;
        forced = ch;
      }
    } else if (mode == 0) {
      flags[s0] |= uint8_t(Sweep(r0, s0, fwd));
    }
    for (int y = s0 + d; fwd ? y < H : y >= 0; y += d) {
      if (!forced && !flags[y]) continue;
      const std::vector<T> c = Candidate(y, y - d);
      bool ch;
      if (mode > 0) {
        ch = Sweep(c.data(), y, fwd);
      } else {
        ch = Sweep(c.data(), y, true);
        ch |= Sweep(&J.px[size_t(y) * W], y, false);
      }
      flags[y] = ch;
      flags[y - d] |= uint8_t(ch);
      count += ch;
      forced = ch;
    }
    ++passes;
    return count;
  }
  // Returns false when the model did not come to an end within maxPasses.
  bool Run(int maxPasses) {
    flags.assign(size_t(H), 1);
    First(true);
    if (H >= 2) First(false);
    int mode = 2;
    while (passes < maxPasses) {
      const int nF = Iter(true, mode);
      if (nF == 0) return true;
      const int nB = Iter(false, mode);
      if (double(nB) > 0.9 * double(nF)) mode -= 2;
      if (nB == 0) return true;
    }
    return false;
  }
};

}  // namespace recontest
