// What a row stage hands to the per-target row engine: the zones of every row and the
// per-output arithmetic of each zone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/align.h"
#include "rymcv.h"

namespace rym {

// Per-output arithmetic. e_j is window element j (a float), k_j a tap; "then x r" means a
// final multiplication by the single-precision reciprocal of the divisor.
enum RowShape : int32_t {
  kRowK3Split,      // m = k2 e2; m = fma(k1, e1, m); u = (e0 r) k0; fma(m, r, u)
  kRowIntSum,       // exact integer sum of all K products, to float
  kRowK5IntPlus,    // float(exact k0 e0 + .. + k3 e3) + k4 e4
  kRowK5Pair,       // fma(k4, e4, fma(k1, e1, k2 e2) + fma(k0, e0, k3 e3))
  kRowK5NarrowEdge, // p = fma(t1, b1, t2 b2); q = fma(t0, b0, t3 b3); fma(t4, b4, p + q)
  kRowK5Float,      // ((e0 u0 + e3 u3) + e4 u4) + (e1 u1 + e2 u2), no fused steps
  kRowK5FloatSym,   // (e0 + e4) u4 + ((e1 + e3) u3 + e2 u2)
  kRowK5FloatOne,   // (e3 u3 + e2 u2) + ((e0 u0 + e1 u1) + e4 u4): outputs made one at a time
  kRowQuads,        // 0 + float(exact quad sums) .. + k_i e_i for the last K - 4G taps
  kRowFma,          // s = 0; s = fma(k_j, e_j, s) in tap order
  kRowProdSum,      // s = 0; s = s + k_j e_j in tap order
  kRowMidFirst,     // s = k1 e1; s = fma(k0, e0, s); s = fma(k_j, e_j, s) for j = 2 ..
  kRowUp,           // s = k0 e0; s = fma(k_j, e_j, s) for j = 1 ..
  kRowDownFirst,    // s = k_{K-1} e_{K-1}; s = fma(k_j, e_j, s) for j = K-2 .. 0
  kRowGrouped3,     // s = k0 e0; groups (3g+1 .. 3g+3) summed last tap first; then fma
  kRowLanes16,      // K < 16: kRowFma; else 16 lanes of fma, lane tree, plus the rest
  kRowLanes32,      // 16 lanes pairing taps l and 16 + l per 32 taps, then the rest
  kRowG5,           // groups of five fused (innermost the last tap), rest fused
  kRowG6,           // groups of six fused (innermost the last tap), rest fused
  kRowG3,           // groups of three with separate roundings, rest separate
};

// Every shape above, for code generated per shape: X(shape, arg), in three families: the
// fixed-size and integer shapes, the chains in one tap order, and the grouped and lane forms.
#define RYM_ROW_SHAPES_FIXED(X, A)                                                         \
  X(kRowK3Split, A) X(kRowIntSum, A) X(kRowK5IntPlus, A) X(kRowK5Pair, A)                  \
  X(kRowK5NarrowEdge, A) X(kRowK5Float, A) X(kRowK5FloatSym, A) X(kRowK5FloatOne, A)       \
  X(kRowQuads, A)
#define RYM_ROW_SHAPES_ORDERED(X, A)                                                       \
  X(kRowFma, A) X(kRowProdSum, A) X(kRowMidFirst, A) X(kRowUp, A) X(kRowDownFirst, A)      \
  X(kRowGrouped3, A)
#define RYM_ROW_SHAPES_GROUPED(X, A) \
  X(kRowLanes16, A) X(kRowLanes32, A) X(kRowG5, A) X(kRowG6, A) X(kRowG3, A)
#define RYM_ROW_SHAPES(X, A) \
  RYM_ROW_SHAPES_FIXED(X, A) RYM_ROW_SHAPES_ORDERED(X, A) RYM_ROW_SHAPES_GROUPED(X, A)

// A chain: the shape, whether the taps are the pre-scaled copy (k_j r), whether the result
// is multiplied by r at the end.
struct RowChain {
  int32_t shape = kRowFma;
  bool scaled = false;
  bool timesR = false;
};

struct RowTaps {
  const float* f = nullptr;      // tap j at f[j * fs], float
  ptrdiff_t fs = 1;
  const float* s = nullptr;      // tap j times r at s[j * ss], float
  ptrdiff_t ss = 1;
  const int16_t* k = nullptr;    // integer taps (integer shapes)
  float r = 1.0f;
  int32_t K = 1;
  bool intSafe = true;           // every integer partial sum fits 32 bits
  bool plainSteps = false;       // float taps with exact products (ProductsExact)
};

// The middle zone of a row (width - K + 1 pixels from x = anchor) is split into up to three
// runs: n1 pixels by mid1, then n2 by mid2, the rest by rest. Edge outputs use edge.
struct RowZonePlan {
  RowChain edge, mid1, mid2, rest;
  int32_t n1 = 0, n2 = 0;
};

// What every row stage hands to the row engine (row_engine.h): the call's geometry, the same
// for every element type, and the plan its kernel follows (the 16-bit and 32f chains below;
// the 8u16s and low-precision stages carry their own). C-channel rows of the source element,
// kernel size K, anchor a, border code and values, the edge buffer, the output rows.
struct RowGeometry {
  const void* src = nullptr;
  ptrdiff_t srcStep = 0;         // elements
  void* const* dst = nullptr;
  int32_t w = 0, h = 0, K = 1, a = 0, code = 1, channels = 1;
  const void* border = nullptr;  // channels values of the source element type
  void* edge = nullptr;          // edge buffer, source element type, aligned to it
  bool nullRowStops = false;     // a null destination row ends the call with an error
};

template <class Plan>
struct RowStageFor : RowGeometry {
  Plan plan;
};

// The plan of the 16-bit and 32f chains: the taps and which outputs take which chain.
struct RowChainPlan {
  RowTaps taps;
  RowZonePlan zones;
};
using RowStageDesc = RowStageFor<RowChainPlan>;

// The geometry of a call: T source element, O output element; the edge buffer starts at the
// first element boundary of the caller's work buffer.
template <class Plan, typename T, typename O, typename B>
RowStageFor<Plan> MakeRowStage(const T* src, ptrdiff_t step, O* const* dst, RymSize32 roi, int K,
                               int a, int code, const B* border, int channels, void* edge,
                               bool nullRowStops) {
  RowStageFor<Plan> d;
  d.src = src;
  d.srcStep = step;
  d.dst = reinterpret_cast<void* const*>(dst);
  d.w = roi.width;
  d.h = roi.height;
  d.K = K;
  d.a = a;
  d.code = code;
  d.border = border;
  d.channels = channels;
  d.edge = AlignUp<T>(edge, alignof(T));
  d.nullRowStops = nullRowStops;
  return d;
}

// A 16-bit or 32f chain stage of that geometry; the stage adds its taps and zones.
template <typename T, typename B>
RowStageDesc MakeRowStageDesc(const T* src, ptrdiff_t step, T* const* dst, RymSize32 roi, int K,
                              int a, int code, const B* border, int channels, void* edge) {
  RowStageDesc d =
      MakeRowStage<RowChainPlan>(src, step, dst, roi, K, a, code, border, channels, edge, false);
  d.plan.taps.K = K;
  return d;
}

inline RowChain Chain(int32_t shape, bool scaled = false, bool timesR = false) {
  RowChain c;
  c.shape = shape;
  c.scaled = scaled;
  c.timesR = timesR;
  return c;
}

}  // namespace rym
