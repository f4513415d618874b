// Per-target frame update of the background model (re-included once per target). A group
// of four pixels (two groups side by side on 256-bit targets: the update is bound by its
// vector steps, not by memory) runs its mode loop in one vector per slot: the decay, the
// match and background tests, the record update, the cut and the total, with lane masks for pixels
// whose own loop has ended; the rare per-lane steps (moving a matched slot up, adding a
// Gaussian, the shadow test) take the scalar forms of fgmm_pixel.h. Each lane follows the
// scalar grouped rule operation for operation, so every target gives the same bits.
#if defined(RYM_FGMM_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_FGMM_KERNELS_INL_H_
#undef RYM_FGMM_KERNELS_INL_H_
#else
#define RYM_FGMM_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

#include "common/convert-inl.h"
#include "common/fused_step-inl.h"
#include "detection/fgmm/fgmm.h"
#include "detection/fgmm/fgmm_pixel.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR

inline void UpdateGroup(const FgmmModel& m, int64_t p0, const uint8_t* px, const FgmmParams& prm,
                        const FgmmRates& r, uint8_t* mask) {
  UpdateGroupScalar(m, p0, px, prm, r, mask);
}
inline void UpdateGroupPair(const FgmmModel& m, int64_t p0, const uint8_t* px, const FgmmParams& prm,
                            const FgmmRates& r, uint8_t* mask) {
  UpdateGroupScalar(m, p0, px, prm, r, mask);
  UpdateGroupScalar(m, p0 + 4, px + 12, prm, r, mask + 4);
}

#else

// Bit l set where lane l of the mask (at most 8 lanes) is.
template <class D>
HWY_INLINE unsigned LaneBits(D d, hn::Mask<D> mask) {
  uint8_t bits[8] = {0};
  hn::StoreMaskBits(d, mask, bits);
  return bits[0] & ((1u << hn::MaxLanes(d)) - 1u);
}

// The 4 x 4 transpose in each 128-bit block: lane j of o_i is lane i of a_j.
template <class D, class V = hn::Vec<D>>
HWY_INLINE void Transpose4(D d, V a0, V a1, V a2, V a3, V& o0, V& o1, V& o2, V& o3) {
  const hn::Repartition<uint64_t, D> d64;
  const auto t0 = hn::BitCast(d64, hn::InterleaveLower(d, a0, a1)), t1 = hn::BitCast(d64, hn::InterleaveLower(d, a2, a3));
  const auto t2 = hn::BitCast(d64, hn::InterleaveUpper(d, a0, a1)), t3 = hn::BitCast(d64, hn::InterleaveUpper(d, a2, a3));
  o0 = hn::BitCast(d, hn::InterleaveLower(d64, t0, t1));
  o1 = hn::BitCast(d, hn::InterleaveUpper(d64, t0, t1));
  o2 = hn::BitCast(d, hn::InterleaveLower(d64, t2, t3));
  o3 = hn::BitCast(d, hn::InterleaveUpper(d64, t2, t3));
}

// The largest lane of each group of four, in all its lanes.
template <class D, class V = hn::Vec<D>>
HWY_INLINE V GroupMax(D, V v) {
  const V m = hn::Max(v, hn::Shuffle2301(v));
  return hn::Max(m, hn::Shuffle1032(m));
}

// L / 4 groups of four pixels side by side (L 4 or 8), lane l the pixel p0 + l. Each group
// keeps its own mode loop: it decays, stores and sums a slot only while one of its own pixels
// reaches it (the lanes of a group whose loop has ended keep their weights and totals), so
// two groups in one vector give the bits of two groups one after the other.
template <int L>
HWY_INLINE void UpdateLanes(const FgmmModel& m, int64_t p0, const uint8_t* px, const FgmmParams& prm,
                            const FgmmRates& r, uint8_t* mask) {
  const hn::FixedTag<float, L> d;
  const hn::FixedTag<int32_t, L> di;
  const hn::FixedTag<uint8_t, L> d8;
  const hn::FixedTag<float, 4> d4;
  using VF = hn::Vec<decltype(d)>;
  using MF = hn::Mask<decltype(d)>;
  const int64_t P = m.pixels;

  // The colours by channel: the 3L bytes widened in three vectors, then deinterleaved (vector
  // stores and loads of one size, which the processor forwards).
  alignas(32) int32_t wide[3 * L];
  for (int k = 0; k < 3; ++k) hn::Store(hn::PromoteTo(di, hn::LoadU(d8, px + L * k)), di, wide + L * k);
  hn::Vec<decltype(di)> i0, i1, i2;
  hn::LoadInterleaved3(di, wide, i0, i1, i2);
  const VF c0 = hn::ConvertTo(d, i0), c1 = hn::ConvertTo(d, i1), c2 = hn::ConvertTo(d, i2);
  const auto counts = hn::PromoteTo(di, hn::LoadU(d8, m.counts + p0));

  const VF keep = hn::Set(d, r.keep), negPrune = hn::Set(d, -r.prune), prune = hn::Set(d, r.prune);
  const VF a = hn::Set(d, r.a), zero = hn::Zero(d);
  const VF bgWeight = hn::Set(d, prm.backgroundWeight), bgFactor = hn::Set(d, prm.backgroundFactor);
  const VF matchFactor = hn::Set(d, prm.matchFactor);
  const VF minVar = hn::Set(d, prm.minVariance), maxVar = hn::Set(d, prm.maxVariance);
  auto limit = counts;
  VF total = zero;
  MF matched = hn::FirstN(d, 0), background = hn::FirstN(d, 0);

  const int G = prm.gaussianCount;
  for (int s = 0; s < G; ++s) {
    const auto sv = hn::Set(di, s);
    const auto activeI = hn::Lt(sv, GroupMax(di, limit));
    const MF active = hn::RebindMask(d, activeI);
    if (hn::AllFalse(d, active)) break;
    const MF own = hn::RebindMask(d, hn::Lt(sv, limit));
    float* wp = m.weights + int64_t(s) * P + p0;
    const VF w0 = hn::LoadU(d, wp);
    VF w = MulAddFused(d, w0, keep, negPrune);
    const MF test = hn::AndNot(matched, own);
    MF match = hn::FirstN(d, 0);
    VF wm = w;
    float* recAt[L] = {};
    VF r0, r1, r2, r3;  // the lanes' records: lane l's in vector l mod 4, block l / 4
    VF m0 = zero, m1 = zero, m2 = zero, v = zero;
    if (!hn::AllFalse(d, test)) {
      alignas(32) int32_t ord[L];
      hn::Store(hn::LoadU(di, m.orders + int64_t(s) * P + p0), di, ord);
      for (int l = 0; l < L; ++l) recAt[l] = m.means + 4 * (int64_t(ord[l]) * P + p0 + l);
      VF* rv[4] = {&r0, &r1, &r2, &r3};
      for (int q = 0; q < 4; ++q) {
        if constexpr (L == 4)
          *rv[q] = hn::LoadU(d, recAt[q]);
        else
          *rv[q] = hn::Combine(d, hn::LoadU(d4, recAt[q + 4]), hn::LoadU(d4, recAt[q]));
      }
      Transpose4(d, r0, r1, r2, r3, m0, m1, m2, v);
      const VF d0 = hn::Sub(m0, c0), d1 = hn::Sub(m1, c1), d2 = hn::Sub(m2, c2);
      const VF dist = hn::Add(hn::Add(hn::Mul(d1, d1), hn::Mul(d0, d0)), hn::Mul(d2, d2));
      background = hn::Or(background,
                          hn::And(test, hn::And(hn::Lt(total, bgWeight), hn::Lt(dist, hn::Mul(bgFactor, v)))));
      match = hn::And(test, hn::Lt(dist, hn::Mul(matchFactor, v)));
      if (!hn::AllFalse(d, match)) {
        wm = hn::IfThenElse(match, hn::Add(w, a), w);
        const VF k = hn::Div(a, wm);
        m0 = hn::IfThenElse(match, hn::Sub(m0, hn::Mul(k, d0)), m0);
        m1 = hn::IfThenElse(match, hn::Sub(m1, hn::Mul(k, d1)), m1);
        m2 = hn::IfThenElse(match, hn::Sub(m2, hn::Mul(k, d2)), m2);
        const VF nv = hn::Add(v, hn::Mul(k, hn::Sub(dist, v)));
        v = hn::IfThenElse(match, OrderedMinV(OrderedMaxV(nv, minVar), maxVar), v);
        matched = hn::Or(matched, match);
      }
    }
    // A matched slot keeps its weight when cut; other cut slots go to 0. Cut slots add nothing.
    const MF cut = hn::Lt(wm, prune);
    // The limits of an ended group may fall further: they only keep its loop ended.
    limit = hn::Add(limit, hn::VecFromMask(di, hn::RebindMask(di, cut)));  // all-ones lanes are -1
    hn::StoreU(hn::IfThenElse(active, hn::IfThenElse(match, wm, hn::IfThenZeroElse(cut, wm)), w0), d, wp);
    total = hn::IfThenElse(active, hn::Add(total, hn::IfThenZeroElse(cut, wm)), total);
    if (!hn::AllFalse(d, match)) {
      alignas(32) float wl[L];
      hn::Store(wm, d, wl);
      // Back to one record a lane; only matched lanes are stored.
      Transpose4(d, m0, m1, m2, v, r0, r1, r2, r3);
      alignas(32) float back[4][L];
      hn::Store(r0, d, back[0]), hn::Store(r1, d, back[1]), hn::Store(r2, d, back[2]), hn::Store(r3, d, back[3]);
      const unsigned matchBits = LaneBits(d, match);
      for (int l = 0; l < L; ++l) {
        if (!((matchBits >> l) & 1)) continue;
        std::memcpy(recAt[l], &back[l & 3][(l >> 2) * 4], 4 * sizeof(float));
        if (s == 0) continue;  // slot 0 has nowhere to move
        const PixelSlots ps = SlotsOf(m, p0 + l);
        for (int i = s; i >= 1; --i) {
          if (!(wl[l] >= ps.W(i - 1))) break;
          ps.Swap(i - 1, i);
        }
      }
    }
  }

  // Step 3 over all gaussianCount slots, then the per-lane rest.
  const VF divisor = hn::IfThenElse(hn::Eq(total, zero), hn::Set(d, 1.0f), total);
  // +0 divided by a positive divisor stays +0: slots that hold +0 in every lane (those above
  // the counts, mostly) are left as they are.
  const bool positive = hn::AllTrue(d, hn::Gt(divisor, zero));
  for (int s = 0; s < G; ++s) {
    float* wp = m.weights + int64_t(s) * P + p0;
    const VF wv = hn::LoadU(d, wp);
    if (positive && hn::AllTrue(di, hn::Eq(hn::BitCast(di, wv), hn::Zero(di)))) continue;
    hn::StoreU(hn::Div(wv, divisor), d, wp);
  }
  // Matched background pixels keep their counts and get mask 0: the common case.
  if (hn::AllTrue(d, hn::And(matched, background))) {
    std::memset(mask, 0, L);
    return;
  }
  alignas(32) float tot[L], col[3][L];
  alignas(32) int32_t lim[L], cnt[L];
  hn::Store(total, d, tot);
  hn::Store(limit, di, lim);
  hn::Store(counts, di, cnt);
  hn::Store(c0, d, col[0]);
  hn::Store(c1, d, col[1]);
  hn::Store(c2, d, col[2]);
  const unsigned matchedBits = LaneBits(d, matched), backgroundBits = LaneBits(d, background);
  for (int l = 0; l < L; ++l) {
    const PixelSlots ps = SlotsOf(m, p0 + l);
    PixelUpdate u;
    u.c[0] = col[0][l], u.c[1] = col[1][l], u.c[2] = col[2][l];
    u.n = cnt[l];
    u.total = tot[l];
    u.limit = lim[l];
    u.matched = (matchedBits >> l) & 1;
    u.background = (backgroundBits >> l) & 1;
    const int n1 = AddGaussian(ps, u, true, prm, r);
    m.counts[p0 + l] = uint8_t(n1);
    mask[l] = u.background ? 0 : ForegroundMask(ps, u, n1 < G ? n1 : G, prm);
  }
}

// Pairs of groups in one 8-lane vector where the target has 256-bit vectors (measured: the
// vector steps of a group take most of the update's time).
inline constexpr bool kGroupPairs = HWY_MAX_BYTES >= 32;

inline void UpdateGroup(const FgmmModel& m, int64_t p0, const uint8_t* px, const FgmmParams& prm,
                        const FgmmRates& r, uint8_t* mask) {
  UpdateLanes<4>(m, p0, px, prm, r, mask);
}

inline void UpdateGroupPair(const FgmmModel& m, int64_t p0, const uint8_t* px, const FgmmParams& prm,
                            const FgmmRates& r, uint8_t* mask) {
  if constexpr (kGroupPairs) {
    UpdateLanes<8>(m, p0, px, prm, r, mask);
  } else {
    UpdateLanes<4>(m, p0, px, prm, r, mask);
    UpdateLanes<4>(m, p0 + 4, px + 12, prm, r, mask + 4);
  }
}

#endif  // HWY_TARGET == HWY_SCALAR

void FgmmUpdateFrameV(const FgmmModel& m, const FgmmParams& p, const FgmmRates& r, const uint8_t* src,
                      int64_t srcStep, uint8_t* dst, int64_t dstStep) {
  const int64_t grouped = m.width & ~int64_t(3);
  for (int64_t y = 0; y < m.height; ++y) {
    const uint8_t* s = src + RowOffset(y, srcStep);
    uint8_t* d = dst + RowOffset(y, dstStep);
    const int64_t row = y * m.width;
    int64_t x = 0;
    for (; x + 8 <= grouped; x += 8) UpdateGroupPair(m, row + x, s + 3 * x, p, r, d + x);
    for (; x < grouped; x += 4) UpdateGroup(m, row + x, s + 3 * x, p, r, d + x);
    for (; x < m.width; ++x) d[x] = UpdateSingle(m, row + x, s + 3 * x, p, r);
  }
}

#if HWY_TARGET != HWY_SCALAR
// The background image of L pixels side by side (lane l the pixel p0 + l): the slot loop of
// BackgroundPixel with one vector per slot, a lane dropping out after its last slot (its count,
// or the slot whose weight sum passes backgroundWeight). Each lane follows BackgroundPixel
// operation for operation, so every target gives the same bits.
template <int L>
HWY_INLINE void BackgroundLanes(const FgmmModel& m, int64_t p0, float backgroundWeight, uint8_t* out) {
  const hn::FixedTag<float, L> d;
  const hn::FixedTag<int32_t, L> di;
  const hn::FixedTag<uint8_t, L> d8;
  const hn::FixedTag<float, 4> d4;
  using VF = hn::Vec<decltype(d)>;
  const int64_t P = m.pixels;
  const auto counts = hn::PromoteTo(di, hn::LoadU(d8, m.counts + p0));
  const VF bgWeight = hn::Set(d, backgroundWeight), zero = hn::Zero(d);
  VF wsum = zero, acc0 = zero, acc1 = zero, acc2 = zero;
  auto open = hn::Gt(counts, hn::Zero(di));  // lanes whose loop goes on
  for (int s = 0;; ++s) {
    const auto live = hn::And(open, hn::Lt(hn::Set(di, s), counts));
    if (hn::AllFalse(di, live)) break;
    const auto active = hn::RebindMask(d, live);
    const unsigned bits = LaneBits(di, live);
    alignas(32) int32_t ord[L];
    hn::Store(hn::LoadU(di, m.orders + int64_t(s) * P + p0), di, ord);
    // The lanes' records, one a lane (ended lanes read none): lane l's in vector l mod 4,
    // block l / 4, then transposed to the channels.
    alignas(16) static constexpr float kNone[4] = {0, 0, 0, 0};
    const float* recAt[L];
    for (int l = 0; l < L; ++l) recAt[l] = (bits >> l) & 1 ? m.means + 4 * (int64_t(ord[l]) * P + p0 + l) : kNone;
    VF r[4];
    for (int q = 0; q < 4; ++q) {
      if constexpr (L == 4)
        r[q] = hn::LoadU(d, recAt[q]);
      else
        r[q] = hn::Combine(d, hn::LoadU(d4, recAt[q + 4]), hn::LoadU(d4, recAt[q]));
    }
    VF m0, m1, m2, unusedVariance;
    Transpose4(d, r[0], r[1], r[2], r[3], m0, m1, m2, unusedVariance);
    const VF w = hn::LoadU(d, m.weights + int64_t(s) * P + p0);
    wsum = hn::IfThenElse(active, hn::Add(wsum, w), wsum);
    acc0 = hn::IfThenElse(active, MulAddFused(d, w, m0, acc0), acc0);
    acc1 = hn::IfThenElse(active, MulAddFused(d, w, m1, acc1), acc1);
    acc2 = hn::IfThenElse(active, MulAddFused(d, w, m2, acc2), acc2);
    open = hn::AndNot(hn::RebindMask(di, hn::And(active, hn::Gt(wsum, bgWeight))), open);
  }
  // acc / wsum as BackgroundByte forms it: held to [0, 255] by the same ordered selections
  // (2^31 and more, +inf included, give 255; NaN gives 0), then rounded in the current mode
  // by adding and removing 1.5 x 2^23, exact in that range.
  const VF magic = hn::Set(d, 12582912.0f), top = hn::Set(d, 255.0f);
  const auto nonzero = hn::Ne(wsum, zero);
  VF ch[3] = {acc0, acc1, acc2};
  alignas(32) int32_t v[3][L];
  for (int c = 0; c < 3; ++c) {
    const VF q = OrderedMinV(OrderedMaxV(hn::Div(ch[c], wsum), zero), top);
    const VF rounded = hn::Sub(hn::Add(q, magic), magic);
    hn::Store(hn::ConvertTo(di, hn::IfThenElseZero(nonzero, rounded)), di, v[c]);
  }
  for (int l = 0; l < L; ++l)
    for (int c = 0; c < 3; ++c) out[3 * l + c] = uint8_t(v[c][l]);
}
#endif

// The background image, row by row: groups of eight (four on 128-bit targets) pixels, then
// the last pixels of the row one at a time.
void FgmmBackgroundFrameV(const FgmmModel& m, float backgroundWeight, uint8_t* dst, int64_t dstStep) {
  for (int64_t y = 0; y < m.height; ++y) {
    uint8_t* d = dst + RowOffset(y, dstStep);
    const int64_t row = y * m.width;
    int64_t x = 0;
#if HWY_TARGET != HWY_SCALAR
    constexpr int L = HWY_MAX_BYTES >= 32 ? 8 : 4;
    for (; x + L <= m.width; x += L) BackgroundLanes<L>(m, row + x, backgroundWeight, d + 3 * x);
#endif
    for (; x < m.width; ++x) BackgroundPixel(m, row + x, backgroundWeight, d + 3 * x);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // include guard
