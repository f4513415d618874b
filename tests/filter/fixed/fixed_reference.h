// Plain references for the fixed-kernel row stages: a row extended by a border rule (or by
// the memory beside it where a side flag says so), and the kernel formulas with the grouping
// each one states.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "rymcv.h"
#include "support/border_reference.h"

namespace fixedtest {

// Pixel j of a row of L pixels at s under border code `border` (rules 1 replicate, 2 wrap,
// 3 mirror (bouncing across short rows, a single reflection when a side is in memory), 4 mirror with repeated edge, anything else constant v); flags 0x40/0x80 read
// the memory beside the row.
inline float ExtendedPixel(const float* s, int64_t L, int64_t j, float v, int border) {
  if (j >= 0 && j < L) return s[j];
  if ((j < 0 && (border & 0x40)) || (j >= L && (border & 0x80))) return s[j];
  if (border == 0xF0) return s[j];
  switch (border & 0xF) {
    case 1: return s[rymtest::ReplicateIndex(j, L)];
    case 2: return s[((j % L) + L) % L];
    // With one side in memory a reflection may land there: one reflection, no bouncing.
    case 3: return s[(border & 0xC0) ? (j < 0 ? -j : 2 * (L - 1) - j) : rymtest::MirrorIndex(j, L)];
    case 4: return s[j < 0 ? -j - 1 : 2 * L - 1 - j];
    default: return v;
  }
}

// A kernel formula at p (p[-2] .. p[2] the extended row around the output column).
using Formula = std::function<float(const float* p)>;

inline float Twice(float d) { return d + d; }

const Formula kDiffNeg3 = [](const float* p) { return p[-1] - p[1]; };
const Formula kDiff3 = [](const float* p) { return p[1] - p[-1]; };
const Formula kBox3 = [](const float* p) { return (p[-1] + p[1]) + p[0]; };
const Formula kScharr3 = [](const float* p) { return 3.0f * (p[-1] + p[1]) + 10.0f * p[0]; };
const Formula kSmooth3 = [](const float* p) { return (p[-1] + p[1]) + Twice(p[0]); };
const Formula kSecond3 = [](const float* p) { return (p[-1] + p[1]) - Twice(p[0]); };
const Formula kDiffNeg5 = [](const float* p) { return (p[-2] - p[2]) + Twice(p[-1] - p[1]); };
const Formula kSecond5 = [](const float* p) { return (p[-2] + p[2]) - Twice(p[0]); };
const Formula kSmooth5 = [](const float* p) {
  return (6.0f * p[0] + (p[-2] + p[2])) + 4.0f * (p[-1] + p[1]);
};
const Formula kBox5 = [](const float* p) { return ((p[-2] + p[2]) + p[0]) + (p[-1] + p[1]); };
// The narrow rows of row modes 2 and 4 group their sums as the driver table states.
const Formula kNarrowSecond5 = [](const float* p) { return (p[-2] - Twice(p[0])) + p[2]; };
const Formula kNarrowBox3 = [](const float* p) { return (p[-1] + p[0]) + p[1]; };

// Applies f at every column of the extended row.
inline std::vector<float> ReferenceRow(const float* s, int64_t L, float v, int border, const Formula& f) {
  std::vector<float> out(L);
  for (int64_t x = 0; x < L; ++x) {
    float w[5];
    for (int k = -2; k <= 2; ++k) w[k + 2] = ExtendedPixel(s, L, x + k, v, border);
    out[x] = f(w + 2);
  }
  return out;
}

// Two-dimensional filters: the source index along one axis of n pixels. Inside the range that
// memory widens (a more on a flagged side) directly; beyond it by the rule within that range
// (1 replicate, 3 mirror bouncing, 6 constant: kConstantPixel).
constexpr int kConstantPixel = -1000;
inline int AxisIndex(int rule, int i, int n, int a, bool lowMem, bool highMem) {
  const int lo = lowMem ? -a : 0, hi = highMem ? n + a : n;
  if (i >= lo && i < hi) return i;
  if (rule == 6) return kConstantPixel;
  if (rule == 1) return i < lo ? lo : hi - 1;
  return lo + int(rymtest::MirrorIndex(i - lo, hi - lo));
}

// An image of W x H inside a frame of kMargin pixels of memory on every side, small
// integer values (so that every sum of the fixed kernels is exact in float).
constexpr int kMargin = 3;
template <typename T>
struct Framed {
  Framed(int W, int H, uint64_t seed, int lo = -32, int range = 64)
      : W(W), H(H), stride(W + 2 * kMargin), data(size_t(stride) * (H + 2 * kMargin)) {
    for (T& f : data) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      f = T(lo + int((seed >> 33) % uint64_t(range)));
    }
  }
  T* at(int x, int y) { return data.data() + size_t(y + kMargin) * stride + (x + kMargin); }
  int stepBytes() const { return stride * int(sizeof(T)); }
  int W, H, stride;
  std::vector<T> data;
};

inline uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Rows of L floats with `pad` floats of random memory before and after each row; row i + 1
// starts L floats plus gapFloats floats after row i.
struct PaddedRows {
  PaddedRows(int64_t L, int64_t rows, int64_t pad, uint64_t seed) : L(L), rows(rows), pad(pad) {
    data.resize(size_t(pad + rows * (L + 2 * pad) + pad));
    uint64_t x = seed;
    for (float& f : data) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      f = float(double(x >> 11) * 0x1p-53 * 2000.0 - 1000.0);  // full mantissas
    }
  }
  float* row(int64_t i) { return data.data() + 2 * pad + i * (L + 2 * pad); }
  int64_t gapBytes() const { return 2 * pad * 4; }
  int64_t stepFloats() const { return L + 2 * pad; }
  int64_t L, rows, pad;
  std::vector<float> data;
};

// Destination rows with guard floats around each; `count` floats per row.
struct GuardedRows {
  static constexpr int kGuard = 8;
  GuardedRows(int64_t rows, int64_t count) : count(count), store(size_t(rows)) {
    for (auto& r : store) r.assign(size_t(count + 2 * kGuard + 4), kFill);
    for (auto& r : store) ptrs.push_back(AlignedStart(r));
  }
  static float* AlignedStart(std::vector<float>& r) {
    float* p = r.data() + kGuard;
    while (reinterpret_cast<uintptr_t>(p) % 16) ++p;
    return p;
  }
  bool GuardsIntact() const {
    for (size_t i = 0; i < store.size(); ++i) {
      const float* base = store[i].data();
      const float* p = ptrs[i];
      for (const float* q = base; q < p; ++q)
        if (Bits(*q) != Bits(kFill)) return false;
      for (const float* q = p + count; q < base + store[i].size(); ++q)
        if (Bits(*q) != Bits(kFill)) return false;
    }
    return true;
  }
  static constexpr float kFill = -12345.5f;
  int64_t count;
  std::vector<std::vector<float>> store;
  std::vector<float*> ptrs;
};

// The 3x3 and 5x5 border filters: their integer weights, the result type's reading of the
// exact window sum, and the sum itself over the pixels a border code makes visible.
using SizeFn = RymResult (*)(RymSize32, RymMaskCode, int*);

inline constexpr int kLap5[5][5] = {{2, 4, 4, 4, 2}, {4, 0, -8, 0, 4}, {4, -8, -24, -8, 4}, {4, 0, -8, 0, 4}, {2, 4, 4, 4, 2}};
inline constexpr int kLap3[3][3] = {{2, 0, 2}, {0, -8, 0}, {2, 0, 2}};
inline constexpr int kRow5[5] = {1, 2, 0, -2, -1};

enum class Kind { kLaplacian, kLowpass, kSobelCross };

inline int Weight(Kind kind, int k, int j, int i) {
  switch (kind) {
    case Kind::kLaplacian: return k == 3 ? kLap3[j][i] : kLap5[j][i];
    case Kind::kLowpass: return 1;
    default: return k == 3 ? (j == 1 || i == 1 ? 0 : (j == i ? -1 : 1)) : -kRow5[j] * kRow5[i];
  }
}

template <typename Src, typename Dst>
struct Filter {
  using Fn = RymResult (*)(const Src*, int, Dst*, int, RymSize32, RymMaskCode, int, Src, uint8_t*);
  using Source = Src;
  std::string name;
  Fn fn;
  SizeFn size;
  Kind kind;

  // The result type's reading of the exact window sum.
  Dst Finish(int64_t sum, int k) const {
    if (kind != Kind::kLowpass) return Dst(sum);
    if constexpr (std::is_same_v<Dst, float>) return float(sum) * (k == 3 ? 1.0f / 9.0f : 1.0f / 25.0f);
    return Dst(k == 3 ? ((sum + 5) * 7280) >> 16 : (sum + 12) / 25);
  }
};

// The filter's output at (x, y) of a W x H region; at(sx, sy) reads the source pixel (sx, sy),
// which lies within the region or within a flagged side's reach.
template <typename Src, typename Dst, typename At>
Dst WindowReference(const Filter<Src, Dst>& f, int W, int H, int k, int border, Src v, int x, int y, At at) {
  const int a = k / 2, rule = border & 0xF;
  int64_t sum = 0;
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < k; ++i) {
      const int sy = AxisIndex(rule, y + j - a, H, a, border & 0x10, border & 0x20);
      const int sx = AxisIndex(rule, x + i - a, W, a, border & 0x40, border & 0x80);
      const Src p = sx == kConstantPixel || sy == kConstantPixel ? v : at(sx, sy);
      sum += Weight(f.kind, k, j, i) * int64_t(p);
    }
  return f.Finish(sum, k);
}

}  // namespace fixedtest
