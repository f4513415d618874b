// Per-target row kernels of the reconstruction passes: the sweeps and the three-tap row
// filter. Re-included once per target by reconstruct_dispatch.cc.
#if defined(RYM_RECON_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_RECON_KERNELS_INL_H_
#undef RYM_RECON_KERNELS_INL_H_
#else
#define RYM_RECON_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/convert-inl.h"
#include "common/loop_policy-inl.h"
#include "morphology/reconstruct/reconstruct_lattice.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Element-by-element sweep of [x0, x1) in the sweep's direction, carry in and out.
template <typename T, ReconOp kOp, bool kLtr>
HWY_INLINE bool SweepElements(const T* S, const T* I, T* J, int64_t x0, int64_t x1, T& carry) {
  using L = ReconLattice<T, kOp>;
  bool changed = false;
  T c = carry;
  if constexpr (kLtr) {
    for (int64_t x = x0; x < x1; ++x) {
      const T v = L::Outer(I[x], L::Inner(S[x], c));
      changed |= ElementChanged(J[x], v);
      J[x] = v;
      c = v;
    }
  } else {
    for (int64_t x = x1 - 1; x >= x0; --x) {
      const T v = L::Outer(I[x], L::Inner(S[x], c));
      changed |= ElementChanged(J[x], v);
      J[x] = v;
      c = v;
    }
  }
  carry = c;
  return changed;
}

#if HWY_TARGET != HWY_SCALAR
// Integer sweeps as a prefix scan. Element x applies the map f_x(c) = Outer(a, Inner(b, c))
// with a = I[x] and b = S[x]; such maps are closed under composition (applying (a2, b2) after
// (a1, b1) gives (Outer(a2, Inner(b2, a1)), Inner(b2, b1))), so a block of 16 bytes forms the
// maps from its first element to each lane in log2(lanes) steps, independently of the carry,
// and the carry then enters every lane with one map application. Integer selections are
// exact in any grouping, so the result is the element-by-element one.
template <typename T, ReconOp kOp, bool kLtr, size_t kShift, class D, class V>
HWY_INLINE void ScanStep(D d, V& a, V& b, V idA, V idB) {
  using L = ReconLattice<T, kOp>;
  (void)d;
  // Lanes moved one group of kShift toward the sweep's end; the lanes left empty hold the
  // identity map.
  V pa, pb;
  if constexpr (kLtr) {
    pa = hn::CombineShiftRightBytes<16 - kShift * sizeof(T)>(d, a, idA);
    pb = hn::CombineShiftRightBytes<16 - kShift * sizeof(T)>(d, b, idB);
  } else {
    pa = hn::CombineShiftRightBytes<kShift * sizeof(T)>(d, idA, a);
    pb = hn::CombineShiftRightBytes<kShift * sizeof(T)>(d, idB, b);
  }
  if constexpr (L::kDilate) {
    a = hn::Min(a, hn::Max(b, pa));
    b = hn::Max(b, pb);
  } else {
    a = hn::Max(a, hn::Min(b, pa));
    b = hn::Min(b, pb);
  }
}

// Lane kLane of a 128-bit vector in every lane (byte lanes by a byte shuffle, which this
// Highway's Broadcast lacks for them).
template <int kLane, class D, class V>
HWY_INLINE V BroadcastLane(D d, V v) {
  if constexpr (sizeof(hn::TFromD<D>) == 1) {
    return hn::TableLookupBytes(v, hn::Set(d, hn::TFromD<D>(kLane)));
  } else {
    return hn::Broadcast<kLane>(v);
  }
}

// f applied lane by lane: Outer(a, Inner(b, c)).
template <ReconOp kOp, class V>
HWY_INLINE V ApplyMap(V a, V b, V c) {
  return kOp == ReconOp::kDilate ? hn::Min(a, hn::Max(b, c)) : hn::Max(a, hn::Min(b, c));
}

// The lanes of v moved one lane toward the sweep's end, the carry entering at its start.
template <typename T, bool kLtr, class D, class V>
HWY_INLINE V ShiftInCarry(D d, V v, V carry) {
  if constexpr (kLtr) {
    return hn::CombineShiftRightBytes<16 - sizeof(T)>(d, v, carry);
  } else {
    return hn::CombineShiftRightBytes<sizeof(T)>(d, carry, v);
  }
}

// Steps from the old values before a block is scanned. One step forms every lane from the
// carry or the lane before it as they stand; a block equal to its own step is the sweep's
// result (the recurrence has one solution for a given carry), so such a block needs no store
// and no scan. More steps before the scan measured slower on the camera image (each one lies
// on the carry's path), so a block takes one check and is otherwise scanned.
constexpr int kSettleSteps = 1;

// One 16-byte block at x with the carry in a register: settles or scans it, stores it when it
// changed and moves the carry on. Returns whether the block was already the result.
template <typename T, ReconOp kOp, bool kLtr, class D, class V>
HWY_INLINE bool SweepBlock(D d, const T* S, const T* I, T* J, int64_t x, V& carry, V idA, V idB) {
  constexpr int64_t N = int64_t(16 / sizeof(T));
  const auto a = hn::LoadU(d, I + x);
  const auto b = hn::LoadU(d, S + x);
  auto v = hn::LoadU(d, J + x);
  int step = 0;
  for (;;) {
    const auto next = ApplyMap<kOp>(a, b, ShiftInCarry<T, kLtr>(d, v, carry));
    if (hn::AllTrue(d, hn::Eq(next, v))) break;
    v = next;
    if (++step == kSettleSteps) {
      auto sa = a, sb = b;
      ScanStep<T, kOp, kLtr, 1>(d, sa, sb, idA, idB);
      ScanStep<T, kOp, kLtr, 2>(d, sa, sb, idA, idB);
      ScanStep<T, kOp, kLtr, 4>(d, sa, sb, idA, idB);
      if constexpr (N > 8) ScanStep<T, kOp, kLtr, 8>(d, sa, sb, idA, idB);
      v = ApplyMap<kOp>(sa, sb, carry);
      break;
    }
  }
  if (step > 0) hn::StoreU(v, d, J + x);
  carry = BroadcastLane<kLtr ? int(N - 1) : 0>(d, v);
  return step == 0;
}

#if HWY_TARGET <= HWY_AVX2
#define RYM_RECON_BLOCK_PAIRS 1
// Two 16-byte blocks inside a changed stretch: both scans in one 32-byte pass (the lane moves
// stay within each 16-byte half), then the carry through the near half and the far half.
// Stores both; returns whether the far half came out unchanged (the stretch may be over).
template <typename T, ReconOp kOp, bool kLtr, class D, class V>
HWY_INLINE bool SweepBlockPair(D d, const T* S, const T* I, T* J, int64_t x, V& carry, bool& changed) {
  using L = ReconLattice<T, kOp>;
  constexpr int64_t N = int64_t(16 / sizeof(T));
  const hn::Full256<T> d2;
  const auto idA = hn::Set(d2, L::OuterIdentity());
  const auto idB = hn::Set(d2, L::InnerIdentity());
  auto a = hn::LoadU(d2, I + x);
  auto b = hn::LoadU(d2, S + x);
  const auto old = hn::LoadU(d2, J + x);
  ScanStep<T, kOp, kLtr, 1>(d2, a, b, idA, idB);
  ScanStep<T, kOp, kLtr, 2>(d2, a, b, idA, idB);
  ScanStep<T, kOp, kLtr, 4>(d2, a, b, idA, idB);
  if constexpr (N > 8) ScanStep<T, kOp, kLtr, 8>(d2, a, b, idA, idB);
  V lo, hi;
  bool farKept;
  if constexpr (kLtr) {
    lo = ApplyMap<kOp>(hn::LowerHalf(d, a), hn::LowerHalf(d, b), carry);
    carry = BroadcastLane<int(N - 1)>(d, lo);
    hi = ApplyMap<kOp>(hn::UpperHalf(d, a), hn::UpperHalf(d, b), carry);
    carry = BroadcastLane<int(N - 1)>(d, hi);
    farKept = hn::AllTrue(d, hn::Eq(hi, hn::UpperHalf(d, old)));
  } else {
    hi = ApplyMap<kOp>(hn::UpperHalf(d, a), hn::UpperHalf(d, b), carry);
    carry = BroadcastLane<0>(d, hi);
    lo = ApplyMap<kOp>(hn::LowerHalf(d, a), hn::LowerHalf(d, b), carry);
    carry = BroadcastLane<0>(d, lo);
    farKept = hn::AllTrue(d, hn::Eq(lo, hn::LowerHalf(d, old)));
  }
  const auto v = hn::Combine(d2, hi, lo);
  changed |= !hn::AllTrue(d2, hn::Eq(v, old));
  hn::StoreU(v, d2, J + x);
  return farKept;
}
#else
#define RYM_RECON_BLOCK_PAIRS 0
#endif

// Integer sweep. Stretches that the sweep leaves as they are are skimmed a whole vector at a
// time: with the element before each lane already final in memory, a vector equal to one step
// of the recurrence is final too. The first block and every stretch after a change go through
// SweepBlock with the carry in a register until a block comes out unchanged.
template <typename T, ReconOp kOp, bool kLtr>
HWY_INLINE bool SweepScan(const T* S, const T* I, T* J, int64_t W) {
  using L = ReconLattice<T, kOp>;
  const hn::Full128<T> d;
  const hn::ScalableTag<T> df;
  constexpr int64_t N = int64_t(16 / sizeof(T));
  const int64_t NF = int64_t(hn::Lanes(df));
  T c = kLtr ? S[0] : S[W - 1];
  if (W < N) return SweepElements<T, kOp, kLtr>(S, I, J, 0, W, c);
  const auto idA = hn::Set(d, L::OuterIdentity());
  const auto idB = hn::Set(d, L::InnerIdentity());
  auto carry = hn::Set(d, c);
  bool changed = false;
  if constexpr (kLtr) {
    int64_t x = 0;
    for (;;) {
      while (x + N <= W) {
        const bool kept = SweepBlock<T, kOp, kLtr>(d, S, I, J, x, carry, idA, idB);
        changed |= !kept;
        x += N;
        if (kept) break;
#if RYM_RECON_BLOCK_PAIRS
        bool farKept = false;
        while (!farKept && x + 2 * N <= W) {
          farKept = SweepBlockPair<T, kOp, kLtr>(d, S, I, J, x, carry, changed);
          x += 2 * N;
        }
        if (farKept) break;
#endif
      }
      while (x + NF <= W) {
        const auto next = ApplyMap<kOp>(hn::LoadU(df, I + x), hn::LoadU(df, S + x), hn::LoadU(df, J + x - 1));
        if (!hn::AllTrue(df, hn::Eq(next, hn::LoadU(df, J + x)))) break;
        x += NF;
      }
      if (x + N > W) break;
      carry = hn::Set(d, J[x - 1]);
    }
    c = J[x - 1];
    changed |= SweepElements<T, kOp, kLtr>(S, I, J, x, W, c);
  } else {
    int64_t x = W;  // elements from x on are final
    for (;;) {
      while (x >= N) {
        const bool kept = SweepBlock<T, kOp, kLtr>(d, S, I, J, x - N, carry, idA, idB);
        changed |= !kept;
        x -= N;
        if (kept) break;
#if RYM_RECON_BLOCK_PAIRS
        bool farKept = false;
        while (!farKept && x >= 2 * N) {
          farKept = SweepBlockPair<T, kOp, kLtr>(d, S, I, J, x - 2 * N, carry, changed);
          x -= 2 * N;
        }
        if (farKept) break;
#endif
      }
      while (x >= NF && x < W) {
        const int64_t p = x - NF;
        const auto next = ApplyMap<kOp>(hn::LoadU(df, I + p), hn::LoadU(df, S + p), hn::LoadU(df, J + p + 1));
        if (!hn::AllTrue(df, hn::Eq(next, hn::LoadU(df, J + p)))) break;
        x = p;
      }
      if (x < N) break;
      carry = hn::Set(d, J[x]);
    }
    c = J[x];
    changed |= SweepElements<T, kOp, kLtr>(S, I, J, 0, x, c);
  }
  return changed;
}
#endif

// A sweep of the whole row; floats keep the element order (NaN and signed-zero selections
// depend on it).
template <typename T, ReconOp kOp, bool kLtr>
HWY_INLINE bool Sweep(const T* S, const T* I, T* J, int32_t width) {
  const int64_t W = width;
#if HWY_TARGET != HWY_SCALAR
  if constexpr (!std::is_floating_point_v<T>) return SweepScan<T, kOp, kLtr>(S, I, J, W);
#endif
  T c = kLtr ? S[0] : S[W - 1];
  return SweepElements<T, kOp, kLtr>(S, I, J, 0, W, c);
}

template <ReconOp kOp, class V>
HWY_INLINE V InnerV(V a, V b) {
  using T = hn::TFromV<V>;
  if constexpr (std::is_floating_point_v<T>) {
    return kOp == ReconOp::kDilate ? OrderedMaxV(a, b) : OrderedMinV(a, b);
  } else {
    return kOp == ReconOp::kDilate ? hn::Max(a, b) : hn::Min(a, b);
  }
}

template <typename T, ReconOp kOp>
HWY_INLINE void Row3(const T* s, T* o, int32_t width) {
  using L = ReconLattice<T, kOp>;
  const int64_t W = width;
  if (W == 1) {
    o[0] = s[0];
    return;
  }
  o[0] = L::Inner(s[0], s[1]);
  o[W - 1] = L::Inner(s[W - 2], s[W - 1]);
  const hn::ScalableTag<T> d;
  const size_t n = size_t(W - 2);  // centres 1 .. W - 2
  const size_t done = VectorRun(n, hn::Lanes(d), [&](size_t e) HWY_ATTR {
    const T* p = s + e;
    hn::StoreU(InnerV<kOp>(InnerV<kOp>(hn::LoadU(d, p), hn::LoadU(d, p + 1)), hn::LoadU(d, p + 2)), d,
               o + e + 1);
  });
  for (size_t e = done; e < n; ++e) o[e + 1] = L::Inner(L::Inner(s[e], s[e + 1]), s[e + 2]);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
