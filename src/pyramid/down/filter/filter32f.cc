// The 32f filter-stage kernels. Every value is a single-precision sum whose last bits follow
// the nesting of its operations, and the nesting depends on the kernel size, the column (or
// element) range and, for the general sizes, on when the row is filtered; each form below is
// written out once, with its operations nested as that form's bits require, and picked by
// index.
#include <algorithm>
#include <cstring>

#include "common/machine.h"
#include "pyramid/down/filter/filter32f_kernels.h"
#include "pyramid/down/filter/filter_frame.h"
#include "pyramid/down/layer_down.h"

namespace rym {
namespace {

inline float mul(float a, float b) { return a * b; }
inline float add(float a, float b) { return a + b; }
inline float fma(float a, float b, float z) { return FusedMulAdd(a, b, z); }

// Taps: c = tap half, t[d] the tap at distance d (halfTaps), T[i] tap i (wideTaps).
struct Taps32f {
  const RymPyramidLayerDownTables* tb;
  float t(int64_t d) const {
    float v;
    std::memcpy(&v, static_cast<const uint8_t*>(tb->halfTaps) + 16 * d, 4);
    return v;
  }
  float T(int64_t i) const {
    float v;
    std::memcpy(&v, static_cast<const uint8_t*>(tb->wideTaps) + 32 * i, 4);
    return v;
  }
};

// The 16-lane tree that sums edge lanes: s_i = v_i + v_(i+8), then a fixed pairing.
inline float Tree16(const float* v) {
  float s[8];
  for (int i = 0; i < 8; ++i) s[i] = add(v[i], v[i + 8]);
  return add(add(add(s[7], s[1]), add(s[5], s[3])), add(add(s[6], s[0]), add(s[4], s[2])));
}

// ---- one channel ---------------------------------------------------------------------------

float K3C1At(const float* x, int64_t W, int64_t j, float c, float t1) {
  auto X = [&](int64_t i) { return x[MirrorOnce(i, W)]; };
  const int64_t q = W >= 22 ? (W - 6) / 8 : 0;
  const bool seq = W >= 22 && j >= 4 && j <= 8 * q + 3;
  return seq ? fma(t1, X(j + 1), fma(t1, X(j - 1), mul(c, x[j]))) : fma(add(X(j - 1), X(j + 1)), t1, mul(c, x[j]));
}

void RowK3C1(const float* x, float* out, int64_t W, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1);
  for (int64_t j = 0; j < W; ++j) out[j] = K3C1At(x, W, j, c, t1);
}

// Kernel size 5, one channel: the value of column j by its form (edges, then A, B or C).
float K5C1At(const float* x, int64_t W, int64_t j, float c, float t1, float t2) {
  if (j == 0) return add(fma(c, x[0], mul(t2, 2 * x[2])), mul(2 * t1, x[1]));
  if (j == 1) return add(mul(t1, add(x[0], x[2])), fma(c, x[1], mul(t2, add(x[1], x[3]))));
  if (j == W - 2) return add(fma(t2, add(x[W - 4], x[W - 2]), mul(c, x[W - 2])), mul(t1, add(x[W - 3], x[W - 1])));
  if (j == W - 1) return add(mul(t1, 2 * x[W - 2]), fma(2 * t2, x[W - 3], mul(c, x[W - 1])));
  const int64_t q = (W - 3) / 8;
  const char form = W <= 10 ? 'B' : (j <= 8 * q - 7 ? 'A' : (j <= 8 * q + 1 ? 'B' : 'C'));
  if (form == 'A') return fma(t2, x[j + 2], fma(t1, x[j + 1], fma(c, x[j], fma(t1, x[j - 1], mul(t2, x[j - 2])))));
  if (form == 'B') return fma(t2, x[j + 2], fma(t1, x[j + 1], fma(c, x[j], fma(t2, x[j - 2], mul(t1, x[j - 1])))));
  return fma(t2, add(x[j - 2], x[j + 2]), fma(c, x[j], mul(add(x[j - 1], x[j + 1]), t1)));
}

// The row pass at the even columns only, compact (out[m] is column 2m): a one-channel 2:1
// decimation reads no odd column of the row-filtered rows.
void RowK5C1Even(const float* x, float* out, int64_t W, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1), t2 = tp.t(2);
  const int64_t q = (W - 3) / 8;
  const int64_t aEnd = W >= 11 ? std::max<int64_t>(2, 8 * q - 6) : 2;  // form A: columns 2 .. aEnd - 1
  const int64_t mA = (aEnd + 1) / 2;                                     // even columns below aEnd
  out[0] = K5C1At(x, W, 0, c, t1, t2);
  if (mA > 1) RowK5FormAEven32fVec(x, out, 1, mA, c, t1, t2);
  for (int64_t m = std::max<int64_t>(mA, 1); 2 * m < W; ++m) out[m] = K5C1At(x, W, 2 * m, c, t1, t2);
}

void RowK5C1(const float* x, float* out, int64_t W, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1), t2 = tp.t(2);
  out[0] = add(fma(c, x[0], mul(t2, 2 * x[2])), mul(2 * t1, x[1]));
  out[1] = add(mul(t1, add(x[0], x[2])), fma(c, x[1], mul(t2, add(x[1], x[3]))));
  out[W - 2] = add(fma(t2, add(x[W - 4], x[W - 2]), mul(c, x[W - 2])), mul(t1, add(x[W - 3], x[W - 1])));
  out[W - 1] = add(mul(t1, 2 * x[W - 2]), fma(2 * t2, x[W - 3], mul(c, x[W - 1])));
  const int64_t q = (W - 3) / 8;
  // Form A covers columns 2 .. 8q - 7 (rows of 11 or more): the vector form.
  const int64_t aEnd = W >= 11 ? std::max<int64_t>(2, 8 * q - 6) : 2;
  if (aEnd > 2) RowK5FormA32fVec(x, out, 2, aEnd, c, t1, t2);
  for (int64_t j = aEnd; j <= W - 3; ++j) {
    char form = 'B';
    if (W >= 11) form = j <= 8 * q - 7 ? 'A' : (j <= 8 * q + 1 ? 'B' : 'C');
    if (form == 'A') {
      out[j] = fma(t2, x[j + 2], fma(t1, x[j + 1], fma(c, x[j], fma(t1, x[j - 1], mul(t2, x[j - 2])))));
    } else if (form == 'B') {
      out[j] = fma(t2, x[j + 2], fma(t1, x[j + 1], fma(c, x[j], fma(t2, x[j - 2], mul(t1, x[j - 1])))));
    } else {
      out[j] = fma(t2, add(x[j - 2], x[j + 2]), fma(c, x[j], mul(add(x[j - 1], x[j + 1]), t1)));
    }
  }
}

// Pair sum of an edge column: terms numbered outermost first (q = half - d) or, for the right
// edge of mirrored rows entering below, innermost first (q = d - 1); 16 lanes, a fixed tree.
float EdgePairSum(const float* x, int64_t W, int64_t j, int64_t half, bool innerFirst, const Taps32f& tp) {
  auto X = [&](int64_t i) { return x[MirrorOnce(i, W)]; };
  float A[16] = {}, B[16] = {};
  auto dOf = [&](int64_t q) { return innerFirst ? q + 1 : half - q; };
  if (half <= 16) {
    for (int64_t q = 0; q < half; ++q) {
      const int64_t d = dOf(q);
      A[q] = mul(tp.t(d), add(X(j - d), X(j + d)));
    }
    return Tree16(A);
  }
  const int64_t q32 = 32 * (half / 32);
  for (int64_t q = 0; q < q32; ++q) {
    const int64_t d = dOf(q);
    float* set = (q % 32) < 16 ? A : B;
    set[q % 16] = fma(tp.t(d), add(X(j - d), X(j + d)), set[q % 16]);
  }
  if (q32 > 0)
    for (int i = 0; i < 16; ++i) A[i] = add(A[i], B[i]);
  for (int64_t q = q32; q < half; ++q) {
    const int64_t d = dOf(q);
    A[q % 16] = fma(tp.t(d), add(X(j - d), X(j + d)), A[q % 16]);
  }
  return Tree16(A);
}

// The middle columns of the general size: blocks of eight from column half (a chain of
// fused steps per six taps) while the row allows, then the taps three at a time.
int64_t KNC1BlockEnd(int64_t W, int64_t half) {
  const int64_t span = W - std::max<int64_t>(12, half) - half;
  const int64_t nb = span > 0 ? (span + 7) / 8 : 0;
  return std::min(half + 8 * nb - 1, W - half - 1);
}
float KNC1Middle(const float* xs, int64_t k, bool block, const Taps32f& tp) {
  float acc = 0.0f;
  if (block) {
    const int64_t G = (k - 1) / 6;
    for (int64_t g = 0; g < G; ++g) {
      const int64_t b = 6 * g;
      float P = mul(tp.T(b + 5), xs[b + 5]);
      for (int64_t t = b + 4; t >= b; --t) P = fma(tp.T(t), xs[t], P);
      acc = g == 0 ? P : add(P, acc);
    }
    for (int64_t t = 6 * G; t < k; ++t) acc = fma(tp.T(t), xs[t], acc);
  } else {
    const int64_t G3 = (k - 1) / 3;
    for (int64_t g = 0; g < G3; ++g) {
      const int64_t b = 3 * g;
      const float Q = add(add(mul(xs[b], tp.T(b)), mul(xs[b + 1], tp.T(b + 1))), mul(xs[b + 2], tp.T(b + 2)));
      acc = g == 0 ? Q : add(Q, acc);
    }
    for (int64_t t = 3 * G3; t < k; ++t) acc = add(acc, mul(xs[t], tp.T(t)));
  }
  return acc;
}
float KNC1At(const float* x, int64_t W, int64_t k, int64_t j, RowPhase phase, const Taps32f& tp) {
  const int64_t half = k / 2;
  const float c = tp.t(0);
  if (j < half) return fma(x[j], c, EdgePairSum(x, W, j, half, false, tp));
  if (j >= W - half) return add(EdgePairSum(x, W, j, half, phase == RowPhase::kMirrored, tp), mul(c, x[j]));
  return KNC1Middle(x + j - half, k, j <= KNC1BlockEnd(W, half), tp);
}

void RowKNC1(const float* x, float* out, int64_t W, int64_t k, RowPhase phase, const Taps32f& tp) {
  for (int64_t j = 0; j < W; ++j) out[j] = KNC1At(x, W, k, j, phase, tp);
}

// ---- three channels ------------------------------------------------------------------------

float K3C3At(const float* x, int64_t W, int64_t j, float c, float t1) {
  const int64_t n = 3 * W;
  if (j < 3) return W <= 8 ? fma(2 * t1, x[j + 3], mul(c, x[j])) : fma(2 * x[j + 3], t1, mul(c, x[j]));
  if (j >= n - 3) return fma(2 * t1, x[j - 3], mul(c, x[j]));
  const int64_t G = W > 8 ? (3 * W - 10) / 12 : 0;
  const bool seq = W > 8 && j >= 4 && j <= 12 * G + 3;
  return seq ? fma(t1, x[j + 3], fma(t1, x[j - 3], mul(c, x[j]))) : fma(add(x[j - 3], x[j + 3]), t1, mul(c, x[j]));
}

void RowK3C3(const float* x, float* out, int64_t W, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1);
  for (int64_t j = 0; j < 3 * W; ++j) out[j] = K3C3At(x, W, j, c, t1);
}

float K5C3At(const float* x, int64_t W, int64_t j, float c, float t1, float t2) {
  const int64_t n = 3 * W, px = j / 3;
  const int ch = int(j % 3);
  auto P = [&](int64_t i) { return x[MirrorOnce(i, W) * 3 + ch]; };
  const float v = x[j], l1 = P(px - 1), r1 = P(px + 1), l2 = P(px - 2), r2 = P(px + 2);
  if (px == W - 1) return add(fma(2 * t2, l2, mul(t1, l1)), fma(v, c, mul(t1, l1)));
  if (px == W - 2) return fma(add(t2, c), v, fma(add(l1, r1), t1, mul(t2, l2)));
  if (W == 6) {
    if (px == 0) return add(fma(2 * t2, r2, mul(t1, r1)), fma(v, c, mul(t1, r1)));
    if (px == 1) return fma(add(t2, c), v, fma(add(l1, r1), t1, mul(t2, r2)));
    return fma(add(l1, r1), t1, fma(add(l2, r2), t2, mul(c, v)));
  }
  if (px == 0) return fma(c, v, 2 * fma(r1, t1, mul(t2, r2)));
  if (px == 1) return fma(add(v, r2), t2, fma(c, v, mul(add(l1, r1), t1)));
  if (j <= n - 9) return fma(v, c, fma(add(l2, r2), t2, mul(add(l1, r1), t1)));
  return fma(add(l1, r1), t1, fma(add(l2, r2), t2, mul(c, v)));
}

// The row pass of a three-channel 2:1 decimation at kernel size 5: the even pixels into one
// compact interleaved row (out[3m + ch] is pixel 2m, channel ch), read straight from the
// interleaved row. The middle form holds at pixel 2m for m >= 1 while element 6m + 2 <= 3W - 9
// (W != 6); the vectors leave pixel mTo < half to the one-at-a-time form, which writes again
// the one value past their range they store.
void RowK5C3Even(const float* x, float* out, int64_t W, float c, float t1, float t2) {
  const int64_t half = (W + 1) / 2;
  const int64_t mTo = W == 6 || 3 * W < 11 ? 1 : std::min(half - 1, (3 * W - 11) / 6 + 1);
  const int64_t done = mTo > 1 ? RowEvenK5C3Pixels32fVec(x, out, 1, mTo, c, t1, t2) : 1;
  for (int64_t ch = 0; ch < 3; ++ch) out[ch] = K5C3At(x, W, ch, c, t1, t2);
  for (int64_t m = done; m < half; ++m)
    for (int64_t ch = 0; ch < 3; ++ch) out[3 * m + ch] = K5C3At(x, W, 6 * m + ch, c, t1, t2);
}

void RowK5C3(const float* x, float* out, int64_t W, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1), t2 = tp.t(2);
  for (int64_t j = 0; j < 3 * W; ++j) out[j] = K5C3At(x, W, j, c, t1, t2);
}

float KNC3At(const float* x, int64_t W, int64_t k, int64_t j, RowPhase phase, const Taps32f& tp) {
  const int64_t half = k / 2, px = j / 3;
  const int ch = int(j % 3);
  const float c = tp.t(0), v = x[j];
  auto P = [&](int64_t i) { return x[MirrorOnce(i, W) * 3 + ch]; };
  auto pair = [&](int64_t d) { return add(P(px - d), P(px + d)); };
  auto chain = [&]() {
    float a = mul(c, v);
    for (int64_t d = half; d >= 1; --d) a = fma(pair(d), tp.t(d), a);
    return a;
  };
  if (px < half) return chain();
  if (px >= W - half) {
    if (phase != RowPhase::kFirstWindow) return chain();
    float a = mul(c, v);
    float Pl[16] = {};
    const int64_t blocks = half / 16;
    for (int64_t m = 0; m < blocks; ++m)
      for (int i = 0; i < 16; ++i) {
        const int64_t d = half - 16 * m - i;
        Pl[i] = fma(pair(d), tp.t(d), Pl[i]);
      }
    for (int64_t d = half - 16 * blocks; d >= 1; --d) a = fma(pair(d), tp.t(d), a);
    const float S = half >= 16 ? Tree16(Pl) : 0.0f;
    return add(S, a);
  }
  const int64_t last = 3 * W - 3 * half - 1;
  if (W >= 3 * half + 1 && j <= last - 2) {
    float a = mul(pair(1), tp.t(1));
    a = fma(tp.t(2), pair(2), a);
    a = fma(c, v, a);
    for (int64_t d = half; d >= 3; --d) a = fma(tp.t(d), pair(d), a);
    return a;
  }
  const int64_t c8 = half / 8;
  float a;
  if (c8 == 0) {
    a = mul(c, v);
  } else {
    float A[9] = {};
    A[1] = mul(c, v);
    for (int64_t m = 0; m < c8; ++m)
      for (int i = 1; i <= 8; ++i) {
        const int64_t d = 8 * m + i;
        A[i] = fma(pair(d), tp.t(d), A[i]);
      }
    a = add(add(add(A[1], A[2]), add(A[3], A[4])), add(add(A[5], A[6]), add(A[7], A[8])));
  }
  for (int64_t d = half; d >= 8 * c8 + 1; --d) a = fma(pair(d), tp.t(d), a);
  return a;
}

void RowKNC3(const float* x, float* out, int64_t W, int64_t k, RowPhase phase, const Taps32f& tp) {
  for (int64_t j = 0; j < 3 * W; ++j) out[j] = KNC3At(x, W, k, j, phase, tp);
}

// ---- column passes (n samples of a work row) -----------------------------------------------

void ColK3(float* const* b, float* out, int64_t n, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1);
  for (int64_t j = 0; j < n; ++j) out[j] = fma(t1, b[2][j], fma(t1, b[0][j], mul(c, b[1][j])));
}

template <int C>
void ColK5(float* const* b, float* out, int64_t n, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1), t2 = tp.t(2);
  const int64_t blocks = n / 16 * 16;
  if (blocks > 0) ColK5Paired32fVec(b, out, blocks, c, t1, t2);
  for (int64_t j = blocks; j < n; ++j) {
    if (C == 1) {
      out[j] = fma(t2, b[4][j], fma(t2, b[0][j], fma(t1, b[1][j], fma(c, b[2][j], mul(t1, b[3][j])))));
    } else {
      out[j] = fma(t2, b[4][j], fma(t1, add(b[1][j], b[3][j]), fma(t2, b[0][j], mul(c, b[2][j]))));
    }
  }
}

void ColKN(float* const* b, float* out, int64_t n, int64_t k, const Taps32f& tp) {
  for (int64_t j = 0; j < n; ++j) {
    float a = mul(tp.T(0), b[0][j]);
    for (int64_t t = 1; t < k; ++t) a = fma(tp.T(t), b[t][j], a);
    out[j] = a;
  }
}

enum class Size32f { kK3, kK5, kKN };

constexpr int64_t kStreamDstBytes32f = int64_t(4) << 20;

template <int C, Size32f S>
void Filter32f(const float* pSrc, int srcStep, float* pWork, const RymPyramidLayerDownTables* tb,
               int workWidth, RymSize32 roi, int k, const WorkRowSink<float>* sink = nullptr) {
  const Taps32f tp{tb};
  const int64_t W = roi.width, n = W * C;
  RunLayerDownFrame<float, float>(
      pSrc, srcStep, roi.height, k, tb, false,
      [&](const float* row, float* buf, RowPhase phase) {
        if constexpr (S == Size32f::kK3) {
          if constexpr (C == 1) RowK3C1(row, buf, W, tp); else RowK3C3(row, buf, W, tp);
        } else if constexpr (S == Size32f::kK5) {
          if constexpr (C == 1) RowK5C1(row, buf, W, tp); else RowK5C3(row, buf, W, tp);
        } else {
          if constexpr (C == 1) RowKNC1(row, buf, W, k, phase, tp); else RowKNC3(row, buf, W, k, phase, tp);
        }
      },
      [&](float* const* window, int64_t y) {
        if (sink && !sink->need(sink->ctx, y)) {
          sink->take(sink->ctx, y, nullptr);
          return;
        }
        float* out = sink ? pWork : pWork + y * workWidth;
        if constexpr (S == Size32f::kK3) {
          ColK3(window, out, n, tp);
        } else if constexpr (S == Size32f::kK5) {
          ColK5<C>(window, out, n, tp);
        } else {
          ColKN(window, out, n, k, tp);
        }
        if (sink) sink->take(sink->ctx, y, out);
      });
}

// The filter stage fused with the 2:1 decimation: the even rows alone, and of those the even
// columns; three-channel rows are split into channel planes as they enter the window, except
// at kernel size 5, whose window rows stay interleaved (compact, the even pixels only) and
// whose column pass writes the destination row directly. The
// vector forms take the columns whose form is shared by a whole range; the others (edges,
// form boundaries, vector remainders) are formed one at a time from the interleaved row.
template <int C>
void FilterDecimate32f(const float* pSrc, int srcStep, const RymPyramidLayerDownTables* tb, void* work,
                       RymSize32 roi, int k, float* pDst, int dstStep) {
  const Taps32f tp{tb};
  const int64_t W = roi.width, n = W * C, half = (W + 1) / 2, a = k / 2;
  const float c = tp.t(0), t1 = tp.t(1), t2 = k >= 5 ? tp.t(2) : 0.0f;
  // Scratch: the taps by distance and in order, the planes of the entering row, one
  // destination row of planes, the row pointers of one plane.
  uint8_t* at = static_cast<uint8_t*>(work);
  auto carve = [&](int64_t bytes) {
    uint8_t* p = at;
    at += (bytes + 63) & ~int64_t(63);
    return p;
  };
  float* tHalf = reinterpret_cast<float*>(carve(4 * (a + 1)));
  float* tWide = reinterpret_cast<float*>(carve(4 * k));
  float* planes = reinterpret_cast<float*>(carve(C == 3 ? 12 * W : 0));
  float* outPlanes = reinterpret_cast<float*>(carve(C == 3 ? 12 * half : 0));
  const float** rows = reinterpret_cast<const float**>(carve(8 * k));
  for (int64_t d = 0; d <= a; ++d) tHalf[d] = tp.t(d);
  if (k != 3 && k != 5)
    for (int64_t t = 0; t < k; ++t) tWide[t] = tp.T(t);
  // Three channels at kernel size 5: destinations of 4 MiB or more are streamed past the
  // caches (1.1x faster on AVX2 at 1920x1080, where a destination of 6.2 MB follows a source
  // of 24.9 MB through them).
  const bool stream = C == 3 && k == 5 && 4 * C * half * ((int64_t(roi.height) + 1) / 2) >= kStreamDstBytes32f;
  // Reads of the general-size vector forms: columns 2m - half .. 2m + half, as pairs.
  const int64_t loE = a % 2 ? a + 1 : a, hiE = a % 2 ? a - 1 : a;

  auto rowPass = [&](const float* row, float* buf, RowPhase phase) {
    if (k == 5) {
      if constexpr (C == 1) RowK5C1Even(row, buf, W, tp);
      else RowK5C3Even(row, buf, W, c, t1, t2);
      return;
    }
    if constexpr (C == 3) Deinterleave3Rows32fVec(row, planes, W, W);
    for (int ch = 0; ch < C; ++ch) {
      const float* P = C == 1 ? row : planes + ch * W;
      float* out = buf + ch * half;
      auto valueAt = [&](int64_t m) -> float {
        const int64_t j = 2 * m * C + ch;
        if (k == 3) return C == 1 ? K3C1At(row, W, j, c, t1) : K3C3At(row, W, j, c, t1);
        return C == 1 ? KNC1At(row, W, k, j, phase, tp) : KNC3At(row, W, k, j, phase, tp);
      };
      int64_t m = 0;
      auto scalarTo = [&](int64_t e) {
        for (; m < e && m < half; ++m) out[m] = valueAt(m);
      };
      // [m, e): whole vectors inside [vLo, vHi) by vec(from, to), the rest one at a time. A
      // stretch's last part short of a vector is formed again by vectors ending at its end
      // (each lane's value depends on its position only).
      auto segment = [&](int64_t e, int64_t vLo, int64_t vHi, auto&& vec) {
        e = std::min(e, half);
        const int64_t lo = std::max(m, vLo), hi = std::min(e, vHi);
        if (lo < hi) {
          scalarTo(lo);
          m = vec(m, hi);
          if (m < hi && hi - lo >= 16) m = vec(hi - 16, hi);
        }
        scalarTo(e);
      };
      if (k == 3) {
        auto k3 = [&](bool seq) {
          return [&, seq](int64_t from, int64_t to) { return RowEvenK3Plane32fVec(P, out, from, to, c, t1, seq); };
        };
        const int64_t vHi = W / 2;
        int64_t seqFrom = half, seqTo = half;
        if (C == 1 && W >= 22) seqFrom = 2, seqTo = 4 * ((W - 6) / 8) + 2;
        if (C == 3 && W > 8) seqFrom = 1, seqTo = (12 * ((3 * W - 10) / 12) + 3 - ch) / 6 + 1;
        segment(seqFrom, 1, vHi, k3(false));
        segment(seqTo, 1, vHi, k3(true));
        segment(half, 1, vHi, k3(false));
      } else if (C == 1) {
        const int64_t vLo = (loE + 1) / 2, vHi = (W - hiE) / 2;
        const int64_t first = (a + 1) / 2, blockTo = KNC1BlockEnd(W, a) / 2 + 1, middleTo = (W - a - 1) / 2 + 1;
        scalarTo(first);
        segment(blockTo, vLo, vHi, [&](int64_t from, int64_t to) {
          return RowEvenKNC1Plane32fVec(P, out, from, to, k, tWide, true);
        });
        segment(middleTo, vLo, vHi, [&](int64_t from, int64_t to) {
          return RowEvenKNC1Plane32fVec(P, out, from, to, k, tWide, false);
        });
      } else {
        const int64_t last = 3 * W - 3 * a - 1;
        if (W >= 3 * a + 1 && last - 2 - ch >= 0) {
          const int64_t vLo = (loE + 1) / 2, vHi = (W - hiE) / 2;
          scalarTo((3 * a - ch + 5) / 6);
          segment((last - 2 - ch) / 6 + 1, vLo, vHi, [&](int64_t from, int64_t to) {
            return RowEvenKNC3Plane32fVec(P, out, from, to, a, tHalf);
          });
        }
      }
      scalarTo(half);
    }
  };

  auto colPass = [&](float* const* window, int64_t y) {
    float* d = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(pDst) + y / 2 * int64_t(dstStep));
    // Kernel size 5: the paired form where the sample lies in the whole blocks of 16 of the
    // interleaved source row (pixels below pairedTo(ch)), over interleaved rows alike.
    const int64_t blocks = n / 16 * 16;
    auto pairedTo = [&](int64_t ch) { return blocks > ch ? std::min(half, (blocks - ch + 2 * C - 1) / (2 * C)) : 0; };
    if constexpr (C == 3) {
      if (k == 5) {
        const int64_t mP = pairedTo(2);  // the least of the three
        if (mP > 0) (stream ? ColK5PairedStream32fVec : ColK5Paired32fVec)(window, d, 3 * mP, c, t1, t2);
        for (int64_t m = mP; m < half; ++m)
          for (int64_t ch = 0; ch < 3; ++ch) {
            const float* const* b = window;
            const int64_t e = 3 * m + ch;
            d[e] = m < pairedTo(ch) ? fma(t2, add(b[0][e], b[4][e]), fma(c, b[2][e], mul(t1, add(b[1][e], b[3][e]))))
                                    : fma(t2, b[4][e], fma(t1, add(b[1][e], b[3][e]), fma(t2, b[0][e], mul(c, b[2][e]))));
          }
        return;
      }
    }
    // Three channels through planes: the two source rows that enter next (one channel runs
    // slower with it; the interleaved rows above prefetch in their row pass, 1.5x faster on
    // AVX2 at 1920x1080 than with this).
    if constexpr (C == 3) PrefetchSourceRows(pSrc, srcStep, y + a + 1, y + a + 3, roi.height, 4 * n);
    for (int ch = 0; ch < C; ++ch) {
      for (int64_t i = 0; i < k; ++i) rows[i] = window[i] + ch * half;
      const float* const* b = rows;
      float* out = C == 1 ? d : outPlanes + ch * half;
      int64_t m = 0;
      if (k == 3) {
        for (m = ColK3Rows32fVec(b, out, half, c, t1); m < half; ++m) out[m] = fma(t1, b[2][m], fma(t1, b[0][m], mul(c, b[1][m])));
      } else if (k == 5) {
        const int64_t paired = pairedTo(ch);
        if (paired > 0) ColK5Paired32fVec(b, out, paired, c, t1, t2);
        for (m = paired; m < half; ++m)  // one channel: three channels took the form above
          out[m] = fma(t2, b[4][m], fma(t2, b[0][m], fma(t1, b[1][m], fma(c, b[2][m], mul(t1, b[3][m])))));
      } else {
        for (m = ColKNRows32fVec(b, out, half, k, tWide); m < half; ++m) {
          float v = mul(tWide[0], b[0][m]);
          for (int64_t t = 1; t < k; ++t) v = fma(tWide[t], b[t][m], v);
          out[m] = v;
        }
      }
    }
    if constexpr (C == 3) Interleave3Rows32fVec(outPlanes, half, d, half);
  };
  RunLayerDownFrame<float, float>(pSrc, srcStep, roi.height, k, tb, true, rowPass, colPass);
  if (stream) hwy::FlushStream();
}

}  // namespace

#define RYM_FILTER32F(NAME, C, SIZE)                                                               \
  void NAME(const float* pSrc, int srcStep, float* pWork, const RymPyramidLayerDownTables* pTables, \
            int workWidth, RymSize32 roi, int kernelSize, int, int, int) {                         \
    Filter32f<C, SIZE>(pSrc, srcStep, pWork, pTables, workWidth, roi, kernelSize);                 \
  }
RYM_FILTER32F(LayerDownFilterK3_32f_C1R, 1, Size32f::kK3)
RYM_FILTER32F(LayerDownFilterK5_32f_C1R, 1, Size32f::kK5)
RYM_FILTER32F(LayerDownFilterKN_32f_C1R, 1, Size32f::kKN)
RYM_FILTER32F(LayerDownFilterK3_32f_C3R, 3, Size32f::kK3)
RYM_FILTER32F(LayerDownFilterK5_32f_C3R, 3, Size32f::kK5)
RYM_FILTER32F(LayerDownFilterKN_32f_C3R, 3, Size32f::kKN)
#undef RYM_FILTER32F

void LayerDownFilterRows(const float* pSrc, int srcStep, const RymPyramidLayerDownTables* tb, RymSize32 roi, int k,
                         float* rowBuf, const WorkRowSink<float>& sink) {
  if (k == 3) Filter32f<1, Size32f::kK3>(pSrc, srcStep, rowBuf, tb, 0, roi, k, &sink);
  else if (k == 5) Filter32f<1, Size32f::kK5>(pSrc, srcStep, rowBuf, tb, 0, roi, k, &sink);
  else Filter32f<1, Size32f::kKN>(pSrc, srcStep, rowBuf, tb, 0, roi, k, &sink);
}

template <>
void LayerDownFilterDecimate<float, 1>(const float* pSrc, int srcStep, const RymPyramidLayerDownTables* tb,
                                       void* work, RymSize32 roi, int k, float* pDst, int dstStep, bool) {
  FilterDecimate32f<1>(pSrc, srcStep, tb, work, roi, k, pDst, dstStep);
}
template <>
void LayerDownFilterDecimate<float, 3>(const float* pSrc, int srcStep, const RymPyramidLayerDownTables* tb,
                                       void* work, RymSize32 roi, int k, float* pDst, int dstStep, bool) {
  FilterDecimate32f<3>(pSrc, srcStep, tb, work, roi, k, pDst, dstStep);
}

}  // namespace rym
