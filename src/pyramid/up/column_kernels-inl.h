// Layer-up vertical pass, compiled once per target: destination rows from the T rows their
// samples reach, fused in registers (ColumnRow*) or accumulated a term at a time in memory
// where more terms reach a row than the fused form holds.
#if defined(RYM_PYRAMID_UP_COLUMN_KERNELS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RYM_PYRAMID_UP_COLUMN_KERNELS_INL_H_
#undef RYM_PYRAMID_UP_COLUMN_KERNELS_INL_H_
#else
#define RYM_PYRAMID_UP_COLUMN_KERNELS_INL_H_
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

void AxpyRow32f(float* acc, const float* t, float w, int64_t n) {
  VectorRunScalarTail<float>(n, [&](auto d, int64_t e) {
    hn::StoreU(MulAddFused(d, hn::Set(d, w), hn::LoadU(d, t + e), hn::LoadU(d, acc + e)), d, acc + e);
  });
}

void ScaleRow32f(float* p, float s, int64_t n) {
  VectorRunScalarTail<float>(n, [&](auto d, int64_t e) { hn::StoreU(hn::Mul(hn::LoadU(d, p + e), hn::Set(d, s)), d, p + e); });
}

void AddExactRow8u(int32_t* acc, const int32_t* t, int32_t tap, int64_t n) {
  VectorRunScalarTail<int32_t>(n, [&](auto di, int64_t e) {
    const auto term = WrapMulV(di, hn::Set(di, tap), hn::LoadU(di, t + e));
    hn::StoreU(WrapAddV(di, hn::LoadU(di, acc + e), term), di, acc + e);
  });
}

// acc += trunc(f * (tapJm1 * u - tapJ * u, fused) + tapJ * u, fused), u = float(t).
void AddFracRow8u(int32_t* acc, const int32_t* t, float f, float tapJ, float tapJm1, int64_t n) {
  VectorRunScalarTail<int32_t>(n, [&](auto di, int64_t e) {
    const hn::RebindToFloat<decltype(di)> df;
    const auto u = hn::ConvertTo(df, hn::LoadU(di, t + e));
    const auto p = hn::Mul(hn::Set(df, tapJ), u);
    const auto dd = MulAddFused(df, hn::Set(df, tapJm1), u, hn::Neg(p));
    const auto term = CvtTruncToI32V(df, MulAddFused(df, hn::Set(df, f), dd, p));
    hn::StoreU(WrapAddV(di, hn::LoadU(di, acc + e), term), di, acc + e);
  });
}

// d = clamp(trunc(float(acc) * ninv + 2^21, fused) >> 22, 0, 255).
void StoreRow8u(uint8_t* d, const int32_t* acc, float ninv, int64_t n) {
  VectorRunScalarTail<int32_t>(n, [&](auto di, int64_t e) {
    const hn::RebindToFloat<decltype(di)> df;
    const hn::Rebind<uint8_t, decltype(di)> d8;
    const auto v = MulAddFused(df, hn::ConvertTo(df, hn::LoadU(di, acc + e)), hn::Set(df, ninv),
                               hn::Set(df, 2097152.0f));
    hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<22>(CvtTruncToI32V(df, v))), d8, d + e);
  });
}

// The 16u value of v: v > 65535 ? 65535 : low 16 bits of trunc(max(0, v)), max the ordered
// selection. That is trunc(v) saturated to 0 .. 65535 once v is held to at most 65536 (the
// selection 65536 < v ? 65536 : v keeps NaN, whose truncation, like that of every negative
// value, saturates to 0).
template <class DF>
HWY_INLINE hn::Vec<hn::Rebind<uint16_t, DF>> Store16uLanes(DF df, hn::Vec<DF> v) {
  const hn::Rebind<uint16_t, DF> d16;
  return hn::DemoteTo(d16, CvtTruncToI32V(df, OrderedMinV(hn::Set(df, 65536.0f), v)));
}

// d = acc * recip > 65535 ? 65535 : low 16 bits of trunc(max(0, acc * recip)).
void StoreRow16u(uint16_t* d, const float* acc, float recip, int64_t n) {
  VectorRunScalarTail<float>(n, [&](auto df, int64_t e) {
    const hn::Rebind<uint16_t, decltype(df)> d16;
    hn::StoreU(Store16uLanes(df, hn::Mul(hn::LoadU(df, acc + e), hn::Set(df, recip))), d16, d + e);
  });
}

// Fused vertical rows: each vector of the destination row sums its terms in registers.
template <class D>
HWY_INLINE hn::Vec<D> SumTerms8u(D di, const LayerUpRowTerms& tm, int64_t e) {
  const hn::RebindToFloat<D> df;
  auto acc = hn::Zero(di);
  for (int q = 0; q < tm.n; ++q) {
    const auto tv = hn::LoadU(di, static_cast<const int32_t*>(tm.rows[q]) + e);
    if (tm.exact[q]) {
      acc = WrapAddV(di, acc, WrapMulV(di, hn::Set(di, tm.tap[q]), tv));
      continue;
    }
    const auto u = hn::ConvertTo(df, tv);
    const auto p = hn::Mul(hn::Set(df, tm.tapJ[q]), u);
    const auto dd = MulAddFused(df, hn::Set(df, tm.tapJm1[q]), u, hn::Neg(p));
    acc = WrapAddV(di, acc, CvtTruncToI32V(df, MulAddFused(df, hn::Set(df, tm.f[q]), dd, p)));
  }
  return acc;
}
template <class DF>
HWY_INLINE hn::Vec<DF> SumTermsF(DF df, const LayerUpRowTerms& tm, int64_t e) {
  auto acc = hn::Zero(df);
  for (int q = 0; q < tm.n; ++q)
    acc = MulAddFused(df, hn::Set(df, tm.w[q]), hn::LoadU(df, static_cast<const float*>(tm.rows[q]) + e), acc);
  return acc;
}

// The byte of a summed 8u column value: clamp(trunc(float(v) ninv + 2^21, fused) >> 22).
template <class D>
HWY_INLINE void StoreColumn8u(D, hn::Vec<D> sum, float ninv, uint8_t* d) {
  const hn::RebindToFloat<D> df;
  const hn::Rebind<uint8_t, D> d8;
  const auto v = MulAddFused(df, hn::ConvertTo(df, sum), hn::Set(df, ninv), hn::Set(df, 2097152.0f));
  // DemoteTo saturates to 0..255.
  hn::StoreU(hn::DemoteTo(d8, hn::ShiftRight<22>(CvtTruncToI32V(df, v))), d8, d);
}

// K exact terms, unrolled with the taps held in registers (the usual case: integer rates).
template <int K>
void ColumnRow8uExact(uint8_t* d, const LayerUpRowTerms& tm, float ninv, int64_t n) {
  const int32_t* rows[K];
  int32_t taps[K];
  for (int q = 0; q < K; ++q) {
    rows[q] = static_cast<const int32_t*>(tm.rows[q]);
    taps[q] = tm.tap[q];
  }
  auto sum = [&](auto di, int64_t e) {
    auto acc = hn::Zero(di);
    for (int q = 0; q < K; ++q) acc = WrapAddV(di, acc, WrapMulV(di, hn::Set(di, taps[q]), hn::LoadU(di, rows[q] + e)));
    return acc;
  };
  int64_t e0 = 0;
#if HWY_TARGET == HWY_AVX2
  // Four vectors packed to bytes together, in place of a demotion chain for every 8 bytes.
  {
    const hn::ScalableTag<int32_t> di;
    const hn::RebindToFloat<decltype(di)> df;
    const hn::Repartition<uint8_t, decltype(di)> d8;
    const int64_t N = int64_t(hn::Lanes(di));
    const auto scale = hn::Set(df, ninv), half = hn::Set(df, 2097152.0f);
    auto shifted = [&](int64_t e) {
      return hn::ShiftRight<22>(CvtTruncToI32V(df, MulAddFused(df, hn::ConvertTo(df, sum(di, e)), scale, half)));
    };
    for (; e0 + 4 * N <= n; e0 += 4 * N)
      hn::StoreU(PackFourI32ToU8InOrder(shifted(e0), shifted(e0 + N), shifted(e0 + 2 * N), shifted(e0 + 3 * N)), d8,
                 d + e0);
  }
#endif
  VectorRunScalarTail<int32_t>(n - e0, [&](auto di, int64_t e) { StoreColumn8u(di, sum(di, e0 + e), ninv, d + e0 + e); });
}

// KE exact and KF fractional terms (an integer sum: the exact ones first), unrolled with
// the rows and taps held in registers.
template <int KE, int KF>
void ColumnRow8uMixed(uint8_t* d, const LayerUpRowTerms& tm, float ninv, int64_t n) {
  const int32_t* rows[KE + KF + 1];
  int32_t tap[KE + 1];
  float f[KF + 1], tj[KF + 1], tj1[KF + 1];
  int ne = 0, nf = 0;
  for (int q = 0; q < tm.n; ++q) {
    if (tm.exact[q]) {
      rows[ne] = static_cast<const int32_t*>(tm.rows[q]);
      tap[ne++] = tm.tap[q];
    } else {
      rows[KE + nf] = static_cast<const int32_t*>(tm.rows[q]);
      f[nf] = tm.f[q];
      tj[nf] = tm.tapJ[q];
      tj1[nf++] = tm.tapJm1[q];
    }
  }
  VectorRunScalarTail<int32_t>(n, [&](auto di, int64_t e) {
    const hn::RebindToFloat<decltype(di)> df;
    auto acc = hn::Zero(di);
    for (int q = 0; q < KE; ++q) acc = WrapAddV(di, acc, WrapMulV(di, hn::Set(di, tap[q]), hn::LoadU(di, rows[q] + e)));
    for (int q = 0; q < KF; ++q) {
      const auto u = hn::ConvertTo(df, hn::LoadU(di, rows[KE + q] + e));
      const auto p = hn::Mul(hn::Set(df, tj[q]), u);
      const auto dd = MulAddFused(df, hn::Set(df, tj1[q]), u, hn::Neg(p));
      acc = WrapAddV(di, acc, CvtTruncToI32V(df, MulAddFused(df, hn::Set(df, f[q]), dd, p)));
    }
    StoreColumn8u(di, acc, ninv, d + e);
  });
}

void ColumnRow8u(uint8_t* d, const LayerUpRowTerms& tm, float ninv, int64_t n) {
  bool exact = true;
  int ne = 0;
  for (int q = 0; q < tm.n; ++q) {
    exact = exact && tm.exact[q];
    ne += tm.exact[q] ? 1 : 0;
  }
  const int nf = tm.n - ne;
  if (!exact && ne <= 3 && nf <= 3) {
    switch (ne * 4 + nf) {
      case 1: return ColumnRow8uMixed<0, 1>(d, tm, ninv, n);
      case 2: return ColumnRow8uMixed<0, 2>(d, tm, ninv, n);
      case 3: return ColumnRow8uMixed<0, 3>(d, tm, ninv, n);
      case 5: return ColumnRow8uMixed<1, 1>(d, tm, ninv, n);
      case 6: return ColumnRow8uMixed<1, 2>(d, tm, ninv, n);
      case 7: return ColumnRow8uMixed<1, 3>(d, tm, ninv, n);
      case 9: return ColumnRow8uMixed<2, 1>(d, tm, ninv, n);
      case 10: return ColumnRow8uMixed<2, 2>(d, tm, ninv, n);
      case 11: return ColumnRow8uMixed<2, 3>(d, tm, ninv, n);
      case 13: return ColumnRow8uMixed<3, 1>(d, tm, ninv, n);
      case 14: return ColumnRow8uMixed<3, 2>(d, tm, ninv, n);
      case 15: return ColumnRow8uMixed<3, 3>(d, tm, ninv, n);
      default: break;
    }
  }
  if (exact) {
    switch (tm.n) {
      case 1: return ColumnRow8uExact<1>(d, tm, ninv, n);
      case 2: return ColumnRow8uExact<2>(d, tm, ninv, n);
      case 3: return ColumnRow8uExact<3>(d, tm, ninv, n);
      case 4: return ColumnRow8uExact<4>(d, tm, ninv, n);
      case 5: return ColumnRow8uExact<5>(d, tm, ninv, n);
      default: break;
    }
  }
  VectorRunScalarTail<int32_t>(n, [&](auto di, int64_t e) { StoreColumn8u(di, SumTerms8u(di, tm, e), ninv, d + e); });
}

// An f32 destination row: sum(df, e) forms the terms of elements e ..., store(df, e, sum)
// writes them. K terms (the usual counts) are unrolled with rows and weights in registers.
template <int K, class Store>
HWY_INLINE void ColumnRowFK(const LayerUpRowTerms& tm, int64_t n, const Store& store) {
  const float* rows[K];
  float w[K];
  for (int q = 0; q < K; ++q) {
    rows[q] = static_cast<const float*>(tm.rows[q]);
    w[q] = tm.w[q];
  }
  VectorRunScalarTail<float>(n, [&](auto df, int64_t e) {
    auto acc = hn::Zero(df);
    for (int q = 0; q < K; ++q) acc = MulAddFused(df, hn::Set(df, w[q]), hn::LoadU(df, rows[q] + e), acc);
    store(df, e, acc);
  });
}
template <class Store>
HWY_INLINE void ColumnRowF(const LayerUpRowTerms& tm, int64_t n, const Store& store) {
  switch (tm.n) {
    case 1: return ColumnRowFK<1>(tm, n, store);
    case 2: return ColumnRowFK<2>(tm, n, store);
    case 3: return ColumnRowFK<3>(tm, n, store);
    case 4: return ColumnRowFK<4>(tm, n, store);
    case 5: return ColumnRowFK<5>(tm, n, store);
    default: break;
  }
  VectorRunScalarTail<float>(n, [&](auto df, int64_t e) { store(df, e, SumTermsF(df, tm, e)); });
}

void ColumnRow16u(uint16_t* d, const LayerUpRowTerms& tm, float recip, int64_t n) {
  ColumnRowF(tm, n, [&](auto df, int64_t e, hn::Vec<decltype(df)> sum) {
    const hn::Rebind<uint16_t, decltype(df)> d16;
    hn::StoreU(Store16uLanes(df, hn::Mul(sum, hn::Set(df, recip))), d16, d + e);
  });
}
void ColumnRow32f(float* d, const LayerUpRowTerms& tm, float recip, int64_t n) {
  ColumnRowF(tm, n, [&](auto df, int64_t e, hn::Vec<decltype(df)> sum) {
    hn::StoreU(hn::Mul(sum, hn::Set(df, recip)), df, d + e);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace rym
HWY_AFTER_NAMESPACE();

#endif  // RYM_PYRAMID_UP_COLUMN_KERNELS_INL_H_
