// Row kernels of the 32f norm groupings, re-included once per target. Each grouping's lanes
// (16-lane A and B, 8-lane C) are 16 / N or 8 / N vectors of N lanes, so every target forms
// the same partial sums and maxima; the short parts of a row (a 4-group, the permuted 8-block
// of the three-channel forms, the scalar tail) run on the stored lanes.
#if defined(RYM_STATISTICS_NORM_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_STATISTICS_NORM_KERNELS_INL_H_
#undef RYM_STATISTICS_NORM_KERNELS_INL_H_
#else
#define RYM_STATISTICS_NORM_KERNELS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

#include "common/machine.h"
#include "common/fused_step-inl.h"
#include "statistics/frame/pixel_loads-inl.h"
#include "statistics/norm/norm_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace rym {
namespace stats {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using rym::stats::NormGrouping;
using rym::stats::NormMaxGrouping;
using rym::stats::NormMaxima32f;
using rym::stats::NormTerm;
using rym::stats::NormSums32f;

// |v| by clearing the sign bit: -0.0 gives +0.0, a NaN stays a NaN.
inline float AbsBits(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u &= 0x7FFFFFFFu;
  std::memcpy(&v, &u, 4);
  return v;
}
template <class D, class V>
HWY_INLINE V AbsBitsV(D d, V v) {
  const hn::RebindToUnsigned<D> du;
  return hn::BitCast(d, hn::And(hn::BitCast(du, v), hn::Set(du, 0x7FFFFFFFu)));
}

// The larger by the ordered rule: p when p > q, else q (a NaN on either side gives q).
inline float MaxRule(float p, float q) { return p > q ? p : q; }
template <class V>
HWY_INLINE V MaxRuleV(V p, V q) {
  return hn::IfThenElse(hn::Gt(p, q), p, q);
}

// The mask byte rule on the stored lanes.
inline bool Sel(const uint8_t* mask, int64_t x) { return mask[x] != 0; }

// The eight-block order of the three-channel groupings.
constexpr int kPermute8[8] = {0, 3, 6, 1, 4, 7, 2, 5};

// The element of pixel x: a value, or a difference rounded to single precision.
template <int C, NormTerm T>
inline float ScalarTerm(const float* src, const float* src2, int64_t x) {
  if constexpr (T == NormTerm::kDiff) return src[x * C] - src2[x * C];
  return src[x * C];
}
template <int C, NormTerm T, class D>
HWY_INLINE hn::VFromD<D> LoadTerms(D d, const float* src, const float* src2, int64_t x) {
  const auto v = LoadPixels<C>(d, src, x);
  if constexpr (T == NormTerm::kDiff) return hn::Sub(v, LoadPixels<C>(d, src2, x));
  return v;
}

// ---- Fused steps with a deferred check ----
// a * b + c as MulAddFused forms it, for every lane that `unsure` leaves clear. Targets
// without FMA form the f32 step in f64 as MulAddFusedF64 does, and instead of branching to
// the careful form they mark (ORed into unsure, all-ones int32 lanes) each lane whose sum is
// an f32 midpoint or whose result is at or below the least normal f32. A caller runs a span
// of steps this way, with no branch and no call in its loop (which kept its accumulators in
// memory), and repeats the span with MulAddFused when FusedAllSure is false. Elsewhere every
// lane is sure.
template <class D, class V = hn::VFromD<D>>
HWY_INLINE V MulAddFusedDeferred(D d, V a, V b, V c, hn::VFromD<hn::RebindToSigned<D>>& unsure) {
#if !HWY_NATIVE_FMA && HWY_TARGET != HWY_SCALAR
  if constexpr (std::is_same_v<hn::TFromD<D>, float> && HWY_HAVE_FLOAT64 &&
                hn::MaxLanes(d) >= 2) {
    const hn::RebindToSigned<D> di;
    const rym::HWY_NAMESPACE::FusedStepF64<D> f = rym::HWY_NAMESPACE::FusedStepInF64(d, a, b, c);
    unsure = hn::Or(unsure, hn::VecFromMask(di, hn::Or(f.midpoint, f.small)));
    return f.r;
  }
#endif
  (void)unsure;
  return rym::HWY_NAMESPACE::MulAddFused(d, a, b, c);
}

// True where no lane of a span's MulAddFusedDeferred steps was marked unsure.
template <class D>
HWY_INLINE bool FusedAllSure(D d, hn::VFromD<hn::RebindToSigned<D>> unsure) {
  const hn::RebindToSigned<D> di;
  (void)d;
  return hn::AllTrue(di, hn::Eq(unsure, hn::Zero(di)));
}

// One pass of a row; with kDeferred the fused steps defer their check, and the pass returns
// false where a lane was unsure (its sums then stand for nothing).
template <NormGrouping G, NormTerm T, bool kDeferred>
bool NormSumRowPass(const float* src, const float* src2, const uint8_t* HWY_RESTRICT mask, int64_t w,
                    NormSums32f* out) {
  constexpr bool kL2 = G == NormGrouping::kS2 || G == NormGrouping::kS3L2 || G == NormGrouping::kS5 ||
                      G == NormGrouping::kR1L2 || G == NormGrouping::kR3L2;
  constexpr int C = (G == NormGrouping::kS3L1 || G == NormGrouping::kS3L2 || G == NormGrouping::kR3L1 ||
                     G == NormGrouping::kR3L2)
                        ? 3
                        : 1;
  const hn::CappedTag<float, 8> d;
  constexpr size_t kN = hn::MaxLanes(d);
  constexpr size_t k16 = 16 / kN, k8 = 8 / kN;
  using V = hn::Vec<decltype(d)>;
  const hn::RebindToSigned<decltype(d)> di;
  auto unsure = hn::Zero(di);
  auto fused = [&](V a, V b, V c) {
    if constexpr (kDeferred) {
      return MulAddFusedDeferred(d, a, b, c, unsure);
    } else {
      return rym::HWY_NAMESPACE::MulAddFused(d, a, b, c);
    }
  };
  // The value of pixels x.. (+0.0 where not selected), and its term added to a partial sum.
  auto value = [&](int64_t x) {
    const auto v = LoadTerms<C, T>(d, src, src2, x);
    return hn::IfThenElseZero(LoadSelected(d, mask, x), kL2 ? v : AbsBitsV(d, v));
  };
  auto add = [&](V acc, int64_t x) {
    const V v = value(x);
    if constexpr (kL2) {
      return fused(v, v, acc);
    } else {
      return hn::Add(acc, v);
    }
  };
  auto term = [&](float acc, int64_t x) -> float {
    if (!Sel(mask, x)) return acc;
    const float v = ScalarTerm<C, T>(src, src2, x);
    return kL2 ? FusedMulAdd(v, v, acc) : acc + AbsBits(v);
  };
  const int64_t b32 = w & ~int64_t(31), b16 = w & ~int64_t(15), b8 = w & ~int64_t(7), b4 = w & ~int64_t(3);
  float s = 0.0f;
  if constexpr (G == NormGrouping::kR3L1 || G == NormGrouping::kR3L2) {
    // Each 16-block b: P[c] = (v(b + c + 8) + v(b + c)) + P[c] for L1, and
    // P[c] = fma(e(b + c), e(b + c), r) + P[c] with r = e(b + c + 8)^2 rounded for L2; then the
    // 8-block in column order into P.
    V p[k8];
    for (size_t j = 0; j < k8; ++j) p[j] = hn::Zero(d);
    for (int64_t x0 = 0; x0 < b16; x0 += 16)
      for (size_t j = 0; j < k8; ++j) {
        const V lo = value(x0 + int64_t(j * kN)), hi = value(x0 + 8 + int64_t(j * kN));
        if constexpr (kL2) {
          p[j] = hn::Add(fused(lo, lo, hn::Mul(hi, hi)), p[j]);
        } else {
          p[j] = hn::Add(hn::Add(hi, lo), p[j]);
        }
      }
    if (b8 > b16)
      for (size_t j = 0; j < k8; ++j) p[j] = add(p[j], b16 + int64_t(j * kN));
    for (size_t j = 0; j < k8; ++j) hn::StoreU(p[j], d, out->c + j * kN);
    for (int64_t x = b8; x < w; ++x) s = term(s, x);
    for (float& f : out->f) f = 0.0f;
  } else if constexpr (G == NormGrouping::kS4 || G == NormGrouping::kS5 || G == NormGrouping::kR1L2) {
    // S4, R1L2: both halves of a 32-block into A. S5: halves into A and B, then F = B + A. Then
    // the 16-block into A (F), C = A[k] + A[8 + k], the 8-block (and for S4 the 4-group) into C.
    V a[k16], b[k16], c[k8];
    for (size_t j = 0; j < k16; ++j) a[j] = b[j] = hn::Zero(d);
    for (int64_t x0 = 0; x0 < b32; x0 += 32) {
      for (size_t j = 0; j < k16; ++j) a[j] = add(a[j], x0 + int64_t(j * kN));
      for (size_t j = 0; j < k16; ++j) {
        if constexpr (G != NormGrouping::kS5) {
          a[j] = add(a[j], x0 + 16 + int64_t(j * kN));
        } else {
          b[j] = add(b[j], x0 + 16 + int64_t(j * kN));
        }
      }
    }
    if constexpr (G == NormGrouping::kS5)
      for (size_t j = 0; j < k16; ++j) a[j] = hn::Add(b[j], a[j]);
    if (b16 > b32)
      for (size_t j = 0; j < k16; ++j) a[j] = add(a[j], b32 + int64_t(j * kN));
    for (size_t j = 0; j < k8; ++j) c[j] = hn::Add(a[j], a[j + k8]);
    if (b8 > b16)
      for (size_t j = 0; j < k8; ++j) c[j] = add(c[j], b16 + int64_t(j * kN));
    for (size_t j = 0; j < k8; ++j) hn::StoreU(c[j], d, out->c + j * kN);
    int64_t tail = b8;
    if constexpr (G == NormGrouping::kS4) {
      if (b4 > b8)
        for (int k = 0; k < 4; ++k) out->c[k] = term(out->c[k], b8 + k);
      tail = b4;
    }
    for (int64_t x = tail; x < w; ++x) s = term(s, x);
    for (float& f : out->f) f = 0.0f;
  } else if constexpr (C == 1) {
    V a[k16], b[k16], c1[k8], c2[k8];
    for (size_t j = 0; j < k16; ++j) a[j] = b[j] = hn::Zero(d);
    for (size_t j = 0; j < k8; ++j) c1[j] = c2[j] = hn::Zero(d);
    for (int64_t x0 = 0; x0 < b32; x0 += 32)
      for (size_t j = 0; j < k16; ++j) {
        a[j] = add(a[j], x0 + int64_t(j * kN));
        b[j] = add(b[j], x0 + 16 + int64_t(j * kN));
      }
    int64_t tail = b4;
    if constexpr (G == NormGrouping::kS1) {
      // F = A + B; the 16-block into F; the 8-block and the 4-group into C.
      for (size_t j = 0; j < k16; ++j) a[j] = hn::Add(a[j], b[j]);
      if (b16 > b32)
        for (size_t j = 0; j < k16; ++j) a[j] = add(a[j], b32 + int64_t(j * kN));
      if (b8 > b16)
        for (size_t j = 0; j < k8; ++j) c1[j] = add(c1[j], b16 + int64_t(j * kN));
      for (size_t j = 0; j < k16; ++j) hn::StoreU(a[j], d, out->f + j * kN);
      for (size_t j = 0; j < k8; ++j) hn::StoreU(c1[j], d, out->c + j * kN);
      if (b4 > b8)
        for (int k = 0; k < 4; ++k) out->c[k] = term(out->c[k], b8 + k);
    } else {
      // The 16-block halves into C1 and C2, the 8-block into C1; F = B + A, C = C2 + C1.
      if (b16 > b32)
        for (size_t j = 0; j < k8; ++j) {
          c1[j] = add(c1[j], b32 + int64_t(j * kN));
          c2[j] = add(c2[j], b32 + 8 + int64_t(j * kN));
        }
      if (b8 > b16)
        for (size_t j = 0; j < k8; ++j) c1[j] = add(c1[j], b16 + int64_t(j * kN));
      for (size_t j = 0; j < k16; ++j) hn::StoreU(hn::Add(b[j], a[j]), d, out->f + j * kN);
      for (size_t j = 0; j < k8; ++j) hn::StoreU(hn::Add(c2[j], c1[j]), d, out->c + j * kN);
      tail = b8;
    }
    for (int64_t x = tail; x < w; ++x) s = term(s, x);
  } else {
    // Each 16-block into A; C = A[k] + A[8 + k]; the 8-block in the permuted order.
    V a[k16];
    for (size_t j = 0; j < k16; ++j) a[j] = hn::Zero(d);
    for (int64_t x0 = 0; x0 < b16; x0 += 16)
      for (size_t j = 0; j < k16; ++j) a[j] = add(a[j], x0 + int64_t(j * kN));
    for (size_t j = 0; j < k8; ++j) hn::StoreU(hn::Add(a[j], a[j + k8]), d, out->c + j * kN);
    if (b8 > b16)
      for (int i = 0; i < 8; ++i) out->c[i] = term(out->c[i], b16 + kPermute8[i]);
    for (int64_t x = b8; x < w; ++x) s = term(s, x);
    for (float& f : out->f) f = 0.0f;
  }
  out->s = s;
  return FusedAllSure(d, unsure);
}

// Targets without FMA run the row with the deferred check first, and again with the checked
// step in the rare row where a lane was unsure; both give the bits of the checked pass.
template <NormGrouping G, NormTerm T>
void NormSumRowKernel(const float* src, const float* src2, const uint8_t* HWY_RESTRICT mask, int64_t w,
                      NormSums32f* out) {
#if !HWY_NATIVE_FMA && HWY_TARGET != HWY_SCALAR
  if (NormSumRowPass<G, T, true>(src, src2, mask, w, out)) return;
#endif
  NormSumRowPass<G, T, false>(src, src2, mask, w, out);
}

template <NormMaxGrouping G, NormTerm T>
void NormMaxRowKernel(const float* src, const float* src2, const uint8_t* HWY_RESTRICT mask, int64_t w,
                      NormMaxima32f* st) {
  constexpr int C = G == NormMaxGrouping::kM3 ? 3 : 1;
  const hn::CappedTag<float, 8> d;
  constexpr size_t kN = hn::MaxLanes(d);
  constexpr size_t k16 = 16 / kN;
  using V = hn::Vec<decltype(d)>;
  // A selected lane takes the rule's maximum; an unselected lane is left alone.
  auto update = [&](V m, int64_t x) {
    const V t = AbsBitsV(d, LoadTerms<C, T>(d, src, src2, x));
    return hn::IfThenElse(LoadSelected(d, mask, x), MaxRuleV(m, t), m);
  };
  // The term where selected, +0.0 elsewhere: both enter the rule.
  auto termOrZero = [&](int64_t x) { return Sel(mask, x) ? AbsBits(ScalarTerm<C, T>(src, src2, x)) : 0.0f; };
  const int64_t b32 = w & ~int64_t(31), b16 = w & ~int64_t(15), b8 = w & ~int64_t(7), b4 = w & ~int64_t(3);
  V a[k16];
  for (size_t j = 0; j < k16; ++j) a[j] = hn::LoadU(d, st->a + j * kN);
  int64_t tail;
  if constexpr (C == 1) {
    V b[k16];
    for (size_t j = 0; j < k16; ++j) b[j] = hn::LoadU(d, st->b + j * kN);
    for (int64_t x0 = 0; x0 < b32; x0 += 32) {
      for (size_t j = 0; j < k16; ++j) a[j] = update(a[j], x0 + int64_t(j * kN));
      for (size_t j = 0; j < k16; ++j) {
        if constexpr (G == NormMaxGrouping::kM1) {
          b[j] = update(b[j], x0 + 16 + int64_t(j * kN));
        } else {
          a[j] = update(a[j], x0 + 16 + int64_t(j * kN));
        }
      }
    }
    if constexpr (G == NormMaxGrouping::kM1)
      for (size_t j = 0; j < k16; ++j) a[j] = MaxRuleV(a[j], b[j]);  // every row, blocks or not
    if (b16 > b32)
      for (size_t j = 0; j < k16; ++j) a[j] = update(a[j], b32 + int64_t(j * kN));
    for (size_t j = 0; j < k16; ++j) {
      hn::StoreU(a[j], d, st->a + j * kN);
      hn::StoreU(b[j], d, st->b + j * kN);
    }
    if (b8 > b16)
      for (int k = 0; k < 8; ++k) st->c[k] = MaxRule(st->c[k], termOrZero(b16 + k));
    if (b4 > b8) {
      for (int k = 0; k < 4; ++k) st->c[k] = MaxRule(st->c[k], termOrZero(b8 + k));
      for (int k = 4; k < 8; ++k) st->c[k] = MaxRule(st->c[k], 0.0f);
    }
    tail = b4;
  } else {
    for (int64_t x0 = 0; x0 < b16; x0 += 16)
      for (size_t j = 0; j < k16; ++j) a[j] = update(a[j], x0 + int64_t(j * kN));
    for (size_t j = 0; j < k16; ++j) hn::StoreU(a[j], d, st->a + j * kN);
    if (b8 > b16)
      for (int i = 0; i < 8; ++i) st->c[i] = MaxRule(st->c[i], termOrZero(b16 + kPermute8[i]));
    tail = b8;
  }
  for (int64_t x = tail; x < w; ++x)
    if (Sel(mask, x)) st->s = MaxRule(st->s, AbsBits(ScalarTerm<C, T>(src, src2, x)));
}

}  // namespace HWY_NAMESPACE
}  // namespace stats
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif
