// Vector helpers shared by the 8u16s and the low-precision row kernels; compiled once per target.
#if defined(RYM_FILTER_PIPELINE_ROWS8U_SIMD_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_ROWS8U_SIMD_INL_H_
#undef RYM_FILTER_PIPELINE_ROWS8U_SIMD_INL_H_
#else
#define RYM_FILTER_PIPELINE_ROWS8U_SIMD_INL_H_
#endif

#include <hwy/highway.h>

#include "common/convert-inl.h"
#include "common/loop_policy-inl.h"

// The lambdas of the kernels' vector loops, inlined whatever their size (an outlined loop
// body reloads its captured taps on every step).
#ifndef RYM_LOOP_LAMBDA
#define RYM_LOOP_LAMBDA HWY_ATTR __attribute__((always_inline))
#endif

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D32 = hn::ScalableTag<int32_t>;
using DF = hn::Rebind<float, D32>;
using DU8 = hn::Rebind<uint8_t, D32>;
using DS16 = hn::Rebind<int16_t, D32>;

HWY_INLINE hn::Vec<D32> LoadWide8u(const uint8_t* p) {
  return hn::PromoteTo(D32(), hn::LoadU(DU8(), p));
}

HWY_INLINE hn::Vec<DF> LoadFloat8u(const uint8_t* p) {
  return hn::ConvertTo(DF(), LoadWide8u(p));
}

// The 16-bit lanes of the exact-sum forms, the bytes that widen to them, and the int32 and
// float lanes of the same vector width.
using D16 = hn::ScalableTag<int16_t>;
using V16 = hn::Vec<D16>;
using DU8H = hn::Rebind<uint8_t, D16>;
using D32P = hn::Repartition<int32_t, D16>;
using DFP = hn::Repartition<float, D16>;

HWY_INLINE V16 LoadPromoted8u(const uint8_t* p) {
  return hn::PromoteTo(D16(), hn::LoadU(DU8H(), p));
}

#if HWY_TARGET != HWY_SCALAR
// acc plus the pairwise 16-bit products of a and b (x86 targets add adjacent lane products).
HWY_INLINE hn::Vec<D32P> PairMulAdd(V16 a, V16 b, hn::Vec<D32P> acc) {
  hn::Vec<D32P> unused = hn::Zero(D32P());
  return hn::ReorderWidenMulAccumulate(D32P(), a, b, acc, unused);
}
#endif

// VectorRun (every element one formula, a last step ending at n) with two steps a loop:
// the short vector bodies of the exact forms spend a fair share on the loop itself.
template <class Body>
HWY_INLINE size_t VectorRunTwice(size_t n, size_t N, const Body& body) {
  if (n < N) return 0;
  size_t e = 0;
  for (; e + 2 * N <= n; e += 2 * N) {
    body(e);
    body(e + N);
  }
  if (e + N <= n) {
    body(e);
    e += N;
  }
  if (e < n) body(n - N);
  return n;
}

// sum over j < K of tap(j) * load(j), lane by lane (integer lanes, so in any order; kK = K
// when fixed, 0 for any K).
template <size_t kK, class Tap, class Load>
HWY_INLINE auto IntTapSum(size_t K, const Tap& tap, const Load& load) {
  const size_t k = kK ? kK : K;
  auto acc = hn::Mul(tap(0), load(0));
  for (size_t j = 1; j < k; ++j) acc = hn::Add(acc, hn::Mul(tap(j), load(j)));
  return acc;
}

// Clamp to the int16 range, round to nearest even, narrow and store.
HWY_INLINE void StoreClampRound(hn::Vec<DF> v, int16_t* dst) {
  const DF df;
  v = OrderedMinV(v, hn::Set(df, 32767.0f));
  v = OrderedMaxV(v, hn::Set(df, -32768.0f));
  hn::StoreU(hn::DemoteTo(DS16(), hn::NearestInt(v)), DS16(), dst);
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
