// The 32f filter-stage kernels. Every value is a single-precision sum whose last bits follow
// the nesting of its operations, and the nesting depends on the kernel size, the column (or
// element) range and, for the general sizes, on when the row is filtered; each form below is
// written out once, in the order the contract fixes, and picked by index.
#include <algorithm>
#include <cstring>

#include "common/machine.h"
#include "pyramid/down/filter32f_vector.h"
#include "pyramid/down/filter_frame.h"
#include "pyramid/down/layer_down.h"

namespace rym {
namespace {

inline float mul(float a, float b) { return a * b; }
inline float add(float a, float b) { return a + b; }
// The addend z comes last, and product and sum are rounded once together. Swapping this for
// add(mul(a, b), z) rounds twice and can change the last bit.
inline float fma(float a, float b, float z) { return FusedMulAdd(a, b, z); }

// Taps: c = tap half, t[d] the tap at distance d (halfTaps), T[i] tap i (wideTaps).
struct Taps32f {
  // Borrowed, not owned: the tables must outlive the row and column passes that read through this
  // struct.
  const RymPyramidLayerDownTables* tb;
  // Entries lie 16 bytes apart and the first float of an entry is read, so t(2) comes from byte
  // 32. memcpy keeps the read free of alignment and aliasing demands.
  float t(int64_t d) const {
    float v;
    std::memcpy(&v, static_cast<const uint8_t*>(tb->halfTaps) + 16 * d, 4);
    return v;
  }
  // The same read with a 32-byte stride: T(3) comes from byte 96. T counts taps from one end of
  // the kernel, while t counts outward from the centre.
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
  // Odd lanes are summed apart from even ones. With three terms in lanes 0 to 2 and zeros
  // elsewhere, the result is s1 + (s0 + s2), not a left-to-right sum.
  return add(add(add(s[7], s[1]), add(s[5], s[3])), add(add(s[6], s[0]), add(s[4], s[2])));
}

// ---- one channel ---------------------------------------------------------------------------

void RowK3C1(const float* x, float* out, int64_t W, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1);
  auto X = [&](int64_t i) { return x[MirrorOnce(i, W)]; };
  // q counts groups of eight columns that start at column 4. W = 22 gives q = 2, so columns 4 to
  // 19 take the sequential form and 0 to 3, 20 and 21 the paired one.
  const int64_t q = W >= 22 ? (W - 6) / 8 : 0;
  for (int64_t j = 0; j < W; ++j) {
    const bool seq = W >= 22 && j >= 4 && j <= 8 * q + 3;
    // Sequential: the left neighbour is fused in, then the right. Paired: the neighbours are added
    // and rounded first, then scaled by t1 once. The results can differ in the last bit, so the
    // ranges must not shift.
    out[j] = seq ? fma(t1, X(j + 1), fma(t1, X(j - 1), mul(c, x[j])))
                 : fma(add(X(j - 1), X(j + 1)), t1, mul(c, x[j]));
  }
}

// Kernel size 5, one channel: the value of column j by its form (edges, then A, B or C).
float K5C1At(const float* x, int64_t W, int64_t j, float c, float t1, float t2) {
  // The row is mirrored about its end samples, so both neighbours at a given distance are the same
  // sample, which is doubled. The edge cases here read x[3] and x[W - 4], so W must be at least 4.
  if (j == 0) return add(fma(c, x[0], mul(t2, 2 * x[2])), mul(2 * t1, x[1]));
  // Column -1 reflects onto column 1 itself, which is why x[1] appears both as the centre and in
  // the t2 pair.
  if (j == 1) return add(mul(t1, add(x[0], x[2])), fma(c, x[1], mul(t2, add(x[1], x[3]))));
  if (j == W - 2) return add(fma(t2, add(x[W - 4], x[W - 2]), mul(c, x[W - 2])), mul(t1, add(x[W - 3], x[W - 1])));
  if (j == W - 1) return add(mul(t1, 2 * x[W - 2]), fma(2 * t2, x[W - 3], mul(c, x[W - 1])));
  const int64_t q = (W - 3) / 8;
  // Interior columns run from 2 to W - 3. For W = 26, q is 2: A takes columns 2 to 9, B 10 to 17
  // and C 18 to 23. For W = 27, q is 3: A reaches column 17, B takes the rest and C gets none.
  const char form = W <= 10 ? 'B' : (j <= 8 * q - 7 ? 'A' : (j <= 8 * q + 1 ? 'B' : 'C'));
  // A and B fuse the same five products and differ only in the start: A begins with the outer left
  // sample, B with the inner left one. C adds symmetric samples before scaling them.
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
  // Column 0 is counted too. For W = 27, aEnd is 18 and mA is 9, so the vector call fills m = 1 to
  // 8, which are columns 2 to 16.
  const int64_t mA = (aEnd + 1) / 2;                                     // even columns below aEnd
  out[0] = K5C1At(x, W, 0, c, t1, t2);
  if (mA > 1) RowK5FormAEven32fVec(x, out, 1, mA, c, t1, t2);
  // The rest goes through K5C1At by its full-row column number 2m, so a column has the same
  // nesting here as in RowK5C1. In total (W + 1) / 2 values are written.
  for (int64_t m = std::max<int64_t>(mA, 1); 2 * m < W; ++m) out[m] = K5C1At(x, W, 2 * m, c, t1, t2);
}

void RowK5C1(const float* x, float* out, int64_t W, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1), t2 = tp.t(2);
  // These four edge columns must match K5C1At operation for operation, since the decimating path
  // takes its edges from there. For W = 4 they are the whole row and the loop below is empty.
  out[0] = add(fma(c, x[0], mul(t2, 2 * x[2])), mul(2 * t1, x[1]));
  out[1] = add(mul(t1, add(x[0], x[2])), fma(c, x[1], mul(t2, add(x[1], x[3]))));
  out[W - 2] = add(fma(t2, add(x[W - 4], x[W - 2]), mul(c, x[W - 2])), mul(t1, add(x[W - 3], x[W - 1])));
  out[W - 1] = add(mul(t1, 2 * x[W - 2]), fma(2 * t2, x[W - 3], mul(c, x[W - 1])));
  const int64_t q = (W - 3) / 8;
  // Form A covers columns 2 .. 8q - 7 (rows of 11 or more): the vector form.
  const int64_t aEnd = W >= 11 ? std::max<int64_t>(2, 8 * q - 6) : 2;
  if (aEnd > 2) RowK5FormA32fVec(x, out, 2, aEnd, c, t1, t2);
  // Starts where the vector form stopped. For W = 26 that is column 10: B up to 17, then C up to
  // 23. Rows of 10 or fewer columns use B for the whole interior.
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
  // Term q goes to lane q % 16, so the numbering decides which products Tree16 adds together. With
  // half = 3, outermost first puts distances 3, 2, 1 in lanes 0, 1, 2; innermost first puts 1, 2,
  // 3 there.
  auto dOf = [&](int64_t q) { return innerFirst ? q + 1 : half - q; };
  // Up to 16 terms have a lane each, so plain products suffice. Lanes left over stay zero and add
  // nothing to the tree.
  if (half <= 16) {
    for (int64_t q = 0; q < half; ++q) {
      const int64_t d = dOf(q);
      A[q] = mul(tp.t(d), add(X(j - d), X(j + d)));
    }
    return Tree16(A);
  }
  // Longer sums run in rounds of 32 terms over two sets of 16 lanes. With half = 40, terms 0 to 15
  // go to A and 16 to 31 to B; terms 32 to 39 are then fused into A[0] to A[7].
  const int64_t q32 = 32 * (half / 32);
  for (int64_t q = 0; q < q32; ++q) {
    const int64_t d = dOf(q);
    float* set = (q % 32) < 16 ? A : B;
    set[q % 16] = fma(tp.t(d), add(X(j - d), X(j + d)), set[q % 16]);
  }
  // B has to be folded in before the leftover terms: they are fused onto the combined lanes, and a
  // later fold would round differently.
  if (q32 > 0)
    for (int i = 0; i < 16; ++i) A[i] = add(A[i], B[i]);
  for (int64_t q = q32; q < half; ++q) {
    const int64_t d = dOf(q);
    A[q % 16] = fma(tp.t(d), add(X(j - d), X(j + d)), A[q % 16]);
  }
  return Tree16(A);
}

void RowKNC1(const float* x, float* out, int64_t W, int64_t k, RowPhase phase, const Taps32f& tp) {
  const int64_t half = k / 2;
  const float c = tp.t(0);
  // At the left edge the centre product is fused onto the pair sum. At the right edge it is
  // rounded by itself and then added, so the two loops are not interchangeable.
  for (int64_t j = 0; j < half; ++j) out[j] = fma(x[j], c, EdgePairSum(x, W, j, half, false, tp));
  // Only the right edge depends on the phase; the left edge and the interior are computed the same
  // way for all rows.
  const bool innerFirst = phase == RowPhase::kMirrored;
  for (int64_t j = W - half; j < W; ++j) out[j] = add(EdgePairSum(x, W, j, half, innerFirst, tp), mul(c, x[j]));
  // The block form covers whole groups of eight columns from column half, rounded up and clipped
  // to the interior. With k = 7 and W = 40, span is 25 and nb is 4, so blocks cover columns 3 to
  // 34, and 35 and 36 take the other form. A span of zero or less puts blockEnd below half,
  // leaving no block columns.
  const int64_t span = W - std::max<int64_t>(12, half) - half;
  const int64_t nb = span > 0 ? (span + 7) / 8 : 0;
  const int64_t blockEnd = std::min(half + 8 * nb - 1, W - half - 1);
  // Using k - 1 leaves at least one tap outside the groups. For k = 9, G is 1 and G3 is 2, and in
  // both forms taps 6, 7 and 8 are added singly.
  const int64_t G = (k - 1) / 6, G3 = (k - 1) / 3;
  for (int64_t j = half; j <= W - half - 1; ++j) {
    const float* xs = x + j - half;
    float acc = 0.0f;
    if (j <= blockEnd) {
      for (int64_t g = 0; g < G; ++g) {
        const int64_t b = 6 * g;
        // A group of six is fused from its highest tap down to its lowest, and the finished group
        // is then added to the sum of the earlier ones.
        float P = mul(tp.T(b + 5), xs[b + 5]);
        for (int64_t t = b + 4; t >= b; --t) P = fma(tp.T(t), xs[t], P);
        acc = g == 0 ? P : add(P, acc);
      }
      for (int64_t t = 6 * G; t < k; ++t) acc = fma(tp.T(t), xs[t], acc);
    } else {
      for (int64_t g = 0; g < G3; ++g) {
        const int64_t b = 3 * g;
        // No fused step here: the three products are rounded separately and added left to right.
        const float Q = add(add(mul(xs[b], tp.T(b)), mul(xs[b + 1], tp.T(b + 1))), mul(xs[b + 2], tp.T(b + 2)));
        acc = g == 0 ? Q : add(Q, acc);
      }
      for (int64_t t = 3 * G3; t < k; ++t) acc = add(acc, mul(xs[t], tp.T(t)));
    }
    out[j] = acc;
  }
}

// ---- three channels ------------------------------------------------------------------------

void RowK3C3(const float* x, float* out, int64_t W, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1);
  const int64_t n = 3 * W;
  // First and last pixel, one channel per turn. The mirrored neighbour is the same sample as the
  // real one, hence the factor 2; W must be at least 2.
  for (int j = 0; j < 3; ++j) {
    out[j] = W <= 8 ? fma(2 * t1, x[j + 3], mul(c, x[j])) : fma(2 * x[j + 3], t1, mul(c, x[j]));
    const int64_t e = n - 3 + j;
    out[e] = fma(2 * t1, x[e - 3], mul(c, x[e]));
  }
  // G counts groups of twelve samples, starting at sample 4. For W = 9, G is 1 and samples 4 to 15
  // are sequential. Sample 3 is paired, so the channels of pixel 1 do not share one nesting.
  const int64_t G = W > 8 ? (3 * W - 10) / 12 : 0;
  for (int64_t j = 3; j <= n - 4; ++j) {
    const bool seq = W > 8 && j >= 4 && j <= 12 * G + 3;
    out[j] = seq ? fma(t1, x[j + 3], fma(t1, x[j - 3], mul(c, x[j])))
                 : fma(add(x[j - 3], x[j + 3]), t1, mul(c, x[j]));
  }
}

void RowK5C3(const float* x, float* out, int64_t W, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1), t2 = tp.t(2);
  const int64_t n = 3 * W;
  // Mirrors whole pixels, so a reflected neighbour keeps its channel.
  auto P = [&](int64_t px, int ch) { return x[MirrorOnce(px, W) * 3 + ch]; };
  for (int64_t px = 0; px < W; ++px)
    for (int ch = 0; ch < 3; ++ch) {
      const int64_t j = px * 3 + ch;
      const float v = x[j], l1 = P(px - 1, ch), r1 = P(px + 1, ch), l2 = P(px - 2, ch), r2 = P(px + 2, ch);
      float o;
      // The right-edge tests come first, so the last two pixels keep their forms for any width.
      if (px == W - 1) {
        // The doubled inner neighbour is split: one t1 * l1 goes with the outer term, the other
        // with the centre, and the two halves are then added.
        o = add(fma(2 * t2, l2, mul(t1, l1)), fma(v, c, mul(t1, l1)));
      } else if (px == W - 2) {
        // The far neighbour reflects onto this pixel, so its tap is added to the centre tap before
        // the multiplication.
        o = fma(add(t2, c), v, fma(add(l1, r1), t1, mul(t2, l2)));
      } else if (W == 6) {
        // At a width of six the left edge uses the right edge's nestings mirrored, and both
        // interior pixels take the form that wider rows use only at their end.
        if (px == 0) {
          o = add(fma(2 * t2, r2, mul(t1, r1)), fma(v, c, mul(t1, r1)));
        } else if (px == 1) {
          o = fma(add(t2, c), v, fma(add(l1, r1), t1, mul(t2, r2)));
        } else {
          o = fma(add(l1, r1), t1, fma(add(l2, r2), t2, mul(c, v)));
        }
      } else if (px == 0) {
        o = fma(c, v, 2 * fma(r1, t1, mul(t2, r2)));
      } else if (px == 1) {
        o = fma(add(v, r2), t2, fma(c, v, mul(add(l1, r1), t1)));
      } else if (j <= n - 9) {
        // The limit counts samples, not pixels. For W = 10, n is 30 and the limit 21: channel 0 of
        // pixel 7 takes this form, and its channels 1 and 2 take the one below.
        o = fma(v, c, fma(add(l2, r2), t2, mul(add(l1, r1), t1)));
      } else {
        o = fma(add(l1, r1), t1, fma(add(l2, r2), t2, mul(c, v)));
      }
      out[j] = o;
    }
}

void RowKNC3(const float* x, float* out, int64_t W, int64_t k, RowPhase phase, const Taps32f& tp) {
  const int64_t half = k / 2;
  const float c = tp.t(0);
  auto P = [&](int64_t px, int ch) { return x[MirrorOnce(px, W) * 3 + ch]; };
  auto pair = [&](int64_t px, int ch, int64_t d) { return add(P(px - d, ch), P(px + d, ch)); };
  // Centre first, then pairs from the outermost distance inward, all fused into a single running
  // sum.
  auto chain = [&](int64_t px, int ch) {
    float a = mul(c, x[px * 3 + ch]);
    for (int64_t d = half; d >= 1; --d) a = fma(pair(px, ch, d), tp.t(d), a);
    return a;
  };
  for (int64_t px = 0; px < half; ++px)
    for (int ch = 0; ch < 3; ++ch) out[px * 3 + ch] = chain(px, ch);
  for (int64_t px = W - half; px < W; ++px)
    for (int ch = 0; ch < 3; ++ch) {
      // Rows of the first window sum their right edge in 16 lanes, so the same source row can
      // differ in its last bits between phases.
      if (phase != RowPhase::kFirstWindow) {
        out[px * 3 + ch] = chain(px, ch);
        continue;
      }
      float a = mul(c, x[px * 3 + ch]);
      float Pl[16] = {};
      const int64_t blocks = half / 16;
      for (int64_t m = 0; m < blocks; ++m)
        for (int i = 0; i < 16; ++i) {
          // With half = 20, the lanes take distances 20 down to 5, and the loop below fuses 4 down
          // to 1 onto the centre term. With half below 16 there are no blocks: that loop takes all
          // the distances and S is 0.
          const int64_t d = half - 16 * m - i;
          Pl[i] = fma(pair(px, ch, d), tp.t(d), Pl[i]);
        }
      for (int64_t d = half - 16 * blocks; d >= 1; --d) a = fma(pair(px, ch, d), tp.t(d), a);
      const float S = half >= 16 ? Tree16(Pl) : 0.0f;
      out[px * 3 + ch] = add(S, a);
    }
  const int64_t first = 3 * half, last = 3 * W - 3 * half - 1;
  const int64_t c8 = half / 8;
  for (int64_t j = first; j <= last; ++j) {
    const int64_t px = j / 3;
    const int ch = int(j % 3);
    const float v = x[j];
    // last is channel 2 of the last interior pixel and last - 2 its channel 0, so that pixel's
    // channels 1 and 2 fall to the other form.
    const bool formV = W >= 3 * half + 1 && j <= last - 2;
    float a;
    if (formV) {
      // The order is distance 1, distance 2, the centre, then from half down to 3. The first two
      // steps are unconditional, so half must be at least 2.
      a = mul(pair(px, ch, 1), tp.t(1));
      a = fma(tp.t(2), pair(px, ch, 2), a);
      a = fma(c, v, a);
      for (int64_t d = half; d >= 3; --d) a = fma(tp.t(d), pair(px, ch, d), a);
    } else {
      // With half below 8 there are no lanes, and the result is the same nesting as chain.
      if (c8 == 0) {
        a = mul(c, v);
      } else {
        // Lanes are numbered 1 to 8 by distance and the centre seeds lane 1. With half = 10,
        // distances 1 to 8 fill the lanes, the tree sums them, and 10 and then 9 are fused on
        // afterwards.
        float A[9] = {};
        A[1] = mul(c, v);
        for (int64_t m = 0; m < c8; ++m)
          for (int i = 1; i <= 8; ++i) {
            const int64_t d = 8 * m + i;
            A[i] = fma(pair(px, ch, d), tp.t(d), A[i]);
          }
        a = add(add(add(A[1], A[2]), add(A[3], A[4])), add(add(A[5], A[6]), add(A[7], A[8])));
      }
      for (int64_t d = half; d >= 8 * c8 + 1; --d) a = fma(pair(px, ch, d), tp.t(d), a);
    }
    out[j] = a;
  }
}

// ---- column passes (n samples of a work row) -----------------------------------------------

void ColK3(float* const* b, float* out, int64_t n, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1);
  for (int64_t j = 0; j < n; ++j) out[j] = fma(t1, b[2][j], fma(t1, b[0][j], mul(c, b[1][j])));
}

template <int C>
void ColK5(float* const* b, float* out, int64_t n, const Taps32f& tp) {
  const float c = tp.t(0), t1 = tp.t(1), t2 = tp.t(2);
  // Counts samples, not pixels: 11 three-channel pixels give n = 33, so sample 32 alone is left to
  // the tail.
  const int64_t blocks = n / 16 * 16;
  if (blocks > 0) ColK5Paired32fVec(b, out, blocks, c, t1, t2);
  for (int64_t j = blocks; j < n; ++j) {
    if (C == 1) {
      // The one-channel tail fuses the five rows singly, while the three-channel tail pairs only
      // the inner rows. Neither equals the vector form's nesting, so the split at blocks affects
      // the output bits.
      out[j] = fma(t2, b[4][j], fma(t2, b[0][j], fma(t1, b[1][j], fma(c, b[2][j], mul(t1, b[3][j])))));
    } else {
      out[j] = fma(t2, b[4][j], fma(t1, add(b[1][j], b[3][j]), fma(t2, b[0][j], mul(c, b[2][j]))));
    }
  }
}

void ColKN(float* const* b, float* out, int64_t n, int64_t k, const Taps32f& tp) {
  for (int64_t j = 0; j < n; ++j) {
    // Every row has its own tap, fused from the top of the window down, without pairing symmetric
    // rows.
    float a = mul(tp.T(0), b[0][j]);
    for (int64_t t = 1; t < k; ++t) a = fma(tp.T(t), b[t][j], a);
    out[j] = a;
  }
}

enum class Size32f { kK3, kK5, kKN };

// dst null: every work row; else the even rows alone, decimated into dst.
template <int C, Size32f S>
void Filter32f(const float* pSrc, int srcStep, float* pWork, const RymPyramidLayerDownTables* tb,
               int workWidth, RymSize32 roi, int k, float* dst = nullptr, int dstStep = 0) {
  const Taps32f tp{tb};
  const int64_t W = roi.width, n = W * C;
  RunLayerDownFrame<float, float>(
      pSrc, srcStep, roi.height, k, tb, dst != nullptr,
      [&](const float* row, float* buf, RowPhase phase) {
        if constexpr (S == Size32f::kK3) {
          if constexpr (C == 1) RowK3C1(row, buf, W, tp); else RowK3C3(row, buf, W, tp);
        } else if constexpr (S == Size32f::kK5) {
          if constexpr (C == 1) {
            // The compact row must go with the dst branch of the column pass below: both test the
            // same conditions, and changing one alone would misread the buffers.
            if (dst) RowK5C1Even(row, buf, W, tp); else RowK5C1(row, buf, W, tp);
          } else {
            RowK5C3(row, buf, W, tp);
          }
        } else {
          if constexpr (C == 1) RowKNC1(row, buf, W, k, phase, tp); else RowKNC3(row, buf, W, k, phase, tp);
        }
      },
      [&](float* const* window, int64_t y) {
        if constexpr (S == Size32f::kK5 && C == 1) {
          if (dst) {
            // Decimating: the even samples only, straight into the destination row.
            float* d = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(dst) + y / 2 * int64_t(dstStep));
            // The window rows hold the even columns compactly: sample 2x is element x.
            const int64_t blocks = n / 16 * 16;
            // Halving blocks keeps the full-row split. For W = 37, blocks is 32: elements 0 to 15
            // (columns 0 to 30) are paired, and 16 to 18 (columns 32 to 36) take ColK5's
            // one-channel tail nesting.
            ColK5Paired32fVec(window, d, blocks / 2, tp.t(0), tp.t(1), tp.t(2));
            const float c = tp.t(0), t1 = tp.t(1), t2 = tp.t(2);
            for (int64_t x = blocks / 2; 2 * x < n; ++x) {
              float* const* b = window;
              d[x] = fma(t2, b[4][x], fma(t2, b[0][x], fma(t1, b[1][x], fma(c, b[2][x], mul(t1, b[3][x])))));
            }
            return;
          }
        }
        // When decimating, pWork is one scratch row of n floats, overwritten on each call. The
        // full width is computed first because the nesting depends on a sample's position in the
        // undecimated row.
        float* out = dst ? pWork : pWork + y * workWidth;
        if constexpr (S == Size32f::kK3) {
          ColK3(window, out, n, tp);
        } else if constexpr (S == Size32f::kK5) {
          ColK5<C>(window, out, n, tp);
        } else {
          ColKN(window, out, n, k, tp);
        }
        if (!dst) return;
        // dstStep is in bytes, unlike workWidth, which counts floats. Work row y lands in
        // destination row y / 2.
        float* d = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(dst) + y / 2 * int64_t(dstStep));
        // The width rounds up: W = 5 keeps pixels 0, 2 and 4.
        for (int64_t x = 0; x < (W + 1) / 2; ++x)
          for (int c = 0; c < C; ++c) d[x * C + c] = out[2 * x * C + c];
      });
}

template <int C>
void FilterDecimate32f(const float* pSrc, int srcStep, const RymPyramidLayerDownTables* tb, void* work,
                       RymSize32 roi, int k, float* pDst, int dstStep) {
  float* w = static_cast<float*>(work);
  // workWidth is passed as 0 because a non-null pDst makes the column pass ignore it. pDst must
  // therefore not be null, or all rows would land on the same work row.
  if (k == 3) Filter32f<C, Size32f::kK3>(pSrc, srcStep, w, tb, 0, roi, k, pDst, dstStep);
  else if (k == 5) Filter32f<C, Size32f::kK5>(pSrc, srcStep, w, tb, 0, roi, k, pDst, dstStep);
  else Filter32f<C, Size32f::kKN>(pSrc, srcStep, w, tb, 0, roi, k, pDst, dstStep);
}

}  // namespace

// The nesting is fixed by SIZE, while kernelSize only sets the window at run time, so the two must
// agree. The three unnamed trailing parameters are ignored.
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

template <>
void LayerDownFilterDecimate<float, 1>(const float* pSrc, int srcStep, const RymPyramidLayerDownTables* tb,
                                       void* work, RymSize32 roi, int k, float* pDst, int dstStep) {
  FilterDecimate32f<1>(pSrc, srcStep, tb, work, roi, k, pDst, dstStep);
}
template <>
void LayerDownFilterDecimate<float, 3>(const float* pSrc, int srcStep, const RymPyramidLayerDownTables* tb,
                                       void* work, RymSize32 roi, int k, float* pDst, int dstStep) {
  FilterDecimate32f<3>(pSrc, srcStep, tb, work, roi, k, pDst, dstStep);
}

}  // namespace rym
