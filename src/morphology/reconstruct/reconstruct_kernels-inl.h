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

#include "common/simd-inl.h"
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

template <typename T, ReconOp kOp, bool kLtr>
HWY_INLINE bool SweepScan(const T* S, const T* I, T* J, int64_t W) {
  using L = ReconLattice<T, kOp>;
  const hn::Full128<T> d;
  constexpr int64_t N = int64_t(16 / sizeof(T));
  T c = kLtr ? S[0] : S[W - 1];
  if (W < N) return SweepElements<T, kOp, kLtr>(S, I, J, 0, W, c);
  const auto idA = hn::Set(d, L::OuterIdentity());
  const auto idB = hn::Set(d, L::InnerIdentity());
  auto carry = hn::Set(d, c);
  auto diff = hn::Zero(d);
  auto block = [&](int64_t x) HWY_ATTR {
    auto a = hn::LoadU(d, I + x);
    auto b = hn::LoadU(d, S + x);
    const auto old = hn::LoadU(d, J + x);
    ScanStep<T, kOp, kLtr, 1>(d, a, b, idA, idB);
    ScanStep<T, kOp, kLtr, 2>(d, a, b, idA, idB);
    ScanStep<T, kOp, kLtr, 4>(d, a, b, idA, idB);
    if constexpr (N > 8) ScanStep<T, kOp, kLtr, 8>(d, a, b, idA, idB);
    const auto v = L::kDilate ? hn::Min(a, hn::Max(b, carry)) : hn::Max(a, hn::Min(b, carry));
    diff = hn::Or(diff, hn::Xor(v, old));
    hn::StoreU(v, d, J + x);
    carry = BroadcastLane<kLtr ? int(N - 1) : 0>(d, v);
  };
  bool changed;
  if constexpr (kLtr) {
    int64_t x = 0;
    for (; x + N <= W; x += N) block(x);
    c = hn::GetLane(carry);
    changed = SweepElements<T, kOp, kLtr>(S, I, J, x, W, c);
  } else {
    int64_t x = W;
    for (; x >= N; x -= N) block(x - N);
    c = hn::GetLane(carry);
    changed = SweepElements<T, kOp, kLtr>(S, I, J, 0, x, c);
  }
  return changed || !hn::AllTrue(d, hn::Eq(diff, hn::Zero(d)));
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
