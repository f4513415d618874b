// The size-3 column kernel from 16s rows to 8u over sources the caller has bounded (such as
// the outputs of a row pass it ran itself), in exact integer sums. Re-included once per target.
//
// With symmetric taps (K0 = K2), r = 1 / divisor = +-2^-m and every source within
// -bound .. bound, where bound <= 16383 and bound x (|K0| + |K1| + |K2|) <= 2^24:
// - a = S0 + S2 fits int16 (|a| <= 2 bound), and S = K0 a + K1 S1 = sum K_i S_i fits int32
//   (|S| <= 2^24), so one pairwise multiply-add of the pair (a, S1) with (K0, K1) forms S;
//   f32(S) and f32(S) x r are exact, and the rounding conversion gives S x r rounded to
//   nearest even, saturated by the packs.
// - Every float form of the plain kernel gives that same value: each of its products is an
//   integer K_i S_i times a power of two (the pair loads' S_i x 2^16 with the taps over 2^16
//   included), each partial sum an integer of at most bound x sum |K_i| <= 2^24 in magnitude
//   times the same power of two, so every rounding of the chain (products, fused steps, the
//   one-at-a-time columns' forms) is exact and the chain ends at S x r exactly; the same
//   rounding to nearest even and saturation follow. Hence one formula for every column and
//   row, whatever the width, the row grouping or the target.
// The rows go one at a time along their whole width, so each destination row is written in
// one stream of whole-vector stores (the sliding float form writes the rows of a block half a
// vector at a time each, which took about half of the 8u Gaussian's time at size 3).
#if defined(RYM_FILTER_PIPELINE_COLUMN_BOUNDED3_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FILTER_PIPELINE_COLUMN_BOUNDED3_INL_H_
#undef RYM_FILTER_PIPELINE_COLUMN_BOUNDED3_INL_H_
#else
#define RYM_FILTER_PIPELINE_COLUMN_BOUNDED3_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "common/divisor.h"
#include "common/pack-inl.h"
#include "filter/pipeline/columns/column_exact-inl.h"
#include "filter/pipeline/columns/column_shared.h"
#include "rymcv.h"

RYM_COLUMN_BEGIN

namespace column_detail {

struct BoundedSym3 {
  bool use = false;
  int16_t k0 = 0, k1 = 0;
  float r = 0.0f;
};

inline BoundedSym3 PlanBoundedSym3(const int16_t* K, int32_t divisor, int32_t bound) {
  BoundedSym3 p;
  if (K[0] != K[2] || bound < 0 || bound > 16383 || PowerOfTwoMagnitude(divisor) == 0) return p;
  if (AbsTapSum(K, 3) * bound > (int64_t(1) << 24)) return p;
  p.k0 = K[0];
  p.k1 = K[1];
  p.r = FloatReciprocal(divisor);
  p.use = true;
  return p;
}

#if RYM_COLUMN_PAIRS
// Output row `out`, columns [0, W), W >= Lanes(int16), from its source rows s0, s1, s2: steps
// of two vectors of 16-bit results stored as one vector of bytes, then one step of one vector
// where W is shorter; the last step of each kind ends at W and writes some elements again.
// One row at a time with whole-vector stores: half-vector stores, and the stores of several
// rows interleaved, stream to memory much slower (about twice the time of the whole pass).
HWY_NOINLINE void BoundedSym3Row(const int16_t* s0, const int16_t* s1, const int16_t* s2,
                                 uint8_t* out, size_t W, const BoundedSym3& plan) {
  const hn::ScalableTag<int16_t> d16;
  const hn::RepartitionToWide<decltype(d16)> d32;
  const hn::Repartition<float, decltype(d16)> df;
  const hn::Repartition<uint8_t, decltype(d16)> d8;
  const hn::Rebind<uint8_t, decltype(d16)> d8h;
  using V16 = hn::VFromD<decltype(d16)>;
  const size_t N = hn::Lanes(d16);
  const V16 taps = PairLanes(d16, plan.k0, plan.k1);
  const auto rv = hn::Set(df, plan.r);
  // The pairs (a, S1) interleave within each 128-bit block; the per-block pack of the two
  // halves puts the 16-bit results back in memory order.
  auto sums = [&](size_t x) {
    const V16 b = hn::LoadU(d16, s1 + x);
    const V16 a = hn::Add(hn::LoadU(d16, s0 + x), hn::LoadU(d16, s2 + x));
    auto unused = hn::Zero(d32);
    const auto lo = hn::ReorderWidenMulAccumulate(d32, hn::InterleaveLower(d16, a, b), taps,
                                                  hn::Zero(d32), unused);
    const auto hi = hn::ReorderWidenMulAccumulate(d32, hn::InterleaveUpper(d16, a, b), taps,
                                                  hn::Zero(d32), unused);
    return hn::ReorderDemote2To(d16, CvtCurrentModeToI32(df, hn::Mul(hn::ConvertTo(df, lo), rv)),
                                CvtCurrentModeToI32(df, hn::Mul(hn::ConvertTo(df, hi), rv)));
  };
  const size_t done = VectorRun(W, 2 * N, [&](size_t x) {
    hn::StoreU(PackInOrder<uint8_t>(sums(x), sums(x + N)), d8, out + x);
  });
  if (done == 0) VectorRun(W, N, [&](size_t x) { hn::StoreU(hn::DemoteTo(d8h, sums(x)), d8h, out + x); });
}
#endif  // RYM_COLUMN_PAIRS

}  // namespace column_detail

// Takes the call where the bounded form applies (pair targets, W >= Lanes(int16)) and returns
// true; else writes nothing and returns false, and the caller runs the plain kernel.
inline bool ColumnFilterK3Bounded_16s8u(const int16_t* const* ppSrc, uint8_t* pDst,
                                        int32_t dstStep, RymSize32 size, const int16_t* pKernel,
                                        int32_t divisor, int32_t inputBound) {
#if RYM_COLUMN_PAIRS
  using namespace column_detail;
  const BoundedSym3 plan = PlanBoundedSym3(pKernel, divisor, inputBound);
  const size_t W = size_t(size.width);
  if (!plan.use || W < hn::Lanes(hn::ScalableTag<int16_t>())) return false;
  for (int32_t y = 0; y < size.height; ++y) {
    BoundedSym3Row(ppSrc[y], ppSrc[y + 1], ppSrc[y + 2], pDst + RowOffset(dstStep, y), W, plan);
  }
  return true;
#else
  (void)ppSrc, (void)pDst, (void)dstStep, (void)size, (void)pKernel, (void)divisor,
      (void)inputBound;
  return false;
#endif
}

RYM_COLUMN_END

#endif  // include guard
