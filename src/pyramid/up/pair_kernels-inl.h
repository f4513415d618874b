// Row-pair kernels of rate 2 (layer_up_plan.h), compiled once per target: the horizontal
// spread of one source row into T rows (both phases interleaved into position order; 8u
// and 32f C3 one plane a channel, 16u C3 the channels interleaved as in the destination)
// and the vertical pass that forms two destination rows from the T rows of their samples.
// 8u runs in 16-bit lanes, 16u in 32-bit lanes (the plan's exact integer sums, where the
// order is free), 32f in f32 lanes with the stated fused steps in order.
// Edge positions whose samples leave the source take the one-lane form of the same sums.
#if defined(RYM_PYRAMID_UP_PAIR_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_PYRAMID_UP_PAIR_KERNELS_INL_H_
#undef RYM_PYRAMID_UP_PAIR_KERNELS_INL_H_
#else
#define RYM_PYRAMID_UP_PAIR_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <type_traits>

#include "common/fused_step-inl.h"
#include "common/loop_policy-inl.h"
#include "common/pack-inl.h"
#include "pyramid/up/lanes-inl.h"
#include "pyramid/up/layer_up.h"
#include "pyramid/up/layer_up_plan.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The lanes of each element type's T rows and sums.
template <typename E>
struct PairLaneOf;
template <>
struct PairLaneOf<uint8_t> {
  using A = int16_t;
};
template <>
struct PairLaneOf<uint16_t> {
  using A = int32_t;
};
template <>
struct PairLaneOf<float> {
  using A = float;
};

// Whether three-channel T rows keep the channels interleaved (value c of position z at
// 3 z + c): the vertical pass then reads and writes plain rows, with no channel split or
// merge per destination row. Only 16u: 8u keeps a plane a channel (its 16-bit lanes have
// no cheap cross-block permute on every target), and so does 32f, whose interleaved spread
// forms both phases' fused steps in every lane, twice those of the planes (measured 0.85x
// of the planar form on AVX2 at 1920x1080 and 0.75x on SSE4).
template <typename E>
constexpr bool kPairInterleavedT = std::is_same_v<E, uint16_t>;

// Lane indices of the interleaved three-channel spread. Three vectors of N lanes hold N
// positions (3 N values), formed from N / 2 source pixels: value j of the group is
// position z = j / 3, channel c = j % 3, taking phase z % 2 over source value
// 3 (z / 2) + c (before the term's offset). Vector s loads N values from off[s] (within
// the group's 3 N / 2) and picks lane j from idx[s][j]; even[s][j] marks phase 0.
template <class D>
struct Interleave3Lanes {
  static constexpr size_t kMax = HWY_MAX_BYTES / sizeof(hn::TFromD<D>);
  int64_t off[3];
  alignas(64) hn::TFromD<hn::RebindToSigned<D>> idx[3][kMax];
  alignas(64) hn::TFromD<hn::RebindToSigned<D>> even[3][kMax];
  bool ok = true;
  explicit Interleave3Lanes(D d) {
    const int64_t N = int64_t(hn::Lanes(d));
    for (int s = 0; s < 3; ++s) {
      int64_t lo = INT64_MAX, hi = -1;
      for (int64_t j = 0; j < N; ++j) {
        const int64_t J = s * N + j, v = 3 * (J / 6) + J % 3;
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
      }
      off[s] = lo < N / 2 ? lo : N / 2;
      ok = ok && hi - off[s] < N && off[s] + N <= 3 * N / 2;
      for (int64_t j = 0; j < N; ++j) {
        const int64_t J = s * N + j;
        idx[s][j] = hn::TFromD<hn::RebindToSigned<D>>(3 * (J / 6) + J % 3 - off[s]);
        even[s][j] = hn::TFromD<hn::RebindToSigned<D>>(J % 6 < 3 ? -1 : 0);
      }
    }
    ok = ok && N >= 4 && N % 2 == 0;
  }
};

// A phase's coefficients held in registers: K terms (K fixed, at most the plan's four).
template <int K, class D>
struct PhaseRegs {
  hn::Vec<D> c[K > 0 ? K : 1];
  int q[K > 0 ? K : 1];
  PhaseRegs(D d, const LayerUpPhase& ph) {
    for (int e = 0; e < K; ++e) {
      c[e] = std::is_same_v<hn::TFromD<D>, float> ? hn::Set(d, hn::TFromD<D>(ph.tf[e]))
                                                  : hn::Set(d, hn::TFromD<D>(ph.ti[e]));
      q[e] = ph.q[e];
    }
  }
  // The sum over the terms, u(e) giving the lanes of term e: integer lanes exact, f32 the
  // fused steps from +0 in ascending sample order.
  template <class U>
  HWY_INLINE hn::Vec<D> Sum(D d, const U& u) const {
    auto acc = hn::Zero(d);
    for (int e = 0; e < K; ++e) {
      if constexpr (std::is_same_v<hn::TFromD<D>, float>) acc = e == 0 ? FirstTerm(d, c[0], u(0)) : MulAddFused(d, c[e], u(e), acc);
      else acc = hn::Add(acc, hn::Mul(c[e], u(e)));
    }
    return acc;
  }
  // The fused step from +0: the product rounded once, except that an exact zero product
  // (a zero factor, the other finite) gives +0. Targets without the fused instruction form
  // it so, in place of the f64 emulation of a general fused step.
  static HWY_INLINE hn::Vec<D> FirstTerm(D d, hn::Vec<D> w, hn::Vec<D> u) {
#if HWY_NATIVE_FMA
    return hn::MulAdd(w, u, hn::Zero(d));
#else
    const auto pr = hn::Mul(w, u);
    const auto zero = hn::Zero(d);
    return hn::IfThenZeroElse(hn::And(hn::Eq(pr, zero), hn::Or(hn::Eq(w, zero), hn::Eq(u, zero))), pr);
#endif
  }
};

// The one-lane sum of a phase over source values u(q) (int: exact in int32 by the plan).
template <typename A, class U>
HWY_INLINE A PhaseSumOne(const LayerUpPhase& ph, const U& u) {
  if constexpr (std::is_same_v<A, float>) {
    float acc = 0.0f;
    for (int e = 0; e < ph.n; ++e) acc = FmaOne(ph.tf[e], u(ph.q[e]), acc);
    return acc;
  } else {
    int32_t acc = 0;
    for (int e = 0; e < ph.n; ++e) acc += ph.ti[e] * int32_t(u(ph.q[e]));
    return A(acc);
  }
}

// The source pixel of sample x: itself inside the row, else mirrored about the edge pixel.
HWY_INLINE int64_t PairMirror(int64_t x, int64_t w) { return x >= 0 && x < w ? x : LayerUpBorderIndex(x, w, 3); }

HWY_INLINE int64_t PairFloorDiv2(int64_t a) { return a >= 0 ? a / 2 : -((1 - a) / 2); }

// The offsets of the phases' terms, fixed by their counts (the reach rho gives both): the
// even phase takes q = -(N0 - 1) / 2 ..., the odd one q = 1 - N1 / 2 ...; QMin the least.
template <int N0, int N1>
struct PairOffsets {
  static constexpr int Even(int e) { return e - (N0 - 1) / 2; }
  static constexpr int Odd(int e) { return e + 1 - N1 / 2; }
  static constexpr int kMin = N1 > 0 && Odd(0) < Even(0) ? Odd(0) : Even(0);
  static constexpr int kMax = N1 > 0 && Odd(N1 - 1) > Even(N0 - 1) ? Odd(N1 - 1) : Even(N0 - 1);
};

// Whether the phases of `ph` take the offsets PairOffsets<N0, N1> gives.
template <int N0, int N1>
HWY_INLINE bool PairTermsAt(const LayerUpPhase (&ph)[2]) {
  if (ph[0].n != N0 || ph[1].n != N1) return false;
  for (int e = 0; e < N0; ++e)
    if (ph[0].q[e] != PairOffsets<N0, N1>::Even(e)) return false;
  for (int e = 0; e < N1; ++e)
    if (ph[1].q[e] != PairOffsets<N0, N1>::Odd(e)) return false;
  return true;
}

// One three-channel source row into an interleaved T row, whole groups of N positions
// formed in registers: each term's values are loaded in place and moved to their positions
// by a fixed lane table, both phases summed and each lane taking its own. Positions whose
// samples leave the row, or that no group covers, take one(z).
template <int N0, int N1, typename E, class One>
HWY_INLINE void PairSpreadInterleaved3(const E* src, int64_t w, typename PairLaneOf<E>::A* t, int64_t dstW,
                                       const LayerUpPairPlan& p, const One& one) {
  using A = typename PairLaneOf<E>::A;
  using Q = PairOffsets<N0, N1>;
  constexpr bool kFloat = std::is_same_v<A, float>;
  const hn::ScalableTag<A> d;
  const hn::RebindToSigned<decltype(d)> di;
  const int64_t N = int64_t(hn::Lanes(d)), Nh = N / 2;
  const Interleave3Lanes<decltype(d)> lanes(d);
  int64_t z = 0;
  const int64_t mA = p.qMin < 0 ? -p.qMin : 0;
  const int64_t lastM = w - 1 - p.qMax < PairFloorDiv2(dstW - 2) ? w - 1 - p.qMax : PairFloorDiv2(dstW - 2);
  if (lanes.ok && lastM - (Nh - 1) >= mA) {
    for (; z < 2 * mA; ++z) one(z);
    const PhaseRegs<N0, decltype(d)> ph0(d, p.across[0]);
    const PhaseRegs<N1, decltype(d)> ph1(d, p.across[1]);
    const auto s0 = hn::Set(d, A(p.scaleX[0])), s1 = hn::Set(d, A(p.scaleX[1]));
    using Idx = decltype(hn::SetTableIndices(d, lanes.idx[0]));
    Idx idx[3];
    hn::Mask<decltype(d)> even[3];
    for (int s = 0; s < 3; ++s) {
      idx[s] = hn::SetTableIndices(d, lanes.idx[s]);
      even[s] = hn::RebindMask(d, hn::Lt(hn::Load(di, lanes.even[s]), hn::Zero(di)));
    }
    // Whole groups, then one group ending at lastM (it may overlap the one before).
    VectorRun(size_t(lastM - mA + 1), size_t(Nh), [&](size_t e) {
      const int64_t m = mA + int64_t(e);
      PrefetchAhead(src + m * 3);
      for (int s = 0; s < 3; ++s) {
        hn::Vec<decltype(d)> v[Q::kMax - Q::kMin + 1];
        for (int q = Q::kMin; q <= Q::kMax; ++q)
          v[q - Q::kMin] = hn::TableLookupLanes(LoadPromoted(d, src + (m + q) * 3 + lanes.off[s]), idx[s]);
        auto e0 = ph0.Sum(d, [&](int e) { return v[Q::Even(e) - Q::kMin]; });
        auto e1 = ph1.Sum(d, [&](int e) { return v[Q::Odd(e) - Q::kMin]; });
        if constexpr (kFloat) {
          e0 = hn::Mul(e0, s0);
          e1 = hn::Mul(e1, s1);
        }
        hn::StoreU(hn::IfThenElse(even[s], e0, e1), d, t + 6 * m + s * N);
      }
    });
    z = 2 * (lastM + 1);
  }
  for (; z < dstW; ++z) one(z);
}

// One source row of w pixels into T (plane c at t + c * plane, or interleaved where
// kPairInterleavedT says so): position z = 2 m + k takes
// phase k over the samples m + q, a sample's pixel mirrored into the row. f32 sums are then
// scaled by the phase's table entry.
template <int N0, int N1, int C, typename E>
void PairSpreadT(const E* src, int64_t w, typename PairLaneOf<E>::A* t, int64_t plane, int64_t dstW,
                 const LayerUpPairPlan& p) {
  using A = typename PairLaneOf<E>::A;
  using Q = PairOffsets<N0, N1>;
  constexpr bool kFloat = std::is_same_v<A, float>;
  const hn::ScalableTag<A> d;
  const int64_t N = int64_t(hn::Lanes(d));
  constexpr bool kInter = C == 3 && kPairInterleavedT<E>;
  auto one = [&](int64_t z) {
    const int k = int(z & 1);
    const int64_t m = z >> 1;
    for (int c = 0; c < C; ++c) {
      A v = PhaseSumOne<A>(p.across[k], [&](int q) { return src[PairMirror(m + q, w) * C + c]; });
      if constexpr (kFloat) v = v * p.scaleX[k];
      t[kInter ? 3 * z + c : c * plane + z] = v;
    }
  };
  if constexpr (kInter) {
    (void)plane;
    return PairSpreadInterleaved3<N0, N1>(src, w, t, dstW, p, one);
  }
  const PhaseRegs<N0, decltype(d)> ph0(d, p.across[0]);
  const PhaseRegs<N1, decltype(d)> ph1(d, p.across[1]);
  const auto s0 = hn::Set(d, A(p.scaleX[0])), s1 = hn::Set(d, A(p.scaleX[1]));
  // Blocks of N samples m whose terms lie in the row and whose positions in [0, dstW).
  const int64_t mA = p.qMin < 0 ? -p.qMin : 0;
  const int64_t lastM = w - 1 - p.qMax < PairFloorDiv2(dstW - 2) ? w - 1 - p.qMax : PairFloorDiv2(dstW - 2);
  int64_t z = 0;
  if (lastM - (N - 1) >= mA) {
    for (; z < 2 * mA; ++z) one(z);
    // Whole blocks, then one block ending at lastM (it may overlap the one before: the same
    // positions get the same values again).
    VectorRun(size_t(lastM - mA + 1), size_t(N), [&](size_t e) {
      const int64_t m = mA + int64_t(e);
      if constexpr (C == 1) {
        auto e0 = ph0.Sum(d, [&](int e) { return LoadPromoted(d, src + m + Q::Even(e)); });
        auto e1 = ph1.Sum(d, [&](int e) { return LoadPromoted(d, src + m + Q::Odd(e)); });
        if constexpr (kFloat) {
          e0 = hn::Mul(e0, s0);
          e1 = hn::Mul(e1, s1);
        }
        hn::StoreInterleaved2(e0, e1, d, t + 2 * m);
      } else {
        hn::Vec<decltype(d)> v[Q::kMax - Q::kMin + 1][3];
        PrefetchAhead(src + m * 3);
        for (int q = Q::kMin; q <= Q::kMax; ++q) LoadInterleaved3Promoted(d, src + (m + q) * 3, v[q - Q::kMin]);
        for (int c = 0; c < 3; ++c) {
          auto e0 = ph0.Sum(d, [&](int e) { return v[Q::Even(e) - Q::kMin][c]; });
          auto e1 = ph1.Sum(d, [&](int e) { return v[Q::Odd(e) - Q::kMin][c]; });
          if constexpr (kFloat) {
            e0 = hn::Mul(e0, s0);
            e1 = hn::Mul(e1, s1);
          }
          hn::StoreInterleaved2(e0, e1, d, t + c * plane + 2 * m);
        }
      }
    });
    z = 2 * (lastM + 1);
  }
  for (; z < dstW; ++z) one(z);
}

// A summed destination value in the element's range: 8u (sum + bias) >> shift and 16u
// sum >> shift, saturated; 32f the sum times the table entry.
template <typename E, class D>
HWY_INLINE auto PairFinish(D d, hn::Vec<D> acc, const LayerUpPairPlan& p, int k) {
  if constexpr (std::is_same_v<E, float>) {
    return hn::Mul(acc, hn::Set(d, p.scaleY[k]));
  } else {
    const hn::Rebind<E, D> de;
    const auto v = hn::ShiftRightSame(hn::Add(acc, hn::Set(d, hn::TFromD<D>(p.bias[k]))), p.shift[k]);
    return hn::DemoteTo(de, v);
  }
}
template <typename E, typename A>
HWY_INLINE E PairFinishOne(A acc, const LayerUpPairPlan& p, int k) {
  if constexpr (std::is_same_v<E, float>) {
    return acc * p.scaleY[k];
  } else {
    constexpr int32_t kTop = std::is_same_v<E, uint8_t> ? 255 : 65535;
    const int32_t v = (int32_t(acc) + p.bias[k]) >> p.shift[k];
    return E(v < 0 ? 0 : v > kTop ? kTop : v);
  }
}

// Destination rows 2 n (d0) and 2 n + 1 (d1, null where absent) from the T rows of the
// samples n + q (rows[q - qMin]).
template <int N0, int N1, int C, typename E>
void PairColumnsT(const typename PairLaneOf<E>::A* const* rows, int64_t plane, E* d0, E* d1, int64_t dstW,
                  const LayerUpPairPlan& p) {
  using A = typename PairLaneOf<E>::A;
  const hn::ScalableTag<A> d;
  const hn::Rebind<E, decltype(d)> de;
  const int64_t N = int64_t(hn::Lanes(d));
  const PhaseRegs<N0, decltype(d)> ph0(d, p.down[0]);
  const PhaseRegs<N1, decltype(d)> ph1(d, p.down[1]);
  // Each term's T row, for each phase.
  const A* r0[N0 > 0 ? N0 : 1];
  const A* r1[N1 > 0 ? N1 : 1];
  for (int e = 0; e < N0; ++e) r0[e] = rows[p.down[0].q[e] - p.qMin];
  for (int e = 0; e < N1; ++e) r1[e] = rows[p.down[1].q[e] - p.qMin];
  // Whole vectors, the last one ending at dstW (it may overlap the one before).
  const auto block = [&](size_t e) {
    const int64_t z = int64_t(e);
    if constexpr (C == 1) {
      hn::StoreU(PairFinish<E>(d, ph0.Sum(d, [&](int e) { return hn::LoadU(d, r0[e] + z); }), p, 0), de, d0 + z);
      if (d1) hn::StoreU(PairFinish<E>(d, ph1.Sum(d, [&](int e) { return hn::LoadU(d, r1[e] + z); }), p, 1), de, d1 + z);
    } else {
      using VE = decltype(PairFinish<E>(d, hn::Zero(d), p, 0));
      VE o0[3], o1[3];
      for (int c = 0; c < 3; ++c) {
        const int64_t at = c * plane + z;
        o0[c] = PairFinish<E>(d, ph0.Sum(d, [&](int e) { return hn::LoadU(d, r0[e] + at); }), p, 0);
        if (d1) o1[c] = PairFinish<E>(d, ph1.Sum(d, [&](int e) { return hn::LoadU(d, r1[e] + at); }), p, 1);
      }
      hn::StoreInterleaved3(o0[0], o0[1], o0[2], de, d0 + 3 * z);
      if (d1) hn::StoreInterleaved3(o1[0], o1[1], o1[2], de, d1 + 3 * z);
    }
  };
  for (int64_t z = int64_t(VectorRun(size_t(dstW), size_t(N), block)); z < dstW; ++z)
    for (int c = 0; c < C; ++c) {
      auto u = [&](int q) { return rows[q - p.qMin][c * plane + z]; };
      d0[z * C + c] = PairFinishOne<E>(PhaseSumOne<A>(p.down[0], u), p, 0);
      if (d1) d1[z * C + c] = PairFinishOne<E>(PhaseSumOne<A>(p.down[1], u), p, 1);
    }
}

// The term counts of the phases: reach rho 0 to 3 give (1, 0), (1, 2), (3, 2), (3, 4); each
// is unrolled (the plan takes no other, the one-lane loops below stand behind them).
#define RYM_PAIR_TERM_FORMS(X) X(3, 2) X(1, 2) X(3, 4) X(1, 0)

template <int C, typename E>
void PairSpreadFor(const E* src, int64_t w, typename PairLaneOf<E>::A* t, int64_t plane, int64_t dstW,
                   const LayerUpPairPlan& p) {
#define RYM_PAIR_SPREAD_CASE(A0, A1) \
  if (PairTermsAt<A0, A1>(p.across)) return PairSpreadT<A0, A1, C>(src, w, t, plane, dstW, p);
  RYM_PAIR_TERM_FORMS(RYM_PAIR_SPREAD_CASE)
#undef RYM_PAIR_SPREAD_CASE
  for (int64_t z = 0; z < dstW; ++z) {
    const int k = int(z & 1);
    const int64_t m = z >> 1;
    for (int c = 0; c < C; ++c) {
      using A = typename PairLaneOf<E>::A;
      A v = PhaseSumOne<A>(p.across[k], [&](int q) { return src[PairMirror(m + q, w) * C + c]; });
      if constexpr (std::is_same_v<A, float>) v = v * p.scaleX[k];
      t[C == 3 && kPairInterleavedT<E> ? 3 * z + c : c * plane + z] = v;
    }
  }
}

template <int C, typename E>
void PairColumnsFor(const typename PairLaneOf<E>::A* const* rows, int64_t plane, E* d0, E* d1, int64_t dstW,
                    const LayerUpPairPlan& p) {
  // Interleaved T rows are plain rows of 3 dstW values, as the destination's.
  if constexpr (C == 3 && kPairInterleavedT<E>) return PairColumnsFor<1>(rows, plane, d0, d1, 3 * dstW, p);
#define RYM_PAIR_COLUMNS_CASE(A0, A1) \
  if (PairTermsAt<A0, A1>(p.down)) return PairColumnsT<A0, A1, C>(rows, plane, d0, d1, dstW, p);
  RYM_PAIR_TERM_FORMS(RYM_PAIR_COLUMNS_CASE)
#undef RYM_PAIR_COLUMNS_CASE
  using A = typename PairLaneOf<E>::A;
  for (int64_t z = 0; z < dstW; ++z)
    for (int c = 0; c < C; ++c) {
      auto u = [&](int q) { return rows[q - p.qMin][c * plane + z]; };
      d0[z * C + c] = PairFinishOne<E>(PhaseSumOne<A>(p.down[0], u), p, 0);
      if (d1) d1[z * C + c] = PairFinishOne<E>(PhaseSumOne<A>(p.down[1], u), p, 1);
    }
}

#define RYM_PAIR_KERNELS(T, E)                                                                        \
  void PairSpread##T(int channels, const E* src, int64_t w, PairLaneOf<E>::A* t, int64_t plane,        \
                     int64_t dstW, const LayerUpPairPlan& p) {                                         \
    if (channels == 1) PairSpreadFor<1>(src, w, t, plane, dstW, p);                                   \
    else PairSpreadFor<3>(src, w, t, plane, dstW, p);                                                 \
  }                                                                                                   \
  void PairColumns##T(int channels, const PairLaneOf<E>::A* const* rows, int64_t plane, E* d0, E* d1, \
                      int64_t dstW, const LayerUpPairPlan& p) {                                       \
    if (channels == 1) PairColumnsFor<1>(rows, plane, d0, d1, dstW, p);                              \
    else PairColumnsFor<3>(rows, plane, d0, d1, dstW, p);                                            \
  }
RYM_PAIR_KERNELS(8u, uint8_t)
RYM_PAIR_KERNELS(16u, uint16_t)
RYM_PAIR_KERNELS(32f, float)
#undef RYM_PAIR_KERNELS

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_UP_PAIR_KERNELS_INL_H_
