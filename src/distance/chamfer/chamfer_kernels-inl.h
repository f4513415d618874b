// Row routines of the chamfer transforms, compiled once per target. Every float lane does
// the single-precision additions and ordered minima of the scalar rule, and groups sit at
// fixed columns, so each target writes the same bits. Values are never NaN (NaN weights are
// refused), so the ordered minimum is plain selection.
#if defined(RYM_DISTANCE_CHAMFER_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_DISTANCE_CHAMFER_KERNELS_INL_H_
#undef RYM_DISTANCE_CHAMFER_KERNELS_INL_H_
#else
#define RYM_DISTANCE_CHAMFER_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

#include "distance/chamfer/chamfer_tables.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#define RYM_CHAMFER_VECTOR (HWY_TARGET != HWY_SCALAR)

HWY_INLINE float ChMin(float x, float y) { return y < x ? y : x; }
HWY_INLINE float ChCap(float v) { return ChMin(v, kChamferFar); }
HWY_INLINE uint32_t ChMin8(uint32_t x, uint32_t y) { return y < x ? y : x; }
HWY_INLINE uint32_t ChSat8(uint32_t v) { return v < 255u ? v : 255u; }

// Addresses a row step away without forming an out-of-object pointer in C++ terms.
template <typename T>
HWY_INLINE T* ChOffset(T* p, int64_t bytes) {
  return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(p) + uintptr_t(bytes));
}

// Bit j set when byte j of four (eight) is zero.
HWY_INLINE uint32_t ZeroPattern4(const uint8_t* s) {
  uint32_t v;
  std::memcpy(&v, s, 4);
  const uint32_t t = ((v & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | v;
  const uint32_t z = ~t & 0x80808080u;
  return ((z >> 7) | (z >> 14) | (z >> 21) | (z >> 28)) & 0xFu;
}
HWY_INLINE uint32_t ZeroPattern8(const uint8_t* s) {
  uint64_t v;
  std::memcpy(&v, s, 8);
  const uint64_t t = ((v & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | v;
  const uint64_t z = (~t & 0x8080808080808080ull) >> 7;
  return uint32_t((z * 0x0102040810204080ull) >> 56);
}

#if RYM_CHAMFER_VECTOR
using ChD4 = hn::FixedTag<float, 4>;
template <class V>
HWY_INLINE V ChMinV(V x, V y) {
  return hn::IfThenElse(hn::Lt(y, x), y, x);
}
#endif

// ---- 32f forward --------------------------------------------------------------------------

// Mask kinds of the row helpers; kGen5x5 is the twelve-neighbour mask of irregular weights.
enum ChamferRowKind { kFwd3x3, kFwdCity, kFwd5x5, kGen5x5 };

// Terms from the rows above for pixel x of a group (the per-pixel rule without the left term):
// u is row y-1, v row y-2.
template <int kKind>
HWY_INLINE float ChUpper(const float* u, const float* v, int64_t x, const RymChamferRowTable32f* t) {
  const float a = t->side[0];
  if constexpr (kKind == kFwdCity) {
    (void)v;
    return u[x] + a;
  } else if constexpr (kKind == kFwd3x3) {
    (void)v;
    return ChMin(u[x] + a, ChMin(u[x - 1], u[x + 1]) + t->diag[0]);
  } else {
    const float m = ChMin(u[x] + a, ChMin(u[x - 1], u[x + 1]) + t->diag[0]);
    return ChMin(m, ChMin(ChMin(u[x - 2], u[x + 2]), ChMin(v[x - 1], v[x + 1])) + t->knight[0]);
  }
}

// One pixel by the per-pixel rule, neighbours tested against the row ends [0, W).
template <int kKind>
HWY_INLINE void ChPixel(const uint8_t* s, float* d, const float* u, const float* v, int64_t x,
                        int64_t W, const RymChamferRowTable32f* t) {
  if (s[x] == 0) {
    d[x] = 0.0f;
    return;
  }
  const float a = t->side[0];
  float m = kChamferFar;
  if (x >= 1) m = ChMin(m, d[x - 1] + a);
  m = ChMin(m, u[x] + a);
  if constexpr (kKind != kFwdCity) {
    const float b = t->diag[0];
    if (x >= 1) m = ChMin(m, u[x - 1] + b);
    if (x + 1 < W) m = ChMin(m, u[x + 1] + b);
  }
  if constexpr (kKind == kFwd5x5) {
    const float c = t->knight[0];
    if (x >= 2) m = ChMin(m, u[x - 2] + c);
    if (x + 2 < W) m = ChMin(m, u[x + 2] + c);
    if (x >= 1) m = ChMin(m, v[x - 1] + c);
    if (x + 1 < W) m = ChMin(m, v[x + 1] + c);
  }
  d[x] = m;
}

// Groups of four from column x while the group ends at column `last` or before: pixel x + j
// gets min(L + K[j], terms from above, start value j of the zero pattern), L the final value
// of pixel x - 1. Returns the column after the last group.
template <int kKind>
HWY_INLINE int64_t ChGroups(const uint8_t* s, float* d, const float* u, const float* v, int64_t x,
                            int64_t last, const RymChamferRowTable32f* t) {
#if RYM_CHAMFER_VECTOR
  const ChD4 d4;
  const auto va = hn::Set(d4, t->side[0]);
  const auto vb = hn::Set(d4, t->diag[0]);
  const auto vc = hn::Set(d4, t->knight[0]);
  const auto vk = hn::Load(d4, t->steps);
  const auto far = hn::Set(d4, kChamferFar);
  auto L = hn::Set(d4, d[x - 1]);
  for (; x + 3 <= last; x += 4) {
    auto up = hn::Add(hn::LoadU(d4, u + x), va);
    if constexpr (kKind != kFwdCity) {
      up = ChMinV(up, hn::Add(ChMinV(hn::LoadU(d4, u + x - 1), hn::LoadU(d4, u + x + 1)), vb));
    }
    if constexpr (kKind == kFwd5x5) {
      const auto kn = ChMinV(ChMinV(hn::LoadU(d4, u + x - 2), hn::LoadU(d4, u + x + 2)),
                             ChMinV(hn::LoadU(d4, v + x - 1), hn::LoadU(d4, v + x + 1)));
      up = ChMinV(up, hn::Add(kn, vc));
    }
    up = ChMinV(ChMinV(up, hn::Load(d4, t->start[ZeroPattern4(s + x)])), far);
    const auto o = ChMinV(hn::Add(L, vk), up);
    hn::StoreU(o, d4, d + x);
    L = hn::Broadcast<3>(o);
  }
#else
  float L = d[x - 1];
  for (; x + 3 <= last; x += 4) {
    const float* P = t->start[ZeroPattern4(s + x)];
    float o[4];
    for (int j = 0; j < 4; ++j) {
      const float up = ChMin(ChMin(ChUpper<kKind>(u, v, x + j, t), P[j]), kChamferFar);
      o[j] = ChMin(L + t->steps[j], up);
    }
    std::memcpy(d + x, o, sizeof(o));
    L = o[3];
  }
#endif
  return x;
}

// One forward row y (y >= 1; y >= 2 for 5x5) of W pixels.
template <int kKind>
HWY_INLINE void ChForwardRow32f(const uint8_t* s, float* d, const float* u, const float* v,
                                int64_t W, const RymChamferRowTable32f* t) {
  // Columns one at a time up to 3, groups from 4 that end before the end columns (W - 1 for
  // 3x3, W - 2 and W - 1 for 5x5, none for side steps only), the rest one at a time.
  const int64_t last = kKind == kFwdCity ? W - 1 : (kKind == kFwd3x3 ? W - 2 : W - 3);
  int64_t x = 0;
  for (; x < 4 && x < W; ++x) ChPixel<kKind>(s, d, u, v, x, W, t);
  if (x == 4) x = ChGroups<kKind>(s, d, u, v, x, last, t);
  for (; x < W; ++x) ChPixel<kKind>(s, d, u, v, x, W, t);
}

template <int kKind>
HWY_INLINE void ChForward32f(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                             int64_t srcStep, int64_t dstStep, int64_t W, int64_t y0, int64_t y1) {
  for (int64_t y = y0; y <= y1; ++y) {
    const uint8_t* s = ChOffset(src, y * srcStep);
    float* d = ChOffset(dst, y * dstStep);
    ChForwardRow32f<kKind>(s, d, ChOffset(d, -dstStep), ChOffset(d, -2 * dstStep), W, t);
  }
}

inline void ChamferForward3x3Kernel(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                                    int64_t srcStep, int64_t dstStep, int64_t count, int64_t rows) {
  // Row 0: the side-step chain from pixel (0, 0).
  const uint8_t* s0 = ChOffset(src, -srcStep);
  float* d0 = ChOffset(dst, -dstStep);
  for (int64_t x = 1; x <= count; ++x) d0[x] = s0[x] == 0 ? 0.0f : ChCap(d0[x - 1] + t->side[0]);
  ChForward32f<kFwd3x3>(s0, d0, t, srcStep, dstStep, count + 1, 1, rows);
}
inline void ChamferForward3x3Equal_8u32f(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                                         int64_t srcStep, int64_t dstStep, int64_t count, int64_t rows) {
  ChamferForward3x3Kernel(src, dst, t, srcStep, dstStep, count, rows);
}
inline void ChamferForward3x3_8u32f(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                                    int64_t srcStep, int64_t dstStep, int64_t count, int64_t rows) {
  ChamferForward3x3Kernel(src, dst, t, srcStep, dstStep, count, rows);
}
inline void ChamferForward3x3City_8u32f(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                                        int64_t srcStep, int64_t dstStep, int64_t count, int64_t rows) {
  ChForward32f<kFwdCity>(ChOffset(src, -srcStep), ChOffset(dst, -dstStep), t, srcStep, dstStep,
                         count + 1, 1, rows);
}
inline void ChamferForward5x5_8u32f(const uint8_t* src, float* dst, const RymChamferRowTable32f* t,
                                    int64_t srcStep, int64_t dstStep, int64_t count, int64_t rows) {
  ChForward32f<kFwd5x5>(ChOffset(src, -2 * srcStep), dst, t, srcStep, dstStep, count + 4, 2, rows + 1);
}

// ---- 32f backward -------------------------------------------------------------------------

// Backward rows: pixel x above the threshold takes min(value, right terms, T[x]), T[x] the
// terms from the rows below. Interior columns [lo, hi) form T for eight columns at a time
// before the right-to-left chain; the values are the recurrence's either way.
struct ChBackRow {
  float* r;         // the row
  const float* b1;  // row below
  const float* b2;  // two below (5x5)
};

template <int kKind>
HWY_INLINE float ChBelow(const ChBackRow& row, int64_t x, const float* w) {
  if constexpr (kKind == kFwd3x3) {  // w: side, diagonal
    return ChMin(row.b1[x] + w[0], ChMin(row.b1[x - 1], row.b1[x + 1]) + w[1]);
  } else if constexpr (kKind == kFwd5x5) {  // w: knight, diagonal, side
    const float m = ChMin(row.b1[x] + w[2], ChMin(row.b1[x - 1], row.b1[x + 1]) + w[1]);
    return ChMin(m, ChMin(ChMin(row.b1[x - 2], row.b1[x + 2]), ChMin(row.b2[x - 1], row.b2[x + 1])) + w[0]);
  } else {  // general 5x5, slots of RymChamferGeneralWeights5x5
    float m = row.b1[x - 2] + w[0];
    m = ChMin(m, row.b1[x - 1] + w[1]);
    m = ChMin(m, row.b1[x] + w[2]);
    m = ChMin(m, row.b1[x + 1] + w[3]);
    m = ChMin(m, row.b1[x + 2] + w[19]);
    m = ChMin(m, row.b2[x - 2] + w[4]);
    m = ChMin(m, row.b2[x - 1] + w[5]);
    m = ChMin(m, row.b2[x] + w[6]);
    m = ChMin(m, row.b2[x + 1] + w[7]);
    return ChMin(m, row.b2[x + 2] + w[23]);
  }
}

#if RYM_CHAMFER_VECTOR
template <int kKind>
HWY_INLINE void ChBelowV(const ChBackRow& row, int64_t x, const float* w, float* out) {
  const ChD4 d4;
  for (int h = 0; h < 8; h += 4) {
    const int64_t p = x + h;
    const float* b1 = row.b1;
    const float* b2 = row.b2;
    hn::Vec<ChD4> m;
    if constexpr (kKind == kFwd3x3) {
      m = ChMinV(hn::Add(hn::LoadU(d4, b1 + p), hn::Set(d4, w[0])),
                 hn::Add(ChMinV(hn::LoadU(d4, b1 + p - 1), hn::LoadU(d4, b1 + p + 1)), hn::Set(d4, w[1])));
    } else if constexpr (kKind == kFwd5x5) {
      m = ChMinV(hn::Add(hn::LoadU(d4, b1 + p), hn::Set(d4, w[2])),
                 hn::Add(ChMinV(hn::LoadU(d4, b1 + p - 1), hn::LoadU(d4, b1 + p + 1)), hn::Set(d4, w[1])));
      const auto kn = ChMinV(ChMinV(hn::LoadU(d4, b1 + p - 2), hn::LoadU(d4, b1 + p + 2)),
                             ChMinV(hn::LoadU(d4, b2 + p - 1), hn::LoadU(d4, b2 + p + 1)));
      m = ChMinV(m, hn::Add(kn, hn::Set(d4, w[0])));
    } else {
      m = hn::Add(hn::LoadU(d4, b1 + p - 2), hn::Set(d4, w[0]));
      m = ChMinV(m, hn::Add(hn::LoadU(d4, b1 + p - 1), hn::Set(d4, w[1])));
      m = ChMinV(m, hn::Add(hn::LoadU(d4, b1 + p), hn::Set(d4, w[2])));
      m = ChMinV(m, hn::Add(hn::LoadU(d4, b1 + p + 1), hn::Set(d4, w[3])));
      m = ChMinV(m, hn::Add(hn::LoadU(d4, b1 + p + 2), hn::Set(d4, w[19])));
      m = ChMinV(m, hn::Add(hn::LoadU(d4, b2 + p - 2), hn::Set(d4, w[4])));
      m = ChMinV(m, hn::Add(hn::LoadU(d4, b2 + p - 1), hn::Set(d4, w[5])));
      m = ChMinV(m, hn::Add(hn::LoadU(d4, b2 + p), hn::Set(d4, w[6])));
      m = ChMinV(m, hn::Add(hn::LoadU(d4, b2 + p + 1), hn::Set(d4, w[7])));
      m = ChMinV(m, hn::Add(hn::LoadU(d4, b2 + p + 2), hn::Set(d4, w[23])));
    }
    hn::StoreU(m, d4, out + h);
  }
}
#endif

// Interior columns hi - 1 down to lo: right chain with side step `a1` (and `a2` two columns
// right for the general 5x5 weights); threshold test v > M, or v >= M when kInclusive.
template <int kKind, bool kInclusive>
HWY_INLINE void ChBackInterior(const ChBackRow& row, int64_t lo, int64_t hi, const float* w,
                               float a1, float a2, float M) {
  float* r = row.r;
  int64_t x = hi - 1;
  auto step = [&](int64_t p, float below) {
    const float v = r[p];
    const bool live = kInclusive ? !(v < M) : (v > M);
    if (!live) return;
    float m = ChMin(r[p + 1] + a1, below);
    if constexpr (kKind == kGen5x5) m = ChMin(m, r[p + 2] + a2);
    r[p] = ChMin(v, m);
  };
#if RYM_CHAMFER_VECTOR
  alignas(16) float below[8];
  for (; x - 7 >= lo; x -= 8) {
    ChBelowV<kKind>(row, x - 7, w, below);
    for (int k = 7; k >= 0; --k) step(x - 7 + k, below[k]);
  }
#endif
  for (; x >= lo; --x) step(x, ChBelow<kKind>(row, x, w));
}

inline void ChamferBackward3x3_32f(float* dst, const RymChamferBackwardWeights3x3* w, int32_t stride,
                                   int32_t width, int32_t height) {
  const int64_t W = width, H = height, st = stride;
  const float a = w->side, b = w->diag, M = w->threshold;
  const float wt[2] = {a, b};
  for (int64_t y = H - 2; y >= 0; --y) {
    float* r = dst + y * st;
    const float* bl = r + st;
    ChBackRow row{r, bl, nullptr};
    if (r[W - 1] > M) r[W - 1] = ChMin(r[W - 1], ChMin(bl[W - 1] + a, bl[W - 2] + b));
    ChBackInterior<kFwd3x3, false>(row, 1, W - 1, wt, a, 0.0f, M);
    if (r[0] > M) r[0] = ChMin(r[0], ChMin(r[1] + a, ChMin(bl[0] + a, bl[1] + b)));
  }
}

// One backward pixel of a 5x5 mask with the neighbours tested against [0, W).
HWY_INLINE void ChBack5x5Pixel(const ChBackRow& row, int64_t x, int64_t W, float a1, float a2,
                               const float* n1, const float* n2, float M, bool inclusive) {
  const float v = row.r[x];
  if (inclusive ? v < M : !(v > M)) return;
  float m = v;
  if (x + 1 < W) m = ChMin(m, row.r[x + 1] + a1);
  if (x + 2 < W && a2 >= 0) m = ChMin(m, row.r[x + 2] + a2);
  for (int k = -2; k <= 2; ++k) {
    if (x + k < 0 || x + k >= W) continue;
    if (n1[k + 2] >= 0) m = ChMin(m, row.b1[x + k] + n1[k + 2]);
    if (n2[k + 2] >= 0) m = ChMin(m, row.b2[x + k] + n2[k + 2]);
  }
  row.r[x] = m;
}

inline void ChamferBackward5x5_32f(float* dst, const RymChamferBackwardWeights5x5* w, int32_t stride,
                                   int32_t width, int32_t height) {
  const int64_t W = width, H = height, st = stride;
  const float c = w->w[0], D = w->w[1], a = w->w[2], M = w->w[8];
  const float n1[5] = {c, D, a, D, c}, n2[5] = {-1.0f, c, -1.0f, c, -1.0f};
  for (int64_t y = H - 3; y >= 0; --y) {
    float* r = dst + y * st;
    ChBackRow row{r, r + st, r + 2 * st};
    ChBack5x5Pixel(row, W - 1, W, a, -1.0f, n1, n2, M, false);
    ChBack5x5Pixel(row, W - 2, W, a, -1.0f, n1, n2, M, false);
    ChBackInterior<kFwd5x5, false>(row, 2, W - 2, w->w, a, 0.0f, M);
    ChBack5x5Pixel(row, 1, W, a, -1.0f, n1, n2, M, false);
    ChBack5x5Pixel(row, 0, W, a, -1.0f, n1, n2, M, false);
  }
}

inline void ChamferBackward5x5General_32f(float* dst, RymChamferGeneralWeights5x5* w, int64_t dstStep,
                                          int64_t count, int64_t rows) {
  const int64_t W = count + 4;
  float* col0 = dst - (W - 5);
  const float* s = w->w;
  const float A = s[8], S = s[9], M = s[10];
  const float n1[5] = {s[0], s[1], s[2], s[3], s[19]};
  const float n2[5] = {s[4], s[5], s[6], s[7], s[23]};
  for (int64_t i = 0; i < rows; ++i) {
    float* r = ChOffset(col0, -i * dstStep);
    ChBackRow row{r, ChOffset(r, dstStep), ChOffset(r, 2 * dstStep)};
    ChBack5x5Pixel(row, W - 1, W, A, S, n1, n2, M, true);
    ChBack5x5Pixel(row, W - 2, W, A, S, n1, n2, M, true);
    ChBackInterior<kGen5x5, true>(row, 2, W - 2, s, A, S, M);
    ChBack5x5Pixel(row, 1, W, A, S, n1, n2, M, true);
    ChBack5x5Pixel(row, 0, W, A, S, n1, n2, M, true);
  }
}

// Irregular 5x5 forward, pixels 2..W-3 of row y: the ten terms of the two rows above at once,
// then the left and two-left chain one pixel at a time.
inline void ChamferForwardRow5x5General_8u32f(const uint8_t* src, float* dst,
                                              const RymChamferGeneralWeights5x5* w, int64_t dstStep,
                                              int64_t count) {
  const float* s = w->w;
  float* d = ChOffset(dst, 2 * dstStep);
  // The backward helpers read "below" rows; the forward terms are their mirror image over
  // rows y-1 and y-2 with the same symmetric weights.
  ChBackRow up{d, ChOffset(dst, dstStep), dst};
  const uint8_t* sx = src - 2;
  const float A = s[8], S = s[9];
  int64_t x = 2;
  const int64_t end = count + 2;  // one past W - 3
  auto step = [&](int64_t p, float above) {
    d[p] = sx[p] == 0 ? 0.0f : ChMin(ChMin(d[p - 1] + A, d[p - 2] + S), ChCap(above));
  };
#if RYM_CHAMFER_VECTOR
  alignas(16) float above[8];
  for (; x + 7 < end; x += 8) {
    ChBelowV<kGen5x5>(up, x, s, above);
    for (int k = 0; k < 8; ++k) step(x + k, above[k]);
  }
#endif
  for (; x < end; ++x) step(x, ChBelow<kGen5x5>(up, x, s));
}

// ---- 8u ------------------------------------------------------------------------------------

#if RYM_CHAMFER_VECTOR
using ChB8 = hn::FixedTag<uint8_t, 8>;
using ChB16 = hn::FixedTag<uint8_t, 16>;
#endif

template <bool kDiag>
HWY_INLINE void ChForwardRow3x3_8u(const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t,
                                   int64_t dstStep, int64_t count) {
  const uint8_t* u = dst;              // row y-1, column 0
  uint8_t* d = ChOffset(dst, dstStep);  // row y, column 0
  const uint8_t* s = src - 1;          // source row y, column 0
  int64_t groups = count / 8;
  if (groups < 1) groups = 1;
  for (int64_t g = 0; g < groups; ++g) {
    const int64_t x = 1 + 8 * g;
    const bool lastGroup = g + 1 == groups;
    const uint8_t* P = t->start[ZeroPattern8(s + x)];
#if RYM_CHAMFER_VECTOR
    const ChB8 d8;
    auto m = hn::Min(hn::SaturatedAdd(hn::LoadU(d8, u + x), hn::Set(d8, t->side[0])), hn::LoadU(d8, P));
    if constexpr (kDiag) {
      alignas(16) uint8_t right[8];
      std::memcpy(right, u + x + 1, 7);
      // The upper-right neighbour of the last pixel may lie beyond the row: leave it out.
      right[7] = lastGroup ? u[x + 6] : u[x + 8];
      const auto diag = hn::Min(hn::LoadU(d8, u + x - 1), hn::Load(d8, right));
      m = hn::Min(m, hn::SaturatedAdd(diag, hn::Set(d8, t->diag[0])));
    }
    const auto o = hn::Min(hn::SaturatedAdd(hn::Set(d8, d[x - 1]), hn::LoadU(d8, t->third)), m);
    hn::StoreU(o, d8, d + x);
#else
    const uint32_t L = d[x - 1];
    for (int k = 0; k < 8; ++k) {
      uint32_t m = ChMin8(ChSat8(L + t->third[k]), ChSat8(uint32_t(u[x + k]) + t->side[0]));
      if constexpr (kDiag) {
        const uint32_t ur = (lastGroup && k == 7) ? u[x + 6] : u[x + k + 1];
        m = ChMin8(m, ChSat8(ChMin8(u[x + k - 1], ur) + t->diag[0]));
      }
      d[x + k] = uint8_t(ChMin8(m, P[k]));
    }
#endif
  }
}

inline void ChamferForwardRow3x3_8u(const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t,
                                    int64_t dstStep, int64_t count) {
  ChForwardRow3x3_8u<true>(src, dst, t, dstStep, count);
}
inline void ChamferForwardRow3x3City_8u(const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t,
                                        int64_t dstStep, int64_t count) {
  ChForwardRow3x3_8u<false>(src, dst, t, dstStep, count);
}

inline void ChamferBackwardRow3x3_8u(uint8_t* dst, const RymChamferRowTable8u* t, int64_t dstStep,
                                     int64_t count) {
  const uint8_t* b = ChOffset(dst, dstStep);
  const uint32_t a = t->side[0], dg = t->diag[0], thr = t->fourth[0];
  int64_t blocks = count / 16;
  if (blocks < 1) blocks = 1;
  for (int64_t i = 0; i < blocks; ++i) {
    const int64_t p0 = -16 * i - 15;  // leftmost pixel of the block, relative to x0
    alignas(16) uint8_t below[16];
#if RYM_CHAMFER_VECTOR
    const ChB16 d16;
    const auto m = hn::Min(hn::SaturatedAdd(hn::LoadU(d16, b + p0), hn::Set(d16, uint8_t(a))),
                           hn::SaturatedAdd(hn::Min(hn::LoadU(d16, b + p0 - 1), hn::LoadU(d16, b + p0 + 1)),
                                            hn::Set(d16, uint8_t(dg))));
    hn::Store(m, d16, below);
#else
    for (int k = 0; k < 16; ++k) {
      const int64_t p = p0 + k;
      below[k] = uint8_t(ChMin8(ChSat8(b[p] + a), ChSat8(ChMin8(b[p - 1], b[p + 1]) + dg)));
    }
#endif
    for (int k = 15; k >= 0; --k) {
      const int64_t p = p0 + k;
      const uint32_t v = dst[p];
      if (k == 0 && v <= thr) continue;
      dst[p] = uint8_t(ChMin8(v, ChMin8(ChSat8(uint32_t(dst[p + 1]) + a), below[k])));
    }
  }
}

inline int64_t ChamferForwardRow5x5_8u(const uint8_t* src, uint8_t* dst, const RymChamferRowTable8u* t,
                                       int64_t dstStep, int64_t count) {
  const uint8_t* u = ChOffset(dst, -dstStep);
  const uint8_t* v = ChOffset(dst, -2 * dstStep);
  int64_t groups = count / 8;
  if (groups < 1) groups = 1;
  for (int64_t g = 0; g < groups; ++g) {
    const int64_t x = 8 * g;  // relative to column 2
    const uint8_t* P = t->start[ZeroPattern8(src + x)];
#if RYM_CHAMFER_VECTOR
    const ChB8 d8;
    auto m = hn::Min(hn::SaturatedAdd(hn::LoadU(d8, u + x), hn::Set(d8, t->side[0])), hn::LoadU(d8, P));
    m = hn::Min(m, hn::SaturatedAdd(hn::Min(hn::LoadU(d8, u + x - 1), hn::LoadU(d8, u + x + 1)),
                                    hn::Set(d8, t->diag[0])));
    const auto kn = hn::Min(hn::Min(hn::LoadU(d8, u + x - 2), hn::LoadU(d8, u + x + 2)),
                            hn::Min(hn::LoadU(d8, v + x - 1), hn::LoadU(d8, v + x + 1)));
    m = hn::Min(m, hn::SaturatedAdd(kn, hn::Set(d8, t->third[0])));
    const auto o = hn::Min(hn::SaturatedAdd(hn::Set(d8, dst[x - 1]), hn::LoadU(d8, t->fourth)), m);
    hn::StoreU(o, d8, dst + x);
#else
    const uint32_t L = dst[x - 1];
    for (int k = 0; k < 8; ++k) {
      const int64_t p = x + k;
      uint32_t m = ChMin8(ChSat8(L + t->fourth[k]), ChSat8(uint32_t(u[p]) + t->side[0]));
      m = ChMin8(m, ChSat8(ChMin8(u[p - 1], u[p + 1]) + t->diag[0]));
      m = ChMin8(m, ChSat8(ChMin8(ChMin8(u[p - 2], u[p + 2]), ChMin8(v[p - 1], v[p + 1])) + t->third[0]));
      dst[p] = uint8_t(ChMin8(m, P[k]));
    }
#endif
  }
  return count - 8 * groups;
}

inline int64_t ChamferForwardRow5x5General_8u(const uint8_t* src, uint8_t* dst,
                                              const RymChamferGeneralWeights8u* w, int64_t dstStep,
                                              int64_t count) {
  const uint8_t* u = ChOffset(dst, -dstStep);
  const uint8_t* v = ChOffset(dst, -2 * dstStep);
  const uint32_t c = w->knight[0], B = w->diag[0], A = w->side[0], S = w->side2[0], Q = w->diag2[0];
  int64_t steps = count / 12;
  if (steps < 1) steps = 1;
  for (int64_t g = 0; g < steps; ++g) {
    const int64_t x = 12 * g;
    alignas(16) uint8_t e[16];
#if RYM_CHAMFER_VECTOR
    // Rows above from column x - 2: twenty bytes, copied so no load passes the row's end.
    // The row ends at column count + 5, offset count + 3 from column 2.
    const int64_t lastOff = count + 3;
    alignas(16) uint8_t ub[32] = {}, vb[32] = {};
    const int64_t n = lastOff - (x - 2) + 1 < 20 ? lastOff - (x - 2) + 1 : 20;
    std::memcpy(ub, u + x - 2, size_t(n));
    std::memcpy(vb, v + x - 2, size_t(n));
    const ChB16 d16;
    auto ld = [&](const uint8_t* r, int k) { return hn::LoadU(d16, r + k); };
    auto m = hn::SaturatedAdd(hn::Min(ld(ub, 0), ld(ub, 4)), hn::Set(d16, uint8_t(c)));
    m = hn::Min(m, hn::SaturatedAdd(hn::Min(ld(ub, 1), ld(ub, 3)), hn::Set(d16, uint8_t(B))));
    m = hn::Min(m, hn::SaturatedAdd(ld(ub, 2), hn::Set(d16, uint8_t(A))));
    m = hn::Min(m, hn::SaturatedAdd(hn::Min(ld(vb, 0), ld(vb, 4)), hn::Set(d16, uint8_t(Q))));
    m = hn::Min(m, hn::SaturatedAdd(hn::Min(ld(vb, 1), ld(vb, 3)), hn::Set(d16, uint8_t(c))));
    m = hn::Min(m, hn::SaturatedAdd(ld(vb, 2), hn::Set(d16, uint8_t(S))));
    hn::Store(m, d16, e);
#else
    for (int k = 0; k < 12; ++k) {
      const int64_t p = x + k;
      uint32_t m = ChSat8(ChMin8(u[p - 2], u[p + 2]) + c);
      m = ChMin8(m, ChSat8(ChMin8(u[p - 1], u[p + 1]) + B));
      m = ChMin8(m, ChSat8(u[p] + A));
      m = ChMin8(m, ChSat8(ChMin8(v[p - 2], v[p + 2]) + Q));
      m = ChMin8(m, ChSat8(ChMin8(v[p - 1], v[p + 1]) + c));
      m = ChMin8(m, ChSat8(v[p] + S));
      e[k] = uint8_t(m);
    }
#endif
    for (int k = 0; k < 12; ++k) {
      const int64_t p = x + k;
      const uint32_t ek = src[p] == 0 ? 0u : e[k];
      dst[p] = uint8_t(ChMin8(ek, ChMin8(ChSat8(uint32_t(dst[p - 2]) + S), ChSat8(uint32_t(dst[p - 1]) + A))));
    }
  }
  return count - 12 * steps;
}

// ---- 16u -----------------------------------------------------------------------------------

// Columns [0, count) of a row: the minimum of value + weight over n neighbours at element
// offsets off, saturated at 65535. With a source row (forward) the minimum starts at 65535 and
// zero pixels get 0; without one (backward) it starts at the pixel's own value. The neighbours
// lie in other rows, so no lane reads what another writes.
inline void ChamferRowTerms16u(uint16_t* row, const uint8_t* src, const int64_t* off, const uint16_t* w,
                               int32_t n, int64_t count) {
  int64_t x = 0;
#if RYM_CHAMFER_VECTOR
  const hn::ScalableTag<uint16_t> d;
  const hn::Rebind<uint8_t, decltype(d)> d8;
  const int64_t N = int64_t(hn::Lanes(d));
  for (; x + N <= count; x += N) {
    auto m = src != nullptr ? hn::Set(d, uint16_t(0xFFFF)) : hn::LoadU(d, row + x);
    for (int32_t i = 0; i < n; ++i) {
      m = hn::Min(m, hn::SaturatedAdd(hn::LoadU(d, row + x + off[i]), hn::Set(d, w[i])));
    }
    if (src != nullptr) {
      const auto zero = hn::Eq(hn::PromoteTo(d, hn::LoadU(d8, src + x)), hn::Zero(d));
      m = hn::IfThenZeroElse(zero, m);
    }
    hn::StoreU(m, d, row + x);
  }
#endif
  for (; x < count; ++x) {
    uint32_t m = src != nullptr ? 0xFFFFu : row[x];
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t v = uint32_t(row[x + off[i]]) + w[i];
      m = v < m ? v : m;
    }
    row[x] = src != nullptr && src[x] == 0 ? uint16_t(0) : uint16_t(m);
  }
}

#undef RYM_CHAMFER_VECTOR

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_DISTANCE_CHAMFER_KERNELS_INL_H_
