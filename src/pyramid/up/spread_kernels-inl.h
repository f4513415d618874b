// Layer-up horizontal spread, compiled once per target: bordered source rows into T rows,
// by phase at integer rates whose samples all land exactly, else sample by sample; each
// row is left normalised by its positions' table entries.
#if defined(RYM_PYRAMID_UP_SPREAD_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_PYRAMID_UP_SPREAD_KERNELS_INL_H_
#undef RYM_PYRAMID_UP_SPREAD_KERNELS_INL_H_
#else
#define RYM_PYRAMID_UP_SPREAD_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/machine.h"
#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "common/pack-inl.h"
#include "pyramid/up/lanes-inl.h"
#include "pyramid/up/layer_up_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// t[z * C + c] *= scale[z].
void ScaleByTable32f(int channels, float* t, const float* scale, int64_t n) {
  if (channels == 1) {
    VectorRunScalarTail<float>(n, [&](auto d, int64_t z) {
      hn::StoreU(hn::Mul(hn::LoadU(d, t + z), hn::LoadU(d, scale + z)), d, t + z);
    });
    return;
  }
  VectorRunScalarTail<float>(n, [&](auto d, int64_t z) {
    hn::Vec<decltype(d)> a, b, c;
    hn::LoadInterleaved3(d, t + 3 * z, a, b, c);
    const auto s = hn::LoadU(d, scale + z);
    hn::StoreInterleaved3(hn::Mul(a, s), hn::Mul(b, s), hn::Mul(c, s), d, t + 3 * z);
  });
}

void NormRow8u(int channels, int32_t* t, const float* ninv, int64_t n) {
  if (channels == 1) {
    VectorRunScalarTail<int32_t>(n, [&](auto di, int64_t z) {
      const hn::RebindToFloat<decltype(di)> df;
      hn::StoreU(NormI32(di, hn::LoadU(di, t + z), hn::LoadU(df, ninv + z)), di, t + z);
    });
    return;
  }
  VectorRunScalarTail<int32_t>(n, [&](auto di, int64_t z) {
    const hn::RebindToFloat<decltype(di)> df;
    hn::Vec<decltype(di)> a, b, c;
    hn::LoadInterleaved3(di, t + 3 * z, a, b, c);
    const auto s = hn::LoadU(df, ninv + z);
    hn::StoreInterleaved3(NormI32(di, a, s), NormI32(di, b, s), NormI32(di, c, s), di, t + 3 * z);
  });
}

// The horizontal spread for a block of rows. Samples are taken in chunks: each sample, its
// reach and (f32) its weights are formed once for the block, then every row of the block runs
// over the chunk with contiguous T accesses. Each T value still takes its terms in ascending
// sample order. (Walking the rows innermost for each sample and position was 5 times slower:
// every term touched another cache line.)
constexpr int64_t kSpreadChunk = 64;
constexpr int64_t kSpreadMaxTaps = kLayerUpMaxPhaseTaps;  // wider kernels run sample by sample

struct SpreadChunk {
  int64_t n;
  LayerUpSample s[kSpreadChunk];
  int64_t lo[kSpreadChunk], hi[kSpreadChunk];
};
HWY_INLINE void TakeChunk(const LayerUpAxis& a, int64_t i0, SpreadChunk* c) {
  c->n = a.end - i0 < kSpreadChunk ? a.end - i0 : kSpreadChunk;
  for (int64_t k = 0; k < c->n; ++k) {
    c->s[k] = LayerUpSampleAt(i0 + k, a.rate);
    LayerUpReach(a, c->s[k], &c->lo[k], &c->hi[k]);
  }
}

template <typename E, int C>
void SpreadRowsF(const E* src, int64_t srcPitch, float* t, int64_t tPitch, int64_t rows,
                 const LayerUpAxis& a, const LayerUpTaps& tap) {
  const int64_t k = 2 * a.r + 1;
  if (k > kSpreadMaxTaps) {
    for (int64_t i = a.first; i < a.end; ++i) {
      const LayerUpSample s = LayerUpSampleAt(i, a.rate);
      int64_t lo, hi;
      LayerUpReach(a, s, &lo, &hi);
      const E* u = src + (a.r + i) * C;
      for (int64_t z = lo; z <= hi; ++z) {
        const float w = LayerUpWeight(s, tap, a.r, z);
        float* tz = t + z * C;
        for (int64_t y = 0; y < rows; ++y)
          for (int c = 0; c < C; ++c)
            tz[y * tPitch + c] = FmaOne(w, float(u[y * srcPitch + c]), tz[y * tPitch + c]);
      }
    }
    return;
  }
  SpreadChunk ch;
  float w[kSpreadChunk][kSpreadMaxTaps];
  for (int64_t i0 = a.first; i0 < a.end; i0 += kSpreadChunk) {
    TakeChunk(a, i0, &ch);
    for (int64_t q = 0; q < ch.n; ++q)
      for (int64_t z = ch.lo[q]; z <= ch.hi[q]; ++z) w[q][z - ch.lo[q]] = LayerUpWeight(ch.s[q], tap, a.r, z);
    for (int64_t y = 0; y < rows; ++y) {
      const E* u = src + y * srcPitch + (a.r + i0) * C;
      float* ty = t + y * tPitch;
      for (int64_t q = 0; q < ch.n; ++q)
        for (int64_t z = ch.lo[q]; z <= ch.hi[q]; ++z)
          for (int c = 0; c < C; ++c)
            ty[z * C + c] = FmaOne(w[q][z - ch.lo[q]], float(u[q * C + c]), ty[z * C + c]);
    }
  }
}

// The 8u spread: exact samples add tap * u; the others the rounded f32 fractional term.
template <int C>
void SpreadRows8uT(const uint8_t* src, int64_t srcPitch, int32_t* t, int64_t tPitch, int64_t rows,
                   const LayerUpAxis& a, const int16_t* tap16) {
  SpreadChunk ch;
  for (int64_t i0 = a.first; i0 < a.end; i0 += kSpreadChunk) {
    TakeChunk(a, i0, &ch);
    for (int64_t y = 0; y < rows; ++y) {
      const uint8_t* u = src + y * srcPitch + (a.r + i0) * C;
      int32_t* ty = t + y * tPitch;
      for (int64_t q = 0; q < ch.n; ++q) {
        const LayerUpSample& s = ch.s[q];
        const int64_t off = a.r - s.p;  // the tap at position z is tap16[z + off]
        if (s.exact) {
          for (int64_t z = ch.lo[q]; z <= ch.hi[q]; ++z)
            for (int c = 0; c < C; ++c)
              ty[z * C + c] = WrapAdd32(ty[z * C + c], int32_t(tap16[z + off]) * int32_t(u[q * C + c]));
          continue;
        }
        for (int64_t z = ch.lo[q]; z <= ch.hi[q]; ++z) {
          const float tj = float(tap16[z + off]), tj1 = float(tap16[z + off - 1]);
          for (int c = 0; c < C; ++c) {
            const float uv = float(u[q * C + c]);
            const float p = tj * uv;
            const float v = FmaOne(s.f, FmaOne(tj1, uv, -p), p);
            ty[z * C + c] = WrapAdd32(ty[z * C + c], CvtTruncToI32(double(v) + 0.5));
          }
        }
      }
    }
  }
}

// The spread at an integer rate R whose samples all land exactly (p = R i): output
// z = R m + ph takes the taps of its phase ph over the samples m + q, q ascending (so in
// ascending sample order, from +0 for f32), formed in registers (vectors of m for one
// channel) and stored once, so T needs no zero fill. Positions whose samples leave
// [first, end) take the same terms lane by lane. Returns false where the rate does not
// qualify (LayerUpIntegerRateAxis).
struct PhaseTaps {
  int64_t n;
  int64_t q[kSpreadMaxTaps];
  int32_t tap[kSpreadMaxTaps];  // 8u
  float w[kSpreadMaxTaps];      // 16u, 32f
};

HWY_INLINE int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// One term: 8u adds tap * u (no wrap: at most 31 terms of |tap| <= 2^15 times 255); f32
// is the fused step.
template <class D>
HWY_INLINE hn::Vec<D> AddTerm(D d, hn::Vec<D> acc, const PhaseTaps& p, int64_t e, hn::Vec<D> u) {
  if constexpr (std::is_same_v<hn::TFromD<D>, int32_t>) return hn::Add(acc, hn::Mul(hn::Set(d, p.tap[e]), u));
  else return MulAddFused(d, hn::Set(d, p.w[e]), u, acc);
}
HWY_INLINE int32_t AddTermOne(int32_t acc, const PhaseTaps& p, int64_t e, int32_t u) { return acc + p.tap[e] * u; }
HWY_INLINE float AddTermOne(float acc, const PhaseTaps& p, int64_t e, float u) { return FmaOne(p.w[e], u, acc); }

// The table entries of the R phases of positions R m + k, lanes m .. m + N - 1.
template <class DF, class V = hn::Vec<DF>>
HWY_INLINE void PhaseScales(DF df, const float* scale, int64_t R, int64_t m, V* sv) {
  if (R == 2) {
    hn::LoadInterleaved2(df, scale + 2 * m, sv[0], sv[1]);
  } else if (R == 3) {
    hn::LoadInterleaved3(df, scale + 3 * m, sv[0], sv[1], sv[2]);
  } else {
    HWY_ALIGN float lanes[hn::MaxLanes(df)];
    for (int64_t k = 0; k < R; ++k) {
      for (size_t l = 0; l < hn::Lanes(df); ++l) lanes[l] = scale[R * (m + int64_t(l)) + k];
      sv[k] = hn::Load(df, lanes);
    }
  }
}

// Whether every partial sum of 8u values times the Q taps of either rate-2 phase stays
// below 2^24 in magnitude (then exact in f32).
template <int Q>
HWY_INLINE bool Rate2SumsExactF32(const PhaseTaps (&tp)[2]) {
  int64_t most = 0;
  for (int k = 0; k < 2; ++k) {
    int64_t sum = 0;
    for (int j = 0; j < Q; ++j) sum += tp[k].tap[j] < 0 ? -int64_t(tp[k].tap[j]) : int64_t(tp[k].tap[j]);
    most = sum > most ? sum : most;
  }
  return most * 255 < (int64_t(1) << 24);
}

// Rate 2, C (1 or 3) channels of 8u or 16u: both phases as taps over the Q samples
// m + qMin ... in ascending order, a phase's absent terms 0 (they add nothing to an integer
// sum, and with finite non-negative values nothing to an f32 sum, which never holds -0), each
// source vector loaded once (three channels deinterleaved on load) and the taps held in
// registers. Each channel's two phases are interleaved into position order; three channels
// go through buf into pixel order. Returns the first m not done.
template <int Q, int C, class D, typename E>
HWY_INLINE int64_t Rate2Dense(D d, const E* s, hn::TFromD<D>* ty, const float* scale, int64_t m0, int64_t mB,
                              int64_t qMin, const PhaseTaps (&tp)[2]) {
  using A = hn::TFromD<D>;
  const hn::RebindToFloat<D> df;
  const int64_t N = int64_t(hn::Lanes(d));
  constexpr bool kInt = std::is_same_v<A, int32_t>;
  HWY_ALIGN A buf[3][2 * hn::MaxLanes(d)];
  // The samples' lanes, channel by channel.
  auto load = [&](int64_t m, int j, hn::Vec<D>* u) {
    if constexpr (C == 1) u[0] = LoadPromoted(d, s + m + qMin + j);
    else LoadInterleaved3Promoted(d, s + (m + qMin + j) * 3, u);
  };
  // Both phases of every channel into position order, then (three channels) pixel order.
  auto store = [&](int64_t m, const hn::Vec<D>* e0, const hn::Vec<D>* e1) {
    if constexpr (C == 1) {
      hn::StoreInterleaved2(e0[0], e1[0], d, ty + 2 * m);
    } else {
      for (int c = 0; c < 3; ++c) hn::StoreInterleaved2(e0[c], e1[c], d, buf[c]);
      A* out = ty + 6 * m;
      hn::StoreInterleaved3(hn::Load(d, buf[0]), hn::Load(d, buf[1]), hn::Load(d, buf[2]), d, out);
      hn::StoreInterleaved3(hn::Load(d, buf[0] + N), hn::Load(d, buf[1] + N), hn::Load(d, buf[2] + N), d, out + 3 * N);
    }
  };
  if constexpr (kInt) {
    // 8u sums whose every partial sum stays below 2^24 are exact in f32, and so is the
    // integer conversion the normalisation starts with: f32 lanes then form the same values
    // with one multiply-add a term. (Taps from Init lie in [-2^14, 2^14), so up to 4 terms
    // always qualify; the integer form stays for any other.)
    if (Rate2SumsExactF32<Q>(tp)) {
      hn::Vec<decltype(df)> f0[Q], f1[Q];
      for (int j = 0; j < Q; ++j) {
        f0[j] = hn::Set(df, float(tp[0].tap[j]));
        f1[j] = hn::Set(df, float(tp[1].tap[j]));
      }
      const auto half = hn::Set(df, 128.0f);
      return VectorRunWhole(m0, mB + 1, N, [&](int64_t m) {
        hn::Vec<decltype(df)> a0[C], a1[C];
        for (int c = 0; c < C; ++c) a0[c] = a1[c] = hn::Zero(df);
        for (int j = 0; j < Q; ++j) {
          hn::Vec<D> u[C];
          load(m, j, u);
          for (int c = 0; c < C; ++c) {
            const auto uf = hn::ConvertTo(df, u[c]);
            a0[c] = hn::MulAdd(f0[j], uf, a0[c]);  // exact: fused or not alike
            a1[c] = hn::MulAdd(f1[j], uf, a1[c]);
          }
        }
        hn::Vec<decltype(df)> s0, s1;
        hn::LoadInterleaved2(df, scale + 2 * m, s0, s1);
        hn::Vec<D> e0[C], e1[C];
        for (int c = 0; c < C; ++c) {
          e0[c] = hn::ShiftRight<8>(CvtTruncToI32V(df, MulAddFused(df, a0[c], s0, half)));
          e1[c] = hn::ShiftRight<8>(CvtTruncToI32V(df, MulAddFused(df, a1[c], s1, half)));
        }
        store(m, e0, e1);
      });
    }
  }
  hn::Vec<D> t0[Q], t1[Q];
  for (int j = 0; j < Q; ++j) {
    t0[j] = kInt ? hn::Set(d, A(tp[0].tap[j])) : hn::Set(d, A(tp[0].w[j]));
    t1[j] = kInt ? hn::Set(d, A(tp[1].tap[j])) : hn::Set(d, A(tp[1].w[j]));
  }
  return VectorRunWhole(m0, mB + 1, N, [&](int64_t m) {
    hn::Vec<D> a0[C], a1[C];
    for (int c = 0; c < C; ++c) a0[c] = a1[c] = hn::Zero(d);
    for (int j = 0; j < Q; ++j) {
      hn::Vec<D> u[C];
      load(m, j, u);
      for (int c = 0; c < C; ++c) {
        if constexpr (kInt) {
          a0[c] = hn::Add(a0[c], hn::Mul(t0[j], u[c]));
          a1[c] = hn::Add(a1[c], hn::Mul(t1[j], u[c]));
        } else {
          a0[c] = MulAddFused(d, t0[j], u[c], a0[c]);
          a1[c] = MulAddFused(d, t1[j], u[c], a1[c]);
        }
      }
    }
    hn::Vec<decltype(df)> s0, s1;
    hn::LoadInterleaved2(df, scale + 2 * m, s0, s1);
    hn::Vec<D> e0[C], e1[C];
    for (int c = 0; c < C; ++c) {
      e0[c] = NormTerm(d, a0[c], s0);
      e1[c] = NormTerm(d, a1[c], s1);
    }
    store(m, e0, e1);
  });
}

// Rate 2 with N0 and N1 terms in the two phases (f32 sums keep exactly their terms, in
// ascending order from +0), unrolled with the weights in registers; C is 1 or 3.
template <int N0, int N1, int C, class D, typename E>
HWY_INLINE int64_t Rate2Terms(D d, const E* s, float* ty, const float* scale, int64_t m0, int64_t mB,
                              const PhaseTaps* ph) {
  const int64_t N = int64_t(hn::Lanes(d));
  hn::Vec<D> w0[N0], w1[N1];
  int64_t q0[N0], q1[N1];
  for (int e = 0; e < N0; ++e) {
    w0[e] = hn::Set(d, ph[0].w[e]);
    q0[e] = ph[0].q[e];
  }
  for (int e = 0; e < N1; ++e) {
    w1[e] = hn::Set(d, ph[1].w[e]);
    q1[e] = ph[1].q[e];
  }
  HWY_ALIGN float buf[3][2 * hn::MaxLanes(d)];
  return VectorRunWhole(m0, mB + 1, N, [&](int64_t m) {
    hn::Vec<decltype(d)> s0, s1;
    hn::LoadInterleaved2(d, scale + 2 * m, s0, s1);
    if constexpr (C == 1) {
      auto a0 = hn::Zero(d), a1 = hn::Zero(d);
      for (int e = 0; e < N0; ++e) a0 = MulAddFused(d, w0[e], LoadPromoted(d, s + m + q0[e]), a0);
      for (int e = 0; e < N1; ++e) a1 = MulAddFused(d, w1[e], LoadPromoted(d, s + m + q1[e]), a1);
      hn::StoreInterleaved2(hn::Mul(a0, s0), hn::Mul(a1, s1), d, ty + 2 * m);
    } else {
      hn::Vec<D> a0[3], a1[3], u[3];
      for (int c = 0; c < 3; ++c) a0[c] = a1[c] = hn::Zero(d);
      for (int e = 0; e < N0; ++e) {
        LoadInterleaved3Promoted(d, s + (m + q0[e]) * 3, u);
        for (int c = 0; c < 3; ++c) a0[c] = MulAddFused(d, w0[e], u[c], a0[c]);
      }
      for (int e = 0; e < N1; ++e) {
        LoadInterleaved3Promoted(d, s + (m + q1[e]) * 3, u);
        for (int c = 0; c < 3; ++c) a1[c] = MulAddFused(d, w1[e], u[c], a1[c]);
      }
      for (int c = 0; c < 3; ++c) hn::StoreInterleaved2(hn::Mul(a0[c], s0), hn::Mul(a1[c], s1), d, buf[c]);
      float* out = ty + 6 * m;
      hn::StoreInterleaved3(hn::Load(d, buf[0]), hn::Load(d, buf[1]), hn::Load(d, buf[2]), d, out);
      hn::StoreInterleaved3(hn::Load(d, buf[0] + N), hn::Load(d, buf[1] + N), hn::Load(d, buf[2] + N), d, out + 3 * N);
    }
  });
}
template <int C, class D, typename E>
HWY_INLINE int64_t Rate2TermsFor(D d, const E* s, float* ty, const float* scale, int64_t m, int64_t mB,
                                 const PhaseTaps* ph) {
  const int64_t n0 = ph[0].n, n1 = ph[1].n;
  if (n0 == 3 && n1 == 2) return Rate2Terms<3, 2, C>(d, s, ty, scale, m, mB, ph);
  if (n0 == 1 && n1 == 2) return Rate2Terms<1, 2, C>(d, s, ty, scale, m, mB, ph);
  if (n0 == 3 && n1 == 4) return Rate2Terms<3, 4, C>(d, s, ty, scale, m, mB, ph);
  return m;
}

template <typename E, typename A, int C>
bool SpreadIntegerRate(const E* src, int64_t srcPitch, A* t, int64_t tPitch, int64_t rows,
                       const LayerUpAxis& a, const LayerUpTaps& tap, const float* scale) {
  constexpr int64_t kMaxRate = 10;
  if (!LayerUpIntegerRateAxis(a)) return false;
  const int64_t R = int64_t(a.rate);
  PhaseTaps ph[kMaxRate];
  int64_t qMin = 0, qMax = 0;
  for (int64_t k = 0; k < R; ++k) {
    ph[k].n = 0;
    const int64_t lo = -FloorDiv(a.rho - k, R), hi = FloorDiv(k + a.rho, R);
    for (int64_t q = lo; q <= hi; ++q) {
      const int64_t j = k - R * q + a.r;
      ph[k].q[ph[k].n] = q;
      ph[k].tap[ph[k].n] = tap.i16 ? int32_t(tap.i16[j]) : 0;
      ph[k].w[ph[k].n] = tap[j];
      ++ph[k].n;
    }
    if (ph[k].n && lo < qMin) qMin = lo;
    if (ph[k].n && hi > qMax) qMax = hi;
  }
  // Output z = R m + ph from the samples m + q of its phase within [first, end).
  auto one = [&](const E* s, A* ty, int64_t z) {
    const int64_t m = FloorDiv(z, R), k = z - R * m;
    for (int c = 0; c < C; ++c) {
      A acc = A(0);
      for (int64_t e = 0; e < ph[k].n; ++e) {
        const int64_t i = m + ph[k].q[e];
        if (i >= a.first && i < a.end) acc = AddTermOne(acc, ph[k], e, A(s[(a.r + i) * C + c]));
      }
      ty[z * C + c] = NormOne(acc, scale[z]);
    }
  };
  // Blocks of m whose samples and outputs all lie inside: m + qMin >= first, m + qMax < end,
  // R m + R - 1 < limit.
  const int64_t mA = a.first - qMin > 0 ? a.first - qMin : 0;
  int64_t mB = a.end - 1 - qMax;
  const int64_t mOut = FloorDiv(a.limit - R, R);
  if (mOut < mB) mB = mOut;
  const hn::ScalableTag<A> d;
  const hn::RebindToFloat<decltype(d)> df;
  const int64_t N = int64_t(hn::Lanes(d));
  HWY_ALIGN A tmp[kMaxRate][hn::MaxLanes(d)];
  // Rate 2, set up once for every row and either channel count: 8u and 16u take both phases
  // as dense taps over the Q samples m + qMin ..., 32f its unrolled term counts. rate2 runs
  // them from block m and returns the first m not done.
  const int64_t Q = qMax - qMin + 1;
  const bool dense = !std::is_same_v<E, float> && R == 2 && Q >= 2 && Q <= 4;
  PhaseTaps tp[2];  // zeroed only where taken: the spread runs once per block of rows
  if (dense) {
    tp[0] = tp[1] = PhaseTaps{};
    for (int64_t k = 0; k < 2; ++k)
      for (int64_t e = 0; e < ph[k].n; ++e) {
        tp[k].tap[ph[k].q[e] - qMin] = ph[k].tap[e];
        tp[k].w[ph[k].q[e] - qMin] = ph[k].w[e];
      }
  }
  auto rate2 = [&](const E* s, A* ty, int64_t m) -> int64_t {
    const E* sr = s + a.r * C;
    if constexpr (std::is_same_v<E, float>) {
      return R == 2 ? Rate2TermsFor<C>(d, sr, ty, scale, m, mB, ph) : m;
    } else {
      if (!dense) return m;
      if (Q == 2) return Rate2Dense<2, C>(d, sr, ty, scale, m, mB, qMin, tp);
      if (Q == 3) return Rate2Dense<3, C>(d, sr, ty, scale, m, mB, qMin, tp);
      return Rate2Dense<4, C>(d, sr, ty, scale, m, mB, qMin, tp);
    }
  };
  hn::Vec<decltype(df)> sv[kMaxRate];
  for (int64_t y = 0; y < rows; ++y) {
    const E* s = src + y * srcPitch;
    A* ty = t + y * tPitch;
    int64_t z = 0;
    if (C == 1 && mB - mA + 1 >= N) {
      for (; z < R * mA; ++z) one(s, ty, z);
      z = R * VectorRunWhole(rate2(s, ty, mA), mB + 1, N, [&](int64_t m) HWY_ATTR __attribute__((always_inline)) {
        PhaseScales(df, scale, R, m, sv);
        auto phase = [&](int64_t k) {
          auto acc = hn::Zero(d);
          for (int64_t e = 0; e < ph[k].n; ++e) acc = AddTerm(d, acc, ph[k], e, LoadPromoted(d, s + a.r + m + ph[k].q[e]));
          return NormTerm(d, acc, sv[k]);
        };
        A* out = ty + R * m;
        if (R == 2) {
          hn::StoreInterleaved2(phase(0), phase(1), d, out);
        } else if (R == 3) {
          hn::StoreInterleaved3(phase(0), phase(1), phase(2), d, out);
        } else {
          for (int64_t k = 0; k < R; ++k) hn::Store(phase(k), d, tmp[k]);
          for (int64_t l = 0; l < N; ++l)
            for (int64_t k = 0; k < R; ++k) out[R * l + k] = tmp[k][l];
        }
      });
    } else if (C == 3 && mB - mA + 1 >= N) {
      // Channels deinterleaved on load, each spread as one channel, the phases of each
      // channel interleaved into position order, then the channels into pixel order.
      for (; z < R * mA; ++z) one(s, ty, z);
      constexpr int64_t kMaxQ = kSpreadMaxTaps + 1;
      hn::Vec<decltype(d)> u[kMaxQ][3];
      HWY_ALIGN A buf[3][kMaxRate * hn::MaxLanes(d)];
      z = R * VectorRunWhole(rate2(s, ty, mA), mB + 1, N, [&](int64_t m) HWY_ATTR __attribute__((always_inline)) {
        for (int64_t q = qMin; q <= qMax; ++q) LoadInterleaved3Promoted(d, s + (a.r + m + q) * 3, u[q - qMin]);
        PhaseScales(df, scale, R, m, sv);
        for (int c = 0; c < 3; ++c) {
          auto phase = [&](int64_t k) {
            auto acc = hn::Zero(d);
            for (int64_t e = 0; e < ph[k].n; ++e) acc = AddTerm(d, acc, ph[k], e, u[ph[k].q[e] - qMin][c]);
            return NormTerm(d, acc, sv[k]);
          };
          if (R == 2) {
            hn::StoreInterleaved2(phase(0), phase(1), d, buf[c]);
          } else if (R == 3) {
            hn::StoreInterleaved3(phase(0), phase(1), phase(2), d, buf[c]);
          } else {
            for (int64_t k = 0; k < R; ++k) hn::Store(phase(k), d, tmp[k]);
            for (int64_t l = 0; l < N; ++l)
              for (int64_t k = 0; k < R; ++k) buf[c][R * l + k] = tmp[k][l];
          }
        }
        A* out = ty + 3 * R * m;
        for (int64_t h = 0; h < R; ++h)
          hn::StoreInterleaved3(hn::Load(d, buf[0] + h * N), hn::Load(d, buf[1] + h * N), hn::Load(d, buf[2] + h * N), d,
                                out + 3 * h * N);
      });
    }
    for (; z < a.limit; ++z) one(s, ty, z);
  }
  return true;
}

// The spreads leave their rows normalised: the integer-rate form as it stores each value,
// the general one in a pass over each row once it is complete.
void SpreadRows8u(int channels, const uint8_t* src, int64_t srcPitch, int32_t* t, int64_t tPitch,
                  int64_t rows, const LayerUpAxis& a, const int16_t* tap16, const float* ninv) {
  const LayerUpTaps tap{tap16, nullptr};
  const bool done = channels == 1 ? SpreadIntegerRate<uint8_t, int32_t, 1>(src, srcPitch, t, tPitch, rows, a, tap, ninv)
                                  : SpreadIntegerRate<uint8_t, int32_t, 3>(src, srcPitch, t, tPitch, rows, a, tap, ninv);
  if (done) return;
  if (channels == 1) SpreadRows8uT<1>(src, srcPitch, t, tPitch, rows, a, tap16);
  else SpreadRows8uT<3>(src, srcPitch, t, tPitch, rows, a, tap16);
  for (int64_t y = 0; y < rows; ++y) NormRow8u(channels, t + y * tPitch, ninv, a.limit);
}
template <typename E>
void SpreadRowsFloat(int channels, const E* src, int64_t srcPitch, float* t, int64_t tPitch, int64_t rows,
                     const LayerUpAxis& a, const LayerUpTaps& tap, const float* recip) {
  const bool done = channels == 1 ? SpreadIntegerRate<E, float, 1>(src, srcPitch, t, tPitch, rows, a, tap, recip)
                                  : SpreadIntegerRate<E, float, 3>(src, srcPitch, t, tPitch, rows, a, tap, recip);
  if (done) return;
  if (channels == 1) SpreadRowsF<E, 1>(src, srcPitch, t, tPitch, rows, a, tap);
  else SpreadRowsF<E, 3>(src, srcPitch, t, tPitch, rows, a, tap);
  for (int64_t y = 0; y < rows; ++y) ScaleByTable32f(channels, t + y * tPitch, recip, a.limit);
}
void SpreadRows16u(int channels, const uint16_t* src, int64_t srcPitch, float* t, int64_t tPitch,
                   int64_t rows, const LayerUpAxis& a, const LayerUpTaps& tap, const float* recip) {
  SpreadRowsFloat(channels, src, srcPitch, t, tPitch, rows, a, tap, recip);
}
void SpreadRows32f(int channels, const float* src, int64_t srcPitch, float* t, int64_t tPitch,
                   int64_t rows, const LayerUpAxis& a, const LayerUpTaps& tap, const float* recip) {
  SpreadRowsFloat(channels, src, srcPitch, t, tPitch, rows, a, tap, recip);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_UP_SPREAD_KERNELS_INL_H_
